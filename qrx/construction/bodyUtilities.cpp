/*
 * Builds larger body operations from kernel calls and the simpler edits: stitching, healing,
 * copying with entity maps, making wires and faces, and reading what changed since a mark. The
 * longest path is the stitch: sheets become one body, which is split by lump, its closed sheets
 * are made solid, and copies sorted into open and solid go to the target partition while the
 * intermediates are deleted. Functions that call the kernel to create or change entities often
 * hold an active-partition scope, which must be declared before those calls. Several fill their
 * outputs only after the last step that can fail.
 */
#include "qrx/construction/bodyUtilities.h"

#include "platform/vek/api/colour.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/customEntity.h"
#include "platform/vek/api/faceEdits.h"
#include "platform/vek/api/healing.h"
#include "platform/vek/api/history.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/healing.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/mark.h"
#include "qrx/session/results.h"

using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace qrx {
namespace {

constexpr HuxError kEdgesMakeNoWire{"utility", 0xE0120177, 2030};
constexpr HuxError kLumpsGiveNoBodies{"utility", 0xE0120147, 0};

constexpr double kSurfaceStitchTolerance = 0.1;

void delete_bodies(const ObeVector<QRxBODY>& bodies) {
    for (const QRxBODY& body : bodies) delete_entity(body);
}

/// Appends a body for each lump that the sheets make; `joined` is the first.
HuxResult stitch_and_separate(const ObeVector<QRxBODY>& sheets, QRxBODY& joined, ObeVector<QRxBODY>& parts) {
    // A failure from here on can leave `joined` set, and the caller has to delete it.
    HUX_RETURN_UNLESS_OK(heal_make_single_body(sheets, joined));
    HUX_RETURN_UNLESS_OK(core_stitch(joined, /*makeTolerantEdges=*/true, /*trackMerges=*/false,
                                     kSurfaceStitchTolerance, /*checkLumps=*/false,
                                     /*cleanAndMakeSingleSided=*/false, nullptr, nullptr));
    ObeVector<QRxLUMP> lumps;
    get_all_lumps(joined, lumps);
    // No lumps give success with `parts` empty, and one lump gives `joined` itself without a
    // separation. With three, `separate` appends three bodies, `joined` first. `parts` must come
    // in empty, or the check after the separation could not notice that nothing was added.
    if (lumps.size() == 1) parts.push_back(joined);
    if (lumps.size() <= 1) return {};
    HUX_RETURN_UNLESS_OK(separate(joined, parts));
    return parts.empty() ? HuxResult(kLumpsGiveNoBodies) : HuxResult();
}

/// The stitch leaves double-sided faces as they are, also where they close.
bool is_closed_sheet(const QRxBODY& body) {
    // An edge counts as closed with exactly two coedges, so one with a single coedge or with three
    // is open. An edge without an equation is passed over. The skin of a box has two coedges on
    // each of its 12 edges and is closed; take one face away and the four edges around the gap
    // have one each.
    const auto is_open = [](const EDGE* edge) { return edge->equation() && edge->coedges().size() != 2; };
    return KAPI_QUERY::is_sheet_body(GetPointer(body)) &&
           std::ranges::none_of(VEK::edges_of(GetPointer(body)), is_open);
}

HuxResult copy_by_kind(const ObeVector<QRxBODY>& parts, const ObeRef<QRxPartition>& partition,
                       ObeVector<QRxBODY>& open, ObeVector<QRxBODY>& solid) {
    // Two passes, so that all open parts are copied before any solid one: a solid, an open and
    // another solid part are copied in the order second, first, third. After a failure the copies
    // made so far stay in `open` and `solid` for the caller to delete.
    for (const bool wantSolid : {false, true}) {
        for (const QRxBODY& part : parts) {
            if (is_solid_body_comprehensive_test(part) != wantSolid) continue;
            QRxBODY copy;
            HUX_RETURN_UNLESS_OK(copy_body(part, copy, partition));
            (wantSolid ? solid : open).push_back(copy);
        }
    }
    return {};
}

}  // namespace

HuxResult get_affected_faces(const QRxMark& mark, ObeVector<QRxFACE>& deleted, ObeVector<QRxFACE>& changed,
                             ObeVector<QRxFACE>& created) {
    KAPI_MODIFIED_ENTITIES changes(mark.Resolve());
    VEK::vek_array<FACE*> gone, altered, made;
    changes.set_face_request(true, true, true).ignore();
    // All three lists are fetched before anything is appended, so a failure in any of these calls
    // leaves the caller's vectors as they were.
    HUX_RETURN_UNLESS_OK(result_from_outcome(changes.compute()));
    HUX_RETURN_UNLESS_OK(result_from_outcome(changes.get_created_faces(made)));
    HUX_RETURN_UNLESS_OK(result_from_outcome(changes.get_changed_faces(altered)));
    HUX_RETURN_UNLESS_OK(result_from_outcome(changes.get_deleted_faces(gone)));
    xqrx::AppendCurrencies(deleted, gone);
    xqrx::AppendCurrencies(changed, altered);
    xqrx::AppendCurrencies(created, made);
    return {};
}

HuxResult create_wire_body_duplicating_original_edges(ObeVector<QRxEDGE>& edges, QRxBODY& wire,
                                                      ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    std::vector<EDGE*> copies;
    const bool copied = std::ranges::all_of(edges, [&](const QRxEDGE& edge) {
        // `emplace_back` adds a null slot and the copy is written straight into it, so `copies`
        // owns each edge as soon as it exists. `all_of` stops at the first edge that fails.
        return qrxVEK::copy_edge_transformed(GetPointer(edge), copies.emplace_back()).ok();
    });
    BODY* body = nullptr;
    // The wire is tried only if every edge was copied. If either step fails, the copies are
    // deleted and the kernel's own error gives way to one fixed error.
    if (!copied || !KAPI_CONSTRUCT::wire_from_edges(copies, body).ok()) {
        KAPI_DELETE::delete_all(ENTITY_LIST(copies)).ignore();
        return kEdgesMakeNoWire;
    }
    wire = MakeCurrency(body);
    return {};
}

HuxResult remove_dangling_edges_from_face(const QRxFACE& face) {
    const QRxSetActivePartition scope(face);
    for (EDGE* edge : VEK::edges_of(GetPointer(face))) {
        // `alive` is asked first, as an earlier pass of the loop may have removed the edge. Two
        // coedges but one face mean that the face lies on both sides, as at a slit; an edge
        // between two faces of a box has two faces and is skipped.
        if (!edge->alive() || edge->coedges().size() != 2 || VEK::faces_of(edge).size() != 1) continue;
        HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_CLEAN_TOPOLOGY::clean(edge)));
    }
    return {};
}

