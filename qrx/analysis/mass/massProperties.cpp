/*
 * Measures solids, faces and wires through the VEK kernel, and converts the kernel's types and
 * outcomes into the library's. Most functions wrap one kernel call and share no state. Section
 * properties take more work: faces are measured one by one, their values are summed in one common
 * frame, and the sums are then moved to the centroid and turned into principal moments.
 */
#include "qrx/analysis/mass/massProperties.h"

#include "platform/vek/api/massProperties.h"
#include "platform/vek/api/planarity.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

constexpr HuxError kWireWithoutPlane{"utility", 0xE01200CC, 1950};

constexpr double kPlanarFaceAccuracy = 0.001;
/// Moments and angles below this are none, whatever the size of the section.
constexpr double kNegligible = 1e-6;

// Receives the kernel's values for one solid or one face. For a face, `mass` is its area. A
// compute call has to fill the first four members before find_principal can derive the rest.
struct Inertia {
    double mass = 0;
    VEK::position centre;
    VEK::vector moments;
    VEK::vector products;
    VEK::vector principal;
    std::array<VEK::unit_vector, 3> axes;

    outcome find_principal() {
        return KAPI_MASSPROP::principal_moments_inertia(mass, centre, moments, products, principal, axes);
    }
};

/// Sums over the faces of a section, about the origin of its frame.
struct Section {
    /// `face` lies in the x-y plane of the frame, so its last principal axis is z.
    void add(const Inertia& face, const GqGeMatrix3d& toFrame) {
        // The centroid gives the parallel-axis terms below: a face of area 2 centred at x = 3 adds
        // 2 * 3 * 3 = 18 to `aboutY`, on top of its own moment.
        const GqGePoint3d c = toFrame * to_gqge(face.centre);
        // One axis is enough, as the second is perpendicular to it in the plane. Its sign does not
        // matter, because its components enter only as squares or multiplied together.
        const GqGeVector3d axis = (toFrame * to_gqge(face.axes[0])).normal();
        const double first = face.principal.x();
        const double second = face.principal.y();
        // This is the integral of x * y, with a plus sign; PrincipalMoments relies on that sign.
        product += face.mass * c.x * c.y + axis.x * axis.y * (second - first);
        aboutX += face.mass * c.y * c.y + axis.x * axis.x * first + axis.y * axis.y * second;
        aboutY += face.mass * c.x * c.x + axis.x * axis.x * second + axis.y * axis.y * first;
        area += face.mass;
        staticMoment += GqGeVector3d(c.x, c.y, 0) * face.mass;
    }

    double area = 0;
    GqGeVector3d staticMoment;
    double aboutX = 0;
    double aboutY = 0;
    double product = 0;
};

// Moments of 5 and 3 with a product of 1 give an angle of -22.5 degrees, a spread of 2.83 and
// principal moments of 5.41 and 2.59, whose sum is still 8.
struct PrincipalMoments {
    /// From the values about the centroid. The first axis is the one nearer to x; where neither is, the
    /// stiffer.
    PrincipalMoments(double aboutX, double aboutY, double product) {
        const double difference = aboutX - aboutY;
        if (std::abs(difference) >= kNegligible) {
            // The arctangent stays within 90 degrees, so the angle stays within 45. `first` is
            // therefore the smaller moment whenever `aboutX` is the smaller one.
            angle = -0.5 * std::atan(2 * product / difference);
        } else if (std::abs(product) >= kNegligible) {
            // Equal moments would mean a division by zero. The sign opposite to the product's
            // makes the spread positive: a product of 1 gives -45 degrees and a spread of 2.
            angle = std::copysign(std::numbers::pi / 4, -product);
        }
        const double spread = difference * std::cos(2 * angle) - 2 * product * std::sin(2 * angle);
        first = (aboutX + aboutY + spread) / 2;
        second = (aboutX + aboutY - spread) / 2;
    }

    double angle = 0;
    double first;
    double second;
};

GqGeMatrix3d principal_frame(const Inertia& face) {
    return GqGeMatrix3d().setCoordSystem(to_gqge(face.centre), to_gqge(face.axes[0]), to_gqge(face.axes[1]),
                                         to_gqge(face.axes[2]));
}

}  // namespace

HuxResult body_mass_pr(const QRxBODY& body, int level, double accuracy, double& volume, GqGePoint3d& cog,
                       double* const principal, double* const moments, double* const products,
                       GqGeVector3d* const axes, double& achieved) {
    if (level < kAllMassProperties || level > kVolumeOnly) return {};
    Inertia solid;
    outcome result =
        KAPI_MASSPROP(GetPointer(body), accuracy)
            .compute_moments_inertia(solid.mass, solid.centre, solid.moments, solid.products, achieved);
    if (result.ok() && level == kAllMassProperties) {
        // Inward-facing faces turn the sign of the integrals: a unit cube with a corner at the
        // origin has moments of 2/3, and -2/3 when inside out. The lower levels do not test for
        // this.
        const bool isInsideOut = std::min({solid.moments.x(), solid.moments.y(), solid.moments.z()}) < 0;
        result = isInsideOut ? outcome(VEK::error::kFailed) : solid.find_principal();
    }
    // On failure the volume is cleared, while the centre and the arrays keep what the caller had
    // in them.
    volume = result.ok() ? solid.mass : 0;
    if (!result.ok()) return result_from_outcome(result);

    if (level != kVolumeOnly) cog = to_gqge(solid.centre);
    if (level == kAllMassProperties) {
        for (std::size_t i = 0; i < 3; ++i) {
            moments[i] = solid.moments[i];
            // The kernel orders the products xy, xz, yz, so the index runs backwards.
            products[i] = solid.products[2 - i];
            principal[i] = solid.principal[i];
            axes[i] = to_gqge(solid.axes[i]);
        }
    }
    return {};
}

