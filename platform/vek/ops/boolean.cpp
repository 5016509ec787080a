#include "platform/vek/ops/boolean.h"

#include <algorithm>
#include <optional>

#include <BRep_Tool.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/faceIntegral.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/check/checks.h"
#include "platform/vek/ops/detail/frames.h"
#include "platform/vek/ops/detail/overlay.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {

using namespace engine;

namespace {

/// The pieces of the two bodies do not make up a sound result.
constexpr error_code kInconsistentPieces = 18001;
/// An open sheet that is to bound a half-space cuts into the other body, but not through it.
constexpr error_code kSheetDoesNotPart = 18008;

/// No fuzz first, since callers rely on slivers as thin as `resabs`.
constexpr double kFuzzes[] = {0, resabs, 10 * resabs, 100 * resabs};
/// How far beyond the tool's box the blank takes part: more than any fuzz.
constexpr double kZoneMargin = resfit;

constexpr std::size_t kBlank = Overlay::kBlank;
constexpr std::size_t kTool = Overlay::kTool;

enum class SetOperation { Unite = 0, Intersect = 1, Subtract = 2 };

struct Recipe {
    Recipe(BooleanKind kind, const BooleanOptions& options)
        : operation(static_cast<SetOperation>(static_cast<int>(kind) % 3)),
          regular(kind <= BooleanKind::Subtract),
          merge(regular && options.merge),
          half_spaces(regular && options.sheets_are_half_spaces) {}

    bool operator()(bool in_blank, bool in_tool) const {
        if (operation == SetOperation::Unite) return in_blank || in_tool;
        return in_blank && in_tool == (operation == SetOperation::Intersect);
    }

    SetOperation operation;
    bool regular;
    bool merge;
    bool half_spaces;
};

struct Selection {
    Patch patch;
    Provenance provenance;
    bool changed = false;
    bool is_open_sheet = false;
};

/// Chooses the pieces of an overlay that make up the result.
class Selector {
public:
    Selector(const Overlay& overlay, const Recipe& recipe)
        : m_overlay(overlay), m_pieces(overlay.pieces()), m_recipe(recipe) {}

    Selection select(const Excerpt& blank, const Excerpt& tool) && {
        Provenance reductions = blank.reduction();
        reductions.add(tool.reduction());
        m_result.provenance = reductions.then(m_overlay.fuse().provenance());
        blank.replace_in(m_result.patch);
        tool.replace_in(m_result.patch);
        select_faces();
        settle_open_faces(blank.has_volume());
        select_wires(kBlank);
        select_wires(kTool);
        select_points(blank, kBlank);
        select_points(tool, kTool);
        if (!m_recipe.regular && m_recipe.operation == SetOperation::Intersect) select_contacts();
        if (m_recipe.merge) hide_where_bodies_met();
        return std::move(m_result);
    }

private:
    /// Whether a piece with material on both sides stays, as an inner face.
    bool keeps_inner_face(const Presence& blank, const Presence& tool) const {
        if (!m_recipe.regular) return true;
        const auto was_inner = [](const Presence& own) {
            return own.has_face && own.material_behind && own.material_in_front;
        };
        return (was_inner(blank) && !tool.touches()) || (was_inner(tool) && !blank.touches());
    }

    /// Whether a piece with material on neither side stays, as a sheet.
    bool keeps_sheet(const Presence& blank, const Presence& tool) const {
        switch (m_recipe.operation) {
            case SetOperation::Unite:
                return blank.is_sheet() || tool.is_sheet();
            case SetOperation::Intersect:
                return blank.touches() && tool.touches() &&
                       (blank.is_sheet() || tool.is_sheet() || !m_recipe.regular);
            case SetOperation::Subtract:
                return blank.is_sheet() && !tool.touches();
        }
        return false;
    }

