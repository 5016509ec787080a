#include "platform/tspline/flat.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/tspline/engine/build.h"
#include "platform/tspline/engine/instance.h"

using namespace tsengine;

namespace {

// The library's objects, by handle. One mutex guards the tables, never the work on an instance.
struct Lock {
    std::shared_ptr<Instance> instance;
    bool write = false;
    tsplines_SurfInst original = 0;
    tsplines_SurfInst originalGeom = 0;
    tsplines_SurfManip op = 0;
};

struct Manip {
    tsplines_ChainLock lock = 0;
    std::uint32_t count = 0;
};

struct Ref {
    std::uint8_t type = 0;
    void* target = nullptr;
    const tsplines_Container* container = nullptr;
};

struct Group {
    std::set<std::string> flags;
};

struct Tables {
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<Instance>> instances;
    std::map<std::uint64_t, Lock> locks;
    std::map<std::uint64_t, Manip> manips;
    std::map<std::uint64_t, Ref> refs;
    Group defaultGroup;
    std::uint64_t next = 1;
    std::uint64_t chains = 1;
};

Tables& tables() {
    static Tables* t = new Tables;  // outlives every static that may still hold a handle at exit
    return *t;
}

constexpr tsplines_ChainGroup kDefaultGroup = 0x7D5C0000000001ull;

std::shared_ptr<Instance> find(tsplines_SurfInst h) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = t.instances.find(h);
    return it == t.instances.end() ? nullptr : it->second;
}

tsplines_SurfInst adopt(std::shared_ptr<Instance> instance, bool floating) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    instance->refs = 1;
    instance->floating = floating;
    const tsplines_SurfInst h = instance->index();
    t.instances[h] = std::move(instance);
    return h;
}

tsplines_SurfInst newChain(SurfaceData data) {
    std::uint64_t chain = 0;
    {
        Tables& t = tables();
        std::lock_guard guard(t.mutex);
        chain = t.chains++;
    }
    auto instance = std::make_shared<Instance>(chain, std::move(data));
    instance->finalise();
    return adopt(std::move(instance), false);
}

Lock* lockOf(tsplines_ChainLock h) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = t.locks.find(h);
    return it == t.locks.end() ? nullptr : &it->second;
}

Manip* manipOf(tsplines_SurfManip h) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = t.manips.find(h);
    return it == t.manips.end() ? nullptr : &it->second;
}

Ref* refOf(tsplines_SurfRef h) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = t.refs.find(h);
    return it == t.refs.end() ? nullptr : &it->second;
}

// The instance that a write operation edits.
Instance* edited(tsplines_SurfManip op) {
    const Manip* m = manipOf(op);
    if (!m) return nullptr;
    const Lock* l = lockOf(m->lock);
    if (!l || !l->write || l->instance->finalised()) return nullptr;
    return l->instance.get();
}

const Instance* surfaceOf(tsplines_TSplineSurface s) {
    const Lock* l = lockOf(s);
    return l ? l->instance.get() : nullptr;
}

tsplines_SurfInst handOut(tsplines_SurfInst h) {
    if (h != 0) tsplines_ChainGroup_incRefCount(h);
    return h;
}

bool answerList(const std::vector<std::uint32_t>& list, std::uint32_t* out, std::uint32_t* count) {
    const bool fits = list.size() <= *count;
    if (fits && out) std::copy(list.begin(), list.end(), out);
    *count = static_cast<std::uint32_t>(list.size());
    return fits;
}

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
bool tsplines_ExtOutcome_decRefCount(tsplines_ExtOutcome outcome) { return outcome != 0; }
void tsplines_destroyExtOutcome(tsplines_ExtOutcome) {}

// ---- Instances, chains, groups

void tsplines_ChainGroup_incRefCount(std::uint64_t handle) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    if (const auto it = t.instances.find(handle); it != t.instances.end()) ++it->second->refs;
}

void tsplines_ChainGroup_decRefCount(std::uint64_t handle) {
    std::shared_ptr<Instance> last;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    if (const auto it = t.instances.find(handle); it != t.instances.end() && --it->second->refs <= 0) {
        last = std::move(it->second);
        t.instances.erase(it);
    }
}

