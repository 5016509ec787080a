/*
 * Folds a body along bends given either as geometric values or as face and edge pairs.
 * QRxRefoldBendPart owns the kernel bend operation for one body, takes the bends, computes, and
 * reports the resulting edges. QRxRefold sits on top: it feeds its stored bends to a temporary
 * part, regularises the body after success and applies a pending rigid transform. Bends must be
 * set before compute, and the from-unbend flag before the face and edge bends that use it.
 */
#include "qrx/Shape/refold.h"

#include "platform/gqge/extension/values.h"
#include "platform/vek/api/bend.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/unfoldKinds.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

using GqGe::to_gqge;
using GqGe::to_kernel;
using GqGe::to_kernel_unit;

namespace {

constexpr const char* kSource = "Shape/RefoldBendPart";
constexpr HuxError kSelfCrossing{kSource, 0xE0120209, 224};
// The kernel error number that compute turns into kSelfCrossing; other failures go through the
// general conversion.
constexpr VEK::error_code kSelfCrossingBend = 119021;

VEK::unit_vector unit_of(const double (&v)[3]) { return VEK::normalise(VEK::vector{v[0], v[1], v[2]}); }
VEK::position position_of(const double (&p)[3]) { return {p[0], p[1], p[2]}; }

// Adds to the end and keeps what the caller's vector already holds.
void append_entities(const VEK::ENTITY_LIST& list, std::vector<QRxENTITY>& entities) {
    for (VEK::ENTITY* entity : list) entities.push_back(xqrx::MakeCurrency(entity));
}

}  // namespace

// The kernel object is held only through the base class's pointer, so the destructor has to delete
// it by hand.
QRxRefoldBendPart::QRxRefoldBendPart(const QRxBODY& body, QRxTagManager* tagManager)
    : QRxShape(tagManager), body_(body) {
    auto* kernel = new VEK::KAPI_BEND(xqrx::GetPointer(body));
    SetKapiObj(kernel);
    SetAnnoAgent(kernel, kBendPartAgent);
}

// The agent goes while the kernel object still exists. The pointer has to be fetched before the
// base forgets it, since bend() reads it from there.
QRxRefoldBendPart::~QRxRefoldBendPart() {
    DestroyAnnoAgent();
    VEK::KAPI_BEND* kernel = bend();
    SetKapiObj(nullptr);
    delete kernel;
}

VEK::KAPI_BEND* QRxRefoldBendPart::bend() const { return static_cast<VEK::KAPI_BEND*>(GetKapiObj()); }

// The from-unbend flag is read at this moment, so changing it later does not affect bends already
// set.
void QRxRefoldBendPart::set_bend(const QRxFACE& face, const QRxEDGE& edge) {
    const QRxSetActivePartition partition(body_);
    if (bend()) bend()->set_bend(xqrx::GetPointer(face), xqrx::GetPointer(edge), fromUnbend_).ignore();
}

void QRxRefoldBendPart::set_bend(const VEK::unit_vector& first, double firstValue, const VEK::position& point,
                                 const VEK::unit_vector& second, double secondValue, int count,
                                 VEK::position* points) {
    // A negative count or no points at all is no points.
    const std::uint64_t used = count > 0 && points ? static_cast<std::uint64_t>(count) : 0;
    if (bend())
        bend()->set_bend(first, firstValue, point, second, secondValue, used, used ? points : nullptr);
}

void QRxRefoldBendPart::set_bend_values(
    const GqGeVector3d& first, double firstValue, const GqGePoint3d& point, const GqGeVector3d& second,
    double secondValue, GqArray<GqGePoint3d, GqArrayMemCopyReallocator<GqGePoint3d>>& points) {
    const QRxSetActivePartition partition(body_);
    if (!bend()) return;
    // The converted points go into a member, so the pointer passed below stays valid after the
    // return, until the next call refills the vector.
    keptPoints_.clear();
    keptPoints_.reserve(static_cast<std::size_t>(points.length()));
    for (int i = 0; i < points.length(); ++i) keptPoints_.push_back(to_kernel(points[i]));
    bend()->set_bend(to_kernel_unit(first.normal()), firstValue, to_kernel(point),
                     to_kernel_unit(second.normal()), secondValue, keptPoints_.size(),
                     keptPoints_.empty() ? nullptr : keptPoints_.data());
}

