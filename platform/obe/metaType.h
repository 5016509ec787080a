#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/hux/guid.h"
#include "platform/hux/result.h"
#include "platform/obe/object.h"

/// What the framework knows of a persistent class. Each class of a chain has its own record and version.
class ObeMetaType {
public:
    /// The flags that the framework acts on; it keeps the others for the host.
    enum EFlags : std::uint32_t {
        eTransient = 0x1,   ///< Objects of the class are left out of a save.
        eMigration = 0x40,  ///< Stands for an older stored version of the registered type.
    };

    /// The steps that read a record. A null step only runs the base's.
    struct ReadSteps {
        void (*load)(void* object, ObeStream&) = nullptr;
        void (*fix_ptrs)(void* object, ObeMetaContext&) = nullptr;
        HuxResult (*post_restore)(void* object, ObeMetaContext&) = nullptr;
    };

    /// The class's operations; every `void*` points to an object of exactly this class of the chain.
    struct Operations {
        ReadSteps current;
        ReadSteps migrating;
        void (*save)(void* object, ObeStream&) = nullptr;
        void (*seed_ptrs)(void* object, ObeAddrMap&, std::uint32_t index) = nullptr;
        HuxResult (*clone)(void* source, void* target, ObeCloneCommander*) = nullptr;
        HuxResult (*post_clone)(void* source, void* target, ObeCloneCommander*) = nullptr;
        /// Null for a class that is abstract or only ever embedded in others.
        ObeVMeta* (*construct)(const ObeMetaType*, ObeSegment*) = nullptr;
        /// Null for a class without a base.
        void* (*to_base)(void* object) = nullptr;
        /// Null for a class that `ObeVMeta` is no base of.
        ObeVMeta* (*to_vmeta)(void* object) = nullptr;
        void* (*from_vmeta)(ObeVMeta* object) = nullptr;
        /// Only in a class without a base, and only if it has auxiliary data.
        ObeAuxData* (*get_aux_data)(void* object) = nullptr;
        void (*set_aux_data)(void* object, ObeAuxData*) = nullptr;
    };

    ObeMetaType(std::wstring_view name, std::size_t size, const HuxGUID& library_id, const HuxGUID& class_id,
                std::uint16_t version, std::uint32_t flags, const ObeMetaType* base,
                const Operations& operations);
    /// The migration type that reads the records of `registered` that were stored at an older version.
    ObeMetaType(const ObeMetaType& registered, std::uint16_t stored_version);
    ObeMetaType(const ObeMetaType&) = delete;
    ObeMetaType& operator=(const ObeMetaType&) = delete;
    ~ObeMetaType();

    /// Lets loads find the class, until the meta type is destroyed.
    void Register() const;
    /// The registered type with that identifier, or null.
    static const ObeMetaType* Find(const HuxGUID& class_id);

    std::wstring_view Name() const { return name_; }
    std::size_t Size() const { return size_; }
    const HuxGUID& LibraryId() const { return library_id_; }
    const HuxGUID& ClassId() const { return class_id_; }
    /// For a migration type, the stored version.
    std::uint16_t Version() const { return version_; }
    std::uint32_t Flags() const { return flags_; }
    /// The registered type of the base class, or null.
    const ObeMetaType* Base() const { return base_; }
    const Operations& Steps() const { return operations_; }

    bool IsTransient() const { return (flags_ & eTransient) != 0; }
    /// False for a migration type, which stands for an older stored version of the registered one.
    bool IsRealMetaType() const { return (flags_ & eMigration) == 0; }
    /// Whether a clone commander can copy objects of the class, which needs a new object of it.
    bool CloneEnabled() const { return operations_.construct != nullptr; }

    /// Write and read, in place, the record of an object of this class, within its frame: the auxiliary data
    /// of a class without a base, then the class's own step (or only its base's record).
    void _Save(const void* object, ObeStream& stream) const;
    void _Load(void* object, ObeStream& stream) const;
    /// Before a save writes the object's record, lets each class of its chain, the base first, add to the
    /// save's objects those that it reaches other than through its record. `index` is the object's own.
    void SeedPtrs(void* object, ObeAddrMap& saved, std::uint32_t index) const;
    /// Whether `other` is this class or derives from it; false for null.
    bool IsMetaBaseOf(const ObeMetaType* other) const;

private:
    std::wstring_view name_;
    std::size_t size_;
    HuxGUID library_id_;
    HuxGUID class_id_;
    std::uint16_t version_;
    std::uint32_t flags_;
    const ObeMetaType* base_;
    Operations operations_;
};

/// The meta type of `T`. It takes those of the following steps that `T` itself declares; for the others, only
/// the base's step runs. Each step begins by running the base's, with the call shown:
///
///     explicit T(const ObeStream*);                             // else the default constructor is used
///     void Save(ObeStream& stream) const;                       // stream.SaveBase()
///     void Load(ObeStream& stream);                             // stream.LoadBase()
///     void SeedPtrs(ObeAddrMap& saved, std::uint32_t index);    // the framework runs the base's first
///     void FixPtrs(ObeMetaContext& context);                    // context.FixBasePtrs()
///     HuxResult PostRestore(ObeMetaContext& context);           // context.PostRestoreBase()
///     HuxResult Clone(T* target, ObeCloneCommander*) const;     // commander->CloneBase()
///     HuxResult PostClone(T* target, ObeCloneCommander*) const; // commander->PostCloneBase()
///
/// A record of an older version is read by `LoadMigrate`, `FixPtrsMigrate` and `PostRestoreMigrate` instead,
/// which find that version in `stream.StoredVersion()` or `context.StoredVersion()`.
template <class T>
class ObeMeta final : public ObeMetaType {
public:
    static const ObeMetaType* Get() { return &_InitMeta(static_cast<const T*>(nullptr)); }

