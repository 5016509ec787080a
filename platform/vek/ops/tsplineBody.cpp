#include "platform/vek/ops/tsplineBody.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>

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

namespace VEK::ops {
namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;

/// Patch boundaries closer than this in a face's square are one knot line.
constexpr double kKnotTolerance = 1e-12;

/// One link of a face, with where its ends lie in the face's square.
struct Side {
    std::uint32_t tail = kNone;
    std::uint32_t head = kNone;
    std::uint32_t edge = kNone;
    std::uint32_t neighbour = kNone;
    gp_Pnt2d from, to;
};

struct Patch {
    std::array<double, 4> range;  // u0, u1, v0, v1
    std::array<double, 64> points;
};

struct FaceData {
    std::uint32_t id = kNone;
    std::vector<Side> sides;
    std::vector<std::uint32_t> corners;  // the tails of corner links
    std::vector<Patch> patches;
};

/// What the builder reads of the surface before the engine runs.
struct Mesh {
    std::vector<FaceData> faces;  // by ascending id
    std::map<std::uint32_t, position> limits;
    std::map<std::uint32_t, position> controls;
    double size = 1;
};

[[noreturn]] void fail_face(const Mesh& mesh, const FaceData& face) {
    auto culprit = std::make_shared<TSplineCulprit>();
    for (const std::uint32_t corner : face.corners) {
        const auto limit = mesh.limits.find(corner);
        culprit->face_corners.push_back(limit != mesh.limits.end() ? limit->second
                                                                   : mesh.controls.at(corner));
    }
    fail(kTSplineFaceSurface, culprit);
}

[[noreturn]] void fail_edge(const position& start, const position& end) {
    auto culprit = std::make_shared<TSplineCulprit>();
    culprit->edge_ends = {start, end};
    fail(kTSplineEdgeCurve, culprit);
}

Mesh read_mesh(tsplines_TSplineSurface surface) {
    Mesh mesh;
    const std::uint32_t end = tsplines_TSplineSurface_topoEnd(surface);
    box extent;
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
    for (std::uint32_t id = 0; id < end; ++id) {
        if (!tsplines_TSplineSurface_exists(surface, id, 1)) continue;
        FaceData& face = mesh.faces.emplace_back();
        face.id = id;
        std::uint32_t count = 0;
        tsplines_Face_sides(surface, id, nullptr, &count);
        std::vector<tsplines_FaceSide> sides(count);
        if (!tsplines_Face_sides(surface, id, sides.data(), &count) || count < 3) fail_face(mesh, face);
        for (std::size_t k = 0; k < sides.size(); ++k) {
            const tsplines_FaceSide& side = sides[k];
            const tsplines_FaceSide& next = sides[(k + 1) % sides.size()];
            face.sides.push_back({side.tail, next.tail, side.edge, side.neighbour, gp_Pnt2d(side.s, side.t),
                                  gp_Pnt2d(next.s, next.t)});
            if (side.corner) face.corners.push_back(side.tail);
        }
        const std::uint32_t patches = tsplines_CFnExtract_patchCount(surface, id);
        for (std::uint32_t p = 0; p < patches; ++p) {
            Patch& patch = face.patches.emplace_back();
            if (!tsplines_CFnExtract_patch(surface, id, p, patch.range.data(), patch.points.data()))
                fail_face(mesh, face);
            for (int k = 0; k < 16; ++k) {
                const double* h = &patch.points[4 * k];
                if (!(h[3] > 0) || !std::isfinite(h[0]) || !std::isfinite(h[1]) || !std::isfinite(h[2]))
                    fail_face(mesh, face);
                extent |= position(h[0] / h[3], h[1] / h[3], h[2] / h[3]);
            }
        }
        if (face.patches.empty() || face.corners.size() != 4) fail_face(mesh, face);
    }
    require(!mesh.faces.empty(), kTSplineNoFaces);
    mesh.size = std::max(extent.diagonal().len(), 1e-3);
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
Handle(Geom_BSplineSurface) surface_of(const FaceData& face) {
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
    side_curve(const Handle(Geom_BSplineSurface) & surface, const Side& side, double& low, double& high) {
    const bool alongU = std::abs(side.from.Y() - side.to.Y()) <= kKnotTolerance;
    const bool alongV = std::abs(side.from.X() - side.to.X()) <= kKnotTolerance;
    if (alongU == alongV) return nullptr;
    const double a = alongU ? side.from.X() : side.from.Y(), b = alongU ? side.to.X() : side.to.Y();
    low = std::min(a, b);
    high = std::max(a, b);
    if (high - low <= kKnotTolerance) return nullptr;
    Handle(Geom_BSplineCurve) line = Handle(Geom_BSplineCurve)::DownCast(
        alongU ? surface->VIso(side.from.Y()) : surface->UIso(side.from.X()));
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

/// The engine edge of a T-spline edge, with the vertex at which its curve starts.
struct EngineEdge {
    TopoDS_Edge edge;
    std::uint32_t start = kNone;
    double low = 0, high = 0;
    bool degenerate = false;
};

class Builder {
public:
    explicit Builder(const Mesh& mesh) : mesh_(mesh) {}

    /// The components as engine shapes, in the order of their lowest face ids.
    std::vector<TopoDS_Shape> components() {
        make_surfaces();
        make_edges();
        std::vector<TopoDS_Face> faces;
        for (std::size_t k = 0; k < mesh_.faces.size(); ++k) faces.push_back(make_face(k));

        std::map<std::uint32_t, std::size_t> byId;
        for (std::size_t k = 0; k < mesh_.faces.size(); ++k) byId[mesh_.faces[k].id] = k;
        UnionFind groups(mesh_.faces.size());
        for (std::size_t k = 0; k < mesh_.faces.size(); ++k)
            for (const Side& side : mesh_.faces[k].sides)
                if (const auto across = byId.find(side.neighbour); across != byId.end())
                    groups.join(k, across->second);

        std::vector<TopoDS_Shape> shapes;
        std::map<std::size_t, std::size_t> shapeOf;
        std::vector<bool> closed;
        std::vector<TopoDS_Shell> shells;
        BRep_Builder builder;
        for (std::size_t k = 0; k < mesh_.faces.size(); ++k) {
            const std::size_t root = groups.find(k);
            auto [at, added] = shapeOf.try_emplace(root, shells.size());
            if (added) {
                builder.MakeShell(shells.emplace_back());
                closed.push_back(true);
            }
            builder.Add(shells[at->second], faces[k]);
            for (const Side& side : mesh_.faces[k].sides)
                if (side.neighbour == kNone && !edges_.at(side.edge).degenerate) closed[at->second] = false;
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
            if (engine::volume_of(solid) < 0) {
                builder.MakeSolid(solid);
                builder.Add(solid, shells[k].Reversed());
            }
            shapes.push_back(solid);
        }
        return shapes;
    }

private:
    void make_surfaces() {
        for (const FaceData& face : mesh_.faces) {
            Handle(Geom_BSplineSurface) surface;
            engine::attempt([&] { surface = surface_of(face); });
            if (surface.IsNull()) fail_face(mesh_, face);
            surfaces_.push_back(surface);
        }
    }

    /// A vertex for each T-spline vertex; those joined by collapsed edges share one.
    void make_edges() {
        const double tolerance = 1e-9 * mesh_.size;
        struct Use {
            std::size_t face;
            const Side* side;
        };
        std::map<std::uint32_t, std::vector<Use>> uses;
        for (std::size_t k = 0; k < mesh_.faces.size(); ++k)
            for (const Side& side : mesh_.faces[k].sides) uses[side.edge].push_back({k, &side});

        std::map<std::uint32_t, Handle(Geom_BSplineCurve)> curves;
        std::vector<std::uint32_t> vertexIds;
        for (const auto& [id, point] : mesh_.controls) vertexIds.push_back(id);
        std::map<std::uint32_t, std::size_t> vertexIndex;
        for (std::size_t k = 0; k < vertexIds.size(); ++k) vertexIndex[vertexIds[k]] = k;
        UnionFind poles(vertexIds.size());
        for (const auto& [id, list] : uses) {
            const Use& owner = list.front();
            EngineEdge& made = edges_[id];
            Handle(Geom_BSplineCurve) curve;
            engine::attempt(
                [&] { curve = side_curve(surfaces_[owner.face], *owner.side, made.low, made.high); });
            if (curve.IsNull() || list.size() > 2)
                fail_edge(end_of(owner.side->tail), end_of(owner.side->head));
            const bool ascending =
                owner.side->from.X() + owner.side->from.Y() < owner.side->to.X() + owner.side->to.Y();
            made.start = ascending ? owner.side->tail : owner.side->head;
            made.degenerate = list.size() == 1 && collapsed(curve, tolerance);
            if (made.degenerate)
                poles.join(vertexIndex.at(owner.side->tail), vertexIndex.at(owner.side->head));
            curves[id] = curve;
        }

        BRep_Builder builder;
        std::map<std::size_t, TopoDS_Vertex> made;
        for (std::size_t k = 0; k < vertexIds.size(); ++k) {
            const std::size_t root = poles.find(k);
            if (!made.contains(root))
                builder.MakeVertex(made[root], engine_point(end_of(vertexIds[root])), tolerance);
            vertices_[vertexIds[k]] = made[root];
        }

        for (auto& [id, edge] : edges_) {
            const std::vector<Use>& list = uses.at(id);
            const Side& side = *list.front().side;
            const std::uint32_t end = edge.start == side.tail ? side.head : side.tail;
            if (edge.degenerate) {
                builder.MakeEdge(edge.edge);
                builder.Degenerated(edge.edge, true);
            } else {
                builder.MakeEdge(edge.edge, curves.at(id), tolerance);
            }
            builder.Add(edge.edge, vertices_.at(edge.start).Oriented(TopAbs_FORWARD));
            builder.Add(edge.edge, vertices_.at(end).Oriented(TopAbs_REVERSED));
            for (const Use& use : list) {
                const bool forward = use.side->tail == edge.start;
                const gp_Pnt2d& from = forward ? use.side->from : use.side->to;
                const gp_Pnt2d& to = forward ? use.side->to : use.side->from;
                if (list.size() == 2 && use.side->tail == use.side->head)
                    fail_edge(end_of(side.tail), end_of(side.head));
                builder.UpdateEdge(edge.edge, straight(from, to, edge.low, edge.high), surfaces_[use.face],
                                   TopLoc_Location(), tolerance);
            }
            builder.Range(edge.edge, edge.low, edge.high);
            builder.SameParameter(edge.edge, true);
            builder.SameRange(edge.edge, true);
        }
    }

    TopoDS_Face make_face(std::size_t k) {
        const FaceData& face = mesh_.faces[k];
        BRep_Builder builder;
        TopoDS_Wire wire;
        builder.MakeWire(wire);
        for (const Side& side : face.sides) {
            const EngineEdge& edge = edges_.at(side.edge);
            builder.Add(wire, edge.edge.Oriented(edge.start == side.tail ? TopAbs_FORWARD : TopAbs_REVERSED));
        }
        wire.Closed(true);
        TopoDS_Face made;
        builder.MakeFace(made, surfaces_[k], Precision::Confusion());
        builder.Add(made, wire);
        return made;
    }

    position end_of(std::uint32_t vertex) const {
        const auto limit = mesh_.limits.find(vertex);
        return limit != mesh_.limits.end() ? limit->second : mesh_.controls.at(vertex);
    }

    static gp_Pnt engine_point(const position& p) { return gp_Pnt(p.x(), p.y(), p.z()); }

    const Mesh& mesh_;
    std::vector<Handle(Geom_BSplineSurface)> surfaces_;
    std::map<std::uint32_t, EngineEdge> edges_;
    std::map<std::uint32_t, TopoDS_Vertex> vertices_;
};

/// Fails with the culprit of the first crossing.
void check_crossings(const TopoDS_Shape& shape) {
    const auto found = engine::crossings(shape);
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
    const std::vector<TopoDS_Shape> components =
        engine::guarded([&] { return Builder(mesh).components(); }, kTSplineNoValidBody);

    std::vector<TopoDS_Shape> bodies;
    if (request.per_component) {
        bodies = components;
    } else {
        TopoDS_Compound all;
        BRep_Builder builder;
        builder.MakeCompound(all);
        for (const TopoDS_Shape& component : components) builder.Add(all, component);
        bodies.push_back(all);
    }
    engine::CommitOptions options;
    options.sheet_sides = Sides::kDoubleOutside;
    std::vector<BODY*> made;
    for (const TopoDS_Shape& shape : bodies) {
        engine::check(shape, kTSplineNoValidBody);
        if (request.check_crossings) check_crossings(shape);
        made.push_back(engine::make_body(shape, {}, options));
    }
    return made;
}

}  // namespace VEK::ops
