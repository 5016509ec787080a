#include "qrx/records/punch.h"

#include <algorithm>

#include "platform/gqge/data.h"
#include "platform/host/featureUtils.h"
#include "platform/obe/data.h"
#include "qrx/session/metaTypes.h"

QRX_DEFINE_META(QRxBrepPunch, QRxBrepFeature, 0, 0x0F08, "818FE73DDA4A33DAA231648CCCE27635")

namespace {

constexpr std::uint32_t kPunchDataVersion = 3;

/// The least that an argument and a centre take in a record.
constexpr std::size_t kLeastArgumentBytes = 2 * sizeof(std::uint32_t);
constexpr std::size_t kLeastCenterBytes = 2 * sizeof(std::uint32_t) + 6 * sizeof(double);

}  // namespace

// Data.

void QRxPunchData::SetPunchId(const std::wstring& id) {
    punch_id_ = id;
    punch_id_valid_ = true;
}

void QRxPunchData::SetDepth(double depth) {
    depth_ = depth;
    depth_valid_ = true;
}

void QRxPunchData::SetFlatAngle(double angle) {
    flat_angle_ = angle;
    flat_valid_ = true;
}

void QRxPunchData::SetFlatPos(GqGePoint3d position) {
    flat_position_ = position;
    flat_valid_ = true;
}

void QRxPunchData::SetDirection(EPunchDirection direction) {
    direction_ = direction;
    flat_valid_ = true;
}

std::int32_t QRxPunchData::MaxArgData() const {
    std::int32_t largest = 0;
    for (const QRxBrepArgData& argument : arguments_) largest = std::max(largest, argument.index);
    return largest;
}

QRxPunchData::EArgType QRxPunchData::GetArgData(std::int32_t index, double& value, std::wstring& text) const {
    const auto found = std::ranges::find(arguments_, index, &QRxBrepArgData::index);
    if (found == arguments_.end()) return kNoArgument;
    value = found->value;
    text = found->text;
    return found->type;
}

void QRxPunchData::SetArgData(std::int32_t index, EArgType type, double value, const std::wstring& text) {
    const auto found = std::ranges::find(arguments_, index, &QRxBrepArgData::index);
    if (found == arguments_.end()) return void(arguments_.emplace_back(index, type, value, text));
    found->type = type;
    found->value = value;
    found->text = text;
}

void QRxPunchData::Save(ObeStream& stream) const {
    stream << kPunchDataVersion << punch_id_valid_ << punch_id_ << depth_valid_ << depth_ << folded_angle_
           << folded_position_ << flat_valid_ << flat_angle_ << flat_position_ << robust_id_ << direction_;
    depth_tolerance_.Save(stream);
    angle_tolerance_.Save(stream);
    stream.Write(current_template_);
    stream.Write(original_template_);
    stream.WriteCount(arguments_.size());
    for (const QRxBrepArgData& argument : arguments_) {
        stream << static_cast<std::uint32_t>(argument.index) << argument.type;
        if (argument.type == kNumeric) stream << argument.value;
        if (argument.type == kText) stream << argument.text;
    }
}

void QRxPunchData::Load(ObeStream& stream) {
    *this = QRxPunchData();
    const auto version = stream.Read<std::uint32_t>();
    if (version >= 2) stream >> punch_id_valid_;
    stream >> punch_id_;
    if (version >= 2) stream >> depth_valid_;
    stream >> depth_ >> folded_angle_ >> folded_position_;
    if (version >= 2) stream >> flat_valid_;
    stream >> flat_angle_ >> flat_position_ >> robust_id_ >> direction_;
    depth_tolerance_.Load(stream);
    angle_tolerance_.Load(stream);
    if (version < 3) return;
    stream.Read(current_template_);
    stream.Read(original_template_);
    for (std::uint32_t left = stream.ReadCount(kLeastArgumentBytes); left > 0; --left) {
        const auto index = static_cast<std::int32_t>(stream.Read<std::uint32_t>());
        const auto type = stream.Read<EArgType>();
        double value = 0.0;
        std::wstring text;
        if (type == kNumeric) stream >> value;
        if (type == kText) stream >> text;
        SetArgData(index, type == kNumeric || type == kText ? type : kNoArgument, value, text);
    }
}

void QRxPunchData::StreamInOldVersion(std::int32_t, ObeStream&, QRxPunchData&) {}

// The node.

QRxBrepPunch::QRxBrepPunch(const QRxPunchData& data, std::uint32_t id, std::uint16_t type)
    : QRxBrepFeature(id, type), data_(data) {}

QRxBrepPunch::QRxBrepPunch(const QRxPunchData& data, std::uint32_t id, std::uint16_t type,
                           std::map<std::uint32_t, QRxBrepFeature*>& children)
    : QRxBrepFeature(id, type, children), data_(data) {}

QRxBrepFeature* QRxBrepPunch::MakeCopy(ObeSegment* segment) const {
    return new (ObeMeta<QRxBrepPunch>::Get(), segment) QRxBrepPunch(*this);
}

void QRxBrepPunch::AddCenter(QRxCenterData center) { centers_.insert_or_assign(center.id, center); }

bool QRxBrepPunch::GetCenter(std::uint32_t id, QRxCenterData& center) const {
    const auto found = centers_.find(id);
    if (found == centers_.end()) return false;
    center = found->second;
    return true;
}

std::string QRxBrepPunch::GenerateRobustPunchId(const HuxOptimalSmallVec<NMxFeatureId>& ids) {
    const EKxPunchFactory* factory = EKxFind<EKxPunchFactory>();
    return factory ? factory->GenerateRobustPunchId(ids) : std::string();
}

void QRxBrepPunch::Save(ObeStream& stream) const {
    stream.SaveBase();
    data_.Save(stream);
    stream.WriteCount(centers_.size());
    for (const auto& [id, center] : centers_) stream << id << center.text << center.first << center.second;
}

void QRxBrepPunch::Load(ObeStream& stream) {
    stream.LoadBase();
    data_.Load(stream);
    centers_.clear();
    for (std::uint32_t left = stream.ReadCount(kLeastCenterBytes); left > 0; --left) {
        QRxCenterData center;
        stream >> center.id >> center.text >> center.first >> center.second;
        AddCenter(center);
    }
}

void QRxBrepPunch::LoadMigrate(ObeStream& stream) { stream.LoadBase(); }
