/*
 * Turns the rich errors of a modelling operation into one host result and posts a diagnosis for
 * each error that it recognises. The entry points for T-splines, blends and offsets walk the
 * errors with report_each and let the last recognised one decide; if there is none, the plain
 * outcome is mapped instead. What is to be shown is gathered first, then the result is made, and
 * both go to post_diagnosis. RichErrorScope gives the errors the stream of a partition that it
 * clears at its end, so the conversion belongs inside the scope.
 */
#include "qrx/diagnostics/richErrorUtils.h"

#include <optional>
#include <string>

#include "platform/host/tsplineUtil.h"
#include "platform/host/unitUtil.h"
#include "platform/vek/api/richError.h"
#include "qrx/Shape/blendErrors.h"
#include "qrx/TSpline/errorMap.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/offsetErrorMaps.h"
#include "qrx/diagnostics/blendDiagnoses.h"
#include "qrx/diagnostics/detail/failedEdges.h"
#include "qrx/diagnostics/shellDiagnosis.h"
#include "qrx/diagnostics/tsplineDiagnoses.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/results.h"
#include "qrx/session/scratchPartitions.h"

namespace qrx {
namespace {

using detail::post_diagnosis;
using VEK::KAPI_EDGE_BLEND_RICH_ERROR;
using xqrx::MakeCurrency;

// The HuxErrorN constants are given a text when a result is made: the distance, or an empty one
// for T-splines. kChamferTooLarge takes none.
constexpr HuxErrorN kShellTooThick{"RichErrorUtils", 0xE0120245, 151};
constexpr HuxErrorN kOffsetTooFar{"RichErrorUtils", 0xE0120246, 154};
constexpr HuxError kChamferTooLarge{"RichErrorUtils", 0xE01200F0, 273};
constexpr HuxErrorN kFilletTooLarge{"RichErrorUtils", 0xE01200EE, 277};
constexpr HuxErrorN kBadTSplineCurve{"RichErrorUtils", 0xE012025E, 478};
constexpr HuxErrorN kBadTSplineFace{"RichErrorUtils", 0xE0120260, 490};
constexpr HuxErrorN kTSplineIntersectsItself{"RichErrorUtils", 0xE012025F, 601};

using Reported = std::optional<HuxResult>;

/// The result of the last error that `report` has one for.
template <class Report>
Reported report_each(const KAPI_RICH_ERROR_INTERFACE* errors, Report report) {
    // The walk does not stop at a hit, since each call may post a diagnosis. If the calls give A,
    // nothing and B, the result is B; for A and nothing it stays A.
    Reported last;
    for (int i = 0; errors && i < errors->num_rich_errors(); ++i) {
        // The condition tests whether there is a result, not whether that result is a success.
        if (const Reported result = report(errors->get_nth_rich_error(i))) last = result;
    }
    return last;
}

/// Empty without the host's units.
std::wstring distance_text(double distance) {
    const EKxUnitUtil* units = EKxFind<EKxUnitUtil>();
    // For an offset, an empty text leads back to the mapped outcome; for a fillet it goes into the
    // result as it is.
    if (!units) return {};
    const DVKxRep* rep = DVKx::RepOf(QRxActivePartition::Get().Get());
    return units->FormatValue(rep, EKxUnitUtil::kLength, distance, EKxUnitUtil::kAllFormatOptions);
}

/// Null for null.
QRxENTITY copy_into(ObeRef<QRxPartition> partition, const QRxENTITY& entity) {
    QRxENTITY copy;
    // The source may belong to another partition and is left in place; the caller has to see to
    // the copy.
    if (entity.IsNotNULL()) copy_entity(entity, copy, partition, /*allowPlainCopy=*/false);
    return copy;
}

QRxENTITY scratch_copy(const QRxENTITY& entity) {
    return copy_into(QRxScratchPartition::GetScratchPartition(), entity);
}

void append_edges(const QRxENTITY& owner, ObeVector<QRxENTITY>& edges) {
    for (const QRxEDGE& edge : edges_of(owner)) edges.push_back(edge);
}

// Serves report_each as its callback and tells the T-spline errors apart by their dynamic type.
// Sheets of faces are made in the partition of the host's error segment. Without that partition
// faces cannot be shown, but curves and points still can.
class TSplineReporter {
public:
    explicit TSplineReporter(void* context) {
        const EKxTSplineUtil* host = EKxFind<EKxTSplineUtil>();
        // Without the host's utility or its error segment, partition_ stays null, and the methods
        // below test for that.
        if (ObeSegment* segment = host ? host->GetErrorSegment(context) : nullptr)
            partition_ = PartitionOfObeSegmented(segment);
    }

