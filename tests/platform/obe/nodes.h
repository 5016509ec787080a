#pragma once

#include "platform/obe/data.h"

/// An owned object.
struct Leaf : ObeVMeta {
    OBE_DECLARE_META(Leaf);

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    HuxResult Clone(Leaf* target, ObeCloneCommander* commander) const;

    ObeWString text;
};

/// Version 0 stored the weight in grams, as an integer.
struct Weighed : ObeIDed {
    OBE_DECLARE_META(Weighed);

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void LoadMigrate(ObeStream& stream);
    HuxResult PostRestoreMigrate(ObeMetaContext& context);

    double kilograms = 0;
    bool migrated = false;
};

struct Node : Weighed {
    OBE_DECLARE_META(Node);

    Node() { ++lifetime_events; }
    ~Node() override { ++lifetime_events; }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);
    void SeedPtrs(ObeAddrMap& saved, std::uint32_t index);
    HuxResult Clone(Node* target, ObeCloneCommander* commander) const;

    static inline int lifetime_events = 0;

    /// Not saved: the node asks a save to take the next node along, wherever it lies.
    bool keeps_next = false;

    ObeVector<std::int32_t> values;
    ObeRef<Node> next;
    ObeMap<std::uint32_t, Leaf*> leaves;
};
