/*
 * Fills or drains the regions that sheet bodies enclose with an optional blank body. Limits and
 * blank are first collected here, under the rule that they share one partition, and reach the
 * kernel object when a compute or the first stage begins. The single computes run in one go; the
 * staged ones continue from what the kernel object kept from the stage before, so they must be
 * called in order. Two static helpers measure boxes, and a free function makes a planar sheet
 * large enough to cut across such a box.
 */
#include "qrx/Shape/fillDrain.h"

#include <algorithm>

#include "platform/gqge/extension/values.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/plane.h"
#include "platform/vek/api/sculpt.h"
#include "platform/vek/model/options.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"

using xqrx::GetPointer;

namespace {

constexpr const char* kSource = "Shape/filldrain";
constexpr HuxError kBadInput{kSource, 0xE0120191, 0};
constexpr HuxError kFailed{kSource, 0xE0120192, 0};
constexpr HuxWarning kNothingChanged{kSource, 0xA0120178, 0};

// Coordinates beyond kFar are drawn in to kDrawnIn, which lies just inside it. kPlaneMargin is a
// length, not a fraction of the box.
constexpr double kFar = 10000;
constexpr double kDrawnIn = 9999;
constexpr double kPlaneMargin = 0.1;

VEK::sws_limit_side side_of(QRxFillDrain::EDirection direction) {
    switch (direction) {
        case QRxFillDrain::kInFront:
            return VEK::sws_limit_side::kInFront;
        case QRxFillDrain::kEitherSide:
            return VEK::sws_limit_side::kEither;
        // Takes kBehind and also any number outside the enumeration.
        default:
            return VEK::sws_limit_side::kBehind;
    }
}

VEK::sws_operation operation_of(bool fill) {
    return fill ? VEK::sws_operation::kFill : VEK::sws_operation::kDrain;
}

// Reduces every kernel failure to one code. A caller that cares about a particular error number
// has to look at it before this call.
HuxResult result_of(const outcome& done) { return done.ok() ? HuxResult() : HuxResult(kFailed); }

}  // namespace

QRxFillDrain::QRxFillDrain() : kernel_(std::make_unique<KAPI_SCULPT_WITH_SHEETS>()) {
    SetKapiObj(kernel_.get());
}

QRxFillDrain::~QRxFillDrain() = default;

HuxResult QRxFillDrain::set_limiting_entity(const QRxENTITY& entity, EDirection direction, bool required) {
    if (entity.IsNULL()) return kBadInput;
    const ObeRef<QRxPartition> partition = qrx::PartitionOf(entity);
    // partition_ may come from an earlier limit or from the blank body. A refused entity leaves
    // the limits and the partition as they were.
    if (!partition_.IsNull() && partition_ != partition) return kBadInput;
    partition_ = partition;
    // A known entity is overwritten in place, so it is never listed twice. Setting sheet A as
    // behind and then as in front leaves one limit, in front, at its old position.
    const auto known = std::ranges::find(limits_, entity, &Limit::entity);
    (known == limits_.end() ? limits_.emplace_back() : *known) = {entity, direction, required};
    return {};
}

HuxResult QRxFillDrain::remove_limiting_entity(const QRxENTITY& entity) {
    if (entity.IsNULL()) return kBadInput;
    // An entity that is not a limit is no error; nothing is erased and the call succeeds.
    std::erase_if(limits_, [&](const Limit& limit) { return limit.entity == entity; });
    // With neither limits nor a blank left, the partition is forgotten, so the next entity may
    // come from another one.
    if (limits_.empty() && blank_.IsNULL()) partition_ = {};
    return {};
}

HuxResult QRxFillDrain::reset_direction(const QRxENTITY& entity, EDirection direction) {
    // Updates the stored limit, or adds it if it is new, and then tells the kernel object
    // directly, because the later stages do not hand the limits over again.
    HUX_RETURN_UNLESS_OK(set_limiting_entity(entity, direction, false));
    const QRxSetActivePartition scope(partition_);
    return result_of(kernel_->reset_side(GetPointer(entity), side_of(direction)));
}

HuxResult QRxFillDrain::set_blank_body(const QRxBODY& body) {
    if (body.IsNotNULL()) {
        const ObeRef<QRxPartition> partition = qrx::PartitionOf(body);
        // The old blank does not bind the new one. With no limits, a blank from partition P may be
        // replaced by one from Q; with a limit in P, the body from Q is refused and the old blank
        // stays.
        if (!partition_.IsNull() && !limits_.empty() && partition_ != partition) return kBadInput;
        partition_ = partition;
    } else if (limits_.empty()) {
        partition_ = {};
    }
    blank_ = body;
    return {};
}

