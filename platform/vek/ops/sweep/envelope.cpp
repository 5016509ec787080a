/*
 * Builds the solid that a moving tool fills by skinning the curves along which it grazes its
 * envelope. `trails_of` samples those curves at 21 moments of the leg and matches them from one
 * moment to the next, so that a trail becomes a grid of points over curve and time.
 * `skinned_envelope` checks the trails between moments, turns them into side faces, adds the
 * tool's rear faces at the start and its front faces at the end, and sews everything into one
 * solid. Trails stay in the tool's space until the leg's pose places them.
 */
#include "platform/vek/ops/sweep/envelope.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Solid.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/patchFace.h"
#include "platform/vek/ops/sweep/errors.h"
#include "platform/vek/ops/sweep/grazing.h"
#include "platform/vek/ops/sweep/path.h"
#include "platform/vek/ops/sweep/pathFrames.h"

namespace VEK::ops::sweep {
namespace {

/// Samples along a curve, and moments along the leg. They crowd towards the ends as Chebyshev's points do, so
/// that one polynomial through them converges.
constexpr int kSamples = 21;
using Row = std::array<gp_XYZ, kSamples>;

// Runs from 0 to 1 with short steps at the ends: site(1) is about 0.006, while the step from
// site(10) to site(11) is about 0.08. The weights in `interpolate` hold for these positions alone.
double site(int index) { return (1 - std::cos(std::numbers::pi * index / (kSamples - 1))) / 2; }

/// The barycentric formula.
gp_XYZ interpolate(const Row& values, double at) {
    gp_XYZ sum;
    double weights = 0;
    for (int i = 0; i < kSamples; ++i) {
        // On a sample itself the weight below would divide by zero.
        if (at == site(i)) return values[i];
        // Alternating signs, halved at both ends, are the weights that belong to the positions of
        // `site`. A factor common to them all would cancel in the final division.
        const double weight =
            (i % 2 == 0 ? 1 : -1) * (i == 0 || i == kSamples - 1 ? 0.5 : 1) / (at - site(i));
        sum += values[i] * weight;
        weights += weight;
    }
    return sum / weights;
}

/// A stretch of the front's boundary that lies on one face or edge of the tool.
struct GrazingCurve {
    TopoDS_Shape source;
    EdgeChain chain;

    /// Evenly by length; a closed one starts at its point nearest to `start`.
    Row sample(const std::optional<gp_Pnt>& start) const {
        const std::vector<FramedLink> links = framed(chain);
        const double length = links.back().distance(1);
        const Station first = start && chain.closed() ? nearest_station(chain, *start) : Station{};
        Row row;
        for (int i = 0; i < kSamples; ++i) {
            // A closed curve wraps round its start: with a length of 10 and a start at 7, the
            // middle sample falls at 12 and is taken at 2.
            double distance = links[first.leg].distance(first.at) + site(i) * length;
            if (chain.closed() && distance > length) distance -= length;
            // The search stops short of the last link, which thus also serves a distance that
            // rounding has put just past the end.
            const FramedLink& link = *std::find_if(links.begin(), links.end() - 1,
                                                   [&](auto& each) { return each.distance(1) >= distance; });
            const std::vector<double> at =
                zeros_along(link.link(), [&](double on) { return link.distance(on) - distance; });
            row[i] = link.link().point(at.at(0)).XYZ();
        }
        return row;
    }
};

std::vector<GrazingCurve> curves_of(const Grazing& grazing) {
    std::vector<GrazingCurve> curves;
    for (const EdgeChain& loop : boundary_of(grazing.front)) {
        const std::size_t first = curves.size();
        for (const ChainLink& link : loop.links) {
            const auto origins = grazing.split.provenance.origins(link.edge());
            const TopoDS_Shape source = origins.empty() ? link.edge() : origins[0].shape;
            if (curves.size() == first || !curves.back().source.IsSame(source)) curves.push_back({source});
            curves.back().chain.links.push_back(link);
        }
        // A loop may begin in the middle of a run. Sources A, B, A give three runs, of which the
        // last is put before the first, leaving two curves. With a single run there is nothing to
        // join.
        if (curves.size() > first + 1 && curves.back().source.IsSame(curves[first].source)) {
            const std::vector<ChainLink>& tail = curves.back().chain.links;
            curves[first].chain.links.insert(curves[first].chain.links.begin(), tail.begin(), tail.end());
            curves.pop_back();
        }
    }
    return curves;
}

/// One grazing curve at every moment, in the tool's space.
struct Trail {
    TopoDS_Shape source;
    std::vector<Row> rows;

    // Interpolates along the curve at each sampled moment, then between the moments. `u` is the
    // share of the curve's length and `at` the moment on the leg.
    gp_Pnt point(double u, double at) const {
        Row column;
        for (int i = 0; i < kSamples; ++i) column[i] = interpolate(rows[i], u);
        return interpolate(column, at);
    }

