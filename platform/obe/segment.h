#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/hux/guid.h"
#include "platform/hux/result.h"
#include "platform/obe/memory.h"
#include "platform/obe/ref.h"

namespace Obe {
namespace detail {
class SegmentState;
}

enum ETransacted { eTransacted = 0, eUntransacted = 1 };

/// Why a segment ends.
enum ESituation { eSegmentDeleted = 0, eLoadAbandoned = 1, eProcessExit = 6 };

enum ESegmentOptions : std::uint32_t { eAcceptTerminators = 4 };

/// The roots of a document segment.
enum ERoot : std::uint32_t { eEntityContainerRoot = 0, eFeatureComponentRoot = 1, eRootCount };

}  // namespace Obe

/// An arena of objects. The memory of a transacted segment follows undo, redo and abort. A document segment
/// (database.h) is transacted and can be saved; all others are transient.
class ObeSegment {
public:
    ObeSegment(const ObeSegment&) = delete;
    ObeSegment& operator=(const ObeSegment&) = delete;

    /// True from the moment the segment begins to end.
    bool IsTerminating() const;
    bool IsTransacted() const;
    bool IsTransient() const;
    /// One of the two transient segments or the template segment.
    bool IsBuiltIn() const;
    bool AcceptsTerminators() const;

    /// Null for a transient segment.
    ObeDatabase* Database() const;
    /// Nil for a transient segment. It is saved with the segment.
    const HuxGUID& Guid() const;
    /// Gives a document segment another identity, as a migrator does that makes a segment anew. Undo does
    /// not restore the old one. Ignored for a transient segment.
    void SetGuid(const HuxGUID& guid);

    /// Null until it is set.
    ObeRef<ObeIDed> Root(Obe::ERoot index) const;
    void SetRoot(Obe::ERoot index, ObeRef<ObeIDed> root);

    /// Visits the allocated blocks in address order. `type` is null for those that hold no persistent object.
    void ForEachBlock(
        const std::function<void(void* block, std::size_t size, const ObeMetaType* type)>& visit) const;

protected:
    ObeSegment() = default;
    ~ObeSegment() = default;
};

namespace Obe {

/// The process's two transient segments.
ObeSegment* TransientSegment(ETransacted kind);

/// The transient segment in which an object keeps the copies that it makes of values it is given: the
/// transacted one when the object lies in a transacted segment, the untransacted one otherwise, also off any.
ObeSegment* TransientSegmentFor(const void* holder) noexcept;
/// The untransacted segment in which the host keeps the objects that it copies into new documents.
ObeSegment* TemplateSegment();

/// A new transient segment, or null with a failure when the system has no room for one.
/// `options` are bits of `ESegmentOptions`.
HuxResult CreateTransientSegment(ObeSegment** result, bool transacted, std::uint32_t options);

/// Ends a segment: drops the bulletins that name it, calls its terminators and releases its memory without
/// running destructors. This cannot be undone, and for a transacted segment it drops the undo and redo lists.
/// Fails for null and for a built-in segment.
HuxResult DeleteSegment(ObeSegment* segment, ESituation situation = eSegmentDeleted);

}  // namespace Obe

/// Hears the end of a segment. Place it in that segment, so that its registration follows undo.
class ObeTerminator : public ObeSegmented {
public:
    /// Terminators are called in rising `order`, and the older first where that is equal.
    ObeTerminator(ObeSegment* segment, std::uint8_t order);
    ObeTerminator(const ObeTerminator&) = delete;
    ObeTerminator& operator=(const ObeTerminator&) = delete;
    virtual ~ObeTerminator();

    /// Called once. It may delete objects of the segment, terminators included.
    virtual void OnTerm(Obe::ESituation situation) = 0;

    std::uint8_t Order() const { return order_; }

private:
    ObeSegment* segment_;  // Null once it was called.
    std::uint8_t order_;

    friend class Obe::detail::SegmentState;
};

/// An object that caches something derived from a transacted segment's memory.
class ObeTransactedData : public ObeSegmented {
public:
    /// With a null segment the object hears nothing.
    explicit ObeTransactedData(ObeSegment* segment);
    ObeTransactedData(const ObeTransactedData&) = delete;
    ObeTransactedData& operator=(const ObeTransactedData&) = delete;
    virtual ~ObeTransactedData();

    /// Called before undo, redo or abort restores the segment.
    virtual void InvalidateData() = 0;
    /// Called after it.
    virtual void ValidateData() = 0;

private:
    ObeSegment* segment_;
};

/// A static pointer whose value is restored with the transacted transient segment.
class ObeTransactedPtrBase {
public:
    constexpr ObeTransactedPtrBase() = default;
    ObeTransactedPtrBase(const ObeTransactedPtrBase&) = delete;
    ObeTransactedPtrBase& operator=(const ObeTransactedPtrBase&) = delete;
    ~ObeTransactedPtrBase();

    void* Get() const;
    void Set(void* value);
};

template <class T>
class ObeTransactedPtr : public ObeTransactedPtrBase {
public:
    T* Get() const { return static_cast<T*>(ObeTransactedPtrBase::Get()); }
    void Set(T* value) { ObeTransactedPtrBase::Set(value); }
};
