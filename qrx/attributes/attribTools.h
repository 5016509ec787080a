#pragma once

#include <concepts>
#include <functional>
#include <utility>
#include <vector>

#include "platform/vek/model/walk.h"
#include "qrx/attributes/attribDef.h"
#include "qrx/session/handles.h"

// Each change here runs in the partition of the entity concerned. A null entity has no attributes and takes
// none.

/// Whether the kernel removed it.
bool remove_vek_attrib(ATTRIB* attrib);
/// Does nothing if the attribute is not `moveable`.
void move_vek_attrib(ATTRIB_CUSTOM* attrib, ENTITY* to);

/// Appends the entity, then the wires, lumps, shells, faces, loops, edges, coedges and vertices below it.
void collect_entities_recurse(ENTITY* entity, std::vector<ENTITY*>& entities);

/// Removes the attributes, custom or not, that `doomed` picks.
void strip_vek_attribs_pred(ENTITY* entity, std::function<bool(ATTRIB*)> doomed);
void strip_vek_attribs_pred(QRxENTITY entity, std::function<bool(ATTRIB*)> doomed);
/// The same over `collect_entities_recurse`.
void strip_vek_attribs_pred_recurse(ENTITY* entity, std::function<bool(ATTRIB*)> doomed);
void strip_vek_attribs_pred_recurse(BODY* body, std::function<bool(ATTRIB*)> doomed);

/// Applies a function to the definition of an attribute, so that undo takes the change back.
template <class Kind>
class TalvernVEKAttrPtrEditor : public KAPI_CUSTOM_ENTITY::edit_attrib_def {
public:
    TalvernVEKAttrPtrEditor(ATTRIB_CUSTOM* attrib, std::function<void(ATTRIB_CUSTOM*, Kind*)> change)
        : edit_attrib_def(attrib), change_(std::move(change)) {}

    bool edit(const KAPI_CUSTOM_ENTITY::attrib_def_context& context) override {
        if (change_) change_(context.get_attrib(), static_cast<Kind*>(context.get_def_for_update()));
        return true;
    }

private:
    std::function<void(ATTRIB_CUSTOM*, Kind*)> change_;
};

/// The same, for a function that needs only the definition.
template <class Kind>
class TalvernAttributeEditor : public KAPI_CUSTOM_ENTITY::edit_attrib_def {
public:
    TalvernAttributeEditor(ATTRIB_CUSTOM* attrib, std::function<void(Kind*)> change)
        : edit_attrib_def(attrib), change_(std::move(change)) {}

    bool edit(const KAPI_CUSTOM_ENTITY::attrib_def_context& context) override {
        if (change_) change_(static_cast<Kind*>(context.get_def_for_update()));
        return true;
    }

private:
    std::function<void(Kind*)> change_;
};

/// The base of a host's light pointers to attributes.
class VEKAttrPtrLWBase {
public:
    explicit VEKAttrPtrLWBase(ATTRIB_CUSTOM* attrib) : attrib_(attrib) {}

protected:
    /// The definition; null unless the pointer is to a custom attribute.
    const void* get_def_internal() const;

private:
    ATTRIB_CUSTOM* attrib_;
};

/// Tells the host, while it lives, that an operation copies the attributes of matched entities.
class QRxCopyMatchedAttributeController {
public:
    QRxCopyMatchedAttributeController() : former_(std::exchange(m_bCopyMatchedAttribute, true)) {}
    ~QRxCopyMatchedAttributeController() { m_bCopyMatchedAttribute = former_; }
    QRxCopyMatchedAttributeController(const QRxCopyMatchedAttributeController&) = delete;
    QRxCopyMatchedAttributeController& operator=(const QRxCopyMatchedAttributeController&) = delete;

    static bool CopyMatchedAttribute() { return m_bCopyMatchedAttribute; }

private:
    static bool m_bCopyMatchedAttribute;
    bool former_;
};

