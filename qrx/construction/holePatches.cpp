/*
 * Closes holes in bodies through the kernel, builds separate sheet bodies that cover them, and
 * edits the loops of faces. The public functions turn handles into kernel pointers, set the active
 * partition before the kernel changes or creates something, and turn its outcome into a result or
 * a bool. Inner loops come from holes_of and open boundaries from find_hole_boundary. Three
 * functions fit together as a chain: get_adjacent_faces gathers neighbours, get_loops_to_delete
 * compares a face's loops with theirs and writes signed indices, and edit_loops applies such
 * indices.
 */
#include "qrx/construction/holePatches.h"

#include <algorithm>

#include "platform/vek/api/attrib.h"
#include "platform/vek/api/builder.h"
#include "platform/vek/api/check.h"
#include "platform/vek/api/patchHole.h"
#include "platform/vek/api/query.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/rayTests.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using VEK::loop_class;

// Kernel error numbers on the left, the reported error on the right. 104012 and 104016 have a row
// of their own and end in 0xE0120183, where the first row gives 0xE0120182.
constexpr ErrorMapRow kPatchErrors[] = {
    {{104000, 104001, 104002, 104003, 104004, 104005, 104006, 104007, 104008, 104009, 104010, 104011, 104013,
      104015, 104017},
     {"patchhole", 0xE0120182, 60}},
    {{104012, 104016}, {"patchhole", 0xE0120183, 64}},
};
constexpr HuxError kPatchFailed{"patchhole", 0xE012016F, 67};

HuxResult result_from_patch_outcome(const outcome& result) {
    return result_from_error_map(result, kPatchErrors, kPatchFailed);
}

template <class Handles>
ENTITY_LIST list_of(const Handles& handles) {
    return ENTITY_LIST(xqrx::GetPointers(handles));
}

/// Empty where the edge is not open.
ENTITY_LIST find_hole_boundary(EDGE* edge) {
    ENTITY_LIST boundary;
    // The outcome is dropped, so callers cannot tell a failed query from an edge that is not open;
    // they go by the list alone.
    KAPI_QUERY::get_nonmanifold_boundary(edge, boundary, /*wire_edges=*/false, /*sheet_edges=*/true,
                                         /*in_walking_order=*/true)
        .ignore();
    return boundary;
}

ObeVector<QRxLOOP> holes_of(const QRxFACE& face) {
    ObeVector<QRxLOOP> loops;
    get_all_loops(face, loops);
    std::erase_if(loops, is_loop_external);
    return loops;
}

// Compares the vertex counts and then looks for the first vertex of a among the positions of b.
// The two walks may therefore start at different vertices or run in opposite directions. A loop
// without vertices matches nothing.
bool loops_coincide(const LOOP* a, const LOOP* b) {
    const std::vector<VERTEX*> ours = VEK::vertices_of(a), theirs = VEK::vertices_of(b);
    return !ours.empty() && ours.size() == theirs.size() &&
           std::ranges::any_of(
               theirs, [&](const VERTEX* vertex) { return is_equal(vertex->coords(), ours[0]->coords()); });
}

/// Whether a face of that loop alone would be inside out.
bool loop_face_has_problem(LOOP* loop) {
    const QRxSetActivePartition scope(loop);
    const QRxNOP trial;
    // The owner is read before set_loop gives the loop to the trial face, because its surface and
    // sense are needed for that face.
    const FACE* owner = loop->face();
    FACE* face = nullptr;
    if (!KAPI_BREP::add_face(face).ok() ||
        !KAPI_BREP::set_surface(face, owner->equation(), owner->reversed(), VEK::illegal_geometry::kAccept)
             .ok() ||
        !KAPI_BREP::set_loop(face, loop).ok()) {
        // A trial face that cannot be built counts as no problem, and so does a check that fails
        // to run below. edit_for deletes a loop on true, so a failure here never causes a
        // deletion.
        return false;
    }
    KAPI_CHECK_ENTITY check(face);
    check.set_check_level(KAPI_CHECK_ENTITY::kGeometry);
    return check.compute().ok() && std::ranges::any_of(check.problems(), [](const VEK::CKEN& problem) {
               return problem.id == VEK::ProblemId::kFaceInsideOut;
           });
}