    Reported operator()(const KAPI_RICH_ERROR* error) const {
        if (const auto* curve =
                dynamic_cast<const VEK::KAPI_BODY_FROM_T_SPLINE_EDGE_CURVE_RICH_ERROR*>(error)) {
            return post<QRxTSplineCurveDiagnosis>(kBadTSplineCurve,
                                                  detail::curve_for_diagnosis(MakeCurrency(curve->edge)));
        }
        if (const auto* face =
                dynamic_cast<const VEK::KAPI_BODY_FROM_T_SPLINE_FACE_SURFACE_RICH_ERROR*>(error)) {
            return post<QRxTSplineFaceDiagnosis>(kBadTSplineFace, sheet_of(MakeCurrency(face->get_face())));
        }
        if (const auto* crossing =
                dynamic_cast<const VEK::KAPI_BODY_FROM_T_SPLINE_SELF_INTERSECTION_RICH_ERROR*>(error)) {
            return post<QRxTSplineIntersectionDiagnosis>(kTSplineIntersectsItself,
                                                         intersection_of(*crossing));
        }
        // Other errors, and null, for which the casts fail as well, leave an earlier result
        // standing.
        return {};
    }

private:
    template <class Diagnosis, class Subject>
    static HuxResult post(const HuxErrorN& error, const Subject& subject) {
        const HuxResult result(error, L"");
        // The subject may be null, for instance a sheet that could not be made; the diagnosis is
        // posted all the same, so it accompanies the result in each case.
        post_diagnosis<Diagnosis>(result, subject);
        return result;
    }

    template <class Record, class Subject>
    static Record* make_record(const Subject& subject) {
        // The record is allocated in the diagnosis segment because the intersection keeps only a
        // pointer to it and nothing here deletes it.
        return new (ObeMeta<Record>::Get(), detail::diagnosis_segment()) Record(subject);
    }

    QRxBODY sheet_of(const QRxFACE& face) const {
        QRxBODY sheet;
        // Works on a copy, so the face in the error stays as it is. Without a partition or a copy,
        // the sheet returned is null.
        const QRxFACE copy = partition_.Get() ? copy_into(partition_, face) : QRxENTITY();
        if (copy.IsNULL()) return sheet;
        make_sheet_from_faces({copy}, sheet, partition_);
        // The copy served only as the source of the sheet and would otherwise remain in the
        // partition beside it.
        delete_entity(copy);
        return sheet;
    }

    QRxErrorIntersectionEntityInfo* record_of(const QRxENTITY& entity) const {
        // Without a partition a face fails the later tests too and ends as null, as does an entity
        // of any other kind.
        if (is_FACE(entity) && partition_.Get())
            return make_record<QRxErrorIntersectionFaceInfo>(sheet_of(entity));
        if (is_EDGE(entity))
            return make_record<QRxErrorIntersectionEdgeInfo>(detail::curve_for_diagnosis(entity));
        return is_VERTEX(entity) ? make_record<QRxErrorIntersectionVertexInfo>(get_position(entity))
                                 : nullptr;
    }

    QRxErrorIntersectionInfo intersection_of(
        const VEK::KAPI_BODY_FROM_T_SPLINE_SELF_INTERSECTION_RICH_ERROR& error) const {
        QRxErrorIntersectionInfo intersection;
        intersection.firstIntersector = record_of(MakeCurrency(error.first));
        intersection.secondIntersector = record_of(MakeCurrency(error.second));
        for (ENTITY* piece : error.intersections) {
            const QRxENTITY entity = MakeCurrency(piece);
            // Edges and vertices get a record even without a partition, so the list holds no
            // nulls, unlike the two intersectors. Pieces of other kinds are left out.
            if (is_EDGE(entity) || is_VERTEX(entity)) intersection.intersections.push_back(record_of(entity));
        }
        return intersection;
    }

