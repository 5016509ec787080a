/*
 * Runs a loft in the kernel from sections to a finished body, and offers static helpers that
 * choose coedges for tangency and gather neighbouring faces. One interface object owns the kernel
 * loft, and each step on it goes through its run method, which puts the partition and the modeller
 * version in force first. Wires are broken up before the body is built, and compute chains those
 * two steps. Without sections there is no kernel loft, and a step sent to it returns a failed
 * result.
 */
#include <algorithm>

#include "platform/hux/versionInfo.h"
#include "platform/vek/api/legacyLoft.h"
#include "platform/vek/api/query.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/options.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/loft.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"

using KAPI_LEGACY::lofting_coedges;
using KAPI_LEGACY::lofting_interface;

namespace {

/// The loft versions from which the modeller version is the current one, the kernel's break-up option is on,
/// and the separate preparation steps are gone.
constexpr std::int32_t kCurrentModelerVersion = 6;
constexpr std::int32_t kBreakUpOptionVersion = 18;
constexpr std::int32_t kOneStepVersion = 25;

qrx::QRxModelerVersion software_version() {
    const HuxVersionInfo software = HuxVersionInfo::Software(false);
    return {software.MajorRelease(), software.MinorRelease()};
}

// Maps a stored loft version to the modeller version it is computed with: -1 gives 6.2, 0 gives
// 6.3, 1 to 5 give 7.0. From 6 on, a version set by the session wins over the software's own.
qrx::QRxModelerVersion modeler_version_for(std::int32_t loftVersion) {
    if (loftVersion < 0) return {6, 2};
    if (loftVersion == 0) return {6, 3};
    if (loftVersion < kCurrentModelerVersion) return {7, 0};
    return qrx::QRxSetModelerVersionBase::IsModelerVersionSet()
               ? qrx::QRxSetModelerVersionBase::ModelerVersion()
               : software_version();
}

/// Null for each where there is no array.
std::vector<const lofting_coedges*> definitions_of(int count, const QRxLoftConnectedCoedges* sections) {
    std::vector<const lofting_coedges*> result;
    for (int i = 0; i < count; ++i) result.push_back(sections ? sections[i].get_def() : nullptr);
    return result;
}

QRxFACE partner_face(const QRxCOEDGE& coedge) { return qrx::get_face(qrx::get_partner_coedge(coedge)); }

// The partner goes to the end of the list, so the order of the coedges changes, and it is added
// even when the coedge was not listed.
void swap_for_partner(const QRxCOEDGE& coedge, ObeVector<QRxCOEDGE>& coedges) {
    if (const auto listed = std::ranges::find(coedges, coedge); listed != coedges.end())
        coedges.erase(listed);
    coedges.push_back(qrx::get_partner_coedge(coedge));
}

/// Looks for the one face that has all the edges of `paired`.
bool settle_on_common_face(const ObeVector<QRxCOEDGE>& paired, ObeVector<QRxCOEDGE>& coedges, QRxFACE& face) {
    // A single edge with two sides cannot tell which of its faces is meant.
    if (paired.size() < 2) return false;
    const auto borders = [](const QRxCOEDGE& coedge, const QRxFACE& candidate) {
        return qrx::get_face(coedge) == candidate || partner_face(coedge) == candidate;
    };
    const QRxFACE own = qrx::get_face(paired[0]);
    // The common face must be one of the two at the first edge, so the second edge decides between
    // them. If it borders both, the first coedge's own face wins.
    const QRxFACE common = borders(paired[1], own) ? own : partner_face(paired[0]);
    if (!borders(paired[1], common)) return false;
    for (const QRxCOEDGE& coedge : paired) {
        if (!borders(coedge, common)) return false;
        // Coedges lying on the far side are exchanged, so that the list ends up with those on the
        // common face.
        if (partner_face(coedge) == common) swap_for_partner(coedge, coedges);
    }
    face = common;
    return true;
}

}  // namespace