HuxResult simplify_single_entity(const QRxENTITY& entity, bool surfaces, bool curves, double tolerance) {
    const QRxSetActivePartition scope(entity);
    return result_from_outcome(KAPI_HEAL::simplify(GetPointer(entity), {surfaces, curves, tolerance}));
}

bool BodyAutoHeal(const QRxBODY& body) {
    using namespace KAPI_LEGACY;
    const QRxSetActivePartition scope(body);
    const auto steps = {heal_body_initialize, heal_body_preprocess, heal_body_do_heal, heal_body_postprocess,
                        heal_body_cleanup};
    // The steps run in the order of the list, and `all_of` runs none after the first that fails.
    return std::ranges::all_of(steps,
                               [&](auto step) { return result_from_outcome(step(GetPointer(body))).IsOk(); });
}

HuxResult StitchSurfaces(ObeVector<QRxBODY>& sheets, ObeVector<QRxBODY>& openBodies,
                         ObeVector<QRxBODY>& solidBodies, const ObeRef<QRxPartition>& partition) {
    QRxBODY joined;
    ObeVector<QRxBODY> parts, open, solid;
    const HuxResult stitched = stitch_and_separate(sheets, joined, parts);
    // Reached with success too, when the stitch left no lumps: the empty body is deleted and
    // nothing is appended.
    if (!stitched.IsOk() || parts.empty()) {
        if (!joined.IsNULL()) delete_entity(joined);
        return stitched;
    }
    for (const QRxBODY& part : parts) {
        stripGenericAttributesOnEntByName(part, "BodyId");
        // Must come before the copying, which sorts by solidity: a closed sheet that becomes a
        // solid here is then filed with the solids.
        if (is_closed_sheet(part)) make_body_1d(part);
    }
    const HuxResult copied = copy_by_kind(parts, partition, open, solid);
    // The parts are intermediates, since the caller gets copies, so they go whether or not the
    // copying succeeded.
    delete_bodies(parts);
    // The copies were gathered in local lists, so the caller's vectors change only once all parts
    // are copied. Otherwise the copies already made are deleted.
    if (copied.IsOk()) {
        openBodies.insert(openBodies.end(), open.begin(), open.end());
        solidBodies.insert(solidBodies.end(), solid.begin(), solid.end());
    } else {
        delete_bodies(open);
        delete_bodies(solid);
    }
    return copied;
}

