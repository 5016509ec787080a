/*
 * Makes basic solids, single faces and one-edge wires with the kernel's constructors. Each maker
 * converts its arguments and passes a callable to a helper, which activates the partition, runs
 * the callable and wraps the pointer in a handle. Makers that return a HuxResult pass the kernel's
 * outcome on, while those that return a handle show a failure only as a null one.
 */
#include "qrx/construction/primitives.h"

#include "platform/gqge/axialSurfaces.h"
#include "platform/vek/api/construct.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using xqrx::MakeCurrency;

/// Runs a kernel constructor in `partition`. The kernel's primitives have no pending transform.
template <class Construct>
outcome construct(QRxBODY& body, ObeRef<QRxPartition> partition, Construct make) {
    // Must come before the callable runs, since new entities go to the active partition.
    const QRxSetActivePartition scope(partition);
    BODY* made = nullptr;
    const outcome result = make(made);
    // Written after a failure too, so a handle the caller passed in does not survive the call.
    body = MakeCurrency(made);
    return result;
}

template <class Construct>
QRxBODY solid(ObeRef<QRxPartition> partition, Construct make) {
    QRxBODY body;
    // The outcome is dropped on purpose: the handle alone tells the caller whether it worked.
    construct(body, partition, make).ignore();
    return body;
}

template <class Construct>
QRxFACE lone_face(ObeRef<QRxPartition> partition, bool makeBody, Construct make) {
    // Covers the whole function, so the body built around the face lands in the same partition as
    // the face.
    const QRxSetActivePartition scope(partition);
    FACE* face = nullptr;
    if (!make(face).ok()) return {};
    if (!makeBody) return MakeCurrency(face);

    KAPI_MAKE_BODY_FROM_FACES builder;
    // The face moves into the new body, and its handle is returned rather than the body's; a
    // caller reaches the body through the face.
    if (builder.add_faces_to_consume({&face, 1}).ok() && builder.make_body().ok()) return MakeCurrency(face);
    // The face already exists at this point. Without the deletion it would stay in the partition
    // with no handle given to the caller.
    delete_entity(MakeCurrency(face));
    return {};
}

}  // namespace

HuxResult make_cuboid(double x, double y, double z, QRxBODY& body, ObeRef<QRxPartition> partition) {
    return result_from_outcome(construct(body, partition, [&](BODY*& made) {
        // Half of each size lies on either side of the origin: 4, 2 and 6 give the corners (-2,
        // -1, -3) and (2, 1, 3).
        return KAPI_CONSTRUCT::solid_block({-x / 2, -y / 2, -z / 2}, {x / 2, y / 2, z / 2}, made);
    }));
}

HuxResult make_frustum(double height, double majorRadius, double minorRadius, double topRadius, QRxBODY& body,
                       ObeRef<QRxPartition> partition) {
    return result_from_outcome(construct(body, partition, [&](BODY*& made) {
        return KAPI_CONSTRUCT::frustum(height, majorRadius, minorRadius, topRadius, made);
    }));
}

QRxBODY make_solid_block(const GqGePoint3d& corner1, const GqGePoint3d& corner2,
                         ObeRef<QRxPartition> partition) {
    return solid(partition, [&](BODY*& made) {
        return KAPI_CONSTRUCT::solid_block(to_kernel(corner1), to_kernel(corner2), made);
    });
}

QRxBODY make_solid_cylinder_cone(const GqGePoint3d& bottom, const GqGePoint3d& top, double majorRadius,
                                 double minorRadius, double topRadius, const GqGePoint3d* xPoint,
                                 ObeRef<QRxPartition> partition) {
    // A null pointer becomes an empty optional, which leaves the direction of the major axis open.
    const auto towards = xPoint ? std::optional(to_kernel(*xPoint)) : std::nullopt;
    return solid(partition, [&](BODY*& made) {
        return KAPI_CONSTRUCT::solid_cylinder_cone(to_kernel(bottom), to_kernel(top), majorRadius,
                                                   minorRadius, topRadius, towards, made);
    });
}

QRxBODY make_solid_sphere(const GqGePoint3d& centre, double radius, ObeRef<QRxPartition> partition) {
    return solid(partition,
                 [&](BODY*& made) { return KAPI_CONSTRUCT::solid_sphere(to_kernel(centre), radius, made); });
}

