/*
 * Writes the parameters of holes to a stream and reads them back, in a full and a light form. Save
 * puts a version number first and then bare field values, so Load has to take them in exactly the
 * same order. Load uses the number to decide which later fields are present and gives the absent
 * ones defaults. StreamInOldVersion is a separate way in for data with no number in front, and it
 * fills the same members.
 */
#include "qrx/records/holeData.h"

#include "platform/obe/data.h"

namespace {

/// The versions of the data records that this release writes.
constexpr std::uint32_t kHoleDataVersion = 4;
// Counted apart from the full record: the slot fields came into the light one at 3 and into the
// full one at 4. The Load methods compare with literal numbers, so raising a constant also needs a
// new branch there.
constexpr std::uint32_t kHoleDataLiteVersion = 3;

/// Records before version 3 kept only whether the drill point was flat.
PLxHoleDrillPointTypeEnum::DrillPointTypeValue DrillPointFromFlag(bool flat) {
    // A stored true gives 0 and a stored false gives 1, which is also what a new QRxHoleData
    // starts with.
    return PLxHoleDrillPointTypeEnum::DrillPointTypeValue{flat ? 0u : 1u};
}

}  // namespace

void QRxHoleData::Save(ObeStream& stream) const {
    // The current number is written even for data that came from an older record, so saving brings
    // a record up to date.
    stream << kHoleDataVersion << hole_type_ << nominal_diameter_ << counterbore_diameter_
           << counterbore_depth_ << counterbore_angle_ << hole_diameter_ << thread_depth_ << major_diameter_
           << hole_depth_ << drill_pt_angle_ << taper_angle_ << center_points_num_ << termination_type_
           << tapped_ << thread_type_ << full_depth_ << drill_point_type_ << is_clearance_hole_
           << fastener_type_ << fastener_size_ << fastener_fit_type_;
    // The tolerances are stored in this order, which is not that of their getters.
    for (const auto* tolerance :
         {&hole_diameter_tolerance_, &hole_depth_tolerance_, &counterbore_angle_tolerance_,
          &counterbore_diameter_tolerance_, &counterbore_depth_tolerance_, &thread_depth_tolerance_,
          &drill_pt_angle_tolerance_, &taper_angle_tolerance_})
        tolerance->Save(stream);
    stream << is_slot_ << slot_alignment_type_ << slot_length_ << slot_rotation_ << reserved_slot_flag_
           << slot_annotation_type_ << slot_fillet_type_;
}

void QRxHoleData::Load(ObeStream& stream) {
    const auto version = stream.Read<std::uint32_t>();
    stream >> hole_type_ >> nominal_diameter_ >> counterbore_diameter_ >> counterbore_depth_ >>
        counterbore_angle_ >> hole_diameter_ >> thread_depth_ >> major_diameter_ >> hole_depth_ >>
        drill_pt_angle_;
    taper_angle_ = 0.0;
    // A version 1 record goes straight from the drill point angle to the number of center points;
    // reading a taper there would shift every later field.
    if (version >= 2) stream >> taper_angle_;
    stream >> center_points_num_ >> termination_type_ >> tapped_ >> thread_type_ >> full_depth_;
    if (version >= 3)
        stream >> drill_point_type_;
    else
        drill_point_type_ = DrillPointFromFlag(stream.Read<bool>());
    stream >> is_clearance_hole_ >> fastener_type_ >> fastener_size_ >> fastener_fit_type_;
    for (auto* tolerance : {&hole_diameter_tolerance_, &hole_depth_tolerance_, &counterbore_angle_tolerance_,
                            &counterbore_diameter_tolerance_, &counterbore_depth_tolerance_,
                            &thread_depth_tolerance_, &drill_pt_angle_tolerance_})
        tolerance->Load(stream);
    taper_angle_tolerance_.Set(nullptr);
    // Its tolerance came in with the taper angle itself, hence the same test and its place at the
    // end of the list.
    if (version >= 2) taper_angle_tolerance_.Load(stream);
    // A null stream tells ReadSlot that the record ends before the slot fields.
    ReadSlot(version >= 4 ? &stream : nullptr);
    source_doc_unit_length_.clear();
    source_doc_unit_angle_.clear();
}

