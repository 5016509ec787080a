/*
 * Keeps blend definitions in lists of its own and loads them afresh into one kernel blend object
 * before each computation. The setters only fill the lists; `kapi_pre_compute` resets the kernel
 * object and loads them, and `kapi_compute` then runs it, by callback for older modeler versions
 * and with rich errors otherwise. `Preview` does its own loading and asks the kernel for a sheet
 * instead. Results pass through `status_`, which each stage overwrites. In preview mode the
 * kernel's numbers are matched with edges and vertices before the computation, so that new faces
 * can be reported against them afterwards.
 */
#include "qrx/Shape/edgeFillet.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/vek/api/annotations.h"
#include "platform/vek/api/edgeBlend.h"
#include "platform/vek/api/history.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/Shape/blend.h"
#include "qrx/Shape/blendErrors.h"
#include "qrx/diagnostics/richErrorUtils.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/modelerVersion.h"

namespace {

using Mode = KAPI_edge_blend::compute_mode;
using Sequence = KAPI_edge_blend::blend_seq;
using xqrx::GetPointer;
using xqrx::MakeCurrency;

constexpr qrx::QRxModelerVersion kFirstWithRichErrors(15);
/// From this birthday on, two edges are only a closed sequence when they join at both ends.
constexpr std::int32_t kTwoEdgeClosureBirthday = 2803;

// A value outside the enumeration falls back to the automatic corner, as does `kAutomaticCorner`
// itself.
VEK::corner_type kernel_corner(QRxEdgeFillet::ECornerType type) {
    switch (type) {
        case QRxEdgeFillet::kRollingBallCorner:
            return VEK::corner_type::kRollingBall;
        case QRxEdgeFillet::kPatchCorner:
            return VEK::corner_type::kPatch;
        case QRxEdgeFillet::kMitreCorner:
            return VEK::corner_type::kMitre;
        default:
            return VEK::corner_type::kAutomatic;
    }
}

// Expects at least one edge. For edges A from v1 to v2 and B from v2 to v3, a birthday below 2803
// goes on to the last line, where the shared v2 makes them closed. From 2803 on, {v1, v2} is no
// permutation of {v2, v3}, so they are open.
bool is_closed(const ObeVector<QRxEDGE>& edges, std::int32_t birthday) {
    if (edges.size() == 1) return qrx::is_ClosedCurveEdge(edges[0]);
    if (edges.size() == 2 && birthday >= kTwoEdgeClosureBirthday) {
        return std::ranges::is_permutation(qrx::vertices_of(edges[0]), qrx::vertices_of(edges[1]));
    }
    return qrx::find_common_vertex(edges.front(), edges.back()).IsNotNULL();
}

/// Puts `record` in place of the one with the same edges, or else last.
template <class Record>
void define(std::vector<Record>& records, Record record) {
    // The lists are compared as a whole and in order, so {a, b} and {b, a} are two definitions. A
    // replaced record keeps its place, and with it its turn in loading.
    const auto same = std::ranges::find(records, record.edges, &Record::edges);
    if (same == records.end()) {
        records.push_back(std::move(record));
    } else {
        *same = std::move(record);
    }
}

// Gives the end iterator if no record has the edge. It takes the list as mutable so that callers
// can change or erase what is found.
template <class Record>
auto record_with(std::vector<Record>& records, const QRxEDGE& edge) {
    return std::ranges::find_if(
        records, [&](const Record& record) { return std::ranges::count(record.edges, edge) > 0; });
}

}  // namespace

void EdgePartialStopDef::AddEdgeSequenceStopData(const ObeVector<QRxEDGE>& edges, double startStop,
                                                 double endStop) {
    if (!edges.empty()) stops_.push_back({edges, startStop, endStop});
}

bool EdgePartialStopDef::GetEdgeSequenceStopData(const ObeVector<QRxEDGE>& edges, double& startStop,
                                                 double& endStop) const {
    const auto found = std::ranges::find(stops_, edges, &Stops::edges);
    // The outputs are left untouched here, and `LoadStops` relies on that: its zeros then mean no
    // stop.
    if (found == stops_.end()) return false;
    startStop = found->start;
    endStop = found->end;
    return true;
}

