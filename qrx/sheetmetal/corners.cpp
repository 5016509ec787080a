/*
 * Helps to build sheet-metal corners: makes strips along coedges, tests whether bodies close off
 * extra solid regions, finds the matching face across a sheet, and labels entities for later
 * lookup. The partner search steps along an edge, probes through the thickness for an opposite
 * edge, and takes a face beside it that is alike. Labels are attributes on the entities, so setter
 * and getter meet only through the tracking manager. The stored preference and the migrator stand
 * apart from this geometry.
 */
#include "qrx/sheetmetal/corners.h"

#include <algorithm>

#include "platform/gqge/line3d.h"
#include "platform/hux/messages.h"
#include "platform/obe/migrator.h"
#include "platform/vek/api/orthoFace.h"
#include "qrx/ObeZodu/entityContainer.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/operationMarks.h"
#include "qrx/attributes/quickTrack.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/rayTests.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/picking.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/scratchPartitions.h"
#include "qrx/sheetmetal/preferenceSwitch.h"

namespace {

// The setter and the getter share this name; a change to the string would cut them off from
// preferences already stored.
constexpr wchar_t kFillDrainPreference[] = L"EnableR13Corner";

/// Old releases left cells on the solids that they saved.
class QRxCTLeakMigrator final : public ObeSegmentMigrator {
public:
    QRxCTLeakMigrator() : ObeSegmentMigrator(L"QRxCTLeakMigrator") {}

    void Migrate(ObeSegmentMigrationContext* context) override {
        const ObeZoduEntityContainer* container = ObeZoduEntityContainer::Of(context->Segment());
        if (!container) return;
        ObeVector<ObeZoduEntityContainer::WrapperRef> solids;
        container->GetSolidWrappers(solids);
        for (const auto& solid : solids) solid->StripCellularTopology();
    }
};

QRxCTLeakMigrator g_leakMigrator;

}  // namespace

void QRxFillDrainCornerEnabler::Enable(bool on) { qrx::write_sheet_metal_switch(kFillDrainPreference, on); }

bool QRxFillDrainCornerEnabler::IsEnabled() { return qrx::read_sheet_metal_switch(kFillDrainPreference); }

