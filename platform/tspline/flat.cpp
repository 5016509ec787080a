/*
 * Serves a handle-based interface over the T-spline engine: callers hold integers, and
 * process-wide tables turn them into instances, locks, edit operations and references. An edit
 * runs from a write lock on an unfinalised instance, to the one operation handle of that lock, to
 * a change that is counted on the operation. Validation comes before the change, or the work is
 * done on a copy of the data, so that most refusals leave the instance as it was. Instances live
 * by reference counts, and a lock holds several of them until it is destroyed. When an edit yields
 * a new instance, replacement records carry held handles, items and positions over to it. One
 * mutex that is not recursive guards the tables, so helpers that take it must be called after an
 * enclosing guard has ended.
 */
#include "platform/tspline/flat.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <Eigen/Dense>

#include "platform/os/debugOutput.h"
#include "platform/os/paths.h"
#include "platform/tspline/detail/flatAccess.h"
#include "platform/tspline/engine/build.h"
#include "platform/tspline/engine/edits.h"
#include "platform/tspline/engine/euler.h"
#include "platform/tspline/engine/instance.h"

using namespace tsengine;

namespace {

// The library's objects, by handle. One mutex guards the tables, never the work on an instance.
struct Lock {
    // Keeps the object alive for the lock even after its handle has left the instance table.
    std::shared_ptr<Instance> instance;
    // Fixed when the lock is acquired; without it tsplines_ChainLock_getOp hands out no operation,
    // so nothing can be edited through the lock.
    bool write = false;
    // Starts as the locked instance, like originalGeom, but each holds a reference of its own and
    // each can be replaced without the other.
    tsplines_SurfInst original = 0;
    tsplines_SurfInst originalGeom = 0;
    // 0 until tsplines_ChainLock_getOp is first asked; after that the one operation handle of this
    // lock.
    tsplines_SurfManip op = 0;
};

// Names the lock and not the instance, so that an edit reaches whatever instance the lock holds at
// that moment. The count goes up once for each call that changed something.
struct Manip {
    tsplines_ChainLock lock = 0;
    std::uint32_t count = 0;
};

// A tagged pointer to storage of the caller. Type 0 is empty, 1 an instance handle, 2 a lock
// handle, 4 a container of topology items, 5 an update history, 6 positions, 7 positions with
// orientations. Nothing is owned, so the storage must live as long as the reference is used.
struct Ref {
    std::uint8_t type = 0;
    // For type 5 this is the history's handle itself cast to a pointer, not an address; it must
    // not be dereferenced.
    void* target = nullptr;
    const tsplines_Container* container = nullptr;
};

// Defaults of the single chain group. Calls that read or write them do so under the tables' mutex.
struct Group {
    std::set<std::string> flags;
    int alignedTangents = 1;
    int repeatingIndices = 0;
    bool analytics = false;
};

// The maps are node based: inserting an entry leaves the addresses of the others as they are. The
// cached lookups below depend on that, so an unordered or flat replacement would have to keep
// stable addresses too.
struct Tables {
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<Instance>> instances;
    std::map<std::uint64_t, Lock> locks;
    std::map<std::uint64_t, Manip> manips;
    std::map<std::uint64_t, Ref> refs;
    Group defaultGroup;
    // Locks, operations, references, histories, unfinished surfaces, streams and NURBS values all
    // draw their handles from here. It starts at 1 because 0 stands for no handle. Instances are
    // keyed by their own index() instead.
    std::uint64_t next = 1;
    // Numbers the chains apart from the handles; an instance takes its chain number when it is
    // made.
    std::uint64_t chains = 1;
};

Tables& tables() {
    static Tables* t = new Tables;  // outlives every static that may still hold a handle at exit
    return *t;
}

// The group that surfaces answer as theirs. The setters of group defaults ignore any other handle,
// and the getters answer 0 or false for it.
constexpr tsplines_ChainGroup kDefaultGroup = 0x7D5C0000000001ull;

// Gives a shared pointer, so the instance outlives the mutex here even if another thread drops the
// last counted reference right after.
std::shared_ptr<Instance> find(tsplines_SurfInst h) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = t.instances.find(h);
    return it == t.instances.end() ? nullptr : it->second;
}

// Enters a new instance with a count of 1. If it is floating, that one reference belongs to nobody
// yet, and the first lock on it takes it over instead of adding its own.
tsplines_SurfInst adopt(std::shared_ptr<Instance> instance, bool floating) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    instance->refs = 1;
    instance->floating = floating;
    // Read before the move below empties the pointer.
    const tsplines_SurfInst h = instance->index();
    t.instances[h] = std::move(instance);
    return h;
}

tsplines_SurfInst newChain(SurfaceData data) {
    std::uint64_t chain = 0;
    {
        // Guarded in a block of its own, because adopt() locks the same mutex further down.
        Tables& t = tables();
        std::lock_guard guard(t.mutex);
        chain = t.chains++;
    }
    auto instance = std::make_shared<Instance>(chain, std::move(data));
    // A finalised instance refuses write locks, so a surface that was read in is edited through a
    // copy, as from tsplines_ChainGroup_getInstance.
    instance->finalise();
    return adopt(std::move(instance), false);
}

// Handles are never given twice, so the last one that a thread looked up stays what it was until some
// handle goes: every removal from the tables counts.
std::atomic<std::uint64_t> removals{0};

// One remembered lookup. The entry pointer counts as good only while the global removal counter
// still has the value noted with it.
template <class Entry>
struct LastLookup {
    std::uint64_t handle = 0;
    Entry* entry = nullptr;
    // All ones cannot match the counter, which starts at 0, so a fresh record never passes for a
    // hit.
    std::uint64_t removals = ~std::uint64_t{0};
};

// Finds a table entry and returns its address, which stays good after the mutex is released until
// that entry is erased. A miss is not remembered, so an unknown handle costs the mutex on each
// call.
template <class Entry>
Entry* lookUp(std::map<std::uint64_t, Entry>& table, std::uint64_t h, LastLookup<Entry>& last) {
    // The path without the mutex. The test for 0 is needed because a fresh record holds handle 0.
    if (h != 0 && last.handle == h && last.removals == removals.load(std::memory_order_acquire))
        return last.entry;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = table.find(h);
    if (it == table.end()) return nullptr;
    // Relaxed order is enough here: the counter is raised under the mutex that this thread now
    // holds.
    last = {h, &it->second, removals.load(std::memory_order_relaxed)};
    return &it->second;
}

// Each table has its own record per thread, so going from an operation to its lock, as edited()
// does, does not push either lookup out.
Lock* lockOf(tsplines_ChainLock h) {
    thread_local LastLookup<Lock> last;
    return lookUp(tables().locks, h, last);
}

Manip* manipOf(tsplines_SurfManip h) {
    thread_local LastLookup<Manip> last;
    return lookUp(tables().manips, h, last);
}

Ref* refOf(tsplines_SurfRef h) {
    thread_local LastLookup<Ref> last;
    return lookUp(tables().refs, h, last);
}

// The instance that a write operation edits.
Instance* edited(tsplines_SurfManip op) {
    // Goes from the operation to its lock to the instance. The result is null when the operation
    // or lock is gone, when the lock is for reading, or when the instance is finalised; the
    // editing calls rest on this one check.
    const Manip* m = manipOf(op);
    if (!m) return nullptr;
    const Lock* l = lockOf(m->lock);
    if (!l || !l->write || l->instance->finalised()) return nullptr;
    return l->instance.get();
}

// A surface handle is the handle of the lock it was got from, so it stops working when that lock
// is destroyed.
const Instance* surfaceOf(tsplines_TSplineSurface s) {
    const Lock* l = lockOf(s);
    return l ? l->instance.get() : nullptr;
}

// Counts a reference for the caller, who has to give it back with tsplines_ChainGroup_decRefCount.
// A handle of 0 passes through uncounted.
tsplines_SurfInst handOut(tsplines_SurfInst h) {
    if (h != 0) tsplines_ChainGroup_incRefCount(h);
    return h;
}

// The shared answer protocol: `count` brings the capacity in and takes the full size out. With 6
// items and a capacity of 4 nothing is copied, `count` becomes 6 and the answer is false, so the
// caller can come back with room for 6. `out` may be null, `count` may not.
bool answerList(const std::vector<std::uint32_t>& list, std::uint32_t* out, std::uint32_t* count) {
    const bool fits = list.size() <= *count;
    if (fits && out) std::copy(list.begin(), list.end(), out);
    *count = static_cast<std::uint32_t>(list.size());
    return fits;
}

// The first record that leads away from `h`. Records that map a handle to itself are passed over,
// since a walk along them would make no progress.
const tsplines_Replacement* successorOf(const tsplines_Container* replacements, tsplines_SurfInst h) {
    if (!replacements) return nullptr;
    const auto* r = static_cast<const tsplines_Replacement*>(tsplines_Container_data(replacements));
    const std::size_t n = tsplines_Container_size(replacements);
    for (std::size_t i = 0; i < n; ++i)
        if (r[i].oldInstance == h && r[i].newInstance != h) return &r[i];
    return nullptr;
}

}  // namespace

// ---- Results

bool tsplines_Outcome_isSuccess(tsplines_Code code) { return code == 1 || code == 3 || code == 23; }

// Folds one result into a running total, with 23 as the neutral value. 1 with 3 gives 1; a success
// followed by 14 gives 14; 14 followed by a success stays 14; two different failures, such as 14
// and 6, give 16.
void tsplines_Outcome_addPartialOutcome(tsplines_Code* total, tsplines_Code part) {
    if (part == 23 || *total == part) return;
    if (*total == 23) {
        *total = part;
        return;
    }
    const bool a = tsplines_Outcome_isSuccess(*total), b = tsplines_Outcome_isSuccess(part);
    if (a && b)
        *total = 1;
    else if (a)
        *total = part;
    else if (!b)
        *total = 16;
}

// The library makes no extended outcomes of its own; the calls accept any handle a caller has.
void tsplines_ExtOutcome_incRefCount(tsplines_ExtOutcome) {}
// Nothing is counted, so the answer tells only whether the handle was other than 0.
bool tsplines_ExtOutcome_decRefCount(tsplines_ExtOutcome outcome) { return outcome != 0; }
void tsplines_destroyExtOutcome(tsplines_ExtOutcome) {}

// ---- Instances, chains, groups

namespace {
// The instance that this thread last counted, while no handle has gone since. Counting needs a reference
// already held, so the instance cannot go in the meantime.
struct LastInstance {
    tsplines_SurfInst handle = 0;
    Instance* instance = nullptr;
    std::uint64_t removals = ~std::uint64_t{0};
};
// Separate from the lookups by LastLookup: it points at the instance itself and not at the shared
// pointer in the table.
thread_local LastInstance lastInstance;

// Gives the remembered instance without the mutex, or null when the general path must be taken.
// Any removal from the instances, locks or references ends the match, even one of another handle.
Instance* counted(tsplines_SurfInst h) {
    const LastInstance& last = lastInstance;
    return h != 0 && last.handle == h && last.removals == removals.load(std::memory_order_acquire)
               ? last.instance
               : nullptr;
}
}  // namespace

// With a remembered instance the count goes up atomically and no mutex is taken. A handle that is
// not in the table is ignored.
void tsplines_ChainGroup_incRefCount(std::uint64_t handle) {
    if (Instance* i = counted(handle)) {
        ++i->refs;
        return;
    }
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    if (const auto it = t.instances.find(handle); it != t.instances.end()) {
        ++it->second->refs;
        lastInstance = {handle, it->second.get(), removals.load(std::memory_order_relaxed)};
    }
}

// Drops one reference and removes the instance from the table with the last one. The count is
// lowered exactly once, either without the mutex for a remembered instance or under it for others.
void tsplines_ChainGroup_decRefCount(std::uint64_t handle) {
    Instance* known = counted(handle);
    // fetch_sub answers the count from before: above 1, others still hold the instance and the
    // work is done. From 1 the count is now 0 and the code goes on to the removal.
    if (known && known->refs.fetch_sub(1) > 1) return;
    // Declared ahead of the guard, so it is destroyed after it: if this was the last pointer, the
    // instance is torn down with the mutex already released.
    std::shared_ptr<Instance> last;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = t.instances.find(handle);
    if (it == t.instances.end()) return;
    // Lowers the count only if the path above has not done so; lowering it again for a known
    // instance would take it below zero.
    if (!known && --it->second->refs > 0) {
        lastInstance = {handle, it->second.get(), removals.load(std::memory_order_relaxed)};
        return;
    }
    // Another thread may have counted a new reference between the subtraction above and the mutex;
    // the instance then stays.
    if (it->second->refs > 0) return;
    last = std::move(it->second);
    t.instances.erase(it);
    // Raised after the erase and still under the mutex, so that remembered pointers on all threads
    // stop matching.
    removals.fetch_add(1, std::memory_order_release);
}

// The remembered instance answers first, which spares the mutex for a handle that this thread has
// just counted.
bool tsplines_SurfInst_exists(tsplines_SurfInst instance) {
    return instance != 0 && (counted(instance) || find(instance) != nullptr);
}

// Unknown handles, 0 among them, give 0.
std::uint64_t tsplines_SurfInst_index(tsplines_SurfInst instance) {
    if (const Instance* i = counted(instance)) return i->index();
    const auto i = find(instance);
    return i ? i->index() : 0;
}

tsplines_ChainGroup tsplines_SurfInst_chainGroup(tsplines_SurfInst instance) {
    return find(instance) ? kDefaultGroup : 0;
}

tsplines_ChainGroup tsplines_getDefaultChainGroup() { return kDefaultGroup; }

// Accepted without effect; neither argument is read or written.
void tsplines_setChainGroupParent(tsplines_ChainGroup, tsplines_ChainGroup*) {}

bool tsplines_ChainGroup_hasFeatureFlag(tsplines_ChainGroup group, const char* name) {
    if (group != kDefaultGroup || !name) return false;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    return t.defaultGroup.flags.count(name) != 0;
}

// The flags are a set of names: switching one on twice is the same as once, and switching off an
// unknown one does nothing.
void tsplines_ChainGroup_setFeatureFlag(tsplines_ChainGroup group, const char* name, bool on) {
    if (group != kDefaultGroup || !name) return;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    if (on)
        t.defaultGroup.flags.insert(name);
    else
        t.defaultGroup.flags.erase(name);
}

// Kept as given; the calls that finish an edit take any value other than 0 as on.
void tsplines_ChainGroup_setAlignedTangentDefault(tsplines_ChainGroup group, int aligned) {
    if (group != kDefaultGroup) return;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    t.defaultGroup.alignedTangents = aligned;
}

int tsplines_ChainGroup_alignedTangentDefault(tsplines_ChainGroup group) {
    if (group != kDefaultGroup) return 0;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    return t.defaultGroup.alignedTangents;
}

