/*
 * Extends edges of a sheet through one of two kernel interfaces, chosen once by document version
 * in the constructor. `PerformExtend` drives the rest: `SetUp` passes the options, `Extend` makes
 * the kernel call, and `MergeVertices` finishes a legacy extension. Kernel outcomes become results
 * in `Converted`. The legacy path also records what it made in a list shared by all objects of the
 * class, which has to be emptied after a merge or a failure.
 */
#include "qrx/sheetmetal/sheetExtend.h"

#include "platform/hux/messages.h"
#include "platform/vek/api/faceEdits.h"
#include "platform/vek/api/sheetExtend.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/session/activePartition.h"

using xqrx::GetPointer;

namespace {

constexpr const char* kSource = "Shape/sheet_extend";
constexpr HuxError kNoSheet{kSource, 0xE01201B6, 298};
constexpr HuxError kBadMode{kSource, 0xE01201B6, 328};
constexpr HuxError kNoTermination{kSource, 0xE01201B6, 490};
constexpr HuxError kOtherFailure{kSource, 0xE01201B5, 55};

constexpr std::int32_t kFirstGeneralVersion = 2100;

struct ErrorRow {
    VEK::error_code number;
    HuxError error;
};

constexpr ErrorRow kErrors[] = {
    {97047, {kSource, 0xE01201B7, 39}}, {97058, {kSource, 0xE01201B8, 41}},
    {97049, {kSource, 0xE01201B9, 43}}, {97060, {kSource, 0xE01201BA, 45}},
    {97062, {kSource, 0xE01201BC, 51}}, {97063, {kSource, 0xE01201E0, 53}},
};
// Kept out of the table because its error depends on the side-edge type as well as on the number.
constexpr VEK::error_code kSideCannotFollow = 97061;
constexpr HuxError kNewSidesCannotFollow{kSource, 0xE01201BB, 47};
constexpr HuxError kFollowingSidesCannotFollow{kSource, 0xE01201EB, 49};

// The side-edge types and extension modes of the two kernel interfaces.
constexpr int kGeneralFollowing = 0, kGeneralNew = 1;
// The two interfaces number the side-edge types the opposite way round: following is 0 in the
// general one and 1 here.
constexpr int kLegacyFollowing = 1, kLegacyNew = 0;
constexpr int kLegacyNewFaces = 0, kLegacyGrownAndChecked = 2;

std::vector<EDGE*> edges_of(const VEK::ENTITY_LIST& list) {
    std::vector<EDGE*> edges;
    for (ENTITY* entity : list) edges.push_back(static_cast<EDGE*>(entity));
    return edges;
}

/// What the legacy extensions have made since the last merge, for all sheet extensions.
VEK::ENTITY_LIST& made_by_legacy_extensions() {
    // Outlives the single extension, so entities from a `PerformExtend(false)` wait here until a
    // later call, perhaps on another object, merges them.
    static VEK::ENTITY_LIST made;
    return made;
}

}  // namespace

// `Extend` reads the distance only for `kByDistance`, so the -1 passed here is never used.
QRxSheetExtend::QRxSheetExtend(const QRxBODY& sheet, const std::vector<QRxEDGE>& edges,
                               EEdgeExtensionType edgeType, const QRxBODY& terminationBody,
                               bool extendAnalyticTermination, ObeRef<QRxPartition> partition,
                               std::int32_t version, EExtensionMode mode, QRxTagManager* tagManager)
    : QRxSheetExtend(sheet, edges, edgeType, kToSurface, -1.0, terminationBody, extendAnalyticTermination,
                     partition, version, mode, tagManager) {}

QRxSheetExtend::QRxSheetExtend(const QRxBODY& sheet, const std::vector<QRxEDGE>& edges,
                               EEdgeExtensionType edgeType, double distance, ObeRef<QRxPartition> partition,
                               std::int32_t version, EExtensionMode mode, QRxTagManager* tagManager)
    : QRxSheetExtend(sheet, edges, edgeType, kByDistance, distance, QRxBODY(), false, partition, version,
                     mode, tagManager) {}

QRxSheetExtend::QRxSheetExtend(const QRxBODY& sheet, const std::vector<QRxEDGE>& edges,
                               EEdgeExtensionType edgeType, EComputeKind kind, double distance,
                               const QRxBODY& terminationBody, bool extendAnalyticTermination,
                               ObeRef<QRxPartition> partition, std::int32_t version, EExtensionMode mode,
                               QRxTagManager* tagManager)
    : QRxShape(tagManager),
      m_sheet(GetPointer(sheet)),
      m_edges(std::make_unique<VEK::ENTITY_LIST>()),
      m_mode(mode),
      m_edgeType(edgeType),
      m_kind(kind),
      m_distance(distance),
      m_terminationBody(GetPointer(terminationBody)),
      m_extendAnalyticTermination(extendAnalyticTermination),
      m_partition(partition) {
    for (const QRxEDGE& edge : edges) {
        // Null edges are dropped, so the kernel may get fewer edges than the caller listed.
        if (edge.IsNotNULL()) m_edges->add(GetPointer(static_cast<const QRxENTITY&>(edge)));
    }
    VEK::KAPI* kernel = nullptr;
    // Version 2099 takes the legacy branch and 2100 the general one. Exactly one of the two
    // pointers is set from here on, and the other methods choose their path by testing
    // `m_general`.
    if (version >= kFirstGeneralVersion) {
        m_general = std::make_unique<VEK::KAPI_EXTEND_SHEET_GENERAL>();
        m_general->set_reduce_bad_extension(true).ignore();
        kernel = m_general.get();
    } else {
        m_legacy = std::make_unique<VEK::KAPI_LEGACY::EXTEND_SHEET_ADVANCED>();
        kernel = m_legacy.get();
    }
    SetKapiObj(kernel);
    SetAnnoAgent(kernel, kSheetExtendAgent);
}

