#pragma once

#include "platform/gqge/vector3d.h"
#include "qrx/graphs/extentTypes.h"
#include "qrx/graphs/overlayGraph.h"

class QRxExtentEntityAttribDef;

namespace QRxExtentEx {

/// How a step of an extent went. Any other value is the kernel's error number of a failed measurement.
enum TerminationStatus : std::int32_t {
    kTerminated = 0,
    kNoResult = 1,
    kFromLimitCutsNothing = 2,
    kToLimitCutsNothing = 3,
    kNoStart = 4,
    kNoEnd = 5,
};

/// Fills an overlay whose `m_cells` is `group` with the cells and the two caps, and orders it from the start.
/// Only a revolve can fail, and only a revolve reads the type, the combination, `option` and `revolveVector`.
TerminationStatus BuildOverlayGraph(const QRxCellGraph& group, bool surface, qrx::ExtentType type,
                                    qrx::FromToComb combination, QRxOverlayGraph& overlay, bool oldVersion,
                                    bool option, const GqGeVector3d& revolveVector, bool revolve);

/// Gives an edge the limit faces that its cells share, and its kinds; for a revolve also the cap faces.
void FillOverlayEdge(QRxOverlayEdge* edge, bool revolve);

/// Adds the start (`cap` 1) or the end (2), and joins it to the cells that have that mark. Without any, the
/// end is joined to the cells farthest from the start, which must have been added; with `oldVersion`, as
/// often to the first vertex.
QRxOverlayVertex* AddCapVertex(QRxOverlayGraph& overlay, int cap, bool surface, bool oldVersion);

/// The overlay with a vertex wherever the limit, a `QRxOverlayGraph::Crossing`, parts two groups of cells.
/// Null where it parts none.
std::unique_ptr<QRxOverlayGraph> MakeLimitGraph(const QRxOverlayGraph& overlay, int limit);
std::string MakeLimitName(const std::string& prefix, int number);

// A revolved tool has its two caps in one place, at the separator, and may close into a ring.

/// Of several cap edges that cross no limit, leaves the one whose cells have the shortest other way between
/// them.
TerminationStatus ReduceCapEdges(QRxOverlayGraph& overlay);

/// Opens the ring, at the separator or at the limit where the extent starts, and adds the caps there.
TerminationStatus BuildRevolveCaps(QRxOverlayGraph& overlay, qrx::ExtentType type,
                                   qrx::FromToComb combination, bool surface, bool option,
                                   const GqGeVector3d& revolveVector, QRxOverlayVertex*& start,
                                   QRxOverlayVertex*& end);

/// The cells at the two sides of the separator; null where there is none. A solid starts at the side into
/// which `revolveVector` points, and a sheet at the other. For a zero vector the senses of the topology
/// decide.
void FindStartEndCells(const QRxOverlayGraph& overlay, bool surface, const GqGeVector3d& revolveVector,
                       QRxOverlayVertex*& start, QRxOverlayVertex*& end);

/// The two oldest extent marks; null where there is none.
void GetTwoExtentAttribs(const ENTITY* entity, const QRxExtentEntityAttribDef*& first,
                         const QRxExtentEntityAttribDef*& second);

/// Appends the limit's crossing of the lowest order, with all others that part the same two groups of cells.
TerminationStatus FindLimitCrossings(const QRxOverlayGraph& overlay, int limit,
                                     std::vector<QRxOverlayEdge*>& crossings);

}  // namespace QRxExtentEx
