#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/obe/metaType.h"

/// The objects of a load, by the indices that their pointers and references hold until `FixPtrs`.
class ObeAddrVector {
public:
    /// Null for index 0. An index out of range is a stream error.
    ObeVMeta* operator[](std::size_t index) const;

    std::size_t Count() const { return objects_.size(); }
    /// The object gets the index `Count()`.
    void Append(ObeVMeta* object) { objects_.push_back(object); }

private:
    std::vector<ObeVMeta*> objects_;
};

/// The indices of the objects of a save, from 1.
class ObeAddrMap {
public:
    /// The object's index; a new object gets the next one.
    std::uint32_t Add(const ObeVMeta* object);
    /// 0 for an object that was not added.
    std::uint32_t Find(const ObeVMeta* object) const;

    const std::vector<const ObeVMeta*>& Objects() const { return objects_; }

private:
    std::vector<const ObeVMeta*> objects_;
    std::unordered_map<const ObeVMeta*, std::uint32_t> indices_;
};

/// Where a save, a load or a clone is: at which object, and at which class of its chain.
class ObeMetaContext {
public:
    /// The position for as long as it lives.
    class Level {
    public:
        Level(ObeMetaContext& context, const ObeMetaType& type, void* object, void* target = nullptr);
        Level(const Level&) = delete;
        Level& operator=(const Level&) = delete;
        ~Level();

        const ObeMetaType& type;
        void* const object;
        void* const target;  ///< Of a clone.

    private:
        ObeMetaContext& context_;
        const Level* outer_;
    };

    /// A stream error outside any step.
    const Level& Current() const;
    /// The version of the record that the running step reads.
    std::uint16_t StoredVersion() const { return Current().type.Version(); }
    /// The registered type of the base of the running step's class, or null.
    const ObeMetaType* GetBaseMT() const { return Current().type.Base(); }

    /// Run the same step for the base class.
    void FixBasePtrs();
    HuxResult PostRestoreBase();

    /// Run a step for an object of the class `type`, at the version that was stored.
    void FixPtrs(const ObeMetaType& type, void* object);
    HuxResult PostRestore(const ObeMetaType& type, void* object);

    /// Notes the version at which the records of a class were stored. One above the registered version throws
    /// `HuxException` 0xE00203ED.
    void SetStoredVersion(const ObeMetaType& registered, std::uint16_t version);
    /// The type that reads the stored records of a class: itself or its migration type.
    const ObeMetaType& ReaderOf(const ObeMetaType& registered) const;

    /// For an owner that will delete a loaded object, which may be null. A second owner is a stream error.
    void ClaimSoleOwnership(const ObeVMeta* object);
    /// For a loaded object that its owner drops, as a second entry under one key: claims it, and deletes it
    /// once the load is over, since the load and its migrators may visit each object until then.
    void Discard(ObeVMeta* object);
    /// Deletes what was discarded; called by the load at its end.
    void DeleteDiscarded();

    ObeAddrVector& Addresses() { return addresses_; }

private:
    const Level* current_ = nullptr;
    ObeAddrVector addresses_;
    std::unordered_set<const ObeVMeta*> claimed_;
    std::vector<ObeVMeta*> discarded_;
    std::unordered_map<const ObeMetaType*, std::unique_ptr<ObeMetaType>> migration_types_;
};