loop_class class_of(const LOOP* loop) {
    loop_class found = loop_class::kUnknown;
    KAPI_LEGACY::classify_loop(loop, found).ignore();
    return found;
}

/// 1 to delete the loop, -1 to reverse it, 0 to leave it.
int edit_for(LOOP* loop, const ObeVector<QRxFACE>& adjacent) {
    std::vector<loop_class> twins;
    // Takes at most one twin from each adjacent face, the first loop that coincides. A face listed
    // twice adds its twin twice, which does not alter the answer: the tests below ask just whether
    // some or all twins are outer, and what the first one is.
    for (const QRxFACE& face : adjacent) {
        const std::vector<LOOP*> loops = VEK::loops_of(xqrx::GetPointer(face));
        const auto twin =
            std::ranges::find_if(loops, [&](const LOOP* other) { return loops_coincide(loop, other); });
        if (twin != loops.end()) twins.push_back(class_of(*twin));
    }
    const auto outer = static_cast<std::size_t>(std::ranges::count(twins, loop_class::kOuter));
    // A slit runs along a single edge and back again: two coedges, one edge.
    const bool slit = loop->coedges().size() == 2 && VEK::edges_of(loop).size() == 1;
    // Equal sides mean deletion. No twins and no slit gives false == false, so the loop goes. One
    // outer twin of two gives true == true, so it goes too. Two outer twins of two give true ==
    // false, and the loop stays unless its trial face is inside out. Twins of which none is outer
    // also keep it, except for a slit.
    if ((outer > 0 || slit) == (outer < twins.size()) || loop_face_has_problem(loop)) return 1;
    return !twins.empty() && twins.front() != class_of(loop) ? -1 : 0;
}

}  // namespace

HuxResult patch_hole(const ObeVector<QRxEDGE>& edges) {
    // Returns before the scope, which takes its partition from the edges.
    if (edges.empty()) return {};
    const QRxSetActivePartition scope(edges);
    return result_from_patch_outcome(KAPI_PATCH_HOLE::patch_holes(list_of(edges)));
}

HuxResult patch_other_holes(const ObeVector<QRxEDGE>& edges) {
    if (edges.empty()) return {};
    const QRxSetActivePartition scope(edges);
    return result_from_patch_outcome(KAPI_PATCH_HOLE::patch_other_holes(list_of(edges)));
}

HuxResult patch_hole(const QRxEDGE& edge) {
    const ENTITY_LIST boundary = find_hole_boundary(xqrx::GetPointer(edge));
    if (boundary.empty()) return {};
    const QRxSetActivePartition scope(edge);
    return result_from_patch_outcome(KAPI_PATCH_HOLE::patch_holes(boundary));
}

HuxResult patch_hole(QRxFACE& face) {
    const QRxSetActivePartition scope(face);
    std::vector<std::vector<EDGE*>> rims;
    // The rims of all holes are collected before the first patch, since patching changes the loops
    // of the face that is being walked.
    for (const QRxLOOP& hole : holes_of(face)) rims.push_back(xqrx::GetPointers(edges_of(hole)));
    for (std::vector<EDGE*>& rim : rims) {
        // Filling one hole of a solid can take another with it.
        std::erase_if(rim, [](const EDGE* edge) { return !edge->alive() || !edge->equation(); });
        if (!rim.empty())
            HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_PATCH_HOLE::patch_holes(ENTITY_LIST(rim))));
    }
    return {};
}

bool patch_hole(const ObeVector<QRxCOEDGE>& coedges, QRxBODY& patch, ObeRef<QRxPartition> partition) {
    // The coedges are not asked for their partition here; the new body goes by the one that the
    // caller names.
    const QRxSetActivePartition scope(partition);
    BODY* body = nullptr;
    if (!KAPI_PATCH_HOLE::create_patch(list_of(coedges), body).ok()) return false;
    patch = xqrx::MakeCurrency(body);
    return true;
}

bool create_patch_for_hole(const QRxEDGE& edge, QRxBODY& patch) {
    const QRxSetActivePartition scope(edge);
    BODY* body = nullptr;
    if (!KAPI_PATCH_HOLE::create_patch_for_hole(xqrx::GetPointer(edge), body).ok()) return false;
    patch = xqrx::MakeCurrency(body);
    return true;
}