void tsplines_ChainGroup_setRepeatingIndicesDefault(tsplines_ChainGroup group, int mode) {
    if (group != kDefaultGroup) return;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    t.defaultGroup.repeatingIndices = mode;
}

int tsplines_ChainGroup_repeatingIndicesDefault(tsplines_ChainGroup group) {
    if (group != kDefaultGroup) return 0;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    return t.defaultGroup.repeatingIndices;
}

// Takes no group, and keeps the switch with the defaults of the one group.
void tsplines_Analytics_setEnabled(int enabled) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    t.defaultGroup.analytics = enabled != 0;
}

bool tsplines_Analytics_isEnabled() {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    return t.defaultGroup.analytics;
}

// Copies the data onto a chain of its own. finalise() is not called, in contrast to newChain, and
// the reference floats, so a lock taken next owns the copy and destroying that lock lets it go.
tsplines_SurfInst tsplines_ChainGroup_getCopy(tsplines_SurfInst instance) {
    const auto from = find(instance);
    if (!from) return 0;
    std::uint64_t chain = 0;
    {
        Tables& t = tables();
        std::lock_guard guard(t.mutex);
        chain = t.chains++;
    }
    return adopt(std::make_shared<Instance>(chain, from->data()), true);
}

// Like tsplines_ChainGroup_getCopy, but the copy stays on the source's chain and is told by
// startFrom() which instance it starts from.
tsplines_SurfInst tsplines_ChainGroup_getInstance(tsplines_SurfInst instance) {
    const auto from = find(instance);
    if (!from) return 0;
    auto copy = std::make_shared<Instance>(from->chain(), from->data());
    copy->startFrom(from);
    return adopt(std::move(copy), true);
}

// The same object is equal at once; otherwise both surfaces are written out as text and compared,
// which costs time on large ones. Surfaces on different chains can be equal this way.
bool tsplines_ChainGroup_isSameSurface(tsplines_SurfInst a, tsplines_SurfInst b) {
    const auto x = find(a), y = find(b);
    if (!x || !y) return false;
    return x == y || saveText(x->data()) == saveText(y->data());
}

// ---- Locks and manipulation

tsplines_ChainLock tsplines_acquireChainLock(tsplines_SurfInst instance, int write) {
    // A lock ends up with three references: one for the instance and one for each original. A
    // caller's instance with a count of 1 goes to 4 and returns to 1 when the lock goes. A
    // floating one goes from 1 to 3 and then to 0, so it ends with its lock unless someone else
    // counted it.
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = t.instances.find(instance);
    if (it == t.instances.end()) return 0;
    const auto& inst = it->second;
    // Reading a finalised instance is allowed, writing is refused with 0.
    if (write && inst->finalised()) return 0;
    if (inst->floating)
        inst->floating = false;  // the lock adopts the reference it was made with
    else
        ++inst->refs;
    const std::uint64_t h = t.next++;
    Lock lock;
    lock.instance = inst;
    lock.write = write != 0;
    lock.original = instance;
    // Counted in place and not through tsplines_ChainGroup_incRefCount, which may lock the mutex
    // that is already held here.
    ++inst->refs;
    lock.originalGeom = instance;
    ++inst->refs;
    t.locks[h] = std::move(lock);
    return h;
}

// Takes the lock out of the table under the mutex and releases its references afterwards, because
// tsplines_ChainGroup_decRefCount may take the same mutex.
void tsplines_destroyChainLock(tsplines_ChainLock lock) {
    Lock gone;
    {
        Tables& t = tables();
        std::lock_guard guard(t.mutex);
        const auto it = t.locks.find(lock);
        if (it == t.locks.end()) return;
        gone = std::move(it->second);
        t.locks.erase(it);
        // The operation ends with its lock: edits through its handle are refused from now on.
        if (gone.op) t.manips.erase(gone.op);
        removals.fetch_add(1, std::memory_order_release);
    }
    tsplines_ChainGroup_decRefCount(gone.original);
    tsplines_ChainGroup_decRefCount(gone.originalGeom);
    // `gone` still owns the instance here, so its index can be read even if the releases above
    // emptied the count.
    tsplines_ChainGroup_decRefCount(gone.instance->index());
}

// The surface goes by the lock's own handle; 0 once the instance has left the table.
tsplines_TSplineSurface tsplines_ChainLock_surface(tsplines_ChainLock lock) {
    const Lock* l = lockOf(lock);
    return l && tsplines_SurfInst_exists(l->instance->index()) ? lock : 0;
}

// The handle comes with a reference for the caller, as do those of the two original getters.
tsplines_SurfInst tsplines_ChainLock_surfInst(tsplines_ChainLock lock) {
    const Lock* l = lockOf(lock);
    return l ? handOut(l->instance->index()) : 0;
}

// 0 when the original was set to 0 or its instance is no longer in the table.
tsplines_SurfInst tsplines_ChainLock_originalSurfInst(tsplines_ChainLock lock) {
    const Lock* l = lockOf(lock);
    return l && tsplines_SurfInst_exists(l->original) ? handOut(l->original) : 0;
}

// The lock's reference moves from the old original to the new one, so that the single release in
// tsplines_destroyChainLock still balances. Setting the same handle again changes no count.
void tsplines_ChainLock_setOriginalSurfInst(tsplines_ChainLock lock, tsplines_SurfInst original) {
    Lock* l = lockOf(lock);
    if (!l || l->original == original) return;
    tsplines_ChainGroup_incRefCount(original);
    tsplines_ChainGroup_decRefCount(l->original);
    l->original = original;
}

tsplines_SurfInst tsplines_ChainLock_originalGeomInst(tsplines_ChainLock lock) {
    const Lock* l = lockOf(lock);
    return l && tsplines_SurfInst_exists(l->originalGeom) ? handOut(l->originalGeom) : 0;
}

// Sets the field that tsplines_ChainLock_originalGeomInst reads, not the one behind
// tsplines_ChainLock_originalSurfInst.
void tsplines_ChainLock_setOriginalRef(tsplines_ChainLock lock, tsplines_SurfInst original) {
    Lock* l = lockOf(lock);
    if (!l || l->originalGeom == original) return;
    tsplines_ChainGroup_incRefCount(original);
    tsplines_ChainGroup_decRefCount(l->originalGeom);
    l->originalGeom = original;
}

// The first call makes the operation and later calls return the same one, so the edit count goes
// on across them. 0 for a read lock or a finalised instance.
tsplines_SurfManip tsplines_ChainLock_getOp(tsplines_ChainLock lock, std::uint8_t) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = t.locks.find(lock);
    if (it == t.locks.end() || !it->second.write || it->second.instance->finalised()) return 0;
    if (!it->second.op) {
        it->second.op = t.next++;
        t.manips[it->second.op] = {lock, 0};
    }
    return it->second.op;
}

std::uint32_t tsplines_SurfManip_getManipCount(tsplines_SurfManip op) {
    const Manip* m = manipOf(op);
    return m ? m->count : 0;
}

// The aligned-tangent default is read at this moment, so a change to it while the edit was under
// way still counts.
void tsplines_SurfManip_finalize(tsplines_SurfManip op) {
    if (Instance* i = edited(op))
        i->finishEdit(tsplines_ChainGroup_alignedTangentDefault(kDefaultGroup) != 0);
}

// Brings a surface into the state for a document: balanced knots and extended T-junctions near
// stars. Where neither step has anything to do the instance is left alone and the edit count
// stays.
void tsplines_FnRepair_prepareForDocument(tsplines_SurfManip op) {
    Instance* i = edited(op);
    if (!i) return;
    const bool balanced = i->data().mesh.knotsBalanced();
    if (balanced && !tsengine::tJunctionsNearStars(i->data().mesh)) return;
    // The knots first, then the T-junctions that the faces round a star cannot follow. Knots that no number
    // of passes balances stay as they were, so that a second preparation finds what the first left.
    SurfaceData probe = i->data();
    bool repaired = false;
    if (!balanced) {
        repaired = probe.mesh.balanceKnots();
        // A balancing that failed may have changed the copy already; the T-junction step has to
        // start from the original mesh.
        if (!repaired) probe.mesh = i->data().mesh;
    }
    const bool extended = tsengine::extendTJunctions(probe);
    if (!repaired && !extended) return;
    // Both steps go in as one assignment and count as one edit.
    i->edit() = std::move(probe);
    ++manipOf(op)->count;
}

// True also when the knots were balanced already, without counting an edit. If balancing fails or
// leaves an invalid mesh the answer is false and the instance keeps its mesh.
bool tsplines_FnRepair_repairKnots(tsplines_SurfManip op) {
    Instance* i = edited(op);
    if (!i) return false;
    if (i->data().mesh.knotsBalanced()) return true;
    Mesh probe = i->data().mesh;
    if (!probe.balanceKnots() || !probe.isValid()) return false;
    i->edit().mesh = std::move(probe);
    ++manipOf(op)->count;
    return true;
}

// ---- Containers

struct tsplines_ContCallbacksTable {
    // Slots are null until set, and the tsplines_Container calls test a slot before using it, so a
    // table may be filled only in part. The first argument of a container slot is the opaque data
    // pointer that stands beside the table in a tsplines_Container.
    std::size_t (*size)(const void*) = nullptr;
    void (*clear)(void*) = nullptr;
    void* (*iteratorCreate)(void*) = nullptr;
    void (*iteratorDestroy)(void*) = nullptr;
    void (*iteratorBegin)(void*, void*) = nullptr;
    void (*iteratorEnd)(void*, void*) = nullptr;
    void (*iteratorAssign)(void*, const void*) = nullptr;
    void* (*iteratorDeref)(void*) = nullptr;
    void (*iteratorInc)(void*) = nullptr;
    bool (*iteratorNotEqual)(const void*, const void*) = nullptr;
    const void* (*data)(const void*) = nullptr;
    void* (*dataMutable)(void*) = nullptr;
    void (*reserve)(void*, std::size_t) = nullptr;
    void (*resize)(void*, std::size_t) = nullptr;
    void (*add)(void*, const void*) = nullptr;
    void (*destroy)(void*) = nullptr;
};

// The table belongs to the caller, who has to keep it as long as a container refers to it.
tsplines_ContCallbacks tsplines_createContCallbacks() { return new tsplines_ContCallbacksTable; }
void tsplines_destroyContCallbacks(tsplines_ContCallbacks table) { delete table; }
// Every slot of the table has the same setter.
#define TSPLINES_CONTAINER_SLOT(slot)                                                      \
    void tsplines_setContCallbacks_##slot(tsplines_ContCallbacks t,                        \
                                          decltype(tsplines_ContCallbacksTable::slot) f) { \
        if (t) t->slot = f;                                                                \
    }
// Makes tsplines_setContCallbacks_size. The parameter type is taken from the slot by decltype, so
// a setter cannot drift from its slot; a null table is ignored.
TSPLINES_CONTAINER_SLOT(size)
TSPLINES_CONTAINER_SLOT(clear)
TSPLINES_CONTAINER_SLOT(iteratorCreate)
TSPLINES_CONTAINER_SLOT(iteratorDestroy)
TSPLINES_CONTAINER_SLOT(iteratorBegin)
TSPLINES_CONTAINER_SLOT(iteratorEnd)
TSPLINES_CONTAINER_SLOT(iteratorAssign)
TSPLINES_CONTAINER_SLOT(iteratorDeref)
TSPLINES_CONTAINER_SLOT(iteratorInc)
TSPLINES_CONTAINER_SLOT(iteratorNotEqual)
TSPLINES_CONTAINER_SLOT(data)
TSPLINES_CONTAINER_SLOT(dataMutable)
TSPLINES_CONTAINER_SLOT(reserve)
TSPLINES_CONTAINER_SLOT(resize)
TSPLINES_CONTAINER_SLOT(add)
TSPLINES_CONTAINER_SLOT(destroy)
#undef TSPLINES_CONTAINER_SLOT

std::size_t tsplines_Container_size(const tsplines_Container* c) {
    // Without a size callback the container counts as empty, so loops bounded by this size do
    // nothing.
    return c && c->callbacks && c->callbacks->size ? c->callbacks->size(c->data) : 0;
}
const void* tsplines_Container_data(const tsplines_Container* c) {
    return c && c->callbacks && c->callbacks->data ? c->callbacks->data(c->data) : nullptr;
}
void* tsplines_Container_dataMutable(const tsplines_Container* c) {
    return c && c->callbacks && c->callbacks->dataMutable ? c->callbacks->dataMutable(c->data) : nullptr;
}
void tsplines_Container_clear(const tsplines_Container* c) {
    if (c && c->callbacks && c->callbacks->clear) c->callbacks->clear(c->data);
}
void tsplines_Container_add(const tsplines_Container* c, const void* element) {
    if (c && c->callbacks && c->callbacks->add) c->callbacks->add(c->data, element);
}
void tsplines_Container_resize(const tsplines_Container* c, std::size_t n) {
    if (c && c->callbacks && c->callbacks->resize) c->callbacks->resize(c->data, n);
}
// Takes the table and the data apart instead of a container, and hands the data pointer on without
// testing it.
void tsplines_Container_destroy(tsplines_ContCallbacks callbacks, void* data) {
    if (callbacks && callbacks->destroy) callbacks->destroy(data);
}

// ---- Surface references

namespace {
// Stores the reference by value; the pointers in it still lead to the caller's storage.
tsplines_SurfRef newRef(Ref ref) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const std::uint64_t h = t.next++;
    t.refs[h] = ref;
    return h;
}

// The records of each update history, each instance in them counted.
std::map<std::uint64_t, std::vector<tsplines_Replacement>>& histories() {
    // Has no mutex of its own: it is used under the one in tables(), as are the maps of unfinished
    // surfaces, streams and NURBS values.
    static auto* table = new std::map<std::uint64_t, std::vector<tsplines_Replacement>>;
    return *table;
}

// Must be called without the tables' mutex held, since the releases may lock it.
void dropRecords(std::vector<tsplines_Replacement>& records) {
    for (const tsplines_Replacement& r : records) {
        tsplines_ChainGroup_decRefCount(r.oldInstance);
        tsplines_ChainGroup_decRefCount(r.newInstance);
    }
    records.clear();
}

// Moves a held handle to its successor, transitively, keeping the counts right.
void follow(tsplines_SurfInst* slot, const tsplines_Container* replacements) {
    // With records 5 to 8 and 8 to 9, a slot holding 5 ends at 9. The slot owns one reference all
    // the way. The bound ends the walk if the records form a ring.
    for (std::size_t guard = 0; guard < 1u << 20; ++guard) {
        const tsplines_Replacement* r = successorOf(replacements, *slot);
        if (!r) return;
        // The successor is counted before the old handle is released, so the slot is never without
        // a reference.
        tsplines_ChainGroup_incRefCount(r->newInstance);
        tsplines_ChainGroup_decRefCount(*slot);
        *slot = r->newInstance;
    }
}
}  // namespace

