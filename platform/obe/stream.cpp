#include "platform/obe/stream.h"

#include <bit>
#include <cstring>

#include "platform/hux/exception.h"
#include "platform/hux/text.h"
#include "platform/obe/auxData.h"
#include "platform/obe/detail/objectTable.h"

static_assert(std::endian::native == std::endian::little, "scalars are stored as they lie in memory");

namespace {

constexpr HuxError kStreamError{"stream", 0xE00203E8, 1};

/// Stands for a reference whose object is not in the stream.
constexpr std::uint32_t kLostIndex = 0xFFFFFFFF;

}  // namespace

void ObeBaseStream::ThrowError() { HuxException::Throw(kStreamError); }

std::size_t ObeBaseStream::Seek(std::ptrdiff_t offset, EOrigin origin) {
    const std::size_t position = (origin == eFromCurrent ? position_ : 0) + offset;
    if (position > std::min(frame_end_, bytes_.size())) ThrowError();
    return position_ = position;
}

std::size_t ObeBaseStream::Remaining() const { return std::min(frame_end_, bytes_.size()) - position_; }

void ObeBaseStream::WriteBytes(const void* data, std::size_t size) {
    if (size == 0) return;
    if (position_ + size > bytes_.size()) bytes_.resize(position_ + size);
    std::memcpy(bytes_.data() + position_, data, size);
    position_ += size;
}

void ObeBaseStream::ReadBytes(void* data, std::size_t size) {
    if (size > Remaining()) ThrowError();
    if (size > 0) std::memcpy(data, bytes_.data() + position_, size);
    position_ += size;
}

void ObeBaseStream::Write(std::string_view text) {
    WriteCount(text.size());
    WriteBytes(text.data(), text.size());
}

void ObeBaseStream::Write(std::wstring_view text) {
    const std::u16string units = HuxText::ToUtf16(text);
    WriteCount(units.size());
    WriteBytes(units.data(), units.size() * sizeof(char16_t));
}

void ObeBaseStream::Write(const HuxGUID& id) { WriteBytes(id.bytes.data(), id.bytes.size()); }

void ObeBaseStream::WriteCount(std::size_t count) {
    if (!std::in_range<std::uint32_t>(count)) ThrowError();
    Write(static_cast<std::uint32_t>(count));
}

void ObeBaseStream::Read(bool& value) {
    std::uint8_t byte;
    Read(byte);
    value = byte != 0;
}

void ObeBaseStream::Read(std::string& text) {
    text.resize(ReadCount());
    ReadBytes(text.data(), text.size());
}

void ObeBaseStream::Read(std::wstring& text) {
    std::u16string units(ReadCount(sizeof(char16_t)), u'\0');
    ReadBytes(units.data(), units.size() * sizeof(char16_t));
    text = HuxText::FromUtf16(units);
}

void ObeBaseStream::Read(HuxGUID& id) { ReadBytes(id.bytes.data(), id.bytes.size()); }

std::uint32_t ObeBaseStream::ReadCount(std::size_t item_size) {
    std::uint32_t count;
    Read(count);
    if (count > Remaining() / item_size) ThrowError();
    return count;
}

void ObeBaseStream::WriteFramed(const std::function<void()>& content) {
    const std::size_t length_at = position_;
    WriteCount(0);
    const std::size_t start = position_;
    content();
    const std::size_t end = std::exchange(position_, length_at);
    WriteCount(end - start);
    position_ = end;
}

void ObeBaseStream::ReadFramed(const std::function<void()>& content) {
    const std::size_t length = ReadCount();
    const std::size_t outer_end = std::exchange(frame_end_, position_ + length);
    content();
    position_ = std::exchange(frame_end_, outer_end);
}

void ObeStream::Write(const ObeRefBase& reference) {
    const std::uint32_t index = saved_objects_.Find(reference.Target());
    Write(index != 0 || reference.IsNull() ? index : kLostIndex);
}

void ObeStream::Read(ObeRefBase& reference) {
    const auto index = Read<std::uint32_t>();
    if (index == kLostIndex)
        reference = Obe::detail::kLostReference;
    else
        reference = ObeRefBase::FromBits(index == 0 ? 0 : std::uint64_t{index} << 1 | 1);
}

void ObeStream::_WriteHelper(const ObeVMeta* object) {
    Write(object && !object->GetMeta()->IsTransient() ? saved_objects_.Add(object) : std::uint32_t{0});
}

void ObeStream::Read(void*& object) {
    object = reinterpret_cast<void*>(std::uintptr_t{Read<std::uint32_t>()});
}

void ObeStream::SaveBase() {
    const ObeMetaContext::Level& level = context_.Current();
    if (level.type.Base()) level.type.Base()->_Save(level.type.Steps().to_base(level.object), *this);
}

void ObeStream::LoadBase() {
    const ObeMetaContext::Level& level = context_.Current();
    if (level.type.Base()) level.type.Base()->_Load(level.type.Steps().to_base(level.object), *this);
}

void ObeStream::SaveRecord(const ObeMetaType& type, const void* object) {
    if (std::ranges::find(saved_types_, &type) == saved_types_.end()) saved_types_.push_back(&type);
    const ObeMetaContext::Level level(context_, type, const_cast<void*>(object));
    const ObeMetaType::Operations& steps = type.Steps();
    WriteFramed([&] {
        if (steps.get_aux_data) SaveAuxData(steps, level.object);
        if (const auto substitute = substitutes_.find(&type); substitute != substitutes_.end())
            substitute->second.writer(object, *this);
        else if (steps.save)
            steps.save(level.object, *this);
        else
            SaveBase();
    });
}

void ObeStream::LoadRecord(const ObeMetaType& type, void* object) {
    const ObeMetaContext::Level level(context_, context_.ReaderOf(type), object);
    const ObeMetaType::Operations& steps = level.type.Steps();
    ReadFramed([&] {
        if (steps.set_aux_data) LoadAuxData(steps, object);
        if (steps.current.load)
            steps.current.load(object, *this);
        else
            LoadBase();
    });
}

void ObeStream::SaveAuxData(const ObeMetaType::Operations& steps, void* object) {
    const ObeAuxData* data = steps.get_aux_data(object);
    Write(data != nullptr);
    if (data) data->Save(*this);
}

void ObeStream::LoadAuxData(const ObeMetaType::Operations& steps, void* object) {
    if (!Read<bool>()) return;
    std::unique_ptr<ObeAuxData> data(new (Obe::SegmentOf(object)) ObeAuxData);
    data->Load(*this);
    steps.set_aux_data(object, data.release());
}

void ObeStream::SaveAsVersion(const ObeMetaType& type, std::uint16_t version, RecordWriter writer) {
    substitutes_[&type] = {version, std::move(writer)};
}
