#pragma once

#include <vector>

#include "platform/hux/result.h"
#include "platform/tspline/handle.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/ids.h"
#include "qrx/TSpline/tsplineOperation.h"

class ObeDatabase;

namespace TSWrapper {

/// Copies the faces of `source` into `destination`, leaving the source as it is: a duplicate trimmed to the
/// faces, compacted and appended. `newFaces` gets the destination's id of each copied face, in order,
/// 0xFFFFFFFF where it has none, also when the copy fails. A duplicate whose mirror images cannot all come
/// along loses its symmetry. Answers whether both edits stand; false for a null surface.
bool CopyFaces(ObeDatabase* database, tspline::Surface* source, tspline::Surface* destination,
               const TSplineIdArray& faces, TSplineIdArray& newFaces, bool deleteExtraSets);
/// The same into a new surface of the source's behaviour version, which `target` always receives.
bool CopyFacesToNewSurface(ObeDatabase* database, tspline::Surface* source, tspline::Surface*& target,
                           const TSplineIdArray& faces);

}  // namespace TSWrapper

namespace tsx {
/// Copies faces of the source body's surface into the operation's body's surface; `newFaces` gets them as
/// faces of that body, also when the copy fails (0xE0120254). Success, doing nothing, without both surfaces.
HuxResult CopyFaces(const std::vector<TSxFACE>& faces, const QRxBODY& source, QRxTSpline& operation,
                    std::vector<TSxFACE>& newFaces, bool deleteExtraSets);
/// Whether the faces of `source` went into a new surface, `target`.
bool CopyFacesToNewSurface(ObeDatabase* database, const std::vector<TSxFACE>& faces, tspline::Surface* source,
                           tspline::Surface*& target);
}  // namespace tsx