    void select_faces() {
        m_kept.assign(m_pieces.faces.size(), std::nullopt);
        for (std::size_t face = 0; face < m_pieces.faces.size(); ++face) {
            const auto& [blank, tool] = m_overlay.at_face(face);
            const bool behind = m_recipe(blank.material_behind, tool.material_behind);
            const bool in_front = m_recipe(blank.material_in_front, tool.material_in_front);
            const bool is_sheet = !behind && !in_front && keeps_sheet(blank, tool);
            m_result.changed |= behind != blank.material_behind || in_front != blank.material_in_front ||
                                (!behind && !in_front && is_sheet != blank.is_sheet());

            const TopoDS_Face& shape = m_pieces.faces[face].shape;
            if (behind != in_front) {
                keep(face, {reversed_if(in_front, shape), Sides::kSingle});
            } else if (behind && keeps_inner_face(blank, tool)) {
                keep(face, {shape, Sides::kDoubleInside});
            } else if (is_sheet) {
                const Presence& own = blank.is_sheet() ? blank : tool;
                keep(face, {reversed_if(own.is_opposed, shape), Sides::kDoubleOutside});
                if (own.is_open) m_open.push_back(face);
            }
        }
    }

    void keep(std::size_t piece, const SidedFace& face) {
        m_kept[piece] = m_result.patch.faces.size();
        m_result.patch.faces.push_back(face);
    }

    SidedFace& kept(std::size_t piece) { return m_result.patch.faces[*m_kept[piece]]; }

    /// Open single-sided sheets stay single-sided when there is nothing else, and they can all face one way.
    void settle_open_faces(bool blank_has_volume) {
        const bool beside_solid = blank_has_volume && m_recipe.operation != SetOperation::Intersect;
        if (!m_recipe.regular || beside_solid || m_open.size() != m_result.patch.faces.size()) return;
        if (!faces_agree()) {
            for (const std::size_t face : m_open) {
                if (!m_overlay.at_face(face)[kBlank].has_face) kept(face).face.Reverse();
            }
            if (!faces_agree()) return;
        }
        for (const std::size_t face : m_open) kept(face).sides = Sides::kSingle;
        m_result.is_open_sheet = !m_open.empty();
    }

    bool faces_agree() {
        return std::ranges::all_of(m_pieces.edges, [&](const Incidence::Edge& edge) {
            int uses[2] = {0, 0};
            for (const std::size_t number : edge.uses) {
                const Incidence::Use& use = m_pieces.uses[number];
                if (m_kept[use.face])
                    ++uses[use.reversed != !kept(use.face).face.IsEqual(m_pieces.faces[use.face].shape)];
            }
            return uses[0] <= 1 && uses[1] <= 1;
        });
    }

    bool bounds_kept_face(std::size_t edge) const {
        return std::ranges::any_of(m_pieces.edges[edge].uses, [&](std::size_t use) {
            return m_kept[m_pieces.uses[use].face].has_value();
        });
    }

    /// Whether a piece of a wire, or a point, of `body` stays, given that it lies on or in the other body or
    /// not.
    bool keeps_thin_part(std::size_t body, bool meets_other, bool is_buried) {
        bool stays = body == kBlank ? m_recipe(true, meets_other) : m_recipe(meets_other, true);
        if (m_recipe.operation == SetOperation::Unite) {
            m_result.changed |= body == kTool && !meets_other;
            stays = !is_buried || !m_recipe.regular;
        } else {
            m_result.changed |= body == kBlank && !stays;
        }
        return stays;
    }

    void select_wires(std::size_t body) {
        const std::size_t other = 1 - body;
        for (const auto& [edge, reversed] : m_overlay.wire_pieces(body)) {
            const TopoDS_Edge& shape = m_pieces.edges[edge].shape;
            const bool is_on = m_overlay.edge_is_on(edge, other);
            const bool is_in = !is_on && m_overlay.is_in_material(point_along(shape, 0.5).point, other);
            const bool is_buried = is_in || !m_pieces.edges[edge].uses.empty();
            if (keeps_thin_part(body, is_on || is_in, is_buried))
                m_result.patch.wire_edges.push_back(reversed_if(reversed, shape));
        }
    }

