/*
 * Tapers faces of a body about edges that stay fixed, and answers which faces and edges such a
 * draft can use. Seeds, either given or found beside the fixed edges, grow into smooth sets of
 * faces. A parting tool, if there is one, is first imprinted on these faces, and each piece then
 * gets its own change of surface according to the side of the tool on which it lies. The changes
 * go to the tweak in one batch, and its result is committed to the body.
 */
#include "platform/vek/ops/local/draft.h"

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/imprint.h"
#include "platform/vek/ops/local/localErrors.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops::local {
namespace {

constexpr double kSmoothAngle = 1e-3;
constexpr double kProbes[] = {0, 0.25, 0.5, 0.75, 1};

/// The pull in the body's own space.
gp_Vec own_pull(const Draft& draft) {
    return engine::to_engine(engine::from_engine(draft.taper.pull) * draft.body->transform().inverse());
}

// A face tapered by an angle holds no direction closer to the pull than that angle. At 5 degrees
// the limit is a cosine of about 0.996: an edge square to the pull gives 0 and passes, one along
// the pull gives 1 and fails. Each piece is tested at the five probes, and an edge without pieces
// is refused.
bool is_fixable(const Draft& draft, const EDGE* edge) {
    const std::vector<TopoDS_Edge>& pieces = engine::pieces_of(edge);
    const double steepest = std::cos(draft.taper.angle) - resabs;
    return !pieces.empty() &&
           std::ranges::all_of(pieces, [&, pull = own_pull(draft)](const TopoDS_Edge& piece) {
               return std::ranges::all_of(kProbes, [&](double at) {
                   return std::abs(engine::point_along(piece, at).tangent.Dot(pull)) < steepest;
               });
           });
}

// Given faces take precedence and must all belong to the draft's body. Otherwise a face whose
// normal runs along the pull, either way, is passed over, judged by one point of its first piece.
// A face beside two fixed edges is listed once.
std::vector<FACE*> seeds_of(const Draft& draft) {
    require_alive(draft.body);
    for (const EDGE* edge : draft.fixed_edges) require_alive(edge);
    if (!draft.faces.empty()) {
        require(common_body(draft.faces) == draft.body);
        return draft.faces;
    }
    std::vector<FACE*> seeds;
    for (const EDGE* edge : draft.fixed_edges)
        for (FACE* face : faces_of(edge))
            if (!is_listed(seeds, face) && !engine::any_point(engine::pieces_of(face).front())
                                                .normal.IsParallel(own_pull(draft), kSmoothAngle))
                seeds.push_back(face);
    return seeds;
}

/// The direction in which `edge` leaves `vertex`.
gp_Vec leaving(const EDGE* edge, const VERTEX* vertex) {
    // The tangent at the far end points out of the edge, so it is turned round there. Two edges
    // that pass smoothly through a vertex therefore leave it in opposite directions.
    const std::vector<TopoDS_Edge>& pieces = engine::pieces_of(edge);
    return edge->start() == vertex ? engine::point_along(pieces.front(), 0).tangent
                                   : -engine::point_along(pieces.back(), 1).tangent;
}

/// Adds the edges that continue the last of `chain` beyond `vertex`.
void continue_chain(const Draft& draft, std::vector<EDGE*>& chain, const VERTEX* vertex) {
    // Each pass adds at most one edge and moves on to its other end, where the search has to start
    // afresh with the edges of that vertex. The loop ends with the first pass that adds nothing;
    // on a closed chain that happens because listed edges are skipped.
    for (bool grown = true; std::exchange(grown, false);) {
        for (EDGE* next : edges_of(vertex)) {
            if (is_listed(chain, next) || !is_fixable(draft, next) ||
                !leaving(next, vertex).IsOpposite(leaving(chain.back(), vertex), kSmoothAngle))
                continue;
            chain.push_back(next);
            vertex = next->start() == vertex ? next->end() : next->start();
            grown = true;
            break;
        }
    }
}

/// A draft whose faces have been split by its parting tool.
class PartedDraft {
public:
    // The face sets are found on the body before the imprint. The record has to span the imprint,
    // as it is what links the new pieces to the faces and edges that they came from.
    explicit PartedDraft(const Draft& draft)
        : m_draft(draft), m_faces(drafted_faces(draft).all()), m_fixed(draft.fixed_edges) {
        if (!draft.parting_tool) return;
        require_alive(draft.parting_tool);
        m_tool = engine::placed_shape_of(draft.parting_tool);
        AnnotationRecord record;
        record.start();
        m_parting = imprint(draft.body, m_tool, {.faces = m_faces});
        record.stop();
        add_pieces(record, m_faces);
        add_pieces(record, m_fixed);
    }

    const std::vector<FACE*>& faces() const { return m_faces; }