// Runs the bend, hands annotations to the tag manager and marks the zero-radius edges. Without a
// kernel object the outcome is a null-input error, so the success branch can use bend() unchecked.
HuxResult QRxRefoldBendPart::compute() {
    const QRxSetActivePartition partition(body_);
    QRxAnnoScopeCtrl annotations(this, GetTagManager());
    const outcome result =
        bend() ? bend()->compute(detectSelfIntersection_) : outcome(VEK::error::kNullInput);
    // Annotations have to be processed before the clean-up below, which runs after failure as
    // well.
    if (result.ok() && GetTagManager()) GetTagManager()->ProcessAnnotatedEntities(*this);
    annotations.CleanUpAnno().ignore();
    if (result.ok()) {
        VEK::ENTITY_LIST edges;
        bend()->get_zero_radius_edges(edges);
        for (VEK::ENTITY* edge : edges) {
            // The attribute is added in the partition of the edge itself, whichever one was active
            // for the body.
            const QRxSetActivePartition edgePartition(edge);
            qrx::ensure_attrib<QRxUFZeroRadiusEdgeAttribDef>(edge, std::string());
        }
        return {};
    }
    if (result.error_number() == kSelfCrossingBend) return kSelfCrossing;
    return qrx::result_from_outcome(result);
}

// Edges are appended, and without a kernel object the vector is left as it was.
void QRxRefoldBendPart::get_zero_radius_edges(std::vector<QRxENTITY>& edges) {
    const QRxSetActivePartition partition(body_);
    if (!bend()) return;
    VEK::ENTITY_LIST list;
    bend()->get_zero_radius_edges(list);
    append_entities(list, edges);
}

void QRxRefoldBendPart::get_imprint_edges(std::vector<QRxENTITY>& edges) {
    const QRxSetActivePartition partition(body_);
    if (!bend()) return;
    VEK::ENTITY_LIST list;
    bend()->get_imprint_edges(list);
    append_entities(list, edges);
}

// The bodies are appended and the answer comes from the size of the whole vector: starting from an
// empty one, a single body gives false and two give true. A kernel failure is not reported
// separately.
bool QRxRefoldBendPart::get_bend_cycle_bodies(const QRxFACE& face, const QRxEDGE& first,
                                              const QRxEDGE& second, std::vector<QRxBODY>& bodies,
                                              bool withZone) {
    const QRxSetActivePartition partition(body_);
    if (!bend()) return false;
    VEK::ENTITY_LIST list;
    bend()
        ->get_bend_cycles(xqrx::GetPointer(face), xqrx::GetPointer(first), xqrx::GetPointer(second), list,
                          withZone)
        .ignore();
    for (VEK::ENTITY* entity : list)
        bodies.push_back(xqrx::MakeCurrency(VEK::entity_cast<VEK::BODY>(entity)));
    return bodies.size() > 1;
}

void QRxRefoldBendPart::get_nearest_entities_at_virtual_junction(QRxplane& plane, const QRxBODY& body,
                                                                 const std::vector<QRxFACE>& faces,
                                                                 QRxFACE& face, QRxEDGE& edge,
                                                                 GqGePoint3d& point) {
    const QRxSetActivePartition partition(body_);
    // On this early return face, edge and point keep the caller's values.
    if (!bend() || !xqrx::GetPointer(plane)) return;
    VEK::ENTITY_LIST list;
    for (const QRxFACE& candidate : faces) list.add(xqrx::GetPointer(QRxENTITY(candidate)));
    VEK::FACE* nearestFace = nullptr;
    VEK::EDGE* nearestEdge = nullptr;
    VEK::position at;
    // A static kernel function that works on the given body, not on body_; body_ only decides the
    // active partition. Its outcome is dropped, so the outputs below are written even after a
    // failure.
    VEK::KAPI_BEND::get_nearest_entities_at_virtual_junction(*xqrx::GetPointer(plane), xqrx::GetPointer(body),
                                                             list, nearestFace, nearestEdge, at)
        .ignore();
    face = xqrx::MakeCurrency(nearestFace);
    edge = xqrx::MakeCurrency(nearestEdge);
    point = to_gqge(at);
}

