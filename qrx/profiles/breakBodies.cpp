/*
 * Breaks two sheet bodies where they meet and sorts the pieces by the body they came from.
 * break_body_pair unites both into one cellular sheet, copies each labelled cell out as a piece
 * and puts the first piece back into the body it belongs to. break_bodies hands out the other
 * pieces as extras, and trim_bodies goes on to keep one piece per body, chosen by a point.
 * Contents move by exchanging lumps, so the callers' body objects stay the same throughout.
 * Slicing selected faces and testing faces for continuity stand apart from this path.
 */
#include "qrx/profiles/breakBodies.h"

#include <algorithm>
#include <optional>

#include "platform/vek/api/attrib.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/builder.h"
#include "platform/vek/api/cells.h"
#include "platform/vek/api/copy.h"
#include "platform/vek/api/faceEdits.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/geometry/curve.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/evaluators.h"
#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/graphs/faceGraph.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/modelerVersion.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using VEK::check_outcome;
using xqrx::GetPointer;

constexpr HuxError kBodiesDoNotBreak{"selbool", 0xE012012E, 431};
constexpr HuxError kNothingLeft{"selbool", 0xE0120198, 508};

constexpr int kLumpMoveVersion = 217;
/// Into how many steps a coedge is divided when a sliver is measured.
constexpr int kSliverSteps = 8;

void exchange_lumps(BODY* first, BODY* second) {
    const QRxEnsureMinimumVEKVersion version(kLumpMoveVersion, 0);
    // Both lists are taken before any lump moves. Otherwise the second loop would also pick up the
    // lumps that had just arrived.
    const std::vector<LUMP*> of_first = VEK::lumps_of(first), of_second = VEK::lumps_of(second);
    for (LUMP* lump : of_second) check_outcome(KAPI_BREP::set_lump(first, lump));
    for (LUMP* lump : of_first) check_outcome(KAPI_BREP::set_lump(second, lump));
}

// The piece receives the body's old lumps in exchange and is deleted with them, so entry 0 of the
// list must not be used afterwards. Without pieces the body stays as unite_sheets left it, which
// for `second` means empty.
void take_first_piece(BODY* body, const ENTITY_LIST& pieces) {
    if (pieces.empty()) return;
    exchange_lumps(body, static_cast<BODY*>(pieces[0]));
    check_outcome(KAPI_DELETE::delete_all(pieces[0]));
}

/// Makes `first` the cellular union of both, and leaves `second` empty.
void unite_sheets(BODY* first, BODY* second) {
    check_outcome(KAPI_TOPT::convert_to_double_sided_sheet(first));
    check_outcome(KAPI_TOPT::convert_to_double_sided_sheet(second));
    // The lumps are about to move to a carrier with no transform of its own, so the transform has
    // to be worked into the geometry first.
    check_outcome(KAPI_EUCLIDEAN_TRANSFORM::apply_transform(second));
    BODY* carrier = nullptr;
    check_outcome(KAPI_BREP::add_body(carrier));
    exchange_lumps(carrier, second);
    // The boolean gets the carrier as its operand, so `second` itself stays out of it and can take
    // its piece later.
    check_outcome(KAPI_LEGACY::selective_boolean_stage_one(first, carrier));
}

// Starts at 1 because take_first_piece has used up and deleted entry 0.
void append_extra(const ENTITY_LIST& pieces, ObeVector<QRxBODY>& extra) {
    for (int i = 1; i < pieces.count(); ++i) extra.emplace_back(xqrx::MakeCurrency(pieces[i]));
}

bool stays_near(const COEDGE* coedge, const VEK::curve& spine, double tolerance) {
    // Nine samples, with both ends included.
    for (int step = 0; step <= kSliverSteps; ++step) {
        const double t = coedge->param_range().interpolate(double(step) / kSliverSteps);
        const VEK::position point = qrxVEK::coedge_param_position(coedge, t);
        if ((point - spine.point_perp(point).point).len() > tolerance) return false;
    }
    return true;
}

// Each edge is run along and back by the same loop, so the loop encloses no area. The test for a
// start keeps an empty loop from passing.
bool is_slit(const LOOP* loop) {
    return loop->start() && std::ranges::all_of(loop->coedges(), [&](const COEDGE* coedge) {
               return coedge->partner() && coedge->partner()->loop() == loop;
           });
}

// A distance that cannot be computed counts as not passing through.
bool passes_through(const ENTITY* piece, const VEK::position& point) {
    return std::ranges::any_of(VEK::faces_of(piece), [&](const FACE* face) {
        VEK::position closest;
        double distance = 0;
        return qrxVEK::distance_face_to_point(face, point, closest, distance).ok() &&
               distance < VEK::get_resfit();
    });
}