    /// `Base` is the nearest persistent base class, or `void`.
    template <class Base>
    ObeMeta(std::type_identity<Base>, std::wstring_view name, const HuxGUID& library_id,
            const HuxGUID& class_id, std::uint16_t version, std::uint32_t flags)
        : ObeMetaType(name, sizeof(T), library_id, class_id, version, flags, MetaOf<Base>(),
                      OperationsOn<Base>()) {
        Register();
    }

private:
    template <class Base>
    static const ObeMetaType* MetaOf() {
        if constexpr (std::is_void_v<Base>)
            return nullptr;
        else
            return ObeMeta<Base>::Get();
    }

    /// Accepts a member only if `T` declares it, not if it is inherited.
    template <class Signature, class Owner>
    requires std::is_same_v<Owner, T>
    static void Own(Signature Owner::*);

    static T* Self(void* object) { return static_cast<T*>(object); }

    template <class Base>
    static Operations OperationsOn() {
        Operations steps;
#define OBE_BIND_STEP(step, Method)              \
    if constexpr (requires { Own(&T::Method); }) \
    steps.step = [](void* object, auto& argument) { return Self(object)->Method(argument); }
        OBE_BIND_STEP(save, Save);
        OBE_BIND_STEP(current.load, Load);
        OBE_BIND_STEP(current.fix_ptrs, FixPtrs);
        OBE_BIND_STEP(current.post_restore, PostRestore);
        OBE_BIND_STEP(migrating.load, LoadMigrate);
        OBE_BIND_STEP(migrating.fix_ptrs, FixPtrsMigrate);
        OBE_BIND_STEP(migrating.post_restore, PostRestoreMigrate);
#undef OBE_BIND_STEP
        if constexpr (requires { Own(&T::SeedPtrs); })
            steps.seed_ptrs = [](void* object, ObeAddrMap& saved, std::uint32_t index) {
                Self(object)->SeedPtrs(saved, index);
            };
        if constexpr (requires { Own(&T::Clone); })
            steps.clone = [](void* source, void* target, ObeCloneCommander* commander) {
                return Self(source)->Clone(Self(target), commander);
            };
        if constexpr (requires { Own(&T::PostClone); })
            steps.post_clone = [](void* source, void* target, ObeCloneCommander* commander) {
                return Self(source)->PostClone(Self(target), commander);
            };
        if constexpr (!std::is_void_v<Base>) {
            steps.to_base = [](void* object) -> void* { return static_cast<Base*>(Self(object)); };
        } else if constexpr (requires(T & object) { object.GetObAuxData(); }) {
            steps.get_aux_data = [](void* object) -> ObeAuxData* { return Self(object)->GetObAuxData(); };
            steps.set_aux_data = [](void* object, ObeAuxData* data) { Self(object)->SetObAuxData(data); };
        }
        if constexpr (std::is_base_of_v<ObeVMeta, T>) BindPolymorphicOperations(steps);
        return steps;
    }

    static void BindPolymorphicOperations(Operations& steps) {
        constexpr const ObeStream* kNoStream = nullptr;
        steps.to_vmeta = [](void* object) -> ObeVMeta* { return Self(object); };
        steps.from_vmeta = [](ObeVMeta* object) -> void* { return static_cast<T*>(object); };
        if constexpr (requires { new T(kNoStream); })
            steps.construct = [](const ObeMetaType* type, ObeSegment* segment) -> ObeVMeta* {
                return new (type, segment) T(kNoStream);
            };
        else if constexpr (requires { new T; })
            steps.construct = [](const ObeMetaType* type, ObeSegment* segment) -> ObeVMeta* {
                return new (type, segment) T;
            };
    }
};

template <class T>
const ObeMetaType* _GetMeta(const T*) {
    return ObeMeta<T>::Get();
}

/// Defines the meta type that `OBE_DECLARE_VALUE_META` declared, at namespace scope of the class's source
/// file. It is registered while its library loads, after its base's.
#define OBE_DEFINE_VALUE_META(Class, Base, library_id, class_id, version, flags)                     \
    const ObeMetaType& _InitMeta(const Class*) {                                                     \
        static const ObeMeta<Class> c_theOnlyOne(std::type_identity<Base>(), L"" #Class, library_id, \
                                                 class_id, version, flags);                          \
        return c_theOnlyOne;                                                                         \
    }                                                                                                \
    [[maybe_unused]] static const ObeMetaType* const kMetaOf##Class = ObeMeta<Class>::Get();

/// The same for `OBE_DECLARE_META`.
#define OBE_DEFINE_META(Class, Base, library_id, class_id, version, flags)   \
    OBE_DEFINE_VALUE_META(Class, Base, library_id, class_id, version, flags) \
    const ObeMetaType* Class::GetMeta() const { return ObeMeta<Class>::Get(); }
