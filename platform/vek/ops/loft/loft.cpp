/*
 * Turns a matched skin and its quilt into bodies, wires and curves. For a body the quilt is sewn
 * into sides; if a solid is wanted and the sections are closed, the open ends are covered or
 * joined to given caps, and the faces are put into one solid. Provenance is chained through each
 * of these steps, so that the final faces can still be traced to the section edges and caps they
 * came from. The wire and curve functions fit new geometry along the stretches of a section or a
 * chain of coedges instead.
 */
#include "platform/vek/ops/loft/loft.h"

#include <algorithm>

#include <BRepBuilderAPI_Sewing.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/cover.h"
#include "platform/vek/ops/patchFace.h"
#include "platform/vek/ops/wires.h"

namespace VEK::ops::loft {
namespace {

constexpr std::array kCapRoles{Role::StartCap, Role::EndCap};

/// The sides, with a cover over each rim that has no cap of its own.
engine::Result covered(const SewnQuilt& sides, const Skin& skin) {
    std::vector<Opening> openings;
    std::vector<int> ends;
    for (const int end : {0, 1}) {
        // An end without a rim has nothing to cover, and an end with a given cap is left open for
        // with_given_caps().
        if (sides.rims[end].empty() || skin.definition().ends[end].cap) continue;
        const EdgeChain rim = chains_of(sides.rims[end], EdgeSense::Fixed).at(0);
        openings.push_back({{end == 0 ? rim.reversed() : rim}});
        ends.push_back(end);
    }
    const engine::Result covers = with_covers(sides.shape, openings);
    engine::Result result{covers.shape, sides.provenance.then(covers.provenance)};
    // The covers are recorded as coming from rim edges, which belong to the sewn sides. Here each
    // cap, found through the first edge of its rim, is also tied to the source edges of the first
    // or last section, with its role as start or end cap.
    for (const int end : ends) {
        for (const TopoDS_Shape& cap : covers.provenance.generated(sides.rims[end].front())) {
            for (const Stretch& stretch : end == 0 ? skin.matching().front() : skin.matching().back()) {
                for (const TopoDS_Edge& source : stretch.sources())
                    result.provenance.add_generated(source, cap, kCapRoles[end]);
            }
        }
    }
    return result;
}

/// `open`, joined to copies of the caps that the definition gives.
engine::Result with_given_caps(engine::Result open, const LoftDefinition& definition) {
    if (!definition.ends[0].cap && !definition.ends[1].cap) return open;
    // Taken apart into loose faces, so that the sewing can join sides and caps alike.
    TopoDS_Shape all = engine::compound_of(engine::faces_in(open.shape));
    for (const int end : {0, 1}) {
        if (!definition.ends[end].cap) continue;
        require_alive(definition.ends[end].cap);
        engine::Provenance placement;
        const engine::Result copy =
            engine::working_copy(engine::placed_shape_of(definition.ends[end].cap, &placement));
        // The caps have to enter the provenance before the sewing's changes are chained on at the
        // end, or their final faces could not be traced.
        open.provenance.add(placement.then(copy.provenance).as(kCapRoles[end]));
        for (const TopoDS_Face& face : engine::faces_in(copy.shape)) engine::add_to(all, face);
    }
    // Edges of the caps and the rims are merged if they lie within this tolerance. A cap that lies
    // further off stays unjoined, and solid_within() then rejects the faces as not closed.
    BRepBuilderAPI_Sewing sewing(resfit / 10);
    sewing.Add(all);
    sewing.Perform(engine::progress());
    // Sewing replaces the faces whose edges it merges. Without these changes the provenance would
    // end at faces that are no longer in the result.
    engine::Provenance changes;
    for (const TopoDS_Face& face : engine::faces_in(all))
        if (sewing.IsModifiedSubShape(face)) changes.add_modified(face, sewing.ModifiedSubShape(face));
    return {sewing.SewedShape(), open.provenance.then(changes)};
}

// Builds a solid with a single shell from faces that already close. Their signed volume tells
// which way they point: if it is negative, all of them are turned round together, so they must
// agree with each other beforehand.
TopoDS_Shape solid_within(const TopoDS_Shape& faces) {
    require(engine::is_closed(faces), error::kBadLoftBoundary);
    const BRep_Builder builder;
    TopoDS_Shell shell;
    builder.MakeShell(shell);
    const bool inside_out = engine::volume_of(faces) < 0;
    for (const TopoDS_Face& face : engine::faces_in(faces))
        builder.Add(shell, engine::reversed_if(inside_out, face));
    // The builder does not work this flag out from the faces. It may be set here because
    // closedness was required at the top.
    shell.Closed(true);
    TopoDS_Solid solid;
    builder.MakeSolid(solid);
    builder.Add(solid, shell);
    return solid;
}

}  // namespace

std::unique_ptr<Skin> skin_of(const LoftDefinition& definition) {
    return engine::guarded([&] { return std::make_unique<Skin>(definition); });
}

BODY* body_of(const Skin& skin, const Quilt& quilt) {
    const LoftDefinition& definition = skin.definition();
    engine::CommitOptions options{.sheet_sides = Sides::kDoubleOutside};
    for (const LoftDefinition::Chain& section : definition.sections) {
        std::ranges::for_each(section, require_alive);
        std::ranges::copy(references_of(section), std::back_inserter(options.references));
    }
    for (const LoftEnd& end : definition.ends)
        if (end.cap) options.references.push_back(end.cap);

    const engine::Result result = engine::guarded([&]() -> engine::Result {
        const SewnQuilt sides = sew(quilt, error::kLoftCrossesItself);
        // Where the sections are open the result stays a sheet, even if the definition asks for a
        // solid.
        if (!definition.solid || !skin.has_closed_sections()) return sides;
        // A loft that closes on itself needs no caps. Otherwise covered() fills the ends without a
        // given cap and with_given_caps() the rest, so the faces are closed only after both.
        const engine::Result closed =
            definition.closed ? engine::Result(sides) : with_given_caps(covered(sides, skin), definition);
        return {solid_within(closed.shape), closed.provenance};
    });
    engine::check(result.shape, error::kLoftCrossesItself,
                  {.no_self_intersection = definition.check_intersections});
    return engine::make_body(result.shape, result.provenance, options);
}

BrokenWire broken_wire(const Skin& skin, std::size_t section) {
    const std::vector<Stretch>& stretches = skin.matching()[section];
    std::vector<position> joints;
    // One joint for the start of each stretch. On closed sections the last stretch ends at the
    // first joint, while open ones need their far end added.
    for (const Stretch& stretch : stretches) joints.push_back(engine::from_engine(stretch.point(0)));
    if (!skin.has_closed_sections()) joints.push_back(engine::from_engine(stretches.back().point(1)));

    std::vector<EDGE*> edges;
    for (const Stretch& stretch : stretches) {
        // A stretch without length, as on a section that is a point, gets no edge, but its joint
        // stays in the list.
        if (stretch.to - stretch.from < resabs) continue;
        const TopoDS_Edge edge = engine::guarded([&] {
            const TopoDS_Vertex start = vertex_at(stretch.point(0));
            // A stretch that runs the whole way round must share one vertex between its ends, or
            // the edge would not be closed.
            const bool ring = skin.has_closed_sections() && stretch.to - stretch.from > 1 - resabs;
            return edge_along(fit_curve([&](double at) { return stretch.point(at); }, stretch.breaks()),
                              start, ring ? start : vertex_at(stretch.point(1)));
        });
        engine::Provenance provenance;
        for (const TopoDS_Edge& source : stretch.sources())
            provenance.add_generated(source, edge, Role::Copy);
        edges.push_back(engine::make_edge(
            edge, provenance, {.references = references_of(skin.definition().sections[section])}));
    }
    // No edges at all means that the section is a point, so the wire is made from its single
    // place.
    BrokenWire wire{edges.empty() ? polyline_body({joints.data(), 1}) : wire_body(edges, resfit)};
    const std::vector<VERTEX*> vertices = vertices_of(wire.body);
    // Picking the nearest vertex lets joints share one. With joints A, B, B, C the list repeats
    // the vertex at B, so it stays as long as that of the other sections.
    for (const position& joint : joints) {
        wire.vertices.push_back(*std::ranges::min_element(
            vertices, {}, [&](const VERTEX* vertex) { return distance(vertex->coords(), joint); }));
    }
    return wire;
}

std::unique_ptr<curve> composite_curve(std::span<COEDGE* const> coedges) {
    return engine::guarded([&] {
        const Strand strand(coedges);
        require(!strand.is_point(), error::kEdgeWithoutCurve);
        // The whole chain counts as one stretch, and its breaks are handed to the fit along with
        // its points.
        const Stretch whole{&strand, 0, 1};
        const auto fitted = fit_spline_curve([&](double at) { return whole.point(at); }, whole.breaks());
        engine::CurveSpan span = engine::to_equation(fitted, 0, 1);
        span.equation->limit(span.range);
        return std::move(span.equation);
    });
}

}  // namespace VEK::ops::loft
