#include "platform/vek/ops/tsplineBody.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>

#include <BRepLib.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Wire.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/shapeMaps.h"

namespace VEK::ops {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;

/// Patch boundaries closer than this in a face's square are one knot line.
constexpr double kKnotTolerance = 1e-12;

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

/// The squares of one face. The sides of a four-sided face whose edges an n-gon splits are split at their
/// middles too.
void add_squares(const Mesh& mesh, const RawFace& face, const std::set<std::uint32_t>& split,
                 std::vector<Square>& squares) {
    const std::size_t n = face.sides.size();
    auto head = [&](std::size_t k) { return face.sides[(k + 1) % n].tail; };
    auto border = [&](std::size_t k) { return face.sides[k].neighbour == kNone; };
    if (face.corners.size() == 4) {
        Square& square = squares.emplace_back();
        square.face = face.id;
        for (const auto& [index, patch] : face.patches) {
            if (index != 0) fail_face(mesh, face);
            square.patches.push_back(patch);
        }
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
    // An n-gon: square k has corner k at (0, 0), the middle of side k at (1, 0), the centre at (1, 1) and
    // the middle of side k - 1 at (0, 1).
    if (face.corners.size() != n) fail_face(mesh, face);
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

Mesh read_mesh(tsplines_TSplineSurface surface) {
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
        if (tsplines_TSplineSurface_exists(surface, id, 1)) faces.push_back(read_face(mesh, surface, id));
    require(!faces.empty(), kTSplineNoFaces);

    std::set<std::uint32_t> split;
    for (const RawFace& face : faces)
        if (face.corners.size() != 4)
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

/// The face's patches as one B-spline over its square, with triple knots between patches; null when they do
/// not make a grid.
Handle(Geom_BSplineSurface) surface_of(const Square& face) {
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
    /// All the faces, as they were checked.
    TopoDS_Shape faces;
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
        for (std::size_t k = 0; k < shells.size(); ++k) {
            if (!closed[k]) {
                shapes.push_back(shells[k]);
                continue;
            }
            shells[k].Closed(true);
            TopoDS_Solid solid;
            builder.MakeSolid(solid);
            builder.Add(solid, shells[k]);
            if (enclosed(roots[k], groups) < 0) {
                builder.MakeSolid(solid);
                builder.Add(solid, shells[k].Reversed());
            }
            shapes.push_back(solid);
        }
        return shapes;
    }

    /// The earlier build whose pieces this one took; null for none.
    const Kept* earlier() const { return earlier_; }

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
        made->faces = engine::compound_of(faces_);
        return made;
    }

private:
    /// The signed volume that the faces of shell `shell` enclose, by Gauss quadrature on each patch of their
    /// surfaces: only its sign is used, to turn a solid outward.
    double enclosed(std::size_t root, UnionFind& groups) {
        static constexpr std::array kNodes{0.1127016653792583, 0.5, 0.8872983346207417};
        static constexpr std::array kWeights{5.0 / 18, 8.0 / 18, 5.0 / 18};
        double volume = 0;
        for (std::size_t k = 0; k < mesh_.squares.size(); ++k) {
            if (groups.find(k) != root) continue;
            const Handle(Geom_BSplineSurface)& surface = surfaces_[k];
            for (int i = 1; i < surface->NbUKnots(); ++i)
                for (int j = 1; j < surface->NbVKnots(); ++j) {
                    const double u0 = surface->UKnot(i), u1 = surface->UKnot(i + 1);
                    const double v0 = surface->VKnot(j), v1 = surface->VKnot(j + 1);
                    for (std::size_t a = 0; a < kNodes.size(); ++a)
                        for (std::size_t b = 0; b < kNodes.size(); ++b) {
                            gp_Pnt p;
                            gp_Vec du, dv;
                            surface->D1(u0 + (u1 - u0) * kNodes[a], v0 + (v1 - v0) * kNodes[b], p, du, dv);
                            volume += kWeights[a] * kWeights[b] * (u1 - u0) * (v1 - v0) *
                                      gp_Vec(p.XYZ()).Dot(du.Crossed(dv)) / 3;
                        }
                }
        }
        return volume;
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
                engine::attempt([&] { surface = surface_of(square); });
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
        if (const Kept::Piece* same = earlier_square(k);
            same && std::ranges::all_of(square.pieces, [&](const Piece& piece) {
                return kept_edges_.contains(piece.segment);
            }))
            return same->face;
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
    std::map<Node, TopoDS_Vertex> vertices_;
    std::vector<TopoDS_Face> faces_;
    std::vector<std::uint32_t> component_;
};

/// Fails with the culprit of the first crossing. Where `fresh` is given, the other faces were found not to
/// cross one another before, and only faces near the fresh ones are tested.
void check_crossings(const TopoDS_Shape& shape, const engine::ShapeSet* fresh) {
    TopoDS_Shape tested = shape;
    if (fresh) {
        const std::vector<TopoDS_Face> all = engine::faces_in(shape);
        Bnd_Box zone;
        for (const TopoDS_Face& face : all)
            if (fresh->contains(face)) zone.Add(engine::loose_bounds(face));
        if (zone.IsVoid()) return;
        std::vector<TopoDS_Face> near;
        for (const TopoDS_Face& face : all)
            if (!zone.IsOut(engine::loose_bounds(face))) near.push_back(face);
        tested = engine::compound_of(near);
    }
    const auto found = engine::crossings(tested);
    require(found.has_value(), kTSplineFacesIntersect);
    if (found->empty()) return;
    auto culprit = std::make_shared<TSplineCulprit>();
    culprit->first = found->front().first;
    culprit->second = found->front().second;
    fail(kTSplineFacesIntersect, culprit);
}

}  // namespace

std::vector<BODY*> bodies_of_t_spline(const TSplineBodyRequest& request) {
    require(request.surface != 0, error::kNullInput);
    const Mesh mesh = read_mesh(request.surface);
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
    // for crossings.
    const Kept* earlier = builder.earlier();
    engine::Expectation expectation;
    if (earlier) expectation.input = earlier->faces;
    const engine::ShapeMap<std::uint32_t> testedWith = builder.tested_before();
    engine::CommitOptions options;
    options.sheet_sides = Sides::kDoubleOutside;
    std::vector<BODY*> made;
    for (const TopoDS_Shape& shape : bodies) {
        engine::check(shape, kTSplineNoValidBody, expectation);
        if (request.check_crossings) {
            if (testedWith.empty()) {
                check_crossings(shape, nullptr);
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
                check_crossings(shape, &fresh);
            }
        }
        made.push_back(engine::make_body(shape, {}, options));
    }
    LastBuild::set(builder.kept(request.per_component, request.check_crossings));
    return made;
}

}  // namespace VEK::ops
