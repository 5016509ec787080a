#pragma once

#include "platform/gqge/bBox.h"

/// An axis-aligned block that bounds some geometry. A new one is the single point at the origin.
class GqGeBoundBlock3d {
public:
    GqGeBoundBlock3d() = default;
    GqGeBoundBlock3d(const GqGePoint3d& corner, const GqGePoint3d& oppositeCorner)
        : m_box(BBox().extend(corner).extend(oppositeCorner)) {}

    GqGeBoundBlock3d& set(const GqGePoint3d& corner, const GqGePoint3d& oppositeCorner) {
        return *this = {corner, oppositeCorner};
    }
    GqGeBoundBlock3d& extend(const GqGePoint3d& point) {
        m_box.extend(point);
        return *this;
    }
    void getMinMaxPoints(GqGePoint3d& minimum, GqGePoint3d& maximum) const {
        minimum = m_box.minimum;
        maximum = m_box.maximum;
    }
    const BBox& box() const { return m_box; }

private:
    BBox m_box{{}, {}};
};
