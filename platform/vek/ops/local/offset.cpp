#include "platform/vek/ops/local/offset.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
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

}  // namespace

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
    const engine::Result cavity =
        lined ? engine::Result{solids.shape, {}} : offset_copy(solids, inner, errors);
    const double cavity_volume = engine::volume_of(cavity.shape);
    require(std::abs(cavity_volume) > resabs, error::kOffsetCollapses);
    const engine::Result skin =
        lined ? offset_copy(solids, outer, errors) : tweak(solids, offset_surfaces(outer, errors));

    TopTools_ListOfShape arguments, tools;
    arguments.Append(skin.shape);
    tools.Append(cavity.shape);
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(arguments);
    cut.SetTools(tools);
    cut.SetNonDestructive(true);
    cut.Build(engine::progress());
    require(!cut.HasErrors() && !engine::faces_in(cut.Shape()).empty(), error::kFacesCross);
    engine::check(cut.Shape(), error::kFacesCross, {.input = solids.shape});

    // The cavity lies within the skin, so that a cut that has gone astray shows in the volume.
    constexpr double kVolumeTolerance = 1e-3;
    const double whole = engine::volume_of(skin.shape), expected = whole - cavity_volume;
    require(std::abs(engine::volume_of(cut.Shape()) - expected) <
                std::min(kVolumeTolerance * whole, std::abs(cavity_volume) / 2),
            error::kFacesCross);

    engine::Provenance offsets = skin.provenance;
    offsets.add(cavity.provenance);
    return {cut.Shape(), offsets.then(engine::Provenance::of(
                             cut, engine::compound_of(std::array{skin.shape, cavity.shape})))};
}

}  // namespace VEK::ops::local
