/*
 * Fills closed loops of borders with a sheet that meets the neighbouring faces and passes through
 * given curves and points. A Patcher first joins the borders into loops; boundary_patch then
 * chooses between a plane, a bent plate, and a loft to a point, which needs a rim that is smooth
 * all round. The plate is measured against its neighbours once it is made, and a failure there
 * falls back on the loft if one was prepared. The model body of a plane or plate is made only
 * after its engine shape has passed the check.
 */
#include "platform/vek/ops/loft/boundaryPatch.h"

#include <algorithm>
#include <numbers>

#include <BRepOffsetAPI_MakeFilling.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/cover.h"
#include "platform/vek/ops/loft/loft.h"
#include "platform/vek/ops/patchFace.h"
#include "platform/vek/ops/wires.h"

namespace VEK::ops::loft {
namespace {

using Border = PatchDefinition::Border;

/// Where along an edge the patch is compared with what it must meet. At a corner two faces may disagree.
constexpr std::array kProbes{0.1, 0.3, 0.5, 0.7, 0.9};
// One degree, about 0.0175 radians, used when the definition sets no positive tolerance.
constexpr double kDefaultNormalTolerance = std::numbers::pi / 180;
/// A plate is a height over a plane, and cannot leave its rim more steeply than this.
constexpr double kSteepestPlate = std::numbers::pi / 3;

/// One engine edge of a border.
struct Side {
    // Its face is null for a border given as an edge, which can then ask for position only.
    StrandPiece piece;
    Continuity continuity;
};

// The constructor turns the definition into sides, curves, points and loops, and the public
// methods only read them. The definition is held by reference and must outlive the object.
class Patcher {
public:
    explicit Patcher(const PatchDefinition& definition)
        : definition_(definition), reach_(std::max(resfit, definition.coincidence_tolerance)) {
        for (const Border& border : definition.borders) {
            for (const StrandPiece& piece :
                 border.coedge ? pieces_along(border.coedge) : pieces_of(border.edge)) {
                require(border.continuity == Continuity::kPosition || !piece.face.IsNull());
                sides_.push_back({piece, border.continuity});
            }
        }
        for (const EDGE* edge : definition.curves)
            for (const StrandPiece& piece : pieces_of(edge)) curves_.push_back(piece.link);
        for (const position& point : definition.points) {
            require(point.is_finite());
            points_.push_back(engine::to_engine(point));
        }
        make_loops();
    }

    bool has_one_free_loop() const { return loops_.size() == 1 && curves_.empty() && points_.empty(); }
    /// One loop and a single point to pass through, which a dome can take for its top.
    std::optional<position> single_point_over_one_loop() const {
        if (loops_.size() != 1 || !curves_.empty() || definition_.points.size() != 1) return {};
        return definition_.points.front();
    }

    // Flat means that the loops share a plane, the constraints lie on it and the smooth neighbours
    // leave along it. IsParallel accepts opposite normals too, so it does not matter which way a
    // neighbour faces. At a curvature border the neighbour must also be without bend.
    bool is_flat() const {
        const std::optional<gp_Pln> plane = common_plane(loops_);
        const auto on_plane = [&](const gp_Pnt& point) { return plane->Distance(point) < resabs; };
        if (!plane || !std::ranges::all_of(constraint_points(), on_plane)) return false;
        return std::ranges::all_of(smooth_places(), [&](const auto& smooth) {
            const auto& [place, continuity] = smooth;
            return place.normal().IsParallel(plane->Axis().Direction(), resabs) &&
                   (continuity == Continuity::kTangent || std::abs(place.bend(place.outward())) < resabs);
        });
    }

