#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/obe/database.h"
#include "platform/obe/stream.h"
#include "platform/obe/transaction.h"

namespace test {

using Bytes = std::vector<std::byte>;

/// How a save is to write the records of one class of a chain, in place of that class's `Save`.
struct RecordFormat {
    const ObeMetaType* type;
    std::uint16_t version;
    ObeStream::RecordWriter writer;
};

/// Stores the records of `T` as `version`. Like `Save`, `write` begins with `stream.SaveBase()`.
template <class T>
RecordFormat AsVersion(std::uint16_t version, std::function<void(const T&, ObeStream&)> write) {
    return {ObeMeta<T>::Get(), version, [write](const void* object, ObeStream& stream) {
                write(*static_cast<const T*>(object), stream);
            }};
}

/// A document of the test host.
class Document : public ObeDatabase {
public:
    /// With one empty segment.
    Document();
    /// Opens a saved document in a transaction, and runs the named migrators. Throws `HuxException`.
    explicit Document(const Bytes& saved, const std::vector<std::wstring>& migrators = {});

    /// The first segment.
    ObeSegment* Segment() const { return Segments().front(); }

    /// A new persistent object in the first segment.
    template <class T, class... Arguments>
    T* Make(Arguments&&... arguments) {
        return new (ObeMeta<T>::Get(), Segment()) T(std::forward<Arguments>(arguments)...);
    }

    /// The objects of class `T` in the first segment. Unless blocks were reused, the oldest is first.
    template <class T>
    std::vector<T*> All() const {
        std::vector<T*> found;
        for (ObeVMeta* object : Objects())
            if (T* typed = dynamic_cast<T*>(object)) found.push_back(typed);
        return found;
    }

    /// Run `work` in a transaction, nested if one is open, and then end or abort that.
    void Transact(const std::function<void()>& work);
    void TransactAndAbort(const std::function<void()>& work);

    /// Saves all segments.
    Bytes Save(const std::vector<RecordFormat>& formats = {}) const;

    void NotifyChange(std::uint32_t code) override { changes.push_back(code); }

    std::vector<std::uint32_t> changes;

private:
    std::vector<ObeVMeta*> Objects() const;
};

/// These fail the test when there is nothing to undo or redo.
void Undo();
void Redo();

}  // namespace test
