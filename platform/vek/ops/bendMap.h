#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/vek/math/transf.h"
#include "platform/vek/math/vector.h"

namespace VEK {
class BODY;
class COEDGE;
class ENTITY;
class EDGE;
class FACE;
}  // namespace VEK

// The one map by which sheet metal is bent and unbent. Bend, unbend, unfold and refold call nothing else to
// move material.
namespace VEK::ops {

enum class BendDirection { kFold, kUnfold };

/// Bend numbers that the kernel's callers map.
inline constexpr int kSelfCrossingBend = 119021;
inline constexpr int kNoBendSection = 119024;

/// A bend as a frame. `root` lies on the layer that keeps its length, `into` points into the bend and
/// `towards_centre` towards its axis, which runs through `centre()` along `axis()`. A point has s along
/// `into`, h along `towards_centre` and w along the axis, measured from `root`.
struct BendFrame {
    position root;
    unit_vector into = x_axis;
    unit_vector towards_centre = z_axis;
    /// Of the layer that keeps its length, and above 0.
    double radius = 0;
    /// In (0, 2 pi).
    double angle = 0;
    /// Not zero for a cone: how the layer's distance from the axis grows along `axis()`. Each half-plane
    /// through the axis then moves rigidly, turned back about the axis and then, in the plane of the sheet
    /// at the root, about the apex by the turn times the sine of the half angle, so that the layer develops
    /// into a sector.
    double slope = 0;

    bool conical() const { return slope != 0; }
    unit_vector axis() const;
    position centre() const;
    /// The length of the zone, flat.
    double length() const { return radius * angle; }
    /// Whether the numbers describe a bend.
    bool is_valid() const;

    /// s, h and w.
    vector local(const position& point) const;
    /// Folding: s <= 0 stays, 0 < s < length turns through s / radius about the axis at distance radius - h,
    /// and s >= length moves rigidly with the end of the zone. Material at or past the axis has no image.
    std::optional<position> folded(const position& point) const;
    /// The inverse of `folded` for a point of the zone or beyond it, told apart by `beyond`.
    std::optional<position> unfolded(const position& point, bool beyond) const;
    /// The rigid motion of the tangent frame at flat distance s into the zone, clamped to it: the end's
    /// motion for s >= length. For a cone s is the distance along the root's arc.
    transf motion_at(double s) const;
    /// For a point of the zone before an unfold: the flat distance along the root's arc of the half-plane
    /// through the axis that holds it, measured so that the gap of the full turn lies opposite the zone.
    double flat_distance(const position& point) const;
    /// For a point before a fold: its flat distance into the zone, along the root's arc for a cone.
    double fold_distance(const position& point) const;
    /// The frame of the same bend after its material moved by `motion`.
    BendFrame moved(const transf& motion) const;
};

/// Material of a body on the far side of a bend's start plane, reached from there without crossing it.
struct BendSection {
    /// The faces that touch the start plane from the far side.
    std::vector<FACE*> seeds;
    /// The edges in the start plane between the section and the side that stays, and their coedges on the
    /// section's faces.
    std::vector<EDGE*> start_edges;
    std::vector<COEDGE*> start_coedges;
    /// All the faces of the section but those square to the axis.
    std::vector<FACE*> members;
};

/// Cuts each zone's two boundary planes into the faces of `body` that reach across them, so that each of its
/// faces lies in one part of each map: where the zone lies flat before a fold, or where it lies folded before
/// an unfold. Returns the edges that then lie in those planes, once each. With `candidates` only those that
/// reach across are cut, where the engine can, and otherwise what lies within their box; then it returns
/// nothing. Fails as `imprint` does.
std::vector<EDGE*> imprint_zones(BODY* body, std::span<const BendFrame> frames,
                                 BendDirection direction = BendDirection::kFold,
                                 std::optional<std::span<FACE* const>> candidates = {});

/// Where a step of a composite map finds a point of an entity, which earlier steps may have moved; where it
/// lies for a single map.
using Placement = std::function<position(const position& at, const ENTITY* entity)>;

/// The sections of `body` that `frame` bends, in a repeatable order. The body must have been imprinted for a
/// fold.
std::vector<BendSection> bend_sections(const BODY* body, const BendFrame& frame, BendDirection direction,
                                       const Placement& placed = {});

/// The sections that one of `points` lies on; all of them where there are no points.
std::vector<BendSection> picked_sections(std::vector<BendSection> sections, std::span<const position> points);

struct BendMapOptions {
    /// Refuse a result whose faces cross with `kSelfCrossingBend`.
    bool refuse_crossings = true;
};

/// Folds or unfolds `sections` of `body` about `frame`, in place: topology stays, every face, edge and vertex
/// keeps its pointer and takes its image. Planes and surfaces about the axis map exactly; other surfaces are
/// fitted in their own parameters. Each mapped entity's attributes hear `trans_owner` once: a plate's with
/// its rigid motion, an entity in the zone with the motion of the tangent frame at its signature point.
/// Fails, changing nothing, where material lies at or past the axis or the result is not sound: with
/// `error::kBadArgument` for a frame that describes no bend, `error::kUnsupported` for material at or past
/// the axis, `error::kInvalidResult` for a result that is not sound, and `kSelfCrossingBend` where the
/// options ask.
struct MappedZone {
    /// The faces of the zone, and its edges in the start and the end plane as they were before the map.
    std::vector<FACE*> faces;
    std::vector<EDGE*> start_edges;
    std::vector<EDGE*> end_edges;
    /// The sections that were mapped.
    std::vector<BendSection> sections;
};

MappedZone map_sections(BODY* body, const BendFrame& frame, BendDirection direction,
                        std::span<const BendSection> sections, const BendMapOptions& options = {});

/// One bend of a composite map, in the coordinates before the map.
struct BendStep {
    BendFrame frame;
    /// Finds the step's sections where the steps before it left the body; else `found` are taken.
    std::function<std::vector<BendSection>(const Placement& placed)> sections;
    std::vector<BendSection> found;
};

/// Maps several bends in one pass over the body, as if `map_sections` mapped each in turn in the order given:
/// each entity takes the parts of the steps whose sections hold it, one after the other. The steps go from
/// the one farthest from the side that stays, so that none moves the start or the zone of a later one; a face
/// in the zone of a step after another that moved it fails with `error::kUnsupported`. Sections are found on
/// the body before the map. One check and one commit for all; the zones come back in the order of the steps.
std::vector<MappedZone> map_steps(BODY* body, BendDirection direction, std::span<const BendStep> steps,
                                  const BendMapOptions& options = {});

}  // namespace VEK::ops
