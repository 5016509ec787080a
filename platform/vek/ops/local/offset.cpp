#include "platform/vek/ops/local/offset.h"

#include <memory>
#include <optional>

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/volumes.h"
#include "platform/vek/math/constants.h"
#include "platform/vek/ops/local/detail/assembly.h"
#include "platform/vek/ops/local/localErrors.h"

namespace VEK::ops::local {
namespace {

[[noreturn]] void fail_collapsed(const TopoDS_Face& face) {
    const engine::FacePoint at = engine::any_point(face);
    const GeomAdaptor_Surface surface(surface_of(face).geometry);
    const double radius = surface.GetType() == GeomAbs_Cylinder ? surface.Cylinder().Radius()
                          : surface.GetType() == GeomAbs_Sphere ? surface.Sphere().Radius()
                          : surface.GetType() == GeomAbs_Torus  ? surface.Torus().MinorRadius()
                                                                : 0;
    fail_at(error::kOffsetCollapses, face, at.point, radius);
}

/// A face of a sheet may vanish only between others, which then meet in its place.
void require_survivors(const FaceNetwork& network) {
    std::vector<int> enclosed_edges(network.faces.size());
    for (const FaceNetwork::Edge& edge : network.edges) {
        if (edge.right == FaceNetwork::kNone) continue;
        for (int face : {edge.left, edge.right}) ++enclosed_edges[face];
    }
    const auto vanishes = [](const FaceNetwork::Face& face) { return face.vanishes(); };
    for (std::size_t face = 0; face < network.faces.size(); ++face)
        if (vanishes(network.faces[face]) &&
            (enclosed_edges[face] < 2 || std::ranges::all_of(network.faces, vanishes)))
            fail_collapsed(network.faces[face].pieces.front());
}

/// The faces of the thickened sheet that are offsets of its own, as a sheet again.
engine::Result offset_skin(const engine::Result& solid, bool reversed) {
    engine::Result skin{engine::empty_compound(), {}};
    for (const TopoDS_Face& face : engine::faces_in(solid.shape)) {
        const auto origins = solid.provenance.origins(face);
        if (std::ranges::count(origins, Role::Offset, &engine::Provenance::Origin::role) == 0) continue;
        engine::add_to(skin.shape, engine::reversed_if(reversed, face));
        for (const auto& origin : origins) skin.provenance.add_modified(origin.shape, face);
    }
    return skin;
}

bool moves_something(const FaceOffsets& offsets) {
    return std::ranges::any_of(offsets, [](const auto& offset) { return offset.second != 0; });
}

/// An offset of the solids that shares nothing with them.
engine::Result offset_copy(const Subject& solids, const FaceOffsets& offsets, FitErrors& errors) {
    const engine::Result offset = tweak(solids, offset_surfaces(offsets, errors));
    const engine::Result copy = engine::working_copy(offset.shape);
    return {copy.shape, offset.provenance.then(copy.provenance).as(Role::Offset)};
}

/// The greatest curvature with which a wall bends round the side `towards` which it moves (+1 outwards, -1
/// into the material), as a ball's skin does round its inside: its offset to that side shrinks by that. A
/// wall that bends the other way, as a round in a corner does for an inward offset, only grows, so that it
/// counts as flat.
double shrinking_curvature(BRepLProp_SLProps& bending, const gp_Vec& outward, double towards) {
    // Curvatures are positive where the surface bends towards its own normal.
    const double sense = (bending.IsNormalDefined() && bending.Normal().Dot(outward) < 0 ? -1 : 1) * towards;
    return std::max({0.0, sense * bending.MaxCurvature(), sense * bending.MinCurvature()});
}

/// Distances from points to one shape, whose boxes are worked out once for all the points.
class DistanceTo {
public:
    explicit DistanceTo(const TopoDS_Shape& shape) { m_finder.LoadS2(shape); }

