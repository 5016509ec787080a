/*
 * Turns handles of faces, edges, loops and bodies into kernel calls that edit a model, and hands
 * the kernel's outcome back as a HuxResult. Face lists that one kernel call can take go through
 * edit_faces, while unhook_and_delete works through a list one face at a time. Single entities are
 * mostly changed through detail::edit, and the functions that call the kernel directly open the
 * partition scope themselves first. A body handle of the caller is written after success, so a
 * failure leaves it as it was, but edge pieces and wires are appended before the outcome is
 * returned.
 */
#include "qrx/construction/faceEdits.h"

#include "platform/vek/api/faceEdits.h"
#include "platform/vek/api/localOps.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/detail/kernelEdit.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/handleLists.h"

namespace qrx {
namespace {

using detail::edit;
using xqrx::GetPointer;
using xqrx::GetPointers;
using xqrx::MakeCurrency;

constexpr HuxError kCannotExtendEdges{"body", 0xE012018D, 2469};
constexpr HuxError kCannotTrimFace{"splface", 0xE0120147, 2910};

/// Gives the entities of a list to a kernel call as faces, in the partition of the first.
template <class Handles, class Call>
HuxResult edit_faces(const Handles& handles, Call call) {
    // Tested first because the scope takes its partition from the first handle, which an empty
    // list does not have.
    if (handles.empty()) return {};
    const QRxSetActivePartition scope(handles);
    std::vector<FACE*> faces;
    // Going through QRxENTITY lets the same template serve lists of QRxFACE and lists of
    // QRxENTITY.
    for (const auto& handle : handles) faces.push_back(VEK::entity_cast<FACE>(GetPointer(QRxENTITY(handle))));
    return result_from_outcome(call(faces));
}

// Unhooking puts a face into a body of its own, so deleting that body removes this face and leaves
// the rest of the model. Each face is a separate edit: if the third of five fails, the first two
// are gone and the last three remain.
HuxResult unhook_and_delete(const std::vector<FACE*>& faces, bool splitAttributes) {
    for (FACE* face : faces) {
        BODY* unhooked = nullptr;
        HUX_RETURN_UNLESS_OK(edit(MakeCurrency(face), [&](FACE*) {
            return KAPI_LEGACY::unhook_face(face, unhooked, splitAttributes);
        }));
        delete_kernel_entity(unhooked);
    }
    return {};
}

BODY* owner_of_first(const ObeVector<QRxFACE>& faces) {
    return faces.empty() ? nullptr : VEK::body_of(GetPointer(faces.front()));
}

}  // namespace

HuxResult remove_and_repair_faces(const ObeVector<QRxFACE>& faces) {
    return edit_faces(faces, [](const std::vector<FACE*>& removed) {
        KAPI_REMOVE_AND_REPAIR kernel;
        kernel.add_faces(removed);
        return kernel.compute();
    });
}

HuxResult remove_faces(ObeVector<QRxENTITY>& faces) { return edit_faces(faces, KAPI_LEGACY::remove_faces); }

HuxResult remove_faces_new(ObeVector<QRxENTITY>& faces) {
    return faces.empty() || faces.front().IsNULL() ? HuxResult() : remove_faces(faces);
}

// `newBox` counts only together with `removeAndHeal`, where it picks the variant that accepts a
// null first handle as nothing to do.
HuxResult delete_faces(ObeVector<QRxENTITY>& faces, bool removeAndHeal, bool newBox) {
    if (removeAndHeal) return newBox ? remove_faces_new(faces) : remove_faces(faces);
    std::vector<FACE*> doomed;
    for (ENTITY* entity : GetPointers(faces)) doomed.push_back(VEK::entity_cast<FACE>(entity));
    return unhook_and_delete(doomed, /*splitAttributes=*/false);
}

HuxResult remove_and_delete(ObeVector<QRxFACE>& faces) {
    return edit_faces(faces, KAPI_TOPT::remove_and_delete);
}

HuxResult uncover_face(const QRxFACE& face) { return edit(face, KAPI_LEGACY::unlink_face); }

HuxResult unhookFace(const QRxFACE& face, QRxBODY& body, ObeRef<QRxPartition> /*partition*/) {
    BODY* target = nullptr;
    HUX_RETURN_UNLESS_OK(unhook_kernel_face(GetPointer(face), target));
    body = MakeCurrency(target);
    return {};
}

HuxResult unhook_kernel_face(FACE* face, BODY*& body) {
    return edit(MakeCurrency(face), [&](FACE*) { return KAPI_LEGACY::unhook_face(face, body, true); });
}

// The first face decides for the list: where it has no body, nothing is deleted and the result is
// success.
HuxResult unhookFaces(const ObeVector<QRxFACE>& faces) {
    return owner_of_first(faces) ? unhook_and_delete(GetPointers(faces), /*splitAttributes=*/true)
                                 : HuxResult();
}

HuxResult unhookOtherFaces(const ObeVector<QRxFACE>& kept) {
    const std::set<QRxFACE> staying(kept.begin(), kept.end());
    std::vector<FACE*> others = VEK::faces_of(owner_of_first(kept));
    // Faces are matched by handle. If the body has A, B, C and D and `kept` holds B and D, A and C
    // are left here and then deleted.
    std::erase_if(others, [&](FACE* face) { return staying.contains(MakeCurrency(face)); });
    return unhook_and_delete(others, /*splitAttributes=*/true);
}

HuxResult move_faces(const ObeVector<QRxFACE>& faces, const GqGeMatrix3d& transform) {
    constexpr VEK::box kRegionHint({-100, -100, -100}, VEK::position(100, 100, 100));
    return edit_faces(faces, [&](const std::vector<FACE*>& moved) {
        return KAPI_LOCALOPS_MOVE::faces_through_transform(static_cast<int>(moved.size()), moved.data(),
                                                           make_transf(transform), kRegionHint, {});
    });
}

HuxResult extend_edges(const ObeVector<QRxEDGE>& edges, double distance, double* achieved) {
    if (edges.empty()) return {};
    const QRxSetActivePartition scope(edges);
    KAPI_LEGACY::EXTEND_SHEET_ADVANCED kernel;
    // The sheet comes from the first edge alone, so the other edges must belong to the same body.
    kernel.set_sheet(VEK::top_owner(GetPointer(edges.front())));
    kernel.set_edges(GetPointers(edges));
    double reached = 0;
    // Only success or failure is kept of the outcome; a failure is reported as one fixed error.
    const bool extended = kernel.extend_edges(distance, reached).ok();
    if (achieved) *achieved = reached;
    return extended ? HuxResult() : kCannotExtendEdges;
}

HuxResult split_edge(QRxEDGE& edge, QRxEDGE& other, GqGePoint3d* point, ObeVector<QRxEDGE>& pieces) {
    return split_kernel_edge(GetPointer(edge), GetPointer(other), point, pieces);
}

HuxResult split_kernel_edge(EDGE* edge, EDGE* other, GqGePoint3d* point, ObeVector<QRxEDGE>& pieces) {
    const QRxSetActivePartition scope(edge);
    VEK::vek_array<EDGE*> made;
    // One call, so that an edge that cannot be split stays in its wire.
    const outcome result = VEK::api_call([&] {
        BODY* alone = nullptr;
        // A free edge is its own top owner and skips this. The outcome is dropped, so the split is
        // tried even where no wire gave the edge up.
        if (VEK::top_owner(edge) != edge) KAPI_LEGACY::unlink_edge_from_wire(edge, alone).ignore();
        // A failed split throws here, which makes the enclosing call fail and takes the unlinking
        // back with it.
        VEK::check_outcome(KAPI_LEGACY::split_edge(
            edge, point ? std::optional(to_kernel(*point)) : std::nullopt, other, made));
    });
    xqrx::AppendCurrencies(pieces, made);
    return result_from_outcome(result);
}

HuxResult merge_two_edges(const QRxEDGE&, const QRxEDGE&) { return {}; }

HuxResult delete_loops(const QRxBODY& body, std::span<const int> loopIndices, ObeVector<QRxBODY>& wires) {
    if (loopIndices.empty()) return {};
    VEK::vek_array<BODY*> made;
    const HuxResult result =
        edit(body, [&](BODY* holed) { return KAPI_LEGACY::delete_loops(holed, loopIndices, made); });
    xqrx::AppendCurrencies(wires, made);
    return result;
}

HuxResult delete_loops(const QRxBODY& body, std::span<const int> loopIndices) {
    if (loopIndices.empty()) return {};
    return edit(body, [&](BODY* holed) { return KAPI_LEGACY::delete_loops(holed, loopIndices); });
}

HuxResult replace_loop(QRxFACE& face, QRxLOOP& loop, const QRxBODY& wire, QRxBODY& result) {
    BODY* sheet = nullptr;
    HUX_RETURN_UNLESS_OK(edit(face, [&](const FACE* original) {
        return KAPI_LEGACY::advanced_healer_replace_loop(original, GetPointer(loop), GetPointer(wire), sheet);
    }));
    result = MakeCurrency(sheet);
    return {};
}

HuxResult trim_face(QRxFACE& face, const GqGePoint3d& point, const QRxBODY& cutter, bool, QRxBODY& result,
                    bool) {
    const QRxSetActivePartition scope(face);
    BODY* sheet = nullptr;
    if (!KAPI_LEGACY::advanced_healer_trim_face(GetPointer(face), to_kernel(point), GetPointer(cutter), sheet)
             .ok()) {
        return kCannotTrimFace;
    }
    result = MakeCurrency(sheet);
    return {};
}

}  // namespace qrx
