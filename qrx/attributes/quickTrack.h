#pragma once

#include <functional>

#include "platform/vek/model/fwd.h"
#include "qrx/session/handles.h"

struct TalvernSDKAttribMetaType;

namespace qrx {
template <class Def>
class QTHandler;
}

/// Lists the live attributes of the classes that are being tracked, so that an operation finds its marks
/// without walking the model. An attribute is listed when it is attached, copied or rolled in while its
/// class, or one above it, is tracked. Not locked.
class NMxQuickTrackMgr {
public:
    /// Starts with an empty list, unless the class is tracked already.
    static void start_tracking(const TalvernSDKAttribMetaType* meta);
    /// Forgets the list; the attributes stay.
    static void stop_tracking(const TalvernSDKAttribMetaType* meta);
    static bool is_tracked(const TalvernSDKAttribMetaType* meta);

    /// Visits the listed attributes, first listed first.
    static void scan_attributes(const TalvernSDKAttribMetaType* meta,
                                std::function<void(ATTRIB_CUSTOM*)> visit);
    /// Removes the listed attributes from their owners.
    static void lose_all_attributes(const TalvernSDKAttribMetaType* meta);
    /// Removes those whose top-level owner is `owner`.
    static void lose_attributes_owned_by(const TalvernSDKAttribMetaType* meta, ENTITY* owner);

private:
    friend class TalvernSDKAttribDef;
    template <class Def>
    friend class qrx::QTHandler;

    /// Both ignore a null attribute, and a class that is not tracked.
    static void enlist_attrib(const TalvernSDKAttribMetaType* meta, ATTRIB_CUSTOM* attrib);
    static void delist_attrib(const TalvernSDKAttribMetaType* meta, ATTRIB_CUSTOM* attrib);

    static void enter_scope(const TalvernSDKAttribMetaType* meta);
    static void leave_scope(const TalvernSDKAttribMetaType* meta);
};

namespace qrx {

/// Tracks the kind `Def` for as long as any handler of it lives. Make it before the attributes it is to find.
template <class Def>
class QTHandler {
public:
    QTHandler() { NMxQuickTrackMgr::enter_scope(Def::GetMetaStatic()); }
    QTHandler(const QTHandler&) : QTHandler() {}
    QTHandler& operator=(const QTHandler&) = default;
    ~QTHandler() { NMxQuickTrackMgr::leave_scope(Def::GetMetaStatic()); }

    /// Removes the listed attributes from the body and all in it.
    static void strip(QRxBODY body) {
        if (body.IsNotNULL())
            NMxQuickTrackMgr::lose_attributes_owned_by(Def::GetMetaStatic(),
                                                       xqrx::GetPointer(QRxENTITY(body)));
    }
};

/// Switches the tracking of `Def` on or off, whoever switched it before.
template <class Def>
void track_attribute_instances(bool on) {
    (on ? NMxQuickTrackMgr::start_tracking : NMxQuickTrackMgr::stop_tracking)(Def::GetMetaStatic());
}

}  // namespace qrx
