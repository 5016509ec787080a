#pragma once

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// Stitching and repair, in the body itself. Under a modeller version up to release 19, stitches run as they
// did then.
namespace qrx {

/// Joins the open edges of a body that lie within `tolerance` of each other; 0 is the kernel's own. Without
/// `makeTolerantEdges` only edges that coincide are joined. With `checkLumps` it fails where lumps cross.
///
/// Given both lists, it reports the edges that stay open: each with its nearest partner, or null, in
/// `openEdges`, and the gap between the two, or 1e9, in `gaps`.
HuxResult core_stitch(const QRxBODY& body, bool makeTolerantEdges, bool trackMerges, double tolerance,
                      bool checkLumps, bool cleanAndMakeSingleSided, ObeVector<QRxEDGE>* openEdges,
                      ObeVector<double>* gaps);
/// Stitches, checks the lumps and makes the sheets single-sided, so that a closed one becomes a solid.
HuxResult stitch_auto(const QRxBODY& body, bool trackMerges, bool useTolerance, double tolerance);

/// Moves the lumps of all `bodies` into `target` or, where that is null, into the first of them.
HuxResult heal_make_single_body(const ObeVector<QRxBODY>& bodies, QRxBODY& target);
/// Whether `stitch_auto` would make a closed solid of the bodies. It changes nothing.
bool can_stitch_to_solid(const ObeVector<QRxBODY>& bodies, bool unused, bool useTolerance, double tolerance);

// The legacy healer's sequences. Each stops at its first failure, and keeps what the steps before have done.
HuxResult heal_auto(const QRxBODY& body);
HuxResult heal_stitch(const QRxBODY& body);
HuxResult simplify_body_old(QRxBODY body);
/// Moves a free face into a new body, and stitches that.
HuxResult build_body_from_face_legacy(QRxFACE face, QRxBODY& body);

/// These two repair only where a check finds a problem. The faces belong to one body.
HuxResult heal_body(const QRxBODY& body, double surfaceRepairTolerance);
HuxResult heal_faces(const ObeVector<QRxFACE>& faces, double surfaceRepairTolerance);
HuxResult repair_body_using_kapi(const QRxBODY& body, bool applyTransform);
/// Repairs, simplifies and stitches.
HuxResult heal_body_comprehensive(const QRxBODY& body);

/// Replaces splines by the analytic surfaces and curves that fit them.
HuxResult simplify_body(QRxBODY body);
/// Makes the faces of each shell agree, and closed shells that are no voids face outwards.
HuxResult fix_shell_orient(QRxBODY& body);
/// Moves tolerant edges to where their faces really meet, if they do.
HuxResult replace_tedge_with_edge(const QRxBODY& body);
/// Does nothing.
HuxResult fix_bad_edge(const QRxEDGE& edge);

}  // namespace qrx
