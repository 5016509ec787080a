#pragma once

/// How the members of a persistent class are saved, loaded, fixed up and cloned. For a member of any type
/// here:
///
///     ObeSaveData(member, stream)     or  stream << member
///     ObeLoadData(member, stream)     or  stream >> member
///     ObeFixPtrsData(&member, context)
///     ObePostRestoreData(&member, context)
///     ObeCloneData(member, target->member, commander)
///     ObePostCloneData(member, target->member, commander)
///
/// A type joins by overloading them. A pointer is to an owned object. A class with a meta type is an embedded
/// record.

#include <algorithm>
#include <concepts>
#include <map>
#include <set>

#include "platform/obe/accessScopes.h"
#include "platform/obe/allocator.h"
#include "platform/obe/cloneCommander.h"
#include "platform/obe/stream.h"

/// The tags of containers, and the declarations of their elements' types. Readers do not check them.
enum class ObeTypeCode : std::uint32_t {
    kScalar = 0x00000100,  ///< Plus the width in bytes.
    kValue = 0x10000000,   ///< A type with data operations of its own.
    kRecord = 0x20000000,
    kOwnedObject = 0x20000001,
    kReference = 0x20000002,
    kVector = 0x30000002,
    kSet = 0x30000004,
    kMap = 0x30000006,
    kSequentialSet = 0x30000008,
};

template <class T>
concept ObeRecord = requires(const T* object) {
    _InitMeta(object);
};

template <class T>
constexpr ObeTypeCode ObeTypeCodeOf() {
    if constexpr (ObeScalar<T>)
        return ObeTypeCode{static_cast<std::uint32_t>(ObeTypeCode::kScalar) + std::uint32_t{sizeof(T)}};
    else if constexpr (std::is_pointer_v<T>)
        return ObeTypeCode::kOwnedObject;
    else if constexpr (std::derived_from<T, ObeRefBase>)
        return ObeTypeCode::kReference;
    else
        return ObeRecord<T> ? ObeTypeCode::kRecord : ObeTypeCode::kValue;
}

template <class T>
ObeStream& operator<<(ObeStream& stream, const T& value) {
    ObeSaveData(value, stream);
    return stream;
}

template <class T>
ObeStream& operator>>(ObeStream& stream, T& value) {
    ObeLoadData(value, stream);
    return stream;
}

// Scalars and texts.

template <ObeScalar T>
void ObeSaveData(const T& value, ObeStream& stream) {
    stream.Write(value);
}

template <ObeScalar T>
void ObeLoadData(T& value, ObeStream& stream) {
    stream.Read(value);
}

template <ObeScalar T>
void ObeFixPtrsData(T*, ObeMetaContext&) {}

template <ObeScalar T>
HuxResult ObeCloneData(const T& source, T& target, ObeCloneCommander*) {
    target = source;
    return {};
}

template <class Char, class Allocator>
void ObeSaveData(const std::basic_string<Char, std::char_traits<Char>, Allocator>& text, ObeStream& stream) {
    stream.Write(std::basic_string_view<Char>(text));
}

template <class Char, class Allocator>
void ObeLoadData(std::basic_string<Char, std::char_traits<Char>, Allocator>& text, ObeStream& stream) {
    text = stream.Read<std::basic_string<Char>>();
}

// References. An index of an object of another class is a stream error.

inline void ObeSaveData(const ObeRefBase& reference, ObeStream& stream) { stream.Write(reference); }

inline void ObeLoadData(ObeRefBase& reference, ObeStream& stream) { stream.Read(reference); }

/// The object at `index`, which must be null or a `T`.
template <class T>
T* ObeLoadedObject(std::size_t index, ObeMetaContext& context) {
    ObeVMeta* object = context.Addresses()[index];
    T* typed = dynamic_cast<T*>(object);
    if (object && !typed) ObeStream::ThrowError();
    return typed;
}

template <class T>
void ObeFixPtrsData(ObeRef<T>* reference, ObeMetaContext& context) {
    if (reference->Bits() & 1) *reference = ObeLoadedObject<T>(reference->Bits() >> 1, context);
}

