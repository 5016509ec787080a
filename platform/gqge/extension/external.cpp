/*
 * Wraps curves and surfaces of the kernel in classes of the geometry library, and turns them back
 * into kernel entities. On construction the kernel's equation becomes a native copy in m_native,
 * and the overrides work on that copy alone. The way back converts the wrapper into a kernel
 * equation, from which makeEntity creates the entity. Each wrapper allocates its copy in its own
 * segment, so m_native is copied, never shared, between wrappers.
 */
#include "platform/gqge/extension/external.h"

#include "platform/gqge/extension/equations.h"
#include "platform/gqge/nurbSurface.h"
#include "platform/gqge/spline3d.h"
#include "platform/obe/memory.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/geometryEntities.h"

namespace {

// A null equation leaves before the partition is touched. The partition chosen for `near` is a
// setting of the context that outlives the call, so it is reset after the creation; a return
// between the two calls would leave it in force for later entities.
template <class Entity, class Equation>
Entity* makeEntity(std::unique_ptr<Equation> equation, const void* near) {
    if (!equation) return nullptr;
    Entity* entity = nullptr;
    if (near) GqGeContext::gSetPartitionFromObeSegmented(near);
    VEK::brief_call([&] { entity = VEK::create<Entity>(std::move(equation)); }).ignore();
    if (near) GqGeContext::gSetPartitionFromObeSegmented(nullptr);
    return entity;
}

}  // namespace

CURVE* GqGeCreateExternalCurve(const GqGeCurve3d& curve, const void* near) {
    return makeEntity<CURVE>(GqGe::kernelCurve(curve), near);
}

// The kind alone marks the curve as undefined. A default spline still fills m_native, because the
// overrides dereference it without a test.
GqGeExternalCurve3d::GqGeExternalCurve3d() : GqGeExternalCurve3d(GqGeNurbCurve3d(), GqGe::kUndefinedEntity) {}

GqGeExternalCurve3d::GqGeExternalCurve3d(const VEK::curve& curve, GqGe::ExternalEntityKind kind)
    : m_native(GqGe::nativeCurve(curve, Obe::SegmentOf(this))), m_kind(kind) {}

GqGeExternalCurve3d::GqGeExternalCurve3d(const GqGeCurve3d& native, GqGe::ExternalEntityKind kind)
    : m_native(native.native().copy(Obe::SegmentOf(this))), m_kind(kind) {}

GqGeExternalCurve3d& GqGeExternalCurve3d::operator=(const GqGeExternalCurve3d& other) {
    // The copy is complete before the old native curve is released, so assigning a curve to itself
    // works.
    m_native = other.m_native->copy(Obe::SegmentOf(this));
    m_kind = other.m_kind;
    return *this;
}

CURVE* GqGeExternalCurve3d::getExternalCurve() const {
    return isDefined() ? GqGeCreateExternalCurve(*this, this) : nullptr;
}

bool GqGeExternalCurve3d::isNativeCurve(std::unique_ptr<GqGeCurve3d>& curve) const {
    if (isDefined()) curve = m_native->copy(Obe::SegmentOf(this));
    return isDefined();
}

std::unique_ptr<GqGeCurve3d> GqGeExternalCurve3d::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeExternalCurve3d>(segment, *this);
}

GqGeCurve3d& GqGeExternalCurve3d::reverseParam() {
    m_native->reverseParam();
    return *this;
}

GqGeEntity3d& GqGeExternalCurve3d::transformBy(const GqGeMatrix3d& matrix) {
    m_native->transformBy(matrix);
    return *this;
}

GqGeExternalSurface::GqGeExternalSurface(const VEK::surface& surface)
    : m_native(GqGe::nativeSurface(surface, Obe::SegmentOf(this))) {
    if (!m_native) m_native = GqGe::make<GqGeNurbSurface>(Obe::SegmentOf(this));
}

GqGeExternalSurface::GqGeExternalSurface(const GqGeExternalSurface& other)
    : GqGeSurface(other), m_native(other.m_native->copy(Obe::SegmentOf(this))) {}

GqGeExternalSurface& GqGeExternalSurface::operator=(const GqGeExternalSurface& other) {
    GqGeSurface::operator=(other);
    m_native = other.m_native->copy(Obe::SegmentOf(this));
    return *this;
}

bool GqGeExternalSurface::isDefined() const {
    const auto* spline = dynamic_cast<const GqGeNurbSurface*>(m_native.get());
    return !spline || !spline->isEmpty();
}

SURFACE* GqGeExternalSurface::getExternalSurface() const {
    return makeEntity<SURFACE>(GqGe::kernelSurface(*this), this);
}

bool GqGeExternalSurface::isNativeSurface(std::unique_ptr<GqGeSurface>& surface) const {
    // `surface` keeps its old value when there is no native form.
    if (isDefined()) surface = m_native->copy(Obe::SegmentOf(this));
    return isDefined();
}

std::unique_ptr<GqGeSurface> GqGeExternalSurface::copy(ObeSegment* segment) const {
    return GqGe::make<GqGeExternalSurface>(segment, *this);
}

GqGeSurface& GqGeExternalSurface::reverseNormal() {
    // Both the native surface and the base class are reversed. naturalNormal depends on this pair:
    // while the wrapper is reversed it negates the native normal, which gives back the direction
    // from before the reversal.
    m_native->reverseNormal();
    return GqGeSurface::reverseNormal();
}

GqGeEntity3d& GqGeExternalSurface::transformBy(const GqGeMatrix3d& matrix) {
    m_native->transformBy(matrix);
    return *this;
}

GqGeVector3d GqGeExternalSurface::naturalNormal(const GqGePoint2d& param) const {
    return isNormalReversed() ? -m_native->normalAt(param) : m_native->normalAt(param);
}