QRxLoftInterface::QRxLoftInterface() : version_(software_version()) {}

QRxLoftInterface::QRxLoftInterface(int count, const QRxLoftConnectedCoedges* sections, bool solid,
                                   bool closed, std::int32_t loftVersion)
    : version_(modeler_version_for(loftVersion)) {
    // The loft stays null here, which the destructor and the steps test for.
    if (count < 1 || !sections) return;
    partition_ = sections->GetPartition();
    const QRxSetActivePartition scope(partition_);
    // This option is global to the kernel, not part of this loft. It keeps the value set here
    // until the destructor turns it on again.
    KAPI_LEGACY::v211_breakup_option.set(loftVersion >= kBreakUpOptionVersion);
    const qrx::QRxOverrideSetModelerVersion version(version_);
    lofting_ = std::make_unique<lofting_interface>(
        definitions_of(count, sections), lofting_interface::switches{.solid = solid, .closed = closed});
}

// The kernel loft is released by hand, while its partition and modeller version are still in
// force; left to the member's own destruction, it would go after both scopes had ended.
QRxLoftInterface::~QRxLoftInterface() {
    if (!lofting_) return;
    const QRxSetActivePartition scope(partition_);
    const qrx::QRxOverrideSetModelerVersion version(version_);
    lofting_.reset();
    KAPI_LEGACY::v211_breakup_option.set(true);
}

// The step is called only when there is a loft, so it can use the reference without a test.
HuxResult QRxLoftInterface::run(const std::function<outcome(lofting_interface&)>& step) const {
    if (!lofting_) return QRxLoft::make_loft_result(outcome(VEK::error::kFailed));
    const QRxSetActivePartition scope(partition_);
    const qrx::QRxOverrideSetModelerVersion version(version_);
    return QRxLoft::make_loft_result(step(*lofting_));
}

// The unnamed switches are accepted but have no effect; only solid, closed and the version reach
// the interface.
QRxLoft::QRxLoft(int count, QRxLoftConnectedCoedges* sections, const ObeVector<QRxBODY>& wires,
                 bool /*arcLength*/, bool /*noTwist*/, bool /*align*/, bool /*perpendicular*/,
                 bool /*simplify*/, bool solid, bool closed, bool /*breakUp*/, std::int32_t version)
    : interface_(count, sections, solid, closed, version),
      sectionCount_(count),
      closed_(closed),
      wires_(wires),
      version_(version) {}

bool QRxLoft::has_def() const { return interface_.lofting() && interface_.lofting()->def(); }

QRxBODY QRxLoft::get_wire(int index) const {
    return interface_.lofting() ? xqrx::MakeCurrency(interface_.lofting()->wire(index)) : QRxBODY();
}

// Points come from the kernel's definition while there is one, otherwise from the map points,
// where each chain holds one point per section. For section 1 and three chains, the second point
// of each is appended, three in all. On false, points from earlier chains may already have been
// appended.
bool QRxLoft::get_wire_vertices(int section, GqArray<GqGePoint3d>& points) {
    if (has_def()) {
        ENTITY_LIST vertices;
        if (!interface_.lofting()->get_wire_vertices(section, vertices)) return false;
        for (ENTITY* vertex : vertices)
            points.append(qrx::get_position(QRxVERTEX(xqrx::MakeCurrency(vertex))));
        return true;
    }
    if (mapPoints_.empty() || section < 0) return false;
    for (const std::vector<GqGePoint3d>& chain : mapPoints_) {
        if (section >= std::ssize(chain)) return false;
        points.append(chain[section]);
    }
    return true;
}

HuxResult QRxLoft::add_cl_curve_sli(QRxLoftConnectedCoedges* centreLine) {
    return interface_.run([&](lofting_interface& loft) {
        return centreLine ? loft.set_centerline(centreLine->get_def()) : outcome(VEK::error::kFailed);
    });
}

