/*
 * Turns a model entity into a reference that outlives the pointer (a kind, a point and a node id)
 * and finds the entity again from it. Kernel entities are searched by position in the given
 * bodies, with the node id deciding between hits. Free-form entities also carry an element id,
 * which is tried first and checked against the point. Both paths fall back on the host's entity
 * wrappers to relate a body to its node id. One static object offers all this to the host, along
 * with two session settings.
 */
#include "platform/host/modellingUtil.h"

#include "platform/host/bodyInterface.h"
#include "platform/host/documentUtils.h"
#include "platform/host/tsplineUtil.h"
#include "platform/obe/database.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/TSpline/geometricQueries.h"
#include "qrx/TSpline/handles.h"
#include "qrx/TSpline/surfaceStore.h"
#include "qrx/TSpline/topologyQueries.h"
#include "qrx/attributes/attribDef.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/intersections.h"
#include "qrx/queries/identities.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/picking.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/debugSwitches.h"
#include "qrx/session/partitionLookup.h"

namespace {

/// The kinds of a reference to an entity.
enum EReferenceKind : std::uint32_t {
    // The three kinds that are found by position come first, because the searches test them with
    // `kind <= kFace` or `kind > kFace`. A new kind must not be put among them.
    kVertex = 0,
    kEdge = 1,
    kFace = 2,
    kOther = 3,
    // Tells that the face gave no interior point. Neither search has a case for it, so such a
    // reference finds nothing.
    kFaceWithoutSample = 4,
    kBody = 5,
};

/// How near the point an entity must lie to be found again, in fitting tolerances.
constexpr double kSearchTolerances = 10;

/// What the host's work-geometry utility says of a search.
struct SearchRules {
    // The first hit is the answer, even if its node id differs from the one asked for.
    bool accept_first = false;
    // Among hits whose node id does not agree, the first stays and later ones are dropped.
    bool keep_first = false;
    // If set, it is searched in place of the caller's bodies.
    QRxBODY only_body;
};

// Without the host's utility the defaults stand: the caller's bodies are searched, and a hit with
// another node id is only a candidate.
SearchRules RulesFor(std::size_t body_count, std::uint32_t node_id) {
    SearchRules rules;
    const EKxWorkGeomUtil* work = EKxFind<EKxWorkGeomUtil>();
    if (!work) return rules;
    rules.accept_first = work->AcceptFirst();
    const bool one_body = body_count <= 1;
    if (!rules.accept_first || !one_body) rules.keep_first = work->KeepFirst();
    // With at most one body given, the node id can name the body to search. With several, the
    // caller's list is kept.
    if (rules.accept_first && one_body) rules.only_body = xqrx::MakeCurrency(work->BodyOfNode(node_id));
    return rules;
}

/// The host document's node id of a body, from the wrappers that it keeps for the body's segment: those of
/// its kernel bodies, or with `freeForm` those of its free-form bodies.
std::uint32_t DocumentNodeIdOf(const QRxENTITY& body, bool freeForm = false) {
    // Any missing link on the way from partition to segment, database and body interface gives 0,
    // which callers read as "no node id".
    ObeSegment* segment = Obe::SegmentOf(qrx::PartitionOf(body));
    const ObeDatabase* database = segment ? segment->Database() : nullptr;
    const EKxBody* bodies = database ? EKxFind<EKxBody>(Obe::InterfaceSet(*database)) : nullptr;
    if (!bodies) return 0;
    for (const ObeRef<ObeZoduEntityWrapper>& wrapper :
         freeForm ? bodies->TSplineWrappers(segment) : bodies->EntityWrappers(segment))
        if (wrapper.HasTarget() && wrapper->GetEntity() == body) return wrapper->GetNodeId();
    return 0;
}

/// The free-form body that a document keeps under a node id; while the host replays, the one its free-form
/// utility keeps for the design unit's segment.
QRxBODY TSplineBodyOfNode(const ObeDatabase* document, std::uint32_t nodeId) {
    if (!document) return {};
    const EKxBody* bodies = EKxFind<EKxBody>(Obe::InterfaceSet(*document));
    const EKxDesignUnit* unit = EKxFind<EKxDesignUnit>(Obe::InterfaceSet(*document));
    ObeSegment* segment = unit ? unit->Segment() : nullptr;
    if (!bodies || !segment) return {};
    for (const ObeRef<ObeZoduEntityWrapper>& wrapper : bodies->TSplineWrappers(segment))
        if (wrapper.HasTarget() && wrapper->GetNodeId() == nodeId) return QRxBODY(wrapper->GetEntity());
    // No wrapper has the node id. During a replay the body is then taken by segment alone, so its
    // node id need not be the one asked for.
    const EKxTranscriptMgrUtil* transcript = EKxFind<EKxTranscriptMgrUtil>();
    const EKxTSplineUtil* tsplines = EKxFind<EKxTSplineUtil>();
    if (transcript && transcript->IsReplaying() && tsplines)
        return xqrx::MakeCurrency(tsplines->GetBodyOfSegment(segment));
    return {};
}

/// Where a free-form vertex (on the limit surface), edge or face lies for a reference.
GqGePoint3d TSplinePosition(const QRxBODY& body, std::uint32_t kind, std::uint32_t id) {
    // `default` stands for faces, so callers must rule out other kinds first. References are made
    // and checked through this same function, which is what makes the two positions comparable.
    switch (kind) {
        case kVertex:
            return TSWrapper::GetVertexPosition(body, id, false);
        case kEdge:
            return TSWrapper::GetEdgeCenterPoint(body, id);
        default:
            return TSWrapper::GetFaceCenterPoint(body, id);
    }
}

// Asked before `TSplinePosition`, so that a position is not requested for an id the body no longer
// has. Here too, what is neither vertex nor edge counts as a face.
bool TSplineExists(const QRxBODY& body, std::uint32_t kind, std::uint32_t id) {
    return kind == kVertex ? TSWrapper::VertexExists(body, id)
           : kind == kEdge ? TSWrapper::EdgeExists(body, id)
                           : TSWrapper::FaceExists(body, id);
}

/// The host finds it in the process's interface set for as long as the library is loaded.
class QRxEKxMIUtil final : public EKxMIUtil, public ObeStaticInterface {
public:
    QRxEKxMIUtil() : ObeStaticInterface(StaticId()) {}