bool EdgePartialStopDef::IsEdgeSequenceStopDataExisted(const ObeVector<QRxEDGE>& edges) const {
    return std::ranges::count(stops_, edges, &Stops::edges) > 0;
}

/// The entities that the kernel's numbers stand for. They are gone after the computation.
struct QRxEdgeFillet::PreviewKeys {
    explicit PreviewKeys(KAPI_edge_blend& blend) {
        for (const Sequence* sequence = blend.first_blend_seq(); sequence; sequence = sequence->next()) {
            // One edge stands for the whole sequence, namely the one at its start.
            edges[sequence->number()] = MakeCurrency(sequence->end(true).edge);
            for (const bool atStart : {true, false}) {
                // A sequence may run against its edges, so the flag tells which vertex of the edge
                // is the sequence's end. Only vertices for which the kernel has a vertex blend get
                // an entry.
                const auto [edge, atEdgeStart] = sequence->end(atStart);
                VERTEX* vertex = atEdgeStart ? edge->start() : edge->end();
                if (const auto* corner = blend.get_vtx_blend(vertex))
                    vertices[corner->number] = MakeCurrency(vertex);
            }
        }
    }

    std::map<int, QRxEDGE> edges;
    std::map<int, QRxVERTEX> vertices;
};

QRxEdgeFillet::QRxEdgeFillet(QRxBODY& /*body*/, ObeRef<QRxPartition> partition, QRxTagManager* tagManager)
    : QRxFilletShape(partition, tagManager), blend_(std::make_unique<KAPI_edge_blend>()) {
    // The base class gets a plain pointer, while `blend_` stays the owner.
    SetKapiObj(blend_.get());
    SetAnnoAgent(blend_.get(), kBlendAgent);
}

// The body runs before the members are destroyed, so the agent is taken down while the blend
// object still exists.
QRxEdgeFillet::~QRxEdgeFillet() { DestroyAnnoAgent(); }

void QRxEdgeFillet::SetConstBlends(const ObeVector<QRxEDGE>& edges, double radius, bool curvatureContinuous,
                                   bool inverted) {
    if (!edges.empty()) define(constBlends_, {edges, radius, curvatureContinuous, inverted});
}

void QRxEdgeFillet::SetVarBlends(const ObeVector<QRxEDGE>& edges, int count,
                                 const ObeVector<double>& fractions, const ObeVector<QRxEDGE>& pointEdges,
                                 const ObeVector<double>& radii, bool curvatureContinuous, bool smooth) {
    // The shortest of the three lists decides: a count of 3 with only 2 radii returns here.
    // `cmp_less` compares the unsigned size with the signed count by value.
    if (edges.empty() || std::cmp_less(std::min({fractions.size(), pointEdges.size(), radii.size()}), count))
        return;
    VarBlend blend{edges, {}, curvatureContinuous, smooth};
    for (int i = 0; i < count; ++i) blend.points.push_back({fractions[i], radii[i], pointEdges[i]});
    define(varBlends_, std::move(blend));
}

void QRxEdgeFillet::SetChamfers(const ObeVector<QRxEDGE>& edges, double d1, double d2, double d3, double d4) {
    if (!edges.empty()) chamfers_.push_back({edges, {d1, d2, d3, d4}});
}

void QRxEdgeFillet::MarkSetbacks(const ObeVector<QRxEDGE>& edges, const ObeVector<double>& setbacks,
                                 const std::vector<bool>& startFlags) {
    if (setbacks.size() < edges.size()) return;
    // `get_common_vertex` sets `count` to the length of the run that it finds at `start`. With
    // runs of 3 and 2 edges the starts are 0, 3 and 5. The loop has no other exit than a null
    // vertex.
    for (int start = 0, count = 0;; start += count) {
        const QRxVERTEX vertex = QRxBlend::get_common_vertex(edges, start, count, startFlags);
        if (vertex.IsNULL()) return;
        setbacks_.push_back({vertex,
                             {edges.begin() + start, edges.begin() + start + count},
                             {setbacks.begin() + start, setbacks.begin() + start + count}});
    }
}

