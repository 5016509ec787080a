/*
 * Joins a plate, a quarter bend and an upright wall into one bent sheet.
 */
#include "tests/support/model/sheetShapes.h"

#include "tests/support/model/shapes.h"

namespace test {

QRxBODY Bracket() {
    // The block keeps the tube's quarter with x from 30 to 35 and z from 0 to 5. Volumes: 1200 +
    // 80 pi + 1600.
    const QRxBODY bend =
        Intersected(Subtracted(Cylinder({30, 0, 5}, {30, 20, 5}, 5), Cylinder({30, 0, 5}, {30, 20, 5}, 3)),
                    Block({30, 0, 0}, {35, 20, 5}));
    return United(United(Block({0, 0, 0}, {30, 20, 2}), bend), Block({33, 0, 5}, {35, 20, 45}));
}

}  // namespace test
