#include "platform/vek/ops/tsplineBody.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include <BRepLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Curve.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Vec2d.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/locator.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/provenance.h"
#include "platform/vek/engine/shapeMaps.h"

namespace VEK::ops {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;

/// Patch boundaries closer than this in a face's square are one knot line.
constexpr double kKnotTolerance = 1e-12;

/// Steps along an edge at which each face beside it is compared with its curve: those of the engine's
/// own checker.
constexpr int kSeamSteps = 22;

/// A point of the boundary of a square: a T-spline vertex, the middle of a T-spline edge or the centre of
/// an n-gon.
using Node = std::uint64_t;
constexpr Node kMiddle = Node{1} << 32;
constexpr Node kCentre = Node{2} << 32;

/// What a stretch of boundary is: a T-spline edge (kind 0) whole (part 0) or one of its halves (part 1 at its
/// end of lower id, part 2 at the other), or the spoke (kind 1) of an n-gon between two of its squares.
using SegmentKey = std::tuple<int, std::uint32_t, std::uint32_t>;

/// One stretch of a square's boundary, as the boundary runs.
struct Piece {
    SegmentKey segment;
    Node from = 0, to = 0;
    gp_Pnt2d a, b;
    /// No other face lies beyond it.
    bool border = false;
};

struct Patch {
    std::array<double, 4> range;  // u0, u1, v0, v1
    std::array<double, 64> points;
};

/// A kernel face: a four-sided T-spline face, or one of the n squares of an n-gon.
struct Square {
    std::uint32_t face = kNone;
    /// Which square of its face, for an n-gon.
    std::uint32_t part = 0;
    std::vector<Piece> pieces;
    std::vector<Patch> patches;  // over the square's [0, 1]^2
};

/// A T-spline face as the library gives it.
struct RawFace {
    std::uint32_t id = kNone;
    std::vector<tsplines_FaceSide> sides;
    std::vector<std::uint32_t> corners;
    std::vector<std::pair<std::uint32_t, Patch>> patches;  // with their squares
};

/// Of the size: where points that should be one part by no more, they part by rounding.
constexpr double kRoundingShare = 1e-12;

/// What the builder reads of the surface before the engine runs.
struct Mesh {
    std::vector<Square> squares;  // by ascending face id
    std::map<std::uint32_t, position> limits;
    std::map<std::uint32_t, position> controls;
    double size = 1;
    /// Of the edges and vertices, and for telling a collapsed border: about a billionth of the size, rounded
    /// up to a power of two so that an edit that changes the size a little keeps it.
    double tolerance = 1e-9;
};

[[noreturn]] void fail_face(const Mesh& mesh, const RawFace& face) {
    auto culprit = std::make_shared<TSplineCulprit>();
    for (const std::uint32_t corner : face.corners) {
        const auto limit = mesh.limits.find(corner);
        culprit->face_corners.push_back(limit != mesh.limits.end() ? limit->second
                                                                   : mesh.controls.at(corner));
    }
    if (culprit->face_corners.size() < 4) culprit->face_corners.clear();
    culprit->face_corners.resize(std::min<std::size_t>(culprit->face_corners.size(), 4));
    fail(kTSplineFaceSurface, culprit);
}

[[noreturn]] void fail_edge(const position& start, const position& end) {
    auto culprit = std::make_shared<TSplineCulprit>();
    culprit->edge_ends = {start, end};
    fail(kTSplineEdgeCurve, culprit);
}

RawFace read_face(const Mesh& mesh, tsplines_TSplineSurface surface, std::uint32_t id) {
    RawFace face;
    face.id = id;
    std::uint32_t count = 0;
    tsplines_Face_sides(surface, id, nullptr, &count);
    face.sides.resize(count);
    const bool read = tsplines_Face_sides(surface, id, face.sides.data(), &count);
    for (const tsplines_FaceSide& side : face.sides)
        if (side.corner) face.corners.push_back(side.tail);
    if (!read || count < 3) fail_face(mesh, face);

    std::uint32_t patches = 0;
    tsplines_getFacePatches(surface, id, nullptr, 0, &patches);
    std::vector<std::uint32_t> ids(patches);
    if (!tsplines_getFacePatches(surface, id, ids.data(), patches, &patches) || ids.empty())
        fail_face(mesh, face);
    for (const std::uint32_t patchId : ids) {
        double b[4];
        const tsplines_Point* points = nullptr;
        std::uint32_t pointCount = 0, orderU = 0, orderV = 0;
        if (!tsplines_Patch_getPatch3d(surface, patchId, &orderU, &orderV, nullptr, &b[0], &b[1], &b[2],
                                       &b[3], &points, &pointCount) ||
            orderU != 4 || orderV != 4 || pointCount != 16 || !points)
            fail_face(mesh, face);
        const auto square = static_cast<std::uint32_t>(std::floor(b[0]));
        Patch patch;
        patch.range = {b[0] - square, b[1] - square, b[2], b[3]};
        for (int k = 0; k < 16; ++k) {
            const tsplines_Point& h = points[k];
            if (!(h.w > 0) || !std::isfinite(h.x) || !std::isfinite(h.y) || !std::isfinite(h.z))
                fail_face(mesh, face);
            patch.points[4 * k] = h.x, patch.points[4 * k + 1] = h.y, patch.points[4 * k + 2] = h.z;
            patch.points[4 * k + 3] = h.w;
        }
        face.patches.emplace_back(square, patch);
    }
    return face;
}

/// Which half of an edge a piece that ends at `node` is.
std::uint32_t half(const tsplines_FaceSide& side, std::uint32_t head, std::uint32_t node) {
    return node == std::min(side.tail, head) ? 1 : 2;
}

/// Whether the library gives the face's patches over squares of its own, one per link, as it does for an
/// n-gon, T-junctions on its sides or not, and for a four-sided face with T-junctions that it subdivides
/// beside a star or an n-gon; else over the one square of a four-sided face.
bool in_sectors(const RawFace& face) {
    return face.corners.size() != 4 ||
           std::ranges::any_of(face.patches, [](const auto& patch) { return patch.first != 0; });
}

/// The squares of one face. The sides of a four-sided face whose edges a face of squares per link splits are
/// split at their middles too.
void add_squares(const Mesh& mesh, const RawFace& face, const std::set<std::uint32_t>& split,
                 std::vector<Square>& squares) {
    const std::size_t n = face.sides.size();
    auto head = [&](std::size_t k) { return face.sides[(k + 1) % n].tail; };
    auto border = [&](std::size_t k) { return face.sides[k].neighbour == kNone; };
    if (!in_sectors(face)) {
        Square& square = squares.emplace_back();
        square.face = face.id;
        for (const auto& [index, patch] : face.patches) square.patches.push_back(patch);
        for (std::size_t k = 0; k < n; ++k) {
            const tsplines_FaceSide& side = face.sides[k];
            const tsplines_FaceSide& next = face.sides[(k + 1) % n];
            const gp_Pnt2d a(side.s, side.t), b(next.s, next.t);
            if (!split.contains(side.edge)) {
                square.pieces.push_back({{0, side.edge, 0}, side.tail, head(k), a, b, border(k)});
                continue;
            }
            const Node middle = kMiddle | side.edge;
            const gp_Pnt2d m((a.X() + b.X()) / 2, (a.Y() + b.Y()) / 2);
            square.pieces.push_back(
                {{0, side.edge, half(side, head(k), side.tail)}, side.tail, middle, a, m, border(k)});
            square.pieces.push_back(
                {{0, side.edge, half(side, head(k), head(k))}, middle, head(k), m, b, border(k)});
        }
        return;
    }
    // Square k has the tail of link k at (0, 0), the middle of its edge at (1, 0), the centre at (1, 1) and
    // the middle of the edge of link k - 1 at (0, 1); a T-junction on a side is the corner of a square.
    const Node centre = kCentre | face.id;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t before = (k + n - 1) % n;
        const tsplines_FaceSide& side = face.sides[k];
        const tsplines_FaceSide& previous = face.sides[before];
        Square& square = squares.emplace_back();
        square.face = face.id;
        square.part = static_cast<std::uint32_t>(k);
        for (const auto& [index, patch] : face.patches)
            if (index == k) square.patches.push_back(patch);
        if (square.patches.empty()) fail_face(mesh, face);
        const auto spoke = [&](std::size_t at) {
            return SegmentKey{1, face.id, static_cast<std::uint32_t>(at)};
        };
        square.pieces = {
            {{0, side.edge, half(side, head(k), side.tail)},
             side.tail,
             kMiddle | side.edge,
             {0, 0},
             {1, 0},
             border(k)},
            {spoke(k), kMiddle | side.edge, centre, {1, 0}, {1, 1}, false},
            {spoke(before), centre, kMiddle | previous.edge, {1, 1}, {0, 1}, false},
            {{0, previous.edge, half(previous, side.tail, side.tail)},
             kMiddle | previous.edge,
             side.tail,
             {0, 1},
             {0, 0},
             border(before)},
        };
    }
}