    /// None where the engine cannot work it out.
    std::optional<double> from(const TopoDS_Vertex& point) {
        m_finder.LoadS1(point);
        if (!m_finder.Perform() || !m_finder.IsDone()) return std::nullopt;
        return m_finder.Value();
    }

private:
    BRepExtrema_DistShapeShape m_finder;
};

/// Whether points lie within a reach of the faces of a shape: of its boundary, not of what its solids
/// enclose. Any point of a face within that reach settles it: where the point of the elementary surface of
/// one of the faces that lies near a point is inside the face and near enough, the point is near, whatever
/// the other faces. Only the points that no foot settles are measured against all the faces.
class NearnessTo {
public:
    explicit NearnessTo(const TopoDS_Shape& shape)
        : m_faces_only(engine::compound_of(engine::faces_in(shape))) {
        for (const TopoDS_Face& face : engine::faces_in(shape)) {
            auto surface = std::make_unique<BRepAdaptor_Surface>(face);
            if (surface->GetType() > GeomAbs_Torus) continue;
            Face& kept = m_faces.emplace_back(Face{.surface = std::move(surface)});
            // Made in place: a copy of a classifier shares what the original releases.
            kept.inside = std::make_unique<BRepTopAdaptor_FClass2d>(face, Precision::Confusion());
            BRepBndLib::Add(face, kept.box);
        }
    }

    /// None where the engine cannot work out the distance.
    std::optional<bool> within(const gp_Pnt& point, double reach) {
        const Bnd_Box around = engine::loose_bounds(BRepBuilderAPI_MakeVertex(point));
        for (const Face& face : m_faces) {
            if (face.box.Distance(around) > reach) continue;
            const std::optional<gp_Pnt2d> uv = engine::elementary_parameters(*face.surface, point);
            if (uv && point.Distance(face.surface->Value(uv->X(), uv->Y())) <= reach &&
                face.inside->Perform(*uv) == TopAbs_IN)
                return true;
        }
        if (!m_exact) m_exact = std::make_unique<DistanceTo>(m_faces_only);
        const std::optional<double> distance = m_exact->from(BRepBuilderAPI_MakeVertex(point));
        if (!distance) return std::nullopt;
        return *distance <= reach;
    }

private:
    struct Face {
        std::unique_ptr<BRepAdaptor_Surface> surface;
        std::unique_ptr<BRepTopAdaptor_FClass2d> inside;
        Bnd_Box box;
    };

