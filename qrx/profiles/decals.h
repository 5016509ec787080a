#pragma once

#include <cstdint>

#include "platform/gqge/matrix3d.h"
#include "platform/gqge/point2d.h"
#include "platform/gqge/vector2d.h"
#include "platform/hux/result.h"
#include "qrx/session/handles.h"

/// The marks of the images (decals) that the host places on faces: an id and a placement in the face's
/// parameters. A face may carry several, told apart by their order.
class QRxDecalUtil {
public:
    static void AttachDecalAttrib(const QRxENTITY& entity, std::uint32_t id);
    static void AttachDecalAttrib(const QRxENTITY& entity, std::uint32_t id, GqGePoint2d first,
                                  GqGePoint2d second, GqGeVector2d direction);
    /// The values of the face's decal mark at `index`, from 0, into the outputs that are not null. Without
    /// it, false: the points and the direction become zero and the id stays.
    static bool GetDecalData(const QRxFACE& face, int index, std::uint32_t* id, GqGePoint2d* first,
                             GqGePoint2d* second, GqGeVector2d* direction);
    /// Removes the decal marks of the body and of everything below it.
    static void StripDecalAttribs(QRxBODY& body);
};

/// Places the bodies of a derived part.
class QRxDerivedPartUtil {
public:
    /// Moves the body by a matrix that may scale, unequally too; entities keep their pointers. The number
    /// is not used; the flag goes to the kernel with what the matrix shows.
    static HuxResult TransformBody(const GqGeMatrix3d& matrix, const QRxBODY& body, std::int32_t, bool flag);
};