Mesh read_mesh(tsplines_TSplineSurface surface, const TSplineBodyRequest::PatchChange& change) {
    Mesh mesh;
    const std::uint32_t end = tsplines_TSplineSurface_topoEnd(surface);
    for (std::uint32_t id = 0; id < end; ++id) {
        if (!tsplines_TSplineSurface_exists(surface, id, 3)) continue;
        tsplines_Point point;
        if (tsplines_CFnExtract_getSurfPoint3d(surface, id, &point))
            mesh.limits[id] = position(point.x, point.y, point.z);
        double h[4];
        if (tsplines_Grip_getPoint(surface, tsplines_Vert_centralGrip(surface, id), h) && h[3] != 0)
            mesh.controls[id] = position(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
        else
            mesh.controls[id] = position(0, 0, 0);
    }
    std::vector<RawFace> faces;
    for (std::uint32_t id = 0; id < end; ++id)
        if (tsplines_TSplineSurface_exists(surface, id, 1)) {
            faces.push_back(read_face(mesh, surface, id));
            if (change)
                for (auto& [square, patch] : faces.back().patches) change(id, patch.points);
        }
    require(!faces.empty(), kTSplineNoFaces);

    std::set<std::uint32_t> split;
    for (const RawFace& face : faces)
        if (in_sectors(face))
            for (const tsplines_FaceSide& side : face.sides) split.insert(side.edge);
    box extent;
    for (const RawFace& face : faces) {
        add_squares(mesh, face, split, mesh.squares);
        for (const auto& [index, patch] : face.patches)
            for (int k = 0; k < 16; ++k) {
                const double* h = &patch.points[4 * k];
                extent |= position(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
            }
    }
    mesh.size = std::max(extent.diagonal().len(), 1e-3);
    mesh.tolerance = std::exp2(std::ceil(std::log2(1e-9 * mesh.size)));
    return mesh;
}

/// The distinct values, ascending, of patch boundaries.
std::vector<double> knot_lines(std::vector<double> values) {
    std::ranges::sort(values);
    std::vector<double> lines;
    for (const double value : values)
        if (lines.empty() || value - lines.back() > kKnotTolerance) lines.push_back(value);
    return lines;
}

std::size_t line_index(const std::vector<double>& lines, double value) {
    const auto at = std::ranges::min_element(lines, {}, [&](double line) { return std::abs(line - value); });
    return static_cast<std::size_t>(at - lines.begin());
}

TColStd_Array1OfInteger multiplicities(std::size_t count) {
    TColStd_Array1OfInteger mults(1, static_cast<int>(count));
    mults.Init(3);
    mults.SetValue(1, 4);
    mults.SetValue(static_cast<int>(count), 4);
    return mults;
}

TColStd_Array1OfReal knots_of(const std::vector<double>& lines) {
    TColStd_Array1OfReal knots(1, static_cast<int>(lines.size()));
    for (std::size_t k = 0; k < lines.size(); ++k) knots.SetValue(static_cast<int>(k + 1), lines[k]);
    return knots;
}

/// Puts each pole next to a side of the grid that lies within `rounding` of the side's own pole onto it.
/// Where two rows of grips lie on one another, as along the border of a row just extruded at no width, the
/// patches have no derivative across the side, and their points next to it part from the side's own by
/// rounding alone; a derivative of rounding gives normals that point anywhere, along which the engine's test
/// of the face for crossings had walked for a minute and a half and given up, where with no derivative at all
/// it takes a fiftieth of a second.
void settle_vanishing_sides(TColgp_Array2OfPnt& poles, double rounding) {
    const int r0 = poles.LowerRow(), r1 = poles.UpperRow(), c0 = poles.LowerCol(), c1 = poles.UpperCol();
    const auto settle = [&](int row, int column, int nextRow, int nextColumn) {
        if (poles(nextRow, nextColumn).Distance(poles(row, column)) <= rounding)
            poles.SetValue(nextRow, nextColumn, poles(row, column));
    };
    for (int c = c0; c <= c1; ++c) settle(r0, c, r0 + 1, c), settle(r1, c, r1 - 1, c);
    for (int r = r0; r <= r1; ++r) settle(r, c0, r, c0 + 1), settle(r, c1, r, c1 - 1);
}

/// The face's patches as one B-spline over its square, with triple knots between patches; null when they do
/// not make a grid. Poles next to its sides within `rounding` of the side's are put on them.
Handle(Geom_BSplineSurface) surface_of(const Square& face, double rounding) {
    std::vector<double> us, vs;
    for (const Patch& patch : face.patches) {
        us.insert(us.end(), {patch.range[0], patch.range[1]});
        vs.insert(vs.end(), {patch.range[2], patch.range[3]});
    }
    const std::vector<double> uLines = knot_lines(us), vLines = knot_lines(vs);
    if (uLines.size() < 2 || vLines.size() < 2) return nullptr;
    const std::size_t nu = uLines.size() - 1, nv = vLines.size() - 1;
    if (face.patches.size() != nu * nv) return nullptr;

    TColgp_Array2OfPnt poles(1, static_cast<int>(3 * nu + 1), 1, static_cast<int>(3 * nv + 1));
    TColStd_Array2OfReal weights(poles.LowerRow(), poles.UpperRow(), poles.LowerCol(), poles.UpperCol());
    std::vector<bool> filled(nu * nv, false);
    for (const Patch& patch : face.patches) {
        const std::size_t i = line_index(uLines, patch.range[0]), j = line_index(vLines, patch.range[2]);
        if (i >= nu || j >= nv || filled[j * nu + i] ||
            std::abs(uLines[i + 1] - patch.range[1]) > kKnotTolerance ||
            std::abs(vLines[j + 1] - patch.range[3]) > kKnotTolerance)
            return nullptr;
        filled[j * nu + i] = true;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const double* h = &patch.points[4 * (r * 4 + c)];
                const int row = static_cast<int>(3 * i) + c + 1, column = static_cast<int>(3 * j) + r + 1;
                poles.SetValue(row, column, gp_Pnt(h[0] / h[3], h[1] / h[3], h[2] / h[3]));
                weights.SetValue(row, column, h[3]);
            }
    }
    settle_vanishing_sides(poles, rounding);
    return new Geom_BSplineSurface(poles, weights, knots_of(uLines), knots_of(vLines),
                                   multiplicities(uLines.size()), multiplicities(vLines.size()), 3, 3);
}

/// The curve of a side of a face along its surface, over the side's running coordinate (ascending), and that
/// range; null where the side does not run along a parameter line.
Handle(Geom_BSplineCurve)
    side_curve(const Handle(Geom_BSplineSurface) & surface, const Piece& side, double& low, double& high) {
    const bool alongU = std::abs(side.a.Y() - side.b.Y()) <= kKnotTolerance;
    const bool alongV = std::abs(side.a.X() - side.b.X()) <= kKnotTolerance;
    if (alongU == alongV) return nullptr;
    const double a = alongU ? side.a.X() : side.a.Y(), b = alongU ? side.b.X() : side.b.Y();
    low = std::min(a, b);
    high = std::max(a, b);
    if (high - low <= kKnotTolerance) return nullptr;
    Handle(Geom_BSplineCurve) line =
        Handle(Geom_BSplineCurve)::DownCast(alongU ? surface->VIso(side.a.Y()) : surface->UIso(side.a.X()));
    if (line.IsNull()) return nullptr;
    line->Segment(low, high);
    return line;
}

/// Whether all the poles of a curve lie within `tolerance` of its start.
bool collapsed(const Handle(Geom_BSplineCurve) & curve, double tolerance) {
    const gp_Pnt start = curve->Pole(1);
    for (int k = 2; k <= curve->NbPoles(); ++k)
        if (curve->Pole(k).Distance(start) > tolerance) return false;
    return true;
}

/// The straight parameter line of a face from `from` to `to` over [low, high].
Handle(Geom2d_BSplineCurve) straight(const gp_Pnt2d& from, const gp_Pnt2d& to, double low, double high) {
    TColgp_Array1OfPnt2d poles(1, 2);
    poles.SetValue(1, from);
    poles.SetValue(2, to);
    TColStd_Array1OfReal knots(1, 2);
    knots.SetValue(1, low);
    knots.SetValue(2, high);
    TColStd_Array1OfInteger mults(1, 2);
    mults.Init(2);
    return new Geom2d_BSplineCurve(poles, knots, mults, 1);
}

struct UnionFind {
    explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    std::size_t find(std::size_t k) {
        while (parent[k] != k) k = parent[k] = parent[parent[k]];
        return k;
    }
    void join(std::size_t a, std::size_t b) {
        a = find(a), b = find(b);
        if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
    std::vector<std::size_t> parent;
};

/// The engine edge of a stretch of boundary, with the node at which its curve starts.
struct EngineEdge {
    TopoDS_Edge edge;
    Node start = 0;
    double low = 0, high = 0;
    bool degenerate = false;
};

/// Everything that the engine pieces of a square are made of: its face, its place in the T-mesh and its
/// patches, exactly.
std::vector<double> signature_of(const Square& square) {
    std::vector<double> made{static_cast<double>(square.face), static_cast<double>(square.part),
                             static_cast<double>(square.pieces.size()),
                             static_cast<double>(square.patches.size())};
    for (const Piece& piece : square.pieces) {
        const auto& [kind, id, part] = piece.segment;
        made.insert(made.end(),
                    {static_cast<double>(kind), static_cast<double>(id), static_cast<double>(part),
                     static_cast<double>(piece.from), static_cast<double>(piece.to), piece.a.X(), piece.a.Y(),
                     piece.b.X(), piece.b.Y(), piece.border ? 1.0 : 0.0});
    }
    for (const Patch& patch : square.patches) {
        made.insert(made.end(), patch.range.begin(), patch.range.end());
        made.insert(made.end(), patch.points.begin(), patch.points.end());
    }
    return made;
}

/// The box of the Cartesian control points of a square's patches, which holds its surface.
Bnd_Box bounds_of(const Square& square) {
    Bnd_Box bounds;
    for (const Patch& patch : square.patches)
        for (int k = 0; k < 16; ++k) {
            const double* h = &patch.points[4 * k];
            bounds.Add(gp_Pnt(h[0] / h[3], h[1] / h[3], h[2] / h[3]));
        }
    return bounds;
}

/// The engine pieces of a build that passed its checks, for the next build: a square whose signature is
/// unchanged keeps its surface, an edge whose squares and ends are all unchanged is kept, and so is a face
/// whose edges all are. Faces that are kept were checked then and are not checked again.
struct Kept {
    struct Piece {
        std::vector<double> signature;
        Handle(Geom_BSplineSurface) surface;
        TopoDS_Face face;
        /// Faces of one number were tested for crossings together.
        std::uint32_t tested_with = 0;
    };
    double tolerance = 0;
    /// The crossing test was made, on each body.
    bool crossings_checked = false;
    std::map<std::pair<std::uint32_t, std::uint32_t>, Piece> squares;  // by face and part
    std::map<SegmentKey, EngineEdge> edges;
    std::map<Node, TopoDS_Vertex> vertices;
};

/// The last build, in the process. Which build it came from does not matter: only what is equal is kept.
class LastBuild {
public:
    static std::shared_ptr<const Kept> get() {
        const std::scoped_lock lock(mutex());
        return last();
    }
    static void set(std::shared_ptr<const Kept> kept) {
        const std::scoped_lock lock(mutex());
        last() = std::move(kept);
    }

private:
    static std::mutex& mutex() {
        static std::mutex made;
        return made;
    }
    static std::shared_ptr<const Kept>& last() {
        static std::shared_ptr<const Kept> made;
        return made;
    }
};

class Builder {
public:
    /// `earlier` may be null.
    Builder(const Mesh& mesh, const Kept* earlier)
        : mesh_(mesh), earlier_(earlier && earlier->tolerance == mesh.tolerance ? earlier : nullptr) {}

    /// The components as engine shapes, in the order of their lowest face ids.
    std::vector<TopoDS_Shape> components() {
        make_surfaces();
        make_edges();
        const std::vector<Square>& squares = mesh_.squares;
        for (std::size_t k = 0; k < squares.size(); ++k) faces_.push_back(make_face(k));
        check_made();

        UnionFind groups(squares.size());
        for (const auto& [key, list] : uses_)
            for (const Use& use : list) groups.join(list.front().square, use.square);

        std::vector<TopoDS_Shape> shapes;
        std::map<std::size_t, std::size_t> shapeOf;
        std::vector<bool> closed;
        std::vector<TopoDS_Shell> shells;
        std::vector<std::size_t> roots;
        BRep_Builder builder;
        for (std::size_t k = 0; k < squares.size(); ++k) {
            const std::size_t root = groups.find(k);
            auto [at, added] = shapeOf.try_emplace(root, shells.size());
            if (added) {
                builder.MakeShell(shells.emplace_back());
                closed.push_back(true);
                roots.push_back(root);
            }
            builder.Add(shells[at->second], faces_[k]);
            component_.push_back(static_cast<std::uint32_t>(at->second));
            for (const Piece& piece : squares[k].pieces)
                if (piece.border && !edges_.at(piece.segment).degenerate) closed[at->second] = false;
        }
        std::vector<TopoDS_Solid> solids(shells.size());
        std::vector<double> volumes(shells.size(), 0);
        for (std::size_t k = 0; k < shells.size(); ++k) {
            if (!closed[k]) continue;
            shells[k].Closed(true);
            TopoDS_Solid& solid = solids[k];
            builder.MakeSolid(solid);
            builder.Add(solid, shells[k]);
            const Enclosed volume = enclosed(roots[k], groups);
            const double least = least_volume(volume.area);
            require(std::abs(volume.fine) > least, kTSplineNoValidBody);
            if (volume.fine < 0) {
                builder.MakeSolid(solid);
                builder.Add(solid, shells[k].Reversed());
            }
            outward_ = outward_ && std::abs(volume.fine - volume.rough) <= 1e-3 * std::abs(volume.fine);
            least_volumes_[solid] = least;
            volumes[k] = volume.fine;
        }
        const std::vector<std::size_t> holder = voids_of(shells, solids, volumes);
        std::vector<std::size_t> shapeOfShell(shells.size());
        for (std::size_t k = 0; k < shells.size(); ++k) {
            if (holder[k] != k) continue;
            shapeOfShell[k] = shapes.size();
            shapes.push_back(closed[k] ? TopoDS_Shape(solids[k]) : TopoDS_Shape(shells[k]));
        }
        for (std::size_t k = 0; k < shells.size(); ++k)
            if (holder[k] != k) {
                // As it stands, facing into the void, away from the material round it.
                builder.Add(solids[holder[k]], shells[k]);
                shapeOfShell[k] = shapeOfShell[holder[k]];
            }
        for (std::uint32_t& component : component_)
            component = static_cast<std::uint32_t>(shapeOfShell[component]);
        return shapes;
    }

    /// Whether every solid is known to enclose a positive volume.
    bool outward() const { return outward_; }
    /// The volume that the solid `solid` of `components` must enclose to be one.
    double least_volume(const TopoDS_Shape& solid) const { return least_volumes_.at(solid); }

    const std::vector<Handle(Geom_BSplineSurface)>& surfaces() const { return surfaces_; }
    /// By square.
    const std::vector<TopoDS_Face>& faces() const { return faces_; }

    /// The faces of unchanged squares, with the number of the group of faces that the earlier build tested
    /// for crossings together; empty where it did not test them.
    engine::ShapeMap<std::uint32_t> tested_before() const {
        engine::ShapeMap<std::uint32_t> tested;
        if (!earlier_ || !earlier_->crossings_checked) return tested;
        for (std::size_t k = 0; k < faces_.size(); ++k)
            if (const Kept::Piece* same = earlier_square(k)) tested[faces_[k]] = same->tested_with;
        return tested;
    }

    /// What the next build can take of this one.
    std::shared_ptr<const Kept> kept(bool per_component, bool crossings_checked) const {
        auto made = std::make_shared<Kept>();
        made->tolerance = mesh_.tolerance;
        made->crossings_checked = crossings_checked;
        for (std::size_t k = 0; k < mesh_.squares.size(); ++k)
            made->squares[{mesh_.squares[k].face, mesh_.squares[k].part}] = {
                signatures_[k], surfaces_[k], faces_[k], per_component ? component_[k] : 0};
        made->edges = edges_;
        made->vertices = vertices_;
        return made;
    }

private:
    /// For each shell, the shell whose solid holds it as a void, or itself. A closed shell that faces inward
    /// (it encloses a negative volume) and lies inside one that faces outward is a void of the smallest such:
    /// a closed surface thickened, or any hollow, is one solid, not an outer and an inner one that overlap.
    /// Elsewhere an inward shell makes a solid of its own, turned outward. Whether a shell lies inside
    /// another is told by a point of its first face; shells that cross are the crossing test's to find.
    static std::vector<std::size_t> voids_of(const std::vector<TopoDS_Shell>& shells,
                                             const std::vector<TopoDS_Solid>& solids,
                                             const std::vector<double>& volumes) {
        std::vector<std::size_t> holder(shells.size());
        std::iota(holder.begin(), holder.end(), std::size_t{0});
        std::map<std::size_t, engine::Locator> materials;
        for (std::size_t k = 0; k < shells.size(); ++k) {
            if (!(volumes[k] < 0)) continue;
            const TopExp_Explorer first(shells[k], TopAbs_FACE);
            if (!first.More()) continue;
            const gp_Pnt point = engine::any_point(TopoDS::Face(first.Current())).point;
            const Bnd_Box inner = engine::loose_bounds(shells[k]);
            for (std::size_t j = 0; j < shells.size(); ++j) {
                if (!(volumes[j] > -volumes[k]) || engine::loose_bounds(solids[j]).IsOut(inner)) continue;
                if (holder[k] != k && volumes[j] >= volumes[holder[k]]) continue;
                auto [material, added] = materials.try_emplace(j);
                if (added)
                    for (const TopoDS_Face& face : engine::faces_in(solids[j]))
                        material->second.add(face, engine::loose_bounds(face));
                if (material->second.is_inside(point)) holder[k] = j;
            }
        }
        return holder;
    }

    /// What the faces of a closed shell enclose.
    struct Enclosed {
        /// The signed volume by three and by five Gauss points each way on each patch.
        double rough = 0, fine = 0;
        /// The faces' area, by five points.
        double area = 0;
    };

    /// The volume below which a closed shell of `area` encloses nothing: its sides lie, on average, within
    /// the tolerance of the edges of each other, as where a sheet is closed by a fill lying on it. What such
    /// a shell encloses is rounding noise of either sign, of the order of 1e-8 of this bound, since the
    /// patches are exact to the last digits and five points integrate their polynomials exactly; its sign
    /// would turn the solid inside out at random. A real solid however thin, a lens a thousandth of its size
    /// thick, encloses half a million times the bound.
    double least_volume(double area) const { return area * mesh_.tolerance / 2; }

    /// The signed volumes that the faces of the shell of `root` enclose, by Gauss quadrature on each patch of
    /// their surfaces with three and with five points each way. Five are exact where the patches are not
    /// rational; where the two agree, the sign is beyond doubt.
    Enclosed enclosed(std::size_t root, UnionFind& groups) {
        static constexpr std::array kNodes3{0.1127016653792583, 0.5, 0.8872983346207417};
        static constexpr std::array kWeights3{5.0 / 18, 8.0 / 18, 5.0 / 18};
        static constexpr std::array kNodes5{0.0469100770306680, 0.2307653449471585, 0.5, 0.7692346550528415,
                                            0.9530899229693320};
        static constexpr std::array kWeights5{0.1184634425280945, 0.2393143352496832, 0.2844444444444444,
                                              0.2393143352496832, 0.1184634425280945};
        // About the middle of the control points, so that a body far from the origin loses no digits.
        Bnd_Box bounds;
        for (std::size_t k = 0; k < mesh_.squares.size(); ++k)
            if (groups.find(k) == root) bounds.Add(bounds_of(mesh_.squares[k]));
        const gp_XYZ apex = (bounds.CornerMin().XYZ() + bounds.CornerMax().XYZ()) / 2;
        const auto integral = [&](const auto& nodes, const auto& weights) {
            double volume = 0, area = 0;
            for (std::size_t k = 0; k < mesh_.squares.size(); ++k) {
                if (groups.find(k) != root) continue;
                const Handle(Geom_BSplineSurface)& surface = surfaces_[k];
                for (int i = 1; i < surface->NbUKnots(); ++i)
                    for (int j = 1; j < surface->NbVKnots(); ++j) {
                        const double u0 = surface->UKnot(i), u1 = surface->UKnot(i + 1);
                        const double v0 = surface->VKnot(j), v1 = surface->VKnot(j + 1);
                        for (std::size_t a = 0; a < nodes.size(); ++a)
                            for (std::size_t b = 0; b < nodes.size(); ++b) {
                                gp_Pnt p;
                                gp_Vec du, dv;
                                surface->D1(u0 + (u1 - u0) * nodes[a], v0 + (v1 - v0) * nodes[b], p, du, dv);
                                const double weight = weights[a] * weights[b] * (u1 - u0) * (v1 - v0);
                                const gp_Vec normal = du.Crossed(dv);
                                volume += weight * gp_Vec(p.XYZ() - apex).Dot(normal) / 3;
                                area += weight * normal.Magnitude();
                            }
                    }
            }
            return std::pair{volume, area};
        };
        const double rough = integral(kNodes3, kWeights3).first;
        const auto [fine, area] = integral(kNodes5, kWeights5);
        return {rough, fine, area};
    }

    struct Use {
        std::size_t square;
        const Piece* piece;
    };

    /// The earlier build's pieces of square `k` where its signature is unchanged.
    const Kept::Piece* earlier_square(std::size_t k) const {
        if (!earlier_) return nullptr;
        const Square& square = mesh_.squares[k];
        const auto found = earlier_->squares.find({square.face, square.part});
        return found != earlier_->squares.end() && found->second.signature == signatures_[k] ? &found->second
                                                                                             : nullptr;
    }

    void make_surfaces() {
        for (std::size_t k = 0; k < mesh_.squares.size(); ++k) {
            const Square& square = mesh_.squares[k];
            signatures_.push_back(signature_of(square));
            const Kept::Piece* same = earlier_square(k);
            clean_.push_back(same != nullptr);
            Handle(Geom_BSplineSurface) surface;
            if (same)
                surface = same->surface;
            else
                engine::attempt([&] { surface = surface_of(square, kRoundingShare * mesh_.size); });
            if (surface.IsNull()) fail_square(square);
            surfaces_.push_back(surface);
        }
    }

    /// The curve of stretch `key` along the surface of its first square, with its range in `made`; fails
    /// where it cannot be made.
    Handle(Geom_BSplineCurve)
        curve_of(const std::vector<Use>& list, EngineEdge& made, const std::vector<gp_Pnt>& at,
                 const std::map<Node, std::size_t>& nodeIndex) const {
        const Use& owner = list.front();
        Handle(Geom_BSplineCurve) curve;
        engine::attempt(
            [&] { curve = side_curve(surfaces_[owner.square], *owner.piece, made.low, made.high); });
        if (curve.IsNull()) {
            const gp_Pnt& from = at[nodeIndex.at(owner.piece->from)];
            const gp_Pnt& to = at[nodeIndex.at(owner.piece->to)];
            fail_edge(position(from.X(), from.Y(), from.Z()), position(to.X(), to.Y(), to.Z()));
        }
        return curve;
    }

    /// An edge for each stretch of boundary and a vertex for each node; nodes joined by collapsed edges share
    /// one. Those of the earlier build are kept where nothing that makes them changed.
    void make_edges() {
        const double tolerance = mesh_.tolerance;
        for (std::size_t k = 0; k < mesh_.squares.size(); ++k)
            for (const Piece& piece : mesh_.squares[k].pieces) uses_[piece.segment].push_back({k, &piece});

        std::map<Node, std::size_t> nodeIndex;
        std::vector<Node> nodes;
        std::vector<gp_Pnt> at;
        std::vector<bool> dirty;
        auto index = [&](Node node, std::size_t square, const gp_Pnt2d& where) {
            const auto [found, added] = nodeIndex.try_emplace(node, nodes.size());
            if (added) {
                nodes.push_back(node);
                at.push_back(surfaces_[square]->Value(where.X(), where.Y()));
                dirty.push_back(false);
            }
            if (!clean_[square]) dirty[found->second] = true;
            return found->second;
        };
        for (std::size_t k = 0; k < mesh_.squares.size(); ++k)
            for (const Piece& piece : mesh_.squares[k].pieces) {
                index(piece.from, k, piece.a);
                index(piece.to, k, piece.b);
            }

        // Which stretches may be kept, by their squares alone; the others' curves are made at once.
        std::map<SegmentKey, Handle(Geom_BSplineCurve)> curves;
        std::map<SegmentKey, const EngineEdge*> earlier;
        UnionFind poles(nodes.size());
        for (const auto& [key, list] : uses_) {
            const Use& owner = list.front();
            if (list.size() > 2 || owner.piece->from == owner.piece->to) {
                const gp_Pnt& from = at[nodeIndex.at(owner.piece->from)];
                const gp_Pnt& to = at[nodeIndex.at(owner.piece->to)];
                fail_edge(position(from.X(), from.Y(), from.Z()), position(to.X(), to.Y(), to.Z()));
            }
            EngineEdge& made = edges_[key];
            const EngineEdge* same = nullptr;
            if (earlier_ && std::ranges::all_of(list, [&](const Use& use) { return clean_[use.square]; }))
                if (const auto found = earlier_->edges.find(key); found != earlier_->edges.end())
                    same = &found->second;
            if (same) {
                earlier[key] = same;
                made = *same;
            } else {
                const Handle(Geom_BSplineCurve) curve = curve_of(list, made, at, nodeIndex);
                const gp_Pnt2d& a = owner.piece->a;
                const gp_Pnt2d& b = owner.piece->b;
                made.start = a.X() + a.Y() < b.X() + b.Y() ? owner.piece->from : owner.piece->to;
                made.degenerate = list.size() == 1 && collapsed(curve, tolerance);
                made.edge.Nullify();
                curves[key] = curve;
            }
            if (made.degenerate) poles.join(nodeIndex.at(owner.piece->from), nodeIndex.at(owner.piece->to));
        }

        // A vertex is kept where the nodes that share it are those that shared it before, and lie only on
        // unchanged squares.
        std::map<std::size_t, std::vector<std::size_t>> members;
        for (std::size_t k = 0; k < nodes.size(); ++k) members[poles.find(k)].push_back(k);
        engine::ShapeMap<std::size_t> sharers;
        if (earlier_)
            for (const auto& [node, vertex] : earlier_->vertices) ++sharers[vertex];
        BRep_Builder builder;
        std::vector<bool> keptNode(nodes.size(), false);
        for (const auto& [root, list] : members) {
            TopoDS_Vertex vertex;
            if (earlier_ && std::ranges::none_of(list, [&](std::size_t k) { return dirty[k]; })) {
                const auto first = earlier_->vertices.find(nodes[list.front()]);
                if (first != earlier_->vertices.end() && sharers.at(first->second) == list.size() &&
                    std::ranges::all_of(list, [&](std::size_t k) {
                        const auto found = earlier_->vertices.find(nodes[k]);
                        return found != earlier_->vertices.end() && found->second.IsSame(first->second);
                    }))
                    vertex = first->second;
            }
            const bool keep = !vertex.IsNull();
            if (!keep) builder.MakeVertex(vertex, at[root], tolerance);
            for (const std::size_t k : list) {
                vertices_[nodes[k]] = vertex;
                keptNode[k] = keep;
            }
        }

        for (auto& [key, edge] : edges_) {
            const std::vector<Use>& list = uses_.at(key);
            const Piece& piece = *list.front().piece;
            const Node end = edge.start == piece.from ? piece.to : piece.from;
            if (earlier.contains(key) && keptNode[nodeIndex.at(piece.from)] &&
                keptNode[nodeIndex.at(piece.to)]) {
                kept_edges_.insert(key);
                continue;
            }
            if (!curves.contains(key)) {
                const bool degenerate = edge.degenerate;
                curves[key] = curve_of(list, edge, at, nodeIndex);
                edge.degenerate = degenerate;
            }
            edge.edge = TopoDS_Edge();
            if (edge.degenerate) {
                builder.MakeEdge(edge.edge);
                builder.Degenerated(edge.edge, true);
            } else {
                builder.MakeEdge(edge.edge, curves.at(key), tolerance);
            }
            builder.Add(edge.edge, vertices_.at(edge.start).Oriented(TopAbs_FORWARD));
            builder.Add(edge.edge, vertices_.at(end).Oriented(TopAbs_REVERSED));
            for (const Use& use : list) {
                const bool forward = use.piece->from == edge.start;
                const gp_Pnt2d& from = forward ? use.piece->a : use.piece->b;
                const gp_Pnt2d& to = forward ? use.piece->b : use.piece->a;
                builder.UpdateEdge(edge.edge, straight(from, to, edge.low, edge.high), surfaces_[use.square],
                                   TopLoc_Location(), tolerance);
            }
            builder.Range(edge.edge, edge.low, edge.high);
            builder.SameParameter(edge.edge, true);
            builder.SameRange(edge.edge, true);
        }
    }

    TopoDS_Face make_face(std::size_t k) {
        const Square& square = mesh_.squares[k];
        const Kept::Piece* same = earlier_square(k);
        kept_faces_.push_back(same && std::ranges::all_of(square.pieces, [&](const Piece& piece) {
                                  return kept_edges_.contains(piece.segment);
                              }));
        if (kept_faces_.back()) return same->face;
        BRep_Builder builder;
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        for (const Piece& piece : square.pieces) {
            const EngineEdge& edge = edges_.at(piece.segment);
            builder.Add(wire,
                        edge.edge.Oriented(edge.start == piece.from ? TopAbs_FORWARD : TopAbs_REVERSED));
        }
        wire.Closed(true);
        TopoDS_Face made;
        builder.MakeFace(made, surfaces_[k], Precision::Confusion());
        builder.Add(made, wire);
        return made;
    }

    /// The check of what was made, in place of the engine's checker, which would test again all that the
    /// making proves:
    ///  - an edge's curve is the parameter line of its first square's surface, over the parameter of that
    ///    square's straight parameter line: it lies on that face exactly. A collapsed edge's poles, and so
    ///    its face along it, lie within the tolerance of one point (`collapsed`);
    ///  - a face's one loop runs along the sides of its square, whose surface is the patches over all of it:
    ///    `runs_round` shows that it goes round once, counterclockwise and end to end, so the loop is closed,
    ///    crosses itself nowhere, overhangs no surface and encloses a positive area.
    /// What rests on the patches as the library gives them is tested: that each other face along an edge
    /// meets its curve within the tolerance, once for each edge, and that every face has its corners at
    /// their vertices. What the earlier build made and checked is not checked again. Whether each solid is
    /// closed and outward is left to `bodies_of_t_spline`.
    void check_made() const {
        const double tolerance = mesh_.tolerance;
        require(tolerance <= engine::kToleranceLimit, kTSplineNoValidBody);
        for (std::size_t k = 0; k < faces_.size(); ++k) {
            if (kept_faces_[k]) continue;
            require(runs_round(k), kTSplineNoValidBody);
            for (const Piece& piece : mesh_.squares[k].pieces)
                require(surfaces_[k]
                                ->Value(piece.a.X(), piece.a.Y())
                                .Distance(BRep_Tool::Pnt(vertices_.at(piece.from))) <= tolerance,
                        kTSplineNoValidBody);
        }
        for (const auto& [key, edge] : edges_) {
            if (kept_edges_.contains(key)) continue;
            const std::vector<Use>& list = uses_.at(key);
            // Two faces that run the same way along an edge are turned against each other.
            require(list.size() == 1 || list[0].piece->from != list[1].piece->from, kTSplineNoValidBody);
            if (edge.degenerate) continue;
            double first = 0, last = 0;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge.edge, first, last);
            for (std::size_t n = 1; n < list.size(); ++n) {
                const Use& use = list[n];
                const bool forward = use.piece->from == edge.start;
                const gp_Pnt2d& from = forward ? use.piece->a : use.piece->b;
                const gp_Pnt2d& to = forward ? use.piece->b : use.piece->a;
                for (int step = 0; step <= kSeamSteps; ++step) {
                    const double share = 1.0 * step / kSeamSteps;
                    const gp_Pnt on = surfaces_[use.square]->Value(std::lerp(from.X(), to.X(), share),
                                                                   std::lerp(from.Y(), to.Y(), share));
                    require(on.Distance(curve->Value(std::lerp(edge.low, edge.high, share))) <= tolerance,
                            kTSplineNoValidBody);
                }
            }
        }
    }

    /// Whether the pieces of square `k` run once round its unit square, counterclockwise and end to end,
    /// each along one of its sides, and its surface spans the square.
    bool runs_round(std::size_t k) const {
        const auto near = [](double a, double b) { return std::abs(a - b) <= kKnotTolerance; };
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        surfaces_[k]->Bounds(u0, u1, v0, v1);
        if (!near(u0, 0) || !near(u1, 1) || !near(v0, 0) || !near(v1, 1)) return false;
        const std::vector<Piece>& pieces = mesh_.squares[k].pieces;
        double area = 0, length = 0;
        for (std::size_t n = 0; n < pieces.size(); ++n) {
            const Piece& piece = pieces[n];
            const Piece& next = pieces[(n + 1) % pieces.size()];
            const gp_Pnt2d &a = piece.a, &b = piece.b;
            if (piece.to != next.from || !near(b.X(), next.a.X()) || !near(b.Y(), next.a.Y())) return false;
            const bool alongU = near(a.Y(), b.Y()), alongV = near(a.X(), b.X());
            const double across = alongU ? a.Y() : a.X();
            if (alongU == alongV || !(near(across, 0) || near(across, 1))) return false;
            for (const double c : {a.X(), a.Y()})
                if (c < -kKnotTolerance || c > 1 + kKnotTolerance) return false;
            area += (a.X() * b.Y() - b.X() * a.Y()) / 2;
            length += a.Distance(b);
        }
        // On the sides, a closed path with the square's area and no more than its perimeter goes round once.
        return std::abs(area - 1) <= 1e-9 && std::abs(length - 4) <= 1e-9;
    }

    /// Names the corners of a square that cannot be made.
    [[noreturn]] void fail_square(const Square& square) const {
        auto culprit = std::make_shared<TSplineCulprit>();
        for (const Piece& piece : square.pieces)
            if (piece.from < kMiddle && mesh_.limits.contains(static_cast<std::uint32_t>(piece.from)))
                culprit->face_corners.push_back(mesh_.limits.at(static_cast<std::uint32_t>(piece.from)));
        if (culprit->face_corners.size() != 4) culprit->face_corners.clear();
        fail(kTSplineFaceSurface, culprit);
    }

    const Mesh& mesh_;
    const Kept* earlier_;
    std::vector<std::vector<double>> signatures_;
    std::vector<bool> clean_;
    std::vector<Handle(Geom_BSplineSurface)> surfaces_;
    std::map<SegmentKey, std::vector<Use>> uses_;
    std::map<SegmentKey, EngineEdge> edges_;
    std::set<SegmentKey> kept_edges_;
    /// By square: its face is the earlier build's.
    std::vector<bool> kept_faces_;
    std::map<Node, TopoDS_Vertex> vertices_;
    std::vector<TopoDS_Face> faces_;
    std::vector<std::uint32_t> component_;
    bool outward_ = true;
    engine::ShapeMap<double> least_volumes_;
};

/// Bernstein coefficients of a polynomial in (s, t) of degree (p, q), s fastest.
struct Bernstein {
    int p = 0, q = 0;
    std::vector<double> c;

    Bernstein(int degreeS, int degreeT)
        : p(degreeS), q(degreeT), c(static_cast<std::size_t>((degreeS + 1) * (degreeT + 1)), 0.0) {}
    double& at(int i, int j) { return c[static_cast<std::size_t>(i + (p + 1) * j)]; }
    double at(int i, int j) const { return c[static_cast<std::size_t>(i + (p + 1) * j)]; }
};

/// n choose k, for the degrees of products of bicubics.
double binomial(int n, int k) {
    static const auto table = [] {
        std::array<std::array<double, 8>, 8> made{};
        for (int m = 0; m < 8; ++m) {
            made[m][0] = 1;
            for (int j = 1; j <= m; ++j) made[m][j] = made[m][j - 1] * (m - j + 1) / j;
        }
        return made;
    }();
    return table.at(static_cast<std::size_t>(n)).at(static_cast<std::size_t>(k));
}

Bernstein product(const Bernstein& f, const Bernstein& g) {
    Bernstein made(f.p + g.p, f.q + g.q);
    for (int j = 0; j <= f.q; ++j)
        for (int l = 0; l <= g.q; ++l) {
            const double along = binomial(f.q, j) * binomial(g.q, l) / binomial(made.q, j + l);
            for (int i = 0; i <= f.p; ++i)
                for (int k = 0; k <= g.p; ++k)
                    made.at(i + k, j + l) += along * binomial(f.p, i) * binomial(g.p, k) /
                                             binomial(made.p, i + k) * f.at(i, j) * g.at(k, l);
        }
    return made;
}

Bernstein derivative(const Bernstein& f, bool alongS) {
    Bernstein made(f.p - (alongS ? 1 : 0), f.q - (alongS ? 0 : 1));
    for (int j = 0; j <= made.q; ++j)
        for (int i = 0; i <= made.p; ++i)
            made.at(i, j) =
                alongS ? f.p * (f.at(i + 1, j) - f.at(i, j)) : f.q * (f.at(i, j + 1) - f.at(i, j));
    return made;
}

/// Proves faces of the body apart without the engine, where it can: the surface lies in the hull of its
/// Cartesian control points (the weights are positive), so faces whose boxes of them are apart are apart; and
/// four faces round an inner vertex of four edges make one patch over [0, 2]^2 whose projection on the
/// tangent plane there is one to one where the symmetric part of its Jacobian is positive definite
/// throughout (for x != y, (g(x) - g(y)) . (x - y) is the integral of (x - y)' J (x - y) along the segment):
/// those faces then meet only where their squares do, and none crosses itself. The bound on the Jacobian
/// comes from the Bernstein coefficients of w^2 dS, which are polynomials. What it cannot prove is left to
/// the engine.
class CrossingProof {
public:
    CrossingProof(const Mesh& mesh, const std::vector<Handle(Geom_BSplineSurface)>& surfaces,
                  const std::vector<TopoDS_Face>& faces)
        : mesh_(mesh), surfaces_(surfaces), margin_(Precision::Confusion() + 2 * mesh.tolerance) {
        for (std::size_t k = 0; k < faces.size(); ++k) index_[faces[k]] = k;
        for (const Square& square : mesh.squares) {
            Bnd_Box bounds = bounds_of(square);
            bounds.Enlarge(margin_);
            bounds_.push_back(bounds);
        }
    }

    /// The faces among `faces` that the engine must test for crossings among themselves: those of pairs that
    /// are not proven apart, with every face near them. Only pairs with a face of `fresh` count, and only
    /// those faces need be proven not to cross themselves; all count when it is null. `proven` gets the pairs
    /// of those faces that meet only where they share sides or corners, as proven here or tested before,
    /// whose surfaces the engine need not intersect.
    std::vector<TopoDS_Face> left_to_engine(const std::vector<TopoDS_Face>& faces,
                                            const engine::ShapeSet* fresh,
                                            std::vector<engine::ShapePair>& proven) {
        std::vector<std::size_t> squares;
        std::vector<bool> isFresh(mesh_.squares.size(), false), inBody(mesh_.squares.size(), false);
        for (const TopoDS_Face& face : faces) {
            const std::size_t k = index_.at(face);
            squares.push_back(k);
            inBody[k] = true;
            isFresh[k] = !fresh || fresh->contains(face);
        }
        std::set<std::pair<std::size_t, std::size_t>> together;
        std::vector<bool> whole(mesh_.squares.size(), false);
        prove_blocks(inBody, isFresh, together, whole);

        std::vector<bool> left(mesh_.squares.size(), false);
        std::vector<std::vector<std::size_t>> near(mesh_.squares.size());
        std::set<std::pair<std::size_t, std::size_t>> shown;
        for (std::size_t a = 0; a < squares.size(); ++a)
            for (std::size_t b = a + 1; b < squares.size(); ++b) {
                const std::size_t i = std::min(squares[a], squares[b]), j = std::max(squares[a], squares[b]);
                if (bounds_[i].IsOut(bounds_[j])) continue;
                if (!(isFresh[i] || isFresh[j])) {
                    shown.insert({i, j});
                    continue;
                }
                near[i].push_back(j);
                near[j].push_back(i);
                if (together.contains({i, j}) || apart(i, j) || apart_by_patches(i, j))
                    shown.insert({i, j});
                else
                    left[i] = left[j] = true;
            }
        for (const std::size_t k : squares)
            if (isFresh[k] && !whole[k]) left[k] = true;

        std::vector<bool> tested(mesh_.squares.size(), false);
        for (const std::size_t k : squares)
            if (left[k]) {
                tested[k] = true;
                for (const std::size_t other : near[k]) tested[other] = true;
            }
        std::vector<TopoDS_Face> made;
        std::vector<const TopoDS_Face*> of(mesh_.squares.size(), nullptr);
        for (const TopoDS_Face& face : faces)
            if (tested[index_.at(face)]) made.push_back(face), of[index_.at(face)] = &face;
        for (const auto& [i, j] : shown)
            if (of[i] && of[j]) proven.emplace_back(*of[i], *of[j]);
        return made;
    }

private:
    static gp_Pnt cartesian(const Patch& patch, int k) {
        const double* h = &patch.points[4 * k];
        return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
    }

    /// Whether the control points of two squares lie apart along the normal of either at its middle, or along
    /// the line between their middles.
    bool apart(std::size_t a, std::size_t b) const {
        std::vector<gp_Vec> axes;
        gp_Pnt middle[2];
        for (int side = 0; side < 2; ++side) {
            gp_Vec du, dv;
            surfaces_[side == 0 ? a : b]->D1(0.5, 0.5, middle[side], du, dv);
            if (const gp_Vec normal = du.Crossed(dv); normal.Magnitude() > 0)
                axes.push_back(normal.Normalized());
        }
        if (const gp_Vec between(middle[0], middle[1]); between.Magnitude() > 0)
            axes.push_back(between.Normalized());
        for (const gp_Vec& axis : axes) {
            double low[2] = {1e300, 1e300}, high[2] = {-1e300, -1e300};
            for (int side = 0; side < 2; ++side)
                for (const Patch& patch : mesh_.squares[side == 0 ? a : b].patches)
                    for (int k = 0; k < 16; ++k) {
                        const double at = gp_Vec(cartesian(patch, k).XYZ()).Dot(axis);
                        low[side] = std::min(low[side], at);
                        high[side] = std::max(high[side], at);
                    }
            if (low[1] - high[0] > 2 * margin_ || low[0] - high[1] > 2 * margin_) return true;
        }
        return false;
    }

    /// The Cartesian control points of a patch, their middle and their box grown by the margin.
    struct Hull {
        std::array<gp_XYZ, 16> points;
        gp_XYZ middle;
        Bnd_Box box;
    };
    const std::vector<Hull>& hulls(std::size_t k) {
        auto [at, added] = hulls_.try_emplace(k);
        if (!added) return at->second;
        for (const Patch& patch : mesh_.squares[k].patches) {
            Hull& hull = at->second.emplace_back();
            hull.middle = gp_XYZ(0, 0, 0);
            for (int n = 0; n < 16; ++n) {
                hull.points[n] = cartesian(patch, n).XYZ();
                hull.middle += hull.points[n] / 16;
                hull.box.Add(gp_Pnt(hull.points[n]));
            }
            hull.box.Enlarge(margin_);
        }
        return at->second;
    }

    /// Whether two patches lie apart along the line between their middles or along the normal of either, or
    /// on either side of a plane through one of `corners`: every control point of one strictly on one side,
    /// and of the other on the other, but those within the margin of the corner. The surface lies in the hull
    /// of its control points, so that two such patches meet nowhere but within the margin of the corner.
    bool patches_apart(const Hull& p, const Hull& q, const std::vector<gp_XYZ>& corners) const {
        const auto normal = [](const Hull& h) {
            return (h.points[3] - h.points[0]) ^ (h.points[12] - h.points[0]);
        };
        for (const gp_XYZ& axis : {p.middle - q.middle, normal(p), normal(q)}) {
            if (!(axis.Modulus() > 0)) continue;
            double lowP = 1e300, highP = -1e300, lowQ = 1e300, highQ = -1e300;
            for (const gp_XYZ& point : p.points) {
                lowP = std::min(lowP, point.Dot(axis)), highP = std::max(highP, point.Dot(axis));
            }
            for (const gp_XYZ& point : q.points) {
                lowQ = std::min(lowQ, point.Dot(axis)), highQ = std::max(highQ, point.Dot(axis));
            }
            const double gap = 2 * margin_ * axis.Modulus();
            if (lowP - highQ > gap || lowQ - highP > gap) return true;
        }
        for (const gp_XYZ& corner : corners) {
            // The ways from the corner to the control points, those of `q` turned round: a plane through the
            // corner parts the two where some axis makes an acute angle with all of them.
            std::vector<gp_XYZ> ways;
            for (const auto& [hull, sign] : {std::pair{&p, 1.0}, std::pair{&q, -1.0}})
                for (const gp_XYZ& point : hull->points)
                    if (const gp_XYZ way = point - corner; way.Modulus() > margin_)
                        ways.push_back(sign * way / way.Modulus());
            if (acute_to_all(ways)) return true;
        }
        return false;
    }

    /// Whether some axis makes an acute angle with each of the unit vectors `ways`, as the perceptron finds
    /// it: starting from their sum, it adds each that it misses, and stops after as many rounds as would find
    /// an axis that clears every one by a hundredth.
    static bool acute_to_all(const std::vector<gp_XYZ>& ways) {
        constexpr int kRounds = 10000;
        gp_XYZ axis(0, 0, 0);
        for (const gp_XYZ& way : ways) axis += way;
        for (int round = 0; round < kRounds; ++round) {
            const auto missed =
                std::ranges::find_if(ways, [&](const gp_XYZ& way) { return !(way.Dot(axis) > 0); });
            if (missed == ways.end()) return true;
            axis += *missed;
        }
        return false;
    }

    /// Whether squares `a` and `b`, which share no side, meet nowhere but at the corners they share: each two
    /// of their patches whose boxes meet are `patches_apart`. Faces refined towards stars and corners have
    /// hundreds of patches, whose hulls hug the surface where the hull of the whole face does not, as across
    /// a thin wall or round a star.
    bool apart_by_patches(std::size_t a, std::size_t b) {
        const Square &one = mesh_.squares[a], &other = mesh_.squares[b];
        std::vector<gp_XYZ> corners;
        for (const Piece& mine : one.pieces)
            for (const Piece& theirs : other.pieces) {
                if (mine.segment == theirs.segment) return false;
                if (mine.from == theirs.from) {
                    const gp_Pnt at = surfaces_[a]->Value(mine.a.X(), mine.a.Y());
                    corners.push_back(at.XYZ());
                }
            }
        const std::vector<Hull>& ones = hulls(a);
        std::vector<const Hull*> others;
        for (const Hull& hull : hulls(b))
            if (!hull.box.IsOut(bounds_[a])) others.push_back(&hull);
        for (const Hull& p : ones) {
            if (p.box.IsOut(bounds_[b])) continue;
            for (const Hull* q : others)
                if (!p.box.IsOut(q->box) && !patches_apart(p, *q, corners)) return false;
        }
        return true;
    }

    /// w^2 times the derivatives of each patch of square `k` along its s and t, per coordinate.
    struct Derivatives {
        std::array<Bernstein, 3> s{Bernstein(0, 0), Bernstein(0, 0), Bernstein(0, 0)};
        std::array<Bernstein, 3> t{Bernstein(0, 0), Bernstein(0, 0), Bernstein(0, 0)};
    };
    const std::vector<Derivatives>& derivatives(std::size_t k) {
        auto [at, added] = derivatives_.try_emplace(k);
        if (!added) return at->second;
        for (const Patch& patch : mesh_.squares[k].patches) {
            Bernstein w(3, 3);
            std::array<Bernstein, 3> point{Bernstein(3, 3), Bernstein(3, 3), Bernstein(3, 3)};
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i) {
                    const double* h = &patch.points[4 * (j * 4 + i)];
                    for (int c = 0; c < 3; ++c) point[c].at(i, j) = h[c];
                    w.at(i, j) = h[3];
                }
            const double ds = patch.range[1] - patch.range[0], dt = patch.range[3] - patch.range[2];
            Derivatives& made = at->second.emplace_back();
            for (int c = 0; c < 3; ++c) {
                made.s[c] = product(derivative(point[c], true), w);
                made.t[c] = product(derivative(point[c], false), w);
                const Bernstein ws = product(point[c], derivative(w, true));
                const Bernstein wt = product(point[c], derivative(w, false));
                for (std::size_t n = 0; n < made.s[c].c.size(); ++n)
                    made.s[c].c[n] = (made.s[c].c[n] - ws.c[n]) / ds;
                for (std::size_t n = 0; n < made.t[c].c.size(); ++n)
                    made.t[c].c[n] = (made.t[c].c[n] - wt.c[n]) / dt;
            }
        }
        return at->second;
    }

    /// One of the four squares round a vertex: where the vertex lies on it, and the directions of its two
    /// edges from there, in its own coordinates and in the block's.
    struct Quarter {
        std::size_t square;
        gp_Pnt2d corner;
        std::array<gp_Vec2d, 2> own;
        std::array<SegmentKey, 2> edges;
        std::array<gp_Vec2d, 2> block;
    };

    void prove_blocks(const std::vector<bool>& inBody, const std::vector<bool>& isFresh,
                      std::set<std::pair<std::size_t, std::size_t>>& together, std::vector<bool>& whole) {
        std::map<Node, std::vector<std::size_t>> round;
        for (std::size_t k = 0; k < mesh_.squares.size(); ++k)
            if (inBody[k])
                for (const Piece& piece : mesh_.squares[k].pieces)
                    if (piece.from < kMiddle) round[piece.from].push_back(k);
        for (const auto& [vertex, squares] : round) {
            if (squares.size() != 4 ||
                std::ranges::none_of(squares, [&](std::size_t k) { return isFresh[k]; }))
                continue;
            std::vector<Quarter> quarters;
            if (!quarters_of(vertex, squares, quarters) || !one_to_one(quarters)) continue;
            for (const Quarter& a : quarters) {
                whole[a.square] = true;
                for (const Quarter& b : quarters)
                    if (a.square < b.square) together.insert({a.square, b.square});
            }
        }
    }

    /// The four squares round `vertex` as quarters of one block; false where they do not make one.
    bool quarters_of(Node vertex, const std::vector<std::size_t>& squares,
                     std::vector<Quarter>& quarters) const {
        for (const std::size_t k : squares) {
            const Square& square = mesh_.squares[k];
            if (square.pieces.size() != 4) return false;
            Quarter& quarter = quarters.emplace_back();
            quarter.square = k;
            int found = 0;
            for (std::size_t n = 0; n < 4; ++n) {
                const Piece& piece = square.pieces[n];
                if (std::get<0>(piece.segment) != 0 || std::get<2>(piece.segment) != 0) return false;
                if (piece.from == vertex) {
                    quarter.corner = piece.a;
                    quarter.own[0] = gp_Vec2d(piece.a, piece.b);
                    quarter.edges[0] = piece.segment;
                    ++found;
                }
                if (piece.to == vertex) {
                    quarter.own[1] = gp_Vec2d(piece.b, piece.a);
                    quarter.edges[1] = piece.segment;
                    ++found;
                }
            }
            if (found != 2 || std::abs(quarter.own[0].Dot(quarter.own[1])) > kKnotTolerance) return false;
            for (const gp_Vec2d& side : quarter.own)
                if (std::abs(side.Magnitude() - 1) > kKnotTolerance ||
                    (std::abs(side.X()) > kKnotTolerance && std::abs(side.Y()) > kKnotTolerance))
                    return false;
        }
        // The directions of the four edges in the block: those of the first quarter along +u and +v, and each
        // other edge opposite the one that is not its quarter's partner.
        std::map<SegmentKey, gp_Vec2d> direction{{quarters[0].edges[0], gp_Vec2d(1, 0)},
                                                 {quarters[0].edges[1], gp_Vec2d(0, 1)}};
        for (int pass = 0; pass < 4; ++pass)
            for (const Quarter& quarter : quarters)
                for (int e = 0; e < 2; ++e) {
                    const auto known = direction.find(quarter.edges[e]);
                    if (known == direction.end() || direction.contains(quarter.edges[1 - e])) continue;
                    const gp_Vec2d turned(-known->second.Y(), known->second.X());
                    const bool taken = std::ranges::any_of(direction, [&](const auto& entry) {
                        return entry.second.IsEqual(turned, 1e-12, 1e-12);
                    });
                    direction[quarter.edges[1 - e]] = taken ? -turned : turned;
                }
        if (direction.size() != 4) return false;
        std::set<std::pair<int, int>> seen;
        for (Quarter& quarter : quarters) {
            for (int e = 0; e < 2; ++e) quarter.block[e] = direction.at(quarter.edges[e]);
            const gp_Vec2d middle = quarter.block[0] + quarter.block[1];
            if (std::abs(quarter.block[0].Dot(quarter.block[1])) > 1e-12 ||
                !seen.insert({static_cast<int>(std::lround(middle.X())),
                              static_cast<int>(std::lround(middle.Y()))})
                     .second)
                return false;
        }
        // Each edge between two quarters runs alike on both.
        for (std::size_t a = 0; a < 4; ++a)
            for (std::size_t b = a + 1; b < 4; ++b)
                for (int e = 0; e < 2; ++e)
                    for (int f = 0; f < 2; ++f) {
                        if (quarters[a].edges[e] != quarters[b].edges[f]) continue;
                        for (const double along : {0.25, 0.5, 0.75}) {
                            const gp_Pnt2d x = quarters[a].corner.Translated(along * quarters[a].own[e]);
                            const gp_Pnt2d y = quarters[b].corner.Translated(along * quarters[b].own[f]);
                            if (surfaces_[quarters[a].square]
                                    ->Value(x.X(), x.Y())
                                    .Distance(surfaces_[quarters[b].square]->Value(y.X(), y.Y())) >
                                mesh_.tolerance)
                                return false;
                        }
                    }
        return true;
    }

    /// Whether the block's projection on its tangent plane at the vertex is one to one, by the bound on its
    /// Jacobian.
    bool one_to_one(const std::vector<Quarter>& quarters) {
        // The block's derivatives at the vertex, from the first quarter, and the projection that makes them
        // the unit vectors.
        const Quarter& first = quarters[0];
        gp_Pnt at;
        gp_Vec ds, dt;
        surfaces_[first.square]->D1(first.corner.X(), first.corner.Y(), at, ds, dt);
        const auto along = [&](const Quarter& quarter, const gp_Vec2d& block, const gp_Vec& s,
                               const gp_Vec& t) {
            // The block direction in the quarter's own coordinates: own = sum of block components.
            const gp_Vec2d own = block.X() * quarter.own[0] * quarter.block[0].X() +
                                 block.X() * quarter.own[1] * quarter.block[1].X() +
                                 block.Y() * quarter.own[0] * quarter.block[0].Y() +
                                 block.Y() * quarter.own[1] * quarter.block[1].Y();
            return own.X() * s + own.Y() * t;
        };
        const gp_Vec du = along(first, gp_Vec2d(1, 0), ds, dt), dv = along(first, gp_Vec2d(0, 1), ds, dt);
        const double g11 = du.Dot(du), g12 = du.Dot(dv), g22 = dv.Dot(dv), det = g11 * g22 - g12 * g12;
        if (!(det > 1e-24 * g11 * g22)) return false;
        const gp_Vec rowU = (g22 * du - g12 * dv) / det, rowV = (g11 * dv - g12 * du) / det;

        std::vector<std::array<double, 4>> bounds;  // of the diagonal and both cross terms, per patch
        for (const Quarter& quarter : quarters) {
            // Which of the quarter's own directions, with which sign, runs along the block's u and v.
            const gp_Vec2d ownU =
                quarter.own[0] * quarter.block[0].X() + quarter.own[1] * quarter.block[1].X();
            const gp_Vec2d ownV =
                quarter.own[0] * quarter.block[0].Y() + quarter.own[1] * quarter.block[1].Y();
            for (const Derivatives& d : derivatives(quarter.square)) {
                const auto row = [&](const gp_Vec& projection, const gp_Vec2d& own, std::size_t n) {
                    const std::array<Bernstein, 3>& w2 = std::abs(own.X()) > 0.5 ? d.s : d.t;
                    const double sign = std::abs(own.X()) > 0.5 ? own.X() : own.Y();
                    if (n >= w2[0].c.size()) return std::numeric_limits<double>::quiet_NaN();
                    return sign * (projection.X() * w2[0].c[n] + projection.Y() * w2[1].c[n] +
                                   projection.Z() * w2[2].c[n]);
                };
                double a = std::numeric_limits<double>::infinity(), c = a, b1 = 0, b2 = 0;
                const std::size_t count = std::max(d.s[0].c.size(), d.t[0].c.size());
                for (std::size_t n = 0; n < count; ++n) {
                    const double uu = row(rowU, ownU, n), vv = row(rowV, ownV, n);
                    const double uv = row(rowU, ownV, n), vu = row(rowV, ownU, n);
                    if (!std::isnan(uu)) a = std::min(a, uu);
                    if (!std::isnan(vv)) c = std::min(c, vv);
                    if (!std::isnan(uv)) b1 = std::max(b1, std::abs(uv));
                    if (!std::isnan(vu)) b2 = std::max(b2, std::abs(vu));
                }
                bounds.push_back({a, c, b1, b2});
            }
        }
        // The cross terms weigh alike once the block's v and the projection's second coordinate are both
        // scaled by the same factor, which leaves the diagonal as it is; the scaled domain is still convex.
        double most1 = 0, most2 = 0;
        for (const auto& [a, c, b1, b2] : bounds) most1 = std::max(most1, b1), most2 = std::max(most2, b2);
        const double scale = most1 > 0 && most2 > 0 ? std::sqrt(most1 / most2) : 1;
        for (const auto& [a, c, b1, b2] : bounds) {
            const double b = (b1 / scale + scale * b2) / 2;
            if (!(a > 0 && c > 0 && a * c > (1 + 1e-6) * b * b)) return false;
        }
        return true;
    }

    const Mesh& mesh_;
    const std::vector<Handle(Geom_BSplineSurface)>& surfaces_;
    const double margin_;
    engine::ShapeMap<std::size_t> index_;
    std::vector<Bnd_Box> bounds_;
    std::map<std::size_t, std::vector<Derivatives>> derivatives_;
    std::map<std::size_t, std::vector<Hull>> hulls_;
};