inline void ObeFixPtrsData(ObeRefBase* reference, ObeMetaContext& context) {
    if (reference->Bits() & 1)
        *reference = ObeRefBase(ObeLoadedObject<ObeIDed>(reference->Bits() >> 1, context));
}

template <class T>
HuxResult ObeCloneData(const ObeRef<T>& source, ObeRef<T>& target, ObeCloneCommander* commander) {
    target = commander->CloneRef(source);
    return {};
}

// Owned objects.

template <std::derived_from<ObeVMeta> T>
void ObeSaveData(T* const& object, ObeStream& stream) {
    stream._WriteHelper(object);
}

template <std::derived_from<ObeVMeta> T>
void ObeLoadData(T*& object, ObeStream& stream) {
    object = static_cast<T*>(stream.Read<void*>());
}

template <std::derived_from<ObeVMeta> T>
void ObeFixPtrsData(T** object, ObeMetaContext& context) {
    *object = ObeLoadedObject<T>(reinterpret_cast<std::uintptr_t>(*object), context);
}

template <std::derived_from<ObeVMeta> T>
HuxResult ObeCloneData(T* const& source, T*& target, ObeCloneCommander* commander) {
    target = commander->ClonePtr(source);
    return {};
}

// Embedded records.

template <ObeRecord T>
void ObeSaveData(const T& record, ObeStream& stream) {
    stream.SaveRecord(*ObeMeta<T>::Get(), &record);
}

template <ObeRecord T>
void ObeLoadData(T& record, ObeStream& stream) {
    stream.LoadRecord(*ObeMeta<T>::Get(), &record);
}

template <ObeRecord T>
void ObeFixPtrsData(T* record, ObeMetaContext& context) {
    context.FixPtrs(*ObeMeta<T>::Get(), record);
}

template <ObeRecord T>
HuxResult ObePostRestoreData(T* record, ObeMetaContext& context) {
    return context.PostRestore(*ObeMeta<T>::Get(), record);
}

template <ObeRecord T>
HuxResult ObeCloneData(const T& source, T& target, ObeCloneCommander* commander) {
    return commander->Clone(*ObeMeta<T>::Get(), &source, &target);
}

template <ObeRecord T>
HuxResult ObePostCloneData(const T& source, T& target, ObeCloneCommander* commander) {
    return commander->PostClone(*ObeMeta<T>::Get(), &source, &target);
}

// Containers: the tag and the count; unless that is 0, a vector's capacity, the type declarations and the
// elements.

/// Reads a container's tag and gives its count.
inline std::uint32_t ObeLoadContainerCount(ObeStream& stream) {
    stream.Read<ObeTypeCode>();
    return stream.ReadCount();
}

template <class T, class Allocator>
void ObeSaveData(const std::vector<T, Allocator>& vector, ObeStream& stream) {
    stream.Write(ObeTypeCode::kVector);
    stream.WriteCount(vector.size());
    if (vector.empty()) return;
    stream.WriteCount(vector.capacity());
    stream.Write(ObeTypeCodeOf<T>());
    for (const T& element : vector) ObeSaveData(element, stream);
}

template <class T, class Allocator>
void ObeLoadData(std::vector<T, Allocator>& vector, ObeStream& stream) {
    const std::size_t count = ObeLoadContainerCount(stream);
    vector.clear();
    if (count == 0) return;
    const ObeIRefAllocDisable no_new_references(Obe::SegmentOf(&vector));
    vector.reserve(std::clamp<std::size_t>(stream.Read<std::uint32_t>(), count, 2 * count));
    stream.Read<ObeTypeCode>();
    while (vector.size() < count) ObeLoadData(vector.emplace_back(), stream);
}

template <class T, class Allocator>
void ObeFixPtrsData(std::vector<T, Allocator>* vector, ObeMetaContext& context) {
    for (T& element : *vector) ObeFixPtrsData(&element, context);
}

template <class T, class Allocator>
HuxResult ObeCloneData(const std::vector<T, Allocator>& source, std::vector<T, Allocator>& target,
                       ObeCloneCommander* commander) {
    target.clear();
    target.reserve(source.capacity());
    for (const T& element : source)
        HUX_RETURN_UNLESS_OK(ObeCloneData(element, target.emplace_back(), commander));
    return {};
}

