#pragma once

#include <mutex>

#include "platform/obe/allocator.h"
#include "platform/obe/detail/arena.h"
#include "platform/obe/detail/objectTable.h"
#include "platform/obe/detail/pagedMemory.h"
#include "platform/obe/segment.h"

class ObeTxnObserver;

namespace Obe::detail {

/// What a segment keeps at the start of its own memory, so that it follows undo with the objects.
struct alignas(16) SegmentImage {
    Arena arena{reinterpret_cast<std::byte*>(this + 1)};
    std::array<ObeRef<ObeIDed>, eRootCount> roots;
    ObeVector<ObeTerminator*> terminators;
    ObeVector<ObeTxnObserver*> observers;
    ObeVector<ObeTransactedData*> transacted_data;
    ObeMap<const ObeTransactedPtrBase*, void*> transacted_pointers;
    ObjectTable objects;
};

struct SegmentTraits {
    bool transacted = false;
    bool built_in = false;
    bool accepts_terminators = false;
    ObeDatabase* database = nullptr;
    HuxGUID guid;
};

/// Every `ObeSegment` is one of these. Allocation and registration may come from any thread.
class SegmentState final : public ObeSegment {
public:
    /// Throws `std::bad_alloc`.
    explicit SegmentState(const SegmentTraits& traits);
    ~SegmentState();

    static SegmentState& Of(ObeSegment& segment) { return static_cast<SegmentState&>(segment); }
    static const SegmentState& Of(const ObeSegment& segment) {
        return static_cast<const SegmentState&>(segment);
    }
    /// The segment that holds an address, or null.
    static SegmentState* At(const void* address) noexcept;
    /// The segment with that slot number, or null.
    static SegmentState* InSlot(std::uint32_t slot) noexcept;
    /// The segment in which an object registers: its own, or the untransacted transient one if it lies in
    /// none.
    static SegmentState& Keeping(const void* object);
    /// Oldest first.
    static std::vector<SegmentState*> All();

    static std::vector<ObeTxnObserver*> AllObservers();
    /// Whether an observer of `AllObservers` still exists.
    static bool IsRegistered(ObeTxnObserver* observer);

    const SegmentTraits& Traits() const { return traits_; }
    void SetGuid(const HuxGUID& guid) { traits_.guid = guid; }
    PagedMemory& Memory() { return memory_; }
    SegmentImage& Image() const { return *reinterpret_cast<SegmentImage*>(memory_.Start()); }

    void* Allocate(std::size_t size, const ObeMetaType* type);
    void Free(void* block);

    ObeRefBase AddObject(ObeIDed* object);
    void RemoveObject(const ObeRefBase& reference);

    template <class T>
    void Enlist(ObeVector<T*> SegmentImage::*list, T* member) {
        const std::scoped_lock lock(mutex_);
        (Image().*list).push_back(member);
    }
    template <class T>
    void Delist(ObeVector<T*> SegmentImage::*list, T* member) {
        const std::scoped_lock lock(mutex_);
        std::erase(Image().*list, member);
    }

    /// Calls the terminators.
    void Terminate(ESituation situation);
    bool HasEnded() const { return ended_; }

private:
    SegmentTraits traits_;
    PagedMemory memory_;
    std::uint32_t slot_ = 0;
    bool ended_ = false;
    std::recursive_mutex mutex_;
};

/// The transaction manager's part in the end of a segment, before and after its terminators.
void DropBulletinsOf(const SegmentState& segment);
void ForgetSegment(SegmentState& segment);
/// Its part in the end of a database.
void DropBulletinsOf(const ObeDatabase& database);

}  // namespace Obe::detail
