/*
 * Gathers the engine shapes of a body that a change in a zone has to work on, and remembers which
 * entities they stand for, so that a patch can replace those. The constructor walks the shells
 * once: near faces and the wires go into the working lists, while the bounds, the closed shells
 * and the open-face flag cover the whole body. The seam and halving steps then exchange the
 * working faces and record in `m_reduction` how each came from the body's own. Questions about
 * material go to locators that are built at the first question and kept.
 */
#include "platform/vek/engine/excerpt.h"

#include <algorithm>
#include <cmath>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <Precision.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeUpgrade_ShapeDivideClosed.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/assembly.h"
#include "platform/vek/engine/detail/lineage.h"
#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/model/walk.h"

namespace VEK::engine {

// Bounds and `m_has_open_faces` are updated before the zone is tested, so they also hold for faces
// that are left out; `has_material_at` relies on that. Wires are taken whatever the zone, so only
// a skipped face or a dropped hole makes the excerpt less than whole.
Excerpt::Excerpt(const BODY* body, const std::optional<Bnd_Box>& zone) {
    for (const SHELL* shell : shells_of(body)) {
        const bool closed = is_closed(shell);
        if (closed) m_closed_shells.push_back(shell);
        const std::shared_ptr<const FaceBoxes> boxes = face_boxes_of(shell);
        for (std::size_t i = 0; i < boxes->faces.size(); ++i) {
            FACE* face = boxes->faces[i];
            const bool is_open = !closed && !face->double_sided();
            m_has_open_faces |= is_open;
            const Bnd_Box& bounds = boxes->boxes[i];
            m_bounds.Add(bounds);
            if (zone && zone->IsOut(bounds)) {
                m_is_whole = false;
            } else {
                add_face(face, is_open, zone);
            }
        }
        for (const WIRE* wire : shell->wires()) add_wire(wire);
    }
}

// The FACE is listed as replaced even if only a reduced copy of it is worked on; the loops left
// off are noted in `spared`. A face of three pieces gives three entries with the same sides and
// openness.
void Excerpt::add_face(FACE* face, bool is_open, const std::optional<Bnd_Box>& zone) {
    m_replaced.old_faces.push_back(face);
    if (const std::optional<TopoDS_Face> reduced = zone ? without_far_holes(face, *zone) : std::nullopt) {
        m_faces.push_back({*reduced, face->sides(), is_open});
        return;
    }
    for (const TopoDS_Face& piece : pieces_of(face)) m_faces.push_back({piece, face->sides(), is_open});
}

void Excerpt::add_wire(const WIRE* wire) {
    m_bounds.Add(bounds_of(wire));
    for (const COEDGE* coedge : wire->coedges()) {
        m_replaced.old_wire_edges.push_back(coedge->edge());
        // An edge without a curve has no engine edges, so its start vertex stands for it. `shape`
        // does not include these vertices.
        if (!coedge->edge()->geometry()) m_lone_vertices.push_back(vertex_of(coedge->start()));
        for (const TopoDS_Edge& piece : edges_in(shape_of(coedge))) m_wire_edges.push_back(piece);
    }
}

/// Only the boxes are walked, not the holes.
std::optional<TopoDS_Face> Excerpt::without_far_holes(FACE* face, const Bnd_Box& zone) {
    const std::vector<TopoDS_Face>& pieces = pieces_of(face);
    // With one loop there is no hole to drop, and for a face of several pieces `LoopBoxes` keeps
    // no wires.
    if (face->loops().size() < 2 || pieces.size() > 1 || !is_plane(pieces.front())) return {};

    std::shared_ptr<const LoopBoxes> all = loop_boxes_of(face);
    std::vector<std::size_t> near = loops_near(*all, zone);
    // With every loop near, the face is used as it is. Nothing is then entered in `spared`, and
    // `is_whole` can stay true.
    if (near.size() == all->boxes.size()) return {};

    const TopoDS_Face reduced = with_loops(pieces.front(), *all, near);
    m_reduction.add_modified(pieces.front(), reduced);
    m_replaced.spared.push_back({face, std::move(all), std::move(near)});
    return reduced;
}

// Divider and fixer work on a copy with its own geometry, since the body's shapes are immutable
// and shared. Each own shape is then followed in two steps, to its copy and from there to what the
// divider made of it.
void Excerpt::halve_closed_faces() {
    // The lone vertices have to be added here, because their images are looked up at the end and
    // `shape` lacks them.
    const Result copy = working_copy(compound_of(std::array{shape(), compound_of(m_lone_vertices)}),
                                     /*share_geometry=*/false);
    ShapeUpgrade_ShapeDivideClosed divider(copy.shape);
    divider.Perform();
    // The divider leaves the edges that it cuts along without their same-parameter flags, which makes the
    // halves invalid faces.
    ShapeFix_Edge fixer;
    for (const TopoDS_Edge& edge : edges_in(divider.Result())) {
        if (!BRep_Tool::SameParameter(edge) || !BRep_Tool::SameRange(edge)) fixer.FixSameParameter(edge);
    }
    // Holds only for shapes that went into the copied compound, as `front` needs an image to
    // exist. The image takes the orientation of the shape asked about, and the halves follow it.
    const auto copied = [&](const TopoDS_Shape& own) {
        return copy.provenance.images(own).front().Oriented(own.Orientation());
    };
    const auto after = [&](const TopoDS_Shape& own) { return divider.GetContext()->Apply(copied(own)); };

    Provenance halving = provenance_of(*divider.GetContext(), copy.shape);
    for (const TopoDS_Shape& part : parts_in(divider.Result())) {
        // A part with no origin in either step, as an edge along a cut can be, comes from nothing
        // in the body.
        const bool is_new = copy.provenance.origins(part).empty() && halving.origins(part).empty();
        if (is_new) halving.hide(part);
    }
    // This overwrites what `m_reduction` held, including entries from `without_far_holes`; a whole
    // excerpt has none of those.
    m_reduction = copy.provenance.then(halving);
    // Empty, not null: if every face gets cut, `known` must give nothing, whereas a null `m_known`
    // makes it give the whole of `shape`.
    m_known = empty_compound();
    const auto keep = [&](const TopoDS_Shape& own, const TopoDS_Shape& now) {
        // `IsSame` ignores orientation, so this picks out the shapes that the divider left alone.
        if (now.IsSame(copied(own))) add_to(m_known, now);
    };
    // The list is moved out first because the loop refills the same member.
    for (const Face& whole : std::exchange(m_faces, {})) {
        const TopoDS_Shape now = after(whole.face);
        keep(whole.face, now);
        for (const TopoDS_Face& half : faces_in(now)) m_faces.push_back({half, whole.sides, whole.is_open});
    }
    for (const TopoDS_Edge& edge : std::exchange(m_wire_edges, {})) {
        const TopoDS_Shape now = after(edge);
        keep(edge, now);
        std::ranges::copy(edges_in(now), std::back_inserter(m_wire_edges));
    }
    for (TopoDS_Vertex& vertex : m_lone_vertices) vertex = TopoDS::Vertex(after(vertex));
}

namespace {

/// Whether the face goes all round its surface in both directions, with no edges but seams and poles.
bool is_whole_closed_face(const TopoDS_Face& face) {
    // Only u is asked about; the edges settle the rest. A full sphere passes with its seam and two
    // poles, while a full cylinder fails on its end circles.
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (!surface->IsUPeriodic()) return false;
    return std::ranges::all_of(edges_in(face), [&](const TopoDS_Edge& edge) {
        return BRep_Tool::Degenerated(edge) || BRep_Tool::IsClosed(edge, face);
    });
}

/// A sphere tilted, or a torus turned about its axis; null for other surfaces.
Handle(Geom_Surface) turned(const Handle(Geom_Surface) & surface) {
    // In radians, about 17 degrees.
    constexpr double kTurn = 0.3;
    if (const Handle(Geom_SphericalSurface) sphere = Handle(Geom_SphericalSurface)::DownCast(surface)) {
        gp_Ax3 frame = sphere->Position();
        // Tilting about X moves the poles as well as the seam; a turn about the sphere's own axis
        // would leave the poles in place.
        frame.Rotate(gp_Ax1(frame.Location(), frame.XDirection()), kTurn);
        return new Geom_SphericalSurface(frame, sphere->Radius());
    }
    if (const Handle(Geom_ToroidalSurface) torus = Handle(Geom_ToroidalSurface)::DownCast(surface)) {
        gp_Ax3 frame = torus->Position();
        // The torus maps onto itself, and only the seam at the start of u moves; the one that runs
        // round the axis stays.
        frame.Rotate(frame.Axis(), kTurn);
        return new Geom_ToroidalSurface(frame, torus->MajorRadius(), torus->MinorRadius());
    }
    return {};
}

// The low corner is enough, since a face that covers the whole surface is one full range in size.
bool starts_where_its_surface_does(const TopoDS_Face& face, const Geom_Surface& surface) {
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0, low_u = 0, high_u = 0, low_v = 0, high_v = 0;
    surface.Bounds(u0, u1, v0, v1);
    BRepTools::UVBounds(face, low_u, high_u, low_v, high_v);
    return std::abs(low_u - u0) < Precision::PConfusion() && std::abs(low_v - v0) < Precision::PConfusion();
}

/// The face on the whole of its surface, placed as `seams` says; none where that changes nothing.
std::optional<TopoDS_Face> with_seams_moved(const TopoDS_Face& face, Excerpt::Seams seams) {
    if (!is_whole_closed_face(face)) return {};
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    if (seams == Excerpt::Seams::kTurned) {
        surface = turned(surface);
        if (surface.IsNull()) return {};
    } else if (starts_where_its_surface_does(face, *surface)) {
        return {};
    }
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    surface->Bounds(u0, u1, v0, v1);
    BRepBuilderAPI_MakeFace maker(surface, u0, u1, v0, v1, Precision::Confusion());
    if (!maker.IsDone()) return {};
    // A rotation keeps the handedness of the surface's frame, so the old orientation still gives
    // the same outer side.
    return TopoDS::Face(maker.Face().Oriented(face.Orientation()));
}

}  // namespace

// Faces that are far from the zone, or that `with_seams_moved` declines, stay as they are and
// count as known, as do all wire edges.
bool Excerpt::move_seams(Seams seams, const Bnd_Box& zone) {
    bool moved = false;
    m_known = compound_of(m_wire_edges);
    for (Face& own : m_faces) {
        const bool is_near = !zone.IsOut(loose_bounds(own.face));
        if (const std::optional<TopoDS_Face> changed =
                is_near ? with_seams_moved(own.face, seams) : std::nullopt) {
            m_reduction.add_modified(own.face, *changed);
            own.face = *changed;
            moved = true;
        } else {
            add_to(m_known, own.face);
        }
    }
    return moved;
}

void Excerpt::substitute(const std::function<TopoDS_Face(const TopoDS_Face&)>& stand_in) {
    for (Face& own : m_faces) own.face = stand_in(own.face);
}

TopoDS_Shape Excerpt::known() const { return m_known.IsNull() ? shape() : m_known; }

TopoDS_Shape Excerpt::shape() const {
    TopoDS_Shape all = compound_of(m_wire_edges);
    for (const Face& face : m_faces) add_to(all, face.face);
    return all;
}

// Appends to what the patch already holds and leaves the excerpt unchanged.
void Excerpt::replace_in(Patch& patch) const {
    const auto append = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    append(patch.old_faces, m_replaced.old_faces);
    append(patch.old_wire_edges, m_replaced.old_wire_edges);
    append(patch.spared, m_replaced.spared);
}

std::vector<TopoDS_Shape> Excerpt::rim() const {
    const Scope scope(m_replaced);
    std::vector<TopoDS_Shape> shared;
    for (const EDGE* edge : scope.edges()) {
        if (scope.is_fixed(edge)) shared.insert(shared.end(), pieces_of(edge).begin(), pieces_of(edge).end());
    }
    for (const VERTEX* vertex : scope.vertices()) {
        if (scope.is_fixed(vertex)) shared.push_back(vertex_of(vertex));
    }
    return shared;
}

// Built from the body's closed shells, not from `m_faces`, so the zone, halving and moved seams
// have no effect on its answers.
Locator& Excerpt::locator() {
    if (!m_locator) {
        m_locator.emplace();
        for (const SHELL* shell : m_closed_shells) m_locator->add_shell(shell);
    }
    return *m_locator;
}

bool Excerpt::is_unbounded() {
    // The optional tells "not asked yet" from a false answer.
    if (!m_is_unbounded) m_is_unbounded = locator().is_unbounded();
    return *m_is_unbounded;
}

bool Excerpt::has_material_at(const gp_Pnt& point) {
    // Beyond the bounds of the whole body no face lies between a point and infinity, so all such
    // points share one answer and need no search.
    return m_bounds.IsOut(point) ? is_unbounded() : locator().is_inside(point);
}

// The locator takes `m_faces` as they are at the first call, and later changes to them do not
// reach it. Open faces outside the zone do not count.
bool Excerpt::is_behind_open_faces(const gp_Pnt& point) {
    if (!m_open_locator) {
        m_open_locator.emplace();
        for (const Face& face : m_faces) {
            if (face.is_open) m_open_locator->add(face.face, loose_bounds(face.face));
        }
    }
    return m_open_locator->is_inside(point);
}

}  // namespace VEK::engine
