/*
 * Implements the diagnoses of a failed T-spline conversion, which show a curve, a face sheet or a
 * self-intersection. The curve kind holds its geometry itself, while the other two can refer to
 * bodies in a partition, so after loading they need Activate before those bodies are used. The
 * intersection kind sorts its records by their dynamic type, and its getters and body maker each
 * pick the type they need. Each Save writes the fields in the order in which the matching Load
 * reads them.
 */
#include "qrx/diagnostics/tsplineDiagnoses.h"

#include <algorithm>

#include "platform/gqge/curve3d.h"
#include "platform/obe/data.h"
#include "qrx/construction/copies.h"
#include "qrx/diagnostics/detail/failedEdges.h"
#include "qrx/diagnostics/detail/transientBody.h"
#include "qrx/session/metaTypes.h"
#include "qrx/session/scratchPartitions.h"

QRX_DEFINE_META(QRxTSplineDiagnosis, HuxDiagnosis, 0, 0xE08, "368B72E4D34F3C4B8F7357B56C9DBCA8")
QRX_DEFINE_META(QRxTSplineCurveDiagnosis, QRxTSplineDiagnosis, 0, 0xE88, "DB5495F2B040C3D1738CB08735E1EAE2")
QRX_DEFINE_META(QRxTSplineFaceDiagnosis, QRxTSplineDiagnosis, 0, 0xE88, "9AA596E78D4B487382FEB3B7A4EF2A95")
QRX_DEFINE_META(QRxTSplineIntersectionDiagnosis, QRxTSplineDiagnosis, 0, 0xE88,
                "043E10555F44FC44B104398E176983B7")

HuxDiagnosis::Probe QRxTSplineCurveDiagnosis::s_pProbe = nullptr;
HuxDiagnosis::Probe QRxTSplineFaceDiagnosis::s_pProbe = nullptr;
HuxDiagnosis::Probe QRxTSplineIntersectionDiagnosis::s_pProbe = nullptr;

namespace {

using EdgeInfo = QRxErrorIntersectionEdgeInfo;
using FaceInfo = QRxErrorIntersectionFaceInfo;
using VertexInfo = QRxErrorIntersectionVertexInfo;

// Keeps the records whose dynamic type is Kind, in their order. A null record fails the cast too
// and is dropped, so callers can use the results without a test. The pointers are borrowed from
// the intersection.
template <class Kind>
std::vector<Kind*> of_kind(std::span<QRxErrorIntersectionEntityInfo* const> records) {
    std::vector<Kind*> found;
    for (QRxErrorIntersectionEntityInfo* record : records) {
        if (auto* typed = dynamic_cast<Kind*>(record)) found.push_back(typed);
    }
    return found;
}

// Gives none, one or two records. Where a face meets an edge, asking for FaceInfo gives one record
// and asking for EdgeInfo gives the other.
template <class Kind>
std::vector<Kind*> intersectors(const QRxErrorIntersectionInfo& intersection) {
    return of_kind<Kind>(std::array{intersection.firstIntersector, intersection.secondIntersector});
}

std::unique_ptr<GqGeCurve3d> copy_for_caller(const QRxOwnedCurve& curve) {
    return curve.CopyIn(qrx::detail::diagnosis_segment());
}

}  // namespace

// Does nothing by default, which agrees with IsActive returning true: a kind without bodies, such
// as the curve diagnosis, has nothing to find.
void QRxTSplineDiagnosis::Activate(ObeRef<QRxPartition>) {}

QRxTSplineCurveDiagnosis& QRxTSplineCurveDiagnosis::operator=(const QRxTSplineCurveDiagnosis& other) {
    curve_ = other.curve_;
    return *this;
}

// The highlight is removed while curve_ still exists; members are destroyed after this body has
// run.
QRxTSplineCurveDiagnosis::~QRxTSplineCurveDiagnosis() { Unhighlight(); }

std::unique_ptr<GqGeCurve3d> QRxTSplineCurveDiagnosis::GetCurve() const { return copy_for_caller(curve_); }

void QRxTSplineCurveDiagnosis::Save(ObeStream& stream) const {
    stream.SaveBase();
    curve_.Save(stream);
    stream << code_;
}

void QRxTSplineCurveDiagnosis::Load(ObeStream& stream) {
    stream.LoadBase();
    curve_.Load(stream);
    stream >> code_;
}

