#pragma once

#include "platform/gqge/curve3d.h"
#include "platform/gqge/surface.h"
#include "platform/vek/model/fwd.h"

class GqGeNurbCurve3d;

namespace GqGe {

/// Whose geometry an external entity stands for.
enum ExternalEntityKind { kKernelEntity = 0, kUndefinedEntity = 1 };

}  // namespace GqGe

/// A kernel curve as a curve of the geometry library. It keeps its own copy, in native form and in its own
/// segment, so it depends on no kernel entity and follows the host's undo.
class GqGeExternalCurve3d final : public GqGeCurve3d {
public:
    /// Not defined: a single point at the origin.
    GqGeExternalCurve3d();
    explicit GqGeExternalCurve3d(const VEK::curve& curve,
                                 GqGe::ExternalEntityKind kind = GqGe::kKernelEntity);
    GqGeExternalCurve3d(const GqGeCurve3d& native, GqGe::ExternalEntityKind kind);
    GqGeExternalCurve3d(const GqGeExternalCurve3d& other)
        : GqGeExternalCurve3d(other.native(), other.m_kind) {}
    GqGeExternalCurve3d& operator=(const GqGeExternalCurve3d& other);

    bool isDefined() const { return m_kind != GqGe::kUndefinedEntity; }
    GqGe::ExternalEntityKind externalCurveKind() const { return m_kind; }
    /// A new kernel entity that the caller deletes; null if the curve is not defined.
    CURVE* getExternalCurve() const;
    /// Whether there is a native form; `curve` receives a copy of it.
    bool isNativeCurve(std::unique_ptr<GqGeCurve3d>& curve) const;
    bool isNurbCurve() const { return isDefined() && m_native->isKindOf(GqGe::kNurbCurve3d); }

    using GqGeCurve3d::length;
    GqGe::EntityId type() const override { return GqGe::kExternalCurve3d; }
    std::unique_ptr<GqGeCurve3d> copy(ObeSegment* segment = nullptr) const override;
    const GqGeCurve3d& native() const override { return *m_native; }
    GqGeInterval interval() const override { return m_native->interval(); }
    bool setInterval(const GqGeInterval& range) override { return m_native->setInterval(range); }
    double period() const override { return m_native->period(); }
    GqGeCurve3d& reverseParam() override;
    GqGeCurvePoint evaluate(double param) const override { return m_native->evaluate(param); }
    double paramOf(const GqGePoint3d& point) const override { return m_native->paramOf(point); }
    double length(double from, double to) const override { return m_native->length(from, to); }
    double paramAtLength(double datum, double distance) const override {
        return m_native->paramAtLength(datum, distance);
    }
    std::vector<double> subdivide(double from, double to) const override {
        return m_native->subdivide(from, to);
    }
    GqGeEntity3d& transformBy(const GqGeMatrix3d& matrix) override;

private:
    std::unique_ptr<GqGeCurve3d> m_native;
    GqGe::ExternalEntityKind m_kind;
};

/// A kernel surface as a surface of the geometry library, held as `GqGeExternalCurve3d` holds its curve.
class GqGeExternalSurface final : public GqGeSurface {
public:
    /// Not defined when the surface has no native form.
    explicit GqGeExternalSurface(const VEK::surface& surface);
    GqGeExternalSurface(const GqGeExternalSurface& other);
    GqGeExternalSurface& operator=(const GqGeExternalSurface& other);

    bool isDefined() const;
    /// A new kernel entity that the caller deletes; null if the surface is not defined.
    SURFACE* getExternalSurface() const;
    /// Whether there is a native form; `surface` receives a copy of it.
    bool isNativeSurface(std::unique_ptr<GqGeSurface>& surface) const;

    GqGe::EntityId type() const override { return GqGe::kExternalSurface; }
    std::unique_ptr<GqGeSurface> copy(ObeSegment* segment = nullptr) const override;
    const GqGeSurface& native() const override { return *m_native; }
    void getEnvelope(GqGeInterval& u, GqGeInterval& v) const override { m_native->getEnvelope(u, v); }
    GqGeSurfacePoint evaluate(const GqGePoint2d& param) const override { return m_native->evaluate(param); }
    GqGePoint2d paramOf(const GqGePoint3d& point) const override { return m_native->paramOf(point); }
    GqGeSurface& reverseNormal() override;
    GqGeEntity3d& transformBy(const GqGeMatrix3d& matrix) override;

private:
    GqGeVector3d naturalNormal(const GqGePoint2d& param) const override;

    std::unique_ptr<GqGeSurface> m_native;
};

/// A new kernel entity of any curve, which the caller deletes; null for a curve without extent. It lies in
/// the partition that the context's hook chooses for the object at `near`.
CURVE* GqGeCreateExternalCurve(const GqGeCurve3d& curve, const void* near);