/// Fails with the culprit of the first crossing. Where `fresh` is given, the other faces were found not to
/// cross one another before, and only faces near the fresh ones are tested. The engine tests what the proof
/// leaves.
void check_crossings(const TopoDS_Shape& shape, const engine::ShapeSet* fresh, CrossingProof& proof) {
    std::vector<engine::ShapePair> proven;
    const std::vector<TopoDS_Face> left = proof.left_to_engine(engine::faces_in(shape), fresh, proven);
    if (left.empty()) return;
    // One pair that meets names the culprit: the engine need not look for the rest.
    const auto found = engine::first_crossings(engine::compound_of(left), proven);
    require(found.has_value(), kTSplineFacesIntersect);
    if (found->empty()) return;
    // The pair may be edges or vertices: the culprit is a face holding each, other than the other part's
    // where there is one.
    const auto holds = [](const TopoDS_Shape& face, const TopoDS_Shape& part) {
        if (face.IsSame(part)) return true;
        for (TopExp_Explorer it(face, part.ShapeType()); it.More(); it.Next())
            if (it.Current().IsSame(part)) return true;
        return false;
    };
    const auto face_of = [&](const TopoDS_Shape& part, const TopoDS_Shape& apart) {
        TopoDS_Shape first;
        for (const TopoDS_Face& face : left) {
            if (!holds(face, part)) continue;
            if (!holds(face, apart)) return TopoDS_Shape(face);
            if (first.IsNull()) first = face;
        }
        return first;
    };
    auto culprit = std::make_shared<TSplineCulprit>();
    culprit->first = face_of(found->front().first, found->front().second);
    culprit->second = face_of(found->front().second, culprit->first);
    fail(kTSplineFacesIntersect, culprit);
}

}  // namespace