    void select_points(const Excerpt& excerpt, std::size_t body) {
        for (const TopoDS_Vertex& point : excerpt.lone_vertices()) {
            const bool is_in = m_overlay.is_in_material(BRep_Tool::Pnt(point), 1 - body);
            if (keeps_thin_part(body, is_in, is_in)) m_result.patch.lone_vertices.push_back(point);
        }
    }

    /// Where the bodies only cross or touch along a curve, they have that curve in common.
    void select_contacts() {
        for (std::size_t edge = 0; edge < m_pieces.edges.size(); ++edge) {
            if (!m_overlay.edge_is_on(edge, kBlank) || !m_overlay.edge_is_on(edge, kTool)) continue;
            if (!bounds_kept_face(edge)) m_result.patch.wire_edges.push_back(m_pieces.edges[edge].shape);
        }
    }

    void hide_where_bodies_met() {
        for (std::size_t edge = 0; edge < m_pieces.edges.size(); ++edge) {
            if (m_overlay.edge_is_on(edge, kBlank) && m_overlay.edge_is_on(edge, kTool))
                m_result.provenance.hide(m_pieces.edges[edge].shape);
        }
        const std::vector<bool> on_blank = m_overlay.vertices_on(kBlank),
                                on_tool = m_overlay.vertices_on(kTool);
        for (std::size_t vertex = 0; vertex < m_pieces.vertices.size(); ++vertex) {
            if (on_blank[vertex] && on_tool[vertex])
                m_result.provenance.hide(m_pieces.vertices[vertex].shape);
        }
    }

    const Overlay& m_overlay;
    const Incidence& m_pieces;
    const Recipe& m_recipe;
    Selection m_result;
    /// For each piece, its place among the faces of the patch.
    std::vector<std::optional<std::size_t>> m_kept;
    std::vector<std::size_t> m_open;
};

/// The faces that bound material, as a compound.
template <class Faces>
TopoDS_Shape walls_of(const Faces& faces) {
    TopoDS_Shape walls = empty_compound();
    for (const auto& face : faces) {
        if (face.sides == Sides::kSingle) add_to(walls, face.face);
    }
    return walls;
}

/// What single-sided faces enclose, by cones from `apex`. Of faces that do not close up, only the difference
/// between two sets with the same rim has a meaning.
template <class Faces>
double enclosed_by(const Faces& faces, const position& apex, double& magnitude) {
    /// Tight enough that the slack of the check below stays far above the error of the integrals.
    constexpr double kAccuracy = 1e-8;
    double volume = 0;
    for (const auto& face : faces) {
        if (face.sides != Sides::kSingle) continue;
        const double cone = cone_moments(face.face, apex, kAccuracy).size;
        volume += cone;
        magnitude += std::abs(cone);
    }
    return volume;
}

/// A regular boolean of solids changes the blank's volume as set operations must: a union adds at most the
/// tool, a subtraction takes at most the tool, and an intersection keeps at most the smaller. The change is
/// measured over the faces that changed alone, so that the check costs what the change does. Pieces that the
/// engine put on the wrong side, or lost, can enclose a sound solid that breaks these bounds. Call it inside
/// a guard.
bool volumes_agree(const Patch& patch, const Excerpt& blank, const Excerpt& tool, const Recipe& recipe) {
    /// Relative to the sizes of the cones, which bound the rounding of the sums.
    constexpr double kSlack = 1e-6;
    const gp_XYZ middle = (tool.bounds().CornerMin().XYZ() + tool.bounds().CornerMax().XYZ()) / 2;
    const position apex(middle.X(), middle.Y(), middle.Z());
    double magnitude = 0;
    const double before = enclosed_by(blank.faces(), apex, magnitude);
    const double own = enclosed_by(tool.faces(), apex, magnitude);
    const double after = enclosed_by(patch.faces, apex, magnitude);
    // A reversed tool is the complement of what it encloses, and bounds nothing. A reversed blank bounds only
    // its intersection, where its volume, the sum over all its faces, is negative.
    if (own <= 0) return true;
    const double slack = kSlack * magnitude, change = after - before;
    switch (recipe.operation) {
        case SetOperation::Unite:
            return change > -slack && change < own + slack;
        case SetOperation::Subtract:
            return change < slack && change > -own - slack;
        case SetOperation::Intersect:
            return !blank.is_whole() ||
                   (after > -slack && after < own + slack && (before < 0 || after < before + slack));
    }
    return true;
}

/// Whether the new walls end where the old ones did: at the rest of the blank, or nowhere.
bool closes_up(const Patch& patch, const Excerpt& blank) {
    TopoDS_Shape difference = walls_of(patch.faces);
    add_to(difference, walls_of(blank.faces()).Reversed());
    return is_closed(blank.is_whole() ? walls_of(patch.faces) : difference);
}

class Combination {
public:
    Combination(const BODY* blank, const BODY* tool, const Recipe& recipe)
        : m_blank(blank), m_tool_body(tool), m_tool(tool), m_recipe(recipe) {}

