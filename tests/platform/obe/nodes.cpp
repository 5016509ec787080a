#include "tests/platform/obe/nodes.h"

namespace {
constexpr HuxGUID kTests("00000000000000000000000000000001");
}

OBE_DEFINE_META(Leaf, ObeVMeta, kTests, HuxGUID("000000000000000000000000000000A1"), 0, 0)
OBE_DEFINE_META(Weighed, ObeIDed, kTests, HuxGUID("000000000000000000000000000000A2"), 1, 0)
OBE_DEFINE_META(Node, Weighed, kTests, HuxGUID("000000000000000000000000000000A3"), 2, 0)

void Leaf::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << text;
}

void Leaf::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> text;
}

HuxResult Leaf::Clone(Leaf* target, ObeCloneCommander* commander) const {
    target->text = text;
    return commander->CloneBase();
}

void Weighed::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << kilograms;
}

void Weighed::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> kilograms;
}

void Weighed::LoadMigrate(ObeStream& stream) {
    stream.LoadBase();
    kilograms = stream.Read<std::int32_t>() / 1000.0;
}

HuxResult Weighed::PostRestoreMigrate(ObeMetaContext& context) {
    migrated = context.StoredVersion() == 0;
    return context.PostRestoreBase();
}

void Node::Save(ObeStream& stream) const {
    stream.SaveBase();
    stream << values << next << leaves;
}

void Node::Load(ObeStream& stream) {
    stream.LoadBase();
    stream >> values >> next >> leaves;
}

void Node::FixPtrs(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&next, context);
    ObeFixPtrsData(&leaves, context);
}

void Node::SeedPtrs(ObeAddrMap& saved, std::uint32_t) {
    if (keeps_next && next.HasTarget()) saved.Add(next.Get());
}

HuxResult Node::Clone(Node* target, ObeCloneCommander* commander) const {
    HUX_RETURN_UNLESS_OK(commander->CloneBase());
    target->next = commander->CloneRef(next);
    for (const auto& [key, leaf] : leaves) target->leaves[key] = commander->ClonePtr(leaf);
    return ObeCloneData(values, target->values, commander);
}