// Stops at the first guide that is refused and returns its outcome; guides before it have already
// been added.
HuxResult QRxLoft::add_guide_curves_sli(int count, QRxLoftConnectedCoedges* guides) {
    return interface_.run([&](lofting_interface& loft) {
        for (const lofting_coedges* guide : definitions_of(count, guides))
            if (const outcome added = loft.add_guide(guide); !added.ok()) return added;
        return outcome();
    });
}

// From version 25 on, this reports success without touching the kernel, even when there is no
// loft.
HuxResult QRxLoft::runOldStep(outcome (lofting_interface::*step)()) {
    return version_ >= kOneStepVersion ? HuxResult() : interface_.run(step);
}

HuxResult QRxLoft::align_wires_sli() { return runOldStep(&lofting_interface::align_wires); }
HuxResult QRxLoft::breakup_wires_sli() { return runOldStep(&lofting_interface::breakup_wires); }
HuxResult QRxLoft::minimize_twist_wires_sli() { return runOldStep(&lofting_interface::minimize_twist); }

HuxResult QRxLoft::breakup_wires_with_guide_rail(const QRxWireBreakUpData& data) {
    if (!interface_.lofting()) return make_loft_result(outcome(VEK::error::kFailed));
    const QRxSetActivePartition scope(interface_.partition());
    const bool oldAnnotations = UsesInterface(QRxTagManager::kOldAnnotations);
    if (oldAnnotations) GetTagManager()->AnnotationsOn(0);

    std::vector<VEK::position> points;
    std::vector<bool> flags;
    // The call fills the point and returns its flag, so it must run before the point is converted.
    // Both lists grow together, and entry i of one belongs to entry i of the other.
    for (int i = 0; i < data.MapPointsSize(); ++i) {
        GqGePoint3d point;
        flags.push_back(data.GetMapPoint(i, point));
        points.push_back(qrx::to_kernel(point));
    }
    const HuxResult result = interface_.run([&](lofting_interface& loft) {
        return loft.prepare_wires(data.loftWiresSize(), points, flags,
                                  definitions_of(data.GuideWiresSize(), data.GetGuideConnectedCoedList()),
                                  data.IsCenterLineLoft() || data.IsAreaLoft());
    });

    ObeVector<QRxENTITY> touched;
    for (int i = 0; i < sectionCount_; ++i) {
        // There may be fewer input wires than sections.
        if (i < std::ssize(wires_)) touched.push_back(wires_[i]);
        touched.push_back(get_wire(i));
    }
    // A closed loft has one wire more: with 4 sections, wires 0 to 3 are read above and wire 4
    // here.
    if (closed_) touched.push_back(get_wire(sectionCount_));
    // Annotations are finished after a failure too, with the result passed along.
    if (oldAnnotations) FinishOldAnnotations(result, touched);
    return result;
}

HuxResult QRxLoft::build_loft_body(QRxBODY& body) {
    body = {};
    if (!interface_.lofting()) return make_loft_result(outcome(VEK::error::kFailed));
    const QRxSetActivePartition scope(interface_.partition());
    const bool oldAnnotations = UsesInterface(QRxTagManager::kOldAnnotations);
    if (oldAnnotations) GetTagManager()->AnnotationsOn(0);

    const HuxResult result = interface_.run([&](lofting_interface& loft) {
        BODY* made = nullptr;
        const outcome built = loft.build_body(made);
        // A failed build drops the definition and leaves the body null, as it was reset on entry.
        if (built.ok())
            body = xqrx::MakeCurrency(made);
        else
            loft.delete_def();
        return built;
    });

    ObeVector<QRxENTITY> touched(wires_.begin(), wires_.end());
    // The new body goes in front of the wires in the list.
    if (body.IsNotNULL()) touched.insert(touched.begin(), body);
    if (oldAnnotations) FinishOldAnnotations(result, touched);
    return result;
}