bool tsplines_SurfInst_exists(tsplines_SurfInst instance) {
    return instance != 0 && find(instance) != nullptr;
}

std::uint64_t tsplines_SurfInst_index(tsplines_SurfInst instance) {
    const auto i = find(instance);
    return i ? i->index() : 0;
}

tsplines_ChainGroup tsplines_SurfInst_chainGroup(tsplines_SurfInst instance) {
    return find(instance) ? kDefaultGroup : 0;
}

tsplines_ChainGroup tsplines_getDefaultChainGroup() { return kDefaultGroup; }

void tsplines_setChainGroupParent(tsplines_ChainGroup, tsplines_ChainGroup*) {}

bool tsplines_ChainGroup_hasFeatureFlag(tsplines_ChainGroup group, const char* name) {
    if (group != kDefaultGroup || !name) return false;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    return t.defaultGroup.flags.count(name) != 0;
}

void tsplines_ChainGroup_setFeatureFlag(tsplines_ChainGroup group, const char* name, bool on) {
    if (group != kDefaultGroup || !name) return;
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    if (on)
        t.defaultGroup.flags.insert(name);
    else
        t.defaultGroup.flags.erase(name);
}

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

tsplines_SurfInst tsplines_ChainGroup_createChain(tsplines_ChainGroup group) {
    return group == kDefaultGroup ? newChain(SurfaceData{}) : 0;
}

tsplines_SurfInst tsplines_ChainGroup_getInstance(tsplines_SurfInst instance) {
    const auto from = find(instance);
    if (!from) return 0;
    return adopt(std::make_shared<Instance>(from->chain(), from->data()), true);
}

bool tsplines_ChainGroup_isSameSurface(tsplines_SurfInst a, tsplines_SurfInst b) {
    const auto x = find(a), y = find(b);
    if (!x || !y) return false;
    return x == y || saveText(x->data()) == saveText(y->data());
}

// ---- Locks and manipulation

tsplines_ChainLock tsplines_acquireChainLock(tsplines_SurfInst instance, int write) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const auto it = t.instances.find(instance);
    if (it == t.instances.end()) return 0;
    const auto& inst = it->second;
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
    ++inst->refs;
    lock.originalGeom = instance;
    ++inst->refs;
    t.locks[h] = std::move(lock);
    return h;
}

void tsplines_destroyChainLock(tsplines_ChainLock lock) {
    Lock gone;
    {
        Tables& t = tables();
        std::lock_guard guard(t.mutex);
        const auto it = t.locks.find(lock);
        if (it == t.locks.end()) return;
        gone = std::move(it->second);
        t.locks.erase(it);
        if (gone.op) t.manips.erase(gone.op);
    }
    tsplines_ChainGroup_decRefCount(gone.original);
    tsplines_ChainGroup_decRefCount(gone.originalGeom);
    tsplines_ChainGroup_decRefCount(gone.instance->index());
}

tsplines_TSplineSurface tsplines_ChainLock_surface(tsplines_ChainLock lock) {
    const Lock* l = lockOf(lock);
    return l && tsplines_SurfInst_exists(l->instance->index()) ? lock : 0;
}

tsplines_SurfInst tsplines_ChainLock_surfInst(tsplines_ChainLock lock) {
    const Lock* l = lockOf(lock);
    return l ? handOut(l->instance->index()) : 0;
}

tsplines_SurfInst tsplines_ChainLock_originalSurfInst(tsplines_ChainLock lock) {
    const Lock* l = lockOf(lock);
    return l && tsplines_SurfInst_exists(l->original) ? handOut(l->original) : 0;
}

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

void tsplines_ChainLock_setOriginalRef(tsplines_ChainLock lock, tsplines_SurfInst original) {
    Lock* l = lockOf(lock);
    if (!l || l->originalGeom == original) return;
    tsplines_ChainGroup_incRefCount(original);
    tsplines_ChainGroup_decRefCount(l->originalGeom);
    l->originalGeom = original;
}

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

void tsplines_SurfManip_finalize(tsplines_SurfManip op) {
    if (Instance* i = edited(op)) i->finalise();
}

