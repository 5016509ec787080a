#pragma once

#include "platform/gqge/bBox.h"
#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "platform/vek/model/fwd.h"
#include "qrx/graphs/extentTypes.h"
#include "qrx/session/handles.h"

class QRxPartition;

namespace qrx {

/// Ends a marked `tool`, which is consumed, at faces of `blank`, and combines the two in the blank. With
/// `keepChosenOnly` the blank becomes the ended tool instead, and only then is `result` set to it.
/// `skipNearest` is for `ExtentType::kThroughAll`. A failure after the two were united leaves the blank in
/// cells.
HuxResult ProcessExtents(const QRxBODY& blank, const QRxBODY& tool, const QRxFACE& fromFace,
                         const QRxFACE& toFace, ExtentType type, Extents_BoolType boolType,
                         FromToComb combination, bool skipNearest, bool keepChosenOnly, QRxBODY& result);

/// The first face with the from mark, or the to mark; null where there is none.
QRxFACE FindFromToFace(const QRxBODY& body, bool from);

/// A free face, all round the cone of `face`, that reaches as far along the axis as `box` does, or to the
/// apex. `extended` is written on success only.
HuxResult extend_conical_face(const QRxFACE& face, const BBox& box, QRxFACE& extended,
                              ObeRef<QRxPartition> partition);

HuxResult reverse_face(const QRxFACE& face);
HuxResult reverse_face(FACE* face);

}  // namespace qrx
