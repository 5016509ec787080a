/*
 * Finds the body of an entity, makes approximated or spline copies of bodies and faces, and
 * answers questions about wires, closed shells and reversed geometry. Both spline functions go
 * through get_approx_body, which converts a copy and leaves its input as it is. The wire tests for
 * vertices and edges lead step by step to a coedge, whose owner decides.
 */
#include "qrx/queries/bodyForms.h"

#include "platform/gqge/matrix3d.h"
#include "platform/vek/api/splineForms.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/copies.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/transientTags.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/dualCurrency.h"

using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace qrx {

QRxBODY get_body(const QRxENTITY& entity) {
    const ENTITY* part = GetPointer(entity);
    // The comparison relies on the order of EntityKind: kinds after kVertex have no body here, and
    // lumps and wires are excluded by name.
    const bool has_body =
        part && part->kind() <= VEK::EntityKind::kVertex && !is_LUMP(part) && !is_WIRE(part);
    return has_body ? MakeCurrency(VEK::body_of(part)) : QRxBODY();
}

QRxBODY body_from_dual_entity(const QRxSynchronizedDualCurrency& handle) {
    const QRxENTITY entity = handle.GetEntity();
    return is_BODY(entity) || is_FACE(entity) || is_EDGE(entity) || is_VERTEX(entity) ? get_body(entity)
                                                                                      : QRxBODY();
}

bool get_approx_body(const QRxBODY& body, QRxBODY& approx, double separation, bool allSplines,
                     ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    QRxBODY copy;
    const bool copied = copy_body(body, copy, partition).IsOk() && copy.IsNotNULL();
    if (copied) AttachTransientTagsToBody(body, copy, /*asExchangeId=*/true);
    // The result is cleared after `body` has been copied and tagged, so one handle may be passed
    // for both.
    approx = {};
    if (!copied) return false;

    KAPI_APPROX_BODY converter(GetPointer(copy));
    converter.set_separation(separation);
    converter.set_convert_analytics_to_splines(allSplines);
    converter.set_convert_straights_to_intcurves(allSplines);
    converter.set_convert_ellipses_to_intcurves(allSplines);
    if (!converter.approx().ok()) {
        // The copy belongs to this function until the conversion succeeds, so a failed one must be
        // deleted here.
        delete_entity(copy);
        return false;
    }
    approx = copy;
    return true;
}

bool get_spline_body(const QRxBODY& body, QRxBODY* spline, ObeRef<QRxPartition> partition) {
    return spline && get_approx_body(body, *spline, VEK::resfit, true, partition);
}

bool get_spline_body(const QRxFACE& face, QRxBODY* spline, bool approximate, bool allSplines,
                     ObeRef<QRxPartition> partition) {
    if (face.IsNULL() || !spline) return false;
    const QRxSetActivePartition scope(partition);
    *spline = {};
    QRxENTITY copy;
    BODY* sheet = nullptr;
    if (copy_single_ent(face, copy, GqGeMatrix3d::kIdentity, partition).IsOk() &&
        qrxVEK::make_body_from_face(GetPointer(QRxFACE(copy)), sheet).ok()) {
        // The return value can be ignored because a failure leaves `*spline` null, which the last
        // line tests. Analytic geometry is kept just when `approximate` is set and `allSplines` is
        // not.
        get_approx_body(MakeCurrency(sheet), *spline, VEK::resfit, allSplines || !approximate, partition);
        // From here the cleanup below deletes the whole sheet body; if no sheet was made, it
        // deletes the lone copied face. The spline body is a separate copy and outlives both.
        copy = MakeCurrency(sheet);
    }
    if (copy.IsNotNULL()) delete_entity(copy);
    return spline->IsNotNULL();
}

bool is_ClosedShell(const QRxSHELL& shell) {
    if (shell.IsNULL()) return false;
    const auto faces = GetPointer(shell)->faces();
    // A single face that is not double-sided with outside on both sides is enough to count as
    // closed. The test for no faces is needed because all_of is true for an empty range, which
    // would make such a shell open.
    return faces.empty() || !std::ranges::all_of(faces, [](const FACE* face) {
               return face->sides() == VEK::Sides::kDoubleOutside;
           });
}

bool is_WireShell(const QRxSHELL& shell) {
    return shell.IsNotNULL() && GetPointer(shell)->faces().empty() && !GetPointer(shell)->wires().empty();
}

// A vertex is judged by the one edge that get_edge gives and an edge by one coedge, so where
// several meet, the others are not looked at.
bool is_WireEntity(const QRxENTITY& entity) {
    if (is_SHELL(entity)) return is_WireShell(entity);
    if (is_EDGE(entity)) return is_WireEdge(entity);
    if (is_VERTEX(entity)) return is_WireVertex(entity);
    if (is_COEDGE(entity)) return is_WIRE(GetPointer(entity)->owner());
    return is_WIRE(GetPointer(entity)) || is_WireBody(entity);
}

bool is_WireEdge(const QRxEDGE& edge) { return is_WireEntity(get_coedge(edge)); }

bool is_WireVertex(const QRxVERTEX& vertex) { return is_WireEdge(get_edge(vertex)); }

bool is_face_param_reversed(const QRxFACE& face) {
    const VEK::surface* surface = GetPointer(get_surface_equation(face));
    // The two reversals cancel out: a reversed face on a surface with left-handed parameters gives
    // false, as does a face without a surface.
    return surface && GetPointer(face)->reversed() != surface->left_handed_uv();
}

bool is_reversed_form_intcurve_geometry(const QRxEDGE& edge) {
    // An edge whose curve yields no intcurve counts as not reversed.
    const VEK::intcurve* curve = GetPointer(QRxintcurve(get_curve_equation(edge)));
    return curve && curve->reversed();
}

}  // namespace qrx
