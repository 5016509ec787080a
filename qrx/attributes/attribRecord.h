#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/obe/allocator.h"
#include "platform/vek/model/attribRecord.h"

/// The stored record of an attribute, open for writing or for reading, so that one function describes both.
class QRxAttribRecord {
public:
    explicit QRxAttribRecord(const VEK::save_context& context) : writer_(&context) {}
    explicit QRxAttribRecord(const VEK::restore_context& context, std::int32_t version = kLatest)
        : reader_(&context), version_(version) {}

    bool IsReading() const { return reader_ != nullptr; }
    /// Whether the record has the fields that came with `version`. One that is being written has all.
    bool From(std::int32_t version) const { return version_ >= version; }

    /// Writes or reads each in turn.
    template <class... Values>
    void Fields(Values&... values) {
        (Field(values), ...);
    }

    /// A `bool` that is stored as a letter.
    void Logical(bool& value);

private:
    static constexpr std::int32_t kLatest = std::numeric_limits<std::int32_t>::max();

    /// Every whole number, `bool` included, is stored as 32 bits; a wider one comes back sign-extended.
    template <class Whole>
    requires std::integral<Whole> || std::is_enum_v<Whole>
    void Field(Whole& value) {
        if (reader_) {
            value = static_cast<Whole>(reader_->read_int());
        } else {
            writer_->write_int(static_cast<std::int32_t>(value));
        }
    }

    /// The length, then the items.
    template <class Item>
    void Field(ObeVector<Item>& items) {
        if (reader_) {
            items.resize(reader_->read_count());
        } else {
            writer_->write_int(static_cast<std::int32_t>(items.size()));
        }
        for (Item& item : items) Field(item);
    }

    void Field(double& value);
    /// Up to its first zero.
    void Field(std::string& text);
    /// As a list of UTF-16 code units.
    void Field(std::wstring& text);
    void Field(VEK::position& value);
    void Field(VEK::vector& value);
    void Field(VEK::transf& value);

    const VEK::save_context* writer_ = nullptr;
    const VEK::restore_context* reader_ = nullptr;
    std::int32_t version_ = kLatest;
};
