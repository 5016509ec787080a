#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/attribRecord.h"

namespace VEK {

/// Attributes whose data and behaviour the caller defines.
namespace KAPI_CUSTOM_ENTITY {

using save_context = VEK::save_context;
using restore_context = VEK::restore_context;
using ROLL_NOTIFY_TYPE = RollEvent;

class attrib_def;

class copy_context {
public:
    explicit copy_context(ENTITY* copied) : copied_(copied) {}
    /// The new attribute, which is to get the new definition.
    ENTITY* copied_entity() const { return copied_; }

private:
    ENTITY* copied_;
};

class sync_context {
public:
    explicit sync_context(std::span<ENTITY* const> entities) : entities_(entities) {}
    /// What a copy is to refer to, in the order of `entity_def::entities`.
    std::span<ENTITY* const> entities() const { return entities_; }

private:
    std::span<ENTITY* const> entities_;
};

class roll_notify_context {
public:
    roll_notify_context(ENTITY* entity, ROLL_NOTIFY_TYPE type) : entity_(entity), type_(type) {}
    ENTITY* entity() const { return entity_; }
    ROLL_NOTIFY_TYPE get_type() const { return type_; }

private:
    ENTITY* entity_;
    ROLL_NOTIFY_TYPE type_;
};

/// The caller's part of a custom entity. Where an operation answers a `bool`, false fails the running call.
class entity_def {
public:
    virtual ~entity_def();

    /// How the kernel disposes of a definition, once history can no longer bring it back.
    virtual void destroy();
    /// Also the name under which the kind's `save_restore_def` is found.
    virtual const char* type_name() const = 0;
    virtual int version() const;
    virtual void debug(std::FILE* file) const;
    /// The copy that history keeps when this definition is about to be edited.
    virtual entity_def* copy_for_backup() const = 0;
    /// The definition for a copy of the entity, or null for none. By default, as for a backup.
    virtual entity_def* copy(const copy_context& context) const;
    /// The entities that the definition refers to. A copy learns their copies through `sync`.
    virtual std::uint64_t num_entities() const;
    virtual bool entities(ENTITY** entities) const;
    virtual bool sync(const sync_context& context);
    /// A roll cannot fail, so this answer is not looked at.
    virtual bool roll_notify(const roll_notify_context& context) const;

protected:
    entity_def() = default;
    entity_def(const entity_def&) = default;
    entity_def& operator=(const entity_def&) = default;
};

class attrib_def_context {
public:
    explicit attrib_def_context(ATTRIB_CUSTOM* attrib) : attrib_(attrib) {}

    ATTRIB_CUSTOM* get_attrib() const { return attrib_; }
    /// The attribute's definition, backed up so that it may be changed.
    attrib_def* get_def_for_update() const;

private:
    ATTRIB_CUSTOM* attrib_;
};

/// The definition of a custom attribute. By default it can be copied, moved and saved, and ignores what
/// happens to its owner.
class attrib_def : public entity_def {
public:
    using attrib_def_context = KAPI_CUSTOM_ENTITY::attrib_def_context;

    struct switch_hs_owner_context : attrib_def_context {};
    struct lose_owner_context : attrib_def_context {};
    struct lop_change_owner_context : attrib_def_context {};
    struct split_owner_context : attrib_def_context {
        ENTITY* piece;
    };
    struct merge_owner_context : attrib_def_context {
        ENTITY* other;
        /// Whether it is the attribute's owner that goes, and `other` that survives.
        bool owner_deleted;
    };
    struct trans_owner_context : attrib_def_context {
        transf transform;
    };
    struct replace_owner_surface_context : attrib_def_context {
        const surface* replacement;
    };
    struct replace_owner_curve_context : attrib_def_context {
        const curve* replacement;
    };
    struct replace_owner_position_context : attrib_def_context {
        position replacement;
    };
    struct replace_owner_context : attrib_def_context {
        ENTITY* other;
        /// Whether `other` takes the owner's place for good.
        bool replace;
    };
    struct copy_owner_context : attrib_def_context {
        /// An entity derived from the owner. Plain copies go through `entity_def::copy` instead.
        ENTITY* copy;
    };

    /// Null until the kernel has taken the definition.
    ATTRIB_CUSTOM* get_attrib() const { return attrib_; }