    ObeInterfaceSet* Interfaces() override { return ObeStaticInterface::Interfaces(); }
    const ObeInterfaceSet* Interfaces() const override { return ObeStaticInterface::Interfaces(); }

    // Bodies and other entities succeed with the origin as their point; a body is found again by
    // node id, not by place. The one failure is a face without a sample point, and `kind` is set
    // even then.
    bool GetEntityReferencePoint(const QRxENTITY& entity, GqGePoint3d& point, std::uint32_t& kind) override {
        point = GqGePoint3d::kOrigin;
        if (qrx::is_VERTEX(entity)) {
            kind = kVertex;
            point = qrx::get_position(QRxVERTEX(entity));
        } else if (qrx::is_EDGE(entity)) {
            kind = kEdge;
            point = qrx::edge_mid_position(QRxEDGE(entity));
        } else if (qrx::is_FACE(entity)) {
            kind = kFace;
            if (!qrx::find_sample_interior_point(QRxFACE(entity), point)) {
                kind = kFaceWithoutSample;
                return false;
            }
        } else {
            kind = qrx::is_BODY(entity) ? kBody : kOther;
        }
        return true;
    }

    // A hit is final if no node id was given, if the rules accept the first, or if its node id
    // agrees. Other hits are collected while the search goes on. For node id 7, a face with id 3
    // in the first body is only noted, and one with id 7 in the second body is returned at once.
    bool FindEntityAtPoint(const std::vector<QRxBODY>& bodies, const GqGePoint3d& point,
                           const std::uint32_t& kind, const std::uint32_t& nodeId,
                           QRxENTITY& result) override {
        const SearchRules rules = RulesFor(bodies.size(), nodeId);
        const std::vector<QRxBODY> candidates =
            rules.only_body.IsNotNULL() ? std::vector<QRxBODY>{rules.only_body} : bodies;
        // With a fitting tolerance of 0.001, entities up to 0.01 from the point are considered.
        const double tolerance = kSearchTolerances * qrx::get_resfit();
        // Clears what the caller passed in, so that a miss cannot be mistaken for a hit.
        result = QRxENTITY();
        std::vector<QRxENTITY> matches;
        for (const QRxBODY& body : candidates) {
            bool found = false;
            switch (kind) {
                case kVertex:
                    result = qrx::find_vertex_at_point(body, point, tolerance);
                    break;
                case kEdge:
                    result = qrx::find_edge_at_sample_point(body, point, tolerance);
                    break;
                case kFace:
                    result = qrx::find_face_at_sample_point(body, point, tolerance);
                    break;
                case kBody:
                    // The point plays no part for a body. A node id of 0 matches none, because
                    // `GetEntityNodeId` succeeds only with a nonzero id.
                    if (std::uint32_t id = 0; GetEntityNodeId(body, id) && id == nodeId) {
                        result = body;
                        found = true;
                    }
                    break;
                default:
                    break;
            }
            // The position searches overwrite `result` for each body, so a non-null value is a hit
            // in this one. In the body case `result` may still hold an earlier body, hence the
            // separate `found`.
            found = found || (kind <= kFace && result.IsNotNULL());
            if (!found) continue;
            if (nodeId == 0 || rules.accept_first) return true;
            // Bodies are left out, their id having been compared already.
            if (std::uint32_t id = 0; kind <= kFace && GetEntityNodeId(result, id) && id == nodeId)
                return true;
            // Clearing `result` makes the code after the loop fall back on the first match, which
            // is then still the single one in `matches`.
            if (rules.keep_first && !matches.empty())
                result = QRxENTITY();
            else
                matches.push_back(result);
        }
        // A later body that misses sets `result` to null again. If the first of three bodies gave
        // the one hit and the others none, that hit is restored here.
        if (result.IsNULL() && matches.size() == 1) result = matches.front();
        return result.IsNotNULL();
    }

