#include "platform/obe/segment.h"

#include "platform/obe/detail/segmentState.h"
#include "platform/obe/transaction.h"

using Obe::detail::SegmentState;

namespace {

constexpr HuxError kNoRoomForSegment{"segment", 0xE0020001, 1};
constexpr HuxError kSegmentNotDeletable{"segment", 0xE0020002, 2};

ObeSegment* MakeBuiltIn(bool transacted) {
    return new SegmentState({.transacted = transacted, .built_in = true, .accepts_terminators = true});
}

auto& TransactedPointers() {
    return SegmentState::Of(*Obe::TransientSegment(Obe::eTransacted)).Image().transacted_pointers;
}

/// The segments outlive this object: the destructors of other libraries' statics may still use them.
struct ProcessExit {
    ~ProcessExit() {
        for (ObeTxnObserver* observer : SegmentState::AllObservers())
            if (SegmentState::IsRegistered(observer)) observer->OnShutdown();
        for (SegmentState* segment : SegmentState::All()) segment->Terminate(Obe::eProcessExit);
    }
} process_exit;

}  // namespace

bool ObeSegment::IsTerminating() const { return SegmentState::Of(*this).HasEnded(); }

bool ObeSegment::IsTransacted() const { return SegmentState::Of(*this).Traits().transacted; }

bool ObeSegment::IsTransient() const { return Database() == nullptr; }

bool ObeSegment::IsBuiltIn() const { return SegmentState::Of(*this).Traits().built_in; }

bool ObeSegment::AcceptsTerminators() const { return SegmentState::Of(*this).Traits().accepts_terminators; }

ObeDatabase* ObeSegment::Database() const { return SegmentState::Of(*this).Traits().database; }

const HuxGUID& ObeSegment::Guid() const { return SegmentState::Of(*this).Traits().guid; }

void ObeSegment::SetGuid(const HuxGUID& guid) {
    if (!IsTransient()) SegmentState::Of(*this).SetGuid(guid);
}

ObeRef<ObeIDed> ObeSegment::Root(Obe::ERoot index) const {
    return SegmentState::Of(*this).Image().roots.at(index);
}

void ObeSegment::SetRoot(Obe::ERoot index, ObeRef<ObeIDed> root) {
    SegmentState::Of(*this).Image().roots.at(index) = root;
}

void ObeSegment::ForEachBlock(
    const std::function<void(void*, std::size_t, const ObeMetaType*)>& visit) const {
    SegmentState::Of(*this).Image().arena.ForEachBlock(visit);
}

namespace Obe {

ObeSegment* SegmentOf(const void* address) noexcept { return SegmentState::At(address); }

ObeSegment* SegmentOf(const ObeRefBase& reference) noexcept { return SegmentOf(reference.Target()); }

ObeDatabase* DatabaseOf(const void* address) noexcept {
    const ObeSegment* segment = SegmentOf(address);
    return segment ? segment->Database() : nullptr;
}

ObeDatabase* DatabaseOf(const ObeRefBase& reference) noexcept { return DatabaseOf(reference.Target()); }

void* Allocate(std::size_t size, ObeSegment* segment, const ObeMetaType* type) {
    return segment ? SegmentState::Of(*segment).Allocate(size, type) : ::operator new(size);
}

void Free(void* block) noexcept {
    if (SegmentState* segment = SegmentState::At(block))
        segment->Free(block);
    else
        ::operator delete(block);
}

ObeSegment* TransientSegment(ETransacted kind) {
    static ObeSegment* const transacted = MakeBuiltIn(true);
    static ObeSegment* const untransacted = MakeBuiltIn(false);
    return kind == eTransacted ? transacted : untransacted;
}

ObeSegment* TransientSegmentFor(const void* holder) noexcept {
    const ObeSegment* own = SegmentOf(holder);
    return TransientSegment(own && own->IsTransacted() ? eTransacted : eUntransacted);
}

ObeSegment* TemplateSegment() {
    static ObeSegment* const segment = MakeBuiltIn(false);
    return segment;
}

HuxResult CreateTransientSegment(ObeSegment** result, bool transacted, std::uint32_t options) {
    try {
        *result = new SegmentState(
            {.transacted = transacted, .accepts_terminators = (options & eAcceptTerminators) != 0});
        return {};
    } catch (const std::bad_alloc&) {
        *result = nullptr;
        return kNoRoomForSegment;
    }
}

HuxResult DeleteSegment(ObeSegment* segment, ESituation situation) {
    if (!segment || segment->IsBuiltIn() || segment->IsTerminating()) return kSegmentNotDeletable;
    SegmentState& state = SegmentState::Of(*segment);
    detail::DropBulletinsOf(state);
    state.Terminate(situation);
    detail::ForgetSegment(state);
    delete &state;
    return {};
}

}  // namespace Obe

ObeTerminator::ObeTerminator(ObeSegment* segment, std::uint8_t order) : segment_(segment), order_(order) {
    if (segment_) SegmentState::Of(*segment_).Enlist(&Obe::detail::SegmentImage::terminators, this);
}

ObeTerminator::~ObeTerminator() {
    if (segment_) SegmentState::Of(*segment_).Delist(&Obe::detail::SegmentImage::terminators, this);
}

ObeTransactedData::ObeTransactedData(ObeSegment* segment) : segment_(segment) {
    if (segment_) SegmentState::Of(*segment_).Enlist(&Obe::detail::SegmentImage::transacted_data, this);
}

ObeTransactedData::~ObeTransactedData() {
    if (segment_) SegmentState::Of(*segment_).Delist(&Obe::detail::SegmentImage::transacted_data, this);
}

ObeTransactedPtrBase::~ObeTransactedPtrBase() { TransactedPointers().erase(this); }

void* ObeTransactedPtrBase::Get() const {
    const auto& pointers = TransactedPointers();
    const auto found = pointers.find(this);
    return found == pointers.end() ? nullptr : found->second;
}

void ObeTransactedPtrBase::Set(void* value) { TransactedPointers()[this] = value; }
