/*
 * Creates refinements, changes them, attaches them to entities, and starts the faceting of single
 * faces. Functions that work on an entity or a refinement first make its partition the active one,
 * and the guard holds until they return. The triangles of `facet_face` go to the manager installed
 * through `set_mesh_manager`, not to the caller.
 */
#include "qrx/analysis/faceting/faceting.h"

#include "platform/vek/api/facet.h"
#include "platform/vek/model/apiCall.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/results.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

constexpr int kGridMode = 1;
constexpr int kTriangulationMode = 5;
constexpr int kAdjustMode = 2;
constexpr int kAdjustedCalculation = 1;
constexpr int kPlainCalculation = 2;
constexpr int kConversionMode = 2;
constexpr double kSplineNormalTolerance = 45;

// The outcome is dropped, so a failure shows just in the pointer, which starts as null for that
// reason.
QRxREFINEMENT make_refinement(const QRxENTITY& entity, const VEK::FacetLimits& limits, int adjust,
                              int calculation) {
    const QRxSetActivePartition active(entity);
    REFINEMENT* refinement = nullptr;
    KAPI_FACET::create_refinement(refinement, limits, {kGridMode, kTriangulationMode, adjust, calculation})
        .ignore();
    return xqrx::MakeCurrency(refinement);
}

// A null refinement is skipped without an error, and a failing change is not reported either.
void edit(const QRxREFINEMENT& refinement, const std::function<void(REFINEMENT&)>& change) {
    if (refinement.IsNotNULL()) VEK::brief_call([&] { change(*GetPointer(refinement)); }).ignore();
}

}  // namespace

QRxREFINEMENT initialize_refinement(const QRxENTITY& entity, const TessParam& params) {
    // The cast is required: braces don't accept an integer variable for a double.
    const VEK::FacetLimits limits{params.surfaceTolerance, static_cast<double>(params.normalTolerance),
                                  params.maxEdgeLength, params.gridAspectRatio};
    // Here `adjust` selects the third mode, 2 or 0, and the calculation stays 2. The overload with
    // floats keeps the third mode at 0 and selects calculation 1 or 2, so the same flag gives
    // different refinements.
    return make_refinement(entity, limits, params.adjust ? kAdjustMode : 0, kPlainCalculation);
}

QRxREFINEMENT initialize_refinement(const QRxENTITY& entity, float surfaceTol, float normalTol,
                                    float aspectRatio, float maxEdgeLength, bool adjust) {
    // The limits take the edge length before the aspect ratio, the reverse of the parameters.
    return make_refinement(entity, {surfaceTol, normalTol, maxEdgeLength, aspectRatio}, 0,
                           adjust ? kAdjustedCalculation : kPlainCalculation);
}

QRxREFINEMENT initialize_refinement(const QRxENTITY& entity, float surfaceTol, float normalTol,
                                    float aspectRatio, bool adjust) {
    return initialize_refinement(entity, surfaceTol, normalTol, aspectRatio, 0, adjust);
}

void destroy_refinement(QRxREFINEMENT refinement) {
    const QRxSetActivePartition active(refinement);
    VEK::REFINEMENT_xs::destroy(GetPointer(refinement));
}

void set_refinement_conversion_mode(QRxREFINEMENT refinement, int mode) {
    const QRxSetActivePartition active(refinement);
    edit(refinement, [&](REFINEMENT& edited) {
        // The modes are written back as a whole, so they are read first to keep the others.
        VEK::FacetModes modes = edited.modes();
        modes.conversion = mode == kConversionMode ? kConversionMode : 0;
        edited.set_modes(modes);
    });
}

HuxResult set_entity_refinement(const QRxENTITY& entity, const QRxREFINEMENT& refinement, bool children) {
    const QRxSetActivePartition active(entity);
    // This changes the refinement itself, not a copy for `entity`. One with tolerance 0 that is
    // set on a spline face keeps the 45 degrees, and a plane that gets it next finds 45 > 0 and
    // uses it too.
    edit(refinement, [&](REFINEMENT& edited) {
        VEK::FacetLimits limits = edited.limits();
        if (limits.normal_tolerance > 0) return;
        limits.normal_tolerance = is_SplineFace(entity) ? kSplineNormalTolerance : 0;
        edited.set_limits(limits);
    });
    return result_from_outcome(
        KAPI_FACET::set_entity_refinement(GetPointer(entity), GetPointer(refinement), children));
}

void clean_facet_attrib(const QRxENTITY& entity) {
    const QRxSetActivePartition active(entity);
    KAPI_FACET::remove_entity_refinements(GetPointer(entity)).ignore();
    KAPI_FACET::delete_entity_facets(GetPointer(entity), /*descendants=*/true).ignore();
}

HuxResult facet_face(const QRxFACE& face) {
    const QRxSetActivePartition active(face);
    return result_from_outcome(KAPI_LEGACY::compute_face_faceting(GetPointer(face)));
}

// No partition is activated here; `make_mesh_mgr` and `clean_mesh_mgr` do so before they call.
HuxResult set_mesh_manager(MESH_MANAGER* manager) {
    return result_from_outcome(KAPI_FACET::set_mesh_manager(manager));
}

}  // namespace qrx
