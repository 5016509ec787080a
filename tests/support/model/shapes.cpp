/*
 * Makes the shapes that tests start from. Solids come from the primitives, which are given the
 * active partition; sheets and wires are built with kernel calls and then wrapped in a handle. New
 * bodies pass through one check that reports a null result, and the booleans share one helper that
 * reports a failed operation. Both failures are nonfatal, so the test goes on with whatever handle
 * it gets.
 */
#include "tests/support/model/shapes.h"

#include "platform/vek/api/construct.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/distance.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/primitives.h"
#include "qrx/session/conversions.h"
#include "tests/support/model/modelTest.h"

namespace test {
namespace {

using qrx::to_kernel;
using qrx::to_kernel_unit;

// Reports a null body where it arises, but still returns it.
QRxBODY Made(const QRxBODY& body) {
    EXPECT_TRUE(body.IsNotNULL()) << "a standard shape could not be made";
    return body;
}

QRxBODY Combined(const QRxBODY& blank, const QRxBODY& tool, qrx::Bool_type type) {
    // The tool goes first here, the reverse of this helper's own order; a swap would turn a
    // subtraction round. The blank is modified in place, so the handle returned is the one passed
    // in, and the caller's blank has changed too.
    EXPECT_OK(qrx::boolean(tool, blank, type));
    return blank;
}

QRxBODY SheetOf(FACE* face, Sided sided) {
    KAPI_MAKE_BODY_FROM_FACES builder;
    // The builder takes over the face itself, so the caller must not go on using it as its own.
    // The braces make a span of one pointer.
    builder.add_faces_to_consume({&face, 1});
    // Has to be set before `make_body` to affect the result.
    builder.set_make_faces_double_sided(sided == Sided::kDouble);
    builder.make_body();
    BODY* body = nullptr;
    builder.get_body(body, false);
    return Made(xqrx::MakeCurrency(body));
}

template <class Part>
auto PartAt(const QRxENTITY& entity, const GqGePoint3d& point) {
    constexpr double kReach = 1e-4;
    const std::vector<Part*> parts = VEK::collect<Part>(xqrx::GetPointer(entity));
    // A part matches when its nearest point lies within `kReach` of the wanted one. On a cube of
    // side 10, (10, 5, 5) finds one face, while (10, 10, 5) lies on an edge between two and gives
    // whichever was collected first.
    const auto found = std::ranges::find_if(parts, [&](const Part* part) {
        return is_equal(VEK::ops::nearest_point(part, to_kernel(point)).point, to_kernel(point), kReach);
    });
    EXPECT_NE(found, parts.end()) << "nothing passes through " << point.x << ", " << point.y << ", "
                                  << point.z;
    // After a miss the end iterator must not be dereferenced, so a null pointer is wrapped instead
    // and the test carries on.
    return xqrx::MakeCurrency(found == parts.end() ? nullptr : *found);
}

}  // namespace

QRxBODY Block(const GqGePoint3d& corner, const GqGePoint3d& opposite) {
    return Made(qrx::make_solid_block(corner, opposite, QRxActivePartition::Get()));
}

QRxBODY Block(double x, double y, double z) { return Block({0, 0, 0}, {x, y, z}); }

QRxBODY Cube(double side) { return Block(side, side, side); }

QRxBODY Cylinder(const GqGePoint3d& bottom, const GqGePoint3d& top, double radius) {
    // A cone with equal radii, so both shapes share one construction.
    return Cone(bottom, top, radius, radius);
}

QRxBODY Cone(const GqGePoint3d& bottom, const GqGePoint3d& top, double bottomRadius, double topRadius) {
    return Made(qrx::make_solid_cylinder_cone(bottom, top, bottomRadius, bottomRadius, topRadius, nullptr,
                                              QRxActivePartition::Get()));
}

QRxBODY Sphere(const GqGePoint3d& centre, double radius) {
    return Made(qrx::make_solid_sphere(centre, radius, QRxActivePartition::Get()));
}

QRxBODY Torus(const GqGePoint3d& centre, double majorRadius, double minorRadius) {
    return Made(qrx::make_solid_torus(centre, majorRadius, minorRadius, QRxActivePartition::Get()));
}

QRxBODY United(const QRxBODY& blank, const QRxBODY& tool) { return Combined(blank, tool, qrx::kUnion); }

QRxBODY Subtracted(const QRxBODY& blank, const QRxBODY& tool) {
    return Combined(blank, tool, qrx::kSubtraction);
}

QRxBODY Intersected(const QRxBODY& blank, const QRxBODY& tool) {
    return Combined(blank, tool, qrx::kIntersection);
}

QRxBODY DrilledPlate() {
    const QRxBODY plate = Block(40, 30, 10);
    // The tool runs from z = -1 to 11, past both faces of the plate, so its ends do not coincide
    // with them. The volume left is 12000 - 250 pi, about 11214.6.
    return Subtracted(plate, Cylinder({20, 15, -1}, {20, 15, 11}, 5));
}

QRxBODY HollowCube() {
    const QRxBODY cube = Cube();
    // The sphere spans 2 to 8 on each axis, so it stays clear of the walls and leaves a closed
    // void. The volume is 1000 - 36 pi, about 886.9.
    return Subtracted(cube, Sphere({5, 5, 5}, 3));
}

QRxBODY Parallelogram(const GqGePoint3d& corner, const GqGeVector3d& first, const GqGeVector3d& second,
                      Sided sided) {
    FACE* face = nullptr;
    // The corner along `second` is passed before the one along `first`; this order decides which
    // way the normal points. A rectangle of 4 x 3 passes (0, 0, 0), (0, 3, 0), (4, 0, 0) and faces
    // +z.
    KAPI_CONSTRUCT::parallelogram_face(to_kernel(corner), to_kernel(corner + second),
                                       to_kernel(corner + first), face);
    return SheetOf(face, sided);
}

QRxBODY Rectangle(double x, double y, Sided sided) {
    return Parallelogram({0, 0, 0}, {x, 0, 0}, {0, y, 0}, sided);
}

QRxBODY Disk(const GqGePoint3d& centre, const GqGeVector3d& normal, double radius, Sided sided) {
    FACE* face = nullptr;
    KAPI_CONSTRUCT::planar_disk(to_kernel(centre), to_kernel_unit(normal), radius, face);
    return SheetOf(face, sided);
}

QRxBODY Tube(const GqGePoint3d& bottom, const GqGePoint3d& top, double radius, Sided sided) {
    // The plane is only a means to get a direction square to the axis, for the radius below.
    // `bottom` and `top` must differ, or there is no axis.
    const VEK::plane base(to_kernel(bottom), to_kernel_unit(top - bottom));
    FACE* face = nullptr;
    KAPI_LEGACY::make_cone_face(base.root_point(), base.normal(), base.u_axis() * radius, 1, 0, 1, 0, 0,
                                (top - bottom).length(), face);
    return SheetOf(face, sided);
}

QRxBODY Polyline(const std::vector<GqGePoint3d>& points) {
    std::vector<VEK::position> corners;
    for (const GqGePoint3d& point : points) corners.push_back(to_kernel(point));
    BODY* body = nullptr;
    KAPI_CONSTRUCT::wire_from_points(nullptr, corners, body);
    return Made(xqrx::MakeCurrency(body));
}

QRxBODY Circle(const GqGePoint3d& centre, const GqGeVector3d& normal, double radius) {
    // Supplies a direction within the circle's plane. `normal` may have any length but zero, as it
    // is made a unit vector.
    const VEK::plane support(to_kernel(centre), to_kernel_unit(normal));
    EDGE* edge = nullptr;
    KAPI_LEGACY::make_ellipse_edge(support.root_point(), support.normal(), support.u_axis() * radius, 1, 0, 0,
                                   edge);
    BODY* body = nullptr;
    KAPI_CONSTRUCT::wire_from_edges({&edge, 1}, body);
    return Made(xqrx::MakeCurrency(body));
}

QRxFACE FaceAt(const QRxENTITY& entity, const GqGePoint3d& point) { return PartAt<FACE>(entity, point); }

QRxEDGE EdgeAt(const QRxENTITY& entity, const GqGePoint3d& point) { return PartAt<EDGE>(entity, point); }

}  // namespace test
