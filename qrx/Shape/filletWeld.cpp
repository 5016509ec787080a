/*
 * Turns a host's weld data into a kernel fillet weld and writes what was made back into the same
 * data. The input steps copy faces, sizes, the intermittent pattern and terminations to the kernel
 * object, the compute step stores the weld body, and the last step reads orientations, length and
 * segment counts back. The steps share result_, kernel_ and data_, so the weld data must be set
 * before any of them runs. Kernel errors are translated through a table into the host's codes.
 */
#include "qrx/Shape/filletWeld.h"

#include "platform/gqge/extension/values.h"
#include "platform/vek/api/weld.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

using xqrx::GetPointer;

namespace {

constexpr const char* kSource = "Shape/filletWeld";

// The kernel's numbers are in platform/vek/ops/weld/weldErrors.h. 121017, 121021 and 121022 keep the codes
// that hosts already know them by, out of order as they are.
constexpr ErrorMapRow kFilletWeldErrors[] = {
    {{121011}, {kSource, 0xE01201F7, 0}}, {{121012}, {kSource, 0xE01201F8, 0}},
    {{121013}, {kSource, 0xE01201F9, 0}}, {{121014}, {kSource, 0xE01201FA, 0}},
    {{121015}, {kSource, 0xE01201FB, 0}}, {{121016}, {kSource, 0xE01201FC, 0}},
    {{121017}, {kSource, 0xE0120204, 0}}, {{121018}, {kSource, 0xE01201FF, 0}},
    {{121019}, {kSource, 0xE0120200, 0}}, {{121020}, {kSource, 0xE0120201, 0}},
    {{121021}, {kSource, 0xE0120203, 0}}, {{121022}, {kSource, 0xE0120202, 0}},
};
// Meant for kernel errors that have no row in the table above.
constexpr HuxError kOtherWeldError{kSource, 0xE01201F2, 0};

}  // namespace

QRxFilletWeld::QRxFilletWeld(ObeRef<QRxPartition> partition, QRxTagManager* tagManager)
    : QRxWeldShape(partition, tagManager) {
    kernel_ = new KAPI_FILLET_WELD;
    install_kernel_object(kernel_, tagManager);
}

QRxFilletWeld::~QRxFilletWeld() {
    // kernel_ is a second pointer to the object that the base class was given, so it is cleared
    // together with it.
    delete_kernel_object();
    kernel_ = nullptr;
}

void QRxFilletWeld::set_weld_data(QRxFilletWeldData* data) {
    // Kept here under its own type for the fillet's fields, and given to the base class as well.
    data_ = data;
    SetWeldData(data);
}

void QRxFilletWeld::kapi_create(QRxTagManager* tagManager) {
    kernel_ = new KAPI_FILLET_WELD;
    install_kernel_object(kernel_, tagManager);
}

void QRxFilletWeld::kapi_delete() {
    delete_kernel_object();
    kernel_ = nullptr;
}

HuxResult QRxFilletWeld::kapi_pre_compute() { return pre_compute_steps(); }

// Adding the faces is what can fail: the three steps after it return result_ without changing it.
// A failure there keeps the rest from running.
HuxResult QRxFilletWeld::kapi_set_inputs() {
    kapi_add_all_faces();
    if (result_.IsOk()) kapi_set_parameters();
    if (result_.IsOk()) kapi_set_intermittent();
    if (result_.IsOk()) kapi_set_terminations();
    return result_;
}

HuxResult QRxFilletWeld::kapi_add_all_faces() { return add_both_sides(); }

HuxResult QRxFilletWeld::kapi_add_faces(const ObeVector<QRxFACE>& faces, bool first) {
    return add_each_face(faces, first);
}

HuxResult QRxFilletWeld::kapi_set_parameters() {
    kernel_->set_preview(data_->get_preview());
    kernel_->set_contour_shape(data_->get_contour_shape());
    kernel_->set_leg_length(data_->get_leg_length(true), true);
    kernel_->set_leg_length(data_->get_leg_length(false), false);
    // Zero or less counts as not given, and the kernel object keeps its own value. The same
    // convention holds for the intermittent sizes, the termination offsets and the weld length
    // below.
    if (data_->get_throat() > 0) kernel_->set_throat(data_->get_throat());
    kernel_->set_contour_offset(data_->get_contour_offset());
    kernel_->set_reference_point(GqGe::to_kernel(data_->get_reference_point()));
    const GqGeVector3d direction = data_->get_direction(true);
    // A direction no longer than the kernel's length tolerance cannot orient anything, so it is
    // taken as not given. Only the first side's orientation is an input; both sides' are written
    // back after the compute.
    if (GqGe::to_kernel(direction).len() > qrx::get_resabs())
        kernel_->set_orientation(GqGe::to_kernel(data_->get_point(true)), GqGe::to_kernel(direction));
    return result_;
}

