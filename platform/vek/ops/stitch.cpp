/*
 * Joins a body's faces and wires where they coincide, and can cut its faces where they cross. Both
 * entry points build a `SelfFusion`, which works in two phases: the constructor fuses the parts
 * and checks the outcome in a patch, and `commit` writes that patch to the body. `stitch` looks at
 * the plan in between and may refuse it. Edge uses counted before the commit show afterwards where
 * new joints arose.
 */
#include "platform/vek/ops/stitch.h"

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/orientation.h"

namespace VEK::ops {
namespace {

using engine::Fuse;

/// Fuses parts of one body with each other.
class SelfFusion {
public:
    /// Each face and wire edge in `parts` is an operand of its own, so that a shell can also meet itself.
    SelfFusion(BODY* body, const ENTITY_LIST& parts, double tolerance, Fuse::Meeting meeting);

    /// Whether an open edge gained a vertex. A closed one may: its own vertex marks nothing.
    bool splits_an_edge() const { return splits_an_edge_; }
    /// Returns the edges at which more faces meet than did before.
    std::vector<EDGE*> commit() const;

private:
    // These run inside the constructor while the fuse exists, and leave in the members what
    // `commit` needs.
    void add_faces(const Fuse& fuse, const ENTITY_LIST& parts);
    void add_wire_edges(const Fuse& fuse, const std::vector<TopoDS_Edge>& originals);
    void study_edges(const Fuse& fuse);

