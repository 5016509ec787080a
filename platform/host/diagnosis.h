#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/object.h"

struct HuxMessage;

/// A text: the one that a resource module has for `id`, or else `literal`.
struct HuxStringResource {
    const wchar_t* literal = nullptr;
    std::uint32_t id = 0;

    std::wstring Text() const;
    bool operator==(const HuxStringResource&) const = default;
};

/// A persistent explanation of a failure. A failing operation makes one in a segment, attaches it to its
/// result and posts it; the host then finds it with `Of`. The links between diagnoses are the host's, and are
/// not stored.
class HuxDiagnosis : public ObeVMeta {
public:
    /// Shows a diagnosis to the user, or with false stops showing it.
    using Probe = void (*)(HuxDiagnosis*, bool);

    HuxDiagnosis() = default;
    explicit HuxDiagnosis(const ObeStream* stream) : ObeVMeta(stream) {}
    /// Neither copies the parent, the children, the clone or the highlight.
    HuxDiagnosis(const HuxDiagnosis& other) : ObeVMeta(other) {}
    HuxDiagnosis& operator=(const HuxDiagnosis& other);
    /// Deletes the children.
    ~HuxDiagnosis() override;
    OBE_DECLARE_META(HuxDiagnosis);

    /// Gives the diagnosis the result's code, and makes `result` the one that it is posted with.
    void AttachDiagnosisToResult(const HuxResult& result);
    /// Hands the diagnosis to the message of its result, with which it is deleted. When that message is no
    /// longer pending, it is deleted at once.
    void PostDiagnosis();
    /// The diagnoses that were posted with `result`, while its message is pending.
    static std::vector<HuxDiagnosis*> Of(const HuxResult& result);
    static std::vector<HuxDiagnosis*> Of(const HuxMessage& message);

    /// The failure left no result at all, or only a doubtful one.
    virtual bool IsComatose() const { return GetResult().IsError(); }
    virtual bool IsSick() const { return GetResult().IsWarning(); }
    virtual bool HasRichErrors() const { return false; }
    virtual bool IsPositionValid() const { return false; }
    virtual GqGePoint3d GetPosition() const { return {}; }
    virtual HuxStringResource GetName() const { return {}; }
    virtual HuxStringResource GetDescription() const { return {.id = GetResult().Code()}; }
    virtual HuxStringResource GetTooltip() const { return GetDescription(); }

    /// Takes over `child`, a cause of this diagnosis, which must have no parent.
    virtual void AddChild(HuxDiagnosis* child);
    /// Appends them depth first.
    virtual void GetDescendants(std::vector<HuxDiagnosis*>& descendants) const;
    virtual HuxDiagnosis* GetParent() const { return parent_; }
    /// Leaves the children to the caller.
    virtual void DisownChildren();

    /// The host's object that has to be mended, if the diagnosis knows one.
    virtual ObeVMeta* GetPatientForTreatment() const { return nullptr; }
    virtual ObeDatabase* GetDocument() const = 0;
    /// Appends the children.
    virtual void GetCauses(std::vector<HuxDiagnosis*>& causes) const;

    /// Null when there is nothing to show.
    virtual Probe GetProbe() const { return nullptr; }
    virtual bool CanHighlight() const { return GetProbe() != nullptr; }
    virtual void Highlight();
    /// A derived destructor calls this first, while the probe can still ask it.
    virtual void Unhighlight();

    virtual bool CanRecover() const { return false; }
    virtual ObeVMeta* GetPatientForDisplay() const { return GetPatientForTreatment(); }
    /// The result when it is of that severity, else success.
    virtual HuxResult GetError() const { return IsComatose() ? GetResult() : HuxResult(); }
    virtual HuxResult GetWarning() const { return IsSick() ? GetResult() : HuxResult(); }
    /// A class that keeps a result overrides both.
    virtual HuxResult GetResult() const { return {}; }
    virtual void SetResult(HuxResult /*result*/) {}
    virtual bool CanDescendantsRecover() const;

    /// The copy that the host keeps in a document, or null. The host sets it, and resets it before that ends.
    HuxDiagnosis* GetClone() const { return clone_; }
    void SetClone(HuxDiagnosis* clone) { clone_ = clone; }
    /// Null for an object that lies in no document.
    static ObeDatabase* GetDocumentFromObeVMeta(const ObeVMeta* object);

private:
    HuxResult attached_to_;
    HuxDiagnosis* parent_ = nullptr;
    ObeVector<HuxDiagnosis*> children_;
    HuxDiagnosis* clone_ = nullptr;
    Probe highlighted_by_ = nullptr;
};