HuxResult create_patch_surface(const ObeVector<QRxCOEDGE>& coedges, QRxBODY& patch) {
    if (coedges.empty()) return {};
    const QRxSetActivePartition scope(coedges);
    BODY* body = nullptr;
    const outcome made = KAPI_PATCH_HOLE::create_patch(list_of(coedges), body);
    // Written before the outcome is looked at, so after a failure too the handle that patch held
    // is replaced. Only an empty coedge list leaves it alone.
    patch = xqrx::MakeCurrency(body);
    return result_from_patch_outcome(made);
}

HuxResult plug_holes(const ObeVector<QRxFACE>& faces, QRxENTITY& plugs, ObeVector<QRxEDGE>& edges) {
    if (faces.empty()) return {};
    const QRxSetActivePartition scope(faces);
    ENTITY* made = nullptr;
    ENTITY_LIST rims;
    const outcome plugged = KAPI_LEGACY::plug_holes(list_of(faces), made, rims);
    // Both outputs are filled in before the outcome is mapped, so a failed call can still change
    // them.
    plugs = xqrx::MakeCurrency(made);
    xqrx::AppendCurrencies(edges, rims);
    return result_from_patch_outcome(plugged);
}

HuxResult remove_internal_loops(QRxFACE& face) { return remove_loops_on_face(holes_of(face), face); }

HuxResult remove_loops_on_face(const ObeVector<QRxLOOP>& loops, QRxFACE& face) {
    const QRxSetActivePartition scope(face);
    // Walks a list made before the first deletion, so unhooking loops does not disturb it. Loops
    // that are not holes of this face are skipped, which protects its outer loop. After a failure
    // the holes already removed stay removed.
    for (const QRxLOOP& hole : holes_of(face)) {
        if (std::ranges::find(loops, hole) == loops.end()) continue;
        HUX_RETURN_UNLESS_OK(result_from_outcome(
            KAPI_LEGACY::unhook_and_delete_loop(xqrx::GetPointer(hole), /*delete_edges=*/true)));
    }
    return {};
}

HuxResult edit_loops(QRxFACE& face, bool deleteEdges, const std::vector<int>& indices) {
    if (indices.empty()) return {};
    const QRxSetActivePartition scope(face);
    return result_from_outcome(KAPI_LEGACY::edit_loops(xqrx::GetPointer(face), deleteEdges, indices));
}

bool get_loops_to_delete(const QRxFACE& face, const ObeVector<QRxFACE>& adjacent, bool& slabFound,
                         std::vector<int>& indices) {
    slabFound = std::ranges::any_of(adjacent, [](const QRxFACE& other) {
        ATTRIB_GEN_NAME* mark = nullptr;
        return KAPI_GENERIC_NAMED_ATTRIB::find(xqrx::GetPointer(other), "slab_surface", mark).ok() && mark;
    });
    int place = 0;
    for (LOOP* loop : VEK::loops_of(xqrx::GetPointer(face))) {
        // The position advances for every loop, also for those left alone, so that it matches the
        // counting of edit_loops. If loop 1 stays, loop 2 is to be deleted and loop 3 reversed,
        // the list gets 2 and -3.
        if (const int edit = edit_for(loop, adjacent) * ++place; edit != 0) indices.push_back(edit);
    }
    return slabFound || !indices.empty();
}

std::size_t get_adjacent_faces(const QRxFACE& face, ObeVector<QRxFACE>& faces) {
    for (const COEDGE* coedge : VEK::coedges_of(xqrx::GetPointer(face))) {
        // A coedge with a partner has another face across its edge, so the edge is not open.
        if (coedge->partner()) continue;
        for (const ENTITY* edge : find_hole_boundary(coedge->edge())) {
            const QRxFACE other = xqrx::MakeCurrency(VEK::entity_cast<EDGE>(edge)->coedge()->face());
            // A neighbour can be appended more than once. If two open edges of the face lie on one
            // boundary of six edges, the other four edges are visited twice and give eight
            // entries.
            if (other != face) faces.push_back(other);
        }
    }
    return faces.size();
}

}  // namespace qrx