void QRxHoleData::ReadSlot(ObeStream* stream) {
    // The reset comes first so that an object loaded a second time keeps no slot from its earlier
    // data.
    is_slot_ = reserved_slot_flag_ = false;
    slot_alignment_type_ = {};
    slot_length_ = slot_rotation_ = 0.0;
    slot_annotation_type_ = {};
    slot_fillet_type_ = {};
    if (stream)
        *stream >> is_slot_ >> slot_alignment_type_ >> slot_length_ >> slot_rotation_ >>
            reserved_slot_flag_ >> slot_annotation_type_ >> slot_fillet_type_;
}

void QRxHoleData::StreamInOldVersion(int, ObeStream& stream, QRxHoleData& data) {
    stream >> data.hole_type_ >> data.nominal_diameter_ >> data.counterbore_diameter_ >>
        data.hole_diameter_ >> data.thread_depth_ >> data.major_diameter_ >> data.hole_depth_ >>
        data.drill_pt_angle_ >> data.center_points_num_ >> data.termination_type_ >> data.tapped_ >>
        data.thread_type_ >> data.full_depth_;
    data.drill_point_type_ = DrillPointFromFlag(stream.Read<bool>());
    // The tolerances of counterbore angle and depth are stored here although the two values are
    // not, so they must be read to reach the ones behind them.
    for (auto* tolerance :
         {&data.hole_diameter_tolerance_, &data.hole_depth_tolerance_, &data.counterbore_angle_tolerance_,
          &data.counterbore_diameter_tolerance_, &data.counterbore_depth_tolerance_,
          &data.thread_depth_tolerance_, &data.drill_pt_angle_tolerance_})
        tolerance->Load(stream);
    data.counterbore_depth_ = data.counterbore_angle_ = data.taper_angle_ = 0.0;
    data.is_clearance_hole_ = false;
    data.fastener_type_.clear();
    data.fastener_size_.clear();
    data.fastener_fit_type_ = {};
    data.taper_angle_tolerance_.Set(nullptr);
    data.ReadSlot(nullptr);
}

void QRxHoleDataLite::Save(ObeStream& stream) const {
    stream << kHoleDataLiteVersion << hole_diameter_ << hole_depth_ << taper_angle_ << termination_type_;
    hole_diameter_tolerance_.Save(stream);
    hole_depth_tolerance_.Save(stream);
    taper_angle_tolerance_.Save(stream);
    stream << is_slot_ << slot_length_;
}

void QRxHoleDataLite::Load(ObeStream& stream) {
    const auto version = stream.Read<std::uint32_t>();
    stream >> hole_diameter_ >> hole_depth_ >> taper_angle_ >> termination_type_;
    hole_diameter_tolerance_.Load(stream);
    hole_depth_tolerance_.Load(stream);
    taper_angle_tolerance_.Load(stream);
    is_slot_ = false;
    slot_length_ = 0.0;
    // Versions 1 and 2 end after the taper tolerance and leave the hole without a slot.
    if (version >= 3) stream >> is_slot_ >> slot_length_;
    source_doc_unit_length_.clear();
    source_doc_unit_angle_.clear();
}

void QRxHoleDataLite::StreamInOldVersion(int, ObeStream& stream, QRxHoleDataLite& data) {
    // The first value is already the diameter, so data in this form must not go to Load, which
    // would take its first bytes as a version.
    stream >> data.hole_diameter_ >> data.hole_depth_ >> data.termination_type_;
    data.hole_diameter_tolerance_.Load(stream);
    data.hole_depth_tolerance_.Load(stream);
    data.taper_angle_ = 0.0;
    data.taper_angle_tolerance_.Set(nullptr);
    data.is_slot_ = false;
    data.slot_length_ = 0.0;
}
