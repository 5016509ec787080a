#pragma once

#include <vector>

#include "platform/gqge/bBox.h"
#include "platform/gqge/plane.h"
#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxAttributeStripper;
class QRxCellGraph;
class QRxPartition;

// A weld's tool body cut back: to the bead between the components, between from and to planes, and at the
// ends of its path. Cutting is the two-stage selective boolean; which cells stay is told by the weld marks on
// their faces (weldTracking.h).
namespace qrx {

/// Keeps the cells of the tool body that lie between the components, against the component body, or
/// against the cutting body where one is given (it takes the components' faces as sheets first from weld
/// version 22, when `useComponentSheets`; then the stripper cleans each sheet). The cutting body is used up.
/// Nothing to keep: 0xE0120153.
HuxResult TrimToolBodyWithComponents(QRxBODY& tool, QRxBODY& component, QRxBODY& cutting,
                                     bool useComponentSheets, int weldVersion, bool oneComponent,
                                     bool secondComponent, const QRxBODY& extraSheet,
                                     QRxAttributeStripper* stripper);
/// Keeps the part of the tool body between the from and to sheets, which are marked as end caps and united.
HuxResult TrimToolBodyWithFromTo(const GqGePlane& from, const GqGePlane& to, QRxBODY& tool,
                                 QRxBODY& fromSheet, QRxBODY& toSheet, bool nonParallel);
/// Keeps the part of a cosmetic weld's wire between the sheets, made single-sided and united.
HuxResult TrimCosmeticWireBodyWithFromTo(QRxBODY& wire, const QRxBODY& fromSheet, const QRxBODY& toSheet);
/// A sheet across a path's end from the component face there: a disk on a planar face's normal, or the
/// whole surface of a cone, sphere or torus over the box. None for a normal used before, one along the path,
/// or up to weld version 21 one across it, nor for other faces. Marked "trimStart" or "trimEnd".
HuxResult makeTrimmer(const QRxFACE& face, BBox& box, double& unused, int weldVersion, const QRxBODY& body,
                      const GqGePoint3d& point, GqGeVector3d& pathDirection,
                      std::vector<GqGeVector3d>& usedNormals, bool start, QRxBODY& trimmer);
/// Double-sided disks on the planes about the box's middle, four times its diagonal across. Without
/// `nonParallel` the planes must be parallel (0xE0120152).
HuxResult CreateFromToFaceBodies(const GqGePlane& from, const GqGePlane& to, const BBox& box,
                                 QRxBODY& fromBody, QRxBODY& toBody, bool nonParallel,
                                 ObeRef<QRxPartition> partition);
HuxResult CreateFromToFaces(const GqGePlane& from, const GqGePlane& to, const BBox& box, QRxFACE& fromFace,
                            QRxFACE& toFace, bool nonParallel, ObeRef<QRxPartition> partition);
/// The host's switches "_TLV_FGW_KAPI" and "_TLV_FGW_NPFTT", read once.
bool IsEnableFGWKAPI();
bool IsEnableWeldNonParallelFromTo();

/// The cells of a weld's tool body to keep, by the marks on their faces. The flags of components and top or
/// support faces seen run over the whole graph, as documents rebuild through them.
void SelectToolBodyCells(QRxCellGraph graph, std::vector<QRxENTITY>& kept, int weldVersion,
                         ObeRef<QRxPartition> partition);

}  // namespace qrx