tsplines_SurfRef tsplines_createSurfRef() { return newRef({0, nullptr, nullptr}); }
// Keeps the address of the caller's handle; tsplines_SurfRef_runUpdates later writes the successor
// through it.
tsplines_SurfRef tsplines_createSurfRef_Surface(tsplines_SurfInst* instance) {
    return newRef({1, instance, nullptr});
}
tsplines_SurfRef tsplines_createSurfRef_Reader(tsplines_ChainLock* lock) {
    return newRef({2, lock, nullptr});
}
tsplines_SurfRef tsplines_createSurfRef_Topo(const tsplines_Container* items) {
    return newRef({4, nullptr, items});
}
// The history is stored by its handle and looked up when used, so a history destroyed in between
// is simply not found.
tsplines_SurfRef tsplines_createSurfRef_UpdateHistory(tsplines_UpdateHistory history) {
    return newRef({5, reinterpret_cast<void*>(static_cast<std::uintptr_t>(history)), nullptr});
}
// Type 7 with orientations, 6 without. Both are carried over by tsplines_updatePos and
// tsplines_updateOrients, not by tsplines_SurfRef_runUpdates.
tsplines_SurfRef tsplines_createSurfRef_Pos(const tsplines_Container* positions, bool orientations) {
    return newRef({static_cast<std::uint8_t>(orientations ? 7 : 6), nullptr, positions});
}

// A second handle onto the same storage: an update through either one shows in both.
tsplines_SurfRef tsplines_copySurfRef(tsplines_SurfRef ref) {
    const Ref* r = refOf(ref);
    return r ? newRef(*r) : 0;
}

// Forgets the entry and leaves the storage behind it alone. The counter goes up even for an
// unknown handle, which costs a fresh lookup and nothing more.
void tsplines_destroySurfRef(tsplines_SurfRef ref) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    t.refs.erase(ref);
    removals.fetch_add(1, std::memory_order_release);
}

std::uint8_t tsplines_SurfRef_type(tsplines_SurfRef ref) {
    const Ref* r = refOf(ref);
    return r ? r->type : 0;
}

// Applies replacement records to whatever the reference points at. Types without a case of their
// own are left as they are.
void tsplines_SurfRef_runUpdates(tsplines_SurfRef ref, const tsplines_Container* replacements) {
    Ref* r = refOf(ref);
    if (!r) return;
    switch (r->type) {
        case 1:
            follow(static_cast<tsplines_SurfInst*>(r->target), replacements);
            break;
        case 2: {
            // A reader moves on to the instance that replaced the one it holds.
            Lock* l = lockOf(*static_cast<tsplines_ChainLock*>(r->target));
            if (!l) break;
            tsplines_SurfInst held = l->instance->index();
            // `held` gets a reference of its own, as follow() releases what it moves away from and
            // the lock's reference must not be used up.
            tsplines_ChainGroup_incRefCount(held);
            follow(&held, replacements);
            if (const auto next = find(held); next && next != l->instance) {
                // This count is for the lock; the one in `held` is released at the end in either
                // case.
                tsplines_ChainGroup_incRefCount(held);
                // Read before the assignment, which may drop the last pointer to the old instance.
                const tsplines_SurfInst old = l->instance->index();
                l->instance = next;
                tsplines_ChainGroup_decRefCount(old);
            }
            tsplines_ChainGroup_decRefCount(held);
            break;
        }
        case 5: {
            const auto* records =
                static_cast<const tsplines_Replacement*>(tsplines_Container_data(replacements));
            const std::size_t n = replacements ? tsplines_Container_size(replacements) : 0;
            // With no records both ends of the range are equal and the copy is empty.
            std::vector<tsplines_Replacement> kept(records, records + (records ? n : 0));
            // Counted before the mutex is taken below, as counting may lock it too.
            for (const tsplines_Replacement& record : kept) {
                tsplines_ChainGroup_incRefCount(record.oldInstance);
                tsplines_ChainGroup_incRefCount(record.newInstance);
            }
            Tables& t = tables();
            std::lock_guard guard(t.mutex);
            const auto it = histories().find(reinterpret_cast<std::uintptr_t>(r->target));
            if (it != histories().end()) {
                // Records are appended, so the history keeps them in the order of the updates; the
                // counts taken above now belong to it.
                it->second.insert(it->second.end(), kept.begin(), kept.end());
                kept.clear();
            }
            for (const tsplines_Replacement& record : kept) {
                tsplines_ChainGroup_decRefCount(record.oldInstance);
                tsplines_ChainGroup_decRefCount(record.newInstance);
            }
            break;
        }
        case 4: {
            // Each item is walked along the records to its last successor, its index moved on the
            // way. The items are changed in the caller's container.
            auto* items = static_cast<tsplines_TopoItem*>(tsplines_Container_dataMutable(r->container));
            const std::size_t n = tsplines_Container_size(r->container);
            for (std::size_t i = 0; items && i < n; ++i)
                for (std::size_t guard = 0; guard < 1u << 20; ++guard) {
                    const tsplines_Replacement* rep = successorOf(replacements, items[i].instance);
                    if (!rep) break;
                    // All ones means no offset in the record and no index in the item, and either
                    // one leaves the index alone. An offset of 40 turns index 3 into 43.
                    if (rep->indexOffset != 0xFFFFFFFFu && items[i].index != 0xFFFFFFFFu)
                        items[i].index += rep->indexOffset;
                    // An item owns a reference to the instance it names, so the reference moves
                    // with the handle.
                    tsplines_ChainGroup_incRefCount(rep->newInstance);
                    tsplines_ChainGroup_decRefCount(items[i].instance);
                    items[i].instance = rep->newInstance;
                    // A vertex welded away is named by the one it went to.
                    if (const auto next = find(rep->newInstance); next && items[i].kind == 3)
                        for (std::size_t hop = 0; hop < 64; ++hop) {
                            // Welds can follow one another: where 7 went to 4 and 4 to 2, an item
                            // for vertex 7 ends at 2. The bound of 64 ends the walk on a ring.
                            const auto it = next->data().welded.find(items[i].index);
                            if (it == next->data().welded.end()) break;
                            items[i].index = it->second;
                        }
                }
            break;
        }
        default:
            break;
    }
}

tsplines_UpdateHistory tsplines_createUpdateHistory() {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const std::uint64_t h = t.next++;
    // Looking the handle up creates its empty list, which is what makes the history known from
    // here on.
    histories()[h];
    return h;
}

namespace {
// Drops the records of a history, and with `forget` the history itself.
void release(tsplines_UpdateHistory history, bool forget) {
    // The list is swapped out under the mutex and released after it, because dropRecords() must
    // run without it.
    std::vector<tsplines_Replacement> records;
    {
        Tables& t = tables();
        std::lock_guard guard(t.mutex);
        const auto it = histories().find(history);
        if (it == histories().end()) return;
        // The swap leaves an empty list behind, which is all that clearing needs; destroying then
        // erases the entry as well.
        records.swap(it->second);
        if (forget) histories().erase(it);
    }
    dropRecords(records);
}
}  // namespace

void tsplines_destroyUpdateHistory(tsplines_UpdateHistory history) { release(history, true); }

void tsplines_UpdateHistory_clear(tsplines_UpdateHistory history) { release(history, false); }

namespace {
// A copy of the records of a history, which keeps their counts; nothing for none.
std::optional<std::vector<tsplines_Replacement>> recordsOf(tsplines_UpdateHistory history) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = histories().find(history);
    if (it == histories().end()) return std::nullopt;
    return it->second;
}

// The records as a container for the walks that references use.
struct RecordList {
    // Owns the records together with a small callback table that exposes them, so that follow()
    // and tsplines_SurfRef_runUpdates can read a plain vector as a container.
    explicit RecordList(std::vector<tsplines_Replacement> records) : records(std::move(records)) {
        table = tsplines_createContCallbacks();
        tsplines_setContCallbacks_size(table, [](const void* d) {
            return static_cast<const std::vector<tsplines_Replacement>*>(d)->size();
        });
        tsplines_setContCallbacks_data(table, [](const void* d) -> const void* {
            return static_cast<const std::vector<tsplines_Replacement>*>(d)->data();
        });
        // `this->` matters: the parameter of the same name has just been moved from.
        pair = {table, &this->records};
    }
    // A copy would point into the other object's vector and delete the same table a second time.
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;
    ~RecordList() { tsplines_destroyContCallbacks(table); }
    std::vector<tsplines_Replacement> records;
    tsplines_ContCallbacks table = nullptr;
    tsplines_Container pair{};
};
}  // namespace

// Moves the caller's handle along the history. 33 stands for an unknown history or a null
// argument; 1 is returned whether or not the handle moved. The walk uses a copy of the records, as
// the counting in it may need the mutex.
tsplines_Code tsplines_UpdateHistory_update(tsplines_UpdateHistory history, tsplines_SurfInst* instance) {
    std::optional<std::vector<tsplines_Replacement>> records = recordsOf(history);
    if (!records || !instance) return 33;
    const RecordList list(std::move(*records));
    follow(instance, &list.pair);
    return 1;
}

tsplines_Code tsplines_UpdateHistory_updateTopo(tsplines_UpdateHistory history, tsplines_TopoItem* item) {
    std::optional<std::vector<tsplines_Replacement>> records = recordsOf(history);
    if (!records || !item) return 33;
    const RecordList list(std::move(*records));
    // The walk of an item container, over a container of this one item.
    std::vector<tsplines_TopoItem> one{*item};
    // The table, the item and the container are locals that the reference below only borrows, so
    // the reference is destroyed before the table.
    const tsplines_ContCallbacks table = tsplines_createContCallbacks();
    tsplines_setContCallbacks_size(
        table, [](const void* d) { return static_cast<const std::vector<tsplines_TopoItem>*>(d)->size(); });
    tsplines_setContCallbacks_dataMutable(
        table, [](void* d) -> void* { return static_cast<std::vector<tsplines_TopoItem>*>(d)->data(); });
    const tsplines_Container items{table, &one};
    const tsplines_SurfRef ref = tsplines_createSurfRef_Topo(&items);
    tsplines_SurfRef_runUpdates(ref, &list.pair);
    tsplines_destroySurfRef(ref);
    tsplines_destroyContCallbacks(table);
    *item = one.front();
    return 1;
}

// The handle stays usable and now names an empty reference of type 0.
void tsplines_SurfRef_clear(tsplines_SurfRef ref) {
    if (Ref* r = refOf(ref)) *r = Ref{};
}

// Read locks never block, so a reader has nothing to give up before an edit.
void tsplines_SurfRef_releaseReader(tsplines_SurfRef) {}

bool tsplines_SurfRef_hasSurface(tsplines_SurfRef ref, tsplines_SurfInst instance) {
    const Ref* r = refOf(ref);
    if (!r) return false;
    // A held handle matches itself, even the null one: an edit of no surface then fails as such (74).
    if (r->type == 1) return *static_cast<const tsplines_SurfInst*>(r->target) == instance;
    // From here on a null handle matches nothing, not even a history.
    if (instance == 0) return false;
    switch (r->type) {
        case 2: {
            const Lock* l = lockOf(*static_cast<const tsplines_ChainLock*>(r->target));
            return l && l->instance->index() == instance;
        }
        case 4: {
            const auto* items = static_cast<const tsplines_TopoItem*>(tsplines_Container_data(r->container));
            const std::size_t n = tsplines_Container_size(r->container);
            for (std::size_t i = 0; items && i < n; ++i)
                if (items[i].instance == instance) return true;
            return false;
        }
        case 5:
            // A history keeps the records of whichever surfaces it is registered for.
            return true;
        default:
            return false;
    }
}

const tsplines_Container* tsplines_SurfRef_opaqueContainer(tsplines_SurfRef ref) {
    const Ref* r = refOf(ref);
    return r ? r->container : nullptr;
}

// Container types ask the container, so the size follows its current content. The others count 1
// while their pointer is set, which for a history means a handle other than 0.
std::size_t tsplines_SurfRef_size(tsplines_SurfRef ref) {
    const Ref* r = refOf(ref);
    if (!r) return 0;
    if (r->container) return tsplines_Container_size(r->container);
    return r->target ? 1 : 0;
}

// For a history the result is its handle in the shape of a pointer, not memory to read.
const void* tsplines_SurfRef_data(tsplines_SurfRef ref) {
    const Ref* r = refOf(ref);
    if (!r) return nullptr;
    return r->container ? tsplines_Container_data(r->container) : r->target;
}

// No reference is counted for the caller, unlike with tsplines_ChainLock_surfInst. Container and
// history types have no single surface and give 0.
tsplines_SurfInst tsplines_SurfRef_surface(tsplines_SurfRef ref) {
    const Ref* r = refOf(ref);
    if (!r || !r->target) return 0;
    if (r->type == 1) return *static_cast<const tsplines_SurfInst*>(r->target);
    if (r->type == 2) {
        const Lock* l = lockOf(*static_cast<const tsplines_ChainLock*>(r->target));
        return l ? l->instance->index() : 0;
    }
    return 0;
}

// Moves positions over one replacement record. 74 stands for a null or unknown instance, 3 for no
// successor, 1 for a step taken. *instance is only read; tsplines_updateSurface moves the handle
// itself.
tsplines_Code tsplines_updatePos(const tsplines_Container* positions, tsplines_SurfInst* instance,
                                 const tsplines_Container* replacements) {
    if (!instance || !tsplines_SurfInst_exists(*instance)) return 74;
    const tsplines_Replacement* r = successorOf(replacements, *instance);
    if (!r) return 3;
    // Vertex, edge and face ids survive an edit; only an append moves them by its offset.
    if (r->indexOffset != 0xFFFFFFFFu) {
        // Positions marked with an index of all ones name nothing and keep that mark. With an
        // offset of 100, index 7 becomes 107.
        auto* p = static_cast<tsplines_PosPart*>(tsplines_Container_dataMutable(positions));
        const std::size_t n = tsplines_Container_size(positions);
        for (std::size_t i = 0; p && i < n; ++i)
            if (p[i].index != 0xFFFFFFFFu) p[i].index += r->indexOffset;
    }
    return 1;
}

tsplines_Code tsplines_updateOrients(const tsplines_Container* positions, const tsplines_Container* spokes,
                                     tsplines_SurfInst* instance, const tsplines_Container* replacements) {
    const tsplines_Code code = tsplines_updatePos(positions, instance, replacements);
    // tsplines_updatePos leaves *instance as it was, so the same record is found again for the
    // spokes.
    const tsplines_Replacement* r = successorOf(replacements, instance ? *instance : 0);
    if (r && r->indexOffset != 0xFFFFFFFFu) {
        auto* s = static_cast<std::uint32_t*>(tsplines_Container_dataMutable(spokes));
        const std::size_t n = tsplines_Container_size(spokes);
        for (std::size_t i = 0; s && i < n; ++i)
            if (s[i] != 0xFFFFFFFFu) s[i] += r->indexOffset;
    }
    return code;
}