    /// A thin plate, bent onto the borders and the constraints.
    std::unique_ptr<surface> plate() const {
        constexpr int kEnergyOrder = 3;
        constexpr int kUsualDegree = 8;
        constexpr int kMostDegree = 14;
        constexpr int kMostPatches = 64;
        // The engine reads the enumerator as the order of the derivatives.
        constexpr std::array kOrders{GeomAbs_C0, GeomAbs_G1, GeomAbs_C1};
        // The degree is kept between 8 and 14: a request for 5 becomes 8, and one for 20 becomes
        // 14.
        BRepOffsetAPI_MakeFilling filling(
            kEnergyOrder, /*NbPtsOnCur=*/definition_.dense ? 40 : 20, /*NbIter=*/2,
            /*Anisotropie=*/false, 10 * resabs, 10 * resabs, /*TolAng=*/0.01,
            /*TolCurv=*/0.1, std::clamp(definition_.degree, kUsualDegree, kMostDegree), kMostPatches);
        // The loops are sorted by size, so the largest bounds the plate and the others are
        // constraints inside it.
        for (std::size_t loop = 0; loop < loops_.size(); ++loop) {
            for (const ChainLink& link : loops_[loop].links) {
                const Side& side = sides_[side_of_.at(link.edge())];
                const bool smooth = side.continuity != Continuity::kPosition;
                // A smooth constraint needs an edge that lies on its support face, so the whole
                // face is copied and the edge is looked up in the copy. For position the edge
                // alone will do.
                const engine::Result own =
                    engine::working_copy(smooth ? TopoDS_Shape(side.piece.face) : side.piece.use());
                const TopoDS_Edge edge = TopoDS::Edge(own.provenance.images(side.piece.use()).front());
                if (smooth)
                    filling.Add(edge, TopoDS::Face(own.shape), kOrders[static_cast<int>(side.continuity)],
                                loop == 0);
                else
                    filling.Add(edge, GeomAbs_C0, loop == 0);
            }
        }
        for (const ChainLink& curve : curves_)
            filling.Add(TopoDS::Edge(engine::working_copy(curve.edge()).shape), GeomAbs_C0,
                        /*IsBound=*/false);
        for (const gp_Pnt& point : points_) filling.Add(point);
        filling.Build();
        require(filling.IsDone(), error::kFailed);
        std::unique_ptr<surface> result = engine::to_equation(engine::faces_in(filling.Shape()).at(0));
        // The filling can be done and still miss its constraints by more than the reach, so they
        // are tested here.
        for (const gp_Pnt& point : constraint_points())
            require(result->test_point_tol(engine::from_engine(point), reach_), error::kFailed);
        return result;
    }

    /// `on` is null for a flat patch.
    engine::Result faces(const surface* on) const {
        std::vector<TopoDS_Wire> wires;
        for (const EdgeChain& loop : loops_) wires.push_back(loop.wire());
        const engine::Result covers = with_covers(engine::compound_of(wires), {{loops_, on}});
        // The covers start from the loops' own edges. Putting the copies before them leads back to
        // the engine edges of the borders.
        return {covers.shape, copies_.then(covers.provenance)};
    }

    // Records the largest angle between the normals of the plate and its neighbours, and whether a
    // wanted curvature is missed. Too large an angle is a failure, unless some border asks for
    // curvature: then it counts as a miss, which boundary_patch can answer with the loft.
    void measure(const surface& on, BoundaryPatch& patch) const {
        constexpr double kStep = 1e-2;
        constexpr double kCurvatureShare = 0.1;
        const double size = std::sqrt(loops_.front().area_vector().Magnitude());
        const auto normal_near = [&](const gp_Pnt& point) {
            return engine::to_engine(on.evaluate_normal(on.param(engine::from_engine(point))));
        };
        bool to_curvature = false;
        for (const auto& [place, continuity] : smooth_places()) {
            const gp_Vec normal = normal_near(place.point());
            const double sense = normal.Dot(place.normal()) < 0 ? -1 : 1;
            patch.normal_deviation = std::max(patch.normal_deviation, place.normal().Angle(normal * sense));
            if (continuity != Continuity::kCurvature) continue;
            to_curvature = true;
            // The bend is read from two normals a step apart: a surface that curves towards its
            // normal with a radius of 50 gives about 0.02.
            const gp_Vec step = place.outward() * (kStep * size);
            const double bend = sense * (normal - normal_near(place.point().Translated(step))).Dot(step) /
                                step.SquareMagnitude();
            const double wanted = place.bend(place.outward());
            // With a wanted bend of 0.02 and a size of 100, the allowance is 0.1 * (0.02 + 0.01) =
            // 0.003. The term with the size keeps it above zero where the neighbour is flat.
            patch.curvature_missed |=
                std::abs(bend - wanted) > kCurvatureShare * (std::abs(wanted) + 1 / size);
        }
        const double allowed =
            definition_.normal_tolerance > 0 ? definition_.normal_tolerance : kDefaultNormalTolerance;
        if (patch.normal_deviation <= allowed) return;
        require(to_curvature, error::kFailed);
        patch.curvature_missed = true;
    }

