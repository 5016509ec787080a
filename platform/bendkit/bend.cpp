/*
 * Lets a bend own a raw array of points and still be copied and assigned like a plain value. The
 * constructor flattens kernel vectors and positions into doubles, the copy constructor clones the
 * array, and assignment swaps with such a clone, so each copy has its own array for the destructor
 * to free.
 */
#include "platform/bendkit/bend.h"

#include <algorithm>

namespace BK {
namespace {

void put(double (&to)[3], const VEK::vector& from) {
    to[0] = from.x();
    to[1] = from.y();
    to[2] = from.z();
}

}  // namespace

Bend::Bend(const VEK::unit_vector& into, const VEK::unit_vector& towardsCentre, const VEK::position& root,
           double radius, double angle, const std::vector<VEK::position>& points, double kFactor)
    : radius(radius), k_factor(kFactor), angle(angle), point_count(points.size()) {
    put(this->into, into);
    put(towards_centre, towardsCentre);
    this->root[0] = root.x();
    this->root[1] = root.y();
    this->root[2] = root.z();
    // Without points the pointer keeps its null default, on which delete[] does nothing.
    if (point_count == 0) return;
    this->points = new double[point_count][3];
    for (std::size_t k = 0; k < points.size(); ++k) {
        this->points[k][0] = points[k].x();
        this->points[k][1] = points[k].y();
        this->points[k][2] = points[k].z();
    }
}

Bend::Bend(const Bend& other)
    : radius(other.radius), k_factor(other.k_factor), angle(other.angle), point_count(other.point_count) {
    std::copy(std::begin(other.into), std::end(other.into), into);
    std::copy(std::begin(other.towards_centre), std::end(other.towards_centre), towards_centre);
    std::copy(std::begin(other.root), std::end(other.root), root);
    if (point_count == 0) return;
    points = new double[point_count][3];
    // The rows lie back to back, so one run copies them all: two points are 3 * 2 = 6 doubles.
    std::copy(&other.points[0][0], &other.points[0][0] + 3 * point_count, &points[0][0]);
}

Bend& Bend::operator=(const Bend& other) {
    if (this == &other) return *this;
    // Allocates before this bend changes; after the swaps the copy holds the old array and frees
    // it on return.
    Bend copy(other);
    std::swap(into, copy.into);
    std::swap(towards_centre, copy.towards_centre);
    std::swap(root, copy.root);
    radius = copy.radius;
    k_factor = copy.k_factor;
    angle = copy.angle;
    std::swap(point_count, copy.point_count);
    std::swap(points, copy.points);
    return *this;
}

Bend::~Bend() { delete[] points; }

}  // namespace BK
