#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/vek/math/transf.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/ops/bendMap.h"

namespace VEK {
class BODY;
class EDGE;
class FACE;
}  // namespace VEK

// The flat pattern of a sheet: plates, the bends between them and the walk that lays them flat.
namespace VEK::ops {

inline constexpr int kBendCycle = 119060;
inline constexpr int kKFactorFailed = 119061;
/// No face of the body has an opposite at the thickness, or the alignment face has none.
inline constexpr int kNoSheet = 119062;
/// The body has an edge of more than two faces, and the request refuses such bodies.
inline constexpr int kNonManifold = 119063;
/// The thickness is not positive and finite.
inline constexpr int kBadThickness = 119064;

/// How near two sides of a sheet must lie to the thickness, and coaxial surfaces to one axis.
inline constexpr double kSheetTolerance = 1e-5;
/// The same for sheets of old documents, whose faces were made to the fitting tolerance.
inline constexpr double kLegacySheetTolerance = 1e-3;

struct KFactor {
    double k = 0.5;
    /// Not zero where the caller's method failed.
    std::uint32_t error = 0;
};

struct UnfoldRequest {
    BODY* body = nullptr;
    double thickness = 0;
    /// The face whose side is the front, and whose plate stays; null for the largest face with an opposite.
    FACE* alignment = nullptr;
    /// The bend faces to lay flat; none for all of them.
    std::vector<FACE*> unfolded_bends;
    /// Asked for each bend's front face and id, in walk order; null for 0.5 everywhere.
    std::function<KFactor(FACE* face, int id)> k_factor;
    /// A bend with one of these faces stays folded and rides with its parent, unless the face is also
    /// deformable.
    std::vector<FACE*> rigid;
    std::vector<FACE*> deformable;
    /// A sharp straight edge between two plates, whose opposites meet at a sharp edge too, is then a junction
    /// of no radius. A full unfold lays it flat with a strip of the length that the layer at k x thickness
    /// from its inner side keeps; a partial one leaves it folded.
    bool zero_radius = false;
    /// Refuse a body with an edge of more than two faces with `kNonManifold`.
    bool refuse_non_manifold = false;
    /// How near the two sides must lie to the thickness.
    double tolerance = kSheetTolerance;
};

/// A plate or a bend.
struct UnfoldNode {
    /// From 1 in walk order; plates and bends count in one space.
    int id = 0;
    bool is_bend = false;
    /// The node it was reached from, by index into the walk; -1 for the alignment plate.
    int parent = -1;
    std::vector<FACE*> front;
    std::vector<FACE*> back;
    /// For a bend.
    double inner_radius = 0;
    double angle = 0;
    double k_factor = 0.5;
    bool centre_on_front = true;
    BendFrame frame;
    bool laid_flat = false;
    /// How the unfold moved the node's plate, or for a bend its start.
    transf motion;
    /// The junction edges with the parent and with the rest, after laying flat.
    std::vector<EDGE*> start_edges;
    std::vector<EDGE*> end_edges;
};

struct KFactorError {
    int id;
    double angle;
    double thickness;
    double inner_radius;
    std::uint32_t error;
};

struct UnfoldAnalysis {
    FACE* alignment = nullptr;
    std::vector<UnfoldNode> nodes;
    struct Cycle {
        /// The front faces round the cycle, and the back faces.
        std::vector<FACE*> faces;
        std::vector<FACE*> back;
        /// The two plates or bends where the walk met itself.
        int first_id;
        int second_id;
    };
    std::vector<Cycle> cycles;
    std::vector<KFactorError> k_errors;
    /// Plates that meet at sharp straight edges, where the zero-radius option found them.
    struct ZeroRadiusJunction {
        int first_id;
        int second_id;
        /// The sharp edges on the front side and on the back.
        std::vector<EDGE*> front_edges;
        std::vector<EDGE*> back_edges;
        /// Through the front edges, square to the first plate, its normal into the second.
        position root;
        unit_vector normal;
        /// Of the layer that keeps its length, as the second plate's face's method gives it.
        double k_factor = 0.5;
        bool laid_flat = false;
        /// Once laid flat: the strip faces, the junction edges and the turn.
        FACE* front_strip = nullptr;
        FACE* back_strip = nullptr;
        std::vector<EDGE*> start_edges;
        std::vector<EDGE*> end_edges;
        double angle = 0;
        bool inner_on_front = true;
    };
    std::vector<ZeroRadiusJunction> zero_radius;
    double thickness = 0;
    /// Whether every bend of the walk is to be laid flat.
    bool complete() const;
};

/// Pairs the faces at the thickness, finds the plates and bends of the front side and walks them from the
/// alignment plate. Changes nothing. Cycles and failed k-factors are reported, not thrown; a body without a
/// sheet fails with `kNoSheet`.
UnfoldAnalysis analyse_unfold(const UnfoldRequest& request);

/// Whether all of the body lies within the thickness behind the alignment face's plane: what a flat pattern
/// must do.
bool lies_flat(const BODY* body, const UnfoldAnalysis& analysis, double thickness,
               double tolerance = kSheetTolerance);

/// The largest of `candidates`, or of the body's faces where there are none, that has an opposite at the
/// thickness; null where none has.
FACE* alignment_face(const BODY* body, double thickness, const std::vector<FACE*>& candidates);

/// The thickness of the sheet at a plane face, or at the body's largest plane face where it is null: the
/// least distance to a parallel plane face that faces the other way and lies behind it. 0 where there is
/// none.
double measured_thickness(const BODY* body, const FACE* face);

/// Lays the bends of an analysis flat with the bend map, the deepest first, so that each bend's frame holds
/// when its turn comes, and then the junctions of no radius that are to be laid flat, nearest first. The
/// front faces of the bends become planes.
void lay_flat(BODY* body, UnfoldAnalysis& analysis);

/// Plates or bends that lie on one another in the flat pattern.
struct Interference {
    int first_id;
    int second_id;
    /// New wire bodies, in the default stream: the outline of each one's faces, and of where they overlap.
    BODY* first_outline;
    BODY* second_outline;
    BODY* overlap;
};
/// Found with the engine's general fuse of the front faces, which changes nothing.
std::vector<Interference> find_interferences(const UnfoldAnalysis& analysis);

/// The line across a flat bend face halfway between its junctions, cut to the face, as engine-free segments.
struct Segment {
    position start;
    position end;
};
std::vector<Segment> centre_line(const FACE* face, const UnfoldNode& bend);
/// A new wire body, in the default stream, of the centre line on a flat bend face; null where it has none.
BODY* centre_line_body(const FACE* face, const UnfoldNode& bend);

}  // namespace VEK::ops
