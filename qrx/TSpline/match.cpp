/*
 * Moves edges of a free-form surface onto target curves, or onto edges of target faces with a
 * wanted continuity, and reports the error reached. The tsx functions turn handles into a surface
 * and ids; the TSWrapper functions turn the targets into library curve interfaces, join them into
 * one and constrain the match to it. An edit runs between a note of the surface's instance and one
 * FinishEdit call that is told whether to keep the result, so a failure in between clears a flag
 * instead of returning. Statuses are small ints until the outermost call makes them host results.
 */
#include "qrx/TSpline/match.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/tspline/edits.h"
#include "platform/vek/api/faceGeometry.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/constAccess.h"
#include "platform/vek/model/geometryEntities.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/TSpline/convertFaces.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/frames.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

namespace {

constexpr char kSource[] = "TSpline";
/// The library's match option and the flag of every constraint's second place.
constexpr std::uint32_t kMatchOption = 5;
constexpr bool kConstraintFlag = true;

enum Status : int { kMatched = 0, kNoTarget = 3, kFailed = 4 };

const ErrorMapRow kMatchStatuses[] = {
    {{1}, {kSource, 0xE0120254, 732}}, {{2}, {kSource, 0xE0120255, 735}}, {{3}, {kSource, 0xE0120256, 738}},
    {{4}, {kSource, 0xE0120257, 741}}, {{5}, {kSource, 0xE0120253, 744}}, {{6}, {kSource, 0xE0120258, 747}},
    {{7}, {kSource, 0xE0120259, 750}},
};
constexpr HuxError kOtherMatchStatus{kSource, 0xE0120257, 754};

// Success is the default HuxResult. Any other status takes the first row that lists it, so 3 gives
// 0xE0120256, while a number in no row, such as 9, gives kOtherMatchStatus.
HuxResult resultOfStatus(int status) {
    if (status == kMatched) return {};
    for (const ErrorMapRow& row : kMatchStatuses)
        for (const auto code : row.numbers)
            if (static_cast<int>(code) == status) return HuxResult(row.error);
    return HuxResult(kOtherMatchStatus);
}

// The items carry the surface's instance as it is now, so a list made before an edit has to be
// made again afterwards.
std::vector<tspline::TopoItem> itemsOf(const tspline::Surface* surface,
                                       const GqArray<TSWrapper::EdgeId>& edges) {
    std::vector<tspline::TopoItem> items;
    for (const TSWrapper::EdgeId e : edges) items.push_back({surface->instance, e.id, 0});
    return items;
}

tspline::TopoItemSpan span(const std::vector<tspline::TopoItem>& items) {
    return {static_cast<std::uint32_t>(items.size()), items.data()};
}

/// The curve interfaces of one target, and the poly-curve that joins them; destroyed with it.
class Interfaces {
public:
    Interfaces() = default;
    Interfaces(const Interfaces&) = delete;
    Interfaces& operator=(const Interfaces&) = delete;
    ~Interfaces() {
        if (joined) tsplines_destroyCurveInterfaceInternal_Point3d(joined);
        for (const tsplines_CurveInterface c : pieces) tsplines_destroyCurveInterfaceInternal_Point3d(c);
    }
    void add(tsplines_CurveInterface c) {
        if (c) pieces.push_back(c);
    }
    // Call it once, after the last add: a second call would overwrite joined, and the destructor
    // frees only the handle held there. The class keeps ownership of the returned handle.
    tsplines_CurveInterface join() {
        const tspline::Container<tsplines_CurveInterface> list(pieces);
        joined = tsplines_createPolyCurveInterface_Point3d(list.get(), 1e-10, true);
        return joined;
    }
    std::vector<tsplines_CurveInterface> pieces;
    tsplines_CurveInterface joined = 0;
};

// The weight of a rational spline at a parameter, by de Boor's rule on its weights.
double weightAt(const GqGeNurbCurve3d& curve, double t) {
    if (!curve.isRational()) return 1;
    const int p = curve.degree();
    const int n = curve.numControlPoints();
    const GqGeKnotVector& k = curve.knots();
    // Finds the knot span that holds t. The bound on n keeps the end parameter in the last span,
    // and >= steps past repeated knots. With degree 2, 4 weights and knots 0 0 0 1 2 2 2, t = 0.5
    // gives span 2, and both t = 1 and t = 2 give 3.
    int span = p;
    while (span + 1 < n && t >= k[span + 1]) ++span;
    std::vector<double> d;
    for (int j = 0; j <= p; ++j) d.push_back(curve.weightAt(span - p + j));
    // j runs downward so that d[j - 1] still holds the previous round's value when d[j] is
    // blended.
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const int i = span - p + j;
            const double denom = k[i + p - r + 1] - k[i];
            // Equal knots make an interval of no width; a = 0 then takes the left value instead of
            // dividing by zero.
            const double a = denom > 0 ? (t - k[i]) / denom : 0;
            d[static_cast<std::size_t>(j)] =
                (1 - a) * d[static_cast<std::size_t>(j - 1)] + a * d[static_cast<std::size_t>(j)];
        }
    return d[static_cast<std::size_t>(p)];
}

}  // namespace