// The curve and the result are copied before the base is cloned, so the target has them even if
// the base reports a failure.
HuxResult QRxTSplineCurveDiagnosis::Clone(QRxTSplineCurveDiagnosis* target,
                                          ObeCloneCommander* commander) const {
    curve_.CloneInto(target->curve_, commander);
    target->code_ = code_;
    return commander->CloneBase();
}

QRxTSplineFaceDiagnosis::~QRxTSplineFaceDiagnosis() { Unhighlight(); }

void QRxTSplineFaceDiagnosis::MakeTransientBody(QRxBODY& body) const {
    // The caller's body is cleared first, so without a sheet it ends up null and does not keep an
    // earlier value.
    body = {};
    if (!HasRichErrors()) return;
    qrx::copy_body(face_.GetBody(), body, QRxScratchPartition::GetScratchPartition(),
                   /*allowPlainCopy=*/false);
}

void QRxTSplineFaceDiagnosis::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << face_ << code_;
}

void QRxTSplineFaceDiagnosis::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> face_ >> code_;
}

HuxResult QRxTSplineFaceDiagnosis::Clone(QRxTSplineFaceDiagnosis* target,
                                         ObeCloneCommander* commander) const {
    // A failure of the base ends the clone here, with the result and the face of the target still
    // unset.
    HUX_RETURN_UNLESS_OK(commander->CloneBase());
    target->code_ = code_;
    return ObeCloneData(face_, target->face_, commander);
}

QRxTSplineIntersectionDiagnosis::~QRxTSplineIntersectionDiagnosis() { Unhighlight(); }

// Only face records refer to a partition; edge records carry a curve and vertex records a point.
void QRxTSplineIntersectionDiagnosis::Activate(ObeRef<QRxPartition> partition) {
    for (FaceInfo* record : intersectors<FaceInfo>(intersection_)) record->face.Activate(partition);
}

// With no face among the intersectors this is true, since all_of holds for an empty list. With two
// faces both must be active.
bool QRxTSplineIntersectionDiagnosis::IsActive() const {
    return std::ranges::all_of(intersectors<FaceInfo>(intersection_),
                               [](const FaceInfo* record) { return record->face.IsActive(); });
}

void QRxTSplineIntersectionDiagnosis::MakeTransientBody(QRxBODY& body) const {
    std::vector<QRxErrorFaceInfo> faces;
    // Edge and vertex intersectors add nothing to the body.
    for (const FaceInfo* record : intersectors<FaceInfo>(intersection_)) faces.push_back(record->face);
    body = qrx::detail::transient_body_of(faces, /*allowPlainCopy=*/false);
}

void QRxTSplineIntersectionDiagnosis::GetIntersectionEdges(ObeVector<GqGeCurve3d*>& curves) const {
    for (const EdgeInfo* record : of_kind<EdgeInfo>(intersection_.intersections)) {
        // The vector holds plain pointers, so ownership has to be released to the caller;
        // otherwise the copy would be deleted at the end of this statement.
        curves.push_back(copy_for_caller(record->curve).release());
    }
}

void QRxTSplineIntersectionDiagnosis::GetIntersectionPoints(std::vector<GqGePoint3d>& points) const {
    for (const VertexInfo* record : of_kind<VertexInfo>(intersection_.intersections))
        points.push_back(record->point);
}

// These curves stay with their records, which copies of this diagnosis share. A caller that
// deleted one would leave a dangling pointer in each of them.
void QRxTSplineIntersectionDiagnosis::GetIntersectorEdges(ObeVector<GqGeCurve3d*>& curves) const {
    for (const EdgeInfo* record : intersectors<EdgeInfo>(intersection_))
        curves.push_back(record->curve.Get());
}

void QRxTSplineIntersectionDiagnosis::GetIntersectorPoints(std::vector<GqGePoint3d>& points) const {
    for (const VertexInfo* record : intersectors<VertexInfo>(intersection_)) points.push_back(record->point);
}

void QRxTSplineIntersectionDiagnosis::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << intersection_ << code_;
}

void QRxTSplineIntersectionDiagnosis::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> intersection_ >> code_;
}

// The base pointers are fixed first, then the pointers to the records that intersection_ holds,
// which the base does not know about.
void QRxTSplineIntersectionDiagnosis::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&intersection_, context);
}

HuxResult QRxTSplineIntersectionDiagnosis::Clone(QRxTSplineIntersectionDiagnosis* target,
                                                 ObeCloneCommander* commander) const {
    HUX_RETURN_UNLESS_OK(commander->CloneBase());
    target->code_ = code_;
    return ObeCloneData(intersection_, target->intersection_, commander);
}