    /// The engine measures a point inside a solid as at no distance from it.
    TopoDS_Shape m_faces_only;
    std::vector<Face> m_faces;
    std::unique_ptr<DistanceTo> m_exact;  // Made when a point is first left unsettled.
};

/// A point of a wall moved by its offset, with the size of that offset.
struct Witness {
    gp_Pnt point;
    double thickness = 0;
};

/// The points of the offset walls, moved by their offsets, that lie at least `clearance` times the offset
/// from every other face, theirs or another's. Where the wall bends as sharply as that round the side to
/// which it moves, its offset shrinks to nothing, and it has none.
std::vector<Witness> clear_witnesses(const TopoDS_Shape& solids, const FaceOffsets& offsets,
                                     double clearance) {
    constexpr int kPerSide = 3;
    struct Wall {
        TopoDS_Face face;
        double offset = 0;
        Bnd_Box box;
        std::unique_ptr<DistanceTo> distance;  // Made when a witness first comes near.
        double thickness() const { return std::abs(offset); }
    };
    std::vector<Wall> walls;
    engine::ShapeMap<double> offset_of;
    for (const auto& [face, offset] : offsets) offset_of[face] = offset;
    for (const TopoDS_Face& face : engine::faces_in(solids)) {
        Wall& wall = walls.emplace_back(Wall{face, offset_of.contains(face) ? offset_of[face] : 0});
        BRepBndLib::Add(face, wall.box);
    }
    std::vector<Witness> witnesses;
    for (const Wall& wall : walls) {
        if (wall.thickness() <= resabs) continue;
        const double towards = wall.offset > 0 ? 1 : -1;
        UvBox uv;
        BRepTools::UVBounds(wall.face, uv[0].low, uv[0].high, uv[1].low, uv[1].high);
        const BRepAdaptor_Surface surface(wall.face);
        const BRepTopAdaptor_FClass2d classifier(wall.face, Precision::Confusion());
        for (int i = 0; i < kPerSide * kPerSide; ++i) {
            const gp_Pnt2d at(uv[0].at((i / kPerSide + 0.5) / kPerSide),
                              uv[1].at((i % kPerSide + 0.5) / kPerSide));
            const gp_Vec normal = engine::normal_at(wall.face, at);
            if (classifier.Perform(at) != TopAbs_IN || normal.SquareMagnitude() == 0) continue;
            BRepLProp_SLProps bending(surface, at.X(), at.Y(), 2, Precision::Confusion());
            if (!bending.IsCurvatureDefined() ||
                clearance * wall.thickness() * shrinking_curvature(bending, normal, towards) >= 1)
                continue;
            const gp_Pnt witness = surface.Value(at.X(), at.Y()).Translated(wall.offset * normal);
            const TopoDS_Vertex point = BRepBuilderAPI_MakeVertex(witness);
            const auto is_clear = [&](Wall& other) {
                const double needed = clearance * std::max(wall.thickness(), other.thickness());
                if (&other == &wall || other.box.Distance(engine::loose_bounds(point)) >= needed) return true;
                if (!other.distance) other.distance = std::make_unique<DistanceTo>(other.face);
                const std::optional<double> distance = other.distance->from(point);
                return distance && *distance >= needed;
            };
            if (std::ranges::all_of(walls, is_clear)) witnesses.push_back({witness, wall.thickness()});
        }
    }
    return witnesses;
}

/// An offset of the solids into themselves, to be taken out of them; empty where no material is left.
engine::Result cavity_of(const Subject& solids, const FaceOffsets& inner, FitErrors& errors) {
    try {
        return offset_copy(solids, inner, errors);
    } catch (const Failure&) {
        // Where every wall comes nearer to another than twice its thickness, their offsets leave nothing
        // between them, however they fail to meet. A witness that only just clears the others may have
        // crossed a wall where it has no thickness.
        constexpr double kClearance = 1.01;
        if (clear_witnesses(solids.shape, inner, kClearance).empty())
            fail_at(error::kOffsetCollapses, TopoDS_Shape());
        throw;
    }
}

}  // namespace

void require_offset_walls(const TopoDS_Shape& solids, const FaceOffsets& offsets,
                          const TopoDS_Shape& result) {
    /// Offsets that are extended to meet across a concave edge reach beyond their faces.
    constexpr double kClearance = 1.5;
    /// How far from the result a witness may lie, as a share of its offset. A part that is lost takes the
    /// result much further away.
    constexpr double kStray = 0.5;
    // A witness lies on the offset of its wall, which bounds the result there: one that the result holds
    // deep inside it shows a wall too thin, as one far outside shows a wall too thick or lost.
    NearnessTo to_result(result);
    for (const Witness& witness : clear_witnesses(solids, offsets, kClearance)) {
        const std::optional<bool> near = to_result.within(witness.point, kStray * witness.thickness);
        require(near && *near, error::kFacesCross);
    }
}

FaceOffsets uniform_offsets(const TopoDS_Shape& shape, double distance) {
    FaceOffsets offsets;
    for (const TopoDS_Face& face : engine::faces_in(shape)) offsets.emplace_back(face, distance);
    return offsets;
}

engine::Result thicken(const Subject& sheet, const SurfaceChanges& front, const SurfaceChanges& back) {
    require_survivors(FaceNetwork(sheet, back));
    FaceNetwork network(sheet, front);
    require_survivors(network);
    network.fold(back);
    return Assembly(std::move(network), sheet.shape).solids();
}

SheetOffset offset_sheet(const Subject& sheet, const FaceOffsets& offsets, FitErrors& errors) {
    const SurfaceChanges changes = offset_surfaces(offsets, errors);
    require_survivors(FaceNetwork(sheet, changes));
    const auto all_lie = [&](double side) {
        return changes.size() == engine::faces_in(sheet.shape).size() &&
               std::ranges::all_of(offsets, [&](const auto& offset) { return side * offset.second > 0; });
    };
    if (!all_lie(+1) && !all_lie(-1)) return {tweak(sheet, changes)};
    if (SheetOffset plain; engine::attempt([&] { plain.result = tweak(sheet, changes); })) return plain;
    if (all_lie(+1)) return {offset_skin(thicken(sheet, changes, {}), /*reversed=*/false), true};
    return {offset_skin(thicken(sheet, {}, changes), /*reversed=*/true), true};
}

engine::Result without_holes(const TopoDS_Shape& sheet) {
    engine::ShapeMap<int> uses;
    for (TopExp_Explorer edge(sheet, TopAbs_EDGE); edge.More(); edge.Next()) ++uses[edge.Current()];
    const auto is_free = [&](const TopoDS_Edge& edge) { return uses[edge] == 1; };

    engine::Result result{engine::empty_compound(), {}};
    for (const TopoDS_Face& face : engine::faces_in(sheet)) {
        const TopoDS_Wire outer = BRepTools::OuterWire(face);
        TopoDS_Shape filled = face.EmptyCopied().Oriented(TopAbs_FORWARD);
        for (TopoDS_Iterator wire(face.Oriented(TopAbs_FORWARD)); wire.More(); wire.Next())
            if (wire.Value().IsSame(outer) || !std::ranges::all_of(engine::edges_in(wire.Value()), is_free))
                engine::add_to(filled, wire.Value());
        result.provenance.add_modified(face, filled);
        engine::add_to(result.shape, filled.Oriented(face.Orientation()));
    }
    return result;
}

engine::Result hollow(const Subject& solids, const FaceOffsets& inner, const FaceOffsets& outer,
                      FitErrors& errors) {
    require(moves_something(inner) || moves_something(outer));
    const bool lined = !moves_something(inner);
    const engine::Result cavity = lined ? engine::Result{solids.shape, {}} : cavity_of(solids, inner, errors);
    const double cavity_volume = engine::volume_of(cavity.shape);
    require(std::abs(cavity_volume) > resabs, error::kOffsetCollapses);
    if (!lined) require_offset_walls(solids.shape, inner, cavity.shape);
    const engine::Result skin =
        lined ? offset_copy(solids, outer, errors) : tweak(solids, offset_surfaces(outer, errors));

    const engine::Result cut = engine::subtracted(skin.shape, cavity.shape, error::kFacesCross);
    require(!engine::faces_in(cut.shape).empty(), error::kFacesCross);
    // Offsets that come to touch, as where a wall is twice as thick as the shell, meet without an edge. The
    // faces of the cavity that the cut left whole were found valid and the right way round when it was made,
    // or are the solids' own; they are still looked at for crossings.
    engine::Expectation expectation{.input = solids.shape, .no_self_intersection = true};
    if (!lined) expectation.proven_faces = engine::faces_in(cavity.shape);
    engine::check(cut.shape, error::kFacesCross, expectation);

    // The cavity lies within the skin, so that a cut that has gone astray shows in the volume.
    constexpr double kVolumeTolerance = 1e-3;
    const double whole = engine::volume_of(skin.shape), expected = whole - cavity_volume;
    require(std::abs(engine::volume_of(cut.shape) - expected) <
                std::min(kVolumeTolerance * whole, std::abs(cavity_volume) / 2),
            error::kFacesCross);

    engine::Provenance offsets = skin.provenance;
    offsets.add(cavity.provenance);
    return {cut.shape, offsets.then(cut.provenance)};
}

}  // namespace VEK::ops::local
