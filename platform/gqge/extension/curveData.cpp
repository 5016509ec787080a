/*
 * Saves, loads and clones curves that persistent objects own. A record opens with a 32-bit kind,
 * or -1 for no curve, followed by the interval and then the data of a line, an arc or a spline. An
 * external curve puts its own kind and a flag in front of the complete record of its native curve.
 * The loading functions read the fields in the order in which the saving ones write them, so both
 * sides have to change together.
 */
#include "platform/gqge/extension/curveData.h"

#include <cstdint>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/data.h"
#include "platform/gqge/extension/external.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/spline3d.h"
#include "platform/obe/data.h"

namespace {

using Curve = std::unique_ptr<GqGeCurve3d>;

// Kinds are numbered from 0, so this value cannot be mistaken for one.
constexpr std::int32_t kNoCurve = -1;

template <class T>
void saveArray(const GqArray<T>& values, ObeStream& stream) {
    stream.WriteCount(values.length());
    for (const T& value : values) stream << value;
}

template <class T>
GqArray<T> loadArray(ObeStream& stream) {
    GqArray<T> values;
    values.setLogicalLength(static_cast<int>(stream.ReadCount(sizeof(T))));
    for (T& value : values) stream >> value;
    return values;
}

void saveNative(const GqGeCurve3d& curve, ObeStream& stream) {
    stream << std::int32_t{curve.type()} << curve.interval();
    // The interval is written apart from the shape, since a point and a direction, or a centre and
    // axes, do not tell where the curve starts and ends.
    if (const auto* line = dynamic_cast<const GqGeLinearEnt3d*>(&curve)) {
        stream << line->pointOnLine() << line->direction();
    } else if (const auto* arc = dynamic_cast<const GqGeConicArc3d*>(&curve)) {
        stream << arc->center() << arc->majorAxis() << arc->minorAxis() << arc->majorRadius()
               << arc->minorRadius();
    } else {
        // The cast is unchecked: whatever is neither linear nor a conic arc has to be a spline,
        // which is why the caller passes the native curve.
        const auto& spline = static_cast<const GqGeSplineEnt3d&>(curve);
        stream << std::int32_t{spline.degree()} << spline.isPeriodic();
        saveArray(spline.knots(), stream);
        saveArray(spline.controlPoints(), stream);
        saveArray(spline.weights(), stream);
    }
}

Curve loadLine(bool bounded, ObeStream& stream, ObeSegment* segment) {
    GqGePoint3d point;
    GqGeVector3d direction;
    stream >> point >> direction;
    if (bounded) return GqGe::make<GqGeLineSeg3d>(segment, point, direction);
    return GqGe::make<GqGeLine3d>(segment, point, direction);
}

Curve loadArc(bool circular, ObeStream& stream, ObeSegment* segment) {
    GqGePoint3d centre;
    GqGeVector3d major, minor;
    double majorRadius, minorRadius;
    stream >> centre >> major >> minor >> majorRadius >> minorRadius;
    // A circle has no use for `minorRadius`, but it must still be read to leave the stream at the
    // end of the record. The normal is not stored and follows from the two axes.
    if (circular)
        return GqGe::make<GqGeCircArc3d>(segment, centre, major.crossProduct(minor), major, majorRadius);
    return GqGe::make<GqGeEllipArc3d>(segment, centre, major, minor, majorRadius, minorRadius);
}

Curve loadSpline(bool polyline, ObeStream& stream, ObeSegment* segment) {
    const auto degree = stream.Read<std::int32_t>();
    const auto periodic = stream.Read<bool>();
    const GqGeKnotVector knots = loadArray<double>(stream);
    const auto points = loadArray<GqGePoint3d>(stream);
    const auto weights = loadArray<double>(stream);
    const GqGeNurbCurve3d spline(degree, knots, points, weights, periodic);
    // The spline must have taken over as many control points as the record holds; otherwise the
    // data do not fit together and the record is refused.
    if (spline.numControlPoints() != points.length()) ObeStream::ThrowError();
    if (!polyline) return spline.copy(segment);
    // A polyline's knots are whole numbers, from 0 up or, once it is reversed, up to 0.
    if (spline.startParam() >= 0.0) return GqGePolyline3d(points).copy(segment);
    // The stored points are in reversed order. For three points with knots from -2 to 0, they are
    // turned back, numbered 0 to 2 by the constructor, and reversed again, which restores both the
    // order and the range.
    return GqGePolyline3d(GqGePoint3dArray(points).reverse()).reverseParam().copy(segment);
}

Curve loadNative(std::int32_t kind, ObeStream& stream, ObeSegment* segment) {
    GqGeInterval range;
    stream >> range;
    Curve curve;
    if (kind == GqGe::kLine3d || kind == GqGe::kLineSeg3d) {
        curve = loadLine(kind == GqGe::kLineSeg3d, stream, segment);
    } else if (kind == GqGe::kCircArc3d || kind == GqGe::kEllipArc3d) {
        curve = loadArc(kind == GqGe::kCircArc3d, stream, segment);
    } else if (kind == GqGe::kPolyline3d || kind == GqGe::kNurbCurve3d) {
        curve = loadSpline(kind == GqGe::kPolyline3d, stream, segment);
    }
    // A kind that no branch handles leaves `curve` null and ends here. The interval is set only if
    // it differs from the one the constructor gave, and a refusal by the curve also makes the
    // record invalid.
    if (!curve || (range != curve->interval() && !curve->setInterval(range))) ObeStream::ThrowError();
    return curve;
}

}  // namespace

void SaveGqGeCurve3dObject(const GqGeCurve3d* curve, ObeStream& stream) {
    if (!curve) return stream.Write(kNoCurve);
    // There is no return in this branch: the native record, with its own kind, has to follow the
    // flag.
    if (const auto* external = dynamic_cast<const GqGeExternalCurve3d*>(curve)) {
        stream << std::int32_t{external->type()} << external->isDefined();
    }
    saveNative(curve->native(), stream);
}

GqGeCurve3d* LoadGqGeCurve3dObject(ObeStream& stream, ObeSegment* segment) {
    const auto kind = stream.Read<std::int32_t>();
    if (kind == kNoCurve) return nullptr;
    if (kind != GqGe::kExternalCurve3d) return loadNative(kind, stream, segment).release();
    // Of the owner, the record keeps only whether the curve was defined.
    const auto owner = stream.Read<bool>() ? GqGe::kKernelEntity : GqGe::kUndefinedEntity;
    // This curve is a temporary on the heap, released on return; only the external curve built
    // from it goes into `segment`.
    const Curve native = loadNative(stream.Read<std::int32_t>(), stream, nullptr);
    return GqGe::make<GqGeExternalCurve3d>(segment, *native, owner).release();
}

GqGeCurve3d* CloneGqGeCurve3dObject(const GqGeCurve3d* curve, ObeCloneCommander* commander) {
    return curve ? curve->copy(commander->TargetSegment()).release() : nullptr;
}