namespace TSWrapper {

// Rebuilds the curve as cubic Bezier pieces, one for each non-empty knot span, for degrees 1 to 3.
// An unsuitable curve gives a library curve with no points set, not a 0 handle, so the caller
// destroys the result either way.
tsplines_NurbsCurve3d ToTSplineNurbsCurve3d(const GqGeNurbCurve3d& curve) {
    const tsplines_NurbsCurve3d out = tsplines_createNurbsCurve3d();
    if (curve.numControlPoints() < 2 || curve.degree() < 1 || curve.degree() > 3) return out;
    const double a = curve.startParam(), b = curve.endParam();
    if (!(b > a)) return out;
    std::vector<double> breaks{a};
    // Keeps each distinct knot inside the range once: knots 0 0 0 1 1 2 2 2 give breaks 0, 1, 2. A
    // repeated break would make a piece of zero length.
    for (const double k : curve.knots())
        if (k > breaks.back() && k < b) breaks.push_back(k);
    breaks.push_back(b);
    // Within a span x*w, y*w, z*w and w are polynomials, while x, y and z of a rational curve are
    // not; the interpolation below is exact only for polynomials.
    auto homogeneous = [&](double t) {
        const GqGePoint3d p = curve.evalPoint(t);
        const double w = weightAt(curve, t);
        return std::array<double, 4>{p.x * w, p.y * w, p.z * w, w};
    };
    std::vector<tsplines_Point> points;
    // Each break appears three times, the ends included, without the fourth end knot of the usual
    // clamped cubic: two spans give 7 points and 9 knots.
    std::vector<double> knots{a, a, a};
    for (std::size_t s = 0; s + 1 < breaks.size(); ++s) {
        // A span of degree 3 or less is one cubic Bezier piece: its four points from four of its values.
        const double t0 = breaks[s], t1 = breaks[s + 1];
        const auto h0 = homogeneous(t0), h1 = homogeneous(t0 + (t1 - t0) / 3),
                   h2 = homogeneous(t0 + 2 * (t1 - t0) / 3), h3 = homogeneous(t1);
        std::array<double, 4> b1{}, b2{};
        for (int k = 0; k < 4; ++k) {
            // At 1/3 a cubic satisfies 27 h1 = 8 h0 + 12 b1 + 6 b2 + h3, and at 2/3 the mirror of
            // it, so r1 = 12 b1 + 6 b2 and r2 = 6 b1 + 12 b2. Solving gives the inner points:
            // values 0, 1, 2, 3 give r1 = 24, r2 = 30, b1 = 1 and b2 = 2.
            const double r1 = 27 * h1[k] - 8 * h0[k] - h3[k], r2 = 27 * h2[k] - h0[k] - 8 * h3[k];
            b1[k] = (2 * r1 - r2) / 18, b2[k] = (2 * r2 - r1) / 18;
        }
        if (s == 0) points.push_back({h0[0], h0[1], h0[2], h0[3]});
        points.push_back({b1[0], b1[1], b1[2], b1[3]});
        points.push_back({b2[0], b2[1], b2[2], b2[3]});
        points.push_back({h3[0], h3[1], h3[2], h3[3]});
        knots.insert(knots.end(), {t1, t1, t1});
    }
    tsplines_NurbsCurve3d_setCubic(out, knots.data(), static_cast<std::uint32_t>(knots.size()), points.data(),
                                   static_cast<std::uint32_t>(points.size()));
    if (curve.isPeriodic() && !tsplines_NurbsCurve3d_empty(out)) tsplines_NurbsCurve3d_makePeriodic(out);
    return out;
}

// Replaces the curve passed in, which must be 0 or a handle the caller owns. The new handle is
// stored even when the result is false, so the caller destroys it in both cases.
bool ToTSplineNurbsCurve2d(const VEK::bs2_curve& trace, tsplines_NurbsCurve2d& curve) {
    const VEK::bs3_curve& lifted = trace.lifted();
    const std::vector<VEK::par_pos> poles = trace.control_points();
    const std::vector<double>& weights = lifted.weights();
    const std::vector<double>& knots = lifted.knots();
    std::vector<tsplines_Point2> points;
    tspline::Container<tsplines_Point2> container(points);
    for (std::size_t i = 0; i < poles.size(); ++i) {
        // A weight at or next to zero is the "no weight" of a plain curve.
        double w = i < weights.size() ? weights[i] : 1.0;
        // The test covers 0 to 2e-6; without it such a pole would be scaled down to almost
        // nothing.
        if (std::abs(w - 1e-6) <= 1e-6) w = 1.0;
        points.push_back({poles[i].u * w, poles[i].v * w, w});
    }
    // Drops the first and last knot, which gives the knot form used for the 3D curves: 0 0 0 0 1 1
    // 1 1 becomes 0 0 0 1 1 1.
    const std::vector<double> inner =
        knots.size() > 2 ? std::vector<double>(knots.begin() + 1, knots.end() - 1) : std::vector<double>{};
    if (curve) tsplines_destroyNurbsCurve2d(curve);
    curve =
        tsplines_NurbsCurve2d_create(container.get(), inner.data(), static_cast<std::uint32_t>(inner.size()),
                                     static_cast<std::uint32_t>(lifted.degree() + 1), false);
    return tsplines_NurbsCurve2d_isValid(curve);
}

// Gives the edge's trace in the face's parameter plane. Null handles, a face without geometry and
// an edge with no coedge on the face all give false.
bool ToTSplineNurbsCurve2d(const QRxFACE& face, const QRxEDGE& edge, tsplines_NurbsCurve2d& curve) {
    const VEK::FACE* f = xqrx::GetPointer(face);
    const VEK::EDGE* e = xqrx::GetPointer(edge);
    if (!f || !e || !f->geometry()) return false;
    // The surface's NURBS form leaves a body's pending transform out: such a face is no target.
    const VEK::BODY* body = VEK::body_of(f);
    if (body && !body->transform().is_identity()) return false;
    const VEK::COEDGE* coedge = VEK::EDGE_const_xs(e).coedge(f);
    if (!coedge) return false;
    VEK::KAPI_FACE_PARAM parameters(f);
    std::optional<VEK::bs2_curve> trace;
    if (!parameters.prepare_data().ok() || !parameters.get_approx(coedge, trace).ok() || !trace) return false;
    if (!ToTSplineNurbsCurve2d(*trace, curve)) return false;
    // The trace runs with the coedge; the caller wants the edge's direction.
    if (VEK::COEDGE_const_xs(coedge).reversed()) tsplines_NurbsCurve2d_reverse(curve);
    return true;
}

// Asks the library whether it takes the edges as match input, with no target given. The trial is
// closed like an edit, with FinishEdit told false whatever the answer was.
bool AreEdgesValidForMatch(ObeDatabase* database, tspline::Surface* surface, const GqArray<EdgeId>& edges) {
    if (edges.isEmpty() || !surface) return false;
    const tspline::Surface before{surface->instance};
    tspline::FnMatch match;
    const bool created = match.create(surface, tspline::ManipContext()).isSuccess();
    const std::vector<tspline::TopoItem> items = itemsOf(surface, edges);
    std::vector<tspline::TopoItem> output;
    const bool accepted =
        match.getInputEdges(span(items), tspline::Container<tspline::TopoItem>(output), 0).isSuccess();
    FinishEdit(database, surface, &before, false);
    return created && accepted;
}

int MatchEdgesToCurves(tspline::FnMatch& match, tspline::Surface* surface,
                       std::vector<tspline::TopoItem>& items, const GqArray<GqGeNurbCurve3d>& curves,
                       double maxError, double& achievedError, bool reverse) {
    if (curves.isEmpty()) return kNoTarget;
    Interfaces target;
    for (const GqGeNurbCurve3d& c : curves) {
        const tsplines_NurbsCurve3d converted = ToTSplineNurbsCurve3d(c);
        // The conversion makes only periodic curves periodic; a curve whose ends merely meet
        // within gTol is made so here.
        if (c.isClosed(GqGeContext::gTol) && !tsplines_NurbsCurve3d_empty(converted))
            tsplines_NurbsCurve3d_makePeriodic(converted);
        target.add(tsplines_createNurbsCurveInterface_Point3d(converted));
        tsplines_destroyNurbsCurve3d(converted);
    }
    const tsplines_CurveInterface joined = target.join();
    std::vector<tspline::TopoItem> input;
    const tspline::Container<tspline::TopoItem> output(input);
    if (!match.getInputEdges(span(items), output, joined).isSuccess()) return kFailed;
    if (!match.setConstraint(span(input), joined, 0, kConstraintFlag).isSuccess()) return kFailed;
    if (reverse && !match.reverseS().isSuccess()) return kFailed;
    const tspline::Container<tspline::TopoItem> follow(items);
    tspline::ManipContext context = tspline::ManipContext::forSurface(surface);
    context.addReference(tsplines_createSurfRef_Topo(follow.get()));
    if (!match.match(std::move(context), kMatchOption, maxError, true).isSuccess()) return kFailed;
    if (!match.maxError(0, achievedError).isSuccess()) return kFailed;
    return kMatched;
}

int MatchEdgesToFaces(tspline::FnMatch& match, tspline::Surface* surface,
                      std::vector<tspline::TopoItem>& items, const std::vector<QRxEDGE>& targetEdges,
                      const std::vector<QRxFACE>& targetFaces, double maxError, double& achievedError,
                      int continuity, int& achievedContinuity, double tangentScale, bool reverse) {
    // Faces pair with items and target edges by index, so there must be one face for each edge to
    // match and at least as many target edges.
    if (targetFaces.empty() || targetFaces.size() != items.size() || targetEdges.size() < targetFaces.size())
        return kNoTarget;
    Interfaces target;
    for (std::size_t i = 0; i < targetFaces.size(); ++i) {
        // A pair whose surface or parameter curve cannot be made is left out.
        tspline::NurbsSurface nurbs;
        if (!ToTSplineNurbsSurface3d(targetFaces[i], nurbs)) continue;
        tsplines_NurbsCurve2d curve2d = 0;
        if (ToTSplineNurbsCurve2d(targetFaces[i], targetEdges[i], curve2d))
            target.add(tsplines_createTrimmedSurfaceInterface_Point3d(nurbs.get(), curve2d, true));
        if (curve2d) tsplines_destroyNurbsCurve2d(curve2d);
    }
    const tsplines_CurveInterface joined = target.join();
    std::vector<tspline::TopoItem> input;
    const tspline::Container<tspline::TopoItem> output(input);
    if (!match.getInputEdges(span(items), output, joined).isSuccess()) return kFailed;
    if (!match
             .setConstraint(span(input), joined, static_cast<std::uint8_t>(continuity & 0xFF),
                            kConstraintFlag)
             .isSuccess())
        return kFailed;
    if (reverse && !match.reverseS().isSuccess()) return kFailed;
    if (!match.setTangentScale(tangentScale).isSuccess()) return kFailed;
    const tspline::Container<tspline::TopoItem> follow(items);
    tspline::ManipContext context = tspline::ManipContext::forSurface(surface);
    context.addReference(tsplines_createSurfRef_Topo(follow.get()));
    if (!match.match(std::move(context), kMatchOption, maxError, 5, 0.05, true).isSuccess()) return kFailed;
    // Starting from the largest double makes the loop run at least once for a continuity of 0 or
    // more. It steps down until the error fits: asked for 2 with maxError 0.01, errors of 0.5 at
    // level 2 and 0.004 at level 1 leave continuity 1 and error 0.004. If level 0 does not fit
    // either, achievedContinuity ends at -1 and the status is still kMatched.
    achievedError = std::numeric_limits<double>::max();
    achievedContinuity = continuity;
    while (achievedError > maxError && achievedContinuity >= 0) {
        const int level = achievedContinuity & 0xFF;
        const std::uint8_t kind = level == 1 ? 3 : level == 2 ? 4 : 0;
        if (!match.maxError(kind, achievedError).isSuccess()) return kFailed;
        if (achievedError > maxError) --achievedContinuity;
    }
    return kMatched;
}

int MatchEdges(ObeDatabase* database, tspline::Surface* surface, const GqArray<EdgeId>& edges,
               const GqArray<GqGeNurbCurve3d>& curves, const std::vector<QRxEDGE>& targetEdges,
               const std::vector<QRxFACE>& targetFaces, double maxError, double& achievedError,
               int continuity, int& achievedContinuity, double tangentScale, bool reverse,
               const char* tagSetName) {
    // The curves are needed even when faces are the target. Nothing has been edited yet, so this
    // is the one return that skips FinishEdit.
    if (curves.isEmpty()) return kNoTarget;
    const tspline::Surface before{surface->instance};
    int status = kMatched;
    bool keep = tspline::FnSymmetry::freezeReflections(*surface, tspline::ManipContext()).isSuccess();
    std::uint32_t tagSet = 0xFFFFFFFF;
    if (keep) {
        std::vector<tspline::TopoItem> items = itemsOf(surface, edges);
        if (tagSetName) {
            // The lock lasts for the tag set work only and is released before the match is
            // created.
            tspline::ChainLock lock(surface->instance);
            const std::uint32_t existing = lock.surface()
                                               ? tsplines_FnGeometrySet_getSetIndex(
                                                     lock.surface(), tagSetName, std::strlen(tagSetName), 0)
                                               : 0xFFFFFFFF;
            const tspline::Container<tspline::TopoItem> follow(items);
            auto context = [&] {
                tspline::ManipContext c = tspline::ManipContext::forReader(&lock.lock);
                if (!items.empty()) c.addReference(tsplines_createSurfRef_Topo(follow.get()));
                return c;
            };
            if (existing != 0xFFFFFFFF &&
                !tspline::FnGeometrySet::clearSet(surface, existing, context()).isSuccess())
                keep = false;
            tagSet = tspline::FnGeometrySet::createSet(surface, tagSetName, 0, context());
            if (tagSet == 0xFFFFFFFF) keep = false;
            if (keep && !tspline::FnGeometrySet::addItem(surface, tagSet, span(items), context()).isSuccess())
                keep = false;
        }
        {
            tspline::FnMatch match;
            if (!match.create(surface, tspline::ManipContext()).isSuccess()) {
                status = kFailed;
                keep = false;
            }
            // Tagging may have changed surface->instance, so the items are built again from the
            // ids.
            items = itemsOf(surface, edges);
            if (keep) {
                status =
                    !targetFaces.empty() && targetFaces.size() == items.size()
                        ? MatchEdgesToFaces(match, surface, items, targetEdges, targetFaces, maxError,
                                            achievedError, continuity, achievedContinuity, tangentScale,
                                            reverse)
                        : MatchEdgesToCurves(match, surface, items, curves, maxError, achievedError, reverse);
                keep = status == kMatched;
            }
            if (!keep && tagSetName && tagSet != 0xFFFFFFFF)
                tspline::FnGeometrySet::clearSet(surface, tagSet, tspline::ManipContext());
        }
    }
    {
        const tspline::ChainLock read(surface->instance);
        // A chain that gives no surface to read passes; otherwise the library's validity check can
        // still turn the edit down.
        keep = keep && (!read.surface() || tsplines_FnVerify_isValid(read.surface()));
    }
    // FinishEdit decides the outcome: if it returns false after a successful match, or after a
    // failed freeze or tagging that left status at kMatched, the caller gets kFailed.
    if (FinishEdit(database, surface, &before, keep)) return kMatched;
    return status != kMatched ? status : kFailed;
}

}  // namespace TSWrapper