// Follows the records to the end, not just one step, and moves the caller's reference along.
void tsplines_updateSurface(tsplines_SurfInst* instance, const tsplines_Container* replacements) {
    if (instance) follow(instance, replacements);
}

std::uint32_t tsplines_SurfOrient_ngonSpoke(const tsplines_PosPart*, std::uint32_t aux,
                                            tsplines_TSplineSurface) {
    // The spoke is carried in `aux` as it stands; the position and the surface play no part.
    return aux;
}

// ---- Topology

bool tsplines_TSplineSurface_exists(tsplines_TSplineSurface surface, std::uint32_t index,
                                    std::uint32_t kind) {
    // Kinds are 0 edge, 1 face, 2 link, 3 vertex and 4 grip. The bound is tested before the cast,
    // so no value outside the enumeration reaches the mesh.
    const Instance* i = surfaceOf(surface);
    return i && kind <= 4 && i->data().mesh.exists(index, static_cast<Kind>(kind));
}

bool tsplines_Vert_exists(tsplines_TSplineSurface surface, std::uint32_t vertex) {
    return tsplines_TSplineSurface_exists(surface, vertex, 3);
}

bool tsplines_FnTopology_getBorderVerts(tsplines_TSplineSurface surface, std::uint32_t* out,
                                        std::uint32_t* count) {
    // Walks the whole vertex array and filters by exists(), since slots of removed vertices stay
    // in it. An unknown surface gives an empty list, which counts as success.
    const Instance* i = surfaceOf(surface);
    std::vector<std::uint32_t> list;
    if (i)
        for (std::uint32_t v = 0; v < i->data().mesh.vertices.size(); ++v)
            if (i->data().mesh.exists(v, Kind::kVertex) && i->data().mesh.onBorder(v)) list.push_back(v);
    return answerList(list, out, count);
}

bool tsplines_getVertEdges(tsplines_TSplineSurface surface, std::uint32_t vertex, std::uint32_t* out,
                           std::uint32_t* count) {
    const Instance* i = surfaceOf(surface);
    return answerList(i ? i->data().mesh.vertexEdges(vertex) : std::vector<std::uint32_t>{}, out, count);
}

bool tsplines_getVertFaces(tsplines_TSplineSurface surface, std::uint32_t vertex, std::uint32_t* out,
                           std::uint32_t* count) {
    const Instance* i = surfaceOf(surface);
    return answerList(i ? i->data().mesh.vertexFaces(vertex) : std::vector<std::uint32_t>{}, out, count);
}

// Lists the sides of a face in the order of its links: link, tail vertex, edge, face across,
// corner flag and the tail's parameter position.
bool tsplines_Face_sides(tsplines_TSplineSurface surface, std::uint32_t face, tsplines_FaceSide* out,
                         std::uint32_t* count) {
    const Instance* i = surfaceOf(surface);
    // A face that does not exist answers false with a count of 0; a buffer too small answers false
    // with the count that is needed.
    if (!i || !i->data().mesh.exists(face, Kind::kFace)) {
        *count = 0;
        return false;
    }
    const Mesh& mesh = i->data().mesh;
    std::vector<tsplines_FaceSide> sides;
    for (const std::uint32_t l : mesh.faceLinks(face)) {
        const Link& link = mesh.links[l];
        const auto at = facePosition(mesh, face, link.tail);
        // The twin link lies in the neighbouring face; on a border there is none and the side says
        // kNone.
        const std::uint32_t across = link.twin == kNone ? kNone : mesh.links[link.twin].face;
        // A tail without a parameter position is given as (0, 0), so the numbers alone do not tell
        // it from a corner at the origin.
        sides.push_back({l, link.tail, link.edge, across, link.corner ? 1u : 0u, at ? (*at)[0] : 0.0,
                         at ? (*at)[1] : 0.0});
    }
    const bool fits = sides.size() <= *count;
    if (fits && out) std::copy(sides.begin(), sides.end(), out);
    *count = static_cast<std::uint32_t>(sides.size());
    return fits;
}

std::uint32_t tsplines_TSplineSurface_count(tsplines_TSplineSurface surface, std::uint32_t kind) {
    const Instance* i = surfaceOf(surface);
    return i && kind <= 4 ? i->data().mesh.count(static_cast<Kind>(kind)) : 0;
}

std::uint32_t tsplines_TSplineSurface_topoEnd(tsplines_TSplineSurface surface) {
    // 0 means a mesh without elements, the state that the primitive builders and the loader ask
    // for.
    const Instance* i = surfaceOf(surface);
    return i ? i->data().mesh.topoEnd() : 0;
}

std::uint32_t tsplines_TSplineSurface_topoEnd(tsplines_TSplineSurface surface, std::uint32_t kind) {
    const Instance* i = surfaceOf(surface);
    if (!i) return 0;
    // The ends are array sizes and so cover dead slots as well: a loop up to them has to ask
    // tsplines_TSplineSurface_exists for each index.
    const Mesh& m = i->data().mesh;
    switch (kind) {
        case 0:
            return static_cast<std::uint32_t>(m.edges.size());
        case 1:
            return static_cast<std::uint32_t>(m.faces.size());
        case 2:
            return static_cast<std::uint32_t>(m.links.size());
        case 3:
            return static_cast<std::uint32_t>(m.vertices.size());
        case 4:
            return static_cast<std::uint32_t>(m.grips.size());
        default:
            return 0;
    }
}

std::uint32_t tsplines_TSplineSurface_faceCount(tsplines_TSplineSurface surface) {
    return tsplines_TSplineSurface_count(surface, 1);
}

// ---- Evaluation

bool tsplines_CFnExtract_getSurfPoint3d(tsplines_TSplineSurface surface, std::uint32_t vertex,
                                        tsplines_Point* point) {
    const Instance* i = surfaceOf(surface);
    if (!i || !point || !i->data().mesh.exists(vertex, Kind::kVertex)) return false;
    // Held for the whole evaluation, so the extraction cannot go while it is read. A vertex
    // without a limit point gives false and leaves *point alone.
    const auto ex = i->extraction();
    const auto p = vertexLimit(i->data().mesh, *ex, vertex);
    if (!p) return false;
    *point = {(*p)[0], (*p)[1], (*p)[2], 1.0};
    return true;
}

bool tsplines_CFnExtract_getFacePoint3d(tsplines_TSplineSurface surface, std::uint32_t face, double u,
                                        double v, double point[3]) {
    const Instance* i = surfaceOf(surface);
    if (!i || !i->data().mesh.exists(face, Kind::kFace)) return false;
    // The extraction is indexed by face id, which is why the face is checked first.
    const auto ex = i->extraction();
    const auto p = evaluateFace(ex->faces[face], u, v);
    if (!p) return false;
    std::copy(p->begin(), p->end(), point);
    return true;
}

bool tsplines_CFnExtract_isComplete(tsplines_TSplineSurface surface, const char** why) {
    const Instance* i = surfaceOf(surface);
    if (!i) return false;
    const auto ex = i->extraction();
    if (why) {
        // One text per thread: the pointer given out stays good until the same thread asks for a
        // reason again.
        static thread_local std::string text;
        text = ex->failure;
        *why = text.c_str();
    }
    return ex->complete();
}

std::uint32_t tsplines_CFnExtract_patchCount(tsplines_TSplineSurface surface, std::uint32_t face) {
    const Instance* i = surfaceOf(surface);
    if (!i || !i->data().mesh.exists(face, Kind::kFace)) return 0;
    return static_cast<std::uint32_t>(i->extraction()->faces[face].patches.size());
}

// `patch` counts within the face, from 0, while tsplines_Patch_getPatch3d counts over the whole
// surface.
bool tsplines_CFnExtract_patch(tsplines_TSplineSurface surface, std::uint32_t face, std::uint32_t patch,
                               double range[4], double points[64]) {
    const Instance* i = surfaceOf(surface);
    if (!i || !i->data().mesh.exists(face, Kind::kFace)) return false;
    const auto ex = i->extraction();
    const auto& list = ex->faces[face].patches;
    if (patch >= list.size()) return false;
    const Patch& p = list[patch];
    range[0] = p.u0, range[1] = p.u1, range[2] = p.v0, range[3] = p.v1;
    // Sixteen homogeneous points of four numbers fill the 64 places; point 5 takes places 20 to
    // 23.
    for (std::size_t k = 0; k < 16; ++k) std::copy(p.points[k].begin(), p.points[k].end(), points + 4 * k);
    return true;
}

double tsplines_CFnExtract_volume(tsplines_TSplineSurface surface) {
    const Instance* i = surfaceOf(surface);
    return i ? patchVolume(*i->extraction()) : 0.0;
}

double tsplines_CFnExtract_area(tsplines_TSplineSurface surface) {
    const Instance* i = surfaceOf(surface);
    return i ? patchArea(*i->extraction()) : 0.0;
}

// ---- Grips and creases

std::uint32_t tsplines_Vert_centralGrip(tsplines_TSplineSurface surface, std::uint32_t vertex) {
    const Instance* i = surfaceOf(surface);
    // kNone for a vertex or surface that does not exist.
    return i && i->data().mesh.exists(vertex, Kind::kVertex) ? i->data().mesh.vertices[vertex].grip : kNone;
}

bool tsplines_Grip_getPoint(tsplines_TSplineSurface surface, std::uint32_t grip, double hpoint[4]) {
    const Instance* i = surfaceOf(surface);
    if (!i || !i->data().mesh.exists(grip, Kind::kGrip)) return false;
    const auto& p = i->data().mesh.grips[grip].point;
    std::copy(p.begin(), p.end(), hpoint);
    return true;
}

bool tsplines_FnGrip_setPoint(tsplines_SurfManip op, std::uint32_t grip, const double hpoint[4]) {
    Instance* i = edited(op);
    if (!i || !i->data().mesh.exists(grip, Kind::kGrip)) return false;
    // All four numbers are tested before anything is written, so a refusal leaves the grip where
    // it was.
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(hpoint[k])) return false;
    if (!(hpoint[3] > 0)) return false;
    // Writes this one grip and no other; mirror images and neighbouring grips are not moved here.
    std::copy(hpoint, hpoint + 4, i->edit().mesh.grips[grip].point.begin());
    ++manipOf(op)->count;
    return true;
}

double tsplines_Edge_interval(tsplines_TSplineSurface surface, std::uint32_t edge) {
    const Instance* i = surfaceOf(surface);
    return i && i->data().mesh.exists(edge, Kind::kEdge) ? i->data().mesh.edges[edge].interval : 0.0;
}

bool tsplines_Edge_isCrease(tsplines_TSplineSurface surface, std::uint32_t edge) {
    const Instance* i = surfaceOf(surface);
    return i && i->data().mesh.exists(edge, Kind::kEdge) && i->data().mesh.edges[edge].crease;
}

bool tsplines_FnCrease_setEdges(tsplines_SurfManip op, const std::uint32_t* edges, std::uint32_t count,
                                bool crease) {
    // Two passes come before the change: one makes sure that each edge exists, so that no list is
    // half applied, the other looks for an edge that would really change. A call that changes
    // nothing is a success and counts no edit.
    Instance* i = edited(op);
    if (!i || (count && !edges)) return false;
    for (std::uint32_t k = 0; k < count; ++k)
        if (!i->data().mesh.exists(edges[k], Kind::kEdge)) return false;
    bool changed = false;
    for (std::uint32_t k = 0; k < count; ++k)
        changed = changed || i->data().mesh.edges[edges[k]].crease != crease;
    if (!changed) return true;
    Mesh& m = i->edit().mesh;
    for (std::uint32_t k = 0; k < count; ++k) m.edges[edges[k]].crease = crease;
    ++manipOf(op)->count;
    return true;
}

// ---- Files

bool tsplines_writeSurface(tsplines_SurfInst instance, void (*write)(void*, const char*, std::size_t),
                           void* context) {
    const auto i = find(instance);
    if (!i || !write) return false;
    // The text goes to the callback in one piece and lives only for that call.
    const std::string text = saveText(i->data());
    write(context, text.data(), text.size());
    return true;
}

// Reads exactly `size` bytes, so the text needs no terminating zero. The new instance is finalised
// and its one reference belongs to the caller; text that does not load gives 0.
tsplines_SurfInst tsplines_readSurface(const char* text, std::size_t size) {
    if (!text) return 0;
    auto data = loadText(std::string(text, size));
    return data ? newChain(std::move(*data)) : 0;
}

// ---- Building

namespace {
// A surface that is being filled and has no chain or reference count yet;
// tsplines_ChainGroup_createChain turns it into an instance.
struct NewSurface {
    SurfaceData data;
};

std::map<std::uint64_t, std::unique_ptr<NewSurface>>& newSurfaces() {
    static auto* table = new std::map<std::uint64_t, std::unique_ptr<NewSurface>>;
    return *table;
}

// (2, 4, 6) with weight 2 becomes (1, 2, 3). A weight of 0 is taken as 1, so such a point keeps
// its numbers.
std::array<double, 3> cartesian(const tsplines_Point& p) {
    const double w = p.w != 0 ? p.w : 1.0;
    return {p.x / w, p.y / w, p.z / w};
}

// Takes the numbers as they stand; the weight is not looked at.
std::array<double, 3> direction(const tsplines_Point& p) { return {p.x, p.y, p.z}; }

// Corner primitives: the frame's origin and axes.
Frame cornerFrame(const tsplines_Plane& plane) {
    // The axes are neither normalised nor made perpendicular. frameUsable() later turns away axes
    // that are not finite or have no length.
    Frame f;
    f.origin = cartesian(plane.origin);
    f.x = direction(plane.u), f.y = direction(plane.v), f.z = direction(plane.normal);
    return f;
}

// Centred primitives: the frame's axes about its origin shifted by the centre.
Frame centredFrame(const tsplines_Plane& plane, const tsplines_Point& centre) {
    Frame f = cornerFrame(plane);
    const auto c = cartesian(centre);
    // The centre is added in the coordinates of the plane's origin, not measured along the frame's
    // axes.
    for (std::size_t k = 0; k < 3; ++k) f.origin[k] += c[k];
    return f;
}

// Asks for finite numbers and axes of some length; it does not ask for right angles.
bool frameUsable(const Frame& f) {
    auto norm = [](const std::array<double, 3>& v) {
        return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    };
    for (const auto& v : {f.origin, f.x, f.y, f.z})
        for (const double c : v)
            if (!std::isfinite(c)) return false;
    return norm(f.x) > 0 && norm(f.y) > 0 && norm(f.z) > 0;
}

// The common end of the primitive builders. 27 stands for an operation that cannot edit, 6 for a
// shape that could not be made, an unusable frame, a surface that is not empty, or mirrors that do
// not fit.
tsplines_Code build(tsplines_SurfManip op, std::optional<Mesh> mesh, const Frame& frame,
                    const std::array<double, 3>& centre, unsigned mirrors) {
    Instance* i = edited(op);
    if (!i) return 27;
    // A topoEnd() of 0 means that no element exists yet: a primitive is not merged into an
    // existing mesh.
    if (!mesh || !frameUsable(frame) || i->data().mesh.topoEnd() != 0) return 6;
    SurfaceData& data = i->edit();
    data.mesh = std::move(*mesh);
    // A flag that the shape cannot honour fails the build rather than giving a surface without its mirror.
    if (!addMirrors(data, centre, {frame.x, frame.y, frame.z}, mirrors)) return 6;
    ++manipOf(op)->count;
    return 1;
}

// Packs three switches into the bits 1, 2 and 4: the first and third together give 5.
unsigned flags(bool a, bool b, bool c) { return (a ? 1u : 0u) | (b ? 2u : 0u) | (c ? 4u : 0u); }
}  // namespace

