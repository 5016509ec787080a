#pragma once

#include <vector>

#include "platform/vek/model/gapClosure.h"
#include "platform/vek/ops/edgeChain.h"

namespace VEK::ops {

/// The offset of a plane chain before it is trimmed. Its gaps are closed and what has turned inside out is
/// missing, but it still overshoots on the inside of corners, and may cross itself anywhere.
struct RawOffset {
    struct Piece {
        TopoDS_Edge edge;
        /// The link that it is the offset of, or that it follows.
        std::size_t link;
        /// It is there only to cut others.
        bool is_cutter;
    };

    /// The area between a corner and the pointed offset round it.
    struct Mitre {
        std::vector<gp_Pnt> outline;
        std::size_t link_before;
        std::size_t link_after;
    };

    /// In the chain's order and direction. Neighbours that meet share their vertex.
    std::vector<Piece> pieces;
    std::vector<Mitre> mitres;
    /// Vertices that only divide a spline, so that it can be cut where it crosses itself.
    std::vector<TopoDS_Vertex> divisions;
};

/// An open chain also gets, as cutters, the offset to its other side and half circles round its ends.
/// Call it inside a guard.
RawOffset raw_offset(const EdgeChain& chain, const gp_Dir& normal, double distance, gap_closure closure);

}  // namespace VEK::ops