    double reach() const { return reach_; }

private:
    /// A free edge has no coedge.
    static std::vector<StrandPiece> pieces_of(const EDGE* edge) {
        require_alive(edge);
        engine::Provenance placement;
        // The link runs along the placed image, while the source stays the engine edge before
        // placement, from which the provenance has to start.
        engine::placed_shape_of(edge, &placement);
        std::vector<StrandPiece> pieces;
        for (const TopoDS_Edge& source : engine::pieces_of(edge))
            pieces.push_back({ChainLink(TopoDS::Edge(placement.images(source).front())), nullptr, source});
        return pieces;
    }

    /// Of edges of its own, which run against the borders. The largest comes first.
    void make_loops() {
        std::vector<TopoDS_Vertex> vertices;
        // Ends nearer than the reach share the vertex made for the first of them, which closes
        // small gaps between borders.
        const auto vertex = [&](const gp_Pnt& point) {
            for (const TopoDS_Vertex& known : vertices)
                if (BRep_Tool::Pnt(known).Distance(point) < reach_) return known;
            return vertices.emplace_back(vertex_at(point));
        };
        std::vector<TopoDS_Edge> edges;
        for (const Side& side : sides_) {
            const ChainLink& link = side.piece.link;
            // The edge is built with rising parameters and then turned if needed. A link from 0 to
            // 1 gives a reversed edge and one from 1 to 0 a forward edge, so both run against
            // their border.
            const bool backwards = link.span().first > link.span().last;
            const ChainLink ascending = backwards ? link.reversed() : link;
            const TopoDS_Edge edge =
                edge_along(ascending.span(), vertex(ascending.point(0)), vertex(ascending.point(1)));
            // The index is also that of the side in sides_, as each side adds one edge.
            side_of_[edge] = edges.size();
            edges.push_back(engine::reversed_if(!backwards, edge));
            copies_.add_generated(side.piece.source, edge);
        }
        loops_ = chains_of(edges, EdgeSense::Free);
        require(!loops_.empty() && std::ranges::all_of(loops_, &EdgeChain::closed));
        // The order matters: plate takes the first loop for its boundary, and measure takes its
        // size from it.
        std::ranges::stable_sort(loops_, std::greater(),
                                 [](const EdgeChain& loop) { return loop.area_vector().Magnitude(); });
    }

    std::vector<gp_Pnt> constraint_points() const {
        std::vector<gp_Pnt> points = points_;
        for (const ChainLink& curve : curves_)
            for (const double at : kProbes) points.push_back(curve.point(at));
        return points;
    }

    // Gives five places for each smooth side. They are made from pointers into sides_, which must
    // stay unchanged while they are in use.
    std::vector<std::pair<Place, Continuity>> smooth_places() const {
        std::vector<std::pair<Place, Continuity>> places;
        for (const Side& side : sides_) {
            if (side.continuity == Continuity::kPosition) continue;
            for (const double at : kProbes) places.push_back({{&side.piece, at}, side.continuity});
        }
        return places;
    }

