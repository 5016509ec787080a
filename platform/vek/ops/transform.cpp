/*
 * Carries geometry through an affine map while the topology entities stay the same objects.
 * `transform` folds a body's pending transform into the map, tests the outcome against the size
 * box and calls `move_geometry`, which edits lone geometry directly and hands topology to `Mover`.
 * `Mover` works in two phases: its constructor plans the new equations and shapes of faces and
 * edges, and `move` writes them, so a plan that fails leaves those entities as they were.
 */
#include "platform/vek/ops/transform.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/fitting.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/transformed.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/detail/reshape.h"

namespace VEK::ops {

using namespace engine;

namespace {

std::shared_ptr<const curve> moved(const curve& equation, const transf& by) {
    std::unique_ptr<curve> image = equation.make_copy();
    *image *= by;
    return image;
}

class Mover {
public:
    Mover(const ENTITY* entity, const transf& by) : m_parts(entity), m_by(by) {
        const TopoDS_Shape shape = m_parts.shape();
        // The shapes are transformed first, because both kinds of plan look up their pieces'
        // images in `m_shapes`.
        guarded([&] {
            m_shapes = engine::transformed(shape, by).provenance;
            for (const FACE* face : m_parts.faces) plan(face);
            for (const EDGE* edge : m_parts.edges) plan(edge);
        });
    }

    void move() {
        for (VERTEX* vertex : m_parts.vertices) move(vertex);
        for (EDGE* edge : m_parts.edges) move(edge);
        for (FACE* face : m_parts.faces) move(face);
    }

private:
    void plan(const FACE* face) {
        FaceFit& fit = m_face_fits[face];
        fit.reversed = face->reversed();
        if (face->shape()) fit.shape = std::make_shared<FaceShape>(oriented_images(face));
        if (!face->geometry()) return;
        // There is one moved equation for each old surface, so faces that share a surface go on
        // sharing its image. `geometry_for` depends on this, since it compares equations by
        // pointer.
        std::shared_ptr<const surface>& equation = m_surfaces[face->geometry()];
        if (!equation) equation = VEK::transformed(*face->equation(), m_by);
        fit.equation = equation;
        // What has no equation of its own kind any more takes the engine's.
        if (!equation) fit = fit_face(fit.shape->pieces, nullptr);
    }

    /// A mirror turns the engine's surfaces inside out.
    std::vector<TopoDS_Face> oriented_images(const FACE* face) const {
        std::vector<TopoDS_Face> pieces = images_of(pieces_of(face), m_shapes);
        for (TopoDS_Face& piece : pieces) {
            const FacePoint at = any_point(piece);
            // The old equation only knows positions from before the move, so the point is taken
            // back through the inverse and the normal found there is carried forward.
            const unit_vector before = face->equation()->point_normal(from_engine(at.point) * m_by.inverse());
            // A piece is turned when its normal disagrees with the face's sense: for a face that
            // is not reversed when the dot product is negative, for a reversed one when it is not.
            if ((dot(transform_normal(before, m_by), from_engine(at.normal)) < 0) != face->reversed())
                piece.Reverse();
        }
        return pieces;
    }

    void plan(const EDGE* edge) {
        EdgeFit& fit = m_edge_fits[edge];
        if (edge->shape()) fit.shape = std::make_shared<EdgeShape>(images_of(pieces_of(edge), m_shapes));
        fit.range = edge->curve_range();
        if (!edge->geometry()) return;
        std::shared_ptr<const curve>& equation = m_curves[edge->geometry()];
        if (!equation) equation = moved(*edge->equation(), m_by);
        fit.equation = equation;
        // An uneven scale shifts the parameters of an ellipse.
        if (!m_by.is_similarity() && equation->get_type() == curve_type::ellipse) {
            const double low = fit.range.low();
            // The shift is measured at the start of the range and applied to both ends. If a range
            // of 0.5 to 2 starts at parameter 0.75 on the moved ellipse, it becomes 0.75 to 2.25.
            fit.range = fit.range + (equation->param(edge->equation()->evaluate(low) * m_by, low) - low);
        }
    }

    /// The geometry entity for a moved equation: the old one, unless something that stays behind uses it too.
    template <class Geometry, class Equation, class Users>
    Geometry* geometry_for(Geometry* old, const std::shared_ptr<const Equation>& equation,
                           const Users& users) {
        if (!old) return nullptr;
        // The first user of an equation settles which entity carries it, and later users take that
        // one from the map.
        ENTITY*& image = m_geometries[equation.get()];
        if (image) return static_cast<Geometry*>(image);
        const auto shares = [&](const auto& user) { return user.second.equation == equation; };
        // The old entity is reused only if all its uses are among those being moved. A surface
        // with three uses, two of them here, stays as it is for the third, and the two get a new
        // one.
        if (old->use_count() == 1 || old->use_count() == std::ranges::count_if(users, shares)) {
            old->set_equation(equation);
            return static_cast<Geometry*>(image = old);
        }
        return static_cast<Geometry*>(image = create<Geometry>(equation));
    }