// Constant fillets are searched first, and an edge found there stays in any variable one. Chamfers
// and setbacks are not touched. A definition that loses its last edge goes altogether, so no empty
// list is loaded later.
void QRxEdgeFillet::RemoveEdge(const QRxEDGE& edge) {
    if (const auto constant = record_with(constBlends_, edge); constant != constBlends_.end()) {
        std::erase(constant->edges, edge);
        if (constant->edges.empty()) constBlends_.erase(constant);
    } else if (const auto variable = record_with(varBlends_, edge); variable != varBlends_.end()) {
        std::erase(variable->edges, edge);
        // Radius points on the removed edge go with it, since they would refer to an edge that is
        // no longer blended.
        std::erase_if(variable->points, [&](const RadiusPoint& point) { return point.edge == edge; });
        if (variable->edges.empty()) varBlends_.erase(variable);
    }
}

// Only the definitions go. Corner type, birthday, flags and the borrowed outputs keep their
// settings.
void QRxEdgeFillet::ClearAllData() {
    constBlends_.clear();
    varBlends_.clear();
    setbacks_.clear();
    chamfers_.clear();
    Reset();
}

// Clears the kernel object and not the lists here, which is why the definitions survive from one
// computation to the next.
void QRxEdgeFillet::Reset() const { blend_->reset().ignore(); }

HuxResult QRxEdgeFillet::kapi_process_errors(const outcome& result) {
    return qrx::result_from_blend_outcome(result, isFillet_);
}

HuxResult QRxEdgeFillet::kapi_pre_compute() {
    const QRxSetActivePartition scope(GetPartition());
    // Comes before anything is set, or else the definitions of the last computation would be
    // loaded a second time and the options set below could be lost.
    Reset();
    blend_->set_rollon_preference(GetRollOnMode() ? VEK::blend_how::kRollOnEdges : VEK::blend_how::kDefault);
    blend_->get_blend_options().preserve_features = GetPreserveAllFeatures();
    status_ = kapi_process_errors(LoadDefinitions());
    if (status_.IsOk() && GetIsForPreview()) LoadCommonVertices();
    return status_;
}

outcome QRxEdgeFillet::LoadDefinitions() {
    outcome result;
    // Keeps the latest outcome in `result` and tells whether to go on. As `all_of` and `&&` both
    // stop at the first false, `result` ends up holding the very step that failed.
    const auto loaded = [&](const outcome& step) { return (result = step).ok(); };
    const auto constant = [&](const ConstBlend& blend) {
        return loaded(blend.inverted ? blend_->set_inverted_blends(
                                           ENTITY_LIST(xqrx::GetPointers(blend.edges)), blend.radius)
                                     : blend_->set_const_blends(ENTITY_LIST(xqrx::GetPointers(blend.edges)),
                                                                blend.radius, blend.curvatureContinuous));
    };
    const auto other = [&](const auto& definition) { return loaded(Load(definition)); };
    const auto setback = [&](const Setback& corner) {
        return loaded(blend_->set_vertex_blend_setbacks_v216(GetPointer(corner.vertex), corner.distances,
                                                             xqrx::GetPointers(corner.edges)));
    };
    // The order matters: the blends come first, then the default corner, and then the setbacks for
    // single vertices. Stops come last because they are set on the sequences that the kernel has
    // by then.
    const bool all = std::ranges::all_of(constBlends_, constant) && std::ranges::all_of(varBlends_, other) &&
                     std::ranges::all_of(chamfers_, other) &&
                     loaded(blend_->set_default_corner_type(kernel_corner(cornerType_))) &&
                     std::ranges::all_of(setbacks_, setback);
    return all ? LoadStops() : result;
}

// Splits the points into the three parallel lists that the kernel takes, where entry `i` of each
// belongs to the same point.
outcome QRxEdgeFillet::Load(const VarBlend& blend) {
    std::vector<double> fractions;
    std::vector<double> radii;
    std::vector<EDGE*> edges;
    for (const RadiusPoint& point : blend.points) {
        fractions.push_back(point.fraction);
        radii.push_back(point.radius);
        edges.push_back(GetPointer(point.edge));
    }
    return blend_->set_vr_blends(ENTITY_LIST(xqrx::GetPointers(blend.edges)), fractions, edges, radii,
                                 blend.smooth, blend.curvatureContinuous);
}

