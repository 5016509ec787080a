/*
 * Keeps one list of attributes for each tracked class, and a count of the scopes that want the
 * class tracked. A class is tracked exactly while it has an entry in `g_tracked`, even an empty
 * one; enlisting and delisting do nothing without it. Scans and removals work on a copy of the
 * list. The scope counts are separate from the lists, so starting or stopping directly leaves them
 * unchanged.
 */
#include "qrx/attributes/quickTrack.h"

#include "platform/hux/sequentialSet.h"
#include "qrx/attributes/attribTools.h"

namespace {

using TrackedSet = HuxSequentialSet<ATTRIB_CUSTOM*>;

std::unordered_map<const TalvernSDKAttribMetaType*, TrackedSet> g_tracked;
std::unordered_map<const TalvernSDKAttribMetaType*, std::uint32_t> g_scopeCounts;

TrackedSet* tracked_set(const TalvernSDKAttribMetaType* meta) {
    if (g_tracked.empty()) return nullptr;
    const auto found = g_tracked.find(meta);
    return found == g_tracked.end() ? nullptr : &found->second;
}

/// A copy, which stays whole while attributes are removed.
std::vector<ATTRIB_CUSTOM*> listed(const TalvernSDKAttribMetaType* meta) {
    const TrackedSet* set = tracked_set(meta);
    return set ? std::vector(set->begin(), set->end()) : std::vector<ATTRIB_CUSTOM*>();
}

}  // namespace

void NMxQuickTrackMgr::start_tracking(const TalvernSDKAttribMetaType* meta) { g_tracked.try_emplace(meta); }
void NMxQuickTrackMgr::stop_tracking(const TalvernSDKAttribMetaType* meta) { g_tracked.erase(meta); }
bool NMxQuickTrackMgr::is_tracked(const TalvernSDKAttribMetaType* meta) {
    return tracked_set(meta) != nullptr;
}

void NMxQuickTrackMgr::scan_attributes(const TalvernSDKAttribMetaType* meta,
                                       std::function<void(ATTRIB_CUSTOM*)> visit) {
    // The copy is taken before the first visit, so an attribute enlisted by `visit` is not
    // reached. One removed by an earlier visit still is, so a visitor may remove the attribute it
    // is given but not another listed one.
    for (ATTRIB_CUSTOM* attrib : listed(meta)) visit(attrib);
}

void NMxQuickTrackMgr::lose_all_attributes(const TalvernSDKAttribMetaType* meta) {
    scan_attributes(meta, remove_vek_attrib);
}

void NMxQuickTrackMgr::lose_attributes_owned_by(const TalvernSDKAttribMetaType* meta, ENTITY* owner) {
    for (ATTRIB_CUSTOM* attrib : listed(meta)) {
        if (VEK::top_owner(attrib) == owner) remove_vek_attrib(attrib);
    }
}

void NMxQuickTrackMgr::enlist_attrib(const TalvernSDKAttribMetaType* meta, ATTRIB_CUSTOM* attrib) {
    if (TrackedSet* set = tracked_set(meta); set && attrib) set->insert(attrib);
}

void NMxQuickTrackMgr::delist_attrib(const TalvernSDKAttribMetaType* meta, ATTRIB_CUSTOM* attrib) {
    if (TrackedSet* set = tracked_set(meta)) set->erase(attrib);
}

void NMxQuickTrackMgr::enter_scope(const TalvernSDKAttribMetaType* meta) {
    // Only the first scope starts the tracking: two handlers take the count 0, 1, 2, and their
    // ends take it 2, 1, 0, where `leave_scope` drops the list.
    if (g_scopeCounts[meta]++ == 0) start_tracking(meta);
}

void NMxQuickTrackMgr::leave_scope(const TalvernSDKAttribMetaType* meta) {
    if (--g_scopeCounts[meta] == 0) stop_tracking(meta);
}