tsplines_NewSurface tsplines_createTSplineSurface_VersionTag(const tsplines_VersionTag* version) {
    auto made = std::make_unique<NewSurface>();
    // No tag, or a tag with version 0, gives the current version.
    made->data.version = version && version->version ? version->version : kCurrentVersion;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const std::uint64_t h = t.next++;
    newSurfaces()[h] = std::move(made);
    return h;
}

// On success the unfinished surface's handle is used up and its data moves into the instance. With
// a wrong group the answer is 0 and the surface stays, so the call can be repeated.
tsplines_SurfInst tsplines_ChainGroup_createChain(tsplines_ChainGroup group, tsplines_NewSurface surface) {
    std::unique_ptr<NewSurface> taken;
    std::uint64_t chain = 0;
    {
        Tables& t = tables();
        std::lock_guard guard(t.mutex);
        const auto it = newSurfaces().find(surface);
        if (group != kDefaultGroup || it == newSurfaces().end()) return 0;
        taken = std::move(it->second);
        newSurfaces().erase(it);
        chain = t.chains++;
    }
    // Neither finalised nor floating: the caller keeps the reference, and a write lock can follow
    // to fill the surface.
    return adopt(std::make_shared<Instance>(chain, std::move(taken->data)), false);
}

// For a surface that did not go into a chain; after tsplines_ChainGroup_createChain the handle is
// unknown and the call does nothing.
void tsplines_destroyTSplineSurface(tsplines_NewSurface surface) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    newSurfaces().erase(surface);
}

std::uint32_t tsplines_currentBehaviorVersion() { return kCurrentVersion; }

tsplines_Code tsplines_FnBuild_buildBoxSym(tsplines_SurfManip op, const tsplines_BoxBlock* b) {
    if (!b) return 6;
    const Frame frame = cornerFrame(b->frame);
    const auto lo = direction(b->low), hi = direction(b->high);
    std::array<double, 3> mid{};
    // The mirrors pass through the middle of the box, taken in frame coordinates and mapped out
    // afterwards: from (0, 0, 0) to (4, 2, 6) it is (2, 1, 3).
    for (std::size_t k = 0; k < 3; ++k) mid[k] = 0.5 * (lo[k] + hi[k]);
    return build(op, buildBox(frame, lo, hi, b->count1, b->count2, b->count3), frame, frame.map(mid),
                 flags(b->flag1, b->flag2, b->flag3));
}

tsplines_Code tsplines_FnBuild_buildCylinderSym(tsplines_SurfManip op, const tsplines_CylinderBlock* b) {
    if (!b) return 6;
    const Frame frame = centredFrame(b->frame, b->centre);
    // The frame's origin is at the base, so the mirror centre lies half the height up the axis:
    // (0, 0, 5) for a height of 10.
    return build(op, buildCylinder(frame, b->radius, b->height, b->count1, b->count2), frame,
                 frame.map({0, 0, 0.5 * b->height}), flags(b->flag1, b->flag2, b->flag3));
}

tsplines_Code tsplines_FnBuild_buildPlaneSym(tsplines_SurfManip op, const tsplines_PlaneBlock* b) {
    if (!b) return 6;
    const Frame frame = cornerFrame(b->frame);
    // The corners are homogeneous here and are divided by their weights before use.
    const double x0 = b->low.x / b->low.w, y0 = b->low.y / b->low.w, x1 = b->high.x / b->high.w,
                 y1 = b->high.y / b->high.w;
    // From (0, 0) to (4, 2) the mirrors meet at (2, 1, 0). A plane has two mirror switches, and
    // the third is passed as off.
    return build(op, buildPlane(frame, x0, y0, x1, y1, b->count1, b->count2), frame,
                 frame.map({0.5 * (x0 + x1), 0.5 * (y0 + y1), 0}), flags(b->flag1, b->flag2, false));
}

tsplines_Code tsplines_FnBuild_buildQuadballSym(tsplines_SurfManip op, const tsplines_QuadballBlock* b) {
    if (!b) return 6;
    // The frame is shifted to the centre first, so its origin serves as the mirror centre too, as
    // for the sphere and the torus.
    const Frame frame = centredFrame(b->frame, b->centre);
    return build(op, buildQuadball(frame, b->radius, b->count), frame, frame.origin,
                 flags(b->flag1, b->flag2, b->flag3));
}

tsplines_Code tsplines_FnBuild_buildSphereSym(tsplines_SurfManip op, const tsplines_SphereBlock* b) {
    if (!b) return 6;
    const Frame frame = centredFrame(b->frame, b->centre);
    return build(op, buildSphere(frame, b->radius, b->count1, b->count2), frame, frame.origin,
                 flags(b->flag1, b->flag2, b->flag3));
}

tsplines_Code tsplines_FnBuild_buildTorusSym(tsplines_SurfManip op, const tsplines_TorusBlock* b) {
    if (!b) return 6;
    const Frame frame = centredFrame(b->frame, b->centre);
    return build(op, buildTorus(frame, b->radius1, b->radius2, b->count1, b->count2), frame, frame.origin,
                 flags(b->flag1, b->flag2, b->flag3));
}

namespace {
// Copies a container's elements out as a vector. T must have the very layout of the elements,
// since the memory is just reinterpreted. Without a data callback the list is empty.
template <class T>
std::vector<T> elements(const tsplines_Container* c) {
    const auto* data = static_cast<const T*>(tsplines_Container_data(c));
    const std::size_t n = tsplines_Container_size(c);
    return data ? std::vector<T>(data, data + n) : std::vector<T>{};
}

// Turns a change into 1 with the edit counted, and no change into 3; both are successes. Call it
// only for an operation that edited() has accepted, as the lookup is not tested.
tsplines_Code changedCode(tsplines_SurfManip op, bool changed) {
    if (changed) ++manipOf(op)->count;
    return changed ? 1 : 3;
}

/// The T-spline of a NURBS value, finished on a chain of its own; 0 where the value makes none.
tsplines_SurfInst constructed(const Nurbs& n) {
    auto mesh = fromNurbs(n);
    if (!mesh) return 0;
    SurfaceData data;
    data.mesh = std::move(*mesh);
    std::uint64_t chain = 0;
    {
        Tables& t = tables();
        std::lock_guard guard(t.mutex);
        chain = t.chains++;
    }
    auto instance = std::make_shared<Instance>(chain, std::move(data));
    // Ends with finishEdit() and the aligned-tangent default, where newChain calls finalise().
    instance->finishEdit(tsplines_ChainGroup_alignedTangentDefault(kDefaultGroup) != 0);
    return adopt(std::move(instance), false);
}
}  // namespace

tsplines_Code tsplines_FnBuild_fillHole(tsplines_SurfManip op, const tsplines_Container* edges,
                                        std::uint8_t mode, bool) {
    Instance* i = edited(op);
    if (!i) return 27;
    // Only mode 3 is handled; the others give 16 before any work is done.
    if (mode != 3) return 16;
    const auto list = elements<std::uint32_t>(edges);
    SurfaceData probe = i->data();
    const std::uint8_t code = fillHoles(probe, list);
    // Results of the engine other than done and unchanged are handed to the caller as the code,
    // and the copy is dropped.
    if (code != tsengine::kDone && code != tsengine::kUnchanged) return code;
    const bool changed = code == tsengine::kDone;
    if (changed) i->edit() = std::move(probe);
    return changedCode(op, changed);
}

tsplines_SurfInst tsplines_FnNurbs_constructTSpline(const double* uKnots, std::uint32_t uKnotCount,
                                                    const double* vKnots, std::uint32_t vKnotCount,
                                                    std::uint32_t uPoles, std::uint32_t vPoles,
                                                    const double* poles, const double* weights) {
    // The limit of 2^20 poles in each direction keeps the product within 2^40, and thus within a
    // 64-bit size.
    if (!uKnots || !vKnots || !poles || uPoles > (1u << 20) || vPoles > (1u << 20)) return 0;
    Nurbs n;
    n.uKnots.assign(uKnots, uKnots + uKnotCount);
    n.vKnots.assign(vKnots, vKnots + vKnotCount);
    n.uCount = uPoles, n.vCount = vPoles;
    // One factor is widened first, so that the product is not formed in 32 bits.
    const std::size_t count = std::size_t{uPoles} * vPoles;
    for (std::size_t i = 0; i < count; ++i)
        n.poles.push_back({poles[3 * i], poles[3 * i + 1], poles[3 * i + 2]});
    if (weights) n.weights.assign(weights, weights + count);
    return constructed(n);
}

// ---- Edits

namespace {
// Runs an edit on a copy of the data, which replaces the instance's only where it changed something.
template <class Edit>
tsplines_Code editData(tsplines_SurfManip op, Edit&& edit) {
    // 27 means that the operation cannot edit, 14 that the edit refused its input, 1 changed, 3
    // unchanged. An edit may stop halfway and set `ok` to false, since only the copy has been
    // touched; the price is a copy of the whole surface on each call.
    Instance* i = edited(op);
    if (!i) return 27;
    SurfaceData probe = i->data();
    bool ok = true;
    const bool changed = edit(probe, ok);
    if (!ok) return 14;
    if (changed) i->edit() = std::move(probe);
    return changedCode(op, changed);
}

const SurfaceData* dataOf(tsplines_TSplineSurface s) {
    const Instance* i = surfaceOf(s);
    return i ? &i->data() : nullptr;
}

// The edges of the crease line through an edge: straight on through vertices of valence 4.
std::vector<std::uint32_t> creaseLine(const Mesh& m, std::uint32_t edge) {
    // Walks away from the edge in both directions and gathers edges in the order they are met, the
    // given edge first.
    std::vector<std::uint32_t> line{edge};
    std::set<std::uint32_t> seen{edge};
    auto walk = [&](std::uint32_t link) {
        // From the head of `link`, the edge opposite it at a vertex of valence 4.
        for (std::size_t guard = 0; guard <= m.edges.size(); ++guard) {
            const std::uint32_t v = m.head(link);
            bool closed = true;
            const auto fan = m.vertexLinks(v, &closed);
            // The line ends at a border vertex, whose fan is not closed, and at any valence other
            // than 4, where no edge lies straight ahead.
            if (!closed || fan.size() != 4) return;
            // The twin of the incoming link leaves from the vertex, so it is the one to be found
            // in the fan.
            const std::uint32_t back = m.links[link].twin != kNone ? m.links[link].twin : kNone;
            const auto at = std::find(fan.begin(), fan.end(), back);
            if (at == fan.end()) return;
            // Two places on in a fan of four is the opposite link: from place 1 to 3, from place 3
            // to 1.
            const std::uint32_t ahead = fan[static_cast<std::size_t>((at - fan.begin() + 2) % 4)];
            // On a closed line the walk comes back to an edge it has seen and stops.
            if (!seen.insert(m.links[ahead].edge).second) return;
            line.push_back(m.links[ahead].edge);
            link = ahead;
        }
    };
    const std::uint32_t l = m.edges[edge].link;
    walk(l);
    // The twin points at the other end of the edge. A border edge has none and is followed one way
    // only.
    if (m.links[l].twin != kNone) walk(m.links[l].twin);
    return line;
}
}  // namespace

tsplines_Code tsplines_FnCrease_creaseSym_EdgeSet(tsplines_SurfManip op, const tsplines_Container* edges,
                                                  int flag) {
    const auto list = elements<std::uint32_t>(edges);
    return editData(op, [&](SurfaceData& d, bool& ok) { return creaseEdges(d, list, flag != 0, ok); });
}

tsplines_Code tsplines_FnCrease_creaseSym_VertSet(tsplines_SurfManip op, const tsplines_Container* vertices,
                                                  int flag) {
    const auto list = elements<std::uint32_t>(vertices);
    return editData(op, [&](SurfaceData& d, bool& ok) { return creaseVertices(d, list, flag != 0, ok); });
}

bool tsplines_FnCrease_canCrease_EdgeI(tsplines_TSplineSurface surface, std::uint32_t edge) {
    const SurfaceData* d = dataOf(surface);
    // A border edge cannot be creased, nor one that is creased already.
    return d && d->mesh.exists(edge, Kind::kEdge) && !d->mesh.edgeOnBorder(edge) &&
           !d->mesh.edges[edge].crease;
}

bool tsplines_FnCrease_canUncrease_EdgeI(tsplines_TSplineSurface surface, std::uint32_t edge) {
    const SurfaceData* d = dataOf(surface);
    return d && d->mesh.exists(edge, Kind::kEdge) && d->mesh.edges[edge].crease;
}

bool tsplines_FnCrease_isCreased_EdgeI(tsplines_TSplineSurface surface, std::uint32_t edge) {
    // An edge counts as creased exactly when it can be uncreased, so both questions share one
    // test.
    return tsplines_FnCrease_canUncrease_EdgeI(surface, edge);
}

bool tsplines_FnCrease_hasPartialCrease_EdgeI(tsplines_TSplineSurface surface, std::uint32_t edge) {
    const SurfaceData* d = dataOf(surface);
    if (!d || !d->mesh.exists(edge, Kind::kEdge)) return false;
    // True when the line through the edge is creased in some places but not throughout: 2 creased
    // edges out of 5 say yes, 0 or 5 say no.
    bool some = false, all = true;
    for (const std::uint32_t e : creaseLine(d->mesh, edge)) {
        // Border edges are left out, so an uncreased one at the end of a line does not make its
        // crease partial.
        if (d->mesh.edgeOnBorder(e)) continue;
        some = some || d->mesh.edges[e].crease;
        all = all && d->mesh.edges[e].crease;
    }
    return some && !all;
}

