#pragma once

#include <functional>

#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/vek/math/outcome.h"
#include "qrx/Shape/shape.h"
#include "qrx/attributes/operationMarks.h"

namespace VEK {
class KAPI_DRAFT;
}

/// Tilts faces in place. A positive angle, in radians, narrows the material along the direction; it must be
/// neither 0 nor a right angle. The first `count` entries of the lists are used.
class QRxTaper : public QRxShape, public QRxTaperTracking {
public:
    explicit QRxTaper(QRxTagManager* tagManager = nullptr);
    ~QRxTaper() override;

    /// About the plane through `point` across the direction.
    HuxResult taper_faces(int count, ObeVector<QRxFACE> faces, GqGePoint3d point, GqGeVector3d direction,
                          double angle, bool flag);
    /// Each face about the edge of the same index.
    HuxResult taper_edge_faces(int count, ObeVector<QRxFACE> faces, ObeVector<QRxEDGE> edges,
                               GqGeVector3d direction, double angle, bool flag);
    /// About the outline of the faces as seen along the direction: what lies in their shadow is filled.
    HuxResult taper_shadow_faces(int count, ObeVector<QRxFACE> faces, GqGeVector3d direction, double angle,
                                 bool flag);

    /// A point where the plane cuts the face, and the direction into the face there. Where it misses: the
    /// middle of the nearest edge, and the direction from the plane to that. What cannot be found is not
    /// written.
    static void get_closest_edge_on_face(QRxFACE face, GqGePoint3d planePoint, GqGeVector3d planeNormal,
                                         GqGePoint3d& point, GqGeVector3d& direction);

private:
    HuxResult taper(int count, const ObeVector<QRxFACE>& faces, double angle,
                    const std::function<outcome(const QRxBODY&)>& run);
};

/// Drafts faces of a body, with those that follow them smoothly, about fixed edges or a parting tool.
class QRxDraft : public QRxShape {
public:
    QRxDraft(QRxBODY body, GqGeVector3d direction, double angle, QRxTagManager* tagManager = nullptr);
    ~QRxDraft() override;

    /// An empty list changes nothing.
    HuxResult set_draft_faces(ObeVector<QRxFACE>& faces);
    HuxResult set_fixed_edges(ObeVector<QRxEDGE>& edges);
    HuxResult set_parting_tool(QRxBODY tool);
    void set_reblend(bool reblend);
    /// Which side of the parting tool gets the angle while the other meets it: 0 the lower, 2 both, else the
    /// upper.
    void set_min_angle_side(int side);

    /// These empty their lists first.
    HuxResult find_all_fixable_edges(ObeVector<QRxEDGE>& edges);
    HuxResult find_fixed_edge_chain(QRxEDGE seed, ObeVector<QRxEDGE>& chain);
    HuxResult get_faces_to_be_drafted(ObeVector<QRxFACE>& drafted, ObeVector<QRxFACE>& reblended);

    HuxResult compute(bool noTagging);

    void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const override;
    void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const override;

private:
    std::unique_ptr<VEK::KAPI_DRAFT> draft_;
};
