/*
 * Drives the kernel's scaled loft, which prescribes areas at places along a path.
 * `create_kapi_object` builds it from the base class's loft, and the later calls on it go through
 * `run`, which activates the loft's partition and turns the kernel's outcome into a host result. A
 * place is a kernel parameter owned by a QRxLoftPathParameter: `assign_path_parameter` fills it,
 * then the area and preview calls take it. `construct_composite_curve` needs the partition but no
 * scaled loft.
 */
#include "qrx/Shape/areaLoft.h"

#include "platform/vek/api/legacyLoft.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

using KAPI_LEGACY::KAPI_scaled_loft_xs;

namespace {

constexpr const char* kSource = "Shape/areaLoft";

constexpr ErrorMapRow kAreaLoftErrors[] = {
    {{114079}, {kSource, 0xE01201E2, 0}},
    {{114003}, {kSource, 0xE01201E3, 0}},
    {{114004}, {kSource, 0xE01201E4, 0}},
    {{114005}, {kSource, 0xE01201E5, 0}},
};

HuxResult result_of(const outcome& result) {
    return qrx::result_from_error_map(result, kAreaLoftErrors, QRxLoft::make_loft_result);
}

// A null handle and one that was never assigned both reach the kernel as null, so the kernel
// decides what comes of them.
const KAPI_loft_parameter* kernel_parameter(const QRxLoftPathParameter* parameter) {
    return parameter ? parameter->get_path_parameter() : nullptr;
}

}  // namespace

void QRxLoftPathParameter::ReleaseParameter::operator()(KAPI_loft_parameter* parameter) const {
    // Parameters come from the kernel's `make_parameter`, so they go back through its own call and
    // not through `delete`.
    KAPI_scaled_loft_xs::destroy_parameter(parameter);
}

QRxLoftPathParameter::QRxLoftPathParameter() = default;

QRxLoftPathParameter::~QRxLoftPathParameter() = default;

void QRxLoftPathParameter::SetData(KAPI_loft_parameter* parameter, GqGePoint3d point, int sectionIndex) {
    // Resetting to the pointer already held would release it and keep it dangling. With the same
    // parameter only the point and the section change.
    if (parameter != parameter_.get()) parameter_.reset(parameter);
    point_ = point;
    sectionIndex_ = sectionIndex;
}

QRxAreaLoft::QRxAreaLoft(int count, QRxLoftConnectedCoedges* sections, const ObeVector<QRxBODY>& wires,
                         bool arcLength, bool noTwist, bool align, bool perpendicular, bool simplify,
                         bool solid, bool closed, bool breakUp, std::int32_t version)
    : QRxLoft(count, sections, wires, arcLength, noTwist, align, perpendicular, simplify, solid, closed,
              breakUp, version) {}

// `scaled_` is destroyed right after this body, and the agent was set up with that object, so the
// agent has to go first.
QRxAreaLoft::~QRxAreaLoft() { DestroyAnnoAgent(); }

void QRxAreaLoft::create_kapi_object() {
    // Without a base loft nothing is made. If this was the first call, `scaled_` stays empty and
    // `run` goes on failing.
    if (!get_loft_interface().lofting()) return;
    // On a repeated call the assignment below destroys the earlier scaled loft, so the agent that
    // was set up with it goes before.
    DestroyAnnoAgent();
    scaled_ = std::make_unique<KAPI_scaled_loft_xs>(*get_loft_interface().lofting());
    SetKapiObj(scaled_.get());
    SetAnnoAgent(scaled_.get(), kLoftAgent);
}

HuxResult QRxAreaLoft::run(const std::function<outcome(KAPI_scaled_loft_xs&)>& call) {
    // A missing loft is reported through the same mapping as a kernel failure.
    if (!scaled_) return result_of(outcome(VEK::error::kFailed));
    const QRxSetActivePartition scope(get_loft_interface().partition());
    return result_of(call(*scaled_));
}