void tsplines_FnRepair_prepareForDocument(tsplines_SurfManip op) {
    Instance* i = edited(op);
    if (!i) return;
    Mesh probe = i->data().mesh;
    if (probe.repairKnots()) return;
    i->edit().mesh = std::move(probe);
    ++manipOf(op)->count;
}

bool tsplines_FnRepair_repairKnots(tsplines_SurfManip op) {
    Instance* i = edited(op);
    if (!i) return false;
    Mesh probe = i->data().mesh;
    if (probe.repairKnots()) return true;
    i->edit().mesh = std::move(probe);
    ++manipOf(op)->count;
    return false;
}

// ---- Containers

struct tsplines_ContCallbacksTable {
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

tsplines_ContCallbacks tsplines_createContCallbacks() { return new tsplines_ContCallbacksTable; }
void tsplines_destroyContCallbacks(tsplines_ContCallbacks table) { delete table; }
void tsplines_setContCallbacks_size(tsplines_ContCallbacks t, decltype(tsplines_ContCallbacksTable::size) f) {
    if (t) t->size = f;
}
void tsplines_setContCallbacks_clear(tsplines_ContCallbacks t,
                                     decltype(tsplines_ContCallbacksTable::clear) f) {
    if (t) t->clear = f;
}
void tsplines_setContCallbacks_iteratorCreate(tsplines_ContCallbacks t,
                                              decltype(tsplines_ContCallbacksTable::iteratorCreate) f) {
    if (t) t->iteratorCreate = f;
}
void tsplines_setContCallbacks_iteratorDestroy(tsplines_ContCallbacks t,
                                               decltype(tsplines_ContCallbacksTable::iteratorDestroy) f) {
    if (t) t->iteratorDestroy = f;
}
void tsplines_setContCallbacks_iteratorBegin(tsplines_ContCallbacks t,
                                             decltype(tsplines_ContCallbacksTable::iteratorBegin) f) {
    if (t) t->iteratorBegin = f;
}
void tsplines_setContCallbacks_iteratorEnd(tsplines_ContCallbacks t,
                                           decltype(tsplines_ContCallbacksTable::iteratorEnd) f) {
    if (t) t->iteratorEnd = f;
}
void tsplines_setContCallbacks_iteratorAssign(tsplines_ContCallbacks t,
                                              decltype(tsplines_ContCallbacksTable::iteratorAssign) f) {
    if (t) t->iteratorAssign = f;
}
void tsplines_setContCallbacks_iteratorDeref(tsplines_ContCallbacks t,
                                             decltype(tsplines_ContCallbacksTable::iteratorDeref) f) {
    if (t) t->iteratorDeref = f;
}
void tsplines_setContCallbacks_iteratorInc(tsplines_ContCallbacks t,
                                           decltype(tsplines_ContCallbacksTable::iteratorInc) f) {
    if (t) t->iteratorInc = f;
}
void tsplines_setContCallbacks_iteratorNotEqual(tsplines_ContCallbacks t,
                                                decltype(tsplines_ContCallbacksTable::iteratorNotEqual) f) {
    if (t) t->iteratorNotEqual = f;
}
void tsplines_setContCallbacks_data(tsplines_ContCallbacks t, decltype(tsplines_ContCallbacksTable::data) f) {
    if (t) t->data = f;
}
void tsplines_setContCallbacks_dataMutable(tsplines_ContCallbacks t,
                                           decltype(tsplines_ContCallbacksTable::dataMutable) f) {
    if (t) t->dataMutable = f;
}
void tsplines_setContCallbacks_reserve(tsplines_ContCallbacks t,
                                       decltype(tsplines_ContCallbacksTable::reserve) f) {
    if (t) t->reserve = f;
}
void tsplines_setContCallbacks_resize(tsplines_ContCallbacks t,
                                      decltype(tsplines_ContCallbacksTable::resize) f) {
    if (t) t->resize = f;
}
void tsplines_setContCallbacks_add(tsplines_ContCallbacks t, decltype(tsplines_ContCallbacksTable::add) f) {
    if (t) t->add = f;
}
void tsplines_setContCallbacks_destroy(tsplines_ContCallbacks t,
                                       decltype(tsplines_ContCallbacksTable::destroy) f) {
    if (t) t->destroy = f;
}

std::size_t tsplines_Container_size(const tsplines_Container* c) {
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
void tsplines_Container_destroy(tsplines_ContCallbacks callbacks, void* data) {
    if (callbacks && callbacks->destroy) callbacks->destroy(data);
}

// ---- Surface references

namespace {
tsplines_SurfRef newRef(Ref ref) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    const std::uint64_t h = t.next++;
    t.refs[h] = ref;
    return h;
}

// Moves a held handle to its successor, transitively, keeping the counts right.
void follow(tsplines_SurfInst* slot, const tsplines_Container* replacements) {
    for (std::size_t guard = 0; guard < 1u << 20; ++guard) {
        const tsplines_Replacement* r = successorOf(replacements, *slot);
        if (!r) return;
        tsplines_ChainGroup_incRefCount(r->newInstance);
        tsplines_ChainGroup_decRefCount(*slot);
        *slot = r->newInstance;
    }
}
}  // namespace

tsplines_SurfRef tsplines_createSurfRef() { return newRef({0, nullptr, nullptr}); }
tsplines_SurfRef tsplines_createSurfRef_Surface(tsplines_SurfInst* instance) {
    return newRef({1, instance, nullptr});
}
tsplines_SurfRef tsplines_createSurfRef_Reader(tsplines_ChainLock* lock) {
    return newRef({2, lock, nullptr});
}
tsplines_SurfRef tsplines_createSurfRef_Topo(const tsplines_Container* items) {
    return newRef({4, nullptr, items});
}
tsplines_SurfRef tsplines_createSurfRef_UpdateHistory() { return newRef({5, nullptr, nullptr}); }
tsplines_SurfRef tsplines_createSurfRef_Pos(const tsplines_Container* positions, bool orientations) {
    return newRef({static_cast<std::uint8_t>(orientations ? 7 : 6), nullptr, positions});
}

tsplines_SurfRef tsplines_copySurfRef(tsplines_SurfRef ref) {
    const Ref* r = refOf(ref);
    return r ? newRef(*r) : 0;
}

void tsplines_destroySurfRef(tsplines_SurfRef ref) {
    Tables& t = tables();
    std::lock_guard guard(t.mutex);
    t.refs.erase(ref);
}

std::uint8_t tsplines_SurfRef_type(tsplines_SurfRef ref) {
    const Ref* r = refOf(ref);
    return r ? r->type : 0;
}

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
            tsplines_ChainGroup_incRefCount(held);
            follow(&held, replacements);
            if (const auto next = find(held); next && next != l->instance) {
                tsplines_ChainGroup_incRefCount(held);
                const tsplines_SurfInst old = l->instance->index();
                l->instance = next;
                tsplines_ChainGroup_decRefCount(old);
            }
            tsplines_ChainGroup_decRefCount(held);
            break;
        }
        case 4: {
            auto* items = static_cast<tsplines_TopoItem*>(tsplines_Container_dataMutable(r->container));
            const std::size_t n = tsplines_Container_size(r->container);
            for (std::size_t i = 0; items && i < n; ++i)
                for (std::size_t guard = 0; guard < 1u << 20; ++guard) {
                    const tsplines_Replacement* rep = successorOf(replacements, items[i].instance);
                    if (!rep) break;
                    if (rep->indexOffset != 0xFFFFFFFFu && items[i].index != 0xFFFFFFFFu)
                        items[i].index += rep->indexOffset;
                    tsplines_ChainGroup_incRefCount(rep->newInstance);
                    tsplines_ChainGroup_decRefCount(items[i].instance);
                    items[i].instance = rep->newInstance;
                }
            break;
        }
        default:
            break;
    }
}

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
        default:
            return false;
    }
}