QRxBODY QRxFillDrain::get_body() {
    // The kernel is asked only if there is no blank now and the last accepted input had none
    // either. After a compute with a blank, clearing the blank makes this return a null body.
    return blank_.IsNULL() && madeBody_ ? xqrx::MakeCurrency(kernel_->get_body()) : blank_;
}

void QRxFillDrain::set_edge_coin_tol(double tolerance) { kernel_->set_edge_coin_tol(tolerance); }

void QRxFillDrain::set_no_change_error(bool isError) { kernel_->set_no_change_error(isError); }

void QRxFillDrain::reset_operation(bool fill) { kernel_->reset_operation(operation_of(fill)); }

HuxResult QRxFillDrain::HandOverInput(bool keepRequired) {
    // At least one limit is needed, and a drain also needs a blank to take from.
    if (limits_.empty() || (!fill_ && blank_.IsNULL())) return kBadInput;
    for (const auto& [entity, direction, required] : limits_) {
        // Limits are accepted as any entity when they are set; that they are bodies is checked
        // here, before the cast that relies on it.
        if (!qrx::is_BODY(entity)) return kBadInput;
        BODY* const sheet = static_cast<BODY*>(GetPointer(entity));
        if (!kernel_->add_limit_sheet(sheet, side_of(direction), required && keepRequired).ok())
            return kBadInput;
    }
    if (blank_.IsNotNULL() && !kernel_->set_body(GetPointer(blank_)).ok()) return kBadInput;
    // Recorded after all input has been accepted, so refused input does not change it.
    madeBody_ = blank_.IsNULL();
    kernel_->set_operation(operation_of(fill_));
    kernel_->set_autocopy(autocopy_);
    return {};
}

HuxResult QRxFillDrain::Finish(const outcome& done) {
    // Whatever body the kernel holds is regularised, even if the operation failed. The error
    // number is tested before result_of, which would turn the unchanged case into a plain failure.
    if (BODY* body = kernel_->get_body()) qrx::regularise_entity(body, false);
    if (done.error_number() == VEK::error::kFillChangedNothing) return kNothingChanged;
    return result_of(done);
}

HuxResult QRxFillDrain::compute() {
    const QRxSetActivePartition scope(partition_);
    HUX_RETURN_UNLESS_OK(HandOverInput(true));
    // Stays empty unless the fix was asked for, so the option is otherwise left at its current
    // setting. It is reset right after the kernel call, so that Finish does not run under it.
    std::optional<VEK::OptionScope> fix;
    if (nonManifoldFix_) fix.emplace(KAPI_LEGACY::nonmanifold_fix_1023877_option, true);
    const outcome done = kernel_->compute(operation_of(fill_));
    fix.reset();
    return Finish(done);
}

HuxResult QRxFillDrain::compute_for_pattern() {
    const QRxSetActivePartition scope(partition_);
    // Required limits are handed over as optional if the host asked for that, so they cannot make
    // the pattern fail.
    HUX_RETURN_UNLESS_OK(HandOverInput(!ignoreRequiredInPatterns_));
    return Finish(kernel_->compute_with_pattern(patternOfFaces_));
}

HuxResult QRxFillDrain::compute_stage1() {
    const QRxSetActivePartition scope(partition_);
    // The only stage that hands over input. Limits or a blank set afterwards do not reach stages
    // two and three; reset_direction and reset_operation do, as they speak to the kernel object
    // itself. No limit counts as required in the staged way.
    HUX_RETURN_UNLESS_OK(HandOverInput(false));
    return result_of(kernel_->compute_stage1());
}

HuxResult QRxFillDrain::compute_stage2_for_pattern() {
    const QRxSetActivePartition scope(partition_);
    return result_of(kernel_->compute_stage2_for_pattern());
}

HuxResult QRxFillDrain::compute_stage2_for_preview() {
    const QRxSetActivePartition scope(partition_);
    return result_of(kernel_->compute_stage2_for_preview());
}

HuxResult QRxFillDrain::compute_stage3() {
    const QRxSetActivePartition scope(partition_);
    return Finish(kernel_->compute_stage3());
}

HuxResult QRxFillDrain::get_faces_for_pattern(ObeVector<QRxFACE>& faces) {
    const QRxSetActivePartition scope(partition_);
    ENTITY_LIST found;
    // Returns before the append, so a failure leaves the caller's list untouched.
    HUX_RETURN_UNLESS_OK(result_of(kernel_->get_faces_for_pattern(found)));
    xqrx::AppendCurrencies(faces, found);
    return {};
}

HuxResult QRxFillDrain::get_faces_for_preview(ObeVector<QRxFACE>& faces) {
    const QRxSetActivePartition scope(partition_);
    ENTITY_LIST found;
    HUX_RETURN_UNLESS_OK(result_of(kernel_->get_faces_for_preview(found)));
    xqrx::AppendCurrencies(faces, found);
    return {};
}

