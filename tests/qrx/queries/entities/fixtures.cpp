/*
 * Builds the bodies the query tests share and moves or scales existing ones. Cutting tools reach 1
 * past the block, so that no cut ends flush with a face. Stretched and Displaced change the body
 * passed in and return the same handle.
 */
#include "tests/qrx/queries/entities/fixtures.h"

#include "platform/vek/api/transform.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/bodyEdits.h"

namespace test {

QRxBODY DrilledBlock() { return Subtracted(Block(10, 20, 30), Cylinder({5, 10, -1}, {5, 10, 31}, 3)); }

QRxBODY Ell() { return Subtracted(Block(10, 10, 5), Block({5, 5, -1}, {11, 11, 6})); }

QRxBODY StadiumPrism() {
    const QRxBODY prism = Block({0, -3, 0}, {10, 3, 5});
    // Each union changes prism in place. The cleanup follows both, and the tests count on a rim of
    // just 4 edges.
    for (const double x : {0, 10}) United(prism, Cylinder({x, 0, 0}, {x, 0, 5}, 3));
    EXPECT_OK(qrx::clean_body(prism));
    return prism;
}

QRxBODY Stretched(const QRxBODY& body, double x, double y, double z) {
    EXPECT_TRUE(
        KAPI_AFFINE_TRANSFORM::apply_transform(xqrx::GetPointer(body), VEK::scale_transf(x, y, z), false)
            .ok());
    return body;
}

QRxBODY Displaced(const QRxBODY& body, const GqGeVector3d& offset) {
    const VEK::transf translation = VEK::translate_transf(qrx::to_kernel(offset));
    EXPECT_TRUE(KAPI_EUCLIDEAN_TRANSFORM::set_transform(xqrx::GetPointer(body), translation).ok());
    return body;
}

QRxEDGE Segment(const GqGePoint3d& start, const GqGePoint3d& end) {
    return qrx::edges_of(Polyline({start, end})).at(0);
}

}  // namespace test
