#pragma once

#include "qrx/attributes/attribRecord.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/saveRestoreDef.h"

/// What a kind does when its owner changes, and what the kernel may do with it.
struct QRxAttribRules {
    /// How an attribute reaches another entity: a split piece, the survivor of a merge, a replacement or a
    /// derived entity. In a merge only the attributes of the doomed entity act.
    enum Policy {
        kNothing,
        kCopy,
        /// Unless the other entity has an attribute of the kind.
        kCopyIfAbsent,
        /// Unless it has one that `Matches`.
        kCopyUnlessMatched,
        /// Overwrites its oldest attribute of the kind, or adds one.
        kAssign,
        kMove,
        kMoveIfAbsent,
    };

    Policy split = kNothing;
    Policy merge = kNothing;
    Policy replace = kNothing;
    Policy derive = kNothing;
    /// Whether `replace` applies only when the kernel flags the replacement as lasting.
    bool replaceNeedsFlag = false;
    bool copyable = true;
    bool moveable = true;
    bool savable = true;
};

/// The rules of the kinds that every heir gets, unless it has an equal attribute.
inline constexpr QRxAttribRules kQRxCopyUnlessMatched{.split = QRxAttribRules::kCopyUnlessMatched,
                                                      .merge = QRxAttribRules::kCopyUnlessMatched,
                                                      .replace = QRxAttribRules::kCopyUnlessMatched,
                                                      .derive = QRxAttribRules::kCopyUnlessMatched};

namespace qrx {

/// Carries out a policy for the attribute `attrib`, whose definition is `def`.
template <class Kind>
bool pass_attrib_on(QRxAttribRules::Policy policy, ATTRIB_CUSTOM* attrib, const Kind& def, ENTITY* target) {
    using enum QRxAttribRules::Policy;
    if (policy == kNothing) return true;
    const std::vector<AttribPair<Kind>> held = find_all_attribs<Kind>(target);
    if ((policy == kCopyIfAbsent || policy == kMoveIfAbsent) && !held.empty()) return true;
    if (policy == kCopyUnlessMatched) {
        for (const AttribPair<Kind>& other : held) {
            if (def.Matches(*other.second)) return true;
        }
    }
    if (policy == kMove || policy == kMoveIfAbsent) {
        move_vek_attrib(attrib, target);
    } else if (policy == kAssign && !held.empty()) {
        edit_attrib<Kind>(held.front().first, [&](Kind* other) { *other = def; });
    } else {
        add_attrib<Kind>(target, def.Heir());
    }
    return true;
}

}  // namespace qrx

/// Makes the owner-change operations of `Kind` from its `kRules`. The kind may hide `Matches`, `Heir` and
/// `Transfer`.
template <class Kind, class Base>
class QRxRuledAttribDef : public Base {
public:
    using enum QRxAttribRules::Policy;
    static constexpr QRxAttribRules kRules{};

    bool copyable() const override { return Kind::kRules.copyable; }
    bool moveable() const override { return Kind::kRules.moveable; }
    bool savable() const override { return Kind::kRules.savable; }

    bool split_owner(const typename Base::split_owner_context& context) const override {
        return PassOn(Kind::kRules.split, context, context.piece);
    }
    bool merge_owner(const typename Base::merge_owner_context& context) const override {
        return !context.owner_deleted || PassOn(Kind::kRules.merge, context, context.other);
    }
    bool replace_owner(const typename Base::replace_owner_context& context) const override {
        return (Kind::kRules.replaceNeedsFlag && !context.replace) ||
               PassOn(Kind::kRules.replace, context, context.other);
    }
    bool copy_owner(const typename Base::copy_owner_context& context) const override {
        return PassOn(Kind::kRules.derive, context, context.copy);
    }

    /// Whether `other` makes a copy of this definition needless on its entity.
    bool Matches(const Kind& /*other*/) const { return true; }
    /// What another entity gets.
    Kind Heir() const { return Self(); }
    /// Writes the stored fields, or reads them into an empty definition.
    void Transfer(QRxAttribRecord& /*record*/) {}

protected:
    const Kind& Self() const { return static_cast<const Kind&>(*this); }

    bool TransferOwn(QRxAttribRecord record) {
        static_cast<Kind&>(*this).Transfer(record);
        return true;
    }

    bool PassOn(QRxAttribRules::Policy policy, const KAPI_CUSTOM_ENTITY::attrib_def_context& context,
                ENTITY* target) const {
        return qrx::pass_attrib_on(policy, context.get_attrib(), Self(), target);
    }
};

/// What the process has once of each kind: its names and its meta-type record.
template <class Kind>
struct QRxAttribKindEntry : TalvernSDKAttribSaveRestoreDef<Kind> {
    using TalvernSDKAttribSaveRestoreDef<Kind>::TalvernSDKAttribSaveRestoreDef;

    const TalvernSDKAttribMetaType meta{Kind::Parent::GetMetaStatic()};
};

/// The base of a concrete kind, which then declares only:
/// - `static Entry s_entry`, defined in the table of kinds;
/// - its fields, and `kRules`;
/// - `Transfer`, if any of its fields are stored.
template <class Kind, class Base = QRxAttribDef>
class QRxAttribKind : public QRxRuledAttribDef<Kind, Base> {
public:
    using Parent = Base;
    using Entry = QRxAttribKindEntry<Kind>;

    static const TalvernSDKAttribMetaType* GetMetaStatic() { return &Kind::s_entry.meta; }
    const TalvernSDKAttribMetaType* GetMetaDynamic() const override { return GetMetaStatic(); }
    const TalvernSDKAttribSaveRestoreDefBase& get_save_restore_def() const override { return Kind::s_entry; }
    TalvernSDKAttribDef* createCopy() const override { return new Kind(this->Self()); }

    bool savable() const override { return Kind::kRules.savable && !std::derived_from<Base, QRxQTAttribDef>; }

    bool save(const KAPI_CUSTOM_ENTITY::save_context& context) override {
        return Base::save(context) && this->TransferOwn(QRxAttribRecord(context));
    }

    bool restore(const KAPI_CUSTOM_ENTITY::restore_context& context) override {
        if (!Base::restore(context)) return false;
        if constexpr (std::derived_from<Base, TalvernVersionedAttrib>) {
            return this->TransferOwn(QRxAttribRecord(context, this->GetVersion()));
        } else {
            return this->TransferOwn(QRxAttribRecord(context));
        }
    }
};
