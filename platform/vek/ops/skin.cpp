/*
 * Lofts a sheet through chains of coedges with Open CASCADE. Each section becomes a wire in its
 * body's own space, is then moved into world space and handed to the loft. The history of both
 * steps is joined, so that the new body can be traced back to the original edges.
 */
#include "platform/vek/ops/skin.h"

#include <BRepOffsetAPI_ThruSections.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/transformed.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::ops {

BODY* skin(std::span<const std::vector<COEDGE*>> sections) {
    require(sections.size() >= 2);
    std::vector<TopoDS_Shape> wires;
    engine::CommitOptions options{.sheet_sides = Sides::kDoubleOutside};
    for (const std::vector<COEDGE*>& section : sections) {
        require(!section.empty());
        TopoDS_Wire wire;
        BRep_Builder().MakeWire(wire);
        for (const COEDGE* coedge : section) {
            require_alive(coedge);
            require(coedge->edge()->equation() != nullptr, error::kEdgeWithoutCurve);
            for (const TopoDS_Edge& piece : engine::edges_in(engine::shape_of(coedge)))
                engine::add_to(wire, piece);
            options.references.push_back(coedge->edge());
        }
        // A section is closed when it ends at the very vertex where it starts, by identity and not
        // by position. A single coedge counts as closed if its edge is a ring.
        wire.Closed(section.front()->start() == section.back()->end());
        require(wires.empty() || wires.front().Closed() == wire.Closed());
        wires.push_back(wire);
    }

    const engine::Result result = engine::guarded([&] {
        // Two sections are joined by straight rulings; from three on the sheet is smooth.
        BRepOffsetAPI_ThruSections loft(/*isSolid=*/false, /*ruled=*/sections.size() == 2,
                                        Precision::Confusion());
        engine::Provenance copies;
        TopoDS_Shape placed = engine::empty_compound();
        for (std::size_t i = 0; i < wires.size(); ++i) {
            // The transform of the first coedge is used for the whole section, so the coedges of
            // one section must share their placement.
            const engine::Result own = engine::transformed(wires[i], transform_of(sections[i].front()));
            loft.AddWire(TopoDS::Wire(own.shape));
            copies.add(own.provenance);
            engine::add_to(placed, own.shape);
        }
        loft.Build(engine::progress());
        require(loft.IsDone(), error::kFailed);
        // The loft knows only the moved copies. Chaining the two histories leads from the original
        // edges through the copies to the faces of the sheet.
        return engine::Result{loft.Shape(), copies.then(engine::Provenance::of(loft, placed, Role::Side))};
    });
    engine::check(result.shape, error::kInvalidResult);
    // Catches a loft that has collapsed, as between sections that coincide: it may pass as a shape
    // but covers no area.
    require(engine::area_of(result.shape) > resabs, error::kInvalidResult);
    return engine::make_body(result.shape, result.provenance, options);
}

}  // namespace VEK::ops
