/*
 * Decides whether faces share one surface by comparing the first face's surface with those of the
 * others. Surfaces are copied, turned to the side their face looks to, and handed to the is_same
 * overload for their kind. Lengths are compared within the global point tolerance, directions and
 * half angles within the vector tolerance.
 */
#include "qrx/construction/sameSurface.h"

#include "platform/gqge/context.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/topology.h"

namespace qrx {
namespace {

bool is_near(double a, double b) { return std::abs(a - b) <= GqGeContext::gTol.equalPoint(); }
bool is_near(const VEK::position& a, const VEK::position& b) {
    return is_equal(a, b, GqGeContext::gTol.equalPoint());
}
bool is_codirectional(const VEK::vector& a, const VEK::vector& b) {
    return parallel(a, b, GqGeContext::gTol.equalVector());
}

bool is_same(const VEK::plane& a, const VEK::plane& b) {
    // The root points may differ, so only b's offset along a's normal counts: with a at z = 0 and
    // b rooted at (5, 3, 0) the offset is 0.
    return is_near(dot(b.root_point() - a.root_point(), a.normal()), 0) &&
           is_codirectional(a.normal(), b.normal());
}

bool is_same(const VEK::cone& a, const VEK::cone& b) {
    // For cylinders the cross product measures how far b's centre is from a's axis, so the centres
    // may be apart along it.
    if (!is_codirectional(a.axis(), b.axis()) || a.cylinder() != b.cylinder()) return false;
    // A cylinder has no apex to compare.
    if (a.cylinder())
        return is_near(cross(b.centre() - a.centre(), a.axis()).len(), 0) &&
               is_near(a.base_radius(), b.base_radius());
    // Centre and base radius depend on where along the axis the base is taken; apex and half angle
    // do not.
    return is_near(*a.apex(), *b.apex()) &&
           std::abs(a.half_angle() - b.half_angle()) <= GqGeContext::gTol.equalVector();
}

bool is_same(const VEK::sphere& a, const VEK::sphere& b) {
    return is_near(a.centre(), b.centre()) && is_near(a.radius(), b.radius());
}

bool is_same(const VEK::torus& a, const VEK::torus& b) {
    return is_near(a.centre(), b.centre()) && is_codirectional(a.axis(), b.axis()) &&
           is_near(a.major_radius(), b.major_radius()) && is_near(a.minor_radius(), b.minor_radius());
}

template <class... Kinds>
bool is_same_of(const VEK::surface& a, const VEK::surface& b) {
    // Both kind checks come before the dereference. Two different kinds, or a kind outside the
    // list, give false.
    return ((a.as<Kinds>() && b.as<Kinds>() && is_same(*a.as<Kinds>(), *b.as<Kinds>())) || ...);
}

/// The face's surface with the face's normal; null if it has none.
std::unique_ptr<VEK::surface> oriented_surface(const QRxFACE& handle) {
    const FACE* face = VEK::entity_cast<FACE>(xqrx::GetPointer(QRxENTITY(handle)));
    if (!face || !face->equation()) return nullptr;
    std::unique_ptr<VEK::surface> surface = face->equation()->make_copy();
    if (face->reversed()) surface->negate();
    return surface;
}

}  // namespace

bool FacesAllOnSameSurface(const ObeVector<QRxFACE>& faces) {
    if (faces.size() < 2) return !faces.empty();
    const std::unique_ptr<VEK::surface> first = oriented_surface(faces.front());
    // Comparing with the first face alone keeps small deviations from adding up along the list.
    return first && std::all_of(faces.begin() + 1, faces.end(), [&](const QRxFACE& face) {
               const std::unique_ptr<VEK::surface> other = oriented_surface(face);
               return other && is_same_of<VEK::plane, VEK::cone, VEK::sphere, VEK::torus>(*first, *other);
           });
}

}  // namespace qrx
