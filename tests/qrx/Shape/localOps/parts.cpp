/*
 * Builds the box variants that the tests share and looks up their faces and edges by points. The
 * look-ups depend on the box's fixed measures of 40 x 30 x 20.
 */
#include "tests/qrx/Shape/localOps/parts.h"

#include "platform/vek/model/topology.h"
#include "qrx/queries/collection.h"

namespace test {
namespace {

// The middles of the four sides at height z. Strictly between 0 and 20 they lie inside the side
// faces; at 0 or 20 they lie on the bottom or top edges.
std::vector<GqGePoint3d> round_box(double z) { return {{20, 0, z}, {40, 15, z}, {20, 30, z}, {0, 15, z}}; }

}  // namespace

QRxBODY Box() { return Block(40, 30, 20); }
// The cylinder overshoots the box by 1 at both ends, so no cutting face coincides with the top or
// the bottom.
QRxBODY HoledBox() { return Subtracted(Box(), Cylinder({20, 15, -1}, {20, 15, 21}, 5)); }

QRxBODY RoundedBox() {
    // The crossed blocks leave a 3 x 3 notch at each corner, and a quarter of each cylinder fills
    // it. United changes `body` in place, so its return value can be dropped.
    const QRxBODY body = United(Block({3, 0, 0}, {37, 30, 20}), Block({0, 3, 0}, {40, 27, 20}));
    for (double x : {3, 37})
        for (double y : {3, 27}) United(body, Cylinder({x, y, 0}, {x, y, 20}, 3));
    return body;
}

QRxBODY NosedBox() {
    return United(Subtracted(Box(), Block({37, 0, 17}, {40, 30, 20})),
                  Cylinder({37, 0, 17}, {37, 30, 17}, 3));
}

QRxBODY Placed(const QRxBODY& body, const GqGeVector3d& shift) {
    xqrx::GetPointer(body)->set_transform(VEK::translate_transf({shift.x, shift.y, shift.z}));
    return body;
}

ObeVector<QRxFACE> Faces(const QRxBODY& body) {
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(body, faces);
    return faces;
}

ObeVector<QRxFACE> FacesAt(const QRxBODY& body, const std::vector<GqGePoint3d>& points) {
    ObeVector<QRxFACE> faces;
    for (const GqGePoint3d& point : points) faces.push_back(FaceAt(body, point));
    return faces;
}

ObeVector<QRxFACE> Sides(const QRxBODY& box, double height) { return FacesAt(box, round_box(height)); }

ObeVector<QRxEDGE> EdgesRound(const QRxBODY& box, double height) {
    ObeVector<QRxEDGE> edges;
    for (const GqGePoint3d& point : round_box(height)) edges.push_back(EdgeAt(box, point));
    return edges;
}

testing::AssertionResult Keeps(const QRxBODY& body, const ObeVector<QRxFACE>& faces) {
    const ObeVector<QRxFACE> now = Faces(body);
    // Faces are compared by handle, so an identical but rebuilt face counts as lost, while extra
    // faces do not matter.
    const auto lost =
        std::ranges::count_if(faces, [&](const QRxFACE& face) { return std::ranges::count(now, face) == 0; });
    return lost == 0 ? testing::AssertionSuccess() : testing::AssertionFailure() << lost << " faces are gone";
}

}  // namespace test