    ObeRef<QRxPartition> partition_;
};

HuxResult map_blend_outcome(const outcome& failure, unsigned int kind) {
    switch (kind) {
        case kEdgeFilletErrors:
        case kChamferErrors:
            // Fillets and chamfers share this mapping and differ only in the flag, which is true
            // for fillets.
            return result_from_blend_outcome(failure, kind == kEdgeFilletErrors, false, {});
        case kFaceFilletErrors:
        case kFullRoundErrors:
            return result_from_ent_blend_outcome(failure, kind == kFaceFilletErrors);
        default:
            return result_from_outcome(failure);
    }
}

/// What a diagnosis is to show of one blend error.
struct BlendEvidence {
    // Gathers position, distance, edges and bodies from the error, first from the fields that all
    // blend errors have, then from those of its dynamic type. An error of none of the types tested
    // keeps what the common fields gave.
    explicit BlendEvidence(const KAPI_EDGE_BLEND_RICH_ERROR& error) {
        if (error.where) position = to_gqge(*error.where);
        // For other kinds of error the distance stays empty, and blend_result then maps the
        // outcome.
        if (error.kind == KAPI_EDGE_BLEND_RICH_ERROR::kTooLarge && error.distance) add(*error.distance);
        if (const auto* edge = dynamic_cast<const VEK::KAPI_EDGE_BLEND_EDGE_RICH_ERROR*>(&error)) {
            add_bodies({edge->left, edge->right});
            add_edges(edge->highlighted_edge.get_edge(), edge->edge_wire.get_body());
        } else if (const auto* corner = dynamic_cast<const VEK::KAPI_EDGE_BLEND_VERTEX_RICH_ERROR*>(&error)) {
            VERTEX* vertex = corner->highlighted_vertex.get_vertex();
            // A vertex that is still there replaces the position taken from the error. The wire is
            // then not needed and null is passed for it below.
            if (vertex) position = get_position(MakeCurrency(vertex));
            add_edges(corner->highlighted_edge.get_edge(), vertex ? nullptr : corner->vertex_wire.get_body());
        } else if (const auto* two = dynamic_cast<const VEK::KAPI_EDGE_BLEND_ENT_ENT_RICH_ERROR*>(&error)) {
            add_bodies({two->left, two->right});
        } else if (const auto* three =
                       dynamic_cast<const VEK::KAPI_EDGE_BLEND_FULLROUND_RICH_ERROR*>(&error)) {
            add_bodies({three->left, three->right, three->middle});
        }
    }

    void add(const KAPI_EDGE_BLEND_RICH_ERROR::distance_record& record) {
        // A distance within the tolerance counts as none, though the edges are still collected. If
        // get_resabs() were 0.000001, a distance of 0.0000005 would be dropped and 2.5 kept.
        if (record.distance > get_resabs()) distance = record.distance;
        for (BODY* body : {record.first.get_body(), record.second.get_body()})
            append_edges(scratch_copy(MakeCurrency(body)), edges);
    }

    void add_bodies(std::initializer_list<VEK::KAPI_RICH_ERROR_BODY> sides) {
        for (const VEK::KAPI_RICH_ERROR_BODY& side : sides) {
            // Sides without a body are skipped, so the position in the list does not tell which
            // side a body came from.
            if (side.get_body()) bodies.push_back(scratch_copy(MakeCurrency(side.get_body())));
        }
    }

    void add_edges(EDGE* highlighted, BODY* otherwise) {
        // The highlighted edge takes precedence; the edges of the body stand in only when there is
        // none.
        append_edges(highlighted ? QRxENTITY(MakeCurrency(highlighted)) : QRxENTITY(MakeCurrency(otherwise)),
                     edges);
    }