void keep_only_piece_at(const QRxBODY& body, const ObeVector<QRxBODY>& extra, const GqGePoint3d& point) {
    const QRxSetActivePartition scope(body);
    ENTITY_LIST pieces(xqrx::GetPointers(extra));
    // Only the extras are searched. If none is at the point, the body keeps the piece it has, and
    // the extras are deleted all the same.
    keep_piece_at_point(GetPointer(body), pieces, to_kernel(point));
    for (ENTITY* piece : pieces) {
        // A successful exchange has already deleted the whole list, hence the test.
        if (piece->alive()) KAPI_DELETE::delete_all(piece).ignore();
    }
}

}  // namespace

HuxResult break_bodies(QRxBODY& first, QRxBODY& second, ObeVector<QRxBODY>& firstExtra,
                       ObeVector<QRxBODY>& secondExtra) {
    const QRxSetActivePartition scope(first);
    ENTITY_LIST first_pieces, second_pieces;
    bool split = true;
    HUX_RETURN_UNLESS_OK(result_from_outcome(
        break_body_pair(GetPointer(first), GetPointer(second), first_pieces, second_pieces, split)));
    append_extra(first_pieces, firstExtra);
    append_extra(second_pieces, secondExtra);
    // A body without extras was not divided, so slits that start at a vertex of the other body are
    // removed from it.
    if (firstExtra.empty()) remove_slit_loops_at_vertices(GetPointer(first), GetPointer(second));
    if (secondExtra.empty()) remove_slit_loops_at_vertices(GetPointer(second), GetPointer(first));
    // Fails if the bodies do not meet, and also if they meet but each remains in one piece. Both
    // bodies have been changed by then.
    if (!split || (firstExtra.empty() && secondExtra.empty())) return kBodiesDoNotBreak;
    return {};
}

HuxResult trim_bodies(QRxBODY& first, const GqGePoint3d& firstPoint, QRxBODY& second,
                      const GqGePoint3d& secondPoint) {
    ObeVector<QRxBODY> first_extra, second_extra;
    HUX_RETURN_UNLESS_OK(break_bodies(first, second, first_extra, second_extra));
    // A body without lumps received no piece, so there is nothing to choose from.
    if (GetPointer(first)->lumps().empty() || GetPointer(second)->lumps().empty()) return kNothingLeft;
    keep_only_piece_at(first, first_extra, firstPoint);
    keep_only_piece_at(second, second_extra, secondPoint);
    return {};
}

HuxResult selectively_slice(const QRxBODY& tool, const ObeVector<QRxFACE>* toolFaces, const QRxBODY& blank,
                            const ObeVector<QRxFACE>* blankFaces, QRxBODY& section) {
    const QRxSetActivePartition scope(tool);
    std::vector<FACE*> of_tool, of_blank;
    if (toolFaces) of_tool = xqrx::GetPointers(*toolFaces);
    if (blankFaces) of_blank = xqrx::GetPointers(*blankFaces);
    BODY* wire = nullptr;
    // A null list is passed on as null and not as an empty selection, so the two remain distinct.
    const outcome result =
        KAPI_LEGACY::slice_selected_faces(GetPointer(tool), toolFaces ? &of_tool : nullptr, GetPointer(blank),
                                          blankFaces ? &of_blank : nullptr, wire);
    // `section` is left alone when there is no wire. A wire that does exist is handed over even if
    // the outcome is a failure.
    if (wire) section = xqrx::MakeCurrency(wire);
    return result_from_outcome(result);
}

bool are_faces_continuous(const ObeVector<QRxFACE>& faces) {
    return generate_graph_from_faces(faces).component_count() == 1;
}

outcome break_body_pair(BODY* first, BODY* second, ENTITY_LIST& firstPieces, ENTITY_LIST& secondPieces,
                        bool& split) {
    split = true;
    ENTITY_LIST of_first, of_second;
    const outcome result = VEK::api_call([&] {
        VEK::require(first != second);
        unite_sheets(first, second);
        const QRxCellGraph graph = labelled_cell_graph(first);
        // No edge in the graph means that no two cells adjoin. The lists then stay empty, and the
        // call succeeds with `split` false.
        split = graph.edge_count() > 0;
        if (!split) return;
        // Both extractions copy from `first`, so they must finish before take_first_piece replaces
        // the united sheet in it.
        extract_sheet_cells(first, graph.labelled(QRxCellGraph::kInBlank), of_first);
        extract_sheet_cells(first, graph.labelled(QRxCellGraph::kInTool), of_second);
        // The pieces are copies of a labelled body, so they are cleared along with it.
        for (ENTITY_LIST bodies : {ENTITY_LIST{first}, of_first, of_second})
            remove_selective_boolean_labels(bodies);
        take_first_piece(first, of_first);
        take_first_piece(second, of_second);
    });
    // On failure the caller's lists stay as they were.
    if (result.ok()) {
        firstPieces.add_all(of_first);
        secondPieces.add_all(of_second);
    }
    return result;
}

