#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/hux/result.h"
#include "qrx/Shape/tagManager.h"

namespace VEK {
class KAPI;
namespace KAPI_LEGACY {
class anno_agent_xs;
}
}  // namespace VEK

/// The base of the modelling operations. The host constructs one with its tag manager, which must outlive it,
/// sets it up, computes it, and asks it which entities are new and where they come from.
class QRxShape {
public:
    enum EAnnoAgentOperationType : std::int32_t {
        kBooleanAgent = 10,
        kImportAgent = 30,
        kLoftAgent = 40,
        kTaperAgent = 50,
        kMoveFaceAgent = 60,
        kBlendAgent = 100,
        kReblendAgent = 110,
        kTweakAgent = 120,
        kSweepAgent = 200,
        kSweepIntersectAgent = 220,
        kBoundaryPatchAgent = 230,
        kOffsetAgent = 250,
        kTrimAgent = 270,
        kSheetExtendAgent = 280,
        kUnfoldAgent = 300,
        kBendPartAgent = 310,
        kReliefAgent = 320,
        kWeldAgent = 400,
        kMidSurfaceAgent = 410,
    };

    QRxShape(const QRxShape&) = delete;
    QRxShape& operator=(const QRxShape&) = delete;

    /// Appends the entities of a `KAPI_ANNO::annotated_kind` that the operation made or changed.
    virtual void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const;
    /// Gives pointers to `Progenitor` records, which belong to the operation. The agent empties `progenitors`
    /// first; SDK tracking appends.
    virtual void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const;
    virtual void SetTagManager(QRxTagManager* tagManager) { tagManager_ = tagManager; }

    /// These go to the agent, and do nothing without one.
    void SetSubAnnoCopy();
    void ProcessSubAnno();
    void ResetSubAnno();

protected:
    explicit QRxShape(QRxTagManager* tagManager = nullptr);
    virtual ~QRxShape();

    /// The kernel object belongs to the derived class, whose destructor calls `DestroyAnnoAgent` first.
    VEK::KAPI* GetKapiObj() const { return kernelObject_; }
    void SetKapiObj(VEK::KAPI* kernelObject) { kernelObject_ = kernelObject; }
    QRxTagManager* GetTagManager() const { return tagManager_; }

    bool HasAnnoAgent() const { return agent_ != nullptr; }
    /// Replaces the agent. `kernelObject` may be null.
    void SetAnnoAgent(VEK::KAPI* kernelObject, EAnnoAgentOperationType type);
    void DestroyAnnoAgent();

    /// Whether there is a tag manager, and it asks for `type`.
    bool UsesInterface(QRxTagManager::EAnnoInterfaceType type) const;
    /// Whether the tag manager asks for SDK tracking or, without one, `interfaceType` does.
    bool TakesSDKPath(std::uint32_t interfaceType) const;

    /// The overrides of an operation with an SDK path call these: with SDK tracking they ask the kernel
    /// object, and otherwise the agent.
    void GetTrackedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const;
    void GetTrackedProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const;

    /// Hands `GetAnnotations` to `ProcessAnnotations` where `result` is success, and then calls
    /// `AnnotationsOff` with `entities`. Nothing without a tag manager.
    void FinishOldAnnotations(const HuxResult& result, const ObeVector<QRxENTITY>& entities) const;
    /// The same through the overload of `AnnotationsOff` for bodies.
    void FinishOldAnnotationsOfBody(const HuxResult& result, const QRxBODY& body) const;
    /// Calls the tag manager's `ProcessAnnotatedEntities`, if there is one.
    void HandOverAnnotatedEntities() const;

private:
    friend class QRxAnnoScopeCtrl;
    friend class QRxAnnoScopeCtrl_SDK;

    VEK::KAPI* kernelObject_ = nullptr;
    QRxTagManager* tagManager_;
    std::unique_ptr<VEK::KAPI_LEGACY::anno_agent_xs> agent_;
};
