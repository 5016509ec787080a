/*
 * Puts named integer marks on faces and edges and finds the entities again by them after booleans
 * have split, merged or copied the model. The picked component faces are marked first, then the
 * other faces of their bodies as unwanted; the searches for intersection edges, end caps and
 * original faces read those marks later. The marks live on the entities and no state is kept here,
 * so stripping has to wait until the last search is done.
 */
#include "qrx/Shape/weldTracking.h"

#include <algorithm>

#include "platform/vek/model/topology.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/partitionLookup.h"

namespace qrx {
namespace {

// Every failure raised here itself carries this source name; failures of the attribute calls are
// passed on as they come.
constexpr const char* kSource = "weldutil";
constexpr HuxError kNoFaces{kSource, 0xE0120161, 0};

// Split copies to the pieces, merge keeps all, transform ignores, copy copies.
constexpr int kSplit = 2;
constexpr int kMerge = 4;
constexpr int kTransform = 1;
constexpr int kCopy = 2;

template <class Handle>
bool listed(const ObeVector<Handle>& list, const Handle& entity) {
    return std::ranges::find(list, entity) != list.end();
}

}  // namespace

HuxResult MarkWeldEntity(const QRxENTITY& entity, WeldName name, int value) {
    return CreateGenericIntAttributeWithActions(entity, weld_name(name), value, kSplit, kMerge, kTransform,
                                                kCopy, PartitionOf(entity));
}

bool HasWeldMark(const QRxENTITY& entity, WeldName name, std::vector<int>* values) {
    if (entity.IsNULL()) return false;
    // Collected apart from `values`, which may already hold entries of other entities: the answer
    // must depend on this entity alone. Only integers are read, so a mark without a value is not
    // seen here.
    std::vector<int> found;
    GetGenericIntAttributeValues(entity, weld_name(name), found);
    if (values) values->insert(values->end(), found.begin(), found.end());
    return !found.empty();
}

HuxResult CreateGenericAttributesOnOriginalEntities(const ObeVector<QRxFACE>& first,
                                                    const ObeVector<QRxFACE>& second) {
    ObeVector<QRxFACE> merged(first);
    merged.insert(merged.end(), second.begin(), second.end());
    if (merged.empty()) return kNoFaces;
    // The first face decides the active partition, which is why the empty list is turned away
    // before this line.
    const QRxSetActivePartition scope(merged.front());
    // The number is the place in the merged list, not in the face's own list. With first = {A, B}
    // and second = {B, C}, A gets 0, B gets 1 and 2, both as component 1, and C gets 3.
    for (int k = 0; k < static_cast<int>(merged.size()); ++k) {
        const WeldName mark =
            listed(first, merged[k]) ? WeldName::kOrigComponent1 : WeldName::kOrigComponent2;
        HUX_RETURN_UNLESS_OK(MarkWeldEntity(merged[k], mark, k));
    }
    return {};
}

HuxResult extractFacesAndGetOwningBodies(ObeSegment* segment, const ObeVector<QRxFACE>& picked,
                                         ObeVector<QRxBODY>& bodies) {
    // The component marks must be on the picked faces before this runs. A picked face without one
    // would be marked unwanted below, and `SelectToolBodyCells` drops a cell that has an unwanted
    // face which is not also an end cap.
    const QRxSetActivePartition scope(PartitionOfObeSegmented(segment));
    for (const QRxFACE& face : picked) {
        const QRxENTITY owner = find_owning_entity(face);
        // A face whose topmost owner is not a body adds nothing to the list.
        if (!is_BODY(owner)) continue;
        const QRxBODY body = xqrx::MakeCurrency(static_cast<VEK::BODY*>(xqrx::GetPointer(owner)));
        if (!listed(bodies, body)) bodies.push_back(body);
    }
    HuxResult first;
    // Bodies that the caller had already listed are gone through as well, not only those just
    // found.
    for (const QRxBODY& body : bodies) {
        ObeVector<QRxFACE> faces;
        get_all_faces(body, faces);
        // Restarts in each body, so a value tells a face only within its own body. In a body with
        // faces P, Q and R, of which P is a component face, Q gets 0 and R gets 1.
        int count = 0;
        for (const QRxFACE& face : faces) {
            if (doesEntityContainComponentAttribute(face, 1) || doesEntityContainComponentAttribute(face, 2))
                continue;
            // The count moves on even when marking fails, so a failure does not shift the numbers
            // of the faces after it.
            const HuxResult marked = MarkWeldEntity(face, WeldName::kUnwantedFace, count++);
            if (first.IsOk() && !marked.IsOk()) first = marked;
        }
    }
    return first;
}

HuxResult CreateGenericAttributesOnFrontAndBackFaces(const ObeVector<QRxFACE>& caps) {
    if (caps.empty()) return kNoFaces;
    const QRxSetActivePartition scope(caps.front());
    for (const QRxFACE& face : caps) HUX_RETURN_UNLESS_OK(MarkWeldEntity(face, WeldName::kEndCapFace, 0));
    return {};
}

HuxResult CreateAttributeOnTrimFacesForOriginalEntityTracking(const QRxFACE& face,
                                                              ObeVector<QRxFACE>& trimFaces) {
    if (trimFaces.empty()) return {};
    const QRxSetActivePartition scope(trimFaces.front());
    std::vector<int> values;
    // A null face gives no values, and then nothing is marked.
    HasWeldMark(face, WeldName::kUnwantedFace, &values);
    std::vector<int> done;
    for (const int value : values) {
        // Merging keeps all values, so one face can carry the same number more than once. From 3,
        // 5, 3 the trim face gets two marks, 3 and 5.
        if (std::ranges::find(done, value) != done.end()) continue;
        HUX_RETURN_UNLESS_OK(MarkWeldEntity(trimFaces.front(), WeldName::kOrigTrimFace, value));
        done.push_back(value);
    }
    return {};
}

HuxResult CreateAttributesForIntEdges(QRxBODY& body, ObeVector<QRxEDGE>& edges) {
    if (body.IsNULL()) return {};
    const QRxSetActivePartition scope(body);
    GetComponentIntersectionEdges(body, edges);
    // Numbering covers the whole list, not just the edges found now. If the caller passes two
    // edges and three are found, the five get 0 to 4, and the first two are marked again by their
    // place.
    for (int i = 0; i < static_cast<int>(edges.size()); ++i)
        HUX_RETURN_UNLESS_OK(MarkWeldEntity(edges[i], WeldName::kIntersectionEdge, i));
    return {};
}

void StripIntersectionEdgeAttributes(ObeVector<QRxEDGE> edges, const QRxBODY& first, const QRxBODY& second) {
    // `edges` is this function's own copy, so the bodies' edges can be added to it without
    // changing the caller's list.
    for (const QRxBODY& body : {first, second}) {
        if (body.IsNotNULL()) get_all_edges(body, edges);
    }
    for (const QRxEDGE& edge : edges)
        stripGenericAttributesOnEntByName(edge, weld_name(WeldName::kIntersectionEdge));
}

void CleanUpGenericAttributes(const ObeVector<QRxEDGE>& edges, const ObeVector<QRxFACE>& faces,
                              const ObeVector<QRxBODY>& bodies) {
    // Stripping goes by entity and not by weld name, so generic attributes that a host put on
    // these entities go too.
    for (const QRxEDGE& edge : edges) stripGenericAttributesOnEnt(edge);
    for (const QRxFACE& face : faces) stripGenericAttributesOnEnt(face);
    for (const QRxBODY& body : bodies) stripGenericAttributes(body);
}

void findEndCapFacesUsingGenericAttribute(const QRxBODY& body, bool start, ObeVector<QRxFACE>& faces) {
    if (body.IsNULL()) return;
    const QRxSetActivePartition scope(body);
    ObeVector<QRxFACE> all;
    get_all_faces(body, all);
    for (const QRxFACE& face : all) {
        // `makeTrimmer` puts these marks on the trimmer's face. A split copies them to the pieces,
        // so one trimmer can yield several faces here.
        if (face.IsNotNULL() && HasWeldMark(face, start ? WeldName::kTrimStart : WeldName::kTrimEnd))
            faces.push_back(face);
    }
}

bool findOriginalEntInBodyUsingTrimAttribute(const QRxENTITY& entity, const ObeVector<QRxENTITY>& candidates,
                                             ObeVector<QRxENTITY>& found) {
    if (!is_FACE(entity)) return false;
    const QRxSetActivePartition scope(entity);
    std::vector<int> values;
    // A null name reads the values under every name, so the match below goes by number alone. A
    // trim face with "origtrimFace" 4 finds the candidate with "UnwantedFace" 4.
    GetGenericIntAttributeValues(entity, nullptr, values);
    for (const QRxENTITY& candidate : candidates) {
        std::vector<int> unwanted;
        HasWeldMark(candidate, WeldName::kUnwantedFace, &unwanted);
        for (const int u : unwanted) {
            if (std::ranges::find(values, u) != values.end() && !listed(found, candidate))
                found.push_back(candidate);
        }
    }
    return !found.empty();
}

bool doesEntityContainComponentAttribute(const QRxFACE& face, int component) {
    if (component != 1 && component != 2) return false;
    return HasWeldMark(face, component == 1 ? WeldName::kOrigComponent1 : WeldName::kOrigComponent2);
}

bool HasWeldTrackingAttribute(const QRxFACE& face) {
    if (face.IsNULL()) return false;
    const QRxSetActivePartition scope(face);
    // The marks of trimmers, "trimStart" and "trimEnd", are not in this list: a face that carries
    // only one of them counts as untracked.
    constexpr WeldName kCellMarks[] = {
        WeldName::kEndCapFace, WeldName::kOrigTrimFace, WeldName::kOrigComponent1, WeldName::kOrigComponent2,
        WeldName::kTopFace,    WeldName::kSupportFace,  WeldName::kUnwantedFace};
    // The host's marks may hold any value: the name alone counts.
    return std::ranges::any_of(kCellMarks,
                               [&](WeldName name) { return get_generic_info_attrib(face, weld_name(name)); });
}

void GetComponentIntersectionEdges(const QRxBODY& body, ObeVector<QRxEDGE>& edges) {
    ObeVector<QRxEDGE> all;
    get_all_edges(body, all);
    for (const QRxEDGE& edge : all) {
        ObeVector<QRxFACE> faces;
        get_all_faces(edge, faces);
        bool first = false;
        bool second = false;
        for (const QRxFACE& face : faces) {
            // Both marks may come from different faces or from a single one that carries both. An
            // edge between a component 1 face and an unwanted face is left out.
            first = first || doesEntityContainComponentAttribute(face, 1);
            second = second || doesEntityContainComponentAttribute(face, 2);
            if (first && second) break;
        }
        if (first && second) edges.push_back(edge);
    }
}

}  // namespace qrx
