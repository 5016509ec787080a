#pragma once

#include <memory>

#include "platform/tspline/handle.h"
#include "platform/vek/api/kapi.h"
#include "platform/vek/api/richError.h"
#include "platform/vek/math/array.h"

namespace VEK {

/// Makes kernel bodies of a T-spline surface: a face for each four-sided T-spline face on its exact patches
/// (one per link of a face of other corners, or of one with T-junctions that the library subdivides beside a
/// star or an n-gon), an edge for each T-spline edge and a vertex at each limit point; a border that
/// collapses to a point is a pole and shows no edge. A closed component becomes an outward solid, an open one
/// a double-sided sheet; a closed component that faces inward and lies inside one that faces outward is a
/// void of that one's solid, as the inner side of a closed surface thickened is. Every face carries the whole
/// surface, all its components, as T-spline data.
///
/// Failures: 44003 the surface has no faces, 44037 a face's surface cannot be made, 44039 an edge's curve
/// cannot be made, 44048 the result is not a valid body (so a closed component that encloses no volume, its
/// sides on one another, at every check level), 44052 faces intersect. A failed build makes nothing
/// and can be repeated; with rich errors enabled it names the face, edge or the two faces, as entities made
/// in the rich errors' stream.
class KAPI_BODY_FROM_T_SPLINE : public KAPI, public KAPI_RICH_ERROR_INTERFACE {
public:
    KAPI_BODY_FROM_T_SPLINE();
    ~KAPI_BODY_FROM_T_SPLINE() override;

    /// The surface as it is now: later edits of it do not reach this object. Fails for a null surface or one
    /// whose instance does not exist.
    outcome set_t_spline_surface(const tspline::Surface* surface);
    /// 1, the default, makes a face for each T-spline face; no other partition is made, and other values fail
    /// and leave it.
    outcome set_partition_mode(int mode);
    /// Open components are double-sided sheets; false keeps that, true, which would give them material,
    /// fails.
    outcome set_sheet_effect_global(bool on);
    /// 0 leaves out the test for faces that cross one another; any higher level, the default 10, makes it.
    /// A negative level fails.
    outcome set_check_level(int level);

    /// One body of all the components, in the default stream.
    outcome build_body(BODY*& body);
    /// One body for each component, in the order of their lowest face ids, a void with the solid that holds
    /// it; appended to `bodies`.
    outcome build_body_per_component(vek_array<BODY*>& bodies);

private:
    outcome build(bool per_component, vek_array<BODY*>& bodies);

    tspline::InstanceRef instance_;
    int check_level_ = 10;
};

}  // namespace VEK

using VEK::KAPI_BODY_FROM_T_SPLINE;
