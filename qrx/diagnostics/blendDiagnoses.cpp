/*
 * Records edges whose fillet or chamfer failed, with their curves and sample cross-sections for a
 * preview. The constructors settle which edges to show, from a FailureSite or from the entities
 * passed in, and give them to a RecordMaker. It makes a record for each edge that has a curve and,
 * if asked, derives sections from the edge's blend attributes, using Wings for the local geometry.
 * Edges are handled in order, and later ones read the sizes stored for earlier ones.
 */
#include "qrx/diagnostics/blendDiagnoses.h"

#include <algorithm>
#include <array>
#include <numbers>
#include <optional>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/data.h"
#include "platform/gqge/intersection.h"
#include "platform/gqge/surface.h"
#include "platform/obe/data.h"
#include "qrx/Shape/blendAttribs.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/diagnostics/detail/failedEdges.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/metaTypes.h"

QRX_DEFINE_META(QRxDiagBlendEdgesFailed, QRxDiagnosis, 1, 0xE88, "DE0C6EE8D21145746000B0B72508EBB0")
QRX_DEFINE_META(QRxDiagChamferEdgesFailed, QRxDiagnosis, 1, 0xE88, "F99587AAD3110A42600007B36C74FCB0")

HuxDiagnosis::Probe QRxDiagBlendEdgesFailed::s_pProbe = nullptr;
HuxDiagnosis::Probe QRxDiagChamferEdgesFailed::s_pProbe = nullptr;

namespace {

// Also the index of a section in a record's previews, so the order matters: variable fillets store
// only the first two.
enum Station { kStart, kEnd, kMiddle };
constexpr double kHalfway = 0.5;

ObeVector<QRxEDGE> edges_among(const ObeVector<QRxENTITY>& entities) {
    ObeVector<QRxEDGE> edges;
    std::ranges::copy_if(entities, std::back_inserter(edges), qrx::is_EDGE);
    return edges;
}

/// A point of an edge, with the faces on its left and on its right and the directions into them.
struct Wings {
    Wings(const QRxEDGE& edge, double fraction)
        : position(qrx::edge_rel_param_position(edge, fraction, nullptr)),
          tangent(qrx::edge_rel_param_direction(edge, fraction, nullptr)) {
        ObeVector<QRxCOEDGE> coedges = qrx::coedges_of(edge);
        // Two coedges are not enough: the seam of a cylinder has two, both on one face. If the
        // test fails, `faces` and `into` keep their defaults.
        manifold = coedges.size() == 2 && qrx::faces_of(edge).size() == 2;
        if (!manifold) return;
        if (qrx::is_ReverseCoedge(coedges[0])) std::swap(coedges[0], coedges[1]);
        faces = {qrx::get_face(coedges[0]), qrx::get_face(coedges[1])};
        // Normal × direction points to the left of a coedge: (0, 0, 1) × (1, 0, 0) = (0, 1, 0).
        // After the swap coedges[1] runs against the edge, hence the negated tangent.
        into = {qrx::face_normal(faces[0], position).crossProduct(tangent),
                qrx::face_normal(faces[1], position).crossProduct(-tangent)};
    }

    GqGePoint3d position;
    GqGeVector3d tangent;
    bool manifold;
    std::array<QRxFACE, 2> faces;
    std::array<GqGeVector3d, 2> into;
};

QRxFilletPreviewDisplayInfo fillet_section(const QRxEDGE& edge, double fraction, double radius) {
    const Wings wings(edge, fraction);
    QRxFilletPreviewDisplayInfo section;
    // With radius 0, size_of gives 0 and the section adds nothing to a neighbour's setback.
    section.radius = wings.manifold ? radius : 0.0;
    section.position = wings.position;
    section.tangent = wings.tangent;
    section.firstSide = wings.into[0];
    section.secondSide = wings.into[1];
    return section;
}

std::optional<GqGePoint3d> chamfer_point(const Wings& wings, int side, double distance) {
    const std::unique_ptr<GqGeSurface> surface =
        qrx::make_surface(wings.faces[side], qrx::detail::diagnosis_segment(), false);
    if (!surface) return {};
    // The circle starts and ends here, on the side away from both faces and so clear of the points
    // sought. The sum must not vanish, which is why chamfer_section turns away parallel directions
    // first.
    const GqGeVector3d away = -(wings.into[0] + wings.into[1]).normal();
    const GqGeCircArc3d circle(wings.position, wings.tangent, away, distance, 0.0, 2 * std::numbers::pi);
    const GqGeCurveSurfInt meeting(circle, *surface);
    if (meeting.numIntPoints() == 0) return {};
    // The circle can cut the surface more than once. On a plane with distance 2 it does so 2 to
    // either side of the edge, and the target, 2 into the face, picks the right one.
    const GqGePoint3d target = wings.position + wings.into[side].normal() * distance;
    return std::ranges::min(meeting.points(), {},
                            [&](const GqGePoint3d& point) { return point.distanceTo(target); });
}

QRxChamferPreviewDisplayInfo chamfer_section(const QRxEDGE& edge, double fraction, double first,
                                             double second) {
    const Wings wings(edge, fraction);
    QRxChamferPreviewDisplayInfo section;
    if (!wings.manifold || wings.into[0].isParallelTo(wings.into[1])) return section;
    const std::optional<GqGePoint3d> onFirst = chamfer_point(wings, 0, first);
    const std::optional<GqGePoint3d> onSecond = chamfer_point(wings, 1, second);
    if (!onFirst || !onSecond) return section;
    section.firstDistance = first;
    section.secondDistance = second;
    section.firstPoint = *onFirst;
    section.secondPoint = *onSecond;
    return section;
}

double size_of(const QRxFilletPreviewDisplayInfo& section) { return section.radius; }
double size_of(const QRxChamferPreviewDisplayInfo& section) { return section.firstDistance; }

/// Fills the records of failed edges. Cross-sections keep clear of the other failed edges at their vertices.
template <class EdgeInfo>
class RecordMaker {
public:
    // Keeps a reference to `failed`, which must therefore outlive any call to add_sections. Edges
    // without a curve are left out of both lists, so records_[i] and recorded_[i] concern the same
    // edge.
    RecordMaker(const ObeVector<QRxEDGE>& failed, ObeVector<EdgeInfo>& records)
        : failed_(failed), records_(records) {
        records.clear();
        records.reserve(failed.size());
        for (const QRxEDGE& edge : failed) {
            GqGeCurve3d* curve = qrx::detail::curve_for_diagnosis(edge);
            if (!curve) continue;
            records.emplace_back().curve.Reset(curve);
            recorded_.push_back(edge);
        }
    }