outcome QRxEdgeFillet::Load(const Chamfer& chamfer) {
    const auto [d1, d2, d3, d4] = chamfer.distances;
    const ENTITY_LIST edges(xqrx::GetPointers(chamfer.edges));
    // The older kind takes all four distances and ignores `chamferType_`.
    if (!isPostFerruleChamfer_) return blend_->set_chamfer_v215(edges, d1, d2, d3, d4);
    switch (chamferType_) {
        case PLxChamferTypeEnum::kDistance:
            return blend_->set_chamfers(edges, d1);
        case PLxChamferTypeEnum::kTwoDistances:
        // Shares the call for two distances, so for this type too `d2` is passed as a distance and
        // not as an angle.
        case PLxChamferTypeEnum::kDistanceAndAngle:
            return blend_->set_sided_chamfer(edges, d1, d2);
    }
    return {};
}

outcome QRxEdgeFillet::LoadStops() {
    // Without a stop definition the loop never starts, and the result is a success.
    for (Sequence* sequence = blend_->first_blend_seq(); stops_ && sequence; sequence = sequence->next()) {
        ObeVector<QRxEDGE> edges;
        xqrx::AppendCurrencies(edges, sequence->edges());
        std::array<double, 2> stops{};
        // The result is not needed: a sequence without data leaves both stops at zero and is
        // skipped below. The lookup needs the kernel's edges in the same order as those given.
        stops_->GetEdgeSequenceStopData(edges, stops[0], stops[1]);
        const auto counts = [](double stop) { return std::abs(stop) > qrx::get_resabs(); };
        if (std::ranges::none_of(stops, counts)) continue;
        for (const bool atStart : {true, false}) {
            const double stop = stops[!atStart];
            // In an open sequence a stop of zero is left out: with stops 0 and 5 only the end is
            // set. A closed one gets both, the zero included, since its start and end meet in the
            // same place.
            if (!counts(stop) && !is_closed(edges, birthday_)) continue;
            if (const outcome result = sequence->set_partial_stop(atStart, stop); !result.ok()) return result;
        }
    }
    return {};
}

void QRxEdgeFillet::LoadCommonVertices() {
    ObeVector<QRxEDGE> edges;
    for (const ConstBlend& blend : constBlends_)
        edges.insert(edges.end(), blend.edges.begin(), blend.edges.end());
    for (const VarBlend& blend : varBlends_)
        edges.insert(edges.end(), blend.edges.begin(), blend.edges.end());
    ObeVector<QRxVERTEX> vertices;
    QRxBlend::find_common_vertices(edges, vertices);
    for (const QRxVERTEX& vertex : vertices) {
        // A vertex with setbacks has its own patch already, which the general corner type must not
        // replace.
        if (std::ranges::count(setbacks_, vertex, &Setback::vertex) > 0) continue;
        // The outcome is dropped, so a vertex that the kernel refuses does not make the preview
        // fail.
        blend_->set_vertex_blend_type(GetPointer(vertex), kernel_corner(cornerType_)).ignore();
    }
}

HuxResult QRxEdgeFillet::kapi_compute() {
    status_ = {};
    warning_ = kNoWarning;
    // Must come before the computation, which consumes the edges and vertices that the numbers
    // stand for.
    const std::optional<PreviewKeys> keys =
        GetIsForPreview() ? std::optional(PreviewKeys(*blend_)) : std::nullopt;
    const QRxSetActivePartition scope(GetPartition());
    const QRxAnnoScopeCtrl annotation(this, GetTagManager());
    using Versions = qrx::QRxSetModelerVersionBase;
    // Without a version set, the newer way is taken.
    if (Versions::IsModelerVersionSet() && Versions::ModelerVersion() < kFirstWithRichErrors) {
        ComputeWithCallback();
    } else {
        ComputeWithRichErrors();
    }
    // A preview may compute in part, so its entities are handed over even after a failure. This
    // precedes `ReportFaces`, which reads the annotated faces.
    if (status_.IsOk() || keys) HandOverAnnotatedEntities();
    if (keys && GetTagManager() && edgeFaceMap_ && outputFaces_) ReportFaces(*keys);
    return status_;
}