const tsplines_Container* tsplines_SurfRef_opaqueContainer(tsplines_SurfRef ref) {
    const Ref* r = refOf(ref);
    return r ? r->container : nullptr;
}

std::size_t tsplines_SurfRef_size(tsplines_SurfRef ref) {
    const Ref* r = refOf(ref);
    if (!r) return 0;
    if (r->container) return tsplines_Container_size(r->container);
    return r->target ? 1 : 0;
}

const void* tsplines_SurfRef_data(tsplines_SurfRef ref) {
    const Ref* r = refOf(ref);
    if (!r) return nullptr;
    return r->container ? tsplines_Container_data(r->container) : r->target;
}

tsplines_Code tsplines_updatePos(const tsplines_Container* positions, tsplines_SurfInst* instance,
                                 const tsplines_Container* replacements) {
    if (!instance || !tsplines_SurfInst_exists(*instance)) return 74;
    const tsplines_Replacement* r = successorOf(replacements, *instance);
    if (!r) return 3;
    // Vertex, edge and face ids survive an edit; only an append moves them by its offset.
    if (r->indexOffset != 0xFFFFFFFFu) {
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
    const tsplines_Replacement* r = successorOf(replacements, instance ? *instance : 0);
    if (r && r->indexOffset != 0xFFFFFFFFu) {
        auto* s = static_cast<std::uint32_t*>(tsplines_Container_dataMutable(spokes));
        const std::size_t n = tsplines_Container_size(spokes);
        for (std::size_t i = 0; s && i < n; ++i)
            if (s[i] != 0xFFFFFFFFu) s[i] += r->indexOffset;
    }
    return code;
}

void tsplines_updateSurface(tsplines_SurfInst* instance, const tsplines_Container* replacements) {
    if (instance) follow(instance, replacements);
}

std::uint32_t tsplines_SurfOrient_ngonSpoke(const tsplines_PosPart*, std::uint32_t aux,
                                            tsplines_TSplineSurface) {
    return aux;
}

// ---- Topology

bool tsplines_TSplineSurface_exists(tsplines_TSplineSurface surface, std::uint32_t index,
                                    std::uint32_t kind) {
    const Instance* i = surfaceOf(surface);
    return i && kind <= 4 && i->data().mesh.exists(index, static_cast<Kind>(kind));
}

bool tsplines_Vert_exists(tsplines_TSplineSurface surface, std::uint32_t vertex) {
    return tsplines_TSplineSurface_exists(surface, vertex, 3);
}

bool tsplines_FnTopology_getBorderVerts(tsplines_TSplineSurface surface, std::uint32_t* out,
                                        std::uint32_t* count) {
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

std::uint32_t tsplines_TSplineSurface_count(tsplines_TSplineSurface surface, std::uint32_t kind) {
    const Instance* i = surfaceOf(surface);
    return i && kind <= 4 ? i->data().mesh.count(static_cast<Kind>(kind)) : 0;
}

std::uint32_t tsplines_TSplineSurface_topoEnd(tsplines_TSplineSurface surface) {
    const Instance* i = surfaceOf(surface);
    return i ? i->data().mesh.topoEnd() : 0;
}

// ---- Evaluation

bool tsplines_CFnExtract_getSurfPoint3d(tsplines_TSplineSurface surface, std::uint32_t vertex,
                                        double point[3]) {
    const Instance* i = surfaceOf(surface);
    if (!i || !i->data().mesh.exists(vertex, Kind::kVertex)) return false;
    const auto ex = i->extraction();
    const auto p = vertexLimit(i->data().mesh, *ex, vertex);
    if (!p) return false;
    std::copy(p->begin(), p->end(), point);
    return true;
}

bool tsplines_CFnExtract_getFacePoint3d(tsplines_TSplineSurface surface, std::uint32_t face, double u,
                                        double v, double point[3]) {
    const Instance* i = surfaceOf(surface);
    if (!i || !i->data().mesh.exists(face, Kind::kFace)) return false;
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

bool tsplines_CFnExtract_patch(tsplines_TSplineSurface surface, std::uint32_t face, std::uint32_t patch,
                               double range[4], double points[64]) {
    const Instance* i = surfaceOf(surface);
    if (!i || !i->data().mesh.exists(face, Kind::kFace)) return false;
    const auto ex = i->extraction();
    const auto& list = ex->faces[face].patches;
    if (patch >= list.size()) return false;
    const Patch& p = list[patch];
    range[0] = p.u0, range[1] = p.u1, range[2] = p.v0, range[3] = p.v1;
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
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(hpoint[k])) return false;
    if (!(hpoint[3] > 0)) return false;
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

// ---- Building

namespace {
Frame frameOf(const tsplines_Frame* f) {
    Frame out;
    if (!f) return out;
    std::copy(f->origin, f->origin + 3, out.origin.begin());
    std::copy(f->x, f->x + 3, out.x.begin());
    std::copy(f->y, f->y + 3, out.y.begin());
    std::copy(f->z, f->z + 3, out.z.begin());
    return out;
}

tsplines_SurfInst made(std::optional<Mesh> mesh) {
    if (!mesh) return 0;
    SurfaceData data;
    data.mesh = std::move(*mesh);
    return newChain(std::move(data));
}
}  // namespace

tsplines_SurfInst tsplines_FnBuild_plane(const tsplines_Frame* frame, const double low[2],
                                         const double high[2], std::uint32_t uCount, std::uint32_t vCount) {
    return made(buildPlane(frameOf(frame), low[0], low[1], high[0], high[1], uCount, vCount));
}

tsplines_SurfInst tsplines_FnBuild_box(const tsplines_Frame* frame, const double low[3], const double high[3],
                                       std::uint32_t uCount, std::uint32_t vCount,
                                       std::uint32_t normalCount) {
    return made(buildBox(frameOf(frame), {low[0], low[1], low[2]}, {high[0], high[1], high[2]}, uCount,
                         vCount, normalCount));
}

tsplines_SurfInst tsplines_FnBuild_cylinder(const tsplines_Frame* frame, double radius, double height,
                                            std::uint32_t around, std::uint32_t along) {
    return made(buildCylinder(frameOf(frame), radius, height, around, along));
}

tsplines_SurfInst tsplines_FnBuild_sphere(const tsplines_Frame* frame, double radius, std::uint32_t around,
                                          std::uint32_t poleToPole) {
    return made(buildSphere(frameOf(frame), radius, around, poleToPole));
}

tsplines_SurfInst tsplines_FnBuild_torus(const tsplines_Frame* frame, double minor, double major,
                                         std::uint32_t around, std::uint32_t tube) {
    return made(buildTorus(frameOf(frame), minor, major, around, tube));
}

tsplines_SurfInst tsplines_FnBuild_quadball(const tsplines_Frame* frame, double radius, std::uint32_t n) {
    return made(buildQuadball(frameOf(frame), radius, n));
}

tsplines_SurfInst tsplines_FnNurbs_constructTSpline(const double* uKnots, std::uint32_t uKnotCount,
                                                    const double* vKnots, std::uint32_t vKnotCount,
                                                    std::uint32_t uPoles, std::uint32_t vPoles,
                                                    const double* poles, const double* weights) {
    if (!uKnots || !vKnots || !poles || uPoles > (1u << 20) || vPoles > (1u << 20)) return 0;
    Nurbs n;
    n.uKnots.assign(uKnots, uKnots + uKnotCount);
    n.vKnots.assign(vKnots, vKnots + vKnotCount);
    n.uCount = uPoles, n.vCount = vPoles;
    const std::size_t count = std::size_t{uPoles} * vPoles;
    for (std::size_t i = 0; i < count; ++i)
        n.poles.push_back({poles[3 * i], poles[3 * i + 1], poles[3 * i + 2]});
    if (weights) n.weights.assign(weights, weights + count);
    return made(fromNurbs(n));
}

// ---- Files

bool tsplines_writeSurface(tsplines_SurfInst instance, void (*write)(void*, const char*, std::size_t),
                           void* context) {
    const auto i = find(instance);
    if (!i || !write) return false;
    const std::string text = saveText(i->data());
    write(context, text.data(), text.size());
    return true;
}

tsplines_SurfInst tsplines_readSurface(const char* text, std::size_t size) {
    if (!text) return 0;
    auto data = loadText(std::string(text, size));
    return data ? newChain(std::move(*data)) : 0;
}