    void add_sections() {
        // The order affects the result. Where edges of radius 2 and 5 share a vertex, the first is
        // set back by 2 and the second by 5; the other way round, both are set back by 5.
        for (std::size_t i = 0; i < recorded_.size(); ++i) add_sections(recorded_[i], records_[i].previews);
    }

private:
    void add_sections(const QRxEDGE& edge, ObeVector<QRxFilletPreviewDisplayInfo>& sections) const {
        if (qrxVEK::is_const_round_blend(xqrx::GetPointer(QRxENTITY(edge)))) {
            const double radius = qrxVEK::get_const_round_radius(xqrx::GetPointer(edge));
            if (radius != 0.0)
                fill_three(edge, radius, sections,
                           [&](double at) { return fillet_section(edge, at, radius); });
            return;
        }
        std::array<double, 2> radii;
        qrxVEK::get_variable_radius_end_radii(xqrx::GetPointer(edge), radii[kStart], radii[kEnd]);
        if (radii[kStart] == 0.0 && radii[kEnd] == 0.0) return;
        // Sections at the ends only. An end of radius 0 keeps a default section, so that the other
        // keeps its index.
        sections.resize(radii.size());
        for (const Station end : {kStart, kEnd}) {
            if (radii[end] == 0.0 || is_too_short(edge)) continue;
            sections[end] = fillet_section(edge, fraction_at(edge, end, radii[end]), radii[end]);
        }
    }

    void add_sections(const QRxEDGE& edge, ObeVector<QRxChamferPreviewDisplayInfo>& sections) const {
        double first = 0.0;
        double second = 0.0;
        qrxVEK::get_const_chamfer_distances(xqrx::GetPointer(edge), first, second);
        if (std::min(first, second) <= qrx::get_resabs()) return;
        fill_three(edge, first, sections,
                   [&](double at) { return chamfer_section(edge, at, first, second); });
    }

    template <class Sections, class SectionAt>
    void fill_three(const QRxEDGE& edge, double size, Sections& sections, SectionAt sectionAt) const {
        // Done before the length test, so an edge that is too short gets three default sections,
        // not an empty list.
        sections.resize(kMiddle + 1);
        if (is_too_short(edge)) return;
        const double start = fraction_at(edge, kStart, size);
        const double end = fraction_at(edge, kEnd, size);
        sections[kStart] = sectionAt(start);
        sections[kEnd] = sectionAt(end);
        // On an edge of length 10 set back at both ends, size 3 gives 0.3 and 0.7, with room for a
        // middle. Size 6 gives 0.6 and 0.4: the ends have crossed, and the middle stays default.
        if (start < kHalfway && end > kHalfway) sections[kMiddle] = sectionAt(kHalfway);
    }

    static bool is_too_short(const QRxEDGE& edge) { return qrx::edge_length(edge) <= qrx::get_resabs(); }

    double fraction_at(const QRxEDGE& edge, Station end, double size) const {
        // Callers rule out edges that are too short first, which keeps the divisor from being
        // zero.
        const double share = setback(edge, end, size) / qrx::edge_length(edge);
        // A setback that does not fit is dropped: size 12 on length 10 gives 1.2, and the section
        // moves to the vertex.
        const double inside = share < 1.0 ? share : 0.0;
        return end == kStart ? inside : 1.0 - inside;
    }