    virtual bool copyable() const;
    virtual bool moveable() const;
    virtual bool savable() const;
    /// The attribute went to another history stream.
    virtual bool switch_hs_owner(const switch_hs_owner_context& context) const;
    virtual bool lose_owner(const lose_owner_context& context) const;
    virtual bool split_owner(const split_owner_context& context) const;
    virtual bool merge_owner(const merge_owner_context& context) const;
    virtual bool trans_owner(const trans_owner_context& context) const;
    /// By default `trans_owner`. `transformed` starts with the owner.
    virtual bool trans_owner_list(const trans_owner_context& context, ENTITY_LIST& transformed) const;
    virtual bool lop_change_owner(const lop_change_owner_context& context) const;
    virtual bool replace_owner_surface(const replace_owner_surface_context& context) const;
    virtual bool replace_owner_curve(const replace_owner_curve_context& context) const;
    virtual bool replace_owner_position(const replace_owner_position_context& context) const;
    virtual bool replace_owner(const replace_owner_context& context) const;
    virtual bool copy_owner(const copy_owner_context& context) const;

protected:
    attrib_def() = default;
    /// A definition's attribute is not part of its value.
    attrib_def(const attrib_def& other) : entity_def(other) {}
    attrib_def& operator=(const attrib_def&) { return *this; }

private:
    friend class VEK::ATTRIB_CUSTOM;

    ATTRIB_CUSTOM* attrib_ = nullptr;
};

/// Writes and reads the records of one kind. It is registered for no longer than it lives.
class save_restore_def {
public:
    virtual ~save_restore_def();

    virtual bool save(const save_context& context, entity_def* def) = 0;
    /// Hands the kernel a new definition in `def`.
    virtual bool restore(const restore_context& context, entity_def*& def) = 0;
    /// The name to save under in place of the type name, or null.
    virtual const char* get_alternative_save_name() const;
    /// A second name under which records are recognised, or null.
    virtual const char* get_alternative_restore_name() const;
};

/// One edit of one attribute, for `edit_attrib`.
class edit_attrib_def {
public:
    explicit edit_attrib_def(ATTRIB_CUSTOM* attrib) : attrib_(attrib) {}
    virtual ~edit_attrib_def();

    virtual bool edit(const attrib_def_context& context) = 0;
    ATTRIB_CUSTOM* get_attrib() const { return attrib_; }

private:
    ATTRIB_CUSTOM* attrib_;
};

/// Puts a new attribute last on `owner`. The kernel takes `def` only on success.
outcome add_attrib(ENTITY* owner, attrib_def* def, ATTRIB_CUSTOM*& attrib);
outcome edit_attrib(edit_attrib_def& editor);
/// Lets attributes whose type name is `name` be saved and restored; those of other kinds are left out of
/// files.
outcome set_save_restore_def(const char* name, save_restore_def* def);

}  // namespace KAPI_CUSTOM_ENTITY

struct CustomAttribState : EntityState {
    /// Owns a definition. Backups share it until the definition is edited.
    struct Holder;

    void release() override;

    std::shared_ptr<Holder> holder;
};

/// An attribute that passes each event on to its definition.
class ATTRIB_CUSTOM final : public Rolled<CustomAttribState, ATTRIB> {
public:
    /// `restorer` is for an attribute that is about to be read from a file.
    explicit ATTRIB_CUSTOM(KAPI_CUSTOM_ENTITY::save_restore_def* restorer = nullptr) : restorer_(restorer) {}

    /// Null while the attribute is being made, and once history cannot bring it back.
    KAPI_CUSTOM_ENTITY::attrib_def* get_def() const;
    KAPI_CUSTOM_ENTITY::attrib_def* get_def_for_update();
    /// Takes over the definition of a new attribute.
    void set_def(KAPI_CUSTOM_ENTITY::attrib_def* def);

    const char* type_name() const override;
    bool copyable() const override;
    bool moveable() const override;
    void copy_to(ENTITY* new_owner, const CopyMap& copy_of) const override;
    const char* save_name(const EntityState& state) const override;
    bool save(const EntityState& state, const save_context& context) const override;
    bool restore(EntityState& state, const restore_context& context) const override;

    void lose_owner() override;
    void split_owner(ENTITY* piece) override;
    void merge_owner(ENTITY* other, bool owner_dies) override;
    void trans_owner(const transf& transform) override;
    void copy_owner(ENTITY* derived) override;
    void replace_owner(ENTITY* replacement) override;
    void lop_change_owner() override;
    void replace_owner_surface(const surface* replacement) override;
    void replace_owner_curve(const curve* replacement) override;
    void replace_owner_position(const position& replacement) override;

private:
    void on_moved() override;
    void on_rolled(RollEvent event) override;

    std::shared_ptr<CustomAttribState::Holder> hold(KAPI_CUSTOM_ENTITY::entity_def* def) const;
    template <class Context, class... Data>
    void tell(bool (KAPI_CUSTOM_ENTITY::attrib_def::*event)(const Context&) const, const Data&... data);

    KAPI_CUSTOM_ENTITY::save_restore_def* restorer_;
};

}  // namespace VEK

namespace KAPI_CUSTOM_ENTITY = VEK::KAPI_CUSTOM_ENTITY;
