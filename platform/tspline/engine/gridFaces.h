#pragma once

#include <array>
#include <vector>

#include "platform/tspline/engine/extraction.h"

/// The short way for the faces that lie in a plain grid: where every face within three rings is a quad whose
/// corners are ordinary (valence 4 inside, at most 3 on a border, no T-junction, no crease), the blending
/// functions that reach a face are products of the functions of its row and its column, which the walk along
/// them finds without a chart. The patches are the same as the general rule's.
namespace tsengine {

/// Which faces take the short way.
std::vector<bool> gridFaces(const Mesh& mesh);
/// Extracts one such face; false where the walk finds what it cannot handle (the general rule then runs).
bool gridFace(const Mesh& mesh, const GripIndex& grips, std::uint32_t face, FacePatches& out,
              std::vector<GripNeed>& needs);

/// The Bernstein coefficients of one cubic B-spline basis function on [a, b], inside one knot span.
std::array<double, 4> bernsteinOf(const std::array<double, 5>& knots, double a, double b);

}  // namespace tsengine
