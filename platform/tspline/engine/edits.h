#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/tspline/engine/instance.h"

/// The edits of a surface. Each keeps every old id, acts on the mirror images of its input and pairs what it
/// makes. Each answers whether it changed anything; one that finds an input that does not exist changes
/// nothing and answers false through `ok`.
namespace tsengine {

/// Adds the tangent and twist grips that the extraction needs at their derived points (smart or not as
/// `smart` says), drops those it no longer needs and brings the smart ones to their derived points. Answers
/// whether the extraction's patches are still those of the grips: a twist that a vertex already has gives a
/// new key of another face's orientation its point, where the patches read the derived one.
bool syncGrips(SurfaceData& data, const Extraction& extraction, bool smart);

/// Whether an edge, face or vertex (a grip: its vertex) is untied from the reflection.
bool isIsolated(const SurfaceData& data, const Reflection& reflection, Kind kind, std::uint32_t index);

/// The closure of a set of elements under the reflections they are tied to.
std::vector<std::uint32_t> withMirrors(const SurfaceData& data, Kind kind, std::vector<std::uint32_t> items);

bool creaseEdges(SurfaceData& data, const std::vector<std::uint32_t>& edges, bool crease, bool& ok);
/// Creases or smooths every edge at the vertices.
bool creaseVertices(SurfaceData& data, const std::vector<std::uint32_t>& vertices, bool crease, bool& ok);
/// Deletes faces; an edge or vertex takes its faces with it. Elements that no face holds go too.
bool deleteTopology(SurfaceData& data, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& items,
                    bool& ok);
/// Drops the items of the geometry sets whose elements are gone. Every edit that removes elements calls it,
/// and finishing does for the grips that it drops: a saved set that names a missing element does not load.
void dropMissingSetItems(SurfaceData& data);
/// Appends `source`; answers the offset by which every id of the source moved.
std::uint32_t append(SurfaceData& target, const SurfaceData& source);
/// Renumbers every kind in order, with the sets and reflections.
bool compressIndices(SurfaceData& data);
bool freezeReflections(SurfaceData& data);
/// Whether every tangent and twist grip is smart.
bool alignedTangents(const SurfaceData& data);
bool setSmartGrips(SurfaceData& data, bool on);
bool setSmartGrip(SurfaceData& data, std::uint32_t grip, bool on, bool& ok);
/// Closes the border loop through each edge (and the mirrored loops) with one n-gon. Answers 1 when it did, 3
/// when every loop was closed already, 6 when an edge is missing or not on the border, and 16, changing
/// nothing, when a loop has a side whose ends coincide: a collapsed loop (a pole) bounds no hole, and an
/// n-gon there would have corners at one point.
std::uint8_t fillHoles(SurfaceData& data, const std::vector<std::uint32_t>& borderEdges);
/// Whether the surface has faces and every border edge has shrunk to a point (a sphere's poles): its limit
/// surface then closes round a volume.
bool closedSurface(const Mesh& mesh);
/// How close two control points are when they are one point: 1e-10 of the largest coordinate, at least 1e-10.
double samePointTolerance(const Mesh& mesh);
/// Whether the side of a link has shrunk to a point: its ends' control points lie within `tolerance`.
bool sideShrinks(const Mesh& mesh, std::uint32_t link, double tolerance);
/// Pairs the edges and faces of a reflection by the images of their vertices (`r.vertices`); false when one
/// of them has no image.
bool pairByVertices(const Mesh& mesh, Reflection& r);
/// Pairs each side of a slit that the table pairs with the side of the image slit that runs the same way
/// round (the other face's, as surfaces written before sides were told apart had it) with its image by
/// `pairByVertices`' rule; every other pair stays. False, with the table as it was, where nothing changes or
/// the result would not be mutual.
bool pairSlitSidesByVertices(const Mesh& mesh, Reflection& r);
/// After an edit: every reflection's pairing extended to the new slots (new vertices pair as `pairs` says,
/// one list per reflection, and are their own image otherwise), welded vertices followed, edges and faces
/// paired by their vertices. A reflection that no longer maps the mesh onto itself is dropped.
void repairReflections(SurfaceData& data,
                       const std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>>& pairs,
                       const std::map<std::uint32_t, std::uint32_t>& welded);
/// Adds the reflections across the frame's mid-planes that `flags` ask for (bit 0 across u, 1 v, 2 normal).
/// False, with `data` then part done, where an asked reflection does not take the mesh onto itself (an odd
/// ring across the u mid-plane). `centre`, `axes` in world coordinates.
bool addMirrors(SurfaceData& data, const std::array<double, 3>& centre,
                const std::array<std::array<double, 3>, 3>& axes, unsigned flags);
/// Deletes a set above the reserved ones; its slot stays.
bool deleteSet(SurfaceData& data, std::uint32_t index);

}  // namespace tsengine