namespace tsx {

// A null input body, or one without a free-form surface, gives the default result, the same as
// success, and leaves achievedError and achievedContinuity as they were.
HuxResult MatchEdges(const std::vector<TSxEDGE>& edges, const GqArray<GqGeNurbCurve3d>& curves,
                     const std::vector<QRxEDGE>& targetEdges, const std::vector<QRxFACE>& targetFaces,
                     QRxTSpline& operation, double maxError, double& achievedError, int continuity,
                     int& achievedContinuity, double tangentScale, bool reverse, const HuxGUID& tagSet) {
    // Keeps the operation's partition active until the function returns, so the whole match runs
    // under it.
    const QRxSetActivePartition scope(operation.GetPartition());
    ObeDatabase* database = Obe::DatabaseOf(operation.GetPartition());
    if (operation.GetInputBody().IsNULL()) return {};
    const TSplineIdArray ids = frame::ids_of(edges);
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(operation.GetInputBody());
    if (!surface) return {};
    std::string name;
    if (!tagSet.IsNil()) {
        // The buffer starts zeroed and the copy stops at the first 0. Each wide character is cut
        // to one byte, which suits ASCII text only.
        wchar_t wide[HuxGUID::kNameCapacity]{};
        tagSet.GetName(wide);
        for (const wchar_t c : wide) {
            if (c == 0) break;
            name.push_back(static_cast<char>(c));
        }
    }
    return resultOfStatus(TSWrapper::MatchEdges(
        database, surface, ids, curves, targetEdges, targetFaces, maxError, achievedError, continuity,
        achievedContinuity, tangentScale, reverse, tagSet.IsNil() ? nullptr : name.c_str()));
}

// The first edge's body stands for all of them: only ids go on from here, so the edges have to
// belong to one body.
bool AreEdgesValidForMatch(ObeDatabase* database, const std::vector<TSxEDGE>& edges) {
    if (edges.empty() || edges.front().GetBody().IsNULL()) return false;
    tspline::Surface* surface = TSWrapper::GetTSplineSurface(edges.front().GetBody());
    if (!surface) return false;
    return TSWrapper::AreEdgesValidForMatch(database, surface, frame::ids_of(edges));
}

}  // namespace tsx