void QRxEdgeFillet::ComputeWithCallback() {
    // The kernel undoes a failure itself, but the histories of older documents have a state here.
    DELTA_STATE* mark = nullptr;
    KAPI_HISTORY::set_mark(mark, nullptr, /*skip_if_empty=*/false).ignore();

    handle_errors_and_warnings_callback callback(isFillet_, &status_);
    blend_->set_blend_callback_object(&callback);
    const outcome result = blend_->compute(Mode::kWithCallback);
    // The callback is a local object, so the kernel must let go of it before this function
    // returns.
    blend_->set_blend_callback_object(nullptr);
    // An error that the callback has written to `status_` is kept, and the general outcome only
    // counts if there was none.
    if (status_.IsOk()) status_ = kapi_process_errors(result);
    // Other warning values are not passed on and leave `kNoWarning`.
    if (callback.warning() == kBlendAltered || callback.warning() == kFacesConsumed)
        warning_ = EFilletWarning(callback.warning());
}

void QRxEdgeFillet::ComputeWithRichErrors() {
    const qrx::RichErrorScope richErrors(*blend_);
    ENTITY_LIST unconsumed;
    outcome blendOutcome;
    // A preview keeps whatever blends succeed, whereas a real computation takes all or none.
    const outcome returned =
        blend_->compute(GetIsForPreview() ? Mode::kPartial : Mode::kAllOrNothing, &unconsumed, &blendOutcome);
    if (unconsumedEdges_) xqrx::AppendCurrencies(*unconsumedEdges_, unconsumed);
    // An interruption is no failure of a blend, so it is translated plainly, without the rich
    // errors.
    if (GetIsForPreview() && returned.error_number() == VEK::error::kInterrupted) {
        status_ = kapi_process_errors(returned);
    } else if (const outcome& failure = blendOutcome.ok() ? returned : blendOutcome; !failure.ok()) {
        status_ = qrx::result_from_blend_rich_errors(
            blend_.get(), failure, isFillet_ ? qrx::kEdgeFilletErrors : qrx::kChamferErrors);
    }
}

void QRxEdgeFillet::ReportFaces(const PreviewKeys& keys) {
    ObeVector<QRxENTITY> faces;
    GetAnnotatedEntities(KAPI_ANNO::kFaces, faces);
    for (const QRxENTITY& face : faces) {
        const KAPI_BLEND::blend_id_tag* tag =
            blend_->get_blend_id_tag_map().get_blend_id_tag(GetPointer(face));
        // An annotated face without a tag did not come from a numbered blend and is left out of
        // all the outputs.
        if (!tag) continue;
        // The map holds several faces for an edge, as one sequence can make more than one. A face
        // whose number is unknown is still listed in `outputFaces_`.
        if (const auto edge = keys.edges.find(tag->sequence_number); edge != keys.edges.end()) {
            edgeFaceMap_->insert({edge->second, face});
        }
        if (tag->kind == KAPI_BLEND::blend_id_tag::kVertexBlend && faceVertexMap_) {
            const auto vertex = keys.vertices.find(tag->vertex_blend_number);
            // A vertex blend with an unknown number is entered with a null vertex, so the face can
            // still be recognised as one.
            faceVertexMap_->insert({face, vertex == keys.vertices.end() ? QRxVERTEX() : vertex->second});
        }
        outputFaces_->push_back(face);
    }
}

HuxResult QRxEdgeFillet::Preview(QRxBODY& body) {
    const QRxSetActivePartition scope(GetPartition());
    HUX_RETURN_UNLESS_OK(kapi_pre_compute());
    BODY* sheet = nullptr;
    status_ = kapi_process_errors(blend_->preview(sheet));
    // `body` is only changed if there is a sheet, and it then gets it even when the status is an
    // error.
    if (sheet) body = MakeCurrency(sheet);
    return status_;
}