    Selection run(bool locally) {
        if (m_tool.bounds().IsOpen()) return run_framed();
        if (locally && may_run_locally()) {
            Bnd_Box zone = m_tool.bounds();
            zone.SetGap(zone.GetGap() + kZoneMargin);
            Excerpt near(m_blank, zone);
            // The excerpt has the box of the whole blank, which spares another walk of a large part.
            if (near.bounds().IsOpen()) return run_framed();
            if (std::optional<Selection> local = run_locally(near)) return std::move(*local);
        } else if (bounds_of(m_blank).IsOpen()) {
            return run_framed();
        }
        Excerpt whole(m_blank);
        if (std::optional<Selection> selection = attempt_with_fuzzes(whole)) return std::move(*selection);
        for (const Excerpt::Seams seams : {Excerpt::Seams::kAtStart, Excerpt::Seams::kTurned}) {
            if (std::optional<Selection> selection = attempt_with_seams(seams)) return std::move(*selection);
        }
        for (Excerpt* body : {&whole, &m_tool})
            guarded([&] { body->halve_closed_faces(); }, kInconsistentPieces);
        std::optional<Selection> selection = attempt_with(whole, m_tool, 0);
        require(selection.has_value(), kInconsistentPieces);
        return std::move(*selection);
    }

private:
    /// Faces that go all round their surfaces get their seams and poles elsewhere: the engine can lose a
    /// piece of a curve through them, or a contact at them.
    std::optional<Selection> attempt_with_seams(Excerpt::Seams seams) {
        Excerpt blank(m_blank), tool(m_tool_body);
        const bool moved = guarded(
            [&] { return blank.move_seams(seams, tool.bounds()) | tool.move_seams(seams, blank.bounds()); },
            kInconsistentPieces);
        return moved ? attempt_with(blank, tool, 0) : std::nullopt;
    }

    /// For bodies with endless faces.
    Selection run_framed() {
        Excerpt whole(m_blank);
        const std::array frames = guarded(
            [&] {
                return std::array{Frames(whole, m_tool.shape()), Frames(m_tool, whole.shape())};
            },
            kInconsistentPieces);
        std::optional<Selection> selection = attempt_with_fuzzes(whole);
        require(selection.has_value(), kInconsistentPieces);
        for (const Frames& own : frames)
            guarded([&] { own.remove(selection->patch, selection->provenance); });
        return std::move(*selection);
    }

    std::optional<Selection> attempt_with_fuzzes(Excerpt& blank) {
        for (const double fuzz : kFuzzes) {
            if (std::optional<Selection> selection = attempt_with(blank, m_tool, fuzz)) return selection;
        }
        return {};
    }

    bool may_run_locally() const {
        return m_recipe.operation != SetOperation::Intersect && !m_tool.has_open_faces();
    }

    /// Leaves out of the work what the tool's box does not meet, where that is sure to stay as it is.
    std::optional<Selection> run_locally(Excerpt& near) {
        if (near.is_whole() || near.has_open_faces() || guarded([&] { return m_tool.is_unbounded(); }))
            return {};
        return attempt_with(near, m_tool, 0);
    }

