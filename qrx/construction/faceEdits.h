#pragma once

#include <span>

#include "platform/gqge/matrix3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// Edits of some faces, loops or edges of a body, in place. An empty list is success.
namespace qrx {

/// These three remove faces of a body, and close the gaps by extending the faces around them.
HuxResult remove_and_repair_faces(const ObeVector<QRxFACE>& faces);
HuxResult remove_faces(ObeVector<QRxENTITY>& faces);
HuxResult remove_faces_new(ObeVector<QRxENTITY>& faces);
/// By one of the two above with `removeAndHeal`. Otherwise the gaps stay open, and a failure leaves the faces
/// before it deleted.
HuxResult delete_faces(ObeVector<QRxENTITY>& faces, bool removeAndHeal, bool newBox);
/// Leaves the gaps open.
HuxResult remove_and_delete(ObeVector<QRxFACE>& faces);
/// Deletes a face, and keeps the edges that bounded nothing else as wires.
HuxResult uncover_face(const QRxFACE& face);

/// Moves a face into a new body, which lies in the face's own partition whatever `partition` is.
HuxResult unhookFace(const QRxFACE& face, QRxBODY& body, ObeRef<QRxPartition> partition);
HuxResult unhook_kernel_face(VEK::FACE* face, VEK::BODY*& body);
/// Deletes the faces, up to the first failure.
HuxResult unhookFaces(const ObeVector<QRxFACE>& faces);
/// Deletes all other faces of their body.
HuxResult unhookOtherFaces(const ObeVector<QRxFACE>& kept);

/// Moves faces rigidly; their neighbours grow or shrink to meet them.
HuxResult move_faces(const ObeVector<QRxFACE>& faces, const GqGeMatrix3d& transform);

/// Moves open edges of a sheet outwards along their faces' surfaces. `achieved` may be null; it is 0 after a
/// failure.
HuxResult extend_edges(const ObeVector<QRxEDGE>& edges, double distance, double* achieved);

/// Splits an edge where `other` crosses it, or else at `point`, and appends all the pieces. An edge of a wire
/// is taken out of that first.
HuxResult split_edge(QRxEDGE& edge, QRxEDGE& other, GqGePoint3d* point, ObeVector<QRxEDGE>& pieces);
HuxResult split_kernel_edge(VEK::EDGE* edge, VEK::EDGE* other, GqGePoint3d* point,
                            ObeVector<QRxEDGE>& pieces);
/// Changes nothing.
HuxResult merge_two_edges(const QRxEDGE& first, const QRxEDGE& second);

/// Takes loops from their faces, which then cover the holes, and appends a wire body of each. An index counts
/// from 0 through the body's loops.
HuxResult delete_loops(const QRxBODY& body, std::span<const int> loopIndices, ObeVector<QRxBODY>& wires);
/// The same, keeping nothing of the loops.
HuxResult delete_loops(const QRxBODY& body, std::span<const int> loopIndices);
/// `result` is a new sheet: a copy of the face, in which a copy of the closed wire body stands for the loop.
HuxResult replace_loop(QRxFACE& face, QRxLOOP& loop, const QRxBODY& wire, QRxBODY& result);
/// `result` is a new sheet: the piece of a copy of the face that holds `point`, once `cutter` divides it. The
/// two flags change nothing.
HuxResult trim_face(QRxFACE& face, const GqGePoint3d& point, const QRxBODY& cutter, bool, QRxBODY& result,
                    bool);

}  // namespace qrx