    /// Appends what was found before the first miss. Lists shorter than the kinds find nothing, rather than
    /// read past their ends.
    bool FindEntitiesAtPoints(const std::vector<QRxBODY>& bodies, const std::vector<GqGePoint3d>& points,
                              const std::vector<std::uint32_t>& kinds,
                              const std::vector<std::uint32_t>& nodeIds,
                              std::vector<QRxENTITY>& results) override {
        if (points.size() < kinds.size() || nodeIds.size() < kinds.size()) return false;
        // `kinds` sets the number of references; surplus points or node ids are ignored. `results`
        // is not cleared, so positions in it agree with `kinds` only if it came in empty.
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            QRxENTITY found;
            if (!FindEntityAtPoint(bodies, points[i], kinds[i], nodeIds[i], found)) return false;
            results.push_back(found);
        }
        return true;
    }

    // The entity's own id comes first, then the id that the document's wrappers give for its
    // owning body. So a face without an id answers with its body's, and `FindEntityAtPoint` can
    // still compare it. On failure `nodeId` is 0.
    bool GetEntityNodeId(const QRxENTITY& entity, std::uint32_t& nodeId) override {
        nodeId = qrx::find_node_id(entity);
        if (nodeId == 0)
            if (const QRxENTITY owner = qrx::get_owner_entity(entity); qrx::is_BODY(owner))
                nodeId = DocumentNodeIdOf(owner);
        return nodeId != 0;
    }

