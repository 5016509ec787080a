/*
 * Guards surface work with one process-wide recursive mutex and tracks which instance has replaced
 * which. A ManipContext holds the mutex while it lives, together with its references and a list of
 * replacement records. A ChainLock starts as a read lock, and acquireOp turns it into a write lock
 * with an operation; recordResult then notes the result in the context. When the context ends, it
 * applies the records to its references, frees them and unlocks, so records have to be added
 * before that point.
 */
#include "platform/tspline/lock.h"

#include <algorithm>
#include <system_error>

namespace tspline {

// ---- Outcome

Outcome::Outcome(std::uint8_t code, InstanceRef instance, tsplines_ExtOutcome extension)
    : code(code), instance(std::move(instance)), extension(extension) {
    // The outcome takes a count of its own on the extension, which its destructor gives back; the
    // caller's count is untouched.
    if (extension) tsplines_ExtOutcome_incRefCount(extension);
}

Outcome::Outcome(const Outcome& other)
    : code(other.code), instance(other.instance), extension(other.extension) {
    if (extension) tsplines_ExtOutcome_incRefCount(extension);
}

// The new extension is counted before the old one is let go, and nothing is counted when both are
// the same, which also covers self-assignment.
Outcome& Outcome::operator=(const Outcome& other) {
    code = other.code;
    instance = other.instance;
    if (extension != other.extension) {
        if (other.extension) tsplines_ExtOutcome_incRefCount(other.extension);
        if (extension && tsplines_ExtOutcome_decRefCount(extension)) tsplines_destroyExtOutcome(extension);
        extension = other.extension;
    }
    return *this;
}

Outcome::~Outcome() {
    // decRefCount answers true when the last count is gone, and only then is the extension
    // destroyed.
    if (extension && tsplines_ExtOutcome_decRefCount(extension)) tsplines_destroyExtOutcome(extension);
}

// ---- The lock

std::recursive_mutex& mutex() {
    // Created on first use and shared by all threads. It has to be recursive because contexts nest
    // on one thread: copying a ManipContext locks it again while the source still holds it.
    static std::recursive_mutex m;
    return m;
}

namespace {
// Counts the levels that this thread holds through lockMutex.
thread_local std::uint64_t depth = 0;

std::recursive_mutex* lockMutex() {
    // Tested before locking, so the exception leaves neither the mutex nor the count changed.
    if (depth >= 0x7FFFFFFFu)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    std::recursive_mutex& m = mutex();
    m.lock();
    ++depth;
    return &m;
}

// Null stands for a context that has already ended or been moved from. A recursive mutex must be
// unlocked by the thread that locked it, and the count is per thread too, so a context has to end
// on the thread that made it.
void unlockMutex(std::recursive_mutex* m) {
    if (!m) return;
    --depth;
    m->unlock();
}

// The table through which the library reads replacement records.
const tsplines_Container replacementAdaptor(std::vector<Replacement>* records) {
    // Uses the table for lent vectors, so ending the adaptor leaves the records with their
    // context.
    return {vectorCallbacks<Replacement>(), records};
}
}  // namespace

// ---- Manipulation context

ManipContext::ManipContext() : mutex_(lockMutex()), replacementTarget(&replacements) {}

// Copies every reference, so the caller keeps its own handles and the context destroys only the
// copies.
ManipContext ManipContext::forRefs(const tsplines_SurfRef* first, const tsplines_SurfRef* last) {
    ManipContext c;
    c.references.reserve(static_cast<std::size_t>(last - first));
    for (const tsplines_SurfRef* r = first; r != last; ++r) c.references.push_back(tsplines_copySurfRef(*r));
    return c;
}

ManipContext ManipContext::forSurface(tsplines_SurfInst* instance) {
    ManipContext c;
    c.references.push_back(tsplines_createSurfRef_Surface(instance));
    return c;
}

ManipContext ManipContext::forReader(tsplines_ChainLock* lock) {
    ManipContext c;
    c.references.push_back(tsplines_createSurfRef_Reader(lock));
    return c;
}

// The copy adds a level to the mutex and writes to its own list. It takes over the records in
// other.replacements, but not the place to which the other context's replacementTarget points.
ManipContext::ManipContext(const ManipContext& other)
    : mutex_(lockMutex()),
      replacements(other.replacements),
      replacementTarget(&replacements),
      checking(other.checking) {
    try {
        for (const tsplines_SurfRef r : other.references) references.push_back(tsplines_copySurfRef(r));
    } catch (...) {
        // The destructor does not run when a constructor throws, so the references copied so far
        // and the mutex level have to be released here.
        for (const tsplines_SurfRef r : references) tsplines_destroySurfRef(r);
        unlockMutex(std::exchange(mutex_, nullptr));
        throw;
    }
}

// The mutex level moves along without being locked again. The target pointer is set anew, since
// copying it could leave it pointing into the source's list.
ManipContext::ManipContext(ManipContext&& other) noexcept
    : mutex_(std::exchange(other.mutex_, nullptr)),
      replacements(std::move(other.replacements)),
      replacementTarget(&replacements),
      references(std::move(other.references)),
      checking(other.checking) {
    // Together with the null mutex_, this leaves the source nothing to release, so its end()
    // returns at once.
    other.references.clear();
    other.replacements.clear();
}

ManipContext::~ManipContext() { end(); }

// The order matters: the updates need the references, the records and the mutex, so they run first
// and the mutex is released last. Calling it again does nothing, because mutex_ is null by then.
void ManipContext::end() {
    if (!mutex_) return;
    runUpdates();
    for (const tsplines_SurfRef r : references) tsplines_destroySurfRef(r);
    references.clear();
    replacements.clear();
    unlockMutex(std::exchange(mutex_, nullptr));
}

// Drops everything without running updates, so pending replacements never reach the references.
// The mutex stays held and the context can be used further.
void ManipContext::clear() {
    replacementTarget->clear();
    for (const tsplines_SurfRef r : references) tsplines_SurfRef_clear(r);
    for (const tsplines_SurfRef r : references) tsplines_destroySurfRef(r);
    references.clear();
    checking = true;
}

void ManipContext::addReplacement(const InstanceRef& oldInstance, const InstanceRef& newInstance) {
    replacementTarget->push_back({oldInstance, newInstance, kNoIndex});
}

// Returns true only when `current` was recorded as the successor of `original`. A failed outcome,
// or one that is still kNothingYet, records nothing.
bool ManipContext::recordResult(Outcome& outcome, const ChainLock& lock, const InstanceRef& original,
                                const InstanceRef& current) {
    if (!lock.operation) throw Outcome(Code::kNoOperation);
    if (!outcome.isSuccess() || outcome.code == static_cast<std::uint8_t>(Code::kNothingYet)) return false;
    // A success in which no manipulation was counted, with both instances alive and the same
    // surface, is turned into kUnchanged.
    if (tsplines_SurfManip_getManipCount(lock.operation) == 0 && original.exists() && current.exists() &&
        tsplines_ChainGroup_isSameSurface(original.get(), current.get()))
        outcome = Outcome(Code::kUnchanged);
    if (outcome.code != static_cast<std::uint8_t>(Code::kUnchanged)) {
        addReplacement(original, current);
        return true;
    }
    // An unchanged surface is recorded as its own replacement. Going from A to B stores (A, B) and
    // returns true; without a change it stores (A, A) and returns false. acquireOp relies on this
    // difference.
    addReplacement(original, original);
    return false;
}

void ManipContext::releaseReaders() {
    // Every validateRefs variant comes through here first, so a context without references is
    // refused even when `checking` is off.
    if (references.empty()) throw Outcome(Code::kNoReference);
    for (const tsplines_SurfRef r : references)
        if (tsplines_SurfRef_type(r) == 2) tsplines_SurfRef_releaseReader(r);
}

// Each reference must point to at least one instance of the list. Null references and those of
// type 0 or 3 are passed over, as is one whose data is the very array at `skipData`. With an empty
// list, any reference left throws.
void ManipContext::validateAgainst(const std::vector<InstanceRef>& list, const void* skipData) {
    for (const tsplines_SurfRef r : references) {
        const std::uint8_t type = tsplines_SurfRef_type(r);
        if (r == 0 || type == 0 || type == 3) continue;
        if (skipData && tsplines_SurfRef_data(r) == skipData) continue;
        if (!SurfRef::refersTo(list.data(), list.size(), r)) throw Outcome(Code::kForeignReference);
    }
}

void ManipContext::validateRefs(const InstanceRef& instance) {
    releaseReaders();
    if (checking) validateAgainst({instance}, nullptr);
}

void ManipContext::validateRefsInList(const std::vector<InstanceRef>& instances) {
    releaseReaders();
    if (checking) validateAgainst(instances, nullptr);
}

void ManipContext::validateRefsInGroups(TopoItemSpan span) {
    releaseReaders();
    // Without items there is nothing to compare with, so only the readers are released.
    if (!checking || !span.items) return;
    std::vector<InstanceRef> list;
    // Sorting brings the items of an instance together, so the list gets one entry for each run
    // instead of one for each item.
    const TopoItemGroups groups(span.items, span.count, true);
    for (auto c = groups.begin(); !c.atEnd(); c = TopoItemGroups::nextLiveGroup(c))
        list.push_back(c.item().instance);
    validateAgainst(list, span.items);
}

void ManipContext::validateRefsInPositions(const std::vector<SurfacePos>& positions) {
    releaseReaders();
    if (!checking) return;
    std::vector<InstanceRef> list;
    // Duplicates are found by a linear search, so the list keeps the order of first appearance.
    // Unlike the grouped variant, it does not leave out instances that are gone.
    for (const SurfacePos& p : positions)
        if (std::find(list.begin(), list.end(), p.instance) == list.end()) list.push_back(p.instance);
    validateAgainst(list, positions.data());
}

namespace {
// Positions and orientations are moved by this layer, group by group.
Outcome updatePositions(tsplines_SurfRef ref, const tsplines_Container* adaptor, bool orientations) {
    if (!ref) return Outcome(Code::kSurfaceGone);
    const tsplines_Container* positions = tsplines_SurfRef_opaqueContainer(ref);
    auto* data = static_cast<SurfacePos*>(tsplines_Container_dataMutable(positions));
    if (!data) return Outcome(Code::kBadInput);
    const std::size_t n = tsplines_Container_size(positions);
    Outcome total(Code::kNothingYet);
    std::vector<SurfacePos> output;
    const SurfPosGroups groups(data, n, true);
    for (auto c = groups.begin(); !c.atEnd(); c = SurfPosGroups::nextLiveGroup(c)) {
        InstanceRef instance = c.item().instance;
        const auto end = SurfPosGroups::nextGroup(c);
        // Only the first group can get here, because nextLiveGroup skips the rest. As live
        // instances sort first, it means that no position has a live one.
        if (!instance.exists()) {
            total.addPartial(Outcome(Code::kSurfaceGone));
            continue;
        }
        std::vector<tsplines_PosPart> parts;
        std::vector<std::uint32_t> spokes;
        for (auto p = c; p.position < end.position; ++p.position) {
            const SurfacePos& s = p.item();
            parts.push_back({s.s, s.t, s.index, s.aux});
            if (orientations) {
                // The lock lives for this one query only, so it is released before the update
                // calls below.
                const ChainLock read(instance);
                spokes.push_back(tsplines_SurfOrient_ngonSpoke(&parts.back(), s.aux, read.surface()));
            }
        }
        const Container<tsplines_PosPart> partAdaptor(parts);
        tsplines_SurfInst held = instance.get();
        // The raw handle gets a count of its own, which adopt() takes over below, after the update
        // calls have had the chance to change it.
        tsplines_ChainGroup_incRefCount(held);
        if (orientations) {
            const Container<std::uint32_t> spokeAdaptor(spokes);
            total.addPartial(
                Outcome(tsplines_updateOrients(partAdaptor.get(), spokeAdaptor.get(), &held, adaptor)));
        } else {
            total.addPartial(Outcome(tsplines_updatePos(partAdaptor.get(), &held, adaptor)));
        }
        // Comes after the parts, which had to be updated starting from the instance they were read
        // with.
        tsplines_updateSurface(&held, adaptor);
        const InstanceRef after = InstanceRef::adopt(held);
        // For orientations the spoke takes the place of `aux`, since the update worked on the
        // spokes. All positions of the group get the instance that `held` names now.
        for (std::size_t i = 0; i < parts.size(); ++i)
            output.push_back(
                {parts[i].s, parts[i].t, parts[i].index, orientations ? spokes[i] : parts[i].aux, after});
    }
    // The container is refilled only now because `groups` reads its memory until the loop ends.
    // The positions come back in group order: instances with the indices 5, 2, 5 return as 2, 5,
    // 5.
    tsplines_Container_clear(positions);
    for (const SurfacePos& p : output) tsplines_Container_add(positions, &p);
    return total;
}
}  // namespace

// Neither references nor records are used up, so acquireOp can call this midway and end() can call
// it again. Types 6 and 7 hold positions and orientations and go through updatePositions; the
// library updates the others itself.
void ManipContext::runUpdates() {
    for (const tsplines_SurfRef r : references) {
        if (!r) continue;
        const tsplines_Container adaptor = replacementAdaptor(replacementTarget);
        switch (tsplines_SurfRef_type(r)) {
            case 6:
                updatePositions(r, &adaptor, false);
                break;
            case 7:
                updatePositions(r, &adaptor, true);
                break;
            default:
                tsplines_SurfRef_runUpdates(r, &adaptor);
                break;
        }
        tsplines_Container_destroy(adaptor.callbacks, adaptor.data);
    }
}

// ---- Chain lock

ChainLock::ChainLock(const InstanceRef& instance, ManipContext* context) : context(context) {
    // For an empty or vanished instance no lock is taken and `lock` stays 0, which later calls
    // have to expect.
    if (instance.exists()) lock = tsplines_acquireChainLock(instance.get(), 0);
}

ChainLock::ChainLock(ChainLock&& other) noexcept
    : lock(std::exchange(other.lock, 0)),
      operation(std::exchange(other.operation, 0)),
      context(other.context) {}

ChainLock& ChainLock::operator=(ChainLock&& other) noexcept {
    if (this != &other) {
        // The lock held so far has to be released first, or its handle would be lost when
        // overwritten.
        if (lock) tsplines_destroyChainLock(lock);
        lock = std::exchange(other.lock, 0);
        operation = std::exchange(other.operation, 0);
        context = other.context;
    }
    return *this;
}

ChainLock::~ChainLock() {
    if (lock) tsplines_destroyChainLock(lock);
}

// Turns the read lock into a write lock with an operation and returns the instance to edit. If an
// earlier step of the same context produced the instance, the context's references are brought up
// to date first and that same instance is edited further.
InstanceRef ChainLock::acquireOp(std::uint8_t kind) {
    InstanceRef held = instance();
    if (!held.exists()) throw Outcome(Code::kSurfaceGone);
    if (context) {
        const auto& records = *context->replacementTarget;
        // With the record (A, B) a lock on B counts as produced. A record (A, A) does not count,
        // as it only says that nothing changed.
        const bool produced = std::any_of(records.begin(), records.end(), [&](const Replacement& r) {
            return r.newInstance == held && !(r.oldInstance == held);
        });
        if (produced) {
            relockForWrite();
            context->runUpdates();
            return held;
        }
    }
    // Read before the old lock is destroyed and set on the new one below, so the link to the
    // original survives the change of locks.
    const InstanceRef remembered = original();
    // The exchange sets the member to 0 before the new lock is requested, so a failure in between
    // cannot make the destructor destroy the old handle again.
    tsplines_destroyChainLock(std::exchange(lock, 0));
    // Locks the instance that getInstance answers for `held`, which need not be `held` itself;
    // callers should go on with the returned instance.
    lock = tsplines_acquireChainLock(tsplines_ChainGroup_getInstance(held.get()), 1);
    operation = lock ? tsplines_ChainLock_getOp(lock, kind) : 0;
    if (lock) tsplines_ChainLock_setOriginalSurfInst(lock, remembered.get());
    return instance();
}

// Keeps the same instance, unlike the last part of acquireOp. `held` keeps a reference to it
// during the moment without a lock. If the write lock is refused, both `lock` and `operation` are
// 0.
void ChainLock::relockForWrite() {
    const InstanceRef held = instance();
    if (!held.exists()) throw Outcome(Code::kSurfaceGone);
    tsplines_destroyChainLock(std::exchange(lock, 0));
    lock = tsplines_acquireChainLock(held.get(), 1);
    operation = lock ? tsplines_ChainLock_getOp(lock, 0) : 0;
}

// Gives a second read lock on the same instance, without context or operation, and carries over
// the original geometry. If the instance is gone, the result holds no lock.
ChainLock ChainLock::clone() const {
    const InstanceRef held = instance();
    ChainLock out(InstanceRef{}, nullptr);
    if (held.exists()) {
        out.lock = tsplines_acquireChainLock(held.get(), 0);
        if (out.lock) {
            const InstanceRef geom = InstanceRef::adopt(tsplines_ChainLock_originalGeomInst(lock));
            tsplines_ChainLock_setOriginalRef(out.lock, geom.get());
        }
    }
    return out;
}

bool ChainLock::exists(std::uint32_t index, std::uint32_t kind) const {
    const tsplines_TSplineSurface s = surface();
    return s && tsplines_TSplineSurface_exists(s, index, kind);
}

// Checks only the cursor's group, from the cursor on. The kind is tested first, so an item of the
// wrong kind that is also missing throws kWrongKind. Passing kNoIndex as `requiredKind` accepts
// every kind.
void ChainLock::validateItems(TopoItemGroups::Cursor cursor, std::uint32_t requiredKind) const {
    const tsplines_TSplineSurface s = surface();
    if (!s) throw Outcome(Code::kSurfaceGone);
    const auto end = TopoItemGroups::nextGroup(cursor);
    for (auto c = cursor; c.position < end.position; ++c.position) {
        const TopoItem& item = c.item();
        if (requiredKind != kNoIndex && item.kind != requiredKind) throw Outcome(Code::kWrongKind);
        if (!tsplines_TSplineSurface_exists(s, item.index, item.kind)) throw Outcome(Code::kMissingItem);
    }
}

// Here existence is tested before the kind, the reverse of validateItems. If vertices (kind 3) are
// required, a position with only s set throws kWrongKind when its edge exists and kMissingItem
// when it does not.
void ChainLock::validatePositions(std::vector<SurfacePos> positions, std::uint32_t requiredKind) const {
    const tsplines_TSplineSurface s = surface();
    if (!s) throw Outcome(Code::kSurfaceGone);
    for (const SurfacePos& p : positions) {
        const auto [index, kind] = SurfacePos::toTopoItem(p);
        if (p.index == kNoIndex || kind == kNoIndex || !tsplines_TSplineSurface_exists(s, index, kind))
            throw Outcome(Code::kMissingItem);
        if (requiredKind != kNoIndex && kind != requiredKind) throw Outcome(Code::kWrongKind);
    }
}

namespace {
// Takes the handle out and leaves 0 behind, so the temporary's destructor does not destroy a lock
// that now belongs to the list.
tsplines_ChainLock keep(ChainLock&& lock) { return std::exchange(lock.lock, 0); }
}  // namespace

IndexList ChainLock::borderVertices() const {
    IndexList out;
    const tsplines_TSplineSurface s = surface();
    if (!s) return out;
    out.fill([s](std::uint32_t* to, std::uint32_t* count) {
        return tsplines_FnTopology_getBorderVerts(s, to, count);
    });
    // This object's own lock covers the time between the query and the clone. From here on the
    // list has its own lock and can outlive this one.
    out.hold(keep(clone()));
    return out;
}

IndexList ChainLock::vertexEdges(std::uint32_t vertex) const {
    IndexList out;
    const tsplines_TSplineSurface s = surface();
    // A vertex that does not exist gives an empty list without a lock instead of an exception, so
    // callers cannot tell it from one without edges.
    if (!s || !tsplines_Vert_exists(s, vertex)) return out;
    out.fill(
        [&](std::uint32_t* to, std::uint32_t* count) { return tsplines_getVertEdges(s, vertex, to, count); });
    out.hold(keep(clone()));
    return out;
}

IndexList ChainLock::vertexFaces(std::uint32_t vertex) const {
    IndexList out;
    const tsplines_TSplineSurface s = surface();
    if (!s || !tsplines_Vert_exists(s, vertex)) return out;
    out.fill(
        [&](std::uint32_t* to, std::uint32_t* count) { return tsplines_getVertFaces(s, vertex, to, count); });
    out.hold(keep(clone()));
    return out;
}

// ---- Surfaces and groups

InstanceRef copySurface(const Surface& surface) {
    // The source stays locked for reading until the function returns. Every failure along the way
    // gives an empty reference.
    const ChainLock read(surface.instance);
    if (!read.lock) return {};
    const InstanceRef held = read.instance();
    if (!held.exists()) return {};
    const tsplines_SurfInst copy = tsplines_ChainGroup_getCopy(held.get());
    const InstanceRef original = read.original();
    const tsplines_ChainLock write = tsplines_acquireChainLock(copy, 1);
    if (!write) return {};
    tsplines_ChainLock_getOp(write, 0);
    // The copy gets the original noted on the source's lock, not the source instance itself.
    tsplines_ChainLock_setOriginalSurfInst(write, original.get());
    InstanceRef out = InstanceRef::adopt(tsplines_ChainLock_surfInst(write));
    tsplines_SurfManip_finalize(tsplines_ChainLock_getOp(write, 0));
    // `out` was taken from this lock, so the lock can only be destroyed after that and after
    // finalizing.
    tsplines_destroyChainLock(write);
    return out;
}

namespace {
// The kept handle is let go at exit while it still is the library's default group.
struct KeptGroup {
    tsplines_ChainGroup handle = tsplines_getDefaultChainGroup();
    ~KeptGroup() {
        if (handle == tsplines_getDefaultChainGroup()) handle = 0;
    }
};
}  // namespace

// The library gets the address of the kept handle, which is static so that the address stays valid
// after the call. Each call sets it again on whatever group is the default at that moment.
tsplines_ChainGroup* defaultChainGroup() {
    static KeptGroup kept;
    tsplines_setChainGroupParent(tsplines_getDefaultChainGroup(), &kept.handle);
    return &kept.handle;
}

// The flag is read afresh on every call, so a change takes effect from the next one.
bool repairsSuppressed() {
    return tsplines_ChainGroup_hasFeatureFlag(*defaultChainGroup(), "suppress_repairs");
}

// One match among the instances is enough. References of type 6 and 7 hold positions, so the
// instance of each group is compared; for the others the library is asked. No instances or a null
// reference give false.
bool SurfRef::refersTo(const InstanceRef* instances, std::size_t count, tsplines_SurfRef ref) {
    if (count == 0 || !ref) return false;
    const std::uint8_t type = tsplines_SurfRef_type(ref);
    for (std::size_t i = 0; i < count; ++i) {
        if (type == 6 || type == 7) {
            const tsplines_Container* c = tsplines_SurfRef_opaqueContainer(ref);
            const auto* data = static_cast<const SurfacePos*>(tsplines_Container_data(c));
            const SurfPosGroups groups(data, tsplines_Container_size(c), true);
            for (auto g = groups.begin(); !g.atEnd(); g = SurfPosGroups::nextLiveGroup(g))
                if (g.item().instance == instances[i]) return true;
        } else if (tsplines_SurfRef_hasSurface(ref, instances[i].get())) {
            return true;
        }
    }
    return false;
}

}  // namespace tspline
