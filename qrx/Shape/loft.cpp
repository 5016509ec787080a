#include "qrx/Shape/loft.h"

#include <numbers>

#include "platform/vek/api/legacyLoft.h"
#include "platform/vek/api/loft.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

namespace {

using KAPI_LOFT_COMMON::boundary_guide;
using KAPI_LOFT_COMMON::boundary_section;
using KAPI_LOFT_COMMON::SECTION;
using Sections = std::span<const QRxLoftConnectedCoedges>;
using VEK::Continuity;

constexpr const char* kSource = "Shape/loft";
constexpr HuxError kLoftFailed{kSource, 0xE0120115, 0};

constexpr ErrorMapRow kLoftErrors[] = {
    {{58000}, kLoftFailed},
    {{84001}, {kSource, 0xE0120113, 0}},
    {{114011}, {kSource, 0xE0120114, 0}},
    {{114036}, {kSource, 0xE0120116, 0}},
    {{114037}, {kSource, 0xE0120117, 0}},
    {{114039}, {kSource, 0xE012017C, 0}},
    {{114069}, {kSource, 0xE012017D, 0}},
    {{114083}, {kSource, 0xE012017E, 0}},
    {{114044}, {kSource, 0xE012017F, 0}},
    {{114034}, {kSource, 0xE0120180, 0}},
    {{114043}, {kSource, 0xE0120181, 0}},
    {{114022}, {kSource, 0xE01201D0, 0}},
    {{114023}, {kSource, 0xE01201D1, 0}},
    {{114024}, {kSource, 0xE01201D2, 0}},
    {{114026}, {kSource, 0xE01201D3, 0}},
    {{114027}, {kSource, 0xE01201D4, 0}},
    {{114066}, {kSource, 0xE01201D6, 0}},
    {{114028}, {kSource, 0xE01201D5, 0}},
    {{114062}, {kSource, 0xE01201DD, 0}},
    {{84002}, {kSource, 0xE01201DF, 0}},
};

/// The kernel chains the coedges itself, whatever their order and direction.
SECTION kernel_section(const QRxLoftConnectedCoedges& section) {
    SECTION result;
    result.set_coedges(section.get_def()->coedges());
    return result;
}

std::vector<SECTION> kernel_sections(Sections sections) {
    std::vector<SECTION> result;
    for (const QRxLoftConnectedCoedges& section : sections) result.push_back(kernel_section(section));
    return result;
}

template <class Loft>
outcome set_boundary(Loft& loft, boundary_section index, const QRxLoftConnectedCoedges& section) {
    const BODY* cap = xqrx::GetPointer(section.get_endcap());
    double angle = 0, magnitude = 0;
    GqGeVector3d direction;
    if (section.get_angular_direction_control(angle, direction, magnitude)) {
        return loft.set_boundary_tilted(index, angle - std::numbers::pi / 2, magnitude, cap,
                                        qrx::to_kernel_unit(direction));
    }
    const double weight = section.get_cross_tg();
    if (!(weight > 0) || section.get_required_continuity() <= 0) return {};
    if (section.is_point_section())
        return loft.set_boundary_point_tangent(index, weight, qrx::to_kernel_unit(section.get_normal()));
    const Continuity kind =
        section.get_required_continuity() == 2 ? Continuity::kCurvature : Continuity::kTangent;
    if constexpr (std::is_same_v<Loft, KAPI_LOFT>) {
        return loft.set_boundary_smooth(index, kind, weight, section.is_orient_reverse(), cap);
    } else {
        return loft.set_boundary_smooth(index, kind, weight, cap);
    }
}

template <class Loft>
HuxResult set_boundaries(Loft& loft, Sections sections) {
    HUX_RETURN_UNLESS_OK(
        QRxLoft::make_loft_result(set_boundary(loft, KAPI_LOFT_COMMON::kFirstSection, sections.front())));
    return QRxLoft::make_loft_result(set_boundary(loft, KAPI_LOFT_COMMON::kLastSection, sections.back()));
}

HuxResult set_guide_boundary(KAPI_LOFT& loft, boundary_guide index, const QRxLoftConnectedCoedges& guide) {
    const auto continuity = static_cast<Continuity>(guide.get_required_continuity());
    if (!(guide.get_cross_tg() > 0) ||
        (continuity != Continuity::kTangent && continuity != Continuity::kCurvature))
        return {};
    return QRxLoft::make_loft_result(loft.set_boundary_smooth(index, continuity));
}

HuxResult set_up(KAPI_LOFT& loft, Sections sections, Sections guides, bool closed, bool mergeCurves) {
    loft.set_closure(closed ? KAPI_LOFT::closure::kPeriodic : KAPI_LOFT::closure::kOpen);
    loft.set_curve_merge(mergeCurves ? KAPI_LOFT::curve_merge::kTangent : KAPI_LOFT::curve_merge::kNone);
    HUX_RETURN_UNLESS_OK(QRxLoft::make_loft_result(loft.set_sections(kernel_sections(sections))));
    if (!closed) HUX_RETURN_UNLESS_OK(set_boundaries(loft, sections));
    if (guides.empty()) return {};
    for (const QRxLoftConnectedCoedges& guide : guides)
        HUX_RETURN_UNLESS_OK(QRxLoft::make_loft_result(loft.add_guide(kernel_section(guide))));
    HUX_RETURN_UNLESS_OK(set_guide_boundary(loft, KAPI_LOFT_COMMON::kFirstGuide, guides.front()));
    return set_guide_boundary(loft, KAPI_LOFT_COMMON::kLastGuide, guides.back());
}

HuxResult set_up(KAPI_CENTERLINE_LOFT& loft, Sections sections, const QRxLoftConnectedCoedges& centreLine,
                 bool closed) {
    loft.set_closed(closed);
    HUX_RETURN_UNLESS_OK(QRxLoft::make_loft_result(
        loft.set_sections_and_centerline(kernel_sections(sections), kernel_section(centreLine))));
    return closed ? HuxResult() : set_boundaries(loft, sections);
}

HuxResult build(KAPI_LOFT_COMMON::LOFT& loft, bool solid, QRxLoft::MapPoints& mapPoints, QRxBODY& body) {
    loft.set_solid(solid);
    loft.set_intersection_check(true);
    for (const std::vector<GqGePoint3d>& chain : mapPoints) {
        std::vector<VEK::position> points;
        for (const GqGePoint3d& point : chain) points.push_back(qrx::to_kernel(point));
        int index = 0;
        HUX_RETURN_UNLESS_OK(QRxLoft::make_loft_result(loft.add_mapping(points, index)));
    }
    BODY* made = nullptr;
    HUX_RETURN_UNLESS_OK(QRxLoft::make_loft_result(loft.build_body(made)));
    body = xqrx::MakeCurrency(made);

    mapPoints.clear();
    for (const std::vector<VEK::position>& mapping : loft.get_mappings()) {
        std::vector<GqGePoint3d>& chain = mapPoints.emplace_back();
        for (const VEK::position& point : mapping) chain.push_back(qrx::to_gqge(point));
    }
    return {};
}

}  // namespace