bool assign_rgb_color_to_body(QRxBODY& body, double red, double green, double blue) {
    const QRxSetActivePartition scope(body);
    return KAPI_set_entity_rgb(GetPointer(body), red, green, blue).ok();
}

bool are_edges_coplanar(ObeVector<QRxEDGE>&) { return false; }

bool is_custom_attrib(const QRxENTITY& entity) { return VEK::entity_cast<ATTRIB_CUSTOM>(GetPointer(entity)); }

bool get_custom_attrib_type_name(const QRxENTITY& entity, const char*& name) {
    const auto* attrib = VEK::entity_cast<ATTRIB_CUSTOM>(GetPointer(entity));
    // `name` is written only on success. It is the pointer the definition returns, not a copy of
    // the text.
    if (!attrib || !attrib->get_def()) return false;
    name = attrib->get_def()->type_name();
    return true;
}

HuxResult copy_body_and_get_entity_mapping(const QRxBODY& body, QRxBODY& copy,
                                           std::map<QRxENTITY, QRxENTITY>& sourceToCopy,
                                           std::map<QRxENTITY, QRxENTITY>& copyToSource,
                                           const ObeRef<QRxPartition>& partition,
                                           bool shallowInSamePartition) {
    sourceToCopy.clear();
    copyToSource.clear();
    ObeVector<QRxENTITY> sources, copies;
    bool allCopied = false;
    HUX_RETURN_UNLESS_OK(
        copy_body_with_list(body, copy, partition, sources, copies, allCopied, shallowInSamePartition));
    // The lists are paired by position, up to the shorter one. `emplace` keeps the first entry for
    // a key: a source listed twice, with copies A and B, maps to A alone, while A and B both map
    // back to it.
    for (std::size_t i = 0; i < std::min(sources.size(), copies.size()); ++i) {
        sourceToCopy.emplace(sources[i], copies[i]);
        copyToSource.emplace(copies[i], sources[i]);
    }
    return {};
}

HuxResult make_bounding_face(const ObeRef<QRxPartition>& partition, const GqGePoint3d& first,
                             const GqGePoint3d& second, const GqGePoint3d& third, QRxBODY& body) {
    const QRxSetActivePartition scope(partition);
    // Cleared first, so that a failure to make the face leaves a null handle instead of the
    // caller's old body.
    body = {};
    FACE* face = nullptr;
    HUX_RETURN_UNLESS_OK(result_from_outcome(
        KAPI_CONSTRUCT::parallelogram_face(to_kernel(third), to_kernel(second), to_kernel(first), face)));
    BODY* sheet = nullptr;
    const outcome result = KAPI_CONSTRUCT::sheet_from_faces({&face, 1}, sheet);
    // The face only serves as input for the sheet. It is deleted on success and failure alike, but
    // not before the sheet has been built from it.
    delete_kernel_entity(face);
    body = MakeCurrency(sheet);
    return result_from_outcome(result);
}

QRxBODY make_body_from_plane(const ObeRef<QRxPartition>& partition, const GqGePlane& plane) {
    QRxBODY body;
    // The result can be dropped because a failure shows in the null handle. The plane's own point
    // is the corner `third`, and the points at (1, 0) and (0, 1) are `first` and `second`, which
    // fixes the side the normal points to.
    make_bounding_face(partition, plane.evalPoint({1, 0}), plane.evalPoint({0, 1}), plane.pointOnPlane(),
                       body);
    return body;
}

bool GetBodyTransform(QRxBODY body, GqGeMatrix3d& matrix) {
    // A null body has no transform to read, and `matrix` keeps its value.
    if (body.IsNULL()) return false;
    matrix = make_matrix3d(GetPointer(body)->transform());
    return true;
}

void ResetEntityBoundingBoxes(QRxENTITY) {}

}  // namespace qrx
