#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

namespace VEK::KAPI_LEGACY {
class lofting_coedges;
}

/// A section, guide or centre line of a loft: a chain of coedges, which must stay alive while it is used, and
/// how the loft is to leave it.
class QRxLoftConnectedCoedges {
public:
    QRxLoftConnectedCoedges();
    explicit QRxLoftConnectedCoedges(const ObeVector<QRxCOEDGE>& coedges);
    QRxLoftConnectedCoedges(const QRxLoftConnectedCoedges&) = delete;
    QRxLoftConnectedCoedges& operator=(const QRxLoftConnectedCoedges&) = delete;
    ~QRxLoftConnectedCoedges();

    /// The partition becomes that of the first coedge, or the scratch partition.
    void set(const ObeVector<QRxCOEDGE>& coedges);
    void clear();
    int size() const;
    /// Null for an index out of range.
    QRxCOEDGE operator[](int index) const;

    VEK::KAPI_LEGACY::lofting_coedges* get_def() const { return definition_.get(); }
    ObeRef<QRxPartition> GetPartition() const { return partition_; }

    /// A sheet that closes a solid loft at this section.
    void set_endcap(const QRxBODY& body);
    QRxBODY get_endcap() const { return endCap_; }
    /// For the wire loft, which then leaves at `angle` to `direction`, or to `reference` where that is zero.
    void create_law(double angle, double weight, const GqGeVector3d& direction, const GqGeVector3d& reference,
                    bool reversed);

    /// The weight of the normal and of the continuity, which apply only where it is positive.
    void set_cross_tg(double weight);
    double get_cross_tg() const;
    void set_normal(const GqGeVector3d& normal);
    GqGeVector3d get_normal() const;
    bool has_normal() const;
    /// With the faces of the coedges: 0 none, 1 of tangents, 2 of curvature.
    void set_required_continuity(int continuity);
    int get_required_continuity() const;
    void set_orient_reverse(bool reverse);
    bool is_orient_reverse() const;

    /// At an `angle` of pi/2 the loft leaves along `direction`; a larger one leans it outwards.
    void set_angular_direction_control(double angle, const GqGeVector3d& direction, double magnitude);
    /// Writes nothing where none is set.
    bool get_angular_direction_control(double& angle, GqGeVector3d& direction, double& magnitude) const;

    void set_is_point_section(bool isPoint) { isPoint_ = isPoint; }
    bool is_point_section() const { return isPoint_.value_or(false); }
    bool is_point_section_set() const { return isPoint_.has_value(); }

private:
    struct DirectionControl {
        double angle;
        GqGeVector3d direction;
        double magnitude;
    };

    ObeRef<QRxPartition> partition_;
    std::unique_ptr<VEK::KAPI_LEGACY::lofting_coedges> definition_;
    QRxBODY endCap_;
    std::optional<DirectionControl> directionControl_;
    std::optional<bool> isPoint_;
};

/// How the wires of a wire loft are to be broken up.
class QRxWireBreakUpData {
public:
    /// `guides` has a section for each of the guide wires, and stays the caller's.
    QRxWireBreakUpData(bool legacy, bool minTwist, int loftWires, int mapPoints,
                       ObeVector<QRxBODY> guideWires, bool centerLine, bool areaLoft,
                       QRxLoftConnectedCoedges* guides);

    bool IsLegacy() const { return legacy_; }
    bool IsMinTwist() const { return minTwist_; }
    int loftWiresSize() const { return loftWires_; }

    /// As declared, however many were pushed.
    int MapPointsSize() const { return declaredMapPoints_; }
    /// Mappings follow one another, with a point for each wire. Clear `given` to leave a point open.
    void PushMapPoint(bool given, const GqGePoint3d& point) { mapPoints_.emplace_back(given, point); }
    /// Returns the point's flag. False, with nothing written, for an index out of range.
    bool GetMapPoint(int index, GqGePoint3d& point) const;

    ObeVector<QRxBODY> GetGuideWires() const { return guideWires_; }
    int GuideWiresSize() const { return static_cast<int>(guideWires_.size()); }
    QRxLoftConnectedCoedges* GetGuideConnectedCoedList() const { return guides_; }

    /// With either, the one guide is the centre line.
    bool IsCenterLineLoft() const { return centerLine_; }
    void SetCenterLineLoft(bool centerLine) { centerLine_ = centerLine; }
    bool IsAreaLoft() const { return areaLoft_; }
    void SetAreaLoft(bool areaLoft) { areaLoft_ = areaLoft; }

private:
    bool legacy_;
    bool minTwist_;
    int loftWires_;
    int declaredMapPoints_;
    std::vector<std::pair<bool, GqGePoint3d>> mapPoints_;
    ObeVector<QRxBODY> guideWires_;
    QRxLoftConnectedCoedges* guides_;
    bool centerLine_;
    bool areaLoft_;
};