QRxSheetExtend::~QRxSheetExtend() {
    // The agent is bound to the kernel object, so it goes first.
    DestroyAnnoAgent();
    // The unique pointers delete the kernel object after this body and before the base destructor
    // runs, so the base must let go of it here.
    SetKapiObj(nullptr);
}

HuxResult QRxSheetExtend::Converted(const VEK::outcome& outcome) const {
    const VEK::error_code number = outcome.error_number();
    if (number == 0) return {};
    // Opened ahead of the results made below, so that in new-faces mode their messages can be
    // dropped at the end.
    HuxResultMessageParent messages;
    HuxResult result = kOtherFailure;
    if (number == kSideCannotFollow) {
        if (m_edgeType == kNewSideEdges) result = kNewSidesCannotFollow;
        if (m_edgeType == kFollowingSideEdges) result = kFollowingSidesCannotFollow;
    }
    // No row holds 97061, so the choice above stands. For example 97058 becomes 0xE01201B8, while
    // a number found in neither place, such as 97050, stays `kOtherFailure`.
    for (const ErrorRow& row : kErrors) {
        if (row.number == number) result = row.error;
    }
    if (m_mode == kNewFaces) messages.AbortMessages();
    return result;
}

HuxResult QRxSheetExtend::SetUp() {
    if (!m_sheet) return kNoSheet;
    const std::vector<EDGE*> edges = edges_of(*m_edges);
    const bool following = m_edgeType == kFollowingSideEdges;
    if (m_general) {
        HUX_RETURN_UNLESS_OK(Converted(m_general->set_sheet(m_sheet)));
        HUX_RETURN_UNLESS_OK(
            Converted(m_general->set_side_edge_extension_type(following ? kGeneralFollowing : kGeneralNew)));
    } else {
        HUX_RETURN_UNLESS_OK(Converted(m_legacy->set_sheet(m_sheet)));
        // The legacy interface takes the edges during set-up; the general one gets them with the
        // extension call itself.
        HUX_RETURN_UNLESS_OK(Converted(m_legacy->set_edges(edges)));
        HUX_RETURN_UNLESS_OK(
            Converted(m_legacy->set_side_edge_extension_type(following ? kLegacyFollowing : kLegacyNew)));
    }
    // The enum can hold any 32-bit number, and the code below treats whatever is not `kNewFaces`
    // as grown faces, so other values must stop here.
    if (m_mode != kNewFaces && m_mode != kGrownFaces) return kBadMode;
    if (m_general) {
        m_general->set_new_faces(m_mode == kNewFaces).ignore();
        HUX_RETURN_UNLESS_OK(Converted(m_general->set_check_self_intersection(m_mode != kNewFaces)));
    } else {
        // One legacy number covers both choices that the general interface takes apart: 0 for new
        // faces, 2 for grown faces with the self-intersection check.
        HUX_RETURN_UNLESS_OK(Converted(
            m_legacy->set_extension_mode(m_mode == kNewFaces ? kLegacyNewFaces : kLegacyGrownAndChecked)));
        if (m_kind == kToSurface) {
            HUX_RETURN_UNLESS_OK(
                Converted(m_legacy->set_extend_analytic_termination(m_extendAnalyticTermination)));
        }
    }
    return {};
}

HuxResult QRxSheetExtend::Extend() {
    const std::vector<EDGE*> edges = edges_of(*m_edges);
    VEK::ENTITY_LIST& made = made_by_legacy_extensions();
    if (m_kind == kByDistance) {
        if (m_general) {
            // The general extension merges vertices as part of its call, whatever `mergeVertices`
            // says; that flag matters only for the legacy one.
            m_general->set_merge_vertices(true).ignore();
            return Converted(m_general->extend_edges(edges, m_distance));
        }
        double achieved = 0;
        return Converted(m_legacy->extend_edges_nomerge(m_distance, achieved, made));
    }
    // A missing termination body is noticed only here, after `SetUp` has succeeded, and before
    // either kernel object is asked to extend.
    if (!m_terminationBody) return kNoTermination;
    if (m_general) {
        m_general->set_merge_vertices(true).ignore();
        return Converted(m_general->extend_to_quilt(edges, m_terminationBody));
    }
    return Converted(m_legacy->extend_to_quilt_nomerge(m_terminationBody, made));
}

HuxResult QRxSheetExtend::MergeVertices() {
    if (m_general) return {};
    VEK::ENTITY_LIST& made = made_by_legacy_extensions();
    const HuxResult merged = Converted(m_legacy->attempt_merge_vertices(made));
    // Cleared whether or not the merge succeeded, so that the next one does not get the same
    // entities again.
    made.clear();
    return merged;
}

HuxResult QRxSheetExtend::PerformExtend(bool mergeVertices) {
    HuxResult result = SetUp();
    QRxAnnoScopeCtrl annotations(this, GetTagManager());
    if (!result.IsOk()) {
        // Drops everything recorded so far, including what earlier extensions left waiting for a
        // merge.
        made_by_legacy_extensions().clear();
    } else {
        {
            // The inner block limits the active partition to the kernel call; tagging and merging
            // run after it has ended.
            const QRxSetActivePartition scope(m_partition);
            result = Extend();
        }
        // Runs before `CleanUpAnno`, while the annotations of this extension are still there to be
        // read.
        if (result.IsOk() && m_mode == kGrownFaces && GetTagManager()) {
            GetTagManager()->ProcessAnnotatedEntities(*this);
        }
        if (!result.IsOk()) {
            made_by_legacy_extensions().clear();
        } else if (mergeVertices) {
            MergeVertices();
        }
    }
    annotations.CleanUpAnno().ignore();
    return result;
}