template <class Key, class Value, class Less, class Allocator>
void ObeSaveData(const std::map<Key, Value, Less, Allocator>& map, ObeStream& stream) {
    stream.Write(ObeTypeCode::kMap);
    stream.WriteCount(map.size());
    if (map.empty()) return;
    stream << ObeTypeCodeOf<Key>() << ObeTypeCodeOf<Value>();
    for (const auto& [key, value] : map) stream << key << value;
}

/// Of entries with the same key, the first is kept.
template <class Key, class Value, class Less, class Allocator>
void ObeLoadData(std::map<Key, Value, Less, Allocator>& map, ObeStream& stream) {
    std::uint32_t left = ObeLoadContainerCount(stream);
    map.clear();
    if (left == 0) return;
    stream.Read<ObeTypeCode>();
    stream.Read<ObeTypeCode>();
    for (; left > 0; --left) {
        Key key{};
        Value value{};
        stream >> key >> value;
        map.try_emplace(key, value);
    }
}

template <class Key, class Value, class Less, class Allocator>
void ObeFixPtrsData(std::map<Key, Value, Less, Allocator>* map, ObeMetaContext& context) {
    for (auto& [key, value] : *map) ObeFixPtrsData(&value, context);
}

/// Whether each object of class `T` that a load reads has one owner, as the nodes of a tree have. Such an
/// object loaded under two owners is a stream error, and one that a map drops is deleted. A class opts in by
/// specialising this beside its declaration; others may be shared, and sharing survives a load.
template <class T>
inline constexpr bool kObeSolelyOwned = false;

/// Of entries with the same key, the first is kept.
template <class Key, std::derived_from<ObeVMeta> T, class Less, class Allocator>
void ObeLoadData(std::map<Key, T*, Less, Allocator>& map, ObeStream& stream) {
    std::uint32_t left = ObeLoadContainerCount(stream);
    map.clear();
    if (left == 0) return;
    {
        const ObeIRefAllocDisable no_new_references(Obe::SegmentOf(&map));
        stream.Read<ObeTypeCode>();
        stream.Read<ObeTypeCode>();
    }
    if (left > stream.Remaining() / (sizeof(Key) + sizeof(std::uint32_t))) ObeStream::ThrowError();
    for (; left > 0; --left) {
        Key key{};
        T* value = nullptr;
        stream >> key >> value;
        if (map.try_emplace(key, value).second) continue;
        if constexpr (kObeSolelyOwned<T>)
            stream.MetaContext().Discard(
                ObeLoadedObject<T>(reinterpret_cast<std::uintptr_t>(value), stream.MetaContext()));
    }
}

/// Each entry holds the index of its object until then.
template <class Key, std::derived_from<ObeVMeta> T, class Less, class Allocator>
void ObeFixPtrsData(std::map<Key, T*, Less, Allocator>* map, ObeMetaContext& context) {
    for (auto& [key, value] : *map) {
        ObeFixPtrsData(&value, context);
        if constexpr (kObeSolelyOwned<T>) context.ClaimSoleOwnership(value);
    }
}

/// A set of any class, under the given tag.
template <class Set>
void ObeSaveSet(const Set& set, ObeTypeCode tag, ObeStream& stream) {
    stream.Write(tag);
    stream.WriteCount(set.size());
    if (!set.empty()) stream.Write(ObeTypeCodeOf<typename Set::key_type>());
    for (const auto& key : set) stream << key;
}

template <class Set>
void ObeLoadSet(Set& set, ObeStream& stream) {
    std::uint32_t left = ObeLoadContainerCount(stream);
    set.clear();
    if (left > 0) stream.Read<ObeTypeCode>();
    for (; left > 0; --left) {
        typename Set::key_type key{};
        stream >> key;
        set.insert(key);
    }
}

template <class Key, class Less, class Allocator>
void ObeSaveData(const std::set<Key, Less, Allocator>& set, ObeStream& stream) {
    ObeSaveSet(set, ObeTypeCode::kSet, stream);
}

template <class Key, class Less, class Allocator>
void ObeLoadData(std::set<Key, Less, Allocator>& set, ObeStream& stream) {
    ObeLoadSet(set, stream);
}