    BODY* body_;
    // Starts as the whole body, then has its faces and wire edges replaced by the fused pieces.
    engine::Patch patch_;
    engine::Provenance provenance_;
    bool splits_an_edge_ = false;
    /// For the pieces of the old edges.
    engine::ShapeMap<std::size_t> former_uses_;
};

SelfFusion::SelfFusion(BODY* body, const ENTITY_LIST& parts, double tolerance, Fuse::Meeting meeting)
    : body_(body), patch_(engine::whole_patch(body)) {
    const TopoDS_Shape before = engine::shape_of(body);
    std::vector<TopoDS_Shape> operands;
    for (const ENTITY* part : parts) operands.push_back(engine::shape_of(part));
    // The new faces and wire edges are collected afresh. `old_faces` stays, because `add_faces`
    // walks it.
    patch_.faces.clear();
    const std::vector<TopoDS_Edge> wire_edges = std::exchange(patch_.wire_edges, {});
    engine::guarded([&] {
        const Fuse fuse(operands, tolerance, meeting);
        provenance_ = fuse.provenance();
        add_faces(fuse, parts);
        add_wire_edges(fuse, wire_edges);
        study_edges(fuse);
    });

    // Wires and faces are checked together before the body changes. Edges joined across a gap need
    // larger tolerances, so the limit grows with the request: 0.05 allows 0.1, unless
    // `kToleranceLimit` is higher.
    TopoDS_Shape after = engine::compound_of(patch_.wire_edges);
    for (const engine::SidedFace& sided : patch_.faces) engine::add_to(after, sided.face);
    engine::check(after, error::kInvalidResult,
                  {.input = before, .tolerance_limit = std::max(engine::kToleranceLimit, 2 * tolerance)});
}

// A face among the parts is replaced by its fused pieces. Any other face only takes over the split
// edges, so that it goes on sharing them with its neighbours, and its provenance is added by hand.
void SelfFusion::add_faces(const Fuse& fuse, const ENTITY_LIST& parts) {
    engine::ShapeMap<std::size_t> index_of;
    for (const FACE* face : patch_.old_faces) {
        for (const TopoDS_Face& original : engine::pieces_of(face)) {
            for (const TopoDS_Face& piece : parts.contains(face)
                                                ? fuse.pieces(original)
                                                : std::vector{fuse.with_split_edges(original)}) {
                if (!parts.contains(face)) provenance_.add_modified(original, piece);
                // Faces that coincide yield the same piece, so the second one finds the entry of
                // the first.
                const auto [entry, is_new] = index_of.emplace(piece, patch_.faces.size());
                if (is_new) {
                    patch_.faces.push_back({piece, face->sides()});
                } else if (engine::SidedFace& known = patch_.faces[entry->second]; !face->double_sided()) {
                    // Two single-sided faces on one piece that point opposite ways, as where two
                    // boxes are stacked, leave material on both sides, so the piece becomes
                    // double-sided. Where a single-sided face meets a double-sided one, the
                    // single-sided one wins with its own direction, whichever comes first.
                    const bool opposed = known.sides == Sides::kSingle && !known.face.IsEqual(piece);
                    known = {piece, opposed ? Sides::kDoubleInside : Sides::kSingle};
                }
            }
        }
    }
}

// Wires that overlap share pieces after the fusion, and each piece is taken once.
void SelfFusion::add_wire_edges(const Fuse& fuse, const std::vector<TopoDS_Edge>& originals) {
    engine::ShapeSet taken;
    for (const TopoDS_Edge& original : originals) {
        for (const TopoDS_Edge& piece : fuse.pieces(original)) {
            if (taken.insert(piece).second) patch_.wire_edges.push_back(piece);
        }
    }
}

// Has to run before the commit, while the coedges are still the old ones.
void SelfFusion::study_edges(const Fuse& fuse) {
    for (const EDGE* edge : edges_of(body_)) {
        const std::vector<TopoDS_Edge>& originals = engine::pieces_of(edge);
        for (const TopoDS_Edge& original : originals) {
            const std::vector<TopoDS_Edge> pieces = fuse.pieces(original);
            // An edge that was already held in several shapes is left out, as its number of pieces
            // proves no split.
            splits_an_edge_ |= edge->start() != edge->end() && originals.size() == 1 && pieces.size() > 1;
            // When two free edges with one coedge each join, their common piece is noted with 1.
            // After the commit it has 2, which marks a joint.
            for (const TopoDS_Edge& piece : pieces) former_uses_[piece] = edge->coedges().size();
        }
    }
}

std::vector<EDGE*> SelfFusion::commit() const {
    // From here on the body has its new topology, so the coedges counted below are the new ones.
    const engine::EntityIndex placed = engine::commit(body_, patch_, provenance_);
    ENTITY_LIST seen;
    std::vector<EDGE*> joints;
    for (const engine::SidedFace& sided : patch_.faces) {
        for (const TopoDS_Edge& piece : engine::edges_in(sided.face)) {
            EDGE* edge = placed.edge(piece);
            const auto former = former_uses_.find(piece);
            if (!edge || seen.contains(edge)) continue;
            seen.add(edge);
            // A piece without a former use belongs to no old edge, as where two faces cross.
            if (former == former_uses_.end() || edge->coedges().size() > former->second)
                joints.push_back(edge);
        }
    }
    return joints;
}

}  // namespace

void stitch(BODY* body, std::span<BODY* const> others, const StitchOptions& options) {
    require_alive(body);
    require(options.tolerance >= 0);
    const StreamScope scope(body);
    // All bodies are gathered into one first, so that a single fusion can join any part with any
    // other.
    for (BODY* other : others) combine(body, other);

    ENTITY_LIST parts(faces_of(body));
    for (const WIRE* wire : wires_of(body)) parts.add_all(edges_of(wire));
    const SelfFusion fusion(body, parts, std::max(options.tolerance, resabs), Fuse::Meeting::kEdgesOnly);
    // Asked before `commit`, so that a refused split is not written to the body.
    require(options.split_edges || !fusion.splits_an_edge(), error::kFailed);
    fusion.commit();
    if (!has_clashing_faces(body)) return;
    require(options.orient, error::kInvalidResult);
    orient_faces(body);
    engine::regroup(body);
}

std::vector<EDGE*> imprint_on_itself(BODY* body, std::span<FACE* const> faces, double tolerance) {
    require_alive(body);
    require(std::isfinite(tolerance));
    ENTITY_LIST parts;
    for (FACE* face : faces) {
        require_alive(face);
        require(body_of(face) == body);
        parts.add(face);
    }
    // Only the given faces cut each other. A negative tolerance counts as 0.
    return SelfFusion(body, parts, std::max(tolerance, 0.0), Fuse::Meeting::kEverywhere).commit();
}

}  // namespace VEK::ops
