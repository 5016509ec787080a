/*
 * Turns two sets of faces into triangles that show a fillet weld's cross-section where the sets
 * meet. Each face is copied into a sheet body of its own, with holes filled on request, and each
 * pair of sheets whose boxes come close is united. An edge of the union with two or more faces
 * round it counts as a meeting line, and three points along it each give a corner and two toe
 * points. The sheets and unions are temporary: they are listed as they are made and deleted on the
 * way out.
 */
#include "qrx/Shape/weldPreview.h"

#include <map>

#include "platform/gqge/matrix3d.h"
#include "platform/hux/messages.h"
#include "platform/obe/memory.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/detail/weldToes.h"
#include "qrx/Shape/weldPaths.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/holePatches.h"
#include "qrx/construction/rayTests.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/partition.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

/// Faces by address: the order of one call's work, never of a result.
using SheetMap = std::map<const VEK::ENTITY*, QRxBODY>;

// Keeps a boundary edge when the edges before and after it both have partners, so a free edge
// between two shared ones is taken for the rim of a hole. The search covers the loop's whole face,
// not just the loop. An edge that is its own neighbour, such as a lone closed curve, is left out.
void collectIsolatedBoundaryEdges(const ObeVector<QRxLOOP>& loops, ObeVector<QRxEDGE>& edges) {
    for (const QRxLOOP& loop : loops) {
        const QRxFACE face = xqrx::MakeCurrency(GetPointer(loop)->face());
        ObeVector<QRxEDGE> all;
        get_all_edges(face, all);
        ObeVector<QRxEDGE> boundary;
        for (const QRxEDGE& edge : all) {
            // The find keeps an edge once even if the face lists it twice.
            if (is_boundary_edge(edge) && std::ranges::find(boundary, edge) == boundary.end())
                boundary.push_back(edge);
        }
        for (const QRxEDGE& edge : boundary) {
            VEK::COEDGE* coedge = GetPointer(edge)->coedge();
            VEK::COEDGE* next = coedge ? coedge->next() : nullptr;
            VEK::COEDGE* previous = coedge ? coedge->previous() : nullptr;
            if (next && previous && next != coedge && previous != coedge && next->partner() &&
                previous->partner())
                edges.push_back(edge);
        }
    }
}

// One edge stands for each inner loop: a plate with two round holes has three loops and gives two
// edges.
void collectInnerLoopEdges(const ObeVector<QRxFACE>& faces, ObeVector<QRxEDGE>& edges) {
    ObeVector<QRxLOOP> others;
    for (const QRxFACE& face : faces) {
        ObeVector<QRxLOOP> loops;
        get_all_loops(face, loops);
        for (const QRxLOOP& loop : loops) {
            ObeVector<QRxEDGE> loopEdges;
            get_all_edges(loop, loopEdges);
            if (loops.size() > 1 && !is_loop_external(loop) && !loopEdges.empty()) {
                edges.push_back(loopEdges.front());
            } else {
                // Outer loops, a face's only loop and loops without edges cannot be told to be
                // holes here, so they go to the boundary search.
                others.push_back(loop);
            }
        }
    }
    collectIsolatedBoundaryEdges(others, edges);
}

bool findHoleEdges(const QRxBODY& sheet, ObeVector<QRxEDGE>& edges) {
    if (sheet.IsNULL()) return false;
    ObeVector<QRxFACE> faces;
    get_all_faces(sheet, faces);
    collectInnerLoopEdges(faces, edges);
    return !edges.empty();
}

// Works on a copy, so the caller's face and its body stay as they are. False means there is no
// usable sheet; a hole that cannot be patched still gives true, with the sheet left open.
bool makeFaceSheet(const QRxFACE& face, bool fillHoles, ObeRef<QRxPartition> partition, QRxBODY& sheet) {
    if (face.IsNULL()) return false;
    QRxENTITY copy;
    if (!copy_single_ent(face, copy, GqGeMatrix3d(), partition).IsOk() || copy.IsNULL()) return false;
    const QRxFACE copied = xqrx::MakeCurrency(static_cast<VEK::FACE*>(GetPointer(copy)));
    if (!make_body_from_faces({copied}, sheet, partition).IsOk() || !make_body_2d(sheet).IsOk()) return false;
    ObeVector<QRxEDGE> holes;
    if (fillHoles && findHoleEdges(sheet, holes) && patch_hole(holes).IsOk()) make_body_2d(sheet);
    return true;
}

bool boxes_meet(const BBox& a, BBox b) {
    if (a.isEmpty()) return false;
    if (!b.isEmpty()) {
        // Widening one box is enough to let near misses through: with a ending at x = 10, b may
        // start at 10.0004, which becomes 9.9999, but not at 10.001.
        const GqGeVector3d margin(0.0005, 0.0005, 0.0005);
        b.minimum = b.minimum - margin;
        b.maximum = b.maximum + margin;
    }
    return a.maximum.x >= b.minimum.x && a.minimum.x <= b.maximum.x && a.maximum.y >= b.minimum.y &&
           a.minimum.y <= b.maximum.y && a.maximum.z >= b.minimum.z && a.minimum.z <= b.maximum.z;
}

