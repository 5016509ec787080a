#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// Features are found on a body's faces from their geometry and the convexity of their edges alone, as on a
// body loaded from a file that keeps no history of how it was made. Measures are in the body's space, with
// its pending transform applied.
namespace VEK::ops::recognise {

enum class Kind {
    kBlend = 1,
    kExtrusion = 2,
    kRevolution = 3,
    kPocketProtrusion = 4,
    kCam = 5,
    kSweep = 6,
    kRadialHole = 7,
    kGeneric = 8,
    kTunnel = 9,
};

/// What the feature does to the material round it: 0 either, 1 adds, 2 removes.
enum class Change { kEither = 0, kAdds = 1, kRemoves = 2 };

/// One step of a hole, from its opening inwards.
struct HoleStep {
    double radius = 0;  ///< At its start; a cone's at its wider end.
    double length = 0;  ///< Along the axis.
    double angle = 0;   ///< The included angle of a cone; 0 for a cylinder.
};

struct HoleMeasures {
    double bore_radius = 0;
    double depth = 0;       ///< From the top point to the end of the bore.
    double tip_angle = 0;   ///< Included angle of a conical end; 0 when flat or through.
    double rim_radius = 0;  ///< 0 without a counterbore or countersink.
    double rim_depth = 0;
    double rim_angle = 0;   ///< Included angle of a countersink; 0 for a counterbore.
    position top;           ///< On the axis, in the plane of the opening.
    unit_vector direction;  ///< Into the material.
    bool through = false;
    std::vector<HoleStep> steps;
};

enum class CamSubtype {
    kThroughHole = 1,
    kBlindHole = 2,
    kCounterboredHole = 3,
    kCountersunkHole = 4,
    kThroughSlot = 20,
    kBlindSlot = 21
};

/// One step of a machining feature. A hole's steps are its cylinders and cones; a slot has one.
struct CamStep {
    unit_vector direction;
    double length = 0;
    double width = 0;   ///< Slots only.
    double height = 0;  ///< Slots only: the depth of the walls.
    double radius = 0;  ///< Holes only.
    double angle = 0;   ///< Holes only: a cone's included angle.
};

/// A piece of a sweep's path or section: straight from start to end, an arc about `centre` that turns about
/// `normal`, or, in a section, a piece of another curve.
struct PathPiece {
    position start;
    position end;
    std::optional<position> centre;
    unit_vector normal;
    /// Limited to the piece, where it is neither straight nor round.
    std::shared_ptr<const curve> free_curve;
};

/// The section of a tube swept along a path: the part of a circle square to the path at its start that lies
/// beyond the face that the sweep opens in.
struct TubeSection {
    position centre;
    unit_vector tangent;
    double radius = 0;
    /// From the face into the sweep, and how far the circle's centre lies that way.
    unit_vector inwards;
    double depth = 0;
};

struct Feature {
    Kind kind = Kind::kGeneric;
    Change change = Change::kRemoves;
    /// The body's own faces, each once, in body order.
    std::vector<FACE*> faces;

    // Blends.
    bool chamfer = false;
    double min_radius = 0;
    double max_radius = 0;

    // Extrusions, revolutions and sweeps: the loop where the feature opens, and what it sweeps along.
    std::vector<EDGE*> section;
    std::vector<position> path;       ///< A polyline; for a revolution the axis' ends.
    std::vector<PathPiece> meridian;  ///< A revolution's half section, or a sweep's section: closed.
    std::optional<double> area;
    std::optional<unit_vector> direction;
    std::optional<double> length;
    std::optional<axis_line> axis;
    std::vector<PathPiece> spine;
    /// The path where it is no chain of lines and arcs.
    std::shared_ptr<const curve> spine_curve;
    std::optional<TubeSection> tube;

    // Pockets and protrusions.
    std::optional<double> depth;

    // Radial holes and machining features.
    HoleMeasures hole;
    CamSubtype subtype = CamSubtype::kThroughHole;
    position location;
    std::vector<CamStep> steps;
};

/// Which kinds to find. A change other than `kEither` keeps only the features that make that change.
struct Request {
    bool blends = false;
    bool chamfers = false;
    std::optional<Change> extrusions;
    std::optional<Change> revolutions;
    std::optional<Change> sweeps;
    std::optional<Change> generic;
    std::optional<Change> pockets;
    bool radial_holes = false;
    bool cam = false;
    bool tunnels = false;
    /// Each face in at most one feature, the more specific kind winning; blends are apart from that.
    bool one_feature_a_face = true;
    /// Where set, only the features that hold one of these.
    std::vector<FACE*> seeds;
};

/// The features of a body, blends first, then by kind, each kind in the order of its first face.
/// Fails with `error::kNullInput`, `error::kDeletedEntity` or `error::kWrongEntityType`.
std::vector<Feature> find_features(BODY* body, const Request& request);

}  // namespace VEK::ops::recognise