    ObeVector<QRxENTITY> edges;
    ObeVector<QRxENTITY> bodies;
    // Empty means unknown. The diagnoses receive a default point together with a flag that tells
    // whether it counts.
    std::optional<GqGePoint3d> position;
    std::optional<double> distance;
};

HuxResult blend_result(const outcome& failure, unsigned int kind, std::optional<double> distance) {
    // The comparison relies on the order of the enumerators: from kOtherBlendErrors on, a distance
    // is ignored. Below it, a distance of 2.5 gives kChamferTooLarge without a number for
    // kChamferErrors, and kFilletTooLarge with the text for 2.5 for the others.
    if (!distance || kind >= kOtherBlendErrors) return map_blend_outcome(failure, kind);
    return kind == kChamferErrors ? HuxResult(kChamferTooLarge)
                                  : HuxResult(kFilletTooLarge, distance_text(*distance));
}

Reported report_blend_errors(const KAPI_RICH_ERROR_INTERFACE* errors, const outcome& failure,
                             unsigned int kind) {
    return report_each(errors, [&](const KAPI_RICH_ERROR* any) -> Reported {
        const auto* error = dynamic_cast<const KAPI_EDGE_BLEND_RICH_ERROR*>(any);
        // An offset error in the same list ends here, so a mixed list can be walked once for each
        // family.
        if (!error) return {};
        const BlendEvidence shown(*error);
        const HuxResult result = blend_result(failure, kind, shown.distance);
        if (kind == kChamferErrors) {
            // Edges come before bodies here, but after them in the other diagnosis. Both are
            // vectors of the same type, so the compiler would not notice a swap. The chamfer
            // diagnosis also takes no position.
            post_diagnosis<QRxDiagChamferEdgesFailed>(result, shown.edges, shown.bodies);
        } else {
            post_diagnosis<QRxDiagBlendEdgesFailed>(result, shown.bodies, shown.edges,
                                                    shown.position.value_or(GqGePoint3d()),
                                                    shown.position.has_value());
        }
        return result;
    });
}

HuxResult offset_result(const outcome& failure, unsigned int kind, const std::wstring& distance) {
    if (kind == kShellErrors)
        return distance.empty() ? result_from_shell_outcome(failure) : HuxResult(kShellTooThick, distance);
    // Only shells and thickening have a result that quotes the distance; for the remaining kinds
    // it is ignored.
    if (kind != kThickenErrors) return result_from_outcome(failure);
    return distance.empty() ? result_from_thicken_outcome(failure) : HuxResult(kOffsetTooFar, distance);
}

Reported report_offset_error(const KAPI_RICH_ERROR* any, const outcome& failure, unsigned int kind) {
    const auto* error = dynamic_cast<const KAPI_OFFSET_RICH_ERROR*>(any);
    // Without a problem entity there is nothing to point at, so the error is passed over even if
    // it has a position and a distance.
    if (!error || !error->problem_entity().get_entity()) return {};
    const QRxENTITY problem = MakeCurrency(error->problem_entity().get_entity());
    ObeVector<QRxENTITY> edges;
    std::optional<GqGePoint3d> position;
    std::wstring distance;
    // The edges of a face come from a scratch copy, whereas a problem edge is passed on itself.
    if (is_FACE(problem)) append_edges(scratch_copy(problem), edges);
    if (is_EDGE(problem)) edges.push_back(problem);
    if (is_VERTEX(problem)) position = get_position(problem);
    // This has to follow the vertex test, as the position in the error replaces that of the
    // vertex. A distance within the tolerance leaves the text empty, which makes offset_result map
    // the outcome.
    if (error->get_error_code() == KAPI_OFFSET_RICH_ERROR::kCurvatureTooHigh) {
        position = to_gqge(error->get_position());
        if (error->get_distance() > get_resabs()) distance = distance_text(error->get_distance());
    }
    const HuxResult result = offset_result(failure, kind, distance);
    post_diagnosis<QRxDiagShellFailed>(result, edges, position.value_or(GqGePoint3d()), position.has_value());
    return result;
}

}  // namespace

HuxResult result_from_tspline_rich_errors(const KAPI_RICH_ERROR_INTERFACE* errors, void* context,
                                          const outcome& failure) {
    // The reporter is built only when there is an error to look at, since its constructor already
    // asks the host for the error segment.
    const Reported result =
        errors && errors->num_rich_errors() > 0 ? report_each(errors, TSplineReporter(context)) : Reported();
    return result ? *result : result_from_tspline_outcome(failure);
}

HuxResult result_from_blend_rich_errors(const KAPI_RICH_ERROR_INTERFACE* errors, const outcome& failure,
                                        unsigned int kind) {
    const Reported result = report_blend_errors(errors, failure, kind);
    // Reached when no edge blend error was in the list, which includes a null list.
    return result ? *result : map_blend_outcome(failure, kind);
}

HuxResult result_from_offset_rich_errors(const KAPI_RICH_ERROR_INTERFACE* errors, const outcome& failure,
                                         unsigned int kind) {
    // An offset error takes precedence over a blend error in the result, whatever their order in
    // the list.
    Reported result = report_each(
        errors, [&](const KAPI_RICH_ERROR* error) { return report_offset_error(error, failure, kind); });
    // The blend errors of a tweak have the same result as its other errors.
    const Reported ofBlends =
        kind == kTweakErrors ? report_blend_errors(errors, failure, kOtherBlendErrors) : Reported();
    // The blend errors have been walked even if there is a result already, because that walk posts
    // their diagnoses; only their result gives way.
    if (!result) result = ofBlends;
    return result ? *result : offset_result(failure, kind, {});
}

// The partition is created before its stream is handed to the errors, and has to outlive their use
// of it.
RichErrorScope::RichErrorScope(KAPI_RICH_ERROR_INTERFACE& errors)
    : partition_(new (ObeMeta<QRxScratchPartitionBase>::Get(), detail::diagnosis_segment())
                     QRxScratchPartitionBase(true)) {
    // A failure here is ignored: the operation can still run, and its plain outcome is mapped if
    // no rich errors arrive.
    errors.enable_new_rich_errors(partition_->HistoryStream()).ignore();
}

RichErrorScope::~RichErrorScope() {
    // What the errors keep in this partition goes with it, so results must be made before the
    // scope ends. The partition is emptied before it is deleted.
    partition_->Clear();
    delete partition_;
}

}  // namespace qrx