    const PatchDefinition& definition_;
    /// How far the patch may lie from what it must meet.
    double reach_;
    std::vector<Side> sides_;
    std::vector<ChainLink> curves_;
    std::vector<gp_Pnt> points_;
    std::vector<EdgeChain> loops_;
    engine::ShapeMap<std::size_t> side_of_;
    engine::Provenance copies_;
};

/// A loft from a rim that is smooth all round to a point over its middle, or to the one point that the patch
/// must pass through.
class Dome {
public:
    explicit Dome(const PatchDefinition& definition, std::optional<position> top = {})
        : loft_{.sections = {{}}, .merge_curves = true} {
        LoftEnd& rim_end = loft_.ends[0] = {.kind = LoftEnd::Kind::kSmooth, .weight = 0};
        for (const Border& border : definition.borders) {
            // A Dome is made only if no border asks for mere position, and Patcher has by then
            // refused smooth borders without a face, so there is a coedge.
            loft_.sections[0].push_back(border.coedge);
            rim_end.continuity = std::max(rim_end.continuity, border.continuity);
            // The weight adds up to the mean scale: two borders with 1 and 3 give 0.5 + 1.5 = 2.
            rim_end.weight += border.scale / definition.borders.size();
            const position middle = border.scale_point
                                        ? *border.scale_point
                                        : engine::from_engine(Strand({&border.coedge, 1}).point(0.5));
            rim_end.local_weights.push_back({middle, border.scale});
            scaled_ |= std::abs(border.scale - 1) > resabs;
        }

        constexpr int kSamples = 24;
        const Strand rim(loft_.sections[0]);
        const gp_Pnt centre = rim.centre();
        const gp_Vec normal = rim.area_vector().Normalized();
        double rise = 0, run = 0, radius = 0;
        for (int i = 0; i < kSamples; ++i) {
            // The samples lie at the middles of equal shares, from 1/48 to 47/48, and so miss the
            // point where the rim starts and ends.
            const Place place = rim.place((i + 0.5) / kSamples, 1);
            rise += place.outward().Dot(normal);
            // The normal crossed with the tangent points into the rim. A slope of zero is
            // therefore flat, pi/2 stands straight up, and more than that leans out over the rim.
            run += place.outward().Dot(normal.Crossed(place.tangent()));
            radius += place.point().Distance(centre) / kSamples;
        }
        // As high as the cap of a sphere that leaves the rim at the same slope, scaled by the mean factor.
        slope_ = std::atan2(rise, run);
        // With a mean scale of 1 and a radius of 10, a slope of pi/2 puts the apex 10 above the
        // centre, as on a half sphere, and pi/3 puts it at about 5.8.
        apex_ = top ? *top
                    : engine::from_engine(
                          centre.Translated(normal * (radius * std::tan(slope_ / 2) * rim_end.weight)));
        loft_.ends[1] = {.kind = LoftEnd::Kind::kPointTangent,
                         .weight = 0.6,
                         .direction = normalise(engine::from_engine(normal))};
    }

    /// Whether a plate cannot do what is asked.
    bool is_needed() const { return std::abs(slope_) > kSteepestPlate || scaled_; }

    // Adds the apex to the sections, so it may run only once. The body of the point has to last
    // until the skin is made.
    BODY* build() {
        BODY* point = polyline_body({&apex_, 1});
        loft_.sections.push_back(coedges_of(point));
        const auto skin = skin_of(loft_);
        BODY* body = body_of(*skin, skin->quilt());
        delete_entity(point);
        return body;
    }

private:
    LoftDefinition loft_;
    position apex_;
    double slope_ = 0;
    bool scaled_ = false;
};

}  // namespace

BoundaryPatch boundary_patch(const PatchDefinition& definition) {
    const Patcher patcher = engine::guarded([&] { return Patcher(definition); });
    const bool flat = engine::guarded([&] { return patcher.is_flat(); });
    std::optional<Dome> dome;
    const bool smooth_all_round =
        std::ranges::count(definition.borders, Continuity::kPosition, &Border::continuity) == 0;
    // A plate cannot leave a steep rim, with a point to pass through or without.
    const std::optional<position> top = patcher.single_point_over_one_loop();
    // The loft is prepared even where a plate may do, since it is the way out when the plate
    // fails.
    if (!flat && smooth_all_round && (patcher.has_one_free_loop() || top)) {
        engine::guarded([&] { dome.emplace(definition, top); });
        if (dome->is_needed()) return {dome->build()};
    }

    BoundaryPatch patch;
    engine::Result result;
    const bool made = engine::attempt([&] {
        const std::unique_ptr<surface> plate = flat ? nullptr : patcher.plate();
        if (plate) patcher.measure(*plate, patch);
        result = patcher.faces(plate.get());
    });
    // A missed curvature rejects the plate only if a loft can replace it; otherwise the patch is
    // returned with the flag set.
    if (!made || (dome && patch.curvature_missed) ||
        !engine::is_sound(result.shape, {.tolerance_limit = patcher.reach()})) {
        require(dome.has_value(), error::kFailed);
        return {dome->build()};
    }
    engine::CommitOptions options{.sheet_sides = Sides::kDoubleOutside};
    for (const Border& border : definition.borders) options.references.push_back(border.edge);
    patch.body = engine::make_body(result.shape, result.provenance, options);
    return patch;
}

}  // namespace VEK::ops::loft