HuxResult QRxLoft::compute(const QRxWireBreakUpData& data, QRxBODY& body) {
    body = {};
    mapPoints_.clear();
    return annotated([&] {
        // A failed break-up returns here, so the body is not built and stays null.
        HUX_RETURN_UNLESS_OK(breakup_wires_with_guide_rail(data));
        return build_loft_body(body);
    });
}

// Sorts the edges by whether their coedge has a partner. All paired: they must share one face,
// which is returned. All open: accepted, with the face left as it was. The coedges are appended to
// what the list already holds.
bool QRxLoft::evaluate_edgeSet_for_tangency(const ObeVector<QRxEDGE>& edges, ObeVector<QRxCOEDGE>& coedges,
                                            QRxFACE& face) {
    if (edges.empty()) return false;
    const QRxSetActivePartition scope(edges);
    ObeVector<QRxCOEDGE> paired, open;
    for (const QRxEDGE& edge : edges) {
        coedges.push_back(qrx::get_coedge(edge));
        (qrx::get_partner_coedge(coedges.back()).IsNULL() ? open : paired).push_back(coedges.back());
    }
    if (open.empty()) return settle_on_common_face(paired, coedges, face);

    const QRxFACE sheet = qrx::get_face(open.front());
    if (sheet.IsNULL()) return false;
    // Open edges alone are accepted without testing that they lie on the same sheet.
    if (paired.empty()) return true;
    // A mixture is refused, but stored features rest on what it leaves in the outputs.
    const QRxCOEDGE& first = paired.front();
    const bool oneSheet =
        std::ranges::all_of(open, [&](const QRxCOEDGE& each) { return qrx::get_face(each) == sheet; });
    if (!oneSheet || qrx::get_face(first) == partner_face(first)) return false;
    if (partner_face(first) == sheet) swap_for_partner(first, coedges);
    // The swap changes only the output list, so this still looks at the original coedge, and
    // either of its sides may be the sheet.
    if (partner_face(first) == sheet || qrx::get_face(first) == sheet) face = sheet;
    return false;
}

// Appends the partners that exist, but returns true only if no coedge lacks one; on false the list
// may be partly filled.
bool QRxLoft::get_partner_coedges(const QRxLOOP& loop, ObeVector<QRxCOEDGE>& partners) {
    const QRxSetActivePartition scope(loop);
    VEK::vek_array<COEDGE*> coedges;
    if (!KAPI_QUERY::get_coedges(xqrx::GetPointer(loop), coedges).ok()) return false;
    for (const COEDGE* coedge : coedges)
        if (coedge->partner()) partners.push_back(xqrx::MakeCurrency(coedge->partner()));
    return std::ranges::all_of(coedges, &COEDGE::partner);
}

HuxResult QRxLoft::build_adjacent_face_body(ObeRef<QRxPartition> partition, const ObeVector<QRxEDGE>& edges,
                                            const ObeVector<QRxFACE>& excluded, QRxBODY& body) {
    const QRxSetActivePartition scope(partition);
    ENTITY_LIST faces;
    for (const QRxEDGE& edge : edges)
        HUX_RETURN_UNLESS_OK(make_loft_result(KAPI_QUERY::get_faces(xqrx::GetPointer(edge), faces)));
    ObeVector<QRxFACE> copies;
    for (ENTITY* entity : faces) {
        const QRxFACE face(xqrx::MakeCurrency(entity));
        // Exclusion counts only when more than one face was found, so a lone face is copied even
        // if excluded. The test uses the full count: two faces that are both excluded leave no
        // copies.
        if (faces.size() > 1 && std::ranges::count(excluded, face) > 0) continue;
        QRxENTITY copy;
        HUX_RETURN_UNLESS_OK(qrx::copy_single_ent(face, copy, GqGeMatrix3d(), partition));
        copies.emplace_back(copy);
    }
    HUX_RETURN_UNLESS_OK(qrx::make_body_from_faces(copies, body, partition));
    // A null body is reported as success, so callers must test the body as well as the result.
    return body.IsNULL() ? HuxResult() : qrx::make_body_2d(body);
}
