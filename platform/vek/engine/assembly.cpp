/*
 * Turns hand-built model faces into engine faces and then repairs them. assembled_face puts a
 * face's loops on its surface as they are; completed works on a copy of a whole shape that holds
 * such faces, and adds what they lack. The repairs of all these faces go through one shared record
 * of replacements, and provenance_of reads such a record to tell which parts became which.
 */
#include "platform/vek/engine/assembly.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Wire.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"

namespace VEK::engine {
namespace {

void add_parameter_curves(const TopoDS_Face& face) {
    if (is_plane(face)) return;
    ShapeFix_Edge fixer;
    for (const TopoDS_Edge& edge : edges_in(face)) fixer.FixAddPCurve(edge, face, /*isSeam=*/false, resabs);
}

void complete(const TopoDS_Shape& face, const Handle(ShapeBuild_ReShape) & changes) {
    // An earlier face's repair may have replaced edges that this one shares, so the face is taken
    // as the record now has it.
    const TopoDS_Shape current = changes->Apply(face);
    if (current.ShapeType() != TopAbs_FACE) return;
    ShapeFix_Face fixer(TopoDS::Face(current));
    fixer.SetContext(changes);
    fixer.SetPrecision(Precision::Confusion());
    fixer.SetMaxTolerance(kToleranceLimit);
    // Loops that cross are the caller's mistake, and stay for the check to find.
    fixer.FixIntersectingWiresMode() = fixer.FixLoopWiresMode() = fixer.FixSplitFaceMode() = 0;
    fixer.FixWireTool()->FixSelfIntersectionMode() = fixer.FixWireTool()->FixSmallMode() = 0;
    fixer.Perform();
}

}  // namespace

TopoDS_Face assembled_face(const FACE* face) {
    require(face->equation() != nullptr, error::kFaceWithoutSurface);
    std::vector<TopoDS_Shape> wires;
    Bnd_Box bounds;
    for (const LOOP* loop : face->loops()) {
        bounds.Add(bounds_of(loop));
        if (const TopoDS_Shape wire = shape_of(loop); wire.ShapeType() == TopAbs_WIRE) wires.push_back(wire);
    }
    return guarded([&] {
        const Handle(Geom_Surface) geometry = to_engine(*face->equation(), from_engine(bounds));
        if (wires.empty()) {
            return reversed_if(face->reversed(),
                               BRepBuilderAPI_MakeFace(geometry, Precision::Confusion()).Face());
        }
        TopoDS_Face result;
        BRep_Builder().MakeFace(result, geometry, Precision::Confusion());
        // A wire is turned here and turned again with the face below: for a reversed face the two
        // reversals cancel, and the loop keeps its own direction.
        for (const TopoDS_Shape& wire : wires) add_to(result, reversed_if(face->reversed(), wire));
        add_parameter_curves(result);
        return reversed_if(face->reversed(), result);
    });
}

Result completed(const TopoDS_Shape& shape, std::span<const TopoDS_Face> faces) {
    const Result copy = working_copy(shape, /*share_geometry=*/false);
    const Handle(ShapeBuild_ReShape) changes = new ShapeBuild_ReShape;
    for (const TopoDS_Face& face : faces)
        complete(copy.provenance.images(face).front().Oriented(TopAbs_FORWARD), changes);

    const TopoDS_Shape result = changes->Apply(copy.shape);
    ShapeFix_Edge fixer;
    for (const TopoDS_Edge& edge : edges_in(result)) fixer.FixSameParameter(edge);
    // Two steps joined: from the input to the copy, then from the copy to the repaired shape.
    return {result, copy.provenance.then(provenance_of(*changes, copy.shape))};
}

Provenance provenance_of(BRepTools_ReShape& changes, const TopoDS_Shape& input) {
    Provenance provenance;
    for (const TopoDS_Shape& part : parts_in(input)) {
        // One part may become several, such as an edge split in two, and each is recorded. IsSame
        // ignores orientation, so a part that was only turned round does not count as modified.
        for (TopExp_Explorer it(changes.Apply(part), part.ShapeType()); it.More(); it.Next()) {
            if (!it.Current().IsSame(part)) provenance.add_modified(part, it.Current());
        }
    }
    return provenance;
}

}  // namespace VEK::engine