QRxLoft::QRxLoft(std::int32_t version) : version_(version) {}

QRxLoft::~QRxLoft() = default;

void QRxLoft::SetTagManager(QRxTagManager* tagManager) {
    QRxShape::SetTagManager(tagManager);
    if (UsesInterface(QRxTagManager::kAnnotationAgent) && !HasAnnoAgent()) SetAnnoAgent(nullptr, kLoftAgent);
}

QRxLoftConnectedCoedges* QRxLoft::MakeLoftConnectedCoedges(int count) {
    return count < 0 ? nullptr : new (std::nothrow) QRxLoftConnectedCoedges[count];
}

HuxResult QRxLoft::make_loft_result(const outcome& result) {
    return qrx::result_from_error_map(result, kLoftErrors);
}

HuxResult QRxLoft::annotated(const std::function<HuxResult()>& work) {
    const QRxAnnoScopeCtrl annotation(this, GetTagManager());
    const HuxResult result = work();
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) HandOverAnnotatedEntities();
    return result;
}

HuxResult QRxLoft::compute(int sectionCount, QRxLoftConnectedCoedges* sections, int guideCount,
                           QRxLoftConnectedCoedges* guides, bool centreLine,
                           QRxLoftConnectedCoedges* centreLineSection, bool closed, bool solid,
                           bool mergeCurves, bool withoutAnnotationScope, bool /*reserved*/,
                           MapPoints& mapPoints, QRxBODY& body) {
    body = {};
    mapPoints_.clear();
    const auto loftSections = [&]() -> HuxResult {
        if (sectionCount < 1 || !sections || (centreLine ? !centreLineSection : guideCount > 0 && !guides))
            return kLoftFailed;
        const QRxSetActivePartition scope(sections->GetPartition());
        const Sections profiles(sections, sectionCount);
        if (centreLine) {
            KAPI_CENTERLINE_LOFT loft;
            HUX_RETURN_UNLESS_OK(set_up(loft, profiles, *centreLineSection, closed));
            HUX_RETURN_UNLESS_OK(build(loft, solid, mapPoints, body));
        } else {
            KAPI_LOFT loft;
            HUX_RETURN_UNLESS_OK(
                set_up(loft, profiles, Sections(guides, std::max(guideCount, 0)), closed, mergeCurves));
            HUX_RETURN_UNLESS_OK(build(loft, solid, mapPoints, body));
        }
        mapPoints_ = mapPoints;
        return {};
    };
    return withoutAnnotationScope ? loftSections() : annotated(loftSections);
}
