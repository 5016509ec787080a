/*
 * Holds the defaults of the unit interfaces and finds a document's representation. An object is
 * first resolved to its document, then that document's own interface set is searched, not the
 * static one.
 */
#include "platform/host/unitUtil.h"

#include "platform/host/diagnosis.h"

constinit const HuxGUID HuxGuidForDVKxRep("5D0E3C7A41B8469F8A27C6E1F09B3D52");
constinit const HuxGUID HuxGuidForEKxUnitUtil("B61F8E2290C44D1B9E53A7D40C68F217");

DVKxRep::~DVKxRep() = default;

EKxUnitUtil::~EKxUnitUtil() = default;

std::int32_t EKxUnitUtil::UnitEnumFromText(const std::wstring&) const { return 0; }

std::wstring EKxUnitUtil::UnitTextFromEnum(const DVKxRep*, std::int32_t, bool) const { return {}; }

DVKxRep* DVKx::RepOf(const ObeDatabase* document) {
    // Tested first because the set is reached through a dereference.
    return document ? EKxFind<DVKxRep>(Obe::InterfaceSet(*document)) : nullptr;
}

DVKxRep* DVKx::RepOf(const ObeVMeta* object) { return RepOf(HuxDiagnosis::GetDocumentFromObeVMeta(object)); }