    double setback(const QRxEDGE& edge, Station end, double size) const {
        const QRxVERTEX vertex = end == kStart ? qrx::get_start_vertex(edge) : qrx::get_end_vertex(edge);
        ObeVector<QRxEDGE> neighbours;
        qrx::get_edges_from_vertex(vertex, neighbours);
        double setback = 0.0;
        for (const QRxEDGE& other : neighbours) {
            // Without another failed edge at the vertex the setback stays 0. The search is in
            // failed_, so edges that got no record count too.
            if (other == edge || std::ranges::count(failed_, other) == 0) continue;
            setback = std::max({setback, size, size_at(other, vertex)});
        }
        return setback;
    }

    /// 0 for an edge that has no cross-sections yet.
    double size_at(const QRxEDGE& edge, const QRxVERTEX& vertex) const {
        const std::size_t index = std::ranges::find(recorded_, edge) - recorded_.begin();
        if (index == recorded_.size() || records_[index].previews.empty()) return 0.0;
        // The neighbour may run either way, so the shared vertex decides which of its ends is
        // read.
        return size_of(records_[index].previews[qrx::get_start_vertex(edge) == vertex ? kStart : kEnd]);
    }

    const ObeVector<QRxEDGE>& failed_;
    ObeVector<EdgeInfo>& records_;
    ObeVector<QRxEDGE> recorded_;  ///< The edge of each record.
};

}  // namespace

template <class EdgeInfo>
void QRxFailedEdgesDiagnosis<EdgeInfo>::SaveFields(ObeStream& stream) const {
    stream.SaveBase();
    // LoadFields must read these in the same order.
    stream << edges_ << code_ << position_ << positionValid_;
}

template <class EdgeInfo>
void QRxFailedEdgesDiagnosis<EdgeInfo>::LoadFields(ObeStream& stream) {
    stream.LoadBase();
    stream >> edges_ >> code_ >> position_ >> positionValid_;
}

template <class EdgeInfo>
void QRxFailedEdgesDiagnosis<EdgeInfo>::FixFields(ObeMetaContext& context) {
    context.FixBasePtrs();
    ObeFixPtrsData(&edges_, context);
}

template <class EdgeInfo>
HuxResult QRxFailedEdgesDiagnosis<EdgeInfo>::CloneFields(QRxFailedEdgesDiagnosis* target,
                                                         ObeCloneCommander* commander) const {
    HUX_RETURN_UNLESS_OK(commander->CloneBase());
    target->code_ = code_;
    target->position_ = position_;
    target->positionValid_ = positionValid_;
    return ObeCloneData(edges_, target->edges_, commander);
}

// The member templates are defined only here, so the header's inline Save, Load and Clone need
// these instantiations to link.
template class QRxFailedEdgesDiagnosis<QRxFilletEdgeInfo>;
template class QRxFailedEdgesDiagnosis<QRxChamferEdgeInfo>;

QRxDiagBlendEdgesFailed::QRxDiagBlendEdgesFailed(const ObeVector<QRxENTITY>& bodies,
                                                 const ObeVector<QRxENTITY>& edges, GqGePoint3d position,
                                                 bool positionValid)
    : QRxFailedEdgesDiagnosis(bodies) {
    position_ = position;
    positionValid_ = positionValid;
    // The list of edges is a temporary that ends with this statement, while the maker still refers
    // to it. add_sections must not be called on this one.
    const RecordMaker withoutSections(edges_among(edges), edges_);
}

QRxDiagBlendEdgesFailed::QRxDiagBlendEdgesFailed(const ObeVector<QRxENTITY>& entities,
                                                 const QRxoutcome& failure) {
    const qrx::detail::FailureSite site(failure);
    position_ = site.position;
    positionValid_ = site.positionValid;
    // A valid position alone makes the site not empty. If it names no edges, `entities` is then
    // passed over and there are no records. The local keeps the list alive for the maker.
    const ObeVector<QRxEDGE> failed = site.empty() ? edges_among(entities) : site.edges;
    RecordMaker records(failed, edges_);
    if (!site.noPreview) records.add_sections();
}

QRxDiagBlendEdgesFailed::~QRxDiagBlendEdgesFailed() { Unhighlight(); }

QRxDiagChamferEdgesFailed::QRxDiagChamferEdgesFailed(const ObeVector<QRxENTITY>& entities,
                                                     const ObeVector<QRxENTITY>& others) {
    SetEdges(edges_among(entities), !others.empty());
}

QRxDiagChamferEdgesFailed::QRxDiagChamferEdgesFailed(const ObeVector<QRxENTITY>& entities,
                                                     const QRxoutcome& failure) {
    const qrx::detail::FailureSite site(failure);
    position_ = site.position;
    positionValid_ = site.positionValid;
    // Stricter than for fillets: a failure that names no edges gives no records, and GetProbe then
    // returns null.
    SetEdges(site.empty() && failure.IsOK() ? edges_among(entities) : site.edges, site.noPreview);
}

QRxDiagChamferEdgesFailed::~QRxDiagChamferEdgesFailed() { Unhighlight(); }

void QRxDiagChamferEdgesFailed::SetEdges(const ObeVector<QRxEDGE>& edges, bool noPreview) {
    RecordMaker records(edges, edges_);
    if (!noPreview) records.add_sections();
}
