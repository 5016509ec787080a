#pragma once

#include "platform/gqge/matrix3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// Edits of a whole body, in place.
namespace qrx {

/// A new body without lumps.
HuxResult make_body(QRxBODY& body, ObeRef<QRxPartition> partition);

/// Moves the lumps of `source`, which ends, into `target`. They are not tested against each other.
HuxResult combine_bodies(const QRxBODY& source, const QRxBODY& target);
/// Stops at the first failure.
HuxResult combine_bodies(const ObeVector<QRxBODY>& sources, const QRxBODY& target);
/// Combines all into the first.
HuxResult combine_bodies(const ObeVector<QRxBODY>& bodies);
/// Appends a body for each lump with its voids, `body` itself first.
HuxResult separate(const QRxBODY& body, ObeVector<QRxBODY>& parts);
/// Fills the voids of a body or lump. Null is success.
HuxResult remove_internal_voids(QRxENTITY entity);

/// Merges faces on one surface and edges on one curve.
HuxResult clean_body(const QRxBODY& body);
/// Also removes the faces that have material on both sides.
HuxResult regularise_body(QRxBODY body);
HuxResult regularise_entity(VEK::ENTITY* entity, bool underVersion7);
HuxResult merge_faces(QRxBODY& body);
HuxResult merge_faces_of_type(VEK::BODY* body);

/// Unequal scales in `matrix` are dropped.
HuxResult transform_body(const GqGeMatrix3d& matrix, const QRxBODY& body);
HuxResult transform_body_non_uniform_scale(const GqGeMatrix3d& matrix, const QRxBODY& body);
HuxResult translate_body(const GqGeVector3d& displacement, const QRxBODY& body);

/// Turns every face and wire round. A solid becomes its complement.
HuxResult reverse_body(const QRxBODY& body);
/// Turns the faces of a sheet round.
HuxResult reverse_body_splitSurface(const QRxBODY& body);
/// Makes sheet faces single-sided; a closed sheet becomes a solid.
HuxResult make_body_1d(const QRxBODY& body);
/// The same for one shell. Null is success.
HuxResult make_shell_single_sided(QRxSHELL& shell);
/// Makes all faces double-sided; a solid becomes its skin.
HuxResult make_body_2d(const QRxBODY& body);
bool is_sheet_body(QRxBODY body);

/// Limits each spline surface of the body to what its faces need.
void trim_body(const QRxBODY& body);

}  // namespace qrx
