/*
 * Imprints bodies, planes and wires on each other, and tests whether a wire lies on a body or
 * face. Most of the free functions hand the entity to work on to detail::edit and make the kernel
 * call in its callback; imprint_bodies works on scratch copies instead, and imprint_faces calls
 * the kernel directly. QRxImprintFaceInts keeps one kernel object through its life: pairs are
 * added first, compute then imprints and groups, and the group getters read what that object
 * holds.
 */
#include "qrx/construction/imprinting.h"

#include "platform/gqge/context.h"
#include "platform/gqge/plane.h"
#include "platform/vek/api/bend.h"
#include "platform/vek/api/imprint.h"
#include "platform/vek/geometry/surfaces.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/detail/kernelEdit.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/scratchPartitions.h"

using xqrx::AppendCurrencies;
using xqrx::GetPointer;

namespace qrx {

using detail::edit;

HuxResult imprint_body(const QRxBODY& first, const QRxBODY& second) {
    return edit(second, [&](BODY* body) { return KAPI_LEGACY::imprint(GetPointer(first), body); });
}

HuxResult imprint_stitch_bodies(const QRxBODY& first, const QRxBODY& second) {
    // The body that survives the stitch is the one under edit; the kernel takes it as its last
    // argument, after the body that is used up.
    return edit(first, [&](BODY* blank) {
        return KAPI_LEGACY::imprint_and_stitch_bodies(GetPointer(second), blank);
    });
}

HuxResult imprint_bodies(ObeRef<QRxPartition> partition, const QRxBODY& first, const QRxBODY& second, bool,
                         QRxBODY& firstOut, QRxBODY& secondOut, ObeVector<QRxFACE>& firstFaces,
                         ObeVector<QRxFACE>& secondFaces, ObeVector<QRxEDGE>& firstEdges,
                         ObeVector<QRxEDGE>& secondEdges, double* tolerance) {
    const QRxSetActivePartition scope(partition);
    // Anything up to about 2.2e-16 in size counts as zero, so 1e-17 falls back to the library's
    // tolerance while 0.001 is passed on.
    const bool isGiven = tolerance && std::abs(*tolerance) > std::numeric_limits<double>::epsilon();
    const ObeRef<QRxPartition> scratch = QRxScratchPartitionNoClear::GetScratchPartitionNoClear();

    // The originals stay as they are; the kernel works on these copies. Each later step runs only
    // if the result is still good.
    QRxBODY copies[2];
    HuxResult result = copy_body(first, copies[0], scratch);
    if (result.IsOk()) result = copy_body(second, copies[1], scratch);
    KAPI_IMPRINT_OVERLAPS kernel(GetPointer(copies[0]), GetPointer(copies[1]),
                                 isGiven ? *tolerance : GqGeContext::gTol.equalPoint());
    if (result.IsOk()) result = result_from_outcome(kernel.imprint_overlaps());
    if (!result.IsOk()) {
        // The scratch partition is never cleared, so copies left here would pile up. A handle is
        // null if its copy was not made. The outputs have not been touched yet.
        for (const QRxBODY& copy : copies) {
            if (copy.IsNotNULL()) delete_entity(copy);
        }
        return result;
    }

    firstOut = copies[0];
    secondOut = copies[1];
    VEK::vek_array<FACE*> faces[2];
    VEK::vek_array<EDGE*> edges[2];
    // The pairs are read from the kernel object that did the imprint, so it has to live until
    // here.
    kernel.get_facepairs(faces[0], faces[1]);
    kernel.get_edgepairs(edges[0], edges[1]);
    // Entries pair up by index only if the two lists of a pair were equally long on entry. With
    // two faces already in firstFaces and none in secondFaces, the first new pair sits at 2 and 0.
    AppendCurrencies(firstFaces, faces[0]);
    AppendCurrencies(secondFaces, faces[1]);
    AppendCurrencies(firstEdges, edges[0]);
    AppendCurrencies(secondEdges, edges[1]);
    return {};
}

HuxResult imprint_faces(QRxBODY& body, const GqGePlane& plane, ObeVector<QRxFACE>& faces,
                        ObeVector<QRxEDGE>& edges) {
    const auto cutter = VEK::plane::make(to_kernel(plane.pointOnPlane()), to_kernel_unit(plane.normal()));
    VEK::vek_array<EDGE*> found;
    // A plane that cannot be made stops the test before the kernel is called. Either failure gives
    // the same general error, and edges stays unchanged.
    if (!cutter ||
        !KAPI_BEND(GetPointer(body)).imprint_detail_edges(*cutter, xqrx::GetPointers(faces), found).ok()) {
        return result_from_outcome(outcome(VEK::error::kFailed));
    }
    AppendCurrencies(edges, found);
    return {};
}

HuxResult selectively_imprint_wirebody(const QRxBODY& wire, QRxBODY& body, bool, bool, double tolerance) {
    return edit(body, [&](BODY* marked) {
        return KAPI_LEGACY::imprint_wire_onto_faces(GetPointer(wire), marked, {}, tolerance);
    });
}

HuxResult is_wire_on_Body(const QRxBODY& wire, const QRxBODY& body, bool& onBody) {
    // Compared on the handles that the caller passed, before edit supplies its own pointer. The
    // kernel helper is told whether the wire comes from another partition.
    const bool isForeign = PartitionOf(wire) != PartitionOf(body);
    return edit(body, [&](BODY* other) {
        return qrxVEK::is_wire_on_body(GetPointer(wire), other, isForeign, onBody);
    });
}

HuxResult is_wire_on_surface(const QRxBODY& wire, const QRxFACE& face, bool& onSurface) {
    const bool isForeign = PartitionOf(wire) != PartitionOf(face);
    return edit(face, [&](FACE* other) {
        return qrxVEK::is_wire_on_face(GetPointer(wire), other, isForeign, onSurface);
    });
}

HuxResult is_wire_on_surface_interior_to_face(const QRxBODY& wire, const QRxFACE& face, bool& interior) {
    const bool isForeign = PartitionOf(wire) != PartitionOf(face);
    return edit(face, [&](FACE* other) {
        return qrxVEK::is_wire_on_surface_interior_to_face(GetPointer(wire), other, isForeign, interior);
    });
}

}  // namespace qrx

