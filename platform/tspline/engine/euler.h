#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/tspline/engine/instance.h"

/// The topology edits of a surface: Euler operations that keep every old id and give what they make new
/// slots. Each acts on the mirror images of its input too and pairs what it makes; a reflection that the edit
/// cannot keep is dropped. Each works on the data it is given and answers a code: 1 done, 3 nothing changed,
/// 6 a bad argument, 14 a missing element, 16 an edit that cannot be made. A failed edit may leave `data`
/// half done: callers edit a copy and keep it only on success.
namespace tsengine {

inline constexpr std::uint8_t kDone = 1, kUnchanged = 3, kBadArgument = 6, kThickenUnchanged = 7,
                              kMissing = 14, kRefused = 16;

/// Whether every vertex has one fan of faces: a vertex whose faces meet only at it (a bow-tie) is not.
bool isManifold(const Mesh& mesh);
/// The connected pieces of the mesh: each face's piece number, kNone for a face that is gone.
std::vector<std::uint32_t> faceComponents(const Mesh& mesh, std::uint32_t* count = nullptr);

/// Where a new vertex lies in the faces of the surface before an edit: (face, u, v) of the face's square.
using VertexPlaces = std::map<std::uint32_t, std::map<std::uint32_t, std::array<double, 2>>>;

/// What an edit made, for the callers that report it and for exactness.
struct EditRecord {
    /// A vertex welded away and the one that took its place.
    std::map<std::uint32_t, std::uint32_t> welded;
    /// The face each new face was cut from (old ids are their own).
    std::map<std::uint32_t, std::uint32_t> parentFace;
    VertexPlaces places;
    /// Rows of new items as (index, kind) pairs, for the callers that report them.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> rows;
};

/// A point on an edge: `s` from the tail of the edge's origin link, 0 < s < interval.
struct EdgePoint {
    std::uint32_t edge = kNone;
    double s = 0;
};

/// A position of `cutSurface`: a vertex (edge kNone) or a point on an edge.
struct CutPosition {
    std::uint32_t vertex = kNone;
    EdgePoint point;
};

/// Splits edges at the positions and joins consecutive positions that share a face with a new edge, and sets
/// the grips near the cut by knot insertion, so that the surface keeps its shape. Where a line's ends (or a
/// point given alone) cannot keep it, or keep it only with a new grip of no weight, the line runs on along
/// its knot line. 16 where the cut cannot keep it (a face cut into n-gons, a line that ends where the
/// blending functions cannot follow it, or near a star), with `data` then unchanged.
std::uint8_t cutSurface(SurfaceData& data, const std::vector<CutPosition>& positions,
                        EditRecord* record = nullptr);

/// Runs a knot line through each point, across the listed edges and as far along the ring of faces as the
/// surface needs to keep its shape, and sets the grips by knot insertion. 16 when no line keeps every patch
/// (near a star or an n-gon), with `data` then unchanged.
std::uint8_t insertPointsExact(SurfaceData& data, const std::vector<EdgePoint>& points,
                               const std::vector<std::vector<std::uint32_t>>& edgeLists,
                               EditRecord* record = nullptr);

/// Whether a T-junction lies on a side of a face within six rings of a star (a face at a star is within one;
/// a face that shares a vertex with a face within k, within k + 1): what `extendTJunctions` looks for.
bool tJunctionsNearStars(const Mesh& mesh);
/// Keeps T-junctions out of the faces that the steps round a star read, where the surface cannot be evaluated
/// with them nearer: each one on a side of a face at a star, and then, where that is not enough, each one on
/// a side of a face within three rings, runs on as a knot line across faces until it is three rings from
/// every star, or meets a vertex, a border or a crease; where the lines widen the faces subdivided (uneven
/// intervals beside a star), they run a ring further, up to six. The grips near the lines come by knot
/// insertion, so that the faces of the ordinary rule that had patches keep them; a face that no grips keep so
/// (beside the faces subdivided round a star, whose own points follow the lines) is let go, and the faces let
/// go move less than with the new vertices on the straight lines between their edges' ends, which they keep
/// where the fit cannot be made. Answers whether the mesh changed: only a surface that lacks patches with
/// them, and has all with the lines. The record gives the new vertices' places and faces' parents in the
/// faces of `data` as it came.
bool extendTJunctions(SurfaceData& data, EditRecord* record = nullptr);

/// Inserts a ring of edges beside the chain of edges, in the faces on the side `side` (+1 the faces to the
/// left of the chain as it runs from its first edge, -1 the right, 0 both) at `fraction` of each face's
/// extent across the chain, by knot insertion along the whole ring. 16 where it cannot keep the shape.
std::uint8_t insertEdgeRing(SurfaceData& data, const std::vector<std::uint32_t>& edges, int side,
                            double fraction, EditRecord* record = nullptr);
/// The new knot lines that `insertEdgeRing` would make, as homogeneous Bezier control polygons (one per patch
/// span along each new edge), on a copy: `data` is not changed.
std::uint8_t edgeRingPreview(const SurfaceData& data, const std::vector<std::uint32_t>& edges, int side,
                             double fraction, std::vector<std::vector<Hpoint>>& curves);

/// Welds `second` into `first` (which stays): option 2 keeps the second's position, 0 the midpoint, others
/// the first's. Border edges that come to share both ends fuse; a piece is turned over where orientation
/// needs it. Refused where two inner edges would come to join the same two vertices.
std::uint8_t weldVertices(SurfaceData& data, std::uint32_t first, std::uint32_t second, std::uint8_t option,
                          EditRecord* record = nullptr);
/// Welds every group of the vertices that lie within `tolerance` of each other into its first vertex.
std::uint8_t weldCoincident(SurfaceData& data, const std::vector<std::uint32_t>& vertices, double tolerance,
                            EditRecord* record = nullptr);
/// Groups of the points within `tolerance` of each other (by a grid hash), each in rising order, groups by
/// their first point; points alone make no group.
std::vector<std::vector<std::uint32_t>> coincidentGroups(const std::vector<std::array<double, 3>>& points,
                                                         double tolerance);
/// Turns every face of the set round, so that its loop runs the other way; the tangent and twist grips of the
/// faces go, to be derived again.
void turnOverFaces(Mesh& mesh, const std::set<std::uint32_t>& faces);
/// Zips two chains of border edges of equal length from their first ends. `crease` creases the seam,
/// `midway` meets halfway (else the second chain comes to the first).
std::uint8_t mergeEdges(SurfaceData& data, const std::vector<std::uint32_t>& first,
                        const std::vector<std::uint32_t>& second, bool crease, bool midway,
                        EditRecord* record = nullptr);
/// Cuts the surface along inner edges: each gets a twin edge, and every vertex whose fan the cut splits gets
/// a vertex per extra fan. A vertex given on its own is split into one per fan. An edge on a mirror plane
/// drops that reflection.
std::uint8_t unweld(SurfaceData& data, const std::vector<std::uint32_t>& edges,
                    const std::vector<std::uint32_t>& vertices, EditRecord* record = nullptr);

/// A row of quads on border edges, at zero offset. Rows reported: the new faces, the new edges that leave the
/// old border, and last the new border edges.
std::uint8_t extrudeEdges(SurfaceData& data, const std::vector<std::uint32_t>& edges,
                          EditRecord* record = nullptr);
/// The faces keep their ids as the cap, on new vertices along the region's border, and a row of side faces
/// joins the cap to where it was, at zero offset.
std::uint8_t extrudeFaces(SurfaceData& data, const std::vector<std::uint32_t>& faces,
                          EditRecord* record = nullptr);

/// Adds a reversed copy moved by `vector` (or, `byDistance`, offset along the vertex normals by `vector[2]`)
/// and a rim joining their borders. Option 1 creases the rim's edges, 0 leaves it smooth, 3 makes no rim. A
/// closed surface gives two pieces. 7 for a distance of 0.
std::uint8_t thicken(SurfaceData& data, std::uint8_t option, bool byDistance,
                     const std::array<double, 4>& vector, EditRecord* record = nullptr);

/// Cuts each face into spans1 x spans2 faces, putting T-junctions on its neighbours; `exact` keeps the shape
/// by knot insertion (16 where it cannot).
std::uint8_t increaseFaceSpans(SurfaceData& data, const std::vector<std::uint32_t>& faces, int spans1,
                               int spans2, bool exact, EditRecord* record = nullptr);

}  // namespace tsengine
