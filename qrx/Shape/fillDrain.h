#pragma once

#include "platform/gqge/bBox.h"
#include "qrx/Shape/shape.h"

class GqGePlane;

namespace VEK {
class KAPI_SCULPT_WITH_SHEETS;
class outcome;
}  // namespace VEK

/// Adds to a solid, or takes from it, the regions that sheet bodies enclose with it. A fill needs no solid.
/// The sheets stay as they are. A compute that finds no region gives a warning.
class QRxFillDrain : public QRxShape {
public:
    /// On which side of a limit's normal the region lies.
    enum EDirection : std::int32_t { kBehind = 0, kInFront = 1, kEitherSide = 2 };

    QRxFillDrain();
    ~QRxFillDrain() override;

    void GetAnnotatedEntities(unsigned int, ObeVector<QRxENTITY>&) const override {}
    void GetProgenitors(const QRxENTITY&, std::vector<void*>&) const override {}

    /// All limits and the blank body lie in one partition. A compute fails where a required limit bounds none
    /// of the regions.
    HuxResult set_limiting_entity(const QRxENTITY& entity, EDirection direction, bool required);
    HuxResult remove_limiting_entity(const QRxENTITY& entity);
    /// Counts for the later stages too. The limit is no longer required.
    HuxResult reset_direction(const QRxENTITY& entity, EDirection direction);
    HuxResult set_blank_body(const QRxBODY& body);
    /// The blank body; without one, what the last fill made.
    QRxBODY get_body();

    void set_operation_fill(bool fill) { fill_ = fill; }
    void set_autocopy(bool autocopy) { autocopy_ = autocopy; }
    /// Whether the pattern bodies are the regions, or only the limits' faces round them.
    void set_pattern_result_volume(bool volume) { patternOfFaces_ = !volume; }
    void set_behavior_fix_1023877(bool fix) { nonManifoldFix_ = fix; }
    void set_behavior_ignore_required_in_patterns(bool ignore) { ignoreRequiredInPatterns_ = ignore; }
    void set_edge_coin_tol(double tolerance);
    void set_no_change_error(bool isError);
    /// Changes between fill and drain for the later stages.
    void reset_operation(bool fill);

    HuxResult compute();
    HuxResult compute_for_pattern();

    /// The first stage finds the regions, either second one shows those that are chosen, and the third
    /// changes the blank body.
    HuxResult compute_stage1();
    HuxResult compute_stage2_for_pattern();
    HuxResult compute_stage2_for_preview();
    HuxResult compute_stage3();

    /// All append. The faces are those of new bodies; these and the pattern bodies are the caller's.
    HuxResult get_faces_for_pattern(ObeVector<QRxFACE>& faces);
    HuxResult get_faces_for_preview(ObeVector<QRxFACE>& faces);
    HuxResult get_pattern_bodies(ObeVector<QRxBODY>& bodies) const;
    HuxResult get_all_pattern_bodies(ObeVector<QRxBODY>& volumes, ObeVector<QRxBODY>& sheets) const;

    /// Leaves `box` alone where there are no bodies.
    static void construct_bounding_box(const QRxBODY& blank, const ObeVector<QRxBODY>& others,
                                       bool includeBlank, BBox& box);
    /// Of the points in which three of the planes meet, which are drawn in to 9999 unless a plane's origin
    /// lies beyond 10000. Leaves `box` alone for fewer than three planes.
    static void get_bounding_box_from_planes(const std::vector<GqGePlane>& planes,
                                             ObeRef<QRxPartition> partition, BBox& box);

private:
    struct Limit {
        QRxENTITY entity;
        EDirection direction;
        bool required;
    };

    HuxResult HandOverInput(bool keepRequired);
    HuxResult Finish(const VEK::outcome& done);

    QRxBODY blank_;
    std::vector<Limit> limits_;
    ObeRef<QRxPartition> partition_;
    bool fill_ = true;
    bool autocopy_ = false;
    bool patternOfFaces_ = true;
    bool nonManifoldFix_ = false;
    bool ignoreRequiredInPatterns_ = false;
    /// Whether the last compute ran without a blank body.
    bool madeBody_ = false;
    std::unique_ptr<VEK::KAPI_SCULPT_WITH_SHEETS> kernel_;
};

namespace qrx {

/// A sheet on `plane` that reaches just beyond the box. Makes nothing of an empty box or a point.
HuxResult make_face_from_plane(ObeRef<QRxPartition> partition, BBox box, const GqGePlane& plane,
                               QRxFACE& face, QRxBODY& body);

}  // namespace qrx
