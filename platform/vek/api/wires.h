#pragma once

#include <span>
#include <vector>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/interval.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// Wire bodies, and the sheets that cover them. An output body is written only on success.
namespace VEK {

/// Joins edges into wires at ends that lie within `resfit` of each other.
class KAPI_MAKE_WIRE_FROM_EDGES : public KAPI {
public:
    /// Free edges become the wire's own. One that has an owner is copied all the same.
    outcome add_edges_to_consume(std::span<EDGE* const> edges) { return add(edges, /*consume=*/true); }
    outcome add_edges_to_copy(std::span<EDGE* const> edges) { return add(edges, /*consume=*/false); }

    outcome make_wire(BODY*& body);

private:
    struct Input {
        EDGE* edge;
        bool consume;
    };

    outcome add(std::span<EDGE* const> edges, bool consume);

    std::vector<Input> inputs_;
};

namespace KAPI_CONSTRUCT {

/// Covers wire bodies whose wires are closed and lie in one plane; inner wires make holes. The first body
/// becomes the sheet and the others end, unless told to `copy` them.
outcome sheet_from_coplanar_wires(const ENTITY_LIST& bodies, BODY*& sheet, bool copy);

}  // namespace KAPI_CONSTRUCT

namespace KAPI_LEGACY {

/// A wire through the points, which is added to `existing` unless that is null. `curves`
/// has a slot for each segment; an empty or missing one makes a straight one. Fails on a curve that misses
/// its points.
outcome build_wire(BODY* existing, bool closed, std::span<const position> points,
                   std::span<const curve* const> curves, BODY*& body);
/// Joins the wires of both where they meet, in `second`; `first` ends.
outcome unite_wires(BODY* first, BODY* second);
/// A new closed wire of copies of two open, unbranched wires and two straight links, each from an end of
/// `base` to the nearer end of `first` (the pairing with the shorter links together). Neither input is
/// consumed. `crossed` tells whether the two links cross.
outcome close_rib_profile(const BODY* base, const BODY* first, BODY*& closed, bool& crossed);

/// Puts an edge on the part `range` of a curve that has the same points and direction as its own.
outcome reparameterise_edge(EDGE* edge, const curve& same_points, const interval& range);

/// Both append the new faces. `on` may be null: the loops then get a plane, or else a smooth spline surface.
outcome cover_wires(BODY* body, const surface* on, ENTITY_LIST& faces);
outcome cover_sheet(BODY* body, const surface* on, ENTITY_LIST& faces);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_CONSTRUCT = VEK::KAPI_CONSTRUCT;
namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::KAPI_MAKE_WIRE_FROM_EDGES;
