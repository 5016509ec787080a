/*
 * Runs a weld's computation in a fixed order and looks after the kernel object behind it.
 * `compute` makes the partition active, resets the shared `result_`, and then calls the derived
 * class's steps. The helpers for inputs and faces also work on `result_`, so a failure in one of
 * them stops what follows.
 */
#include "qrx/Shape/weldShape.h"

#include "platform/vek/api/weld.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

namespace {
constexpr HuxError kNoWeld{"Shape/weldShape", 0xE01201F1, 0};
}

QRxWeldShape::QRxWeldShape(ObeRef<QRxPartition> partition, QRxTagManager* tagManager)
    : QRxShape(tagManager), partition_(partition) {}

QRxWeldShape::~QRxWeldShape() {
    data_ = nullptr;
    weld_ = nullptr;
}

HuxResult QRxWeldShape::compute() {
    const QRxSetActivePartition scope(partition_);
    // Each compute starts afresh: an earlier failure must not stand for this one.
    result_ = HuxResult();
    if (!data_ || !weld_) {
        result_ = kNoWeld;
        return result_;
    }
    kapi_pre_compute();
    // The returned values are not read here: a step that fails must leave its failure in
    // `result_`, or the next one still runs.
    if (result_.IsOk()) kapi_compute();
    if (result_.IsOk()) kapi_post_compute();
    return result_;
}

HuxResult QRxWeldShape::kapi_process_errors(const outcome& result) {
    return qrx::result_from_outcome(result);
}

HuxResult QRxWeldShape::pre_compute_steps() {
    kapi_set_inputs();
    return result_;
}

HuxResult QRxWeldShape::add_both_sides() {
    kapi_add_faces(data_->get_faces(true), true);
    if (result_.IsOk()) kapi_add_faces(data_->get_faces(false), false);
    return result_;
}

HuxResult QRxWeldShape::add_each_face(const ObeVector<QRxFACE>& faces, bool first) {
    for (const QRxFACE& face : faces) {
        if (face.IsNULL()) continue;
        const outcome added = weld_->add_face(xqrx::GetPointer(face), first);
        if (!added.ok()) {
            // Faces added before the failing one stay in the kernel object.
            result_ = kapi_process_errors(added);
            break;
        }
    }
    return result_;
}

void QRxWeldShape::install_kernel_object(VEK::KAPI_WELDMENT* weld, QRxTagManager* tagManager) {
    // The old object goes before the new agent is set, because `delete_kernel_object` destroys
    // whichever agent is current.
    if (weld_) delete_kernel_object();
    SetAnnoAgent(weld, kWeldAgent);
    SetKapiObjAndTagManager(weld, tagManager);
}

void QRxWeldShape::delete_kernel_object() {
    DestroyAnnoAgent();
    delete weld_;
    // With the pointer null, `compute` answers `kNoWeld` until another object is installed.
    SetKapiObjAndTagManager(nullptr, nullptr);
}

void QRxWeldShape::SetKapiObjAndTagManager(VEK::KAPI_WELDMENT* weld, QRxTagManager* tagManager) {
    weld_ = weld;
    SetKapiObj(weld);
    SetTagManager(tagManager);
}