QRxImprintFaceInts::QRxImprintFaceInts(const QRxBODY& body, ObeRef<QRxPartition> partition, double tolerance)
    : kernel_(std::make_unique<KAPI_IMPRINT_SELFINTS>()),
      body_(body),
      partition_(partition),
      tolerance_(tolerance) {}

// Defined here because the header only declares the kernel class, and unique_ptr needs the
// complete type to delete it.
QRxImprintFaceInts::~QRxImprintFaceInts() = default;

HuxResult QRxImprintFaceInts::add_intersecting_face_pair(QRxFACE first, QRxFACE second) {
    if (first.IsNULL() || second.IsNULL()) return {};
    const QRxSetActivePartition scope(partition_);
    // Set before the kernel call, so even a pair that the kernel refuses switches compute to
    // pairs. A pair with a null face has already returned and leaves the mode alone.
    hasPairs_ = true;
    return qrx::result_from_outcome(
        kernel_->add_intersecting_face_pair(GetPointer(first), GetPointer(second)));
}

HuxResult QRxImprintFaceInts::compute() {
    if (body_.IsNULL() || partition_.IsNull()) return {};
    const QRxSetActivePartition scope(partition_);
    // The tolerance reaches the kernel only now, so a change made at any time before compute takes
    // effect.
    kernel_->set_coincidence_tolerance(tolerance_);
    VEK::vek_array<EDGE*> edges;
    VEK::vek_array<VERTEX*> vertices;
    HUX_RETURN_UNLESS_OK(
        qrx::result_from_outcome(hasPairs_ ? kernel_->imprint_self_intersections(edges, vertices)
                                           : kernel_->imprint_all(GetPointer(body_), edges, vertices)));
    // Grouping needs the edges that the imprint has just found, so it comes second. The member
    // lists are extended after both steps succeed; a failure in either leaves them as they were,
    // though the body may already be imprinted.
    HUX_RETURN_UNLESS_OK(qrx::result_from_outcome(kernel_->find_face_groups(GetPointer(body_), edges)));
    AppendCurrencies(edges_, edges);
    AppendCurrencies(vertices_, vertices);
    return {};
}

HuxResult QRxImprintFaceInts::get_num_face_groups(int& count) {
    count = kernel_->get_num_groups();
    return {};
}

HuxResult QRxImprintFaceInts::get_face_group(int index, ObeVector<QRxFACE>& faces) {
    faces.clear();
    VEK::vek_array<FACE*> group;
    // The failure is dropped and the list was cleared above, so a bad index shows as an empty
    // group with a successful result.
    kernel_->get_nth_group(index, group).ignore();
    AppendCurrencies(faces, group);
    return {};
}
