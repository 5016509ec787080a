#pragma once

#include <vector>

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

// A patch continues the surface round its hole where there is just one, and is otherwise flat or a smooth
// spline. An empty list or a null handle is success, or false.
namespace qrx {

/// These close holes in place. A hole within one face of a sheet just goes; one in a face of a solid is
/// filled.
HuxResult patch_hole(const ObeVector<QRxEDGE>& edges);
/// The open boundary that runs through the edge, if there is one.
HuxResult patch_hole(const QRxEDGE& edge);
/// Every hole of the face. It stops at the first failure.
HuxResult patch_hole(QRxFACE& face);
/// The open boundaries of the edges' body on which none of them lies.
HuxResult patch_other_holes(const ObeVector<QRxEDGE>& edges);

/// These make a sheet body of its own. The first two write `patch` only on success.
bool patch_hole(const ObeVector<QRxCOEDGE>& coedges, QRxBODY& patch, ObeRef<QRxPartition> partition);
bool create_patch_for_hole(const QRxEDGE& edge, QRxBODY& patch);
HuxResult create_patch_surface(const ObeVector<QRxCOEDGE>& coedges, QRxBODY& patch);
/// `plugs` is a sheet body over all holes of the faces, or null. The holes' edges are appended.
HuxResult plug_holes(const ObeVector<QRxFACE>& faces, QRxENTITY& plugs, ObeVector<QRxEDGE>& edges);

/// The face grows over its holes; the faces that led into them stay.
HuxResult remove_internal_loops(QRxFACE& face);
/// The same for those of `loops` that are holes of the face.
HuxResult remove_loops_on_face(const ObeVector<QRxLOOP>& loops, QRxFACE& face);

/// Loops count from 1. Deletes loop k for each k in the list, and for each -k puts the face on its other
/// side.
HuxResult edit_loops(QRxFACE& face, bool deleteEdges, const std::vector<int>& indices);
/// Appends the indices for `edit_loops` with which `face` keeps just the loops that it shares with
/// `adjacent`. `slabFound` tells whether one of those is a slab surface. True where there is anything to do.
bool get_loops_to_delete(const QRxFACE& face, const ObeVector<QRxFACE>& adjacent, bool& slabFound,
                         std::vector<int>& indices);
/// For each open edge of `face`, appends the other faces along its open boundary. Returns the size of the
/// list.
std::size_t get_adjacent_faces(const QRxFACE& face, ObeVector<QRxFACE>& faces);

}  // namespace qrx