tsplines_Code tsplines_FnDelete_deleteTopology(tsplines_SurfManip op, int, const tsplines_Container* pairs) {
    // Must match the container's elements, two 32-bit numbers with the index first.
    struct Pair {
        std::uint32_t index, kind;
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> list;
    for (const Pair& p : elements<Pair>(pairs)) {
        // Links (2) and unknown kinds are refused with 25 before the edit starts; edges, faces,
        // vertices and grips are let through.
        if (p.kind == 2 || p.kind > 4) return 25;
        list.emplace_back(p.index, p.kind);
    }
    return editData(op, [&](SurfaceData& d, bool& ok) { return deleteTopology(d, list, ok); });
}

tsplines_Code tsplines_FnCombine_append(tsplines_SurfManip op, tsplines_TSplineSurface other, bool,
                                        std::uint32_t* offset) {
    Instance* i = edited(op);
    const Instance* source = surfaceOf(other);
    if (!i) return 27;
    if (!source) return 74;
    // Two different locks can hold the same instance, so the instances are compared, not the
    // handles.
    if (source == i) return 6;
    // Copied before edit() is asked for, so that the appended data is fixed from then on.
    const SurfaceData copy = source->data();
    const std::uint32_t at = append(i->edit(), copy);
    // What has to be added to an index of the other surface to find the element here.
    if (offset) *offset = at;
    ++manipOf(op)->count;
    return 1;
}

bool tsplines_FnSymmetry_freezeReflections(tsplines_SurfManip op) {
    // True also when there was nothing to freeze, since unchanged is a success. False means that
    // the operation cannot edit.
    return tsplines_Outcome_isSuccess(
        editData(op, [](SurfaceData& d, bool&) { return freezeReflections(d); }));
}

std::uint32_t tsplines_TSplineSurface_reflectionCount(tsplines_TSplineSurface surface) {
    const SurfaceData* d = dataOf(surface);
    return d ? static_cast<std::uint32_t>(d->reflections.size()) : 0;
}

bool tsplines_TSplineSurface_alignedTangents(tsplines_TSplineSurface surface) {
    const SurfaceData* d = dataOf(surface);
    return d && alignedTangents(*d);
}

bool tsplines_FnSmartGrip_setSmartGrips(tsplines_SurfManip op, bool on) {
    return tsplines_Outcome_isSuccess(
        editData(op, [on](SurfaceData& d, bool&) { return setSmartGrips(d, on); }));
}

bool tsplines_FnSmartGrip_setSmartSym(tsplines_SurfManip op, std::uint32_t grip, bool on) {
    return tsplines_Outcome_isSuccess(editData(op, [&](SurfaceData& d, bool& ok) {
        bool changed = setSmartGrip(d, grip, on, ok);
        // Leaves before the grip is used as an index: `ok` is false for a grip that cannot be
        // switched.
        if (!ok) return false;
        // The mirror images of the grip's vertex take the same switch for their grips of the same role.
        const Grip& g = d.mesh.grips[grip];
        for (const std::uint32_t v : withMirrors(d, Kind::kVertex, {g.vertex}))
            for (const std::uint32_t other : d.mesh.vertexGrips(v))
                if (other != grip && d.mesh.grips[other].role == g.role && g.role != GripRole::kCentral) {
                    // A separate flag, so that an image which refuses the switch does not fail the
                    // whole call.
                    bool fine = true;
                    // The call stands left of the `||`, so it runs even when something has changed
                    // already.
                    changed = setSmartGrip(d, other, on, fine) || changed;
                }
        return changed;
    }));
}

bool tsplines_FnRemap_compressIndices(tsplines_SurfManip op) {
    return tsplines_Outcome_isSuccess(editData(op, [](SurfaceData& d, bool&) { return compressIndices(d); }));
}

tsplines_Code tsplines_FnVersion_updateBehaviorVersion(tsplines_SurfManip op) {
    return editData(op, [](SurfaceData& d, bool&) {
        // The version only goes up: a surface at the current version or a later one is unchanged
        // and gives 3.
        if (d.version >= kCurrentVersion) return false;
        d.version = kCurrentVersion;
        return true;
    });
}

std::uint32_t tsplines_TSplineSurface_behaviorVersion(tsplines_TSplineSurface surface) {
    const SurfaceData* d = dataOf(surface);
    return d ? d->version : 0;
}

bool tsplines_FnVerify_isValid(tsplines_TSplineSurface surface) {
    const SurfaceData* d = dataOf(surface);
    return d && d->mesh.isValid();
}

bool tsplines_FnTopology_isWaterTight(tsplines_TSplineSurface surface) {
    const SurfaceData* d = dataOf(surface);
    return d && closedSurface(d->mesh);
}

bool tsplines_Edge_exists(tsplines_TSplineSurface surface, std::uint32_t edge) {
    return tsplines_TSplineSurface_exists(surface, edge, 0);
}

bool tsplines_Face_exists(tsplines_TSplineSurface surface, std::uint32_t face) {
    return tsplines_TSplineSurface_exists(surface, face, 1);
}

bool tsplines_Edge_isOnBorder(tsplines_TSplineSurface surface, std::uint32_t edge) {
    const SurfaceData* d = dataOf(surface);
    return d && d->mesh.exists(edge, Kind::kEdge) && d->mesh.edgeOnBorder(edge);
}

bool tsplines_FnTopology_getBorderEdges(tsplines_TSplineSurface surface, std::uint32_t* out,
                                        std::uint32_t* count) {
    const SurfaceData* d = dataOf(surface);
    std::vector<std::uint32_t> list;
    if (d)
        for (std::uint32_t e = 0; e < d->mesh.edges.size(); ++e)
            if (d->mesh.edges[e].live && d->mesh.edgeOnBorder(e)) list.push_back(e);
    return answerList(list, out, count);
}

bool tsplines_getVertGrips(tsplines_TSplineSurface surface, std::uint32_t vertex, std::uint32_t* out,
                           std::uint32_t* count) {
    const SurfaceData* d = dataOf(surface);
    return answerList(d ? d->mesh.vertexGrips(vertex) : std::vector<std::uint32_t>{}, out, count);
}

// ---- Geometry sets

std::uint32_t tsplines_FnGeometrySet_setCount(tsplines_TSplineSurface surface) {
    const SurfaceData* d = dataOf(surface);
    // The size of the list, in which a set may no longer be live; the set calls test that for
    // themselves.
    return d ? static_cast<std::uint32_t>(d->sets.size()) : 0;
}

bool tsplines_FnGeometrySet_createSet(tsplines_SurfManip op, const char* name, std::uint32_t kind,
                                      std::uint32_t* index) {
    Instance* i = edited(op);
    if (!i || !name || kind > 4) return false;
    for (std::uint32_t k = 0; k < i->data().sets.size(); ++k) {
        const GeometrySet& existing = i->data().sets[k];
        // A live set of the same name and kind is handed back instead of making a second one, and
        // no edit is counted. The same name with another kind makes a new set.
        if (existing.live && existing.name == name && existing.kind == static_cast<Kind>(kind)) {
            if (index) *index = k;
            return true;
        }
    }
    SurfaceData& d = i->edit();
    GeometrySet set;
    set.name = name;
    set.kind = static_cast<Kind>(kind);
    d.sets.push_back(std::move(set));
    if (index) *index = static_cast<std::uint32_t>(d.sets.size() - 1);
    ++manipOf(op)->count;
    return true;
}

bool tsplines_FnGeometrySet_clearSet(tsplines_SurfManip op, std::uint32_t set) {
    Instance* i = edited(op);
    // Clearing a set that is already empty is a success without an edit; the set itself stays and
    // keeps its index.
    if (!i || set >= i->data().sets.size() || !i->data().sets[set].live) return false;
    if (!i->data().sets[set].items.empty()) {
        i->edit().sets[set].items.clear();
        ++manipOf(op)->count;
    }
    return true;
}

tsplines_Code tsplines_FnGeometrySet_addItem(tsplines_SurfManip op, std::uint32_t set,
                                             const tsplines_Container* pairs) {
    Instance* i = edited(op);
    if (!i) return 27;
    if (set >= i->data().sets.size() || !i->data().sets[set].live) return 6;
    struct Pair {
        std::uint32_t index, kind;
    };
    const auto list = elements<Pair>(pairs);
    const GeometrySet& s = i->data().sets[set];
    // The whole list is checked before the first item goes in: 6 for an item of another kind than
    // the set's, 14 for one that does not exist.
    for (const Pair& p : list) {
        if (p.kind != static_cast<std::uint32_t>(s.kind)) return 6;
        if (!i->data().mesh.exists(p.index, s.kind)) return 14;
    }
    bool changed = false;
    for (const Pair& p : list)
        if (std::find(s.items.begin(), s.items.end(), p.index) == s.items.end()) {
            i->edit().sets[set].items.push_back(p.index);
            changed = true;
        }
    return changedCode(op, changed);
}

bool tsplines_FnGeometrySet_deleteSet_index(tsplines_SurfManip op, std::uint32_t set) {
    Instance* i = edited(op);
    // The first kReservedSets sets cannot be deleted.
    if (!i || set < kReservedSets || set >= i->data().sets.size() || !i->data().sets[set].live) return false;
    deleteSet(i->edit(), set);
    ++manipOf(op)->count;
    return true;
}

bool tsplines_FnGeometrySet_items(tsplines_TSplineSurface surface, std::uint32_t set, std::uint32_t* out,
                                  std::uint32_t* count) {
    const SurfaceData* d = dataOf(surface);
    // An unknown surface or set gives an empty list, which is a success.
    return answerList(d && set < d->sets.size() ? d->sets[set].items : std::vector<std::uint32_t>{}, out,
                      count);
}

// ---- Extraction settings. A read lock may force them: the patches do not depend on them, so forcing is no
// edit of the surface, and the instance's cache keys its extraction by them.

namespace {
// Five numbers in fixed places: 0 cap type, 1 star smoothness, 2 end conditions, 3 fast preview, 4
// NURBS disabled when possible. The accessors below use the same places, so the order must not
// change.
std::array<double, 5>* settingsOf(tsplines_TSplineSurface s) {
    const Instance* i = surfaceOf(s);
    return i ? const_cast<std::array<double, 5>*>(&i->data().settings) : nullptr;
}
double setting(tsplines_TSplineSurface s, std::size_t k) {
    const auto* st = settingsOf(s);
    return st ? (*st)[k] : 0.0;
}
// A setting that is not a finite number is no setting: kept, the surface's text would not load.
void force(tsplines_TSplineSurface s, std::size_t k, double value) {
    // Infinity and NaN are dropped without a word to the caller; the previous setting stays.
    if (!std::isfinite(value)) return;
    if (auto* st = settingsOf(s)) (*st)[k] = value;
}

// Used under the mutex in tables().
std::vector<std::shared_ptr<Instance>>& instanceCache() {
    static auto* cache = new std::vector<std::shared_ptr<Instance>>;
    return *cache;
}
}  // namespace

std::uint32_t tsplines_TSplineSurface_getCapContinuity(tsplines_TSplineSurface s) {
    // Kept as a double, which holds any 32-bit number exactly.
    return static_cast<std::uint32_t>(setting(s, 0));
}
void tsplines_CFnExtract_forceCapType(tsplines_TSplineSurface s, std::uint32_t type) { force(s, 0, type); }
double tsplines_TSplineSurface_getStarSmoothness(tsplines_TSplineSurface s) { return setting(s, 1); }
void tsplines_CFnExtract_forceStarSmoothness(tsplines_TSplineSurface s, double smoothness) {
    force(s, 1, smoothness);
}
std::uint32_t tsplines_TSplineSurface_endConditions(tsplines_TSplineSurface s) {
    return static_cast<std::uint32_t>(setting(s, 2));
}
void tsplines_TSplineSurface_setEndConditions(tsplines_TSplineSurface s, std::uint32_t conditions) {
    force(s, 2, conditions);
}
bool tsplines_TSplineSurface_fastPreviewExtraction(tsplines_TSplineSurface s) { return setting(s, 3) != 0; }
void tsplines_TSplineSurface_setFastPreviewExtraction(tsplines_TSplineSurface s, bool on) {
    force(s, 3, on ? 1 : 0);
}
bool tsplines_TSplineSurface_disableNurbsWhenPossible(tsplines_TSplineSurface s) {
    return setting(s, 4) != 0;
}
void tsplines_TSplineSurface_setDisableNurbsWhenPossible(tsplines_TSplineSurface s, bool disable) {
    force(s, 4, disable ? 1 : 0);
}

void tsplines_ChainGroup_saveToCache(tsplines_SurfInst instance) {
    // Looked up before the guard below, because find() takes the same mutex.
    auto i = find(instance);
    if (!i) return;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    auto& cache = instanceCache();
    // An instance that is already here keeps its place and does not become the newest.
    if (std::find(cache.begin(), cache.end(), i) != cache.end()) return;
    // The cache holds the object by pointer and counts no reference, so the handle can still leave
    // the table.
    cache.push_back(std::move(i));
    // The oldest entry goes when a seventeenth comes in.
    if (cache.size() > 16) cache.erase(cache.begin());
}

std::uint32_t tsplines_ChainGroup_cacheSize() {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    return static_cast<std::uint32_t>(instanceCache().size());
}

std::uint64_t tsplines_ChainLock_session(tsplines_ChainLock lock) { return lockOf(lock) ? kDefaultGroup : 0; }

std::uint32_t tsplines_ChainGroup_nurbsWhenPossibleDefault(std::uint64_t) { return 0; }

// ---- Patches and positions

namespace {
// Face f owns the patch numbers from entry f up to, but not including, entry f + 1. With starts 0,
// 1, 1, 5, face 0 has patch 0, face 1 has none and face 2 has patches 1 to 4.
const std::vector<std::uint32_t>& patchStarts(const Extraction& ex) { return ex.patchStart; }

// The memory behind the points that tsplines_Patch_getPatch3d gives out, one buffer per thread.
thread_local std::vector<tsplines_Point> patchPoints;
}  // namespace

void tsplines_CFnExtract_checkFaces(tsplines_TSplineSurface surface, const std::uint32_t* faces,
                                    std::uint32_t count, std::uint32_t* firstMissing,
                                    std::uint32_t* firstWithoutPatches) {
    *firstMissing = *firstWithoutPatches = count;
    // Both results are places in `faces`, not face ids, and `count` means none. For the faces 4,
    // 9, 2 where 9 does not exist, the first missing one is 1.
    const Instance* i = surfaceOf(surface);
    if (!i) {
        *firstMissing = 0;
        return;
    }
    const Mesh& mesh = i->data().mesh;
    std::shared_ptr<const Extraction> ex;
    for (std::uint32_t k = 0; k < count; ++k) {
        if (!mesh.exists(faces[k], Kind::kFace)) {
            *firstMissing = std::min(*firstMissing, k);
            continue;
        }
        // Once a face without patches is found, the rest of the list is looked through only for
        // faces that do not exist.
        if (*firstWithoutPatches < count) continue;
        // Asked for at the first face that exists, so a list without any costs no extraction.
        if (!ex) ex = i->extraction();
        if (ex->patchStart[faces[k] + 1] == ex->patchStart[faces[k]]) *firstWithoutPatches = k;
    }
}

bool tsplines_getFacePatches(tsplines_TSplineSurface surface, std::uint32_t face, std::uint32_t* out,
                             std::uint32_t capacity, std::uint32_t* count) {
    const Instance* i = surfaceOf(surface);
    std::uint32_t first = 0, n = 0;
    if (i && i->data().mesh.exists(face, Kind::kFace)) {
        const auto ex = i->extraction();
        const auto& start = patchStarts(*ex);
        // A face's patches have consecutive numbers: starts 5 and 8 give the patches 5, 6 and 7.
        first = start[face], n = start[face + 1] - start[face];
    }
    // A face that does not exist has no patches and so fits any capacity; the answer is then true
    // with a count of 0.
    const bool fits = n <= capacity;
    if (fits && out)
        for (std::uint32_t k = 0; k < n; ++k) out[k] = first + k;
    if (count) *count = n;
    return fits;
}

bool tsplines_Patch_getPatch3d(tsplines_TSplineSurface surface, std::uint32_t patch, std::uint32_t* orderU,
                               std::uint32_t* orderV, std::uint32_t* extra, double* b0, double* b1,
                               double* b2, double* b3, const tsplines_Point** points,
                               std::uint32_t* pointCount) {
    const Instance* i = surfaceOf(surface);
    if (!i) return false;
    const auto ex = i->extraction();
    const auto& start = patchStarts(*ex);
    // The first start beyond the patch number; the entry before it belongs to the owning face.
    // With starts 0, 1, 1, 5, patch 1 leads past both entries of 1 to face 2, where it is the
    // first. Faces without patches are skipped this way.
    const auto at = std::upper_bound(start.begin(), start.end(), patch);
    // The end is reached for a number beyond the last patch.
    if (at == start.begin() || at == start.end()) return false;
    const auto face = static_cast<std::size_t>(at - start.begin() - 1);
    const Patch& p = ex->faces[face].patches[patch - start[face]];
    if (orderU) *orderU = 4;
    if (orderV) *orderV = 4;
    // The face that the patch belongs to.
    if (extra) *extra = static_cast<std::uint32_t>(face);
    // The sector shifts the u range, so that sector 2 of a face covers 2 to 3;
    // tsplines_Grid_getPoint3d reads s the same way for faces without four corners.
    if (b0) *b0 = p.sector + p.u0;
    if (b1) *b1 = p.sector + p.u1;
    if (b2) *b2 = p.v0;
    if (b3) *b3 = p.v1;
    patchPoints.clear();
    for (const Hpoint& h : p.points) patchPoints.push_back({h[0], h[1], h[2], h[3]});
    // Good until this thread asks for its next patch, which overwrites the buffer.
    if (points) *points = patchPoints.data();
    if (pointCount) *pointCount = 16;
    return true;
}

namespace {
// Marks a parameter that is not given. A position with neither parameter is on a vertex, one with
// s alone on an edge, one with both in a face.
constexpr double kUnsetParameter = std::numeric_limits<double>::max();
}  // namespace

// Turns a position that falls on a vertex into a vertex position and leaves the others alone.
// `aux` is kept.
void tsplines_SurfPos_makeCanonical(tsplines_PosPart* p, tsplines_TSplineSurface surface) {
    const SurfaceData* d = dataOf(surface);
    if (!p || !d || p->index == kNone) return;
    const Mesh& m = d->mesh;
    const bool s = p->s != kUnsetParameter, t = p->t != kUnsetParameter;
    if (s && !t && m.exists(p->index, Kind::kEdge)) {
        const auto ends = m.edgeVertices(p->index);
        // An s of 0 or less is the edge's first vertex, 1 or more its second.
        if (p->s <= 0 || p->s >= 1)
            *p = {kUnsetParameter, kUnsetParameter, p->s <= 0 ? ends[0] : ends[1], p->aux};
    } else if (s && t && m.exists(p->index, Kind::kFace)) {
        const auto loop = m.faceVertices(p->index);
        for (const std::uint32_t v : loop) {
            const auto at = facePosition(m, p->index, v);
            // Only faces with four corners are compared; within 1e-12 in both directions the
            // position is the corner.
            if (m.cornerCount(p->index) == 4 && at && std::abs((*at)[0] - p->s) < 1e-12 &&
                std::abs((*at)[1] - p->t) < 1e-12) {
                *p = {kUnsetParameter, kUnsetParameter, v, p->aux};
                return;
            }
        }
    }
}

// Rewrites a vertex or edge position as one in a face that touches it: `face`, or the first that
// fits when `face` is kNone. The position stays as it is when no face fits.
void tsplines_SurfPos_toFace(tsplines_PosPart* p, tsplines_TSplineSurface surface, std::uint32_t face) {
    const SurfaceData* d = dataOf(surface);
    if (!p || !d || p->index == kNone) return;
    const Mesh& m = d->mesh;
    const bool s = p->s != kUnsetParameter, t = p->t != kUnsetParameter;
    // A position in a face is left alone, even if it is another face than the one asked for.
    if (s && t) return;
    // Places the point that lies `along` of the way from `tail` to `head`, two neighbouring
    // vertices of face `f`. *p is written only on success.
    auto inFace = [&](std::uint32_t f, std::uint32_t tail, std::uint32_t head, double along) {
        if (m.cornerCount(f) == 4) {
            const auto a = facePosition(m, f, tail), b = facePosition(m, f, head);
            // The point lies straight between the two corner positions: from (0, 0) to (1, 0) with
            // 0.25 it is (0.25, 0).
            if (!a || !b) return false;
            *p = {(*a)[0] + along * ((*b)[0] - (*a)[0]), (*a)[1] + along * ((*b)[1] - (*a)[1]), f, p->aux};
            return true;
        }
        const auto loop = m.faceVertices(f);
        const auto at = std::find(loop.begin(), loop.end(), tail);
        if (at == loop.end()) return false;
        // The square belongs to the corner at the side's tail. In a face of five corners, corner 2
        // with 0.25 gives (2.5, 0). Corner 4 with 0.75 belongs to the next square, which wraps to
        // 0, and gives (0, 0.5).
        const double k = static_cast<double>(at - loop.begin());
        // Square k runs from the corner to the middle of its side, which is the edge of the next square: s
        // of square k stays below k + 1.
        if (along < 0.5)
            *p = {k + 2 * along, 0.0, f, p->aux};
        else
            *p = {std::fmod(k + 1, static_cast<double>(loop.size())), 2 * (1 - along), f, p->aux};
        return true;
    };
    if (!s && m.exists(p->index, Kind::kVertex)) {
        for (const std::uint32_t l : m.vertexLinks(p->index))
            if (face == kNone || m.links[l].face == face)
                if (inFace(m.links[l].face, p->index, m.head(l), 0.0)) return;
    } else if (s && !t && m.exists(p->index, Kind::kEdge)) {
        const std::uint32_t l = m.edges[p->index].link;
        const auto ends = m.edgeVertices(p->index);
        // The edge's two sides, one link in each face; at a border the second is kNone.
        for (const std::uint32_t x : {l, m.links[l].twin}) {
            if (x == kNone || (face != kNone && m.links[x].face != face)) continue;
            // s runs from the edge's first vertex. A link that runs the other way measures from
            // its own tail, so 0.3 becomes 0.7.
            const bool forward = m.links[x].tail == ends[0];
            if (inFace(m.links[x].face, m.links[x].tail, m.head(x), forward ? p->s : 1 - p->s)) return;
        }
    }
}

bool tsplines_Grid_getPoint3d(tsplines_TSplineSurface surface, std::uint32_t face, double s, double t, double,
                              std::uint8_t, tsplines_Point* point) {
    const Instance* i = surfaceOf(surface);
    if (!i || !point || !i->data().mesh.exists(face, Kind::kFace)) return false;
    const auto ex = i->extraction();
    std::uint32_t sector = 0;
    if (i->data().mesh.cornerCount(face) != 4) {
        // In a face without four corners the whole part of s names the sector and the rest is the
        // place in it: 2.25 is sector 2 at 0.25.
        const double k = std::floor(s);
        // Written this way round so that NaN is refused together with negative values, before the
        // cast to an unsigned number.
        if (!(k >= 0)) return false;
        sector = static_cast<std::uint32_t>(k);
        s -= k;
    }
    const auto p = evaluateFace(ex->faces[face], s, t, sector);
    if (!p) return false;
    *point = {(*p)[0], (*p)[1], (*p)[2], 1.0};
    return true;
}

// The parameter blocks keep the library's layout.
static_assert(sizeof(tsplines_Plane) == 136);
// Compilation stops if a field is added or moved so that these offsets shift.
static_assert(offsetof(tsplines_BoxBlock, count1) == 200 && offsetof(tsplines_BoxBlock, flag1) == 212);
static_assert(offsetof(tsplines_CylinderBlock, reserved1) == 195 &&
              offsetof(tsplines_CylinderBlock, reserved2) == 196 &&
              offsetof(tsplines_CylinderBlock, reserved3) == 200);
static_assert(offsetof(tsplines_SphereBlock, reserved3) == 192 &&
              offsetof(tsplines_TorusBlock, reserved3) == 200);
static_assert(offsetof(tsplines_PlaneBlock, count1) == 184 && offsetof(tsplines_QuadballBlock, flag1) == 180);

// ---- Streams

namespace {
// Works on a file by its path, or through callbacks where those are set.
struct Stream {
    std::string path;
    bool writing = false;
    // Once set it stays: saving and loading refuse a bad stream, and nothing resets it.
    bool bad = false;
    void (*write)(void*, const char*, std::size_t) = nullptr;
    std::size_t (*read)(void*, char*, std::size_t) = nullptr;
    void* context = nullptr;
};

std::map<std::uint64_t, Stream>& streams() {
    static auto* table = new std::map<std::uint64_t, Stream>;
    return *table;
}

// The pointer outlives the mutex, since the map does not move its entries. It ends when the stream
// is destroyed, which must not happen during a save or load.
Stream* streamOf(tsplines_Stream h) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = streams().find(h);
    return it == streams().end() ? nullptr : &it->second;
}

tsplines_Stream newStream(Stream stream) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const std::uint64_t h = t.next++;
    streams()[h] = std::move(stream);
    return h;
}