    // With a tool, a face holds its own fixed edges, or else the parting edges, or all the fixed
    // edges where the imprint gave none. A face opposite the exact side instead meets the change
    // of its drafted neighbour across the tool. That neighbour lies on the exact side, where this
    // branch is not taken, so the recursion is one call deep.
    SurfaceChange change_of(FACE* face) const {
        if (m_tool.IsNull()) return taper_holding(face, m_fixed, m_draft.taper);
        const std::vector<EDGE*> fixed = own(face, m_fixed), parting = own(face, m_parting);
        const bool upper = is_upper(face);
        const Taper taper{upper ? m_draft.taper.pull : m_draft.taper.pull.Reversed(), m_draft.taper.angle};
        if (fixed.empty()) return taper_holding(face, m_parting.empty() ? m_fixed : m_parting, taper);

        if (m_draft.exact_side == (upper ? PartingSide::Lower : PartingSide::Upper) && !parting.empty())
            for (FACE* beyond : faces_of(parting.front()))
                if (is_listed(m_faces, beyond) && is_upper(beyond) != upper)
                    return taper_to_meet(engine::pieces_of(face), pieces_of(fixed), pieces_of(parting),
                                         change_of(beyond), taper.pull);
        return taper_holding(face, fixed, taper);
    }

private:
    // `wholes` grows while it is searched, so a piece of a piece found earlier counts as well.
    template <class Entity>
    static void add_pieces(const AnnotationRecord& record, std::vector<Entity*>& wholes) {
        const auto is_whole = [&](const Progenitor& from) {
            return from.role == Role::Modified && is_listed(wholes, from.entity);
        };
        for (ENTITY* entity : record.entities())
            if (auto* piece = dynamic_cast<Entity*>(entity);
                piece && !is_listed(wholes, piece) &&
                std::ranges::any_of(record.progenitors(piece), is_whole))
                wholes.push_back(piece);
    }

    static std::vector<EDGE*> own(const FACE* face, const std::vector<EDGE*>& edges) {
        std::vector<EDGE*> found = edges_of(face);
        std::erase_if(found, [&](const EDGE* edge) { return !is_listed(edges, edge); });
        return found;
    }

    // Compares an inner point of the face with the nearest point of the parting edges, or of the
    // tool where there are none. With the pull along z, a point at height 7 whose nearest is at
    // height 5 gives +2, which is upper; 0 counts as lower.
    bool is_upper(const FACE* face) const {
        const TopoDS_Face& piece = engine::pieces_of(face).front();
        const gp_Pnt inside = engine::inner_point(piece).value_or(engine::any_point(piece)).point;
        const BRepExtrema_DistShapeShape nearest(
            BRepBuilderAPI_MakeVertex(inside),
            m_parting.empty() ? m_tool : engine::compound_of(pieces_of(m_parting)));
        if (!nearest.IsDone()) fail_at(error::kTaperWithoutHinge, piece);
        return gp_Vec(nearest.PointOnShape2(1), inside).Dot(m_draft.taper.pull) > 0;
    }

    const Draft& m_draft;
    std::vector<FACE*> m_faces;
    std::vector<EDGE*> m_fixed, m_parting;
    // Null while the draft has no parting tool.
    TopoDS_Shape m_tool;
};

}  // namespace

// The fixed edges are fences, so a set does not grow smoothly across an edge about which its faces
// turn.
FaceSets drafted_faces(const Draft& draft) {
    return find_face_sets(seeds_of(draft), {.fences = draft.fixed_edges, .reblend = draft.reblend});
}

std::vector<EDGE*> fixable_edges(const Draft& draft) {
    require_alive(draft.body);
    std::vector<EDGE*> edges = edges_of(draft.body);
    const std::vector<FACE*> faces = draft.faces.empty() ? faces_of(draft.body) : drafted_faces(draft).all();
    std::erase_if(edges, [&](const EDGE* edge) {
        return !is_fixable(draft, edge) ||
               std::ranges::none_of(faces_of(edge), [&](const FACE* face) { return is_listed(faces, face); });
    });
    return edges;
}

std::vector<EDGE*> fixed_edge_chain(const Draft& draft, EDGE* seed) {
    require_alive(draft.body);
    require_alive(seed);
    require(body_of(seed) == draft.body);
    require(is_fixable(draft, seed), error::kTaperEdgeTooSteep);
    std::vector<EDGE*> chain{seed};
    // A chain grows at its back. After the first run the list is reversed, which puts the seed
    // last again for the run from its other end: seed, a, b becomes b, a, seed and then goes on
    // with c.
    continue_chain(draft, chain, seed->start());
    std::ranges::reverse(chain);
    continue_chain(draft, chain, seed->end());
    return chain;
}

void apply_draft(const Draft& draft, bool* lost_blends) {
    require_alive(draft.body);
    // This has to come first: `PartedDraft` uses the pull as given, without the inverse transform
    // that `own_pull` applies.
    bake_transform(draft.body);
    const PartedDraft parted(draft);
    const FaceSetRules rules{.fences = draft.fixed_edges, .reblend = draft.reblend};
    // The sets are found again, because the imprint may have split the faces that the first search
    // returned.
    const FaceSets faces = find_face_sets(parted.faces(), rules);

    SurfaceChanges changes;
    run_blaming(draft.body, parted.faces().front(), [&] {
        for (FACE* face : faces.all()) changes.merge(for_pieces(face, parted.change_of(face)));
    });
    const engine::Result result = tweak_under_blends(faces, rules, changes, {.lost_blends = lost_blends});
    engine::commit(draft.body, result.shape, result.provenance);
}

}  // namespace VEK::ops::local
