/*
 * Hangs callers' data, or the face that an entity stands for, on entities as attributes and finds
 * them again. The setters add an attribute and the getters look on the entity itself, whereas the
 * find functions scan the quick-track manager's list for the kind and collect the owners. An
 * attribute missing from that list can therefore still be read from its entity.
 */
#include "qrx/attributes/tracking.h"

#include "platform/vek/model/entityList.h"
#include "qrx/attributes/quickTrack.h"

namespace qrx {
namespace {

using Callbacks = QRxTrackingCallbacks;

template <class Kind>
void* data_on(const QRxENTITY& entity) {
    // Null can mean no attribute or an attribute whose data is null; has_tracking_attrib tells the
    // two apart for edge tracking.
    const Kind* def = find_attrib_def<Kind>(entity);
    return def ? def->data : nullptr;
}

template <class Kind, class Wanted>
ENTITY_LIST tracked_owners(Wanted wanted) {
    ENTITY_LIST owners;
    NMxQuickTrackMgr::scan_attributes(Kind::GetMetaStatic(), [&](ATTRIB_CUSTOM* attrib) {
        // An owner with two matching attributes still ends up in the list once.
        if (wanted(*attrib_def_of<Kind>(attrib))) owners.add(attrib->owner());
    });
    return owners;
}

ENTITY_LIST stand_ins(const QRxFACE& face) {
    return tracked_owners<QRxFaceTrackAttribDef>(
        [&](const QRxFaceTrackAttribDef& def) { return def.trackedFace == face; });
}

}  // namespace

AttributeVisitor::~AttributeVisitor() = default;

void set_tracking_attrib(void* data, const QRxENTITY& entity, Callbacks::Split split, Callbacks::Merge merge,
                         Callbacks::Destroy destroy, Callbacks::Copy copy) {
    // The parameters come in another order than the fields of the callbacks, so naming the fields
    // keeps each function in its own place.
    add_attrib<QRxEdgeTrackAttribDef>(
        entity_of(entity), data, Callbacks{.copy = copy, .split = split, .merge = merge, .destroy = destroy});
}

void* get_tracking_attrib_data(QRxENTITY entity) { return data_on<QRxEdgeTrackAttribDef>(entity); }
bool has_tracking_attrib(QRxENTITY entity) { return find_attrib_def<QRxEdgeTrackAttribDef>(entity); }
void remove_tracking_attrib(const QRxENTITY& entity) {
    remove_first_attrib<QRxEdgeTrackAttribDef>(entity_of(entity));
}

void find_tracking_entities(ObeVector<QRxENTITY>& entities) {
    for (ENTITY* owner : tracked_owners<QRxEdgeTrackAttribDef>([](const auto&) { return true; }))
        entities.push_back(xqrx::MakeCurrency(owner));
}

void set_face_tracking_attrib(void* data, const QRxENTITY& entity, Callbacks::Split split,
                              Callbacks::Merge merge, Callbacks::Destroy destroy, Callbacks::Copy copy) {
    add_attrib<QRxOpFaceTrackAttribDef>(
        entity_of(entity), data, Callbacks{.copy = copy, .split = split, .merge = merge, .destroy = destroy});
}

void set_loft_wire_attrib(void* data, const QRxENTITY& entity, Callbacks::Copy copy, Callbacks::Visit visit,
                          Callbacks::Destroy destroy) {
    add_attrib<QRxLoftWireAttribDef>(entity_of(entity), data,
                                     Callbacks{.copy = copy, .destroy = destroy, .visit = visit});
}

void* get_loft_write_attrib_data(QRxENTITY entity) { return data_on<QRxLoftWireAttribDef>(entity); }
void strip_all_loft_wire_attribs(QRxENTITY entity) {
    strip_attribs_recurse<QRxLoftWireAttribDef>(entity_of(entity));
}

void set_face_tracking_attrib(const QRxENTITY& entity, QRxFACE face) {
    add_attrib<QRxFaceTrackAttribDef>(entity_of(entity), face);
}

QRxFACE find_tracked_face(QRxFACE face) { return xqrx::MakeCurrency(stand_ins(face)[0]); }

void find_tracked_faces(QRxFACE face, ObeVector<QRxFACE>& faces) {
    // Appends to what the caller's vector already holds.
    for (ENTITY* owner : stand_ins(face)) faces.push_back(xqrx::MakeCurrency(owner));
}

}  // namespace qrx
