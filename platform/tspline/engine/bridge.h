#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/tspline/engine/instance.h"

/// A band of new faces between two sides of a surface: border chains, or discs of faces that the bridge
/// removes so that their rims are joined.
namespace tsengine {

struct BridgeSide {
    /// The faces of a disc side, which the bridge removes.
    std::vector<std::uint32_t> faces;
    /// The rim in the direction its border links run (once the faces are gone): vertices and the edges
    /// between them; a closed rim does not repeat its first vertex.
    std::vector<std::uint32_t> vertices, edges;
    bool closed = false;
};

/// The side that (index, kind) items make: 1; 26 for no items or edges and faces mixed; 6 for edges that make
/// no one border chain or faces that make no disc with one rim inside the surface.
std::uint8_t bridgeSide(const Mesh& mesh, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& items,
                        BridgeSide& side);

/// How the two rims pair: side 1 runs against its border links, from `start`; `backward` a side's turn of its
/// orientation edge.
struct BridgeAlignment {
    BridgeSide sides[2];
    std::size_t start[2]{0, 0};
    bool backward[2]{false, false};
    /// The rim's vertices in pairing order from the orientation vertex.
    std::vector<std::uint32_t> aligned(int side) const;
    /// The orientation edge of a side.
    std::uint32_t orientEdge(const Mesh& mesh, int side) const;
};

/// Pairs the rims, side 1's start the vertex nearest to side 0's first: 1; 30 for rims of different edge
/// counts or closedness; 16 for sides that share a vertex or face (both on `mesh`, ids of side 1 as given).
std::uint8_t alignBridge(const Mesh& mesh0, const Mesh& mesh1, bool sameSurface, BridgeAlignment& alignment);

/// Removes the disc sides and joins the rims with `segments` rows of faces (segments - 1 new rings), the
/// inner rings of closed rims turned by `rotations` whole turns over the band. Both sides must be of `data`.
/// 1, or 6 for a segment count below 1, 16 where the orientations do not agree or the faces do not fit, with
/// `data` untouched.
std::uint8_t buildBridge(SurfaceData& data, const BridgeAlignment& alignment, int segments, double rotations);

}  // namespace tsengine
