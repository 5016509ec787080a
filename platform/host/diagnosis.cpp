/*
 * Keeps trees of failure explanations and ties them to the messages of results. A diagnosis is
 * first attached to a result, then posted, which moves its ownership to the pending message; Of
 * later reads it back from there without taking it over. A parent owns its children, and both
 * sides of that link must change together.
 */
#include "platform/host/diagnosis.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/hux/facility.h"
#include "platform/hux/messages.h"
#include "platform/obe/metaType.h"

namespace {

constexpr HuxGUID kHostLibraryId("25E819E964114E26B108AB000D58E34B");
constexpr HuxGUID kDiagnosisClassId("D04AB9A83AAC44A591C7583CC482A3CB");

struct PostedDiagnosis : HuxMessageDetail {
    explicit PostedDiagnosis(HuxDiagnosis* posted) : diagnosis(posted) {}

    std::unique_ptr<HuxDiagnosis> diagnosis;
};

}  // namespace

OBE_DEFINE_META(HuxDiagnosis, ObeVMeta, kHostLibraryId, kDiagnosisClassId, 0, 0)

std::wstring HuxStringResource::Text() const { return literal ? literal : Hux::ResultText(id); }

// Links and highlight stay as they were: sharing children_ would make two parents delete the same
// child.
HuxDiagnosis& HuxDiagnosis::operator=(const HuxDiagnosis& other) {
    ObeVMeta::operator=(other);
    return *this;
}

HuxDiagnosis::~HuxDiagnosis() {
    // Leaving the parent's list here is also what ends the loop below, since each deleted child
    // removes itself from children_.
    if (parent_) std::erase(parent_->children_, this);
    while (!children_.empty()) delete children_.back();
}

void HuxDiagnosis::AttachDiagnosisToResult(const HuxResult& result) {
    // The result itself is kept for finding the message; SetResult gets one built from the code
    // alone.
    attached_to_ = result;
    SetResult(HuxResult(result.Code()));
}

void HuxDiagnosis::PostDiagnosis() {
    // Ownership passes here, so without a message the diagnosis dies on return and must not be
    // touched afterwards.
    auto posted = std::make_shared<PostedDiagnosis>(this);
    if (HuxMessage* message = HuxMessages::Find(attached_to_)) message->details.push_back(std::move(posted));
}

std::vector<HuxDiagnosis*> HuxDiagnosis::Of(const HuxResult& result) {
    const HuxMessage* message = HuxMessages::Find(result);
    return message ? Of(*message) : std::vector<HuxDiagnosis*>();
}

std::vector<HuxDiagnosis*> HuxDiagnosis::Of(const HuxMessage& message) {
    std::vector<HuxDiagnosis*> diagnoses;
    for (const auto& detail : message.details)
        if (const auto* posted = dynamic_cast<PostedDiagnosis*>(detail.get()))
            diagnoses.push_back(posted->diagnosis.get());
    return diagnoses;
}

void HuxDiagnosis::AddChild(HuxDiagnosis* child) {
    children_.push_back(child);
    child->parent_ = this;
}

// Each child precedes its own subtree: children A, holding A1, and B append A, A1, B.
void HuxDiagnosis::GetDescendants(std::vector<HuxDiagnosis*>& descendants) const {
    for (HuxDiagnosis* child : children_) {
        descendants.push_back(child);
        child->GetDescendants(descendants);
    }
}

void HuxDiagnosis::DisownChildren() {
    // A cleared parent_ keeps a child that outlives this diagnosis from reaching back into it.
    for (HuxDiagnosis* child : children_) child->parent_ = nullptr;
    children_.clear();
}

void HuxDiagnosis::GetCauses(std::vector<HuxDiagnosis*>& causes) const {
    causes.insert(causes.end(), children_.begin(), children_.end());
}

void HuxDiagnosis::Highlight() {
    if (highlighted_by_) return;
    // Remembered so that Unhighlight calls the same probe, whatever GetProbe returns by then.
    highlighted_by_ = GetProbe();
    if (highlighted_by_) highlighted_by_(this, true);
}

void HuxDiagnosis::Unhighlight() {
    // Cleared before the call, so a repeated or nested call does nothing.
    if (const Probe probe = std::exchange(highlighted_by_, nullptr)) probe(this, false);
}

bool HuxDiagnosis::CanDescendantsRecover() const {
    std::vector<HuxDiagnosis*> descendants;
    GetDescendants(descendants);
    return std::ranges::any_of(descendants, &HuxDiagnosis::CanRecover);
}

ObeDatabase* HuxDiagnosis::GetDocumentFromObeVMeta(const ObeVMeta* object) { return Obe::DatabaseOf(object); }
