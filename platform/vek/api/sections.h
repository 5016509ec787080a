#pragma once

#include <vector>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/entity.h"

// Where entities meet. What is made lies in the default stream, and the inputs stay as they are. Lists are
// added to, on success.
namespace VEK {

/// Finds where two bodies meet, and what meets there.
class KAPI_SLICE {
public:
    /// A wire body; null where they do not meet.
    outcome do_slice(const BODY* first, const BODY* second, BODY*& slice);
    /// For an edge of the last slice: the face, edge or vertex of each body that it lies in.
    outcome get_parents(const EDGE* edge, ENTITY*& of_first, ENTITY*& of_second) const;

private:
    const BODY* first_ = nullptr;
    const BODY* second_ = nullptr;
};

namespace KAPI_INTERSECT_TEST {

/// The faces, edges or vertices of `entity` that come within `tolerance` of `point`. For each of them
/// `nearest` gets the part of it, perhaps itself, that holds its nearest point.
outcome find_by_point(const position& point, const ENTITY* entity, EntityKind kind, double tolerance,
                      ENTITY_LIST& found, ENTITY_LIST& nearest);

}  // namespace KAPI_INTERSECT_TEST

namespace KAPI_LEGACY {

/// In order along the edge: a free vertex where it crosses or touches the face, a free edge where it lies in
/// it.
outcome edge_face_int(const EDGE* edge, const FACE* face, ENTITY_LIST& found);
/// A wire body; null where the faces do not meet.
outcome face_face_int(const FACE* first, const FACE* second, BODY*& section);
/// Free edges along which the faces' whole surfaces meet. A line ends well beyond both faces.
outcome intersect_face_surfaces(const FACE* first, const FACE* second, std::vector<EDGE*>& edges);

/// Free edges on the parts, within the face, of the line along which u runs at `v`, and the other way round.
outcome build_face_u_isolines(double v, const FACE* face, std::vector<EDGE*>& edges);
outcome build_face_v_isolines(double u, const FACE* face, std::vector<EDGE*>& edges);

/// The foot of the perpendicular from `point` on the face's surface. Fails where there is none, or, with
/// `within_face`, where it lies outside the face.
outcome closest_point_normal_to_face(const position& point, const FACE* face, position& foot,
                                     bool within_face);

/// At most `max_points` points of a curve, from `from` to `to`, whose chords stay within `tolerance` of it if
/// so many allow that.
outcome facet_curve(const curve& path, double from, double to, double tolerance, int max_points,
                    std::vector<position>& points);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_INTERSECT_TEST = VEK::KAPI_INTERSECT_TEST;
namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::KAPI_SLICE;
