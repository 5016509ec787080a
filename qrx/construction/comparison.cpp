/*
 * Answers whether bodies or curves are the same, by checksum, by grouping or by direct comparison.
 * `body_checksum` turns a body into text that can be kept, and the comparing functions read such
 * text back into kernel objects before they judge it. Grouping works on live bodies instead and
 * also tells how each one is placed. The comparisons return a plain bool, so a failure in the
 * kernel looks the same as a difference.
 */
#include "qrx/construction/comparison.h"

#include "platform/vek/api/bodyComparison.h"
#include "platform/vek/api/intersectors.h"
#include "platform/vek/api/modeler.h"
#include "platform/vek/geometry/curve.h"
#include "qrx/construction/detail/kernelEdit.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/kernelGeometry.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/modelerVersion.h"

namespace qrx {
namespace {

using xqrx::GetPointer;

// `same` starts as false and the outcome is ignored, so curves that the kernel cannot compare
// count as different. Without a tolerance the intersector keeps its own.
bool same_curve(const VEK::curve* first, const VEK::curve* second, std::optional<double> tolerance) {
    KAPI_ICC intersector(first, second);
    if (tolerance) intersector.set_tolerance(*tolerance);
    bool same = false;
    intersector.same_curve(same).ignore();
    return same;
}

}  // namespace

HuxResult body_checksum(const QRxBODY& body, std::string& checksum) {
    if (body.IsNULL()) return {};
    // For the length of this call the modeler version is set to the kernel's own, so the checksum
    // does not depend on the version that happens to be set outside.
    const QRxOverrideSetModelerVersion version(
        QRxModelerVersion(VEK::get_major_version(), VEK::get_minor_version()));
    KAPI_BODY_CHECKSUM kernel;
    VEK::vek_array<char> text;
    HUX_RETURN_UNLESS_OK(detail::edit(body, [&](const BODY* measured) { return kernel.make(measured); }));
    HUX_RETURN_UNLESS_OK(result_from_outcome(kernel.serialize(text)));
    // The text is assigned only after both kernel steps have succeeded, which keeps the caller's
    // old checksum through a failure.
    checksum.assign(text.begin(), text.end());
    return {};
}

bool compare_body_checksums(const std::string& first, const std::string& second) {
    return compare_body_checksums(first.c_str(), second.c_str());
}

bool compare_body_checksums(const char* first, const char* second) {
    KAPI_BODY_CHECKSUM a;
    KAPI_BODY_CHECKSUM b;
    return a.deserialize(first).ok() && b.deserialize(second).ok() && a.compare(b);
}

bool compare_body_checksums(QRxBODY body, const std::string& checksum) {
    if (body.IsNULL()) return false;
    const QRxSetActivePartition scope(body);
    KAPI_BODY_CHECKSUM kernel;
    bool equal = false;
    // The kernel reports separately whether it could compare and whether the bodies match; both
    // must hold.
    return kernel.deserialize(checksum.c_str()).ok() && kernel.compare(GetPointer(body), equal).ok() && equal;
}

HuxResult get_identical_bodies(const ObeVector<QRxBODY>& bodies, std::vector<IdenticalBodies>& groups,
                               const QRxBODY& target, double tolerance, bool matchTopology,
                               bool matchReflection) {
    if (bodies.empty()) return {};
    KAPI_MATCH_BODY kernel;
    kernel.set_bodies(xqrx::GetPointers(bodies));
    if (tolerance > 0) kernel.set_tolerance(tolerance);
    kernel.set_match_reflection(matchReflection);
    kernel.set_match_topology(matchTopology);
    kernel.set_target_body(GetPointer(target));
    HUX_RETURN_UNLESS_OK(result_from_outcome(kernel.compute_groups()));

    for (int group = 0; group < kernel.get_num_groups(); ++group) {
        // The groups go behind those already in the list. The reference stays good through the
        // inner loop because `groups` does not grow there.
        IdenticalBodies& members = groups.emplace_back();
        for (int index = 0; index < kernel.get_num_group_bodies(group); ++index) {
            KAPI_MATCH_BODY::body_instance instance;
            kernel.get_group_body(group, index, instance).ignore();
            members.emplace_back(xqrx::MakeCurrency(instance.body), make_matrix3d(instance.placement));
        }
    }
    return {};
}

bool AreCurvesIdentical(GqGeCurve3d* first, GqGeCurve3d* second, double tolerance) {
    // The kernel curves are made just for this comparison, so they are owned here and deleted on
    // return. The overload for handles only borrows its curves.
    const std::unique_ptr<VEK::curve> a(GetPointer(make_curve(first)));
    const std::unique_ptr<VEK::curve> b(GetPointer(make_curve(second)));
    return same_curve(a.get(), b.get(), tolerance);
}

bool AreCurvesIdentical(QRxcurve first, QRxcurve second) {
    return same_curve(GetPointer(first), GetPointer(second), {});
}

}  // namespace qrx