HuxResult QRxFilletWeld::kapi_set_intermittent() {
    // Passed on even when it is false, so that a kernel object used again does not keep an earlier
    // pattern switched on.
    kernel_->set_intermittent_weld(data_->get_intermittent_weld());
    if (!data_->get_intermittent_weld()) return result_;
    if (data_->get_intermittent_instances() > 0)
        kernel_->set_intermittent_max_segments_count(data_->get_intermittent_instances());
    if (data_->get_intermittent_instance_length() > 0)
        kernel_->set_intermittent_weld_length(data_->get_intermittent_instance_length());
    if (data_->get_intermittent_spacing() > 0)
        kernel_->set_intermittent_gap_length(data_->get_intermittent_spacing());
    return result_;
}

HuxResult QRxFilletWeld::kapi_set_terminations() {
    // The maximum weld length below is part of this group, so it has no effect when the data has
    // no terminations.
    if (!data_->get_has_terminations()) return result_;
    for (const bool first : {true, false}) {
        const QRxBODY sheet = data_->get_termination_body(first);
        // Either side may lack a sheet, and is then passed over.
        if (sheet.IsNotNULL()) kernel_->set_termination_sheet(GetPointer(sheet), first);
    }
    for (const bool first : {true, false}) {
        if (data_->get_termination_offset(first) > 0)
            kernel_->set_termination_offset(data_->get_termination_offset(first), first);
    }
    if (data_->get_max_weld_length() > 0) kernel_->set_max_weld_length(data_->get_max_weld_length());
    return result_;
}

HuxResult QRxFilletWeld::kapi_compute() {
    // Clears what an earlier run or step left, so the result speaks for this computation alone.
    result_ = HuxResult();
    const QRxSetActivePartition scope(GetPartition());
    QRxAnnoScopeCtrl annotations(this, GetTagManager());
    VEK::BODY* weld = nullptr;
    const outcome computed = kernel_->compute(weld);
    // Success takes both a good outcome and a body. Anything else goes through the error
    // translation, and no output body is stored.
    if (computed.ok() && weld) {
        StoreOutputBody(xqrx::MakeCurrency(weld));
        HandOverAnnotatedEntities();
    } else {
        result_ = kapi_process_errors(computed);
    }
    // Runs on both branches, after the annotated entities have been handed over.
    annotations.CleanUpAnno().ignore();
    return result_;
}

HuxResult QRxFilletWeld::kapi_post_compute() {
    VEK::position point;
    VEK::vector direction;
    // The first side has its own query in preview mode; the second side uses the ordinary one in
    // either mode.
    if (data_->get_preview()) {
        kernel_->get_orientation_for_preview(point, direction);
    } else {
        kernel_->get_orientation(point, direction, true);
    }
    data_->set_orientation_data(GqGe::to_gqge(point), GqGe::to_gqge(direction), true);
    // Cleared so that the first side's values cannot pass for the second's if the next query
    // leaves them alone.
    point = {};
    direction = {};
    kernel_->get_orientation(point, direction, false);
    data_->set_orientation_data(GqGe::to_gqge(point), GqGe::to_gqge(direction), false);
    double length = 0;
    kernel_->get_total_length(length);
    // The field that could limit the length on input now holds the total length of the weld.
    data_->set_max_weld_length(length);
    int first = 0;
    int second = 0;
    kernel_->get_segments_count(first, second);
    data_->set_segments_count(first, second);
    if (data_->get_intermittent_weld()) {
        // Reset for the same reason, as the variables still hold the plain segment counts.
        first = 0;
        second = 0;
        kernel_->get_intermittent_segments_counts(first, second);
        data_->set_intermittent_segments_counts(first, second);
    }
    return result_;
}

HuxResult QRxFilletWeld::kapi_process_errors(const outcome& result) {
    // Kernel error 121017, for instance, becomes 0xE0120204, and an unlisted one 0xE01201F2.
    return qrx::result_from_error_map(result, kFilletWeldErrors, kOtherWeldError);
}
