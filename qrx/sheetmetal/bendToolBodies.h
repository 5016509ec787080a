#pragma once

#include "platform/gqge/vector3d.h"
#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// The bodies that bend and corner features cut away or add. A failure leaves the inputs as far as the work
// got, and the outputs alone.
namespace qrx {

/// The two wedges of `body` between `sheet` and the faces of `cutter`: one inside the cutter, and one
/// outside. `direction` leads across the body's thickness, into the cutter. All three bodies are consumed,
/// and a wedge that does not exist is null. Where the sheet lies on the cutter, the outside part is that face
/// as a sheet.
HuxResult BuildBendToolbodies(QRxBODY& body, QRxBODY& cutter, QRxBODY& sheet, GqGeVector3d direction,
                              QRxBODY& insidePart, QRxBODY& outsidePart);

/// Makes `target` the part of `bend` in front of the single-sided `sheet` that lies in the target or touches
/// the sheet. The other two are consumed. Only releases before 9 go by `direction`.
HuxResult getBendToolBody(const QRxBODY& bend, QRxBODY& target, const QRxBODY& sheet,
                          const GqGeVector3d& direction);

/// A new body of the material under a bend's face, between the sections at its smooth edges.
///
/// A failure of any of these three changes and consumes nothing.
HuxResult ExtractBendFromCylinder(const QRxFACE& face, QRxBODY& bendBody, ObeRef<QRxPartition> partition);

/// Cuts a marked body by `sheet`, which ends, and keeps the wedge of `BuildBendToolbodies`.
HuxResult trim_bend_toolbody(QRxBODY& body, const QRxBODY& sheet, bool dropOnMergedMark,
                             const GqGeVector3d& direction);
/// Reverses the body if its first face that is not square to `direction` looks against it.
void adjust_face_normal(QRxBODY& body, const GqGeVector3d& direction);
/// Removes the oldest mark of each face.
void strip_track_sheet_attribs(const QRxBODY& body);

}  // namespace qrx
