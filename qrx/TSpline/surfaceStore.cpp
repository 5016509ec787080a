#include "qrx/TSpline/surfaceStore.h"

#include <map>
#include <mutex>
#include <set>

#include "platform/host/sessionInterfaces.h"
#include "platform/obe/segment.h"
#include "platform/tspline/lock.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/model/safePointer.h"
#include "qrx/TSpline/undoChain.h"
#include "qrx/session/partitionLookup.h"

namespace TSWrapper {

namespace {

constexpr std::uintptr_t kPreviewPseudoBody = 0xFEE1BAD1FEE1BAD1;

// An entry keeps a watch on its body, so that it lapses when the body is deleted and its address given to
// another entity.
struct Entry {
    tspline::Surface* surface = nullptr;
    VEK::safe_entity_ptr body;
};

using BodyMap = std::map<VEK::BODY*, Entry>;

std::map<ObeDatabase*, BodyMap>& maps() {
    static auto* store = new std::map<ObeDatabase*, BodyMap>;
    return *store;
}

VEK::BODY* kernelBody(const QRxBODY& body) { return xqrx::GetPointer(body); }

bool isPreview(const QRxBODY& body) {
    return reinterpret_cast<std::uintptr_t>(kernelBody(body)) == kPreviewPseudoBody;
}

// The database of the partition that holds the body; null without one, and for the preview pseudo-body.
ObeDatabase* databaseOf(const QRxBODY& body) {
    if (isPreview(body)) return nullptr;
    const ObeSegment* segment =
        qrx::GetSegmentOfEntity(reinterpret_cast<const VEK::ENTITY*>(kernelBody(body)));
    return segment ? segment->Database() : nullptr;
}

// Whether an entry still stands for its body.
bool stands(const Entry& entry, VEK::BODY* body) {
    if (!entry.surface) return false;
    if (reinterpret_cast<std::uintptr_t>(body) == kPreviewPseudoBody) return true;
    return entry.body.get_status() == VEK::safe_entity_ptr::kAlive;
}

Entry entryFor(const QRxBODY& body, tspline::Surface* surface) {
    Entry e;
    e.surface = surface;
    if (!isPreview(body)) e.body = VEK::safe_entity_ptr(reinterpret_cast<VEK::ENTITY*>(kernelBody(body)));
    return e;
}

void freeSurface(tspline::Surface* surface) { delete surface; }

// A surface in the program's chain group holding the instance that a face carries.
tspline::Surface* adoptKernelSurface(const tspline::Surface& kernel) {
    auto* made = new tspline::Surface;
    const tsplines_SurfInst instance = kernel.instance.get();
    if (!tsplines_SurfInst_exists(instance)) return made;
    if (tsplines_SurfInst_session(instance) == *GetDefaultChainGroup()) {
        made->instance = kernel.instance;
        return made;
    }
    const tspline::ChainLock read(kernel.instance);
    if (read.surface())
        made->instance = tspline::InstanceRef::adopt(tsplines_ChainGroup_createChain(
            *GetDefaultChainGroup(), tsplines_copyTSplineSurface(read.surface())));
    return made;
}

}  // namespace

QRxBODY PreviewPseudoBody() { return xqrx::MakeCurrency(reinterpret_cast<VEK::BODY*>(kPreviewPseudoBody)); }

tsplines_ChainGroup* GetDefaultChainGroup() {
    static std::once_flag configured;
    std::call_once(configured, [] {
        if (const EKxKVTUtil* host = EKxFind<EKxKVTUtil>(); host && host->IsTSplineAnalyticsEnabled())
            tsplines_Analytics_setEnabled(1);
        tsplines_ChainGroup_setAlignedTangentDefault(*tspline::defaultChainGroup(), 0);
        tsplines_ChainGroup_setRepeatingIndicesDefault(*tspline::defaultChainGroup(), 2);
    });
    return tspline::defaultChainGroup();
}

tspline::Surface* GetTSplineSurface(const QRxBODY& body) {
    if (body.IsNULL()) return nullptr;
    VEK::BODY* key = kernelBody(body);
    for (auto& [database, bodies] : maps()) {
        const auto it = bodies.find(key);
        if (it == bodies.end()) continue;
        // A body that is gone is passed over, not forgotten: the host's undo may bring it back, and its
        // document's close frees the surface.
        if (stands(it->second, key)) return it->second.surface;
    }
    if (isPreview(body)) return nullptr;
    VEK::vek_array<VEK::FACE*> faces;
    if (VEK::KAPI_QUERY::get_faces(reinterpret_cast<VEK::ENTITY*>(key), faces).ok() == false ||
        faces.size() == 0)
        return nullptr;
    tspline::Surface kernel;
    if (!VEK::KAPI_QUERY::get_t_spline_data_from_face(faces[0], nullptr, &kernel, nullptr) ||
        !kernel.instance)
        return nullptr;
    tspline::Surface* made = adoptKernelSurface(kernel);
    maps()[databaseOf(body)][key] = entryFor(body, made);
    return made;
}

bool InitializeTSplineSurface(const QRxBODY& body) { return GetTSplineSurface(body) != nullptr; }

void SetTSplineInCache(const QRxBODY& body, tspline::Surface* surface) {
    if (body.IsNULL()) return;
    maps()[databaseOf(body)][kernelBody(body)] = entryFor(body, surface);
}

void ClearTSplineSurfaceCache(const QRxBODY& body, bool deleteSurface) {
    if (body.IsNULL()) return;
    std::vector<tspline::Surface*> surfaces;
    for (auto& [database, bodies] : maps()) {
        const auto it = bodies.find(kernelBody(body));
        if (it == bodies.end() || !it->second.surface) continue;
        surfaces.push_back(it->second.surface);
        bodies.erase(it);
    }
    if (deleteSurface)
        for (tspline::Surface* s : surfaces) DeleteTSpline(s);
}

void UncacheSurface(tspline::Surface* surface) {
    for (auto& [database, bodies] : maps())
        std::erase_if(bodies, [surface](const auto& entry) { return entry.second.surface == surface; });
}

void DeleteTSpline(tspline::Surface* surface) {
    UncacheSurface(surface);
    if (!surface) return;
    // An undo chain that edits it would name freed memory: it goes, with its packets.
    TSplineUndoChain::DropChainsOf(surface);
    UncacheSurface(surface);
    freeSurface(surface);
}

tspline::Surface* CopyTSpline(const tspline::Surface* surface) {
    if (!surface) return nullptr;
    auto* copy = new tspline::Surface;
    copy->instance = tspline::copySurface(*surface);
    return copy;
}

QRxBODY MakePreviewPseudoBody(tspline::Surface* surface) {
    const QRxBODY preview = PreviewPseudoBody();
    BodyMap& bodies = maps()[nullptr];
    VEK::BODY* key = kernelBody(preview);
    if (const auto it = bodies.find(key); it != bodies.end() && it->second.surface != surface) {
        tspline::Surface* replaced = it->second.surface;
        bodies.erase(it);
        DeleteTSpline(replaced);
    }
    maps()[nullptr][key] = entryFor(preview, surface);
    return preview;
}

bool IsWaterTight(const tspline::Surface* surface) {
    if (!surface) return false;
    const tspline::ChainLock read(surface->instance);
    return read.surface() && tsplines_FnTopology_isWaterTight(read.surface());
}

void DeleteFaceBeziers(std::vector<VEK::FACE*>& faces) {
    for (VEK::FACE* face : faces)
        std::ignore = VEK::KAPI_DELETE::delete_all(reinterpret_cast<VEK::ENTITY*>(face));
    faces.clear();
}

void CacheCurrentTSpline::DeleteTSplinesOnClose() {
    TSplineUndoChain::CleanupOnClose();
    std::set<tspline::Surface*> surfaces;
    for (auto& [database, bodies] : maps()) {
        for (const auto& [body, entry] : bodies)
            if (entry.surface) surfaces.insert(entry.surface);
        bodies.clear();
    }
    maps().clear();
    for (tspline::Surface* s : surfaces) freeSurface(s);
}

void CacheCurrentTSpline::DeleteTSplinesOnCloseDb(ObeDatabase* database) {
    std::set<TSplineUndoChain*> chains;
    std::set<tspline::Surface*> edited;
    // The document's undo chains go even where none of its bodies has an entry: left behind, their packets
    // would stop the other documents' undo at the cursor, and an undo would reach surfaces of a closed
    // document.
    TSplineUndoChain::CleanupOnCloseDb(database, chains, edited);
    const auto found = maps().find(database);
    if (found == maps().end()) {
        for (TSplineUndoChain* chain : chains) delete chain;
        return;
    }
    // Bodies are closed by the database they were stored under: a deleted body is never asked for its
    // partition.
    std::set<tspline::Surface*> doomed;
    for (const auto& [body, entry] : found->second)
        if (entry.surface && !edited.count(entry.surface) &&
            reinterpret_cast<std::uintptr_t>(body) != kPreviewPseudoBody)
            doomed.insert(entry.surface);
    for (tspline::Surface* s : doomed) DeleteTSpline(s);
    maps().erase(database);
    for (TSplineUndoChain* chain : chains) delete chain;
}

}  // namespace TSWrapper
