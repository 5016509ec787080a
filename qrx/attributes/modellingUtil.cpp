#include "platform/host/modellingUtil.h"

#include "platform/host/bodyInterface.h"
#include "platform/host/documentUtils.h"
#include "platform/obe/database.h"
#include "qrx/ObeZodu/entityWrapper.h"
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
    kVertex = 0,
    kEdge = 1,
    kFace = 2,
    kOther = 3,
    kFaceWithoutSample = 4,
    kBody = 5,
};

/// How near the point an entity must lie to be found again, in fitting tolerances.
constexpr double kSearchTolerances = 10;

/// What the host's work-geometry utility says of a search.
struct SearchRules {
    bool accept_first = false;
    bool keep_first = false;
    QRxBODY only_body;
};

SearchRules RulesFor(std::size_t body_count, std::uint32_t node_id) {
    SearchRules rules;
    const EKxWorkGeomUtil* work = EKxFind<EKxWorkGeomUtil>();
    if (!work) return rules;
    rules.accept_first = work->AcceptFirst();
    const bool one_body = body_count <= 1;
    if (!rules.accept_first || !one_body) rules.keep_first = work->KeepFirst();
    if (rules.accept_first && one_body) rules.only_body = xqrx::MakeCurrency(work->BodyOfNode(node_id));
    return rules;
}

/// The host document's node id of a body, from the wrappers that it keeps for the body's segment.
std::uint32_t DocumentNodeIdOf(const QRxENTITY& body) {
    ObeSegment* segment = Obe::SegmentOf(qrx::PartitionOf(body));
    const ObeDatabase* database = segment ? segment->Database() : nullptr;
    const EKxBody* bodies = database ? EKxFind<EKxBody>(Obe::InterfaceSet(*database)) : nullptr;
    if (!bodies) return 0;
    for (const ObeRef<ObeZoduEntityWrapper>& wrapper : bodies->EntityWrappers(segment))
        if (wrapper.HasTarget() && wrapper->GetEntity() == body) return wrapper->GetNodeId();
    return 0;
}

/// The host finds it in the process's interface set for as long as the library is loaded.
class QRxEKxMIUtil final : public EKxMIUtil, public ObeStaticInterface {
public:
    QRxEKxMIUtil() : ObeStaticInterface(StaticId()) {}

    ObeInterfaceSet* Interfaces() override { return ObeStaticInterface::Interfaces(); }
    const ObeInterfaceSet* Interfaces() const override { return ObeStaticInterface::Interfaces(); }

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

    bool FindEntityAtPoint(const std::vector<QRxBODY>& bodies, const GqGePoint3d& point,
                           const std::uint32_t& kind, const std::uint32_t& nodeId,
                           QRxENTITY& result) override {
        const SearchRules rules = RulesFor(bodies.size(), nodeId);
        const std::vector<QRxBODY> candidates =
            rules.only_body.IsNotNULL() ? std::vector<QRxBODY>{rules.only_body} : bodies;
        const double tolerance = kSearchTolerances * qrx::get_resfit();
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
                    if (std::uint32_t id = 0; GetEntityNodeId(body, id) && id == nodeId) {
                        result = body;
                        found = true;
                    }
                    break;
                default:
                    break;
            }
            found = found || (kind <= kFace && result.IsNotNULL());
            if (!found) continue;
            if (nodeId == 0 || rules.accept_first) return true;
            if (std::uint32_t id = 0; kind <= kFace && GetEntityNodeId(result, id) && id == nodeId)
                return true;
            if (rules.keep_first && !matches.empty())
                result = QRxENTITY();
            else
                matches.push_back(result);
        }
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
        for (std::size_t i = 0; i < kinds.size(); ++i) {
            QRxENTITY found;
            if (!FindEntityAtPoint(bodies, points[i], kinds[i], nodeIds[i], found)) return false;
            results.push_back(found);
        }
        return true;
    }

    bool GetEntityNodeId(const QRxENTITY& entity, std::uint32_t& nodeId) override {
        nodeId = qrx::find_node_id(entity);
        if (nodeId == 0)
            if (const QRxENTITY owner = qrx::get_owner_entity(entity); qrx::is_BODY(owner))
                nodeId = DocumentNodeIdOf(owner);
        return nodeId != 0;
    }

    // This build resolves no free-form entities: these find nothing and set nothing.
    bool GetTSplineEntityReference(const TSxENTITY&, std::uint32_t&, std::uint32_t&, GqGePoint3d&,
                                   std::uint32_t&) override {
        return false;
    }
    bool FindTSplineEntity(const std::uint32_t&, const std::uint32_t&, const GqGePoint3d&,
                           const std::uint32_t&, const ObeDatabase*, TSxENTITY&) override {
        return false;
    }
    /// Only an empty list is found.
    bool FindTSplineEntities(const std::vector<std::uint32_t>&, const std::vector<std::uint32_t>& kinds,
                             const std::vector<GqGePoint3d>&, const std::vector<std::uint32_t>&,
                             const ObeDatabase*, std::vector<TSxENTITY>&) override {
        return kinds.empty();
    }

    void SetNMAttributeVersion(std::int32_t version) override {
        QRxOxbowNMAttributeVersionController::SetVersion(version);
    }

    void SetJournalPath(const std::string& path) override {
        if (!path.empty()) qrx::set_journal_path(path);
        qrx::set_journal_flag(!path.empty());
    }
} modelling_util;

}  // namespace