HuxResult QRxFillDrain::get_pattern_bodies(ObeVector<QRxBODY>& bodies) const {
    const QRxSetActivePartition scope(partition_);
    ENTITY_LIST found;
    kernel_->get_pattern_body(found);
    xqrx::AppendCurrencies(bodies, found);
    return {};
}

HuxResult QRxFillDrain::get_all_pattern_bodies(ObeVector<QRxBODY>& volumes,
                                               ObeVector<QRxBODY>& sheets) const {
    const QRxSetActivePartition scope(partition_);
    ENTITY_LIST first, second;
    kernel_->get_pattern_body(first, second);
    xqrx::AppendCurrencies(volumes, first);
    xqrx::AppendCurrencies(sheets, second);
    return {};
}

void QRxFillDrain::construct_bounding_box(const QRxBODY& blank, const ObeVector<QRxBODY>& others,
                                          bool includeBlank, BBox& box) {
    if (blank.IsNULL() && others.empty()) return;
    // The blank gives the partition even when it is left out of the box. Without it the first of
    // the others serves, which exists because of the test above.
    const QRxSetActivePartition scope(blank.IsNULL() ? others.front() : blank);
    // Replaces what the box held; it does not grow it.
    box = qrx::get_entity_box(others);
    if (includeBlank) box.extend(qrx::get_entity_box(QRxENTITY(blank)));
}

void QRxFillDrain::get_bounding_box_from_planes(const std::vector<GqGePlane>& planes,
                                                ObeRef<QRxPartition> partition, BBox& box) {
    if (planes.size() < 3) return;
    const QRxSetActivePartition scope(partition);
    // One plane with an origin coordinate beyond the limit, on either side of zero, shows that the
    // model is really that large, and turns the drawing in off for all points.
    const bool far = std::ranges::any_of(planes, [](const GqGePlane& plane) {
        const GqGePoint3d origin = plane.pointOnPlane();
        return std::max({std::abs(origin.x), std::abs(origin.y), std::abs(origin.z)}) > kFar;
    });
    // With all origins near, 25000 becomes 9999 and -25000 becomes -9999, while 10000 itself
    // stays. Each coordinate is treated on its own.
    const auto drawnIn = [&](double x) {
        return !far && std::abs(x) > kFar ? std::copysign(kDrawnIn, x) : x;
    };

    box = {};
    // The nested loops take each set of three planes once, and a pair without a common line is
    // skipped with all its thirds. The six planes of a cuboid form 20 sets, of which 8 meet in a
    // point, its corners.
    for (auto first = planes.begin(); first != planes.end(); ++first) {
        for (auto second = first + 1; second != planes.end(); ++second) {
            GqGeLine3d line;
            if (!first->intersectWith(*second, line)) continue;
            for (auto third = second + 1; third != planes.end(); ++third) {
                if (GqGePoint3d point; line.intersectWith(*third, point))
                    box.extend(GqGePoint3d(drawnIn(point.x), drawnIn(point.y), drawnIn(point.z)));
            }
        }
    }
}

HuxResult qrx::make_face_from_plane(ObeRef<QRxPartition> partition, BBox box, const GqGePlane& plane,
                                    QRxFACE& face, QRxBODY& body) {
    // Success is returned without a face or body here and for a point-sized box, so the caller has
    // to test what it got.
    if (box.isEmpty() || partition.IsNull()) return {};
    const QRxSetActivePartition scope(partition);
    const GqGeVector3d diagonal = box.maximum - box.minimum;
    // A zero diagonal has no direction to normalise.
    if (diagonal.isZeroLength()) return {};
    // The margin runs along the diagonal and is shared between the axes. A diagonal of (3, 4, 0)
    // gives (0.06, 0.08, 0), so a flat box gains nothing across its flat side.
    const GqGeVector3d margin = diagonal.normal() * kPlaneMargin;

    // All the corners of the widened box are projected into the plane's parameters. Their range
    // covers the projection of the whole box, however the plane is tilted.
    VEK::par_box range;
    for (const VEK::position& corner :
         VEK::box(GqGe::to_kernel(box.minimum - margin), GqGe::to_kernel(box.maximum + margin)).corners())
        range |= GqGe::to_kernel(plane.paramOf(GqGe::to_gqge(corner)));
    const auto at = [&](double u, double v) { return plane.evalPoint(GqGePoint2d(u, v)); };
    const auto [low, high] = std::pair(range.low(), range.high());
    // The corner shared by both sides comes first, then its neighbour along v and then the one
    // along u. These three fix the rectangle.
    return make_bounded_planar_face(at(low.u, low.v), at(low.u, high.v), at(high.u, low.v), face, body,
                                    partition);
}
