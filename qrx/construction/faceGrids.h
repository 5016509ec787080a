#pragma once

#include "platform/gqge/array.h"
#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/geometryHandles.h"

class GqGeCurve2d;
class GqGeCurve3d;
class QRxPartition;

// Faces, wires and curves that are made from points and from other curves.
namespace qrx {

/// A free face through `rows` rows of `columns` points. Each array of directions is empty, or has one for
/// each row, or for each column.
HuxResult fit_face_grid(const ObeVector<GqGePoint3d>& points, int rows, int columns,
                        const GqArray<GqGeVector3d>& rowStarts, const GqArray<GqGeVector3d>& rowEnds,
                        const GqArray<GqGeVector3d>& columnStarts, const GqArray<GqGeVector3d>& columnEnds,
                        ObeRef<QRxPartition> partition, QRxFACE& face);
/// The same through two rows of three points, whose columns all start in one direction and end in another.
/// `sheet` is a body of a copy of the face.
HuxResult fit_face_grid(const ObeVector<GqGePoint3d>& points, int rows, int columns, GqGeVector3d columnStart,
                        GqGeVector3d columnEnd, ObeRef<QRxPartition> partition, QRxFACE& face,
                        QRxBODY& sheet);

/// A wire body, in the active partition, of what a spline of the parameter plane draws on the surface.
HuxResult make_wire_on_surface(GqGeCurve2d* curve, const QRxsurface& surface, QRxBODY& wire);

/// A sheet of the straight lines between two coedges. `body` is written only on success.
HuxResult create_ruled_net_surface(const QRxCOEDGE& first, const QRxCOEDGE& second, QRxBODY& body);

/// Unrolls the loop of a cylindrical face that holds the straight `edge` into the plane that touches the face
/// there, as if the cylinder had the given radius. Appends a spline for each coedge, which the caller owns.
/// Any other face, or an edge that is not on it, gives none.
HuxResult cylinder_to_plane(QRxFACE face, QRxEDGE edge, double radius, ObeVector<GqGeCurve3d*>& curves);

}  // namespace qrx
