#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "platform/vek/math/outcome.h"
#include "qrx/Shape/shape.h"
#include "qrx/session/handles.h"

class QRxPartition;

namespace VEK {
class ENTITY_LIST;
class KAPI_EXTEND_SHEET_GENERAL;
namespace KAPI_LEGACY {
class EXTEND_SHEET_ADVANCED;
}
}  // namespace VEK

/// Moves chosen open edges of a sheet out along its faces, by a distance or up to a termination body, in
/// place. Version 2100 and later use the kernel's general extension; older documents its legacy one.
class QRxSheetExtend : public QRxShape {
public:
    /// 0: the extension becomes faces of its own, and failures post no messages; 1: the old faces grow, a
    /// result that crosses itself fails, and a success goes to the tag manager.
    enum EExtensionMode : std::int32_t { kNewFaces = 0, kGrownFaces = 1 };
    /// How the sides of an extension are closed: by new edges, or by the neighbouring edges that follow.
    enum EEdgeExtensionType : std::int32_t { kNewSideEdges = 0, kFollowingSideEdges = 1 };

    /// Up to `terminationBody`; `extendAnalyticTermination` takes its planar faces as their whole planes.
    QRxSheetExtend(const QRxBODY& sheet, const std::vector<QRxEDGE>& edges, EEdgeExtensionType edgeType,
                   const QRxBODY& terminationBody, bool extendAnalyticTermination,
                   ObeRef<QRxPartition> partition, std::int32_t version, EExtensionMode mode,
                   QRxTagManager* tagManager);
    QRxSheetExtend(const QRxBODY& sheet, const std::vector<QRxEDGE>& edges, EEdgeExtensionType edgeType,
                   double distance, ObeRef<QRxPartition> partition, std::int32_t version, EExtensionMode mode,
                   QRxTagManager* tagManager);
    ~QRxSheetExtend() override;

    /// Extends the sheet once. A failure changes nothing. `mergeVertices` joins the sides of the legacy
    /// extension where they meet; its failure leaves the extension's result.
    HuxResult PerformExtend(bool mergeVertices);

    bool GetExtendTerminationSurface() const { return m_extendAnalyticTermination; }

private:
    enum EComputeKind : std::int32_t { kByDistance = 0, kToSurface = 1 };

    QRxSheetExtend(const QRxBODY& sheet, const std::vector<QRxEDGE>& edges, EEdgeExtensionType edgeType,
                   EComputeKind kind, double distance, const QRxBODY& terminationBody,
                   bool extendAnalyticTermination, ObeRef<QRxPartition> partition, std::int32_t version,
                   EExtensionMode mode, QRxTagManager* tagManager);

    HuxResult SetUp();
    HuxResult Extend();
    HuxResult MergeVertices();
    HuxResult Converted(const VEK::outcome& outcome) const;

    VEK::BODY* m_sheet;
    std::unique_ptr<VEK::ENTITY_LIST> m_edges;
    EExtensionMode m_mode;
    EEdgeExtensionType m_edgeType;
    EComputeKind m_kind;
    double m_distance;
    VEK::BODY* m_terminationBody;
    bool m_extendAnalyticTermination;
    ObeRef<QRxPartition> m_partition;
    std::unique_ptr<VEK::KAPI_EXTEND_SHEET_GENERAL> m_general;
    std::unique_ptr<VEK::KAPI_LEGACY::EXTEND_SHEET_ADVANCED> m_legacy;
};