QRxBODY make_solid_torus(const GqGePoint3d& centre, double majorRadius, double minorRadius,
                         ObeRef<QRxPartition> partition) {
    return solid(partition, [&](BODY*& made) {
        return KAPI_CONSTRUCT::solid_torus(to_kernel(centre), majorRadius, minorRadius, made);
    });
}

QRxFACE make_planar_disk(const GqGePoint3d& centre, const GqGeVector3d& normal, double radius,
                         ObeRef<QRxPartition> partition, bool makeBody) {
    return lone_face(partition, makeBody, [&](FACE*& face) {
        return KAPI_CONSTRUCT::planar_disk(to_kernel(centre), to_kernel_unit(normal), radius, face);
    });
}

QRxFACE make_cnface(const GqGeEllipCone& cone, ObeRef<QRxPartition> partition, bool makeBody) {
    // The starting values describe a cylinder, whose half angle is zero.
    double cosine = 1;
    double sine = 0;
    cone.getHalfAngle(cosine, sine);
    GqGeInterval height;
    cone.getHeight(height);
    // The kernel takes the major axis as a vector with its length, and the minor radius as a
    // ratio: radii of 4 and 2 become a vector of length 4 and the ratio 0.5. The major radius must
    // therefore not be zero. Sine goes before cosine here, the reverse of getHalfAngle. Only the
    // length of the height interval is passed, so one from 2 to 7 gives a height of 5.
    return lone_face(partition, makeBody, [&](FACE*& face) {
        return KAPI_LEGACY::make_cone_face(
            to_kernel(cone.baseCenter()), to_kernel_unit(cone.axisOfSymmetry()),
            to_kernel(cone.refAxis()) * cone.majorRadius(), cone.minorRadius() / cone.majorRadius(), sine,
            cosine, 0, 2 * std::numbers::pi, height.length(), face);
    });
}

QRxFACE make_spface(const GqGeSphere& sphere, ObeRef<QRxPartition> partition, bool makeBody) {
    double startU, endU, startV, endV;
    sphere.getAnglesInU(startU, endU);
    sphere.getAnglesInV(startV, endV);
    // The sphere's own limits in both directions are passed on, so a partial sphere gives a
    // partial face, unlike the cone above.
    return lone_face(partition, makeBody, [&](FACE*& face) {
        return KAPI_LEGACY::make_sphere_face(
            to_kernel(sphere.center()), sphere.radius(), to_kernel_unit(sphere.northAxis()),
            to_kernel_unit(sphere.refAxis()), startU, endU, startV, endV, face);
    });
}

QRxFACE make_trface(const GqGeTorus& torus, ObeRef<QRxPartition> partition, bool makeBody) {
    double startU, endU, startV, endV;
    torus.getAnglesInU(startU, endU);
    torus.getAnglesInV(startV, endV);
    return lone_face(partition, makeBody, [&](FACE*& face) {
        // The reference direction is passed as a point on the major circle, not as a vector. With
        // the centre at (1, 0, 0), a reference axis along x and a major radius of 5, that point is
        // (6, 0, 0).
        return KAPI_LEGACY::make_torus_face(to_kernel(torus.center()), to_kernel_unit(torus.axisOfSymmetry()),
                                            torus.majorRadius(), torus.minorRadius(),
                                            to_kernel(torus.center() + torus.refAxis() * torus.majorRadius()),
                                            startU, endU, startV, endV, face);
    });
}

HuxResult make_wire_from_points(const GqGePoint3d& start, const GqGePoint3d& end, QRxBODY& wire,
                                ObeRef<QRxPartition> partition) {
    return result_from_outcome(construct(wire, partition, [&](BODY*& made) {
        EDGE* edge = nullptr;
        const outcome drawn = KAPI_CONSTRUCT::straight_edge(to_kernel(start), to_kernel(end), edge);
        // If the edge cannot be made, its outcome is returned at once and the body stays null, so
        // the wire step never sees a null edge.
        return drawn.ok() ? KAPI_CONSTRUCT::wire_from_edges({&edge, 1}, made) : drawn;
    }));
}

}  // namespace qrx
