/*
 * Finds the vertices, edges and faces that a ray with a radius meets, nearest first. Targets are
 * grouped by their topmost owner, and a `Shot` carries the ray into the space of each owner. It
 * tests vertices, then edges, then faces, since a hit on a part suppresses a hit nearby on what
 * the part bounds. Only then are the distances taken back to the ray's own space, where hits of
 * different owners can be sorted together.
 */
#include "platform/vek/ops/intersect/ray.h"

#include <BRepClass_FaceClassifier.hxx>
#include <IntCurvesFace_Intersector.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/intersect/curveCurve.h"

namespace VEK::ops {
namespace {

/// A ray in the space of one body.
class Shot {
public:
    // The radius shrinks as the placement grows: 1 becomes 0.5 in a body that is scaled by 2. It
    // is at least `resabs`, so a ray without a radius can still hit vertices and edges.
    Shot(const Ray& ray, const transf& placement)
        : ray_(ray),
          placement_(placement),
          line_(ray.start * placement.inverse(), ray.direction * placement.inverse()),
          radius_(std::max(ray.radius / placement.scaling(), resabs)) {}

    void test(VERTEX* vertex) {
        // A vertex behind the start is measured from the start itself, and so counts only if it is
        // within the radius of it.
        const double t = std::max(0.0, line_.param(vertex->coords()));
        if (is_equal(line_.evaluate(t), vertex->coords(), std::max(radius_, vertex->tolerance())))
            add(vertex, t);
    }

    void test(EDGE* edge) {
        if (!edge->equation() || misses(edge)) return;
        const box bounds = engine::from_engine(engine::bounds_of(edge));
        // The curve intersection needs a finite part of the line. No point of the box is farther
        // than its middle plus half a diagonal; with the middle 10 away, a diagonal of 4 and a
        // radius of 0.1, the line is cut at 14.1.
        const double reach = distance(line_.root_point(), bounds.mid()) + bounds.diagonal().len() + radius_;
        const double radius = std::max(radius_, edge->tolerance());
        bool in_overlap = false;
        for (const CurveContact& contact :
             intersect_curves({line_, {0, reach}}, {*edge->equation(), edge->curve_range()}, radius)) {
            // A shared stretch comes as two contacts. The first is the hit, the second only ends
            // the stretch.
            if (!in_overlap) add_unless_covered(edge, contact.first, radius);
            if (contact.bounds_overlap) in_overlap = !in_overlap;
        }
    }

    void test(FACE* face) {
        if (!face->equation() || misses(face)) return;
        const bool starts_on_surface = face->equation()->test_point_tol(line_.root_point());
        for (const TopoDS_Face& piece : engine::pieces_of(face)) {
            for (const double t : engine::guarded([&] { return crossings(piece, starts_on_surface); })) {
                add_unless_covered(face, t, radius_);
            }
        }
    }

    void append_to(std::vector<RayHit>& hits) const {
        for (const RayHit& hit : hits_) {
            const double along = dot(line_.evaluate(hit.distance) * placement_ - ray_.start, ray_.direction);
            // A hit at the start stays exactly 0 and takes no rounding from the way back.
            hits.push_back({hit.entity, hit.distance == 0 ? 0 : along});
        }
    }

private:
    gp_Lin engine_line() const {
        return {engine::to_engine(line_.root_point()), engine::to_direction(line_.direction())};
    }

    bool misses(const ENTITY* entity) const {
        Bnd_Box bounds = engine::bounds_of(entity);
        // `Enlarge` keeps the larger of the old gap and the new one and does not add them, hence
        // the sum.
        bounds.Enlarge(bounds.GetGap() + radius_);
        return bounds.IsOut(engine_line());
    }

    std::vector<double> crossings(const TopoDS_Face& piece, bool starts_on_surface) const {
        std::vector<double> found;
        // A start on the face is a hit at 0 by itself, without relying on the intersector at the
        // very end of its range. Should that report it too, `add_unless_covered` drops the second.
        if (starts_on_surface &&
            BRepClass_FaceClassifier(piece, engine_line().Location(), resabs).State() != TopAbs_OUT) {
            found.push_back(0);
        }
        IntCurvesFace_Intersector intersector(piece, Precision::Confusion());
        intersector.Perform(engine_line(), 0, Precision::Infinite());
        require(intersector.IsDone(), engine::kEngineFailed);
        for (int i = 1; i <= intersector.NbPnt(); ++i)
            found.push_back(std::max(0.0, intersector.WParameter(i)));
        return found;
    }

    void add(ENTITY* entity, double t) { hits_.push_back({entity, t}); }

    /// A slanting ray passes an edge some radii from where it crosses the edge's face.
    void add_unless_covered(ENTITY* entity, double t, double radius) {
        constexpr double kRadiiApart = 4;
        // With a radius of 0.5, an edge met within 2 of a hit on its own vertex is dropped, and
        // one met 2.5 away is kept. Repeated hits on the same entity are dropped only if they
        // practically coincide, so a ray can enter and leave through one face.
        for (const RayHit& hit : hits_) {
            if (std::abs(hit.distance - t) > kRadiiApart * radius) continue;
            const std::vector<ENTITY*> parts = entity_and_below(entity);
            if (hit.entity == entity ? std::abs(hit.distance - t) <= 2 * resabs
                                     : std::ranges::count(parts, hit.entity) > 0)
                return;
        }
        add(entity, t);
    }

    Ray ray_;
    transf placement_;
    straight line_;
    double radius_;
    // Distances along `line_`, in the body's space, until `append_to` converts them.
    std::vector<RayHit> hits_;
};

template <class Kind>
void test_all(const ENTITY_LIST& parts, Shot& shot) {
    for (ENTITY* part : parts) {
        if (auto* entity = entity_cast<Kind>(part)) shot.test(entity);
    }
}

}  // namespace

std::vector<RayHit> fire_ray(const Ray& ray, std::span<ENTITY* const> targets) {
    require(!targets.empty() && ray.start.is_finite() && ray.direction.is_finite() &&
            !ray.direction.is_zero() && ray.radius >= 0);
    ENTITY_LIST owners;
    std::vector<ENTITY_LIST> parts;
    for (const ENTITY* target : targets) {
        require_alive(target);
        // Also gives the index of an owner that is already listed, so that all its targets share
        // one list of parts.
        const int index = owners.add(top_owner(target));
        parts.resize(owners.size());
        parts[index].add_all(entity_and_below(target));
    }
    std::vector<RayHit> hits;
    for (int i = 0; i < owners.count(); ++i) {
        Shot shot(ray, transform_of(owners[i]));
        // The order matters: `add_unless_covered` looks only at hits that are there already.
        test_all<VERTEX>(parts[i], shot);
        test_all<EDGE>(parts[i], shot);
        test_all<FACE>(parts[i], shot);
        shot.append_to(hits);
    }
    std::ranges::stable_sort(hits, {}, &RayHit::distance);
    return hits;
}

}  // namespace VEK::ops
