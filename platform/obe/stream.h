#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/obe/metaContext.h"

/// The numbers that a stream takes as they are, little-endian in their own width, and the enumerations.
template <class T>
concept ObeScalar = (std::is_arithmetic_v<T> || std::is_enum_v<T>)&&!std::is_same_v<T, wchar_t>;

/// Bytes in memory with a position. What is read is outside input: every fault in it is `ThrowError`.
class ObeBaseStream {
public:
    enum EOrigin { eFromStart = 0, eFromCurrent = 1 };

    /// An empty stream, for writing.
    ObeBaseStream() = default;
    /// A stream at the start of `bytes`, for reading.
    explicit ObeBaseStream(std::vector<std::byte> bytes) : bytes_(std::move(bytes)) {}

    /// Throws `HuxException` 0xE00203E8: the stream is damaged, or was misused.
    [[noreturn]] static void ThrowError();

    const std::vector<std::byte>& Bytes() const { return bytes_; }
    /// Moves and returns the position, which must stay inside the bytes.
    std::size_t Seek(std::ptrdiff_t offset, EOrigin origin);
    /// The bytes that are left of the record being read, or of the stream outside any.
    std::size_t Remaining() const;

    void WriteBytes(const void* data, std::size_t size);
    void ReadBytes(void* data, std::size_t size);

    template <ObeScalar T>
    void Write(const T& value) {
        WriteBytes(&value, sizeof value);
    }
    void Write(std::string_view text);
    /// Stored as UTF-16.
    void Write(std::wstring_view text);
    void Write(const HuxGUID& id);
    void WriteCount(std::size_t count);

    template <ObeScalar T>
    void Read(T& value) {
        ReadBytes(&value, sizeof value);
    }
    void Read(bool& value);
    void Read(std::string& text);
    void Read(std::wstring& text);
    void Read(HuxGUID& id);
    /// A count of items that follow, each of at least `item_size` bytes. One beyond the bytes left is an
    /// error.
    std::uint32_t ReadCount(std::size_t item_size = 1);

protected:
    /// Write and read a length and the bytes of `content`. A reader goes on after them, however few it took.
    void WriteFramed(const std::function<void()>& content);
    void ReadFramed(const std::function<void()>& content);

private:
    std::vector<std::byte> bytes_;
    std::size_t position_ = 0;
    std::size_t frame_end_ = SIZE_MAX;
};

/// A stream of object records (persistence.h saves and loads whole segments; data.h has containers).
class ObeStream : public ObeBaseStream {
public:
    /// Writes an object's record in place of its class's `Save`; the pointer is to that class.
    using RecordWriter = std::function<void(const void* object, ObeStream&)>;

    using ObeBaseStream::ObeBaseStream;
    using ObeBaseStream::Read;
    using ObeBaseStream::Write;

    /// A reference to an object that is not saved comes back reaching nothing.
    void Write(const ObeRefBase& reference);
    /// Gives an index that `ObeFixPtrsData` turns into the reference.
    void Read(ObeRefBase& reference);

    /// Writes an owned object, or null, by identity: it is saved once however many pointers lead to it.
    void _WriteHelper(const ObeVMeta* object);
    /// Gives an index that `ObeFixPtrsData` turns into the pointer.
    void Read(void*& object);

    template <class T>
    T Read() {
        T value{};
        Read(value);
        return value;
    }

    /// Write and read the record of the base of the running step's class.
    void SaveBase();
    void LoadBase();
    /// The version of the record that the running step reads.
    std::uint16_t StoredVersion() const { return context_.StoredVersion(); }

    /// Write and read, in place, the record of an object of the class `type`.
    void SaveRecord(const ObeMetaType& type, const void* object);
    void LoadRecord(const ObeMetaType& type, void* object);

    /// From now on, writes the records of the class `type` with `writer`, and stores `version` for them.
    void SaveAsVersion(const ObeMetaType& type, std::uint16_t version, RecordWriter writer);

    /// Puts off a change that other records of this save must not see yet, until all are written.
    void AfterSave(std::function<void()> change) { after_save_.push_back(std::move(change)); }

    ObeMetaContext& MetaContext() { return context_; }

private:
    friend class ObeSegmentWriter;

    struct Substitute {
        std::uint16_t version;
        RecordWriter writer;
    };

    void SaveAuxData(const ObeMetaType::Operations& steps, void* object);
    void LoadAuxData(const ObeMetaType::Operations& steps, void* object);

    ObeMetaContext context_;
    ObeAddrMap saved_objects_;
    std::vector<const ObeMetaType*> saved_types_;
    std::map<const ObeMetaType*, Substitute> substitutes_;
    std::vector<std::function<void()>> after_save_;
};

/// The view of a stream through which the kernel reads and writes its own data.
class ObeZoduStream {
public:
    explicit ObeZoduStream(ObeStream& stream) : stream_(stream) {}

    void Read(void* data, std::size_t size) { stream_.ReadBytes(data, size); }
    void Write(const void* data, std::size_t size) { stream_.WriteBytes(data, size); }
    ObeBaseStream& BaseStream() const { return stream_; }

private:
    ObeStream& stream_;
};