/// Where along an edge the sections are taken: its start, middle and end, or three points round a closed
/// one from its start.
std::vector<GqGePoint3d> samples_of(const QRxEDGE& edge) {
    const GqGeInterval range = param_range_edge(edge);
    if (!is_ClosedCurveEdge(edge)) {
        return {edge_param_position(edge, range.lowerBound()), edge_rel_param_position(edge, 0.5),
                edge_param_position(edge, range.upperBound())};
    }
    // The end of a closed edge is its start again, so it is not sampled: a range of 2 to 12 gives
    // 2, 5.3 and 8.6.
    const double length = range.upperBound() - range.lowerBound();
    std::vector<GqGePoint3d> points;
    for (const double fraction : {0.0, 0.33, 0.66})
        points.push_back(edge_param_position(edge, range.lowerBound() + fraction * length));
    return points;
}

// False only when a union leaves no body; triangles found before that stay in the list. Faces or
// samples that fail are passed over, so true can come with no triangles.
bool computeFilletWeldPreviewTriangles(ObeRef<QRxPartition> partition, bool fillHoles,
                                       const ObeVector<QRxFACE>& faces1, const ObeVector<QRxFACE>& faces2,
                                       double leg1, double leg2, std::vector<Triangle>& triangles) {
    // Set before any modelling, because patch_hole and unite are not told the partition.
    const QRxSetActivePartition scope(partition);
    HuxResultMessageParent messages;
    ObeVector<QRxBODY> made;
    // Every return below has to go through this, or the bodies in made are left in the partition.
    const auto finish = [&](bool answer) {
        for (const QRxBODY& body : made) delete_entity(body);
        if (answer) messages.AbortMessages();
        return answer;
    };
    SheetMap sheets[2];
    for (int side = 0; side < 2; ++side) {
        for (const QRxFACE& face : side == 0 ? faces1 : faces2) {
            if (sheets[side].contains(GetPointer(face))) continue;
            QRxBODY sheet;
            // A face without a sheet gets no map entry, and its pairs are skipped further down.
            if (!makeFaceSheet(face, fillHoles, partition, sheet)) continue;
            sheets[side].emplace(GetPointer(face), sheet);
            made.push_back(sheet);
        }
    }
    // Uniting changes the bodies, so a lone pair can use its sheets directly, while several pairs
    // need fresh copies: with two faces against three, each first sheet may serve three times.
    const bool single = faces1.size() == 1 && faces2.size() == 1;
    for (const QRxFACE& first : faces1) {
        for (const QRxFACE& second : faces2) {
            if (!boxes_meet(get_entity_box(first), get_entity_box(second))) continue;
            const auto one = sheets[0].find(GetPointer(first));
            const auto other = sheets[1].find(GetPointer(second));
            if (one == sheets[0].end() || other == sheets[1].end()) continue;
            QRxBODY tool = one->second;
            QRxBODY blank = other->second;
            if (!single) {
                QRxENTITY copies[2];
                copy_single_ent(tool, copies[0], GqGeMatrix3d(), partition);
                copy_single_ent(blank, copies[1], GqGeMatrix3d(), partition);
                tool = xqrx::MakeCurrency(static_cast<VEK::BODY*>(GetPointer(copies[0])));
                blank = xqrx::MakeCurrency(static_cast<VEK::BODY*>(GetPointer(copies[1])));
                // The union is read from blank, so this copy has to last until finish deletes it.
                if (blank.IsNotNULL()) made.push_back(blank);
            }
            if (tool.IsNULL() || blank.IsNULL()) continue;
            bool changed = false;
            unite(tool, blank, changed, false, false, false, true);
            if (blank.IsNULL()) return finish(false);
            ObeVector<QRxEDGE> edges;
            get_all_edges(blank, edges);
            for (const QRxEDGE& edge : edges) {
                ObeVector<QRxFACE> round;
                get_all_faces(edge, round);
                // An edge with one face is a free border of a sheet, not a place where two meet.
                if (round.size() < 2) continue;
                for (const GqGePoint3d& corner : samples_of(edge)) {
                    GqGePoint3d a;
                    GqGePoint3d b;
                    // The toes are measured on the caller's faces, while the edge and corner come
                    // from the union.
                    if (computeWeldToePoints(first, second, edge, corner, leg1, leg2, true, a, b).IsOk())
                        triangles.emplace_back(corner, a, b);
                }
            }
        }
    }
    return finish(true);
}

}  // namespace

// The unnamed flag and point have no effect on the result.
bool GenerateFilletWeldPreviewTriangles(ObeRef<QRxPartition> partition, bool fillHoles,
                                        const ObeVector<QRxFACE>& faces1, const ObeVector<QRxFACE>& faces2,
                                        double leg1, double leg2, bool, bool legsFromThroat, GqGePoint3d,
                                        std::vector<Triangle>& triangles) {
    if (partition.IsNull() || faces1.empty() || faces2.empty() || leg1 == 0 || leg2 == 0) return false;
    if (!Obe::SegmentOf(partition.Get())) return false;
    // Here leg1 comes in as the throat and sets both legs: 5 gives about 7.07 each. The leg2
    // passed in is replaced, yet it must be nonzero to get past the check above.
    if (legsFromThroat) leg1 = leg2 = CalculateLegLengthUsingThroatParameter(leg1);
    return computeFilletWeldPreviewTriangles(partition, fillHoles, faces1, faces2, leg1, leg2, triangles);
}

}  // namespace qrx
