#include "platform/vek/ops/stitch.h"

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/orientation.h"

namespace VEK::ops {
namespace {

/// One operand for each face and wire edge, so that a shell can also close up on itself.
std::vector<TopoDS_Shape> operands_of(const engine::Patch& patch) {
    std::vector<TopoDS_Shape> operands;
    for (const FACE* face : patch.old_faces) operands.push_back(engine::compound_of(engine::pieces_of(face)));
    for (const EDGE* edge : patch.old_wire_edges)
        operands.push_back(engine::compound_of(engine::pieces_of(edge)));
    return operands;
}

void add_faces(engine::Patch& patch, const engine::Fuse& fuse) {
    engine::ShapeMap<std::size_t> index_of;
    for (const FACE* face : patch.old_faces) {
        for (const TopoDS_Face& original : engine::pieces_of(face)) {
            for (const TopoDS_Face& piece : fuse.pieces(original)) {
                const auto [entry, isNew] = index_of.emplace(piece, patch.faces.size());
                if (isNew) {
                    patch.faces.push_back({piece, face->sides()});
                } else if (engine::SidedFace& known = patch.faces[entry->second]; !face->double_sided()) {
                    const bool opposed = known.sides == Sides::kSingle && !known.face.IsEqual(piece);
                    known = {piece, opposed ? Sides::kDoubleInside : Sides::kSingle};
                }
            }
        }
    }
}

void add_wire_edges(engine::Patch& patch, const engine::Fuse& fuse) {
    engine::ShapeSet taken;
    for (const engine::SidedFace& sided : patch.faces) {
        for (const TopoDS_Edge& edge : engine::edges_in(sided.face)) taken.insert(edge);
    }
    for (const EDGE* edge : patch.old_wire_edges) {
        for (const TopoDS_Edge& original : engine::pieces_of(edge)) {
            for (const TopoDS_Edge& piece :
                 fuse.pieces(engine::reversed_if(edge->coedge()->reversed(), original))) {
                if (taken.insert(piece).second) patch.wire_edges.push_back(piece);
            }
        }
    }
}

/// Whether an open edge gained a vertex. A closed one may: its own vertex marks nothing.
bool splits_an_edge(const BODY* body, const engine::Fuse& fuse) {
    return std::ranges::any_of(edges_of(body), [&](const EDGE* edge) {
        const std::vector<TopoDS_Edge>& pieces = engine::pieces_of(edge);
        return edge->start() != edge->end() && pieces.size() == 1 && fuse.pieces(pieces.front()).size() > 1;
    });
}

}  // namespace

void stitch(BODY* body, std::span<BODY* const> others, const StitchOptions& options) {
    require_alive(body);
    require(options.tolerance >= 0);
    const StreamScope scope(body);
    for (BODY* other : others) combine(body, other);

    engine::Patch patch = engine::whole_patch(body);
    patch.faces.clear();
    patch.wire_edges.clear();
    const std::vector<TopoDS_Shape> operands = operands_of(patch);
    if (operands.size() < 2) return;

    const engine::Provenance provenance = engine::guarded([&] {
        const engine::Fuse fuse(operands, std::max(options.tolerance, resabs),
                                engine::Fuse::Meeting::kEdgesOnly);
        require(options.split_edges || !splits_an_edge(body, fuse), error::kFailed);
        add_faces(patch, fuse);
        add_wire_edges(patch, fuse);
        return fuse.provenance();
    });
    TopoDS_Shape result = engine::compound_of(patch.wire_edges);
    for (const engine::SidedFace& sided : patch.faces) engine::add_to(result, sided.face);
    engine::check(result, error::kInvalidResult,
                  {.input = engine::compound_of(operands),
                   .tolerance_limit = std::max(engine::kToleranceLimit, 2 * options.tolerance)});
    engine::commit(body, patch, provenance);
    require(!has_clashing_faces(body), error::kInvalidResult);
}

}  // namespace VEK::ops
