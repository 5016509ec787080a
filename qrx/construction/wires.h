#pragma once

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/geometryHandles.h"

class GqGeCurve3d;
class QRxPartition;

// Wire bodies, and the faces that cover them. A builder that is given nothing succeeds and leaves `wire`
// alone; after a failure `wire` is null.
namespace qrx {

/// A polyline, which is closed if it ends where it starts.
HuxResult build_wire(const ObeVector<GqGePoint3d>& points, QRxBODY& wire, ObeRef<QRxPartition> target);
/// From point to point along the curves, which must pass through them. Null curves leave no gap: the later
/// ones move up, and the segments that are left over are straight.
HuxResult build_wire(bool closed, const ObeVector<GqGePoint3d>& points, const ObeVector<GqGeCurve3d*>& curves,
                     QRxBODY& wire, ObeRef<QRxPartition> target);

/// A wire along a chain of coedges, in their partition. It is added to `wire` unless that is null.
HuxResult make_wire(const ObeVector<QRxCOEDGE>& coedges, QRxBODY& wire, bool closed, bool nativeCurves);
/// The same for a closed chain, in which coedges without a curve are passed over.
HuxResult make_ewire(const ObeVector<QRxCOEDGE>& coedges, QRxBODY& wire, bool nativeCurves);

/// Joins edges where they meet. Free ones are consumed.
HuxResult make_ewire(const ObeVector<QRxEDGE>& edges, QRxBODY& wire, ObeRef<QRxPartition> target);
/// Joins copies of the edges.
HuxResult make_wire_from_edges(const ObeVector<QRxEDGE>& edges, QRxBODY& wire, ObeRef<QRxPartition> target);
/// Joins bounded curves. `wire` is written only on success.
HuxResult make_wire_from_crvs(const ObeVector<GqGeCurve3d*>& curves, QRxBODY& wire,
                              ObeRef<QRxPartition> target);

/// Leaves the result in `second`; `first` ends.
HuxResult unite_wires(QRxBODY first, QRxBODY second);

/// Of the body's first wire.
bool is_closed_wire(const QRxBODY& body);
bool is_wire_closed(VEK::WIRE* wire);
/// False for anything but a wire body.
bool is_wire_self_intersecting(const QRxBODY& body);
/// Appends the chain of open edges that `edge` belongs to, itself first. False where it is not open.
bool get_chained_open_edges(const QRxEDGE& edge, ObeVector<QRxEDGE>& chain);

/// Covers the closed wires of `body` with single-sided faces, and appends those. `surface` may be null.
HuxResult cover_wires(QRxBODY body, QRxsurface surface, ObeVector<QRxFACE>& faces);
/// The same for the open boundaries of a sheet.
HuxResult cover_sheet(QRxBODY sheet, QRxsurface surface, ObeVector<QRxFACE>& faces);
/// Covers closed wires that lie in one plane, in place; inner ones make holes.
HuxResult cover_coplanar_wires(QRxBODY body);

}  // namespace qrx