HuxResult entity_area(const QRxENTITY& entity, double accuracy, double& area, double& achieved) {
    return result_from_outcome(KAPI_MASSPROP(GetPointer(entity), accuracy).compute_area(area, achieved));
}

HuxResult face_torsion(const QRxFACE& face, double accuracy, double& constant, double& peakShear,
                       GqGePoint3d& peakPlace, double& achieved, int maxRefinements) {
    VEK::position place;
    const outcome result = KAPI_LEGACY::compute_face_torsion(GetPointer(face), accuracy, constant, peakShear,
                                                             place, achieved, maxRefinements);
    peakPlace = to_gqge(place);
    return result_from_outcome(result);
}

double planar_face_property(const QRxFACE& face, GqGePoint3d& centroid) {
    double area = 0, achieved = 0;
    VEK::position centre;
    // The outcome is dropped, so an area of 0 is the only sign of failure a caller gets.
    KAPI_MASSPROP(GetPointer(face), kPlanarFaceAccuracy).compute_surface_cog(area, centre, achieved).ignore();
    centroid = to_gqge(centre);
    return area;
}

double planar_face_property_legacy(const QRxFACE& face, GqGePoint3d& centroid) {
    double area = 0;
    VEK::position centre;
    KAPI_LEGACY::planar_face_area_centroid(GetPointer(face), kPlanarFaceAccuracy, area, centre).ignore();
    centroid = to_gqge(centre);
    return area;
}

double planar_faces_properties(const ObeVector<QRxFACE>& faces, double* const principal,
                               double* const moments, double& product, double* const radii,
                               GqGeVector3d& firstAxis, GqGeVector3d& secondAxis, double& angle, double&,
                               GqGePoint3d& centroid, const double& accuracy, bool useFrame,
                               const GqGeMatrix3d& frame) {
    Section section;
    GqGeMatrix3d toWorld = frame;
    for (const QRxFACE& face : faces) {
        Inertia part;
        double achieved = 0;
        const KAPI_MASSPROP measure(GetPointer(face), accuracy);
        if (!measure
                 .compute_surface_moments_inertia(part.mass, part.centre, part.moments, part.products,
                                                  achieved)
                 .ok() ||
            !part.find_principal().ok()) {
            // Faces summed so far still count. If the first one fails, the area stays 0 and the
            // branch for an empty section answers.
            break;
        }
        // The frame must be settled before the first face is added, as all the sums share its
        // origin and axes.
        if (!useFrame && &face == &faces.front()) toWorld = principal_frame(part);
        section.add(part, toWorld.inverse());
    }
    // Also taken for an empty list, and keeps the divisions below from dividing by zero.
    if (section.area == 0) {
        for (double* const values : {principal, moments, radii}) std::fill_n(values, 3, 0.0);
        product = angle = 0;
        firstAxis = secondAxis = {};
        centroid = {};
        return 0;
    }

    const double area = section.area;
    const GqGeVector3d c = section.staticMoment / area;
    // Takes off the parallel-axis terms of the whole area, which moves the sums from the frame's
    // origin to the centroid.
    const PrincipalMoments central(section.aboutX - c.y * c.y * area, section.aboutY - c.x * c.x * area,
                                   section.product - c.x * c.y * area);
    std::ranges::copy(std::array{section.aboutX, section.aboutY, section.aboutX + section.aboutY}, moments);
    std::ranges::copy(std::array{central.first, central.second, central.first + central.second}, principal);
    std::transform(principal, principal + 3, radii, [&](double moment) { return std::sqrt(moment / area); });
    product = section.product;
    angle = central.angle;
    firstAxis = toWorld * GqGeVector3d(std::cos(angle), std::sin(angle), 0);
    secondAxis = toWorld * GqGeVector3d(-std::sin(angle), std::cos(angle), 0);
    // `c` is an offset from the frame's origin. Made a point, it also receives the frame's
    // translation, which the axes above must not.
    centroid = toWorld * (GqGePoint3d::kOrigin + c);
    return area;
}

HuxResult wire_plane_pr(QRxWIRE wire, GqGePoint3d& point, GqGeVector3d& normal) {
    VEK::position root;
    VEK::unit_vector direction;
    if (!KAPI_LEGACY::get_wire_plane(GetPointer(wire), root, direction)) return kWireWithoutPlane;
    point = to_gqge(root);
    normal = to_gqge(direction);
    return {};
}

GqGePoint3d average_point(const QRxENTITY& entity) {
    std::vector<VEK::position> points;
    for (const VERTEX* vertex : VEK::vertices_of(GetPointer(entity))) points.push_back(vertex->coords());
    // A full circle of radius 1 about the origin may have a single vertex, say at (1, 0). The
    // middle of its edge, at (-1, 0), brings the mean to the centre.
    if (points.size() < 3) {
        for (const EDGE* edge : VEK::edges_of(GetPointer(entity))) {
            const VEK::curve* path = edge->equation();
            if (path && !path->as<VEK::straight>())
                points.push_back(path->evaluate(edge->curve_range().mid()));
        }
    }
    GqGePoint3d mean;
    // Without points the loop does not run, so nothing is divided by zero and the mean keeps its
    // initial value.
    for (const VEK::position& point : points)
        mean += to_gqge(point.as_vector()) / static_cast<double>(points.size());
    return mean;
}

}  // namespace qrx
