/*
 * Builds bodies, sheets, wires, lofts, blocks and planar faces through the kernel and hands them
 * back as handles. Most functions pass their steps to `build`, which activates the target
 * partition, runs the steps as one kernel call and turns the outcome into a result. Empty input
 * returns success early, so a good result does not prove that a body was made; callers must look
 * at the handle. Some functions clear their output handles first and others leave them as they
 * were, which matters after an early return or a failure.
 */
#include "qrx/construction/assembly.h"

#include "platform/gqge/bBox.h"
#include "platform/gqge/plane.h"
#include "platform/vek/api/bounds.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/faceEdits.h"
#include "platform/vek/api/loft.h"
#include "platform/vek/api/offsets.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/detail/kernelEdit.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"

namespace qrx {
namespace {

using VEK::check_outcome;
using xqrx::GetPointer;
using xqrx::GetPointers;
using xqrx::MakeCurrency;

/// Runs the steps that make a body as one kernel call. `body` is written on success only.
HuxResult build(QRxBODY& body, ObeRef<QRxPartition> target, const std::function<void(BODY*&)>& steps) {
    // Held until the function returns, so that all the steps run with the target as the active
    // partition.
    const QRxSetActivePartition scope(target);
    BODY* made = nullptr;
    // The steps return no value; they report a failure through `check_outcome`, which therefore
    // belongs inside this call. The return here is what keeps `body` untouched when a step fails.
    HUX_RETURN_UNLESS_OK(result_from_outcome(VEK::api_call([&] { steps(made); })));
    body = MakeCurrency(made);
    return {};
}

HuxResult make_block(const VEK::box& extent, QRxBODY& body, ObeRef<QRxPartition> target) {
    return build(body, target, [&](BODY*& made) {
        check_outcome(KAPI_CONSTRUCT::solid_block(extent.low(), extent.high(), made));
    });
}

}  // namespace

HuxResult make_body_from_faces(const ObeVector<QRxFACE>& faces, QRxBODY& body, ObeRef<QRxPartition> target) {
    // `body` keeps its former value here, unlike in the overload with `mergeOpenEdges`, which
    // clears it first.
    if (faces.empty()) return {};
    std::vector<FACE*> consumed = GetPointers(faces);
    std::erase(consumed, nullptr);
    return build(body, target, [&](BODY*& made) {
        KAPI_MAKE_BODY_FROM_FACES builder;
        builder.add_faces_to_consume(consumed);
        check_outcome(builder.make_body());
        check_outcome(builder.get_body(made, false));
    });
}

HuxResult make_body_from_faces(const ObeVector<QRxFACE>& faces, QRxBODY& body, ObeRef<QRxPartition> target,
                               bool mergeOpenEdges) {
    body = {};
    if (faces.empty()) return {};
    return build(body, target, [&](BODY*& made) {
        check_outcome(KAPI_CONSTRUCT::sheet_from_faces(GetPointers(faces), made));
        for (EDGE* edge : VEK::edges_of(made)) {
            // An edge with exactly one face is on the rim of the sheet; one with two is a joint
            // between faces and stays open to merging.
            const bool isOpen = VEK::faces_of(edge).size() == 1;
            if (isOpen && !mergeOpenEdges) check_outcome(KAPI_CLEAN_TOPOLOGY::set_non_combinable(edge));
        }
        // Must come after the loop, because the clean-up is what would merge the open edges, and
        // it has to find their marks already set.
        check_outcome(KAPI_CLEAN_TOPOLOGY::clean(made));
    });
}

HuxResult kapi_create_body_from_faces(const ObeVector<QRxFACE>& copied, const ObeVector<QRxFACE>& consumed,
                                      QRxBODY& body, ObeRef<QRxPartition> target, bool stitch) {
    if (copied.empty() && consumed.empty()) return {};
    HUX_RETURN_UNLESS_OK(build(body, target, [&](BODY*& made) {
        KAPI_MAKE_BODY_FROM_FACES builder;
        builder.add_faces_to_copy(GetPointers(copied));
        builder.add_faces_to_consume(GetPointers(consumed));
        // The faces are double-sided only while the body is put together; `make_body_1d` below
        // orients them afterwards. Stitching has to happen before `get_body` takes the body out of
        // the builder.
        builder.set_make_faces_double_sided(true);
        check_outcome(builder.make_body());
        if (stitch) check_outcome(builder.stitch());
        check_outcome(builder.get_body(made, false));
    }));
    // A sheet that has only one side stays double-sided.
    make_body_1d(body);
    return {};
}

HuxResult make_sheet_from_faces(const ObeVector<QRxFACE>& faces, QRxBODY& sheet,
                                ObeRef<QRxPartition> target) {
    if (faces.empty()) return {};
    return build(sheet, target, [&](BODY*& made) {
        check_outcome(KAPI_CONSTRUCT::sheet_from_faces(GetPointers(faces), made));
    });
}

HuxResult make_sheet_from_face(ObeRef<QRxPartition> target, const QRxFACE& face, QRxBODY& sheet) {
    // Clearing first means that a failure leaves a null sheet, whereas `make_sheet_from_faces`
    // alone would leave the old handle in place.
    sheet = {};
    return make_sheet_from_faces({face}, sheet, target);
}

HuxResult create_sheetmetal_body(const QRxFACE& face, double thickness, bool bothSides, QRxBODY& body) {
    VEK::box region;
    // The box is measured while the face is still flat and is passed on as the limits of the
    // thickening below.
    HUX_RETURN_UNLESS_OK(
        detail::edit(face, [&](const FACE* flat) { return KAPI_BBOX::get_box(flat, region); }));
    // Assigned before the body is changed, so the caller has the handle even if one of the later
    // steps fails.
    body = MakeCurrency(VEK::body_of(GetPointer(face)));
    HUX_RETURN_UNLESS_OK(detail::edit(body, [&](BODY* sheet) {
        // The sign puts the material behind the face: a thickness of 2 is passed as -2.
        return KAPI_LEGACY::thicken_sheet(sheet, -thickness, bothSides, region.low(), region.high());
    }));
    HUX_RETURN_UNLESS_OK(detail::edit(body, [](BODY* plate) { return KAPI_HEAL::simplify(plate); }));
    return merge_faces(body);
}

HuxResult make_bodies_from_edges(const ObeVector<QRxEDGE>& edges, ObeVector<QRxBODY>& bodies,
                                 ObeRef<QRxPartition> target) {
    const QRxSetActivePartition scope(target);
    VEK::vek_array<BODY*> made;
    const outcome result = KAPI_LEGACY::build_unbranched_wires(GetPointers(edges), made);
    // Appends before the outcome is looked at, so wires that were made reach the caller even when
    // the call reports a failure. Earlier entries of `bodies` are kept.
    xqrx::AppendCurrencies(bodies, made);
    return result_from_outcome(result);
}

HuxResult make_lofted_surface_from_wires(const ObeVector<QRxWIRE>& wires, QRxBODY& body,
                                         ObeRef<QRxPartition> target) {
    if (wires.empty()) return {};
    return build(body, target, [&](BODY*& made) {
        // One section for each wire, in the order given, which is the order the loft passes
        // through them.
        std::vector<KAPI_LOFT_COMMON::SECTION> sections(wires.size());
        for (std::size_t i = 0; i < wires.size(); ++i)
            sections[i].set_coedges(VEK::coedges_of(GetPointer(wires[i])));
        KAPI_LOFT loft;
        loft.set_sections(sections);
        check_outcome(loft.build_body(made));
    });
}

HuxResult make_bbox_body(const BBox& box, QRxBODY& body, ObeRef<QRxPartition> target) {
    // An empty box has no usable corners; the call succeeds and leaves `body` as it was.
    if (box.isEmpty()) return {};
    return make_block(VEK::box(to_kernel(box.minimum), to_kernel(box.maximum)), body, target);
}

HuxResult make_bbox_from_body(const QRxBODY& source, QRxBODY& body, ObeRef<QRxPartition> target) {
    if (source.IsNULL()) return {};
    VEK::box extent;
    // Only measures the source; the block is then made separately, in the target partition, which
    // need not be the source's.
    HUX_RETURN_UNLESS_OK(
        detail::edit(source, [&](const BODY* measured) { return KAPI_BBOX::get_box(measured, extent); }));
    return make_block(extent, body, target);
}

HuxResult make_ellipse(GqGePoint3d& centre, GqGeVector3d& normal, GqGeVector3d& majorDirection,
                       double radiusRatio, QRxEDGE& edge, ObeRef<QRxPartition> target) {
    const QRxSetActivePartition scope(target);
    // Changes the caller's vectors. The unit length of the major direction is also what makes the
    // major radius 1, so a ratio of 0.5 gives a minor radius of 0.5.
    normal.normalize();
    majorDirection.normalize();
    EDGE* made = nullptr;
    const outcome result =
        KAPI_LEGACY::make_ellipse_edge(to_kernel(centre), to_kernel_unit(normal), to_kernel(majorDirection),
                                       radiusRatio, 0, 2 * std::numbers::pi, made);
    // Written whatever the outcome, from a pointer that starts as null; the result has to be
    // checked before the edge is used.
    edge = MakeCurrency(made);
    return result_from_outcome(result);
}

HuxResult make_bounded_planar_face(const GqGePoint3d& corner, const GqGePoint3d& left,
                                   const GqGePoint3d& right, QRxFACE& face, QRxBODY& body,
                                   ObeRef<QRxPartition> target) {
    face = {};
    body = {};
    if (target.IsNull()) return {};
    const QRxSetActivePartition scope(target);
    FACE* made = nullptr;
    HUX_RETURN_UNLESS_OK(result_from_outcome(
        KAPI_CONSTRUCT::parallelogram_face(to_kernel(corner), to_kernel(left), to_kernel(right), made)));
    face = MakeCurrency(made);
    // Moves the face itself into the body, so `face` is a face of `body` afterwards. If this step
    // fails, `face` is already set while `body` stays null.
    return make_body_from_faces({face}, body, target);
}

HuxResult make_unbounded_planar_face(const GqGePlane& plane, bool reversed, QRxFACE& face, QRxBODY& body,
                                     ObeRef<QRxPartition> target) {
    face = {};
    body = {};
    if (target.IsNull()) return {};
    FACE* endless = nullptr;
    HUX_RETURN_UNLESS_OK(build(body, target, [&](BODY*& made) {
        check_outcome(qrxVEK::make_planar_face(to_kernel(plane.pointOnPlane()),
                                               to_kernel_unit(plane.normal()), reversed, made, endless));
    }));
    // `endless` was filled inside the steps, and is turned into a handle only once the whole call
    // has succeeded.
    face = MakeCurrency(endless);
    return {};
}

}  // namespace qrx
