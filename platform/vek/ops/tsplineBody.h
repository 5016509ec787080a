#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "platform/tspline/flat.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// Kernel bodies of a T-spline surface: the topology comes straight from the T-mesh and the geometry from its
// exact patches, so nothing is sewn.
namespace VEK::ops {

inline constexpr error_code kTSplineNoFaces = 44003;
inline constexpr error_code kTSplineFaceSurface = 44037;
inline constexpr error_code kTSplineEdgeCurve = 44039;
inline constexpr error_code kTSplineNoValidBody = 44048;
inline constexpr error_code kTSplineFacesIntersect = 44052;

/// What a failed build knows of its culprit, for the rich errors.
class TSplineCulprit : public error_info {
public:
    /// A face whose surface could not be made: the limit points of its corners (or its control points where
    /// they are missing), in order.
    std::vector<position> face_corners;
    /// An edge whose curve could not be made: its ends.
    std::vector<position> edge_ends;
    /// Two faces that cross, and the engine's copies of them; empty unless the faces intersect.
    TopoDS_Shape first, second;
};

struct TSplineBodyRequest {
    /// A read-locked surface.
    tsplines_TSplineSurface surface = 0;
    /// Else all components make one body.
    bool per_component = false;
    /// Test whether faces cross one another.
    bool check_crossings = true;
    /// Take the faces, edges and vertices of the last build that nothing changed, without checking them
    /// again. Else everything is made and checked anew.
    bool reuse = true;
    /// Changes each patch of a face (by id) as it is read, its 16 homogeneous points u fastest: for tests
    /// of the checks, as the library's patches always meet. Null for none.
    using PatchChange = std::function<void(std::uint32_t, std::array<double, 64>&)>;
    PatchChange change_patch;
};

/// The bodies of the surface, in the default stream: each closed component an outward solid, each open one a
/// double-sided sheet, in the order of their lowest face ids. Fails with the numbers above, with a
/// `TSplineCulprit` where it names one; with 44048 for a closed component that encloses no volume.
///
/// A build keeps what it made for the next one, of any surface: a face whose patches, sides and
/// neighbourhood are equal, to the bit, to one that the last build made and checked keeps its engine face,
/// and only what is new is checked (for crossings, against the faces near it).
std::vector<BODY*> bodies_of_t_spline(const TSplineBodyRequest& request);

}  // namespace VEK::ops
