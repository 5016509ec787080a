#pragma once

#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/tspline/handle.h"
#include "platform/vek/math/outcome.h"
#include "qrx/TSpline/tsplineOperation.h"

class ObeDatabase;

namespace TSWrapper {

/// One free-form face through the points, in order, on a new surface handed back in `surface` (null on
/// entry): four points give their bilinear patch. 0, or 58000 with nothing made for fewer than three points,
/// points that make no face or a face that is not valid. Three or more than four points make an n-gon, whose
/// patches the evaluator cannot make on a border yet: 58000 too. Adding the face to a given surface is not
/// done yet: a surface on entry gives 58000 and is left as it was; `tolerance` is for that join.
VEK::outcome CreateFace(ObeDatabase* database, std::vector<GqGePoint3d>& points, tspline::Surface*& surface,
                        double tolerance);

}  // namespace TSWrapper

namespace tsx {

/// A new body of one face through the points; an operation with an input body fails with nothing changed.
HuxResult CreateFace(QRxTSpline& operation, std::vector<GqGePoint3d>& points);
/// The face as a new surface, shown by the preview pseudo-body in `preview`.
HuxResult CreateFaceSurface(ObeDatabase* database, std::vector<GqGePoint3d>& points,
                            tspline::Surface*& surface, QRxBODY& preview);

}  // namespace tsx
