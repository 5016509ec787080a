#pragma once

#include <map>

#include "platform/hux/result.h"
#include "qrx/graphs/overlayBuild.h"

// Which tool cells an extent keeps. Each termination takes one connected group of them with its overlay, and
// replaces `result`.
namespace QRxExtentEx {

using CellGraphSlot = std::unique_ptr<QRxCellGraph>;
using CellVertices = std::set<QRxOverlayVertex*>;
/// Limit vertices, each with its distance, by rank.
using LimitRanking = std::map<std::int32_t, std::pair<QRxOverlayVertex*, double>>;

/// Terminates each group of `toolCells`, and gathers what they keep. It stops at the first group that fails,
/// with what the earlier ones kept. A type that has no termination succeeds without a result.
TerminationStatus TerminateCellGraph(QRxCellGraph& toolCells, bool surface, qrx::ExtentType type,
                                     qrx::FromToComb combination, bool option,
                                     const GqGeVector3d& revolveVector, CellGraphSlot& result,
                                     qrx::Extents_BoolType boolType, bool noTagManager, bool oldVersion,
                                     bool reverseOrder, bool toolOnly, bool alternateBlank,
                                     FACE* fromLimitFace, FACE* toLimitFace, bool revolve);

/// Keeps what lies between a crossing of each limit, or before one of the to limit; a from limit alone gives
/// no result. Of several crossings it takes those nearest to the limit faces, which may be null, and then the
/// first; with `reverseOrder` the last of the to limit.
TerminationStatus TerminateFromTo(const QRxCellGraph& group, const QRxOverlayGraph& overlay,
                                  qrx::FromToComb combination, FACE* fromLimitFace, FACE* toLimitFace,
                                  CellGraphSlot& result, bool reverseOrder, bool revolve);

/// Keeps the first two cells from the start, or with `sheetOrAlternate` the first, unless they reach the end.
TerminationStatus TerminateByDistance(const QRxCellGraph& group, const QRxOverlayGraph& overlay,
                                      qrx::Extents_BoolType boolType, bool sheetOrAlternate, bool toolOnly,
                                      CellGraphSlot& result, bool noTagManager, bool oldVersion);

/// Keeps all but the cells at the end cap and, with `option`, those at the start cap.
TerminationStatus TerminateAtCap(const QRxCellGraph& group, const QRxOverlayGraph& overlay, bool option,
                                 CellGraphSlot& result);

/// Keeps what lies between the pair of crossings that is nearest in front of a planar face, or with
/// `reverseOrder` the farthest.
TerminationStatus TerminateToFace(const QRxCellGraph& group, const QRxOverlayGraph& overlay, FACE* limitFace,
                                  CellGraphSlot& result, bool reverseOrder);

/// Ranks the limit vertices on a shortest way from `start` to `end`: by their distance from `face`, where
/// that is given and tells them clearly apart, and otherwise as they come.
TerminationStatus RankLimitVertices(const QRxOverlayGraph& limits, QRxOverlayVertex* start,
                                    QRxOverlayVertex* end, FACE* face, LimitRanking& ranking, bool planar);

/// The least distance between the edges of `face` and those of the entities.
TerminationStatus LimitDistance(FACE* face, const std::vector<ENTITY*>& entities, double& distance);
/// The same, but negative once any closer pair of points was found behind the face's plane.
TerminationStatus SignedLimitDistance(FACE* face, const std::vector<ENTITY*>& entities, double& distance);

/// The cells that `start` and `end` still reach without passing `limit`.
void SplitAtLimitVertex(const QRxOverlayGraph& limits, QRxOverlayVertex* limit, QRxOverlayVertex* start,
                        CellVertices& startSide, QRxOverlayVertex* end, CellVertices& endSide);

HuxResult TerminationStatusToResult(std::int32_t status);

}  // namespace QRxExtentEx
