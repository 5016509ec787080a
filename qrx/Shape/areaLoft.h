#pragma once

#include "qrx/Shape/loft.h"
#include "qrx/session/geometryHandles.h"

namespace VEK {
class KAPI_loft_parameter;
class KAPI_scaled_loft_xs;
}  // namespace VEK

/// A place along the path of an area loft.
class QRxLoftPathParameter {
public:
    QRxLoftPathParameter();
    QRxLoftPathParameter(const QRxLoftPathParameter&) = delete;
    QRxLoftPathParameter& operator=(const QRxLoftPathParameter&) = delete;
    ~QRxLoftPathParameter();

    /// Takes `parameter` over, and releases the one it replaces.
    void SetData(VEK::KAPI_loft_parameter* parameter, GqGePoint3d point, int sectionIndex);

    GqGePoint3d GetPoint() const { return point_; }
    /// -1 for a place that was given by a point.
    int GetSectionIndex() const { return sectionIndex_; }
    bool IsSectionPoint() const { return sectionIndex_ != kNoSection; }
    const VEK::KAPI_loft_parameter* get_path_parameter() const { return parameter_.get(); }

private:
    friend class QRxAreaLoft;
    static constexpr int kNoSection = -1;

    GqGePoint3d point_;
    int sectionIndex_ = kNoSection;
    /// The kernel makes and releases it.
    struct ReleaseParameter {
        void operator()(VEK::KAPI_loft_parameter* parameter) const;
    };
    std::unique_ptr<VEK::KAPI_loft_parameter, ReleaseParameter> parameter_;
};

/// A wire loft of closed sections whose cross-section areas are prescribed at places along its path.
class QRxAreaLoft : public QRxLoft {
public:
    QRxAreaLoft(int count, QRxLoftConnectedCoedges* sections, const ObeVector<QRxBODY>& wires, bool arcLength,
                bool noTwist, bool align, bool perpendicular, bool simplify, bool solid, bool closed,
                bool breakUp, std::int32_t version);
    ~QRxAreaLoft() override;

    /// All below fail until this is called.
    void create_kapi_object();

    /// Both fill `parameter` even where the kernel fails. Assign them after the centre line is added.
    HuxResult assign_path_parameter(int section, QRxLoftPathParameter* parameter);
    HuxResult assign_path_parameter(GqGePoint3d point, QRxLoftPathParameter* parameter);

    HuxResult set_area(const QRxLoftPathParameter* parameter, double area);
    HuxResult unset_area(const QRxLoftPathParameter* parameter);
    /// Unless `measured`, an area that was set is given back as it is.
    HuxResult get_area(const QRxLoftPathParameter* parameter, bool measured, double& area);
    /// Relative.
    HuxResult set_area_accuracy(double accuracy);
    /// A section that need not be met is scaled along with its neighbourhood.
    HuxResult body_meets_section(int section, bool meets);
    /// Appends the curves of the cross-section, which last as long as the loft.
    HuxResult get_preview_curves(const QRxLoftPathParameter* parameter, ObeVector<QRxcurve>& curves);

    HuxResult build_body(QRxTagManager* tagManager, QRxBODY& body);

    /// One curve, which is the caller's, along the coedges that are not null. Null where there is none.
    HuxResult construct_composite_curve(const ObeVector<QRxCOEDGE>& coedges, QRxcurve& curve);

private:
    HuxResult run(const std::function<outcome(VEK::KAPI_scaled_loft_xs&)>& call);

    std::unique_ptr<VEK::KAPI_scaled_loft_xs> scaled_;
};
