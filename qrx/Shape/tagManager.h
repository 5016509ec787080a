#pragma once

#include <cstdint>
#include <set>
#include <utility>

#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;
class QRxShape;

namespace VEK {
class KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB;
}

/// The host derives from this to name what operations make. It tells an operation which annotation interface
/// to use, and is called with the annotations while they can be asked for. The base class does nothing.
class QRxTagManager {
public:
    enum EAnnoInterfaceType : std::int32_t {
        kNoAnnotation = 0,
        /// The kernel's global tracking, driven by `AnnotationsOn`, `GetAnnotations` and `AnnotationsOff`.
        kOldAnnotations = 1,
        /// The operation's agent records, and the operation is asked.
        kAnnotationAgent = 2,
        /// The kernel's operation object records, and the operation is asked.
        kSDKTracking = 3,
    };

    enum QRxComputeStageId : std::int32_t {
        kMarkingStage = 0,
        kFirstStage = 1,
        kSecondStage = 2,
        kThirdStage = 3
    };

    using BodyPairs = std::set<std::pair<VEK::BODY*, VEK::BODY*>>;

    virtual EAnnoInterfaceType GetAnnoInterfaceType() const { return kNoAnnotation; }
    virtual void SetComputeStage(QRxComputeStageId /*stage*/) {}

    /// These four act only with `kOldAnnotations`. `GetAnnotations` appends handles of `ANNOTATION`s.
    virtual void AnnotationsOn(std::uint32_t flags);
    virtual void AnnotationsOff(const ObeVector<QRxENTITY>& entities);
    virtual void AnnotationsOff(const ObeVector<QRxBODY>& bodies);
    virtual void GetAnnotations(ObeVector<QRxENTITY>& annotations);

    virtual void ProcessAnnotations(const ObeVector<QRxENTITY>& /*annotations*/, double /*distance*/,
                                    const QRxBODY& /*body*/, ObeVector<QRxFACE>& /*faces*/, bool /*flag*/) {}
    virtual void ProcessAnnotations(const ObeVector<QRxENTITY>& /*annotations*/, double /*thickness*/,
                                    const QRxBODY& /*body*/, bool /*flag*/) {}
    virtual void ProcessAnnotations(const ObeVector<QRxENTITY>& /*annotations*/) {}

    virtual void ProcessAnnotatedEntities(const QRxShape& /*operation*/, double /*thickness*/,
                                          const QRxBODY& /*body*/, bool /*flag*/) {}
    virtual void ProcessAnnotatedEntities(const QRxShape& /*operation*/) {}
    virtual void ProcessAnnotatedEntities(const QRxShape& /*operation*/, ObeVector<QRxBODY>& /*newBodies*/,
                                          ObeVector<QRxBODY>& /*oldBodies*/) {}
    virtual void ProcessAnnotatedEntities(const QRxShape& /*operation*/, ObeVector<QRxBODY>& /*newBodies*/,
                                          ObeVector<QRxBODY>& /*oldBodies*/, BodyPairs& /*pairs*/) {}

    virtual void ResetAttribTagCallbacks() {}
    virtual ~QRxTagManager();
    /// With `kSDKTracking`: sets `creator` to a `KAPI_ANNO::progenitor_data_creator*`, or leaves it null.
    virtual void GetProgenitorCreator(void*& /*creator*/) const {}
    virtual void DeleteReblendComputeState(VEK::KAPI_TWEAK_REBLEND_COMPUTE_STAGE_CB* /*stage*/) {}
    virtual void SetKapiObj(void* /*kernelObject*/) {}

    /// With `kOldAnnotations`: drops those of the partition, or of the scratch partition for a null one.
    void ClearAnnotations(ObeRef<QRxPartition> partition);

protected:
    explicit QRxTagManager(const std::uint32_t& taggingVersion) : taggingVersion_(taggingVersion) {}

    std::uint32_t GetTaggingVersion() const { return taggingVersion_; }

private:
    void ResetAnnotation();

    std::uint32_t taggingVersion_;
};