std::vector<BODY*> bodies_of_t_spline(const TSplineBodyRequest& request) {
    require(request.surface != 0, error::kNullInput);
    const Mesh mesh = read_mesh(request.surface, request.change_patch);
    const std::shared_ptr<const Kept> last = request.reuse ? LastBuild::get() : nullptr;
    Builder builder(mesh, last.get());
    const std::vector<TopoDS_Shape> components =
        engine::guarded([&] { return builder.components(); }, kTSplineNoValidBody);

    std::vector<TopoDS_Shape> bodies;
    if (request.per_component) {
        bodies = components;
    } else {
        TopoDS_Compound all;
        BRep_Builder compound;
        compound.MakeCompound(all);
        for (const TopoDS_Shape& component : components) compound.Add(all, component);
        bodies.push_back(all);
    }
    // What the earlier build checked is not checked again: its faces, and the pairs of them that it tested
    // for crossings. The builder has checked the rest of what it made.
    const engine::ShapeMap<std::uint32_t> testedWith = builder.tested_before();
    CrossingProof proof(mesh, builder.surfaces(), builder.faces());
    engine::CommitOptions options;
    options.sheet_sides = Sides::kDoubleOutside;
    std::vector<BODY*> made;
    for (const TopoDS_Shape& shape : bodies) {
        engine::guarded(
            [&] {
                for (TopExp_Explorer solid(shape, TopAbs_SOLID); solid.More(); solid.Next())
                    require(engine::is_closed(solid.Current()) &&
                                (builder.outward() ||
                                 engine::volume_of(solid.Current()) > builder.least_volume(solid.Current())),
                            kTSplineNoValidBody);
            },
            kTSplineNoValidBody);
        if (request.check_crossings) {
            if (testedWith.empty()) {
                check_crossings(shape, nullptr, proof);
            } else {
                // A face of an unchanged square is, as a set of points, the face that was tested: only
                // faces of changed squares are fresh, and those tested apart, in bodies of their own, all
                // but those of the largest such group.
                engine::ShapeSet fresh;
                std::map<std::uint32_t, std::vector<TopoDS_Face>> groups;
                for (const TopoDS_Face& face : engine::faces_in(shape)) {
                    if (const auto with = testedWith.find(face); with != testedWith.end())
                        groups[with->second].push_back(face);
                    else
                        fresh.insert(face);
                }
                std::uint32_t largest = 0;
                std::size_t most = 0;
                for (const auto& [with, faces] : groups)
                    if (faces.size() > most) largest = with, most = faces.size();
                for (const auto& [with, faces] : groups)
                    if (with != largest) fresh.insert(faces.begin(), faces.end());
                check_crossings(shape, &fresh, proof);
            }
        }
        // The body gets geometry of its own, so that nothing done to it reaches what the next build keeps.
        // That copy shares no engine shape with anything else, so it is committed as it stands, without the
        // second copy that `engine::make_body` takes.
        const TopoDS_Shape own =
            engine::guarded([&] { return engine::working_copy(shape, /*share_geometry=*/false).shape; });
        BODY* body = made.emplace_back(create<BODY>());
        engine::commit(body, own, {}, options);
    }
    LastBuild::set(builder.kept(request.per_component, request.check_crossings));
    return made;
}

}  // namespace VEK::ops