// The version comes with the data, where tsplines_createTSplineSurface_VersionTag sets it from its
// argument.
tsplines_NewSurface newSurface(SurfaceData data) {
    auto made = std::make_unique<NewSurface>();
    made->data = std::move(data);
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const std::uint64_t h = t.next++;
    newSurfaces()[h] = std::move(made);
    return h;
}
}  // namespace

tsplines_Stream tsplines_createFileStream(const char* path, bool write) {
    if (!path || !*path) return 0;
    Stream s;
    s.path = os::native_path(path);
    s.writing = write;
    // A file for reading is opened once at creation, so a wrong path shows in tsplines_isStreamBad
    // at once. A path for writing is not tried until the first save.
    if (!write) {
        std::FILE* probe = std::fopen(s.path.c_str(), "rb");
        s.bad = probe == nullptr;
        if (probe) std::fclose(probe);
    }
    return newStream(std::move(s));
}

tsplines_Stream tsplines_createCallbackStream(void (*write)(void*, const char*, std::size_t),
                                              std::size_t (*read)(void*, char*, std::size_t), void* context) {
    Stream s;
    s.write = write, s.read = read, s.context = context;
    // A write callback makes the stream a writer, even if a read callback is given as well.
    s.writing = write != nullptr;
    return newStream(std::move(s));
}

bool tsplines_isStreamBad(tsplines_Stream stream) {
    const Stream* s = streamOf(stream);
    return !s || s->bad;
}

void tsplines_destroyStream(tsplines_Stream stream) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    streams().erase(stream);
}

bool tsplines_save_TSplineSurface(tsplines_Stream stream, tsplines_TSplineSurface surface) {
    Stream* s = streamOf(stream);
    const SurfaceData* d = dataOf(surface);
    if (!s || s->bad || !s->writing || !d) return false;
    const std::string text = saveText(*d);
    // A callback gets the whole text in one call, and its success is not reported back.
    if (s->write) {
        s->write(s->context, text.data(), text.size());
        return true;
    }
    // Written beside the file and moved over it, so that a reader never sees half a surface.
    const std::string part = s->path + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) {
        s->bad = true;
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // The closing is checked as well, because buffered bytes may fail to reach the file only then.
    // It also has to come before the renaming.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed || std::rename(part.c_str(), s->path.c_str()) != 0) {
        // After a failure the partial file goes, the file at the path itself has not been written
        // to, and the stream turns bad.
        std::remove(part.c_str());
        s->bad = true;
        return false;
    }
    return true;
}

tsplines_NewSurface tsplines_load_TSplineSurface(tsplines_Stream stream) {
    Stream* s = streamOf(stream);
    if (!s || s->bad || s->writing) return 0;
    std::string text;
    char buffer[4096];
    if (s->read) {
        // The callback is asked again until it answers 0.
        for (std::size_t n; (n = s->read(s->context, buffer, sizeof buffer)) > 0;) {
            // A callback that reports more bytes than the buffer holds is cut to the buffer's
            // size.
            text.append(buffer, std::min(n, sizeof buffer));
            if (text.size() > (std::size_t{1} << 31)) return 0;
        }
    } else {
        std::FILE* f = std::fopen(s->path.c_str(), "rb");
        if (!f) {
            s->bad = true;
            return 0;
        }
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
        std::fclose(f);
    }
    auto data = loadText(text);
    // Text that does not load turns the stream bad, so a second attempt fails at once.
    if (!data) {
        s->bad = true;
        return 0;
    }
    return newSurface(std::move(*data));
}

tsplines_NewSurface tsplines_createTSplineSurface() {
    return tsplines_createTSplineSurface_VersionTag(nullptr);
}

tsplines_Code tsplines_load_TSplineSurface(tsplines_NewSurface surface, tsplines_Stream stream) {
    {
        // Checked in a block of its own, because loading takes the mutex itself. 6 stands for an
        // unknown surface or one that already has elements.
        Tables& t = tables();
        std::lock_guard guard(t.mutex);
        const auto it = newSurfaces().find(surface);
        if (it == newSurfaces().end() || it->second->data.mesh.topoEnd() != 0) return 6;
    }
    const tsplines_NewSurface loaded = tsplines_load_TSplineSurface(stream);
    if (!loaded) return 16;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    // Both are looked up again: the mutex was free during the load, and the surface may have been
    // destroyed meanwhile. The loaded one is then erased too, so that it does not stay in the
    // table.
    const auto from = newSurfaces().find(loaded), to = newSurfaces().find(surface);
    if (to == newSurfaces().end()) {
        newSurfaces().erase(from);
        return 6;
    }
    // The content moves under the caller's handle; the temporary handle ends on the next line.
    to->second = std::move(from->second);
    newSurfaces().erase(from);
    return 1;
}

void tsdebug_traceTSpline(tsplines_TSplineSurface surface) {
    const SurfaceData* d = dataOf(surface);
    if (!d) return;
    const std::string text = saveText(*d);
    // Each byte becomes one wide character, without decoding.
    OutputDebugStringW(std::wstring(text.begin(), text.end()));
}

tsplines_ChainGroup tsplines_SurfInst_session(tsplines_SurfInst instance) {
    return find(instance) ? kDefaultGroup : 0;
}

