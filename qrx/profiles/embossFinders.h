#pragma once

#include "platform/gqge/vector3d.h"
#include "platform/hux/result.h"
#include "platform/hux/sequentialSet.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// The faces of a part that an emboss profile meets when it is pushed along the emboss direction. The finders
// add to the set that they are given, in insertion order, and never move the wires.
namespace qrx {

using QRxFaceSet =
    HuxSequentialSet<QRxFACE, QRxCurrencyHash<QRxFACE>, std::equal_to<QRxFACE>, ObeAllocator<QRxFACE>>;

/// Fires rays from the wires' box and profile points along `direction` for a first face, then adds the
/// neighbours that cover the wires' footprint in the sketch plane. `depth` is not used; `extra`, which may be
/// null, is what the planar branch of version 2704 and later slices in the sketch plane. No hit, or no
/// wires, is success with the set unchanged.
HuxResult find_intersecting_faces_raycast(const QRxBODY& body, const ObeVector<QRxBODY>& wires,
                                          const GqGeVector3d& direction, double depth,
                                          ObeRef<QRxPartition> partition, QRxFaceSet& faces, long version,
                                          QRxBODY extra);

/// Sweeps a prism over the wires' box by `length` × `direction`, widened by `margin`, and adds the faces of
/// a copy of the part that bound the prism's front cells in it. No wires is success with nothing done.
HuxResult find_intersecting_faces_selbool(const QRxBODY& body, const ObeVector<QRxBODY>& wires,
                                          const GqGeVector3d& direction, double margin, double length,
                                          ObeRef<QRxPartition> partition, QRxFaceSet& faces);

/// Adds each face of `body` that `face` meets. It answers false in every case.
bool face_intersect_body(const QRxBODY& body, const QRxFACE& face, QRxFaceSet& faces);

}  // namespace qrx