// Fills the list of geometric bends; the other constructor fills the face and edge pairs. compute
// walks both lists, so it needs no flag for which one was used.
QRxRefold::QRxRefold(const ObeRef<QRxPartition>& partition, QRxBODY& body,
                     const std::vector<RefoldBend>& bends, QRxTagManager* tagManager)
    : partition_(partition), body_(body), bends_(bends), tagManager_(tagManager) {}

QRxRefold::QRxRefold(const ObeRef<QRxPartition>& partition, QRxBODY& body,
                     const std::vector<RefoldInfo>& infos, QRxTagManager* tagManager)
    : partition_(partition), body_(body), infos_(infos), tagManager_(tagManager) {}

// Bends first, then regularises, then moves the body; a failed bend skips the later steps. Without
// bends, pairs or a self-intersection check the result stays a success, so the pending transform
// is still applied.
HuxResult QRxRefold::compute() {
    HuxResult result;
    QRxRefoldBendPart part(body_, tagManager_);
    // Has to come before the pairs are set below, because set_bend passes the flag to the kernel
    // straight away.
    part.set_from_unbend(fromUnbend_);
    for (const RefoldBend& refold : bends_) {
        std::vector<VEK::position> points;
        // Null points or a count of zero or less leave the vector empty, and the bend is then set
        // with a count of 0 and a null pointer.
        for (std::int32_t i = 0; refold.points && i < refold.pointCount; ++i)
            points.push_back(position_of(refold.points[i]));
        part.set_bend(unit_of(refold.firstDirection), refold.firstValue, position_of(refold.point),
                      unit_of(refold.secondDirection), refold.secondValue, static_cast<int>(points.size()),
                      points.empty() ? nullptr : points.data());
    }
    for (const RefoldInfo& info : infos_) part.set_bend(info.face, info.edge);
    // With the check switched on, the kernel runs even if there is nothing to bend.
    if (detectSelfIntersection_ || !bends_.empty() || !infos_.empty()) {
        part.set_detect_selfint(detectSelfIntersection_);
        result = part.compute();
        if (result.IsOk()) qrx::regularise_entity(xqrx::GetPointer(QRxENTITY(body_)), false);
    }
    if (result.IsOk()) {
        const QRxSetActivePartition partition(body_);
        VEK::transf pending;
        VEK::BODY* body = xqrx::GetPointer(body_);
        // Only a rigid motion is applied: the matrix itself says whether it scales or shears.
        if (VEK::kapi_get_transform(body, pending).ok() && !pending.is_identity() && pending.is_euclidean())
            KAPI_EUCLIDEAN_TRANSFORM::apply_transform(body, VEK::transform_check::kChecked).ignore();
    }
    return result;
}

// A part made just for this question: it gets no bends and no tag manager, and is gone on return.
bool QRxRefold::get_bend_cycle_bodies(const QRxFACE& face, const QRxEDGE& first, const QRxEDGE& second,
                                      std::vector<QRxBODY>& bodies, bool withZone) {
    QRxRefoldBendPart part(body_, nullptr);
    return part.get_bend_cycle_bodies(face, first, second, bodies, withZone);
}

// The part is built on the stored body, while the search runs on the body passed in; the two may
// differ.
void QRxRefold::get_nearest_entities_at_virtual_junction(QRxplane& plane, const QRxBODY& body,
                                                         const std::vector<QRxFACE>& faces, QRxFACE& face,
                                                         QRxEDGE& edge, GqGePoint3d& point) {
    QRxRefoldBendPart part(body_, nullptr);
    part.get_nearest_entities_at_virtual_junction(plane, body, faces, face, edge, point);
}
