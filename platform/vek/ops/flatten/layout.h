#pragma once

#include <array>
#include <complex>
#include <span>
#include <vector>

// Triangles laid out in the plane with as little stretch as can be.
namespace VEK::ops::flatten {

using Flat = std::complex<double>;

struct RestTriangle {
    std::array<int, 3> vertices;
    /// Its true shape, counter-clockwise.
    std::array<Flat, 3> shape;

    double area() const { return (std::conj(shape[1] - shape[0]) * (shape[2] - shape[0])).imag() / 2; }
};

/// Two vertices, and the step that is wanted between them.
struct Spring {
    int from;
    int to;
    Flat rest;
    double stiffness = 1;
};

/// Springs whose steps may only turn together.
using Frame = std::vector<Spring>;

/// A least-squares conformal map of connected triangles, relaxed to be as rigid as possible. Triangles that
/// fit together in the plane keep their shapes, and the `rigid` frames always do. `pins` are two vertices far
/// apart.
/// Fails with `error::kFailed`.
std::vector<Flat> lay_out(std::span<const RestTriangle> triangles, int vertex_count, std::array<int, 2> pins,
                          std::vector<Frame> rigid);

}  // namespace VEK::ops::flatten