    std::optional<Selection> attempt_with(Excerpt& blank, Excerpt& tool, double fuzz) {
        std::optional<Selection> selection;
        try {
            selection = guarded([&] { return select_with(blank, tool, fuzz); }, kInconsistentPieces);
        } catch (const Failure& failure) {
            if (failure.error_number() != kInconsistentPieces) throw;
        }
        return selection;
    }

    std::optional<Selection> select_with(Excerpt& blank, Excerpt& tool, double fuzz) {
        Overlay overlay(blank, tool, fuzz);
        // Faces that cross may have stayed whole. Another fuzz, other seams or halved faces put the engine
        // elsewhere.
        if (overlay.fuse().lost_crossings()) return {};
        if (!blank.is_whole()) {
            const auto is_changed = [&](const TopoDS_Shape& shared) {
                return overlay.fuse().changed(shared);
            };
            if (std::ranges::any_of(blank.rim(), is_changed)) return {};
        }
        const bool must_enclose = m_recipe.operation != SetOperation::Unite && blank.has_volume();
        if (m_recipe.half_spaces) {
            overlay.make_half_space(kBlank);
            require(overlay.make_half_space(kTool) || !must_enclose, kSheetDoesNotPart);
        }
        overlay.classify();

        Selection selection = Selector(overlay, m_recipe).select(blank, tool);
        const bool may_be_open = overlay.is_half_space(kBlank) ||
                                 (overlay.is_half_space(kTool) && !must_enclose) || selection.is_open_sheet;
        if (!may_be_open && !closes_up(selection.patch, blank)) return {};

        TopoDS_Shape faces = empty_compound();
        for (const SidedFace& face : selection.patch.faces) add_to(faces, face.face);
        // Faces that the engine did not split along a contact cross or touch the others there.
        const Expectation kept{.input = compound_of(std::array{blank.known(), tool.known()}),
                               .no_self_intersection = true,
                               .crossings_may_be_unknown = true,
                               .met_faces = overlay.fuse().met_pieces(faces),
                               .families = overlay.fuse().families(faces)};
        if (!is_sound(faces, kept)) return {};
        if (m_recipe.regular && !may_be_open && blank.has_volume() && tool.has_volume() &&
            !volumes_agree(selection.patch, blank, tool, m_recipe))
            return {};
        return selection;
    }

    const BODY* m_blank;
    const BODY* m_tool_body;
    Excerpt m_tool;
    const Recipe& m_recipe;
};

/// The engine's check of the pieces allows each edge its tolerance, but the graph's curves and surfaces are
/// brought over from the pieces apart, and edges and faces merged; an edge can then lie off its face. The
/// failure undoes the commit with the rest of the call.
void require_edges_on_faces(const Patch& patch, const EntityIndex& made) {
    Problems problems;
    for (const SidedFace& piece : patch.faces) {
        FACE* face = made.face(piece.face);
        if (!face) continue;
        std::vector<EDGE*> edges;
        for (const TopoDS_Edge& edge : edges_in(piece.face))
            if (EDGE* owner = made.edge(edge); owner && std::ranges::find(edges, owner) == edges.end())
                edges.push_back(owner);
        check_edges_on_face(edges, face, problems);
    }
    require(problems.empty(), kInconsistentPieces);
}

}  // namespace

bool boolean(BODY* blank, BODY* tool, BooleanKind kind, const BooleanOptions& options) {
    require_alive(blank);
    require_alive(tool);
    require(blank != tool && kind >= BooleanKind::Unite && kind <= BooleanKind::NonRegularSubtract);
    bake_transform(blank);
    bake_transform(tool);

    const Recipe recipe(kind, options);
    const Selection selection = Combination(blank, tool, recipe).run(options.locally);
    if (!selection.changed && recipe.merge && recipe.operation == SetOperation::Subtract) {
        kill_tree(tool);
    } else {
        const EntityIndex made = commit(blank, selection.patch, selection.provenance, {.consumed = {tool}});
        require_edges_on_faces(selection.patch, made);
    }
    return selection.changed;
}

}  // namespace VEK::ops
