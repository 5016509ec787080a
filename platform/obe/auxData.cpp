/*
 * Keeps keyed values and streams each as its key, the index of its variant alternative and the
 * value, where loaded references stay unresolved until FixPtrs runs.
 */
#include "platform/obe/auxData.h"

#include "platform/obe/data.h"

namespace {

template <class T>
ObeAuxData::Value ReadValue(ObeStream& stream) {
    return stream.Read<T>();
}

/// In the order of the alternatives of `ObeAuxData::Value`.
constexpr std::array kValueReaders{ReadValue<bool>, ReadValue<std::int32_t>, ReadValue<double>,
                                   ReadValue<ObeRefBase>};

}  // namespace

void ObeAuxData::SetValue(std::string_view key, const Value& value) {
    const ObeString stored(key);
    values_[stored] = value;
}

const ObeAuxData::Value* ObeAuxData::Find(std::string_view key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? nullptr : &found->second;
}

void ObeAuxData::Save(ObeStream& stream) const {
    stream.WriteCount(values_.size());
    for (const auto& [key, value] : values_) {
        stream.Write(key);
        // The index is part of the saved format, so reordering the alternatives would change what
        // stored data means.
        stream.Write(static_cast<std::uint8_t>(value.index()));
        std::visit([&](const auto& held) { stream.Write(held); }, value);
    }
}

// Adds to the values already held, and of entries with the same key the last one wins.
void ObeAuxData::Load(ObeStream& stream) {
    for (std::uint32_t left = stream.ReadCount(); left > 0; --left) {
        const auto key = stream.Read<std::string>();
        const auto alternative = stream.Read<std::uint8_t>();
        // There are four readers, so an index of 4 or more would read past the table.
        if (alternative >= kValueReaders.size()) stream.ThrowError();
        SetValue(key, kValueReaders[alternative](stream));
    }
}

void ObeAuxData::FixPtrs(ObeMetaContext& context) {
    for (auto& [key, value] : values_)
        if (auto* reference = std::get_if<ObeRefBase>(&value)) ObeFixPtrsData(reference, context);
}