namespace qrx {

/// An attribute and its definition; both are null for none.
template <class Kind>
using AttribPair = std::pair<ATTRIB_CUSTOM*, Kind*>;

/// Whether `def` is one of the library's, of the class of `meta` or of one below it.
bool is_attrib_def_of(const KAPI_CUSTOM_ENTITY::attrib_def* def, const TalvernSDKAttribMetaType* meta);
/// Null unless the entity is a custom attribute.
KAPI_CUSTOM_ENTITY::attrib_def* custom_attrib_def(const ENTITY* attrib);
/// Adds an attribute with `def`, or destroys that and returns null.
ATTRIB_CUSTOM* add_attrib_def(ENTITY* owner, KAPI_CUSTOM_ENTITY::attrib_def* def);
void run_attrib_editor(KAPI_CUSTOM_ENTITY::edit_attrib_def& editor);

/// Null unless `def` is of the kind, or of one derived from it.
template <class Kind>
Kind* attrib_def_cast(KAPI_CUSTOM_ENTITY::attrib_def* def) {
    if constexpr (std::derived_from<Kind, TalvernSDKAttribDef>) {
        return is_attrib_def_of(def, Kind::GetMetaStatic()) ? static_cast<Kind*>(def) : nullptr;
    } else {
        return dynamic_cast<Kind*>(def);
    }
}

/// Null unless the entity is an attribute of the kind.
template <class Kind>
Kind* attrib_def_of(const ENTITY* attrib) {
    return attrib_def_cast<Kind>(custom_attrib_def(attrib));
}

/// Advances until it stands on an attribute of the kind, which may be the present one, or at the end.
template <class Kind>
AttribPair<Kind> next_attrib(VEK::entity_iterator<ENTITY, ATTRIB>& attribs) {
    for (; !attribs.at_end(); ++attribs) {
        if (Kind* def = attrib_def_of<Kind>(*attribs)) return {static_cast<ATTRIB_CUSTOM*>(*attribs), def};
    }
    return {};
}

/// The oldest attribute of the kind.
template <class Kind>
AttribPair<Kind> find_attrib(const ENTITY* owner) {
    VEK::entity_iterator<ENTITY, ATTRIB> attribs(owner);
    return next_attrib<Kind>(attribs);
}

/// The definition of the oldest attribute of the kind, or null.
template <class Kind>
const Kind* find_attrib_def(const QRxEntityHandle& owner) {
    return find_attrib<Kind>(xqrx::GetPointer(owner)).second;
}

/// Copies a field of the oldest attribute of the kind. False, with `value` as it was, if there is none.
template <class Kind, class Value>
bool read_attrib(const QRxEntityHandle& owner, Value Kind::*field, Value& value) {
    const Kind* def = find_attrib_def<Kind>(owner);
    if (def) value = def->*field;
    return def != nullptr;
}

/// Oldest first.
template <class Kind>
std::vector<AttribPair<Kind>> find_all_attribs(const ENTITY* owner) {
    std::vector<AttribPair<Kind>> found;
    for (ATTRIB* attrib : VEK::entity_iterator<ENTITY, ATTRIB>(owner)) {
        if (Kind* def = attrib_def_of<Kind>(attrib))
            found.emplace_back(static_cast<ATTRIB_CUSTOM*>(attrib), def);
    }
    return found;
}

/// Adds an attribute made from `values`, whatever the owner has already.
template <class Kind, class... Values>
AttribPair<Kind> add_attrib(ENTITY* owner, Values&&... values) {
    ATTRIB_CUSTOM* attrib = add_attrib_def(owner, new Kind(std::forward<Values>(values)...));
    return {attrib, attrib ? static_cast<Kind*>(attrib->get_def()) : nullptr};
}

/// The owner's oldest attribute of the kind, which is made from `values` if there is none.
template <class Kind, class... Values>
AttribPair<Kind> ensure_attrib(ENTITY* owner, Values&&... values) {
    const AttribPair<Kind> found = find_attrib<Kind>(owner);
    return found.first ? found : add_attrib<Kind>(owner, std::forward<Values>(values)...);
}

/// Removes the oldest attribute of the kind; false if there is none.
template <class Kind>
bool remove_first_attrib(ENTITY* owner) {
    ATTRIB_CUSTOM* attrib = find_attrib<Kind>(owner).first;
    return attrib && remove_vek_attrib(attrib);
}

/// Removes the oldest attribute of the kind, if any, and adds one made from `values`.
template <class Kind, class... Values>
AttribPair<Kind> replace_attrib(ENTITY* owner, Values&&... values) {
    remove_first_attrib<Kind>(owner);
    return add_attrib<Kind>(owner, std::forward<Values>(values)...);
}

/// Both do nothing for a null attribute.
template <class Kind>
void edit_attrib(ATTRIB_CUSTOM* attrib, std::function<void(Kind*)> change) {
    TalvernAttributeEditor<Kind> editor(attrib, std::move(change));
    run_attrib_editor(editor);
}

template <class Kind>
void edit_attrib(ATTRIB_CUSTOM* attrib, std::function<void(ATTRIB_CUSTOM*, Kind*)> change) {
    TalvernVEKAttrPtrEditor<Kind> editor(attrib, std::move(change));
    run_attrib_editor(editor);
}

/// Removes every attribute of the kind from this one entity.
template <class Kind>
void strip_attribs(ENTITY* owner) {
    strip_vek_attribs_pred(owner, attrib_def_of<Kind>);
}

/// The same over `collect_entities_recurse`.
template <class Kind>
void strip_attribs_recurse(ENTITY* entity) {
    strip_vek_attribs_pred_recurse(entity, attrib_def_of<Kind>);
}

/// The entity of any handle, as the functions above take it.
inline ENTITY* entity_of(const QRxEntityHandle& handle) { return xqrx::GetPointer(handle); }

}  // namespace qrx