    // Succeeds for every entity type, so callers must look at `kind` and at `nodeId`, which is 0
    // if the document has no wrapper for the body.
    bool GetTSplineEntityReference(const TSxENTITY& entity, std::uint32_t& id, std::uint32_t& kind,
                                   GqGePoint3d& point, std::uint32_t& nodeId) override {
        id = entity.GetId();
        switch (entity.GetEntityType()) {
            case tsx::kVertexEntity:
                kind = kVertex;
                point = TSplinePosition(entity.GetBody(), kVertex, id);
                break;
            case tsx::kEdgeEntity:
                kind = kEdge;
                point = TSplinePosition(entity.GetBody(), kEdge, id);
                break;
            case tsx::kFaceEntity:
                kind = kFace;
                point = TSplinePosition(entity.GetBody(), kFace, id);
                break;
            case tsx::kBodyEntity: {
                kind = kBody;
                const BBox box = entity.get_entity_box(false, false);
                // An empty box has no meaningful centre, so the origin stands in for it.
                point = box.isEmpty() ? GqGePoint3d::kOrigin : box.centre();
                break;
            }
            default:
                kind = kOther;
                break;
        }
        // `true` selects the free-form wrappers; the kernel ones are not searched.
        nodeId = DocumentNodeIdOf(entity.GetBody(), true);
        return true;
    }

    bool FindTSplineEntity(const std::uint32_t& id, const std::uint32_t& kind, const GqGePoint3d& point,
                           const std::uint32_t& nodeId, const ObeDatabase* document,
                           TSxENTITY& result) override {
        const QRxBODY body = TSplineBodyOfNode(document, nodeId);
        if (body.IsNULL()) return false;
        result = TSxENTITY();
        // Only vertices, edges and faces have an element id to look up; a reference to a body ends
        // here.
        if (kind > kFace) return false;
        const tsx::EntityType type = kind == kVertex ? tsx::kVertexEntity
                                     : kind == kEdge ? tsx::kEdgeEntity
                                                     : tsx::kFaceEntity;
        // The id alone is not enough, since after an edit it may name an element elsewhere. It is
        // accepted at once only if that element still lies at the point.
        if (TSplineExists(body, kind, id)) {
            result = TSxENTITY(body, id, type);
            if (TSplinePosition(body, kind, id).isEqualTo(point, GqGeContext::gTol)) return true;
        }
        // The id named another place: the first element of the kind at the point, if any, stands for it.
        if (result.IsNotNULL() && TSWrapper::GetTSplineSurface(body)) {
            TSplineIdArray all;
            if (kind == kVertex) TSWrapper::GetAllVertices(body, all);
            if (kind == kEdge) TSWrapper::GetAllEdges(body, all);
            if (kind == kFace) TSWrapper::GetAllFaces(body, all);
            for (const std::uint32_t other : all)
                if (TSplinePosition(body, kind, other).isEqualTo(point, GqGeContext::gTol)) {
                    result = TSxENTITY(body, other, type);
                    break;
                }
        }
        // Say id 12 exists but lies elsewhere: edge 15 at the point replaces it, and with no edge
        // there, 12 itself is returned. If 12 no longer exists, `result` is null, the scan is
        // skipped and the search fails.
        return result.IsNotNULL();
    }

    /// Appends what was found before the first miss. Lists shorter than the kinds find nothing, rather than
    /// read past their ends.
    bool FindTSplineEntities(const std::vector<std::uint32_t>& ids, const std::vector<std::uint32_t>& kinds,
                             const std::vector<GqGePoint3d>& points,
                             const std::vector<std::uint32_t>& nodeIds, const ObeDatabase* document,
                             std::vector<TSxENTITY>& results) override {
        if (ids.size() < kinds.size() || points.size() < kinds.size() || nodeIds.size() < kinds.size())
            return false;
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            TSxENTITY found;
            if (!FindTSplineEntity(ids[i], kinds[i], points[i], nodeIds[i], document, found)) return false;
            results.push_back(found);
        }
        return true;
    }

    void SetNMAttributeVersion(std::int32_t version) override {
        QRxOxbowNMAttributeVersionController::SetVersion(version);
    }

    // An empty path turns the journal off and leaves the earlier path in place. Otherwise the path
    // is set before the flag, so that the journal is not switched on with the old one.
    void SetJournalPath(const std::string& path) override {
        if (!path.empty()) qrx::set_journal_path(path);
        qrx::set_journal_flag(!path.empty());
    }
} modelling_util;

}  // namespace
