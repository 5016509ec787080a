// A rib trimmed against an L-shaped part with 200 holes through its arms, against the engine's general fuse
// of the same part with the rib's prism and sheet.

#include "qrx/profiles/ribTrim.h"

#include <cstdlib>

#include <BOPAlgo_Builder.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>

#include "bench/edits/comparison.h"
#include "bench/edits/part.h"
#include "platform/obe/transaction.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/primitives.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/construction/wires.h"
#include "qrx/profiles/ribProfile.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/session/activePartition.h"

namespace bench {
namespace {

constexpr int kTrials = 5;
constexpr double kLimit = 2.5;
constexpr double kRadius = 0.1;
/// Two rows of 50 along each arm, beyond the corner.
constexpr int kHolesPerRow = 50;
// 50 holes from 2.18 reach 19.82. With the radius of 0.1 they stay between the corner's edge at 2
// and the arm's end at 20.
constexpr double kPitch = 0.36;

/// The place of hole `i` of 200: the first 100 along the arm on the x axis, the others along the other.
gp_Pnt hole_place(int i) {
    const double along = 2.18 + (i % kHolesPerRow) * kPitch;
    // Rows 0 and 2 lie at 0.5 and rows 1 and 3 at 1.5. Hole 150 is the first of row 3, at (1.5,
    // 2.18).
    const double across = (i / kHolesPerRow) % 2 == 0 ? 0.5 : 1.5;
    return i < 2 * kHolesPerRow ? gp_Pnt(along, across, -6) : gp_Pnt(across, along, -6);
}

/// The L of (0,0) (20,0) (20,2) (2,2) (2,20) (0,20), from z = -5 to 5.
QRxBODY ell(ObeRef<QRxPartition> partition) {
    const QRxBODY body = qrx::make_solid_block({0, 0, -5}, {20, 2, 5}, partition);
    // The blocks share the 2 x 2 corner, which the union merges. The result stays in `body`, the
    // second argument.
    qrx::boolean(qrx::make_solid_block({0, 0, -5}, {2, 20, 5}, partition), body, qrx::kUnion);
    return body;
}

/// The rib's assembly: the prism over (-1,15) (15,-1) (-1,-1) from z = -1 to 1, its edges along the short
/// sides of the second kind.
QRxBODY assembly(ObeRef<QRxPartition> partition) {
    QRxBODY prism;
    // The fourth point repeats the first, as the outline must be closed before it can be covered.
    qrx::build_wire({{-1, 15, -1}, {15, -1, -1}, {-1, -1, -1}, {-1, 15, -1}}, prism, partition);
    // Covering gives the wire a face, which the sweep then raises by 2 into a solid; the order
    // cannot be turned round.
    qrx::cover_coplanar_wires(prism);
    qrx::sweep_profile_vec(prism, {0, 0, 2}, 0);
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(prism, edges);
    for (const QRxEDGE& edge : edges) {
        const VEK::position middle = qrxVEK::edge_mid_position(xqrx::GetPointer(edge));
        // Edges are told apart by their middles. Those of the two long edges are at (7, 7), so 7
        // of the prism's 9 edges are marked, the three upright ones among them.
        if (std::abs(middle.x() + 1) < 1e-9 || std::abs(middle.y() + 1) < 1e-9)
            qrx::CreateFaceTypeAttribute(edge, false);
    }
    return prism;
}

// The rib's long side alone, as an open wire of one edge, so front() is that edge. It gets `true`,
// where the short sides of the assembly get `false`.
QRxBODY profile(ObeRef<QRxPartition> partition) {
    QRxBODY wire;
    qrx::build_wire({{-1, 15, -1}, {15, -1, -1}}, wire, partition);
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(wire, edges);
    qrx::CreateFaceTypeAttribute(edges.front(), true);
    return wire;
}

TopoDS_Shape engine_part() {
    BRepBuilderAPI_MakePolygon outline;
    // The same corners as our L, here as one outline. Swept by 10 from z = -5, it needs no union.
    for (const auto& [x, y] : {std::pair{0, 0}, {20, 0}, {20, 2}, {2, 2}, {2, 20}, {0, 20}})
        outline.Add(gp_Pnt(x, y, -5));
    outline.Close();
    const TopoDS_Shape ell =
        BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(outline.Wire()).Face(), gp_Vec(0, 0, 10)).Shape();
    TopoDS_Compound holes;
    BRep_Builder builder;
    builder.MakeCompound(holes);
    // Cylinders of height 12 from z = -6 pass both ends of the part, and as they do not touch they
    // can be one compound.
    for (int hole = 0; hole < 4 * kHolesPerRow; ++hole)
        builder.Add(holes, BRepPrimAPI_MakeCylinder(gp_Ax2(hole_place(hole), gp::DZ()), kRadius, 12).Shape());
    return BRepAlgoAPI_Cut(ell, holes).Shape();
}

const Row kRibTrim("an extruded rib on a part with 200 holes", "ms", kLimit, [] {
    Part part(ell);
    for (int hole = 0; hole < 4 * kHolesPerRow; ++hole) {
        const gp_Pnt at = hole_place(hole);
        // Not done through Drill, whose tool starts at z = -1 and would leave the lower half of
        // this part uncut.
        part.Edit([&] {
            const QRxBODY tool =
                qrx::make_solid_cylinder_cone({at.X(), at.Y(), -6}, {at.X(), at.Y(), 6}, kRadius, kRadius,
                                              kRadius, nullptr, part.partition);
            return qrx::boolean(tool, part.body, qrx::kSubtraction);
        });
    }
    const double ours = best_of(kTrials, [&] {
        double cost = 0;
        part.Edit([&] {
            const QRxSetActivePartition scope(part.partition);
            // The rib and its profile are made anew in each trial, before the clock starts,
            // because the undo removes them with the trim.
            QRxBODY rib = assembly(part.partition);
            ObeVector<QRxBODY> profiles{profile(part.partition)};
            // Outlives the timed lambda, so that Edit gets the trim's result and ends the program
            // if it failed.
            HuxResult result;
            cost = milliseconds([&] {
                result = qrx::trim_tool_body_for_extrusion(rib, part.body, profiles,
                                                           qrx::ETerminationType::kOneSide, {0, 0, 2},
                                                           nullptr, 0, false, qrx::kUnion);
            });
            return result;
        });
        // Gives the next trial the part without its rib, still with its 200 holes.
        ObeTxnMgr::Undo();
        return cost;
    });

    const TopoDS_Shape ell = engine_part();
    BRepBuilderAPI_MakePolygon triangle(gp_Pnt(-1, 15, -1), gp_Pnt(15, -1, -1), gp_Pnt(-1, -1, -1), true);
    const TopoDS_Shape prism =
        BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(triangle.Wire()).Face(), gp_Vec(0, 0, 2)).Shape();
    // The counterpart of our profile: the long side swept by the same 2, so it lies on a face of
    // the prism.
    const TopoDS_Shape sheet =
        BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeEdge(gp_Pnt(-1, 15, -1), gp_Pnt(15, -1, -1)).Edge(),
                              gp_Vec(0, 0, 2))
            .Shape();
    const double theirs = best_of(kTrials, [&] {
        return milliseconds([&] {
            // A general fuse splits its arguments against one another and keeps all the pieces,
            // without choosing which belong to the rib.
            BOPAlgo_Builder fuse;
            fuse.AddArgument(ell);
            fuse.AddArgument(prism);
            fuse.AddArgument(sheet);
            fuse.Perform();
            if (fuse.HasErrors()) std::abort();
        });
    });
    return Comparison{ours, theirs};
});

}  // namespace
}  // namespace bench