void remove_selective_boolean_labels(ENTITY_LIST& bodies) {
    using namespace detail;
    for (ENTITY* body : bodies) {
        KAPI_CTOP::remove(VEK::entity_cast<BODY>(body)).ignore();
        for (FACE* face : VEK::faces_of(body)) {
            for (const char* label : {kToolLabel, kToolVoidLabel, kBlankLabel, kBlankVoidLabel, kKeepLabel})
                KAPI_GENERIC_NAMED_ATTRIB::remove(face, label).ignore();
        }
    }
}

// Each piece is a copy of the whole body from which the faces outside its cell are then deleted. A
// cell made up of slivers alone yields no piece, nor does one whose copy fails.
void extract_sheet_cells(BODY* body, const QRxCellGraph& cells, ENTITY_LIST& pieces) {
    for (const CELL* cell : cells.vertices()) {
        if (!is_CELL2D(cell)) continue;
        ENTITY_LIST kept;
        for (FACE* face : detail::faces_of_cell(cell)) {
            if (!is_sliver_face(face, VEK::get_resfit() / 2)) kept.add(face);
        }
        KAPI_COPY copier;
        BODY* piece = nullptr;
        if (kept.empty() || !copier.make_copy(body, piece).ok()) continue;

        std::vector<FACE*> others;
        for (const FACE* face : VEK::faces_of(body)) {
            // `kept` holds faces of the original, so the copier has to translate each other face
            // into its counterpart in the copy.
            if (!kept.contains(face)) others.push_back(static_cast<FACE*>(copier.get_copy(face)));
        }
        if (!others.empty()) KAPI_TOPT::remove_and_delete(others).ignore();
        pieces.add(piece);
    }
}

bool is_sliver_face(FACE* face, double tolerance) {
    if (!face || face->loops().size() != 1) return false;
    const std::vector<COEDGE*> coedges = VEK::coedges_of(face);
    if (coedges.empty()) return true;
    const auto length = [](const COEDGE* coedge) { return edge_length(xqrx::MakeCurrency(coedge->edge())); };
    const COEDGE* longest = std::ranges::max(coedges, {}, length);
    if (length(longest) <= 0) return true;
    // The longest edge is exempt from the test below, so a face with a single edge, such as a
    // disc, would pass as a sliver without this line.
    if (coedges.size() == 1 && length(longest) > VEK::get_resfit()) return false;
    // A strip whose sides run within the tolerance of its longest edge is a sliver. A 10 by 1
    // rectangle is not, if the tolerance is below 1, as its far side is 1 away.
    return std::ranges::all_of(coedges, [&](const COEDGE* coedge) {
        return coedge == longest || stays_near(coedge, *longest->edge()->equation(), tolerance);
    });
}

void remove_slit_loops_at_vertices(BODY* body, BODY* other) {
    const std::vector<VERTEX*> vertices = VEK::vertices_of(other);
    for (LOOP* loop : VEK::loops_of(body)) {
        const auto is_at_start = [&](const VERTEX* vertex) {
            return (vertex->coords() - loop->start()->start()->coords()).len() <= VEK::get_resabs();
        };
        // is_slit has to come first: it makes sure that the loop has a start, which is_at_start
        // dereferences.
        if (is_slit(loop) && std::ranges::any_of(vertices, is_at_start))
            KAPI_LEGACY::unhook_and_delete_loop(loop).ignore();
    }
}

// Takes the first piece at the point. After the exchange that piece holds the body's former lumps,
// so deleting the whole list discards these together with the other pieces.
void keep_piece_at_point(BODY* body, ENTITY_LIST& pieces, const VEK::position& point) {
    const auto found =
        std::ranges::find_if(pieces, [&](const ENTITY* piece) { return passes_through(piece, point); });
    if (found == pieces.end()) return;
    VEK::brief_call([&] {
        exchange_lumps(body, VEK::entity_cast<BODY>(*found));
        check_outcome(KAPI_DELETE::delete_all(pieces));
    }).ignore();
}

}  // namespace qrx