    /// Takes the nearest curve. It may have slipped onto a neighbour, as a ruling of a cylinder does onto the
    /// seam.
    void follow(std::vector<GrazingCurve>& curves) {
        const Row& last = rows.back();
        std::vector<Row> candidates;
        std::vector<double> moves;
        for (const GrazingCurve& curve : curves) {
            // Starting near the trail's last start keeps samples of equal index comparable on a
            // closed curve; otherwise the sums below would measure a shift of the start and the
            // skin would twist.
            const Row& row = candidates.emplace_back(curve.sample(gp_Pnt(last[0])));
            moves.push_back(0);
            for (int i = 0; i < kSamples; ++i) moves.back() += (row[i] - last[i]).Modulus();
        }
        const auto nearest = std::min_element(moves.begin(), moves.end()) - moves.begin();
        rows.push_back(candidates[nearest]);
        // Removed so that no other trail can take it. `curves` must not be empty on entry, which
        // the equal counts required in `trails_of` ensure.
        curves.erase(curves.begin() + nearest);
    }
};

std::vector<Trail> trails_of(const TopoDS_Shape& tool, const Leg& leg) {
    std::vector<Trail> trails;
    // The first moment fixes the number of trails and the source that each one reports for its
    // side face.
    for (const GrazingCurve& curve : curves_of({tool, leg, 0}))
        trails.push_back({curve.source, {curve.sample({})}});
    for (int moment = 1; moment < kSamples; ++moment) {
        std::vector<GrazingCurve> curves = curves_of({tool, leg, site(moment)});
        require(curves.size() == trails.size(), error::kGrazingCurvesChange);
        for (Trail& trail : trails) trail.follow(curves);
    }
    return trails;
}

/// Fails unless the trails meet the true curves between two of their moments as well.
void check_between_samples(const std::vector<Trail>& trails, const TopoDS_Shape& tool, const Leg& leg) {
    // Tests halfway between samples 5 and 6, 10 and 11, and 15 and 16, where the interpolation has
    // no point to hold it. The curves are pooled, so a trail may lie on whichever is nearest.
    for (int moment : {kSamples / 4, kSamples / 2, 3 * kSamples / 4}) {
        const double at = (site(moment) + site(moment + 1)) / 2;
        EdgeChain all;
        for (const GrazingCurve& curve : curves_of({tool, leg, at})) {
            all.links.insert(all.links.end(), curve.chain.links.begin(), curve.chain.links.end());
        }
        require(!all.links.empty(), error::kGrazingCurvesChange);
        for (const Trail& trail : trails) {
            for (double u : {0.0, 0.43, 1.0}) {
                const gp_Pnt point = trail.point(u, at);
                const Station foot = nearest_station(all, point);
                require(all.links[foot.leg].point(foot.at).Distance(point) < resfit,
                        error::kGrazingCurvesChange);
            }
        }
    }
}

void add_cap(const Grazing& grazing, const gp_Trsf& place, Role role, engine::Result& faces) {
    // The rear faces bound the swept volume where the tool sets out and the front faces where it
    // stops; the others end up inside it.
    for (const TopoDS_Face& face : role == Role::StartCap ? grazing.rear : grazing.front) {
        const TopoDS_Shape image = BRepBuilderAPI_Transform(face, place, /*Copy=*/true).Shape();
        const auto origins = grazing.split.provenance.origins(face);
        faces.provenance.add_generated(origins.empty() ? face : origins[0].shape, image, role);
        engine::add_to(faces.shape, image);
    }
}

}  // namespace

engine::Result skinned_envelope(const TopoDS_Shape& tool, const Leg& leg) {
    const std::vector<Trail> trails = trails_of(tool, leg);
    check_between_samples(trails, tool, leg);
    engine::Result faces{engine::empty_compound()};
    add_cap({tool, leg, 0}, {}, Role::StartCap, faces);
    for (const Trail& trail : trails) {
        // The trail's point is in the tool's space, and the pose of the same moment carries it to
        // where the tool then is.
        const TopoDS_Face face = whole_patch_face(
            {[&](double u, double at) { return leg.pose(at)(trail.point(u, at)); }, {}, {0, 1, leg.breaks}});
        faces.provenance.add_generated(trail.source, face, Role::Side);
        engine::add_to(faces.shape, face);
    }
    add_cap({tool, leg, 1}, leg.pose(1).rigid().value(), Role::EndCap, faces);

    BRepBuilderAPI_Sewing sewing(resfit / 2);
    sewing.Add(faces.shape);
    sewing.Perform(engine::progress());
    // Sewing may replace faces, so each is mapped to its image and this step is chained after the
    // record of where the faces came from.
    engine::Provenance sewn;
    for (const TopoDS_Face& face : engine::faces_in(faces.shape))
        sewn.add_modified(face, sewing.ModifiedSubShape(face));
    TopoDS_Solid solid;
    BRep_Builder().MakeSolid(solid);
    for (TopExp_Explorer shell(sewing.SewedShape(), TopAbs_SHELL); shell.More(); shell.Next())
        engine::add_to(solid, shell.Current());
    // A free edge means that a side and its neighbour left a gap. Orientation comes second because
    // it needs closed shells; it also turns the solid so that its material lies inside.
    require(sewing.NbFreeEdges() == 0 && BRepLib::OrientClosedSolid(solid), error::kGrazingCurvesChange);
    engine::check(solid, error::kSelfIntersectingSweep, {.no_self_intersection = true});
    return {solid, faces.provenance.then(sewn)};
}

}  // namespace VEK::ops::sweep