    void move(VERTEX* vertex) const {
        if (vertex->geometry()) vertex->set_coords(vertex->coords() * m_by);
        vertex->set_tolerance(vertex->tolerance() * m_by.scaling());
        if (!vertex->shape()) return;
        vertex->set_shape(std::make_shared<VertexShape>(VertexShape{image_of(vertex_of(vertex), m_shapes)}));
    }

    void move(EDGE* edge) {
        const EdgeFit& fit = m_edge_fits.at(edge);
        edge->set_geometry(geometry_for(edge->geometry(), fit.equation, m_edge_fits));
        edge->set_curve_range(fit.range);
        edge->set_tolerance(edge->tolerance() * m_by.scaling());
        edge->set_shape(fit.shape);
        // A mirror turns round the order of the coedges about the edge. The first keeps its place,
        // so a, b, c, d becomes a, d, c, b.
        if (!m_by.reflects()) return;
        std::vector<COEDGE*> ring = edge->coedges();
        if (!ring.empty()) std::reverse(ring.begin() + 1, ring.end());
        edge->set_coedges(ring);
    }

    void move(FACE* face) {
        const FaceFit& fit = m_face_fits.at(face);
        face->set_geometry(geometry_for(face->geometry(), fit.equation, m_face_fits));
        face->set_reversed(fit.reversed);
        face->set_shape(fit.shape);
        for (LOOP* loop : face->loops()) {
            std::vector<COEDGE*> coedges = loop->coedges();
            // This geometry belongs to the face's surface before the move, so it is dropped under
            // every map, not only a mirror.
            for (COEDGE* coedge : coedges) coedge->set_geometry(nullptr);
            if (!m_by.reflects() || coedges.empty()) continue;
            // The face must stay on the left.
            for (COEDGE* coedge : coedges) coedge->set_reversed(!coedge->reversed());
            // With its sense flipped, each coedge ends where it used to start, so the order has to
            // turn too for the ends to meet: a, b, c becomes a, c, b.
            std::reverse(coedges.begin() + 1, coedges.end());
            loop->set_coedges(coedges);
        }
    }

    const Parts m_parts;
    // Held by reference, so the map must outlive the `Mover`.
    const transf& m_by;
    Provenance m_shapes;
    std::unordered_map<const FACE*, FaceFit> m_face_fits;
    std::unordered_map<const EDGE*, EdgeFit> m_edge_fits;
    std::unordered_map<const SURFACE*, std::shared_ptr<const surface>> m_surfaces;
    std::unordered_map<const CURVE*, std::shared_ptr<const curve>> m_curves;
    // Keyed by the address of the moved equation, which the fits keep alive while the map is in
    // use.
    std::unordered_map<const void*, ENTITY*> m_geometries;
};

void move_geometry(ENTITY* entity, const transf& by) {
    if (auto* surface = entity_cast<SURFACE>(entity)) {
        std::shared_ptr<const VEK::surface> image = VEK::transformed(surface->equation(), by);
        require(image != nullptr, error::kUnsupported);
        surface->set_equation(std::move(image));
    } else if (auto* curve = entity_cast<CURVE>(entity)) {
        curve->set_equation(moved(curve->equation(), by));
    } else if (auto* point = entity_cast<POINT>(entity)) {
        point->set_coords(point->coords() * by);
    } else {
        require(entity->kind() <= EntityKind::kVertex, error::kWrongEntityType);
        Mover(entity, by).move();
    }
}

}  // namespace

void require_within_size_box(const ENTITY* entity, const transf& placement) {
    if (entity->kind() > EntityKind::kVertex) return;
    // The cached boxes hold the entity loosely, so this errs on the safe side.
    const box moved = from_engine(bounds_of(entity)) * placement;
    if (moved.empty()) return;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Written so that what is not a number fails too.
        require(std::abs(moved[axis].low()) <= kSizeBox && std::abs(moved[axis].high()) <= kSizeBox,
                error::kBadArgument);
    }
}

void transform(ENTITY* entity, const transf& by) {
    require_alive(entity);
    require(by.is_regular() && !entity->is_owned());
    transf whole = by;
    if (BODY* body = entity_cast<BODY>(entity)) {
        // The pending transform acts first, so it stands on the left. It is cleared because the
        // geometry takes it in, and keeping it would apply it twice.
        whole = body->transform() * by;
        body->set_transform({});
    }
    // If `by` undoes the pending transform, as a shift of -5 after one of 5, the geometry is
    // already right once the pending one is cleared.
    if (whole.is_identity()) return;
    require_within_size_box(entity, whole);
    const StreamScope stream(entity);
    engine::HandEdit edit;
    move_geometry(entity, whole);
    edit.transform(entity, whole);
    edit.finish();
}

// The identity leaves just the pending transform in the product.
void bake_transform(BODY* body) { transform(body, {}); }

}  // namespace VEK::ops
