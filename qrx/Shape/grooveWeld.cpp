/*
 * Drives the kernel's groove weld from a weld record. The inputs go in as faces first, then hole
 * filling, direction and merging; compute then makes the solid and stores it as the output body.
 * The steps share `result_`, which decides whether the next one runs, and kernel failures are
 * translated through one error table. The record must be set before the inputs are read, since the
 * parameters come straight from it.
 */
#include "qrx/Shape/grooveWeld.h"

#include <algorithm>

#include "platform/gqge/extension/values.h"
#include "platform/vek/api/weld.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

using xqrx::GetPointer;

namespace {

constexpr const char* kSource = "Shape/grooveweld";
// The same code as the table gives for kernel number 121001, so callers see one error whether the
// check here or the kernel finds the empty side.
constexpr HuxError kSideWithoutFaces{kSource, 0xE012015D, 0};

// The kernel's numbers are in platform/vek/ops/weld/weldErrors.h.
constexpr ErrorMapRow kGrooveWeldErrors[] = {
    {{121001}, {kSource, 0xE012015D, 0}}, {{121002}, {kSource, 0xE0120160, 0}},
    {{121003}, {kSource, 0xE012015F, 0}}, {{121004}, {kSource, 0xE012018B, 0}},
    {{121005}, {kSource, 0xE0120188, 0}}, {{121006}, {kSource, 0xE0120189, 0}},
    {{121007}, {kSource, 0xE012018A, 0}}, {{121009}, {kSource, 0xE012018F, 0}},
};
// The fallback for kernel numbers without a row in the table, such as 121008.
constexpr HuxError kOtherGrooveError{kSource, 0xE012015E, 0};

// A list holding only null faces counts as empty, just like a list with no entries.
bool has_faces(const ObeVector<QRxFACE>& faces) {
    return std::ranges::any_of(faces, [](const QRxFACE& face) { return face.IsNotNULL(); });
}

}  // namespace

QRxGrooveWeld::QRxGrooveWeld(ObeRef<QRxPartition> partition, QRxTagManager* tagManager)
    : QRxWeldShape(partition, tagManager) {
    kernel_ = new KAPI_GROOVE_WELD;
    install_kernel_object(kernel_, tagManager);
}

QRxGrooveWeld::~QRxGrooveWeld() {
    delete_kernel_object();
    kernel_ = nullptr;
    data_ = nullptr;
}

// The base gets the record too; `data_` keeps the groove type, so its own getters can be called
// without a cast.
void QRxGrooveWeld::set_weld_data(QRxGrooveWeldData* data) {
    SetWeldData(data);
    data_ = data;
}

void QRxGrooveWeld::kapi_create(QRxTagManager* tagManager) {
    kernel_ = new KAPI_GROOVE_WELD;
    install_kernel_object(kernel_, tagManager);
}

// The record stays set, unlike in the destructor, so a new kernel object can be filled from it
// again.
void QRxGrooveWeld::kapi_delete() {
    delete_kernel_object();
    kernel_ = nullptr;
}

HuxResult QRxGrooveWeld::kapi_pre_compute() { return pre_compute_steps(); }

HuxResult QRxGrooveWeld::kapi_set_inputs() {
    // The return values are not needed, because each step leaves its outcome in `result_`. The
    // first failure stops the steps after it.
    kapi_add_all_faces();
    if (result_.IsOk()) kapi_set_parameters();
    if (result_.IsOk()) kapi_set_terminations();
    if (result_.IsOk()) kapi_set_intermittent();
    return result_;
}

HuxResult QRxGrooveWeld::kapi_add_all_faces() { return add_both_sides(); }

HuxResult QRxGrooveWeld::kapi_add_faces(const ObeVector<QRxFACE>& faces, bool first) {
    return add_each_face(faces, first);
}

HuxResult QRxGrooveWeld::kapi_set_parameters() {
    if (!has_faces(data_->get_faces(true)) || !has_faces(data_->get_faces(false))) {
        result_ = kSideWithoutFaces;
        return result_;
    }
    kernel_->fill_holes_1(data_->get_ignoreInternalLoopForFaceSet(true));
    kernel_->fill_holes_2(data_->get_ignoreInternalLoopForFaceSet(false));
    outcome running;
    if (data_->get_radial_fill()) {
        // A radial fill has no single direction, so a given one is cleared in the record itself.
        // The `set_direction` call below then passes the zero vector.
        if (!data_->get_fill_direction().isZeroLength()) data_->set_fill_direction({});
        running = kernel_->use_thicken(true);
    }
    // Each call runs only if the one before succeeded, so `running` ends up holding the first
    // failure.
    if (running.ok()) running = kernel_->set_direction(GqGe::to_kernel(data_->get_fill_direction()));
    if (running.ok()) running = kernel_->merge_faces(true);
    result_ = kapi_process_errors(running);
    return result_;
}

HuxResult QRxGrooveWeld::kapi_compute() {
    QRxAnnoScopeCtrl annotations(this, GetTagManager());
    VEK::BODY* weld = nullptr;
    const outcome computed =
        kernel_->compute(data_->get_fullfaceForFaceSet(true), data_->get_fullfaceForFaceSet(false), weld);
    if (computed.ok() && weld) {
        StoreOutputBody(xqrx::MakeCurrency(weld));
        HandOverAnnotatedEntities();
    } else {
        result_ = kapi_process_errors(computed);
    }
    const outcome cleaned = annotations.CleanUpAnno();
    // A failed clean-up replaces whatever `result_` held, even when the weld was made.
    if (!cleaned.ok()) result_ = qrx::result_from_outcome(cleaned);
    return result_;
}

HuxResult QRxGrooveWeld::kapi_process_errors(const outcome& result) {
    return qrx::result_from_error_map(result, kGrooveWeldErrors, kOtherGrooveError);
}
