#pragma once

#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_REPLACE_FACE;
namespace KAPI_LEGACY {
class KAPI_REPLACEFACE;
}
}  // namespace VEK

/// Puts copies of incoming faces in place of outgoing faces of a body, in three phases. Side faces from other
/// bodies limit the change to what they surround. The body is whole after the second phase; the third tidies
/// it.
class QRxReplaceFace : public QRxShape {
public:
    enum EAlternateLogic : std::int32_t { kStandardLogic = 0 };

    explicit QRxReplaceFace(QRxTagManager* tagManager = nullptr);
    ~QRxReplaceFace() override;

    void SetPartition(ObeRef<QRxPartition> partition) { partition_ = partition; }
    /// These answer whether the kernel has accepted the entities.
    bool SetBlankBody(QRxBODY& body);
    bool AddOutgoingFaces(ObeVector<QRxFACE>& faces);
    bool AddIncomingFaces(ObeVector<QRxFACE>& faces);
    /// Without side edges, the side faces are used as they are.
    bool AddSideFaces(ObeVector<QRxFACE>& faces);
    bool AddSideEdges(ObeVector<QRxEDGE>& edges);
    void UseAlternateLogic(EAlternateLogic logic);
    /// Parts of the outgoing faces may remain outside the side faces.
    void IgnoreUnconsumedOriginalFaces();

    /// All three phases from the settings above. The tag manager hears of the first and the third.
    HuxResult compute_3phases();

    /// The phases one by one, in this order and without annotations.
    HuxResult ReplaceFacesPhase1(ObeVector<QRxFACE>& incoming, ObeVector<QRxFACE>& outgoing,
                                 ObeVector<QRxFACE>& sideFaces, ObeVector<QRxEDGE>& sideEdges, QRxBODY& blank,
                                 ObeRef<QRxPartition> partition, int ignoreUnconsumed, EAlternateLogic logic);
    HuxResult ReplaceFacesPhase1(ObeVector<QRxFACE>& incoming, ObeVector<QRxFACE>& outgoing,
                                 ObeVector<QRxFACE>& sideFaces, QRxBODY& blank,
                                 ObeRef<QRxPartition> partition, int ignoreUnconsumed, EAlternateLogic logic);
    HuxResult ReplaceFacesPhase2(ObeRef<QRxPartition> partition);
    HuxResult ReplaceFacesPhase3(ObeRef<QRxPartition> partition);
    /// The phases leave nothing behind, so that this only succeeds.
    HuxResult ReplaceFacesCleanup(ObeRef<QRxPartition> partition);

private:
    using Kernel = VEK::KAPI_LEGACY::KAPI_REPLACEFACE;

    HuxResult annotatedPhase(int (Kernel::*phase)(), std::uint32_t flags,
                             QRxTagManager::QRxComputeStageId stage);

    bool noSideFaces_ = true;
    bool noSideEdges_ = true;
    QRxBODY blank_;
    ObeRef<QRxPartition> partition_;
    std::unique_ptr<Kernel> replace_;
};

/// Puts copies of incoming faces in place of outgoing faces, in one call and with SDK tracking.
class QRxKapiReplaceFace : public QRxShape {
public:
    /// With `merge`, new faces are merged with neighbours on the same surface.
    explicit QRxKapiReplaceFace(QRxTagManager* tagManager = nullptr, bool merge = false);
    ~QRxKapiReplaceFace() override;

    void SetPartition(ObeRef<QRxPartition> partition) { partition_ = partition; }
    HuxResult AddIncomingFaces(ObeVector<QRxFACE>& faces);
    HuxResult AddOutgoingFaces(ObeVector<QRxFACE>& faces);

    HuxResult Compute();

    void GetAnnotatedEntities(unsigned int kind, ObeVector<QRxENTITY>& entities) const override;
    void GetProgenitors(const QRxENTITY& entity, std::vector<void*>& progenitors) const override;

private:
    ObeRef<QRxPartition> partition_;
    std::unique_ptr<VEK::KAPI_REPLACE_FACE> replace_;
};
