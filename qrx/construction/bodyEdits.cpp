/*
 * Changes whole bodies in place by handing their kernel pointers to kernel calls. Most functions
 * are thin wrappers on `edit`, which takes a handle and a callable that gets the raw pointer and
 * returns an outcome; creating a body, asking for a sheet and trimming call the kernel directly.
 * The list forms of combining reduce to the pairwise one, and regularising a body to regularising
 * an entity. The two matrix transforms share one check that refuses a matrix before it is
 * converted.
 */
#include "qrx/construction/bodyEdits.h"

#include <cmath>

#include "platform/gqge/context.h"
#include "platform/vek/api/builder.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/detail/kernelEdit.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/modelerVersion.h"

namespace qrx {

using detail::edit;
using xqrx::GetPointer;

namespace {

/// Whether the matrix maps space onto space: its numbers finite, no axis collapsed and no two axes along
/// each other. The conversions would turn any other into a rigid motion, and so change nothing.
bool is_regular(const GqGeMatrix3d& matrix) {
    const double tolerance = GqGeContext::gTol.equalPoint();
    double lengths = 1;
    for (int axis = 0; axis < 3; ++axis) {
        const double length = matrix.column(axis).length();
        // The comparison is negated so that a NaN length, which compares false with everything, is
        // refused too. Infinity passes it and is caught by `isfinite`.
        if (!(length > tolerance) || !std::isfinite(length)) return false;
        lengths *= length;
    }
    const GqGeVector3d shift = matrix.translation();
    // Dividing out the column lengths makes this a test of angles, not of size. Perpendicular
    // columns of lengths 2, 3 and 4 give a determinant of 24 against `lengths` of 24 and pass;
    // with two of them parallel the determinant is 0 and fails at any scale. A mirroring matrix
    // passes because of `abs`.
    return std::isfinite(shift.x) && std::isfinite(shift.y) && std::isfinite(shift.z) &&
           std::abs(matrix.det()) > tolerance * lengths;
}

}  // namespace

HuxResult make_body(QRxBODY& body, ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    BODY* made = nullptr;
    const outcome result = KAPI_BREP::add_body(made);
    body = xqrx::MakeCurrency(made);
    return result_from_outcome(result);
}

HuxResult combine_bodies(const QRxBODY& source, const QRxBODY& target) {
    return edit(target, [&](BODY* into) { return KAPI_TOPT::combine_bodies(GetPointer(source), into); });
}

HuxResult combine_bodies(const ObeVector<QRxBODY>& sources, const QRxBODY& target) {
    // Nothing is rolled back: if the second of three sources fails, the first is already in the
    // target and the third is untouched. An empty list succeeds.
    for (const QRxBODY& source : sources) HUX_RETURN_UNLESS_OK(combine_bodies(source, target));
    return {};
}

HuxResult combine_bodies(const ObeVector<QRxBODY>& bodies) {
    // Also keeps `begin() + 1` and `front()` valid, since an empty list returns here.
    if (bodies.size() < 2) return {};
    return combine_bodies(ObeVector<QRxBODY>(bodies.begin() + 1, bodies.end()), bodies.front());
}

HuxResult separate(const QRxBODY& body, ObeVector<QRxBODY>& parts) {
    VEK::vek_array<BODY*> found;
    const HuxResult result = edit(body, [&](BODY* whole) { return KAPI_TOPT::separate_body(whole, found); });
    // Runs whatever the result, and keeps what `parts` already held.
    xqrx::AppendCurrencies(parts, found);
    return result;
}

HuxResult remove_internal_voids(QRxENTITY entity) {
    return entity.IsNULL() ? HuxResult() : edit(entity, KAPI_TOPT::remove_internal_voids);
}

HuxResult clean_body(const QRxBODY& body) { return edit(body, KAPI_CLEAN_TOPOLOGY::clean); }

HuxResult regularise_body(QRxBODY body) {
    constexpr std::int32_t kFirstUnpinnedRelease = 8;
    const bool isCurrent =
        QRxSetModelerVersionBase::IsModelerVersionSet() &&
        QRxSetModelerVersionBase::ModelerVersion() >= QRxModelerVersion(kFirstUnpinnedRelease, 0, 0, 0);
    return regularise_entity(GetPointer(body), !isCurrent);
}

HuxResult regularise_entity(ENTITY* entity, bool underVersion7) {
    // The optional lets the version pin be conditional and still live until `edit` has returned.
    // Declared inside the `if`, it would end before the kernel runs.
    std::optional<QRxEnsureVEKVersion> version;
    if (underVersion7) version.emplace(7, 0);
    return edit(xqrx::MakeCurrency(entity), KAPI_CLEAN_TOPOLOGY::regularise);
}

HuxResult merge_faces(QRxBODY& body) {
    return edit(body,
                [](BODY* merged) { return KAPI_LEGACY::merge_faces(merged, KAPI_LEGACY::kAnySurfaceKind); });
}

HuxResult merge_faces_of_type(BODY* body) {
    QRxBODY handle = xqrx::MakeCurrency(body);
    return merge_faces(handle);
}

HuxResult transform_body(const GqGeMatrix3d& matrix, const QRxBODY& body) {
    return edit(body, [&](BODY* moved) {
        // Tested inside the callable so that a refusal takes the same way through `edit` as a
        // kernel failure. Both returns must have the type `outcome`, or the lambda's return type
        // could not be deduced.
        if (!is_regular(matrix)) return outcome(VEK::error::kBadArgument);
        return KAPI_AFFINE_TRANSFORM::apply_transform(moved, make_transf(matrix), false);
    });
}

HuxResult transform_body_non_uniform_scale(const GqGeMatrix3d& matrix, const QRxBODY& body) {
    return edit(body, [&](BODY* scaled) {
        if (!is_regular(matrix)) return outcome(VEK::error::kBadArgument);
        return KAPI_AFFINE_TRANSFORM::apply_transform(scaled, make_transf_non_uniform(matrix), false);
    });
}

HuxResult translate_body(const GqGeVector3d& displacement, const QRxBODY& body) {
    return edit(body, [&](BODY* moved) {
        // Two steps: the displacement is set as the body's transform, then applied. If setting
        // fails, its outcome is returned and nothing is applied.
        const outcome placed =
            KAPI_EUCLIDEAN_TRANSFORM::set_transform(moved, VEK::translate_transf(to_kernel(displacement)));
        return placed.ok() ? KAPI_EUCLIDEAN_TRANSFORM::apply_transform(moved) : placed;
    });
}

HuxResult reverse_body(const QRxBODY& body) { return edit(body, KAPI_TOPT::reverse_body); }

HuxResult reverse_body_splitSurface(const QRxBODY& body) { return edit(body, KAPI_TOPT::reverse_sheet); }

HuxResult make_body_1d(const QRxBODY& body) { return edit(body, KAPI_LEGACY::make_body_faces_single_sided); }

HuxResult make_shell_single_sided(QRxSHELL& shell) {
    return shell.IsNULL() ? HuxResult() : edit(shell, KAPI_LEGACY::make_shell_single_sided);
}

HuxResult make_body_2d(const QRxBODY& body) { return edit(body, KAPI_TOPT::convert_to_double_sided_sheet); }

bool is_sheet_body(QRxBODY body) { return KAPI_QUERY::is_sheet_body(GetPointer(body)); }

void trim_body(const QRxBODY& body) {
    if (body.IsNULL()) return;
    const QRxSetActivePartition scope(body);
    // The outcome is dropped and the function returns void, so callers cannot tell whether
    // trimming succeeded.
    KAPI_LEGACY::trim_surface_ranges(GetPointer(body)).ignore();
}

}  // namespace qrx