namespace qrx {
namespace {

constexpr HuxError kNoDetailFace{"corner", 0xE0120192, 1112};

/// Into how many steps an edge is divided in the search for a partner face.
constexpr int kPartnerSteps = 50;
/// How far the far side of a sheet may be from where the thickness puts it.
constexpr double kThicknessTolerance = 0.001;

GqGeLine3d line_of(const QRxEDGE& edge) { return {edge_start_position(edge), edge_start_direction(edge)}; }

/// The edge that lies under `point`, which is on the straight `edge` of `face`.
QRxEDGE edge_across(const QRxFACE& face, const QRxEDGE& edge, const GqGePoint3d& point, double thickness) {
    const QRxBODY body = get_body(face);
    const GqGeVector3d inwards = -face_normal(face, point).normal();
    const GqGePoint3d expected = point + inwards * thickness;
    ObeVector<QRxENTITY> hits;
    std::vector<double> distances;
    if (find_edge_at_point(body, expected, 10 * get_resabs()).IsNULL())
        QRxRayTestBody().test(point, inwards, kThicknessTolerance, /*maximumHits=*/2, body, hits, distances);
    // Fewer than two hits means that the narrow lookup above found an edge and no ray was cast, or
    // that the ray met too little. Both end in a lookup at the wider tolerance.
    if (hits.size() < 2) return find_edge_at_point(body, expected, kThicknessTolerance);

    QRxEDGE found;
    for (const QRxENTITY& hit : hits) {
        if (!is_LinearEdge(hit)) continue;
        found = hit;
        // The gap runs from the start of `edge` to the endless line of the hit. With a thickness
        // of 2, the edge itself gives -2 and the loop goes on, a line at 2.0005 is taken, and one
        // at 2.002 ends the search with null.
        const double excess = line_of(found).distanceTo(edge_start_position(edge)) - thickness;
        if (excess > kThicknessTolerance) return {};
        if (excess > -kThicknessTolerance) break;
    }
    return found;
}

QRxFACE like_face_at(const QRxEDGE& edge, const QRxFACE& face) {
    for (const QRxCOEDGE& coedge : {get_coedge(edge), get_partner_coedge(get_coedge(edge))}) {
        if (are_faces_alike(face, get_face(coedge))) return get_face(coedge);
    }
    return {};
}

}  // namespace

HuxResult construct_detail_face(const QRxCOEDGE& coedge, const QRxBODY& body, double length,
                                QRxBODY& detail) {
    const QRxSetActivePartition scope(coedge);
    if (faces_of(body).empty()) return kNoDetailFace;
    QRxBODY reversed;
    if (!copy_body(body, reversed, PartitionOf(coedge), /*allowPlainCopy=*/false).IsOk())
        return kNoDetailFace;
    // The strip goes by the normal of the face handed over, and the caller's body must keep its
    // sense, so a copy is turned round for it.
    reverse_body(reversed);
    BODY* strip = nullptr;
    KAPI_LEGACY::make_ortho_face(xqrx::GetPointer(coedge), xqrx::GetPointer(faces_of(reversed).front()),
                                 VEK::interval(0, length), strip)
        .ignore();
    delete_entity(reversed);
    // The outcome was ignored, so a null strip is the only sign of failure; `detail` is then left
    // as it was.
    if (!strip) return kNoDetailFace;
    detail = xqrx::MakeCurrency(strip);
    return {};
}

bool corner_drain_check(const QRxBODY& body, const ObeVector<QRxBODY>& first,
                        const ObeVector<QRxBODY>& second) {
    const ObeRef<QRxPartition> scratch = QRxScratchPartition::GetScratchPartition();
    ObeVector<QRxBODY> copies;
    // `body` goes first, because the union ends up in the first copy, which is read and deleted
    // below.
    for (const ObeVector<QRxBODY>& originals : {ObeVector<QRxBODY>{body}, first, second}) {
        for (const QRxBODY& original : originals) copy_body(original, copies.emplace_back(), scratch);
    }

    HuxResultMessageParent messages;
    if (!selective_boolean_stage1_nonreg_union(copies, /*prespecifiedCoincidence=*/false).IsOk()) {
        messages.AbortMessages();
        return false;
    }
    QRxCellSet regions;
    qrxVEK::Get3DCellsOfBody(xqrx::GetPointer(copies.front()), regions);
    delete_entity(copies.front());
    // The non-regular union keeps the walls between bodies, so each enclosed region is a cell of
    // its own. With one lump in `body`, one region gives false and two give true.
    return regions.size() > VEK::lumps_of(entity_of(body)).size();
}

HuxResult find_partner_face(const QRxFACE& face, const QRxEDGE& edge, double thickness,
                            const GqGeVector3d& direction, QRxFACE& partner) {
    const GqGeInterval range = param_range_edge(edge);
    if (!is_LinearEdge(edge) || !range.isBounded() || partner.IsNotNULL()) return {};

    const bool forward = (edge_end_position(edge) - edge_start_position(edge)).dotProduct(direction) > 0;
    const double length = range.upperBound() - range.lowerBound();
    const double step = length / kPartnerSteps < get_resabs() ? 10 * get_resabs() : length / kPartnerSteps;
    // The first step is tried whatever the length. A length of 50 gives steps of 1 and tries 1 to
    // 49, so neither end of the edge is probed.
    for (int i = 1; partner.IsNULL() && (i == 1 || i * step < length - step * get_resabs()); ++i) {
        // Counts from the end that lies back against `direction`, so the partner found is the
        // first one met that way.
        const double t = forward ? range.lowerBound() + i * step : range.upperBound() - i * step;
        partner = like_face_at(edge_across(face, edge, edge_param_position(edge, t), thickness), face);
    }
    return {};
}

bool are_faces_alike(const QRxFACE& a, const QRxFACE& b) {
    // Unless both are conical, only two planes pass, so a plane and a cylinder are never alike.
    if (!is_ConicalFace(a) || !is_ConicalFace(b)) return is_PlanarFace(a) && is_PlanarFace(b);
    const auto axis_of = [](const QRxFACE& face) {
        GqGePoint3d origin;
        GqGeVector3d direction;
        get_face_axis(face, origin, direction);
        return GqGeLine3d(origin, direction);
    };
    // Radii are not compared, since the two sides of a bend share an axis but differ in radius by
    // the thickness.
    return axis_of(a).isColinearTo(axis_of(b), GqGeTol(get_resabs(), get_resabs()));
}

void set_tracked_corner_entity(QRxENTITY entity, void* key, unsigned long long tag) {
    NMxQuickTrackMgr::start_tracking(QRxMBxCornerTrackerAttribDef::GetMetaStatic());
    add_attrib<QRxMBxCornerTrackerAttribDef>(entity_of(entity), key, tag);
}

QRxENTITY get_tracked_corner_entity(void* key, unsigned long long tag) {
    ENTITY* found = nullptr;
    NMxQuickTrackMgr::scan_attributes(
        QRxMBxCornerTrackerAttribDef::GetMetaStatic(), [&](ATTRIB_CUSTOM* attrib) {
            const auto* label = attrib_def_of<QRxMBxCornerTrackerAttribDef>(attrib);
            // The scan runs on after a match, so the test of `found` keeps the first owner where
            // several labels have the same pair.
            if (!found && label && label->corner == key && label->cornerId == tag) found = attrib->owner();
        });
    return xqrx::MakeCurrency(found);
}

}  // namespace qrx
