#pragma once

#include "qrx/attributes/attribKind.h"

namespace qrx {

/// For callers to derive from.
class AttributeVisitor {
public:
    virtual ~AttributeVisitor();
};

}  // namespace qrx

/// How a caller hears what happens to the entity that carries its data. Any may be null.
struct QRxTrackingCallbacks {
    /// Returns the data for a copy or a backup of the attribute. The entity is always null.
    using Copy = void* (*)(const void* data, const QRxENTITY& entity);
    using Split = void (*)(const void* data, const QRxENTITY& piece);
    /// Called on both sides of a merge, always with true.
    using Merge = void (*)(const void* data, const QRxENTITY& other, bool);
    /// Called once undo can no longer bring the attribute back, or at once if it could not be added.
    using Destroy = void (*)(const void* data);
    /// Kept for the caller; the library never calls it.
    using Visit = void (*)(const QRxENTITY& entity, qrx::AttributeVisitor* visitor);

    Copy copy = nullptr;
    void (*reserved)() = nullptr;
    Split split = nullptr;
    Merge merge = nullptr;
    Destroy destroy = nullptr;
    Visit visit = nullptr;
};

/// A kind that carries a caller's data, which belongs to the callbacks.
template <class Kind>
class QRxCallbackAttribKind : public QRxAttribKind<Kind, QRxQTAttribDef> {
public:
    explicit QRxCallbackAttribKind(void* data = nullptr, const QRxTrackingCallbacks& callbacks = {})
        : data(data), callbacks(callbacks) {}

    void destroy() override {
        if (callbacks.destroy) callbacks.destroy(data);
        delete this;
    }

    TalvernSDKAttribDef* createCopy() const override {
        return new Kind(callbacks.copy ? callbacks.copy(data, QRxENTITY()) : nullptr, callbacks);
    }

    bool split_owner(const QRxQTAttribDef::split_owner_context& context) const override {
        if (callbacks.split) callbacks.split(data, xqrx::MakeCurrency(context.piece));
        return true;
    }

    bool merge_owner(const QRxQTAttribDef::merge_owner_context& context) const override {
        if (callbacks.merge) callbacks.merge(data, xqrx::MakeCurrency(context.other), true);
        return true;
    }

    void* data;
    QRxTrackingCallbacks callbacks;
};

/// A caller's data on any entity, or the id of an edge.
class QRxEdgeTrackAttribDef final : public QRxCallbackAttribKind<QRxEdgeTrackAttribDef> {
public:
    static Entry s_entry;
    using QRxCallbackAttribKind::QRxCallbackAttribKind;
};

/// A caller's data on a face, or its id.
class QRxOpFaceTrackAttribDef final : public QRxCallbackAttribKind<QRxOpFaceTrackAttribDef> {
public:
    static Entry s_entry;
    using QRxCallbackAttribKind::QRxCallbackAttribKind;
};

/// A caller's data on a wire of a loft. It has no callbacks for splits and merges.
class QRxLoftWireAttribDef final : public QRxCallbackAttribKind<QRxLoftWireAttribDef> {
public:
    static Entry s_entry;
    using QRxCallbackAttribKind::QRxCallbackAttribKind;
};

/// On a face that stands for another.
class QRxFaceTrackAttribDef final : public QRxAttribKind<QRxFaceTrackAttribDef, QRxQTAttribDef> {
public:
    static Entry s_entry;
    static constexpr QRxAttribRules kRules{.split = kCopyUnlessMatched, .merge = kMoveIfAbsent};

    explicit QRxFaceTrackAttribDef(QRxFACE trackedFace = {}) : trackedFace(trackedFace) {}

    bool Matches(const QRxFaceTrackAttribDef& other) const { return trackedFace == other.trackedFace; }

    QRxFACE trackedFace;
};

namespace qrx {

// Each of these setters adds one more attribute; the getters read the oldest, and give null without one.

void set_tracking_attrib(void* data, const QRxENTITY& entity, QRxTrackingCallbacks::Split split,
                         QRxTrackingCallbacks::Merge merge, QRxTrackingCallbacks::Destroy destroy,
                         QRxTrackingCallbacks::Copy copy);
void* get_tracking_attrib_data(QRxENTITY entity);
bool has_tracking_attrib(QRxENTITY entity);
void remove_tracking_attrib(const QRxENTITY& entity);
/// Appends the owners of the tracking attributes that the quick-track manager lists, each once.
void find_tracking_entities(ObeVector<QRxENTITY>& entities);

void set_face_tracking_attrib(void* data, const QRxENTITY& entity, QRxTrackingCallbacks::Split split,
                              QRxTrackingCallbacks::Merge merge, QRxTrackingCallbacks::Destroy destroy,
                              QRxTrackingCallbacks::Copy copy);

void set_loft_wire_attrib(void* data, const QRxENTITY& entity, QRxTrackingCallbacks::Copy copy,
                          QRxTrackingCallbacks::Visit visit, QRxTrackingCallbacks::Destroy destroy);
void* get_loft_write_attrib_data(QRxENTITY entity);
void strip_all_loft_wire_attribs(QRxENTITY entity);

/// Makes `entity`, and what descends from it, stand for `face`.
void set_face_tracking_attrib(const QRxENTITY& entity, QRxFACE face);
/// The faces that stand for `face`. Both see only what was marked under a `QTHandler<QRxFaceTrackAttribDef>`.
QRxFACE find_tracked_face(QRxFACE face);
void find_tracked_faces(QRxFACE face, ObeVector<QRxFACE>& faces);

}  // namespace qrx
