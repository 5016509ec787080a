#pragma once

#include <unordered_map>
#include <vector>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// Lays a planar wire body over connected planes, cylinders and cones without stretching, starting where its
/// first vertex projects along a direction onto the faces. The faces and the wire must outlive the object.
class KAPI_WRAP_FACES {
public:
    /// The wire's first vertex projects onto none of the faces.
    static constexpr error_code kMissesFaces = 119041;

    /// `faces` may be null when `count` is 0; the direction is normalised by the caller.
    KAPI_WRAP_FACES(int count, FACE* const* faces, BODY* wire, const unit_vector& direction);

    /// Above 0, a result whose edges cross or touch away from their common vertices fails.
    void set_intersection_check(int level) { intersection_check_ = level; }

    /// A new wire body in the default stream. A first vertex that projects onto none of the faces fails with
    /// `kMissesFaces`; a face that does not develop fails, and so does a wire of which nothing lies on the
    /// faces.
    outcome compute(BODY*& result);

    /// The edge of the input wire, and the face, that an edge of the last result came from.
    outcome get_progenitor_edge(const EDGE* edge, EDGE*& progenitor) const;
    outcome get_progenitor_face(const EDGE* edge, FACE*& face) const;

    /// Whether the face can take part: a plane, or a circular cylinder or cone.
    static bool can_be_wrapped(const FACE* face);

private:
    struct Origin {
        EDGE* edge;
        FACE* face;
    };

    std::vector<FACE*> faces_;
    BODY* wire_;
    unit_vector direction_;
    int intersection_check_ = 1;
    std::unordered_map<const EDGE*, Origin> origins_;
};

}  // namespace VEK

using VEK::KAPI_WRAP_FACES;