tsplines_NewSurface tsplines_copyTSplineSurface(tsplines_TSplineSurface surface) {
    const SurfaceData* d = dataOf(surface);
    // Copies the data, version included, so the new surface is independent of the lock.
    return d ? newSurface(*d) : 0;
}

// ---- NURBS values

namespace {
// Readers copy a value out under the mutex and work on the copy, so a later change or removal does
// not reach them.
std::map<std::uint64_t, Nurbs>& nurbsValues() {
    static auto* table = new std::map<std::uint64_t, Nurbs>;
    return *table;
}

// The open knots and poles over which a NURBS value is evaluated: a periodic direction unrolled.
struct OpenDirection {
    std::vector<double> knots;
    std::vector<std::uint32_t> pole;  // which given pole each open pole is
};

// Gives knots and poles such that there are four more knots than poles, as basisOver() expects. An
// open direction passes through as it is.
OpenDirection openDirection(const std::vector<double>& knots, std::uint32_t count, bool periodic) {
    OpenDirection d;
    if (!periodic) {
        d.knots = knots;
        for (std::uint32_t i = 0; i < count; ++i) d.pole.push_back(i);
        return d;
    }
    // The periodic form has one knot more than poles, and the last one closes the period.
    const double period = knots[count] - knots[0];
    const auto n = static_cast<int>(count);
    // Three knots are added on each side. With 4 poles and knots 0 to 4 the period is 4 and the
    // knots run from -3 to 7: 11 knots for 7 poles.
    for (int k = -3; k <= n + 3; ++k) {
        // Brings a negative k into range as well: for n = 4, -1 becomes 3, and the line below
        // shifts that knot back by one period.
        const int m = ((k % n) + n) % n;
        d.knots.push_back(knots[static_cast<std::size_t>(m)] +
                          period * std::floor(static_cast<double>(k) / n));
    }
    // Starts one pole back and repeats the first ones at the end: 3, 0, 1, 2, 3, 0, 1 for 4 poles.
    // Adding count - 1 instead of taking 1 away keeps the unsigned sum from wrapping.
    for (std::uint32_t k = 0; k < count + 3; ++k) d.pole.push_back((k + count - 1) % count);
    return d;
}

// The cubic B-spline basis at x by the recurrence over degrees, one value for each pole. For knots
// 0, 0, 0, 0, 1, 1, 1, 1 and x = 0.5 it gives 1/8, 3/8, 3/8, 1/8.
std::vector<double> basisOver(const std::vector<double>& k, double x) {
    const std::size_t count = k.size() - 4;
    std::vector<double> out(count, 0.0);
    const double lo = k[3], hi = k[k.size() - 4];
    // Values outside the domain are evaluated at its nearer end.
    x = std::clamp(x, lo, hi);
    for (std::size_t i = 0; i < count; ++i) {
        std::array<double, 4> b{};
        for (std::size_t s = 0; s < 4; ++s) {
            // Spans are open on the right, which would leave x at the end of a clamped direction
            // in no span at all. The span that ends there is therefore closed.
            const bool last = k[i + s + 1] == hi && k[i + s] < k[i + s + 1];
            b[s] = k[i + s] <= x && (x < k[i + s + 1] || (last && x == k[i + s + 1])) ? 1 : 0;
        }
        // Works in place: each step needs b[s] and b[s + 1] of the degree before, and going upward
        // overwrites only what is no longer needed.
        for (std::size_t d = 1; d <= 3; ++d)
            for (std::size_t s = 0; s + d <= 3; ++s) {
                // Repeated knots give spans of length 0; their terms are taken as 0 instead of
                // dividing by it.
                const double l = k[i + s + d] - k[i + s], r = k[i + s + d + 1] - k[i + s + 1];
                b[s] = (l > 0 ? (x - k[i + s]) / l * b[s] : 0) +
                       (r > 0 ? (k[i + s + d + 1] - x) / r * b[s + 1] : 0);
            }
        out[i] = b[0];
    }
    return out;
}
}  // namespace

tsplines_NurbsSurface3d tsplines_createNurbsSurface3d(const double* uKnots, std::uint32_t uKnotCount,
                                                      const double* vKnots, std::uint32_t vKnotCount,
                                                      std::uint32_t uPoles, std::uint32_t vPoles,
                                                      const double* poles, const double* weights,
                                                      bool uPeriodic, bool vPeriodic) {
    if (!uKnots || !vKnots || !poles || uPoles < 3 || vPoles < 3 || uPoles > (1u << 16) ||
        vPoles > (1u << 16))
        return 0;
    // An open direction needs four knots more than poles, a periodic one a single knot more: 8
    // poles take 12 or 9 knots.
    if (uKnotCount != (uPeriodic ? uPoles + 1 : uPoles + 4) ||
        vKnotCount != (vPeriodic ? vPoles + 1 : vPoles + 4))
        return 0;
    Nurbs n;
    n.uKnots.assign(uKnots, uKnots + uKnotCount);
    n.vKnots.assign(vKnots, vKnots + vKnotCount);
    n.uPeriodic = uPeriodic, n.vPeriodic = vPeriodic;
    n.uCount = uPoles, n.vCount = vPoles;
    const std::size_t count = std::size_t{uPoles} * vPoles;
    for (std::size_t i = 0; i < count; ++i)
        n.poles.push_back({poles[3 * i], poles[3 * i + 1], poles[3 * i + 2]});
    // Without weights the list stays empty, which the evaluation reads as 1 for each pole.
    if (weights) n.weights.assign(weights, weights + count);
    for (const double k : n.uKnots)
        if (!std::isfinite(k)) return 0;
    for (const double k : n.vKnots)
        if (!std::isfinite(k)) return 0;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const std::uint64_t h = t.next++;
    nurbsValues()[h] = std::move(n);
    return h;
}

void tsplines_destroyNurbsSurface3d(tsplines_NurbsSurface3d nurbs) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    nurbsValues().erase(nurbs);
}

// Sums the weighted poles over both bases and divides by the summed weights. Parameters outside
// the domain give the point at its end.
bool tsplines_NurbsSurface3d_evaluate(tsplines_NurbsSurface3d nurbs, double u, double v, double point[3]) {
    Nurbs n;
    {
        Tables& t = tables();
        std::lock_guard guard(t.mutex);
        const auto it = nurbsValues().find(nurbs);
        if (it == nurbsValues().end() || !point) return false;
        n = it->second;
    }
    const OpenDirection du = openDirection(n.uKnots, n.uCount, n.uPeriodic);
    const OpenDirection dv = openDirection(n.vKnots, n.vCount, n.vPeriodic);
    const auto bu = basisOver(du.knots, u), bv = basisOver(dv.knots, v);
    std::array<double, 4> h{};
    for (std::size_t j = 0; j < bv.size(); ++j)
        for (std::size_t i = 0; i < bu.size(); ++i) {
            // Poles are stored with u running fastest: with 5 poles in u, pole (2, 3) is number
            // 17. The index goes through the unrolled lists, so periodic poles are met again.
            const std::size_t at = std::size_t{dv.pole[j]} * n.uCount + du.pole[i];
            const double w = n.weights.empty() ? 1.0 : n.weights[at];
            const double f = bu[i] * bv[j] * w;
            for (std::size_t k = 0; k < 3; ++k) h[k] += f * n.poles[at][k];
            h[3] += f;
        }
    // With weights that add up to 0 there is no point to give.
    if (!(h[3] != 0)) return false;
    for (std::size_t k = 0; k < 3; ++k) point[k] = h[k] / h[3];
    return true;
}

tsplines_Code tsplines_FnNurbs_constructTSpline(tsplines_NurbsSurface3d nurbs, tsplines_NewSurface surface,
                                                int) {
    // The conversion runs on a copy without the mutex. 39 stands for an unknown surface, 6 for an
    // unknown NURBS value or a surface that is not empty, 16 for a value that makes no T-spline.
    std::optional<Nurbs> n;
    {
        Tables& t = tables();
        std::lock_guard guard(t.mutex);
        const auto it = nurbsValues().find(nurbs);
        if (it != nurbsValues().end()) n = it->second;
        if (!newSurfaces().count(surface)) return 39;
    }
    if (!n) return 6;
    std::optional<Mesh> mesh = fromNurbs(*n);
    if (!mesh) return 16;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    // Looked up again, as the surface may have been destroyed or filled during the conversion.
    const auto it = newSurfaces().find(surface);
    if (it == newSurfaces().end()) return 39;
    if (it->second->data.mesh.topoEnd() != 0) return 6;
    it->second->data.mesh = std::move(*mesh);
    return 1;
}

tsplines_SurfInst tsplines_FnNurbs_constructTSpline(tsplines_NurbsSurface3d nurbs) {
    Nurbs n;
    {
        Tables& t = tables();
        std::lock_guard guard(t.mutex);
        const auto it = nurbsValues().find(nurbs);
        if (it == nurbsValues().end()) return 0;
        n = it->second;
    }
    return constructed(n);
}

// ---- Units and transforms

double tsplines_TSplineSurface_unitMultiplier(tsplines_TSplineSurface surface) {
    const SurfaceData* d = dataOf(surface);
    return d ? d->units : 0.0;
}

const char* tsplines_TSplineSurface_unitName(tsplines_TSplineSurface surface) {
    const SurfaceData* d = dataOf(surface);
    // Points into the surface's own data, so it is good only until the name changes or the surface
    // goes; copy it to keep it.
    return d ? d->unitName.c_str() : "";
}

bool tsplines_SurfManip_setUnits(tsplines_SurfManip op, double multiplier, const char* name,
                                 std::size_t nameLength) {
    Instance* i = edited(op);
    // The name may be null only with a length of 0.
    if (!i || !std::isfinite(multiplier) || !(multiplier > 0) || (nameLength && !name)) return false;
    const std::string text(name ? name : "", nameLength);
    // A zero inside the name is refused, since tsplines_TSplineSurface_unitName hands it out as a
    // C string, which would end there.
    if (text.find('\0') != std::string::npos) return false;
    // Setting what is already set is a success and counts no edit.
    if (i->data().units == multiplier && i->data().unitName == text) return true;
    SurfaceData& d = i->edit();
    d.units = multiplier;
    d.unitName = text;
    ++manipOf(op)->count;
    return true;
}

namespace {
// The matrix, when it is finite and regular.
std::optional<Eigen::Matrix4d> regular(const double matrix[16]) {
    if (!matrix) return std::nullopt;
    Eigen::Matrix4d m;
    // Row by row: row 1, column 3 is number 7.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = matrix[4 * r + c];
    // The bound turns away only determinants that are practically zero; a uniform scale of 0.001
    // has 1e-9 and passes.
    if (!m.allFinite() || std::abs(m.determinant()) < 1e-300) return std::nullopt;
    return m;
}
}  // namespace

bool tsplines_FnGrip_transform(tsplines_SurfManip op, const double matrix[16], bool) {
    Instance* i = edited(op);
    const std::optional<Eigen::Matrix4d> m = regular(matrix);
    if (!i || !m) return false;
    SurfaceData probe = i->data();
    // Moves the live grips as homogeneous points. The planes of reflections stay where they are;
    // tsplines_FnSymmetry_transform moves those.
    for (Grip& g : probe.mesh.grips) {
        if (!g.live) continue;
        const Eigen::Vector4d p = *m * Eigen::Vector4d(g.point[0], g.point[1], g.point[2], g.point[3]);
        // The matrix may change weights, but each has to stay positive. The first that does not
        // ends the call with the instance untouched, as only the copy was changed.
        if (!(p[3] > 0) || !p.allFinite()) return false;
        g.point = {p[0], p[1], p[2], p[3]};
    }
    i->edit() = std::move(probe);
    ++manipOf(op)->count;
    return true;
}

bool tsplines_FnSymmetry_transform(tsplines_SurfManip op, const double matrix[16]) {
    Instance* i = edited(op);
    const std::optional<Eigen::Matrix4d> m = regular(matrix);
    if (!i || !m) return false;
    // Without reflections there is nothing to move, which is a success and counts no edit.
    if (i->data().reflections.empty()) return true;
    // A plane's coefficients move by the inverse transpose.
    const Eigen::Matrix4d planes = m->inverse().transpose();
    SurfaceData probe = i->data();
    for (Reflection& r : probe.reflections) {
        Eigen::Vector4d q = planes * Eigen::Vector4d(r.plane[0], r.plane[1], r.plane[2], r.plane[3]);
        const double n = q.head<3>().norm();
        // The fourth number is divided along with the normal, so the plane stays the same one.
        // Scaling by 2 takes (1, 0, 0, -1) to (0.5, 0, 0, -1), which becomes (1, 0, 0, -2).
        if (n > 0) q /= n;
        r.plane = {q[0], q[1], q[2], q[3]};
    }
    i->edit() = std::move(probe);
    ++manipOf(op)->count;
    return true;
}

// ---- What the other parts of the flat interface share

namespace tsflat {

// The caller shares ownership, so the instance stays alive for it even when the lock is destroyed.
std::shared_ptr<const Instance> instanceOf(tsplines_TSplineSurface surface) {
    const Lock* l = lockOf(surface);
    return l ? l->instance : nullptr;
}

Instance* editedBy(tsplines_SurfManip op) { return edited(op); }

// Unlike the calls above, this tolerates an operation that does not exist.
void countEdit(tsplines_SurfManip op) {
    if (Manip* m = manipOf(op)) ++m->count;
}

bool answerList(const std::vector<std::uint32_t>& list, std::uint32_t* out, std::uint32_t* count) {
    // The leading :: picks the function in the unnamed namespace; without it this one would call
    // itself.
    return ::answerList(list, out, count);
}

// The elements are reinterpreted as IndexKind, so they must have its layout.
std::vector<IndexKind> pairsOf(const tsplines_Container* pairs) { return elements<IndexKind>(pairs); }

std::optional<Nurbs> nurbsOf(tsplines_NurbsSurface3d nurbs) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = nurbsValues().find(nurbs);
    // A copy, made under the mutex; changes to it reach the table only through setNurbs().
    return it == nurbsValues().end() ? std::nullopt : std::optional<Nurbs>(it->second);
}

// Replaces the value of an existing handle. An unknown one gives false and is not created.
bool setNurbs(tsplines_NurbsSurface3d nurbs, Nurbs value) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = nurbsValues().find(nurbs);
    if (it == nurbsValues().end()) return false;
    it->second = std::move(value);
    return true;
}

void addItem(const tsplines_Container* items, tsplines_TSplineSurface surface, std::uint32_t index,
             std::uint32_t kind) {
    const Lock* l = lockOf(surface);
    // Names the instance that the lock holds now, or 0 for an unknown lock, and counts no
    // reference. The item lives only for this call, so the container's add callback has to copy
    // it.
    const tsplines_TopoItem item{l ? l->instance->index() : 0, index, kind};
    tsplines_Container_add(items, &item);
}

}  // namespace tsflat