HuxResult QRxAreaLoft::assign_path_parameter(int section, QRxLoftPathParameter* parameter) {
    return run([&](KAPI_scaled_loft_xs& loft) {
        if (!parameter) return outcome(VEK::error::kFailed);
        std::unique_ptr<KAPI_loft_parameter, QRxLoftPathParameter::ReleaseParameter> made(
            KAPI_scaled_loft_xs::make_parameter());
        // The outcome is held back, not tested, so that `parameter` is filled after a failure too.
        // Until `SetData` takes the pointer, `made` releases it on an early exit.
        const outcome assigned = loft.assign_path_parameter(section, *made);
        // The caller gave only a section number, so the point is read back from the kernel, which
        // is why this follows the assignment.
        const GqGePoint3d point = qrx::to_gqge(made->get_parameter_position());
        parameter->SetData(made.release(), point, section);
        return assigned;
    });
}

HuxResult QRxAreaLoft::assign_path_parameter(GqGePoint3d point, QRxLoftPathParameter* parameter) {
    return run([&](KAPI_scaled_loft_xs& loft) {
        if (!parameter) return outcome(VEK::error::kFailed);
        std::unique_ptr<KAPI_loft_parameter, QRxLoftPathParameter::ReleaseParameter> made(
            KAPI_scaled_loft_xs::make_parameter());
        const outcome assigned = loft.assign_path_parameter(qrx::to_kernel(point), *made);
        // Keeps the point as the caller gave it, not the position the kernel holds. With
        // `kNoSection`, `IsSectionPoint` answers false.
        parameter->SetData(made.release(), point, QRxLoftPathParameter::kNoSection);
        return assigned;
    });
}

HuxResult QRxAreaLoft::set_area(const QRxLoftPathParameter* parameter, double area) {
    return run([&](KAPI_scaled_loft_xs& loft) { return loft.set_area(kernel_parameter(parameter), area); });
}

HuxResult QRxAreaLoft::unset_area(const QRxLoftPathParameter* parameter) {
    return run([&](KAPI_scaled_loft_xs& loft) { return loft.unset_area(kernel_parameter(parameter)); });
}

HuxResult QRxAreaLoft::get_area(const QRxLoftPathParameter* parameter, bool measured, double& area) {
    return run([&](KAPI_scaled_loft_xs& loft) {
        return loft.get_area(kernel_parameter(parameter), measured, area);
    });
}

HuxResult QRxAreaLoft::set_area_accuracy(double accuracy) {
    return run([&](KAPI_scaled_loft_xs& loft) { return loft.set_area_accuracy(accuracy); });
}

HuxResult QRxAreaLoft::body_meets_section(int section, bool meets) {
    return run([&](KAPI_scaled_loft_xs& loft) { return loft.body_meets_section(section, meets); });
}

HuxResult QRxAreaLoft::get_preview_curves(const QRxLoftPathParameter* parameter,
                                          ObeVector<QRxcurve>& curves) {
    return run([&](KAPI_scaled_loft_xs& loft) {
        VEK::vek_array<const VEK::curve*> previews;
        const outcome made = loft.get_preview_curves(kernel_parameter(parameter), previews);
        for (const VEK::curve* preview : previews) curves.push_back(xqrx::MakeCurrency(preview));
        return made;
    });
}

HuxResult QRxAreaLoft::build_body(QRxTagManager* tagManager, QRxBODY& body) {
    // Cleared before `run`, so a call without a scaled loft also leaves a null body instead of an
    // old one.
    body = {};
    return run([&](KAPI_scaled_loft_xs& loft) {
        // Lives until the lambda returns, so its clean-up comes after the tag manager has
        // processed the annotations.
        const QRxAnnoScopeCtrl annotation(this, tagManager);
        BODY* made = nullptr;
        const outcome built = loft.build_body(made);
        body = xqrx::MakeCurrency(made);
        if (tagManager && built.ok()) tagManager->ProcessAnnotatedEntities(*this);
        return built;
    });
}

HuxResult QRxAreaLoft::construct_composite_curve(const ObeVector<QRxCOEDGE>& coedges, QRxcurve& curve) {
    curve = {};
    std::vector<COEDGE*> chain = xqrx::GetPointers(coedges);
    // Nulls are dropped and the order is kept: a, null, b gives the chain a, b. A chain with
    // nothing left is a success with a null curve.
    std::erase(chain, nullptr);
    if (chain.empty()) return {};
    const QRxSetActivePartition scope(get_loft_interface().partition());
    VEK::curve* composite = nullptr;
    const outcome made = KAPI_LEGACY::make_curve_from_coedges(chain, composite);
    curve = xqrx::MakeCurrency(composite);
    return result_of(made);
}
