#pragma once

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "qrx/graphs/cellGraph.h"

namespace qrx {

/// Cuts two sheets along each other and makes them double-sided. One piece of each stays in its body, and the
/// others are appended as new bodies. Where neither falls apart that is a failure which leaves both changed:
/// work on copies, or roll back.
HuxResult break_bodies(QRxBODY& first, QRxBODY& second, ObeVector<QRxBODY>& firstExtra,
                       ObeVector<QRxBODY>& secondExtra);

/// Breaks two sheets, and keeps of each the piece at its point.
HuxResult trim_bodies(QRxBODY& first, const GqGePoint3d& firstPoint, QRxBODY& second,
                      const GqGePoint3d& secondPoint);

/// A new wire body of where the chosen faces meet; a null list stands for all. `section` stays as it is where
/// they do not.
HuxResult selectively_slice(const QRxBODY& tool, const ObeVector<QRxFACE>* toolFaces, const QRxBODY& blank,
                            const ObeVector<QRxFACE>* blankFaces, QRxBODY& section);

/// Whether the faces form one patch, joined across edges. False for none.
bool are_faces_continuous(const ObeVector<QRxFACE>& faces);

/// The kernel's part of `break_bodies`; a failure changes nothing. The first entry of each list is a deleted
/// body, whose piece has moved into `first` or `second`. `split` is false where the two do not touch.
outcome break_body_pair(BODY* first, BODY* second, ENTITY_LIST& firstPieces, ENTITY_LIST& secondPieces,
                        bool& split);

/// Removes the cells of the bodies, and what stage one has put on their faces.
void remove_selective_boolean_labels(ENTITY_LIST& bodies);

/// Adds a new body for each 2D cell, without its slivers.
void extract_sheet_cells(BODY* body, const QRxCellGraph& cells, ENTITY_LIST& pieces);

/// Whether the face has one loop, all of which lies within `tolerance` of the curve of its longest edge.
bool is_sliver_face(FACE* face, double tolerance);

/// Removes the slits of `body` that start at a vertex of `other`.
void remove_slit_loops_at_vertices(BODY* body, BODY* other);

/// If one of the pieces passes through `point`, it takes the place of what `body` holds, and all the pieces
/// are deleted.
void keep_piece_at_point(BODY* body, ENTITY_LIST& pieces, const VEK::position& point);

}  // namespace qrx
