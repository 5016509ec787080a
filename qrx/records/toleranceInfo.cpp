#include "qrx/records/toleranceInfo.h"

#include <memory>

#include "platform/obe/data.h"
#include "platform/obe/segment.h"

QRxHoleDataToleranceInfo::QRxHoleDataToleranceInfo(const EKxHoleDataToleranceInfo& other)
    : value1_(other.GetValue1()),
      value2_(other.GetValue2()),
      int_value_(other.GetIntValue()),
      kind_(other.GetKind()),
      flag_(other.GetFlag()),
      text1_(other.GetText1()),
      text2_(other.GetText2()) {}

void QRxHoleDataToleranceInfo::SetFlagAndTexts(bool flag, const std::wstring& text1,
                                               const std::wstring& text2) {
    flag_ = flag;
    text1_ = text1;
    text2_ = text2;
}

void QRxHoleDataToleranceInfo::Save(ObeStream& stream) const {
    stream << value1_ << value2_ << int_value_ << kind_ << flag_ << text1_ << text2_;
}

void QRxHoleDataToleranceInfo::Load(ObeStream& stream) {
    stream >> value1_ >> value2_ >> int_value_ >> kind_ >> flag_ >> text1_ >> text2_;
}

namespace qrx::detail {

QRxOwnedToleranceInfo::QRxOwnedToleranceInfo(const QRxOwnedToleranceInfo& other) { Set(other.info_); }

QRxOwnedToleranceInfo& QRxOwnedToleranceInfo::operator=(const QRxOwnedToleranceInfo& other) {
    if (&other != this) Set(other.info_);
    return *this;
}

QRxOwnedToleranceInfo::~QRxOwnedToleranceInfo() { delete info_; }

void QRxOwnedToleranceInfo::Set(const EKxHoleDataToleranceInfo* info) {
    if (!info) {
        delete std::exchange(info_, nullptr);
    } else if (!info_) {
        info_ = new (Obe::TransientSegmentFor(this)) QRxHoleDataToleranceInfo(*info);
    }
}

void QRxOwnedToleranceInfo::Save(ObeStream& stream) const {
    stream << (info_ != nullptr);
    if (info_) info_->Save(stream);
}

void QRxOwnedToleranceInfo::Load(ObeStream& stream) {
    delete std::exchange(info_, nullptr);
    if (!stream.Read<bool>()) return;
    std::unique_ptr<QRxHoleDataToleranceInfo> info(new (Obe::TransientSegment(Obe::eTransacted))
                                                       QRxHoleDataToleranceInfo);
    info->Load(stream);
    info_ = info.release();
}

}  // namespace qrx::detail
