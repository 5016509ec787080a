#pragma once

#include <concepts>

#include "platform/obe/allocator.h"
#include "qrx/session/partitionLookup.h"

class GqGeCurve3d;
class GqGePoint2d;
class GqGePoint3d;
class GqGeVector2d;
class GqGeVector3d;

/// The partition that is active in the process.
class QRxActivePartition {
public:
    /// Null before the session starts.
    static ObeRef<QRxPartition> Get();
    /// Makes `partition` active for good.
    static void Set(ObeRef<QRxPartition> partition);
};

template <class T>
concept QRxSegmentedGeometry = std::same_as<T, GqGeCurve3d> || std::same_as<T, GqGePoint2d> ||
    std::same_as<T, GqGePoint3d> || std::same_as<T, GqGeVector2d> || std::same_as<T, GqGeVector3d>;

/// Makes a partition active, so that new kernel entities go into it, until the scope ends. Scopes must end in
/// the reverse order of their beginnings. While the host runs multi-threaded, a scope only makes the
/// partition's stream its thread's default, and restores nothing.
class [[nodiscard]] QRxSetActivePartition {
public:
    explicit QRxSetActivePartition(ObeRef<QRxPartition> partition);

    /// The partition of an entity, or of the first of several.
    explicit QRxSetActivePartition(const ENTITY* entity);
    explicit QRxSetActivePartition(const QRxEntityHandle& entity);
    template <std::derived_from<QRxEntityHandle> Handle>
    explicit QRxSetActivePartition(const ObeVector<Handle>& entities)
        : QRxSetActivePartition(entities.empty() ? Handle{} : entities.front()) {}

    /// The partition of the segment that holds the geometry, or the vector's elements.
    template <QRxSegmentedGeometry Geometry>
    explicit QRxSetActivePartition(const Geometry* geometry)
        : QRxSetActivePartition(qrx::PartitionOfObeSegmented(geometry)) {}
    template <class Element>
    requires QRxSegmentedGeometry<std::remove_pointer_t<Element>>
    explicit QRxSetActivePartition(const ObeVector<Element>& geometry)
        : QRxSetActivePartition(qrx::PartitionOfObeSegmented(geometry.data())) {}

    QRxSetActivePartition(const QRxSetActivePartition&) = delete;
    QRxSetActivePartition& operator=(const QRxSetActivePartition&) = delete;
    ~QRxSetActivePartition();

private:
    ObeRef<QRxPartition> saved_;
};
