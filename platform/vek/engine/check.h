#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

// The engine's "done" proves nothing: every operation checks its result before it commits.
namespace VEK::engine {

/// The largest tolerance that an operation may bring into a body.
inline constexpr double kToleranceLimit = 1e-3;

using ShapePair = std::pair<TopoDS_Shape, TopoDS_Shape>;

struct Expectation {
    /// What the operation started from. Faces and edges that the result shares with it are not checked again,
    /// and a tolerance that it already has is no fault.
    TopoDS_Shape input;
    double tolerance_limit = kToleranceLimit;
    /// Every solid is the right way out. Clear it where a reversed solid is a legal result, or where the
    /// construction proves it, and say why beside the call.
    bool outward = true;
    /// Faces of the result that its construction proves as valid and as much the right way round as faces
    /// that it shares with `input`, such as their rigid copies. Like those, they are not checked again.
    std::vector<TopoDS_Face> proven_faces;
    /// New faces do not cross other faces. Costly: for offsets, sweeps and blends that can fold over.
    bool no_self_intersection = false;
    /// Where the engine cannot work out whether they cross, the result stands rather than counting as one
    /// that crosses. For operations whose other checks already vouch for their faces, on surfaces that the
    /// engine's intersection check cannot always take.
    bool crossings_may_be_unknown = false;
    /// Pairs of faces of the result whose surfaces the construction shows to meet, within the faces, only
    /// along edges and vertices of the result, as the fuse shows for the pieces of two faces that it
    /// intersected. The search for crossings does not intersect those surfaces again. It still looks at each
    /// edge and vertex of either face against the other and its edges: an edge of the result that runs
    /// across a face, rather than bounding it, or a contact at the faces' rims, is still found.
    std::vector<ShapePair> met_faces;
    /// Faces, edges and vertices of the result in families, each the parts of one operand of the
    /// construction that the result keeps and the pieces cut from them, as a fuse cuts the parts of each
    /// operand apart. Two parts of one family meet only as the parts of the operand that hold them did, which
    /// were checked when that operand was made: the search for crossings does not look at them again. The
    /// edges and vertices that the construction made are in no family, so that a new edge that runs across a
    /// face is still found.
    std::vector<std::vector<TopoDS_Shape>> families;
};

/// The pairs of parts of `shape` that meet where they share no vertex or edge, in the order of the engine's
/// indices; nothing where the engine could not work them out. `valid` names faces of `shape` that the
/// engine's checker has found valid: the edges and vertices of such a face meet one another only where they
/// share a vertex, so that their pairs on it need no look. The surfaces of the faces of each pair in `met`
/// are not intersected: see `Expectation::met_faces`; nor are those of two faces of one of `families`: see
/// `Expectation::families`.
std::optional<std::vector<ShapePair>> crossings(const TopoDS_Shape& shape,
                                                const std::vector<TopoDS_Face>& valid = {},
                                                const std::vector<ShapePair>& met = {},
                                                const std::vector<std::vector<TopoDS_Shape>>& families = {});
/// `crossings`, for a caller that asks only whether parts of `shape` meet and where one such pair is: where
/// the search among its vertices, edges and faces finds pairs, the faces' surfaces, the longest part of the
/// search, are not intersected with one another. So the pairs may be fewer; there are none only where
/// `crossings` finds none. The surfaces of the faces of each pair in `met` are not intersected.
std::optional<std::vector<ShapePair>> first_crossings(const TopoDS_Shape& shape,
                                                      const std::vector<ShapePair>& met = {});

/// Whether `result` is sound: its new faces and edges are valid, its solids closed and consistently oriented,
/// and its tolerances within the limit. Brings the tolerances of its new edges and vertices down to what they
/// need first.
bool is_sound(const TopoDS_Shape& result, const Expectation& expectation = {});

/// Fails with `error` unless `is_sound`.
void check(const TopoDS_Shape& result, int error, const Expectation& expectation = {});

/// Whether the faces in `faces`, INTERNAL ones aside, run along each edge as often one way as the other.
bool is_closed(const TopoDS_Shape& faces);

/// The signed volume that the faces of `shape` enclose. Fails for an unbounded face.
double volume_of(const TopoDS_Shape& shape);
double area_of(const TopoDS_Shape& shape);

}  // namespace VEK::engine
