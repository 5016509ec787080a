#pragma once

#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/tspline/handle.h"
#include "platform/vek/math/outcome.h"
#include "qrx/TSpline/tsplineOperation.h"

class ObeDatabase;

namespace TSWrapper {

/// One free-form face through the points, in order: four points give their bilinear patch. A null `surface`
/// asks for a new surface, handed back in it; a given surface takes the face, welded along the border
/// vertices that lie within `tolerance` of its own (its ids stay), or as a piece of its own where none do.
/// 0, or 58000 for fewer than three points, points that make no face, a face or join that is not valid or
/// has no patches, or a given surface without an instance: nothing is made and a given surface is left as it
/// was. A face of three or more than four points is an n-gon, which has patches only while no other face
/// meets it: such a face joined beside others gives 58000.
VEK::outcome CreateFace(ObeDatabase* database, std::vector<GqGePoint3d>& points, tspline::Surface*& surface,
                        double tolerance);

}  // namespace TSWrapper

namespace tsx {

/// One face through the points: a new body, or added to the surface of the operation's input body.
HuxResult CreateFace(QRxTSpline& operation, std::vector<GqGePoint3d>& points);
/// The face as a new surface, handed back in `surface` and shown by the preview pseudo-body in `preview`;
/// `surface` is not read. The store owns the surface: it is freed when documents close or a later preview
/// replaces it. A caller that is done with it earlier frees it with `TSWrapper::DeleteTSpline`, which takes
/// it out of the store, never with `delete`. A failure leaves `surface` as it was.
HuxResult CreateFaceSurface(ObeDatabase* database, std::vector<GqGePoint3d>& points,
                            tspline::Surface*& surface, QRxBODY& preview);

}  // namespace tsx
