#include "platform/gqge/point3d.h"

#include "platform/gqge/matrix3d.h"

constinit const GqGePoint3d GqGePoint3d::kOrigin;

GqGePoint3d& GqGePoint3d::transformBy(const GqGeMatrix3d& matrix) { return *this = matrix * *this; }

GqGePoint3d& GqGePoint3d::rotateBy(double angle, const GqGeVector3d& axis, const GqGePoint3d& centre) {
    return *this = centre + (*this - centre).rotateBy(angle, axis);
}
