/*
 * Meshes a body or face into one shared builder and copies triangles or edge polylines from it
 * into arrays that the host frees. A public call first sets up its outputs, which zeroes the
 * host's variables, then has `Facet` fill the builder or keep what it holds, then picks nodes and
 * numbers, and last allocates every array before handing over the first. Edges without faces
 * bypass the builder and are stroked from their curves. The builder and the stamp of its contents
 * are shared by all calls, so whatever empties or replaces the one must reset the other.
 */
#include "qrx/analysis/faceting/facetUtility.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/hux/util.h"
#include "platform/obe/segment.h"
#include "platform/os/taskAllocator.h"
#include "platform/vek/model/options.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/analysis/faceting/detail/installedManager.h"
#include "qrx/analysis/faceting/edgeTessellation.h"
#include "qrx/analysis/faceting/faceting.h"
#include "qrx/analysis/faceting/meshBuilder.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/scratchPartitions.h"

namespace {

using Count = QRxFacetUtility::Count;
using Counts = std::vector<Count>;
using Builder = QRxBodyDLZoduMeshBuilder;

// Caps the points of an edge that has no face; such an edge is stroked from its curve and not from
// a mesh.
constexpr int kMostWirePoints = 1000;

// Asked once and kept for the life of the process. Where it is false, `Facet` meshes anew on each
// call.
bool host_reuses_meshes() {
    static const bool reuses = !HuxUtil::IsTalvernX() && !HuxUtil::IsServer();
    return reuses;
}

Builder& builder() { return *QRxFacetUtility::GetMeshBuilder(); }

/// Whether every bound is a number, as the faceter takes it: it narrows them to float.
bool has_finite_bounds(const QRxFacetingOptions& options) {
    // The test is made after narrowing: 1e300 is finite as a double but not as a float, so it
    // fails the call.
    return std::ranges::all_of(
        std::initializer_list<double>{options.SurfaceTolerance, options.NormalTolerance,
                                      options.MaxEdgeLength, options.GridAspectRatio},
        [](double bound) { return std::isfinite(static_cast<float>(bound)); });
}

/// Where the host wants one array, and perhaps the number of its items. Both are zero until `hand_over`.
template <class T>
class Output {
public:
    // Zeroing here, before any work, lets callers return false at any point without touching the
    // host's variables again.
    explicit Output(T** array, Count* count = nullptr, std::size_t valuesPerItem = 1)
        : array_(array), count_(count), values_per_item_(valuesPerItem) {
        if (array_) *array_ = nullptr;
        if (count_) *count_ = 0;
    }

    // A skipped or empty output counts as success and gets no block, so an empty result leaves the
    // host a null array and a count of 0.
    bool allocate() {
        if (!array_ || values.empty()) return true;
        block_.reset(static_cast<T*>(CoTaskMemAlloc(values.size() * sizeof(T))));
        return block_ != nullptr;
    }

    // Cannot fail, since the memory is already there. `release` passes the block to the host, and
    // the count is set even if the array was not wanted: 12 doubles at 3 per item make 4 vertices.
    void hand_over() {
        if (block_) std::ranges::copy(values, *array_ = block_.release());
        if (count_) *count_ = static_cast<Count>(values.size() / values_per_item_);
    }

    std::vector<T> values;

private:
    T** array_;
    Count* count_;
    std::size_t values_per_item_;
    // Frees the block if it is never handed over, as when a later output cannot be allocated.
    std::unique_ptr<T, decltype(&CoTaskMemFree)> block_{nullptr, CoTaskMemFree};
};

/// Hands over all of the outputs, or none.
template <class... Outputs>
bool deliver(Outputs&... outputs) {
    // Stops at the first failed allocation, before anything is handed over; the blocks already
    // made are freed with their outputs.
    if (!(outputs.allocate() && ...)) return false;
    (outputs.hand_over(), ...);
    return true;
}

template <class Triple>
void append(Output<double>& output, const Triple& triple) {
    output.values.insert(output.values.end(), {triple.x, triple.y, triple.z});
}

Counts numbers_from(Count first, std::size_t count) {
    Counts numbers(count);
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

Counts shifted(std::span<const Count> indices, Count base) {
    Counts result(indices.begin(), indices.end());
    for (Count& index : result) index += base;
    return result;
}

/// Some nodes in the order of their first use, and the uses as numbers from 1 into that list.
struct Compacted {
    // The uses 7, 4, 7, 9 give the nodes 7, 4, 9 and the indices 1, 2, 1, 3. A new node's number
    // is taken before it is added to the list, hence the + 1.
    explicit Compacted(std::span<const Count> uses) {
        std::unordered_map<Count, Count> numbers;
        for (const Count node : uses) {
            const auto [entry, is_new] = numbers.try_emplace(node, static_cast<Count>(nodes.size() + 1));
            if (is_new) nodes.push_back(node);
            indices.push_back(entry->second);
        }
    }

    Counts nodes;
    Counts indices;
};

// Checks node numbers, which count from 0, before they index the builder's arrays. The empty list
// is let through first because `std::ranges::max` needs at least one element.
bool are_nodes(const Counts& nodes) {
    return nodes.empty() || std::ranges::max(nodes) < builder().GetNumVertices();
}

// Gathers the four arrays of a triangle mesh. Only vertices and triangles report a count; normals
// and texture coordinates run parallel to the vertices, one entry for each.
class MeshOutputs {
public:
    MeshOutputs(Count* vertexCount, Count* triangleCount, double** vertices, double** normals,
                Count** indices, double** texture)
        : vertices_(vertices, vertexCount, 3),
          normals_(normals),
          texture_(texture),
          indices_(indices, triangleCount, 3) {}

    // `nodes` are the builder's own numbers from 0, whereas `indices` must already be in the
    // host's numbering, as they are passed on unchanged and unchecked.
    bool Deliver(const Counts& nodes, Counts indices) {
        if (!are_nodes(nodes)) return false;
        Builder& mesh = builder();
        for (const Count node : nodes) {
            append(vertices_, mesh.GetVertexVec()[node]);
            append(normals_, mesh.GetNormalVec()[node]);
            const GqGePoint2d& uv = mesh.GetTexCoordVec()[node];
            texture_.values.insert(texture_.values.end(), {uv.x, uv.y});
        }
        indices_.values = std::move(indices);
        return deliver(vertices_, normals_, texture_, indices_);
    }

    // Every vertex goes out in the builder's order, so node i simply becomes index i + `base`.
    bool DeliverAll(Count base) {
        return Deliver(numbers_from(0, builder().GetNumVertices()),
                       shifted(builder().GetVertexIndicesVec(), base));
    }

private:
    Output<double> vertices_, normals_, texture_;
    Output<Count> indices_;
};

// Gathers points and one list of numbers, whose meaning is the caller's: indices in some strokes,
// polyline lengths in others. Its count is of single numbers, so 3 segments given as index pairs
// count 6.
class StrokeOutputs {
public:
    StrokeOutputs(Count* pointCount, double** points, Count* numberCount, Count** numbers)
        : points_(points, pointCount, 3), numbers_(numbers, numberCount) {}

    bool DeliverPoints(const ObeVector<GqGePoint3d>& points, Counts numbers) {
        for (const GqGePoint3d& point : points) append(points_, point);
        numbers_.values = std::move(numbers);
        return deliver(points_, numbers_);
    }

    bool DeliverNodes(const Counts& nodes, Counts numbers) {
        if (!are_nodes(nodes)) return false;
        ObeVector<GqGePoint3d> points;
        for (const Count node : nodes) points.push_back(builder().GetVertexVec()[node]);
        return DeliverPoints(points, std::move(numbers));
    }

private:
    Output<double> points_;
    Output<Count> numbers_;
};

// Several polylines end to end in one node list, with the length of each to tell them apart.
struct Polylines {
    // Segments are pairs of nodes, each starting where the last one ended, so the first node and
    // then every second one give the line: 5, 8, 8, 2 becomes 5, 8, 2 with length 4 / 2 + 1 = 3.
    // The list must not be empty.
    void Add(const Builder::Indices& segments) {
        nodes.push_back(segments.front());
        for (std::size_t i = 1; i < segments.size(); i += 2) nodes.push_back(segments[i]);
        lengths.push_back(static_cast<Count>(segments.size() / 2 + 1));
    }

    Counts nodes;
    Counts lengths;
};

Polylines polylines_of_all_edges() {
    Polylines polylines;
    for (const auto& [edge, segments] : builder().GetEdgeSegments()) polylines.Add(segments);
    return polylines;
}

bool deliver_polylines(StrokeOutputs& outputs, const Polylines& polylines) {
    return outputs.DeliverNodes(polylines.nodes, polylines.lengths);
}

// Null if the current mesh has no segments for the edge. The pointer leads into the builder, so
// use it before the next faceting.
const Builder::Indices* segments_of(const QRxEDGE& edge) {
    const auto entry = builder().GetEdgeSegments().find(edge);
    return entry == builder().GetEdgeSegments().end() ? nullptr : &entry->second;
}

ObeVector<GqGePoint3d> points_of_wire_edge(const QRxEDGE& edge, double tolerance) {
    ObeVector<GqGePoint3d> points;
    qrx::tessellate_edge(edge, points, tolerance, kMostWirePoints, nullptr);
    return points;
}

}  // namespace

void QRxFacetingOptions::construct(double surfaceTolerance, double normalTolerance, double maxEdgeLength,
                                   double gridAspectRatio, std::uint32_t flags) {
    SurfaceTolerance = surfaceTolerance;
    NormalTolerance = normalTolerance;
    MaxEdgeLength = maxEdgeLength;
    GridAspectRatio = gridAspectRatio;
    Flags = flags;
    // Not a parameter of the constructor: a caller that wants it sets the field afterwards. It
    // takes part in the comparison of options, so changing it forces a new mesh.
    LegacySurfaceTolerance = false;
}

/// An entity as it was at one time. Shapes are never changed, only replaced, so equal stamps have equal
/// meshes.
class QRxFacetUtility::Stamp {
public:
    // Holding the shapes by shared pointer keeps them alive, so a new shape cannot turn up at an
    // old one's address and pass for it. The placement is kept as well, because moving an entity
    // need not replace its shapes.
    explicit Stamp(const ENTITY* entity)
        : entity_(entity), placement_(VEK::transform_of(entity)), edges_(VEK::edges_of(entity)) {
        for (const FACE* face : VEK::faces_of(entity)) faces_.emplace_back(face, face->shape());
    }

    // Compares addresses and placement, not geometry, and the order of faces and edges counts too.
    bool operator==(const Stamp&) const = default;

private:
    const ENTITY* entity_;
    VEK::transf placement_;
    std::vector<EDGE*> edges_;
    std::vector<std::pair<const FACE*, std::shared_ptr<const void>>> faces_;
};

Builder* QRxFacetUtility::m_pMeshBuilder = nullptr;

QRxFacetUtility& QRxFacetUtility::GetFacetUtility() {
    static QRxFacetUtility utility;
    return utility;
}

// Made on first use, and again on the first use after `DeleteMeshBuilder`.
Builder* QRxFacetUtility::GetMeshBuilder() {
    if (!m_pMeshBuilder) m_pMeshBuilder = new (Obe::TransientSegment(Obe::eUntransacted)) Builder;
    return m_pMeshBuilder;
}

// The stamp must go with the builder. Otherwise the next `Facet` of the same entity could report
// success while the new builder is still empty.
void QRxFacetUtility::DeleteMeshBuilder() {
    delete std::exchange(m_pMeshBuilder, nullptr);
    GetFacetUtility().last_.reset();
}

bool QRxFacetUtility::Facet(const QRxENTITY& entity, const QRxFacetingOptions& options, int conversionMode) {
    if (QRxSafeENTITY(entity).IsNULL() || !has_finite_bounds(options)) return false;
    const ENTITY* faceted = xqrx::GetPointer(entity);
    // The conversion mode needs no comparison of its own: it is the options' flags for a body and
    // 0 for a face, and the stamp tells the entities apart.
    if (host_reuses_meshes() && last_ && last_options_ == options && *last_ == Stamp(faceted)) return true;
    // Forgotten before the builder is emptied, so that a run that fails further down leaves no
    // stamp for a mesh that is not there.
    last_.reset();
    builder().Clean();

    // Locals are destroyed in reverse order, so this one goes last, after the option scope has
    // ended and the mesh manager has been uninstalled.
    const QRxNOP takeBackTheRefinement;
    qrx::QrxTriMeshMgr manager(QRxScratchPartition::GetScratchPartition(), &builder());
    const qrx::detail::InstalledManager installed(manager);
    // Mind the order: the grid aspect ratio comes before the maximum edge length here, the other
    // way round from `QRxFacetingOptions`.
    const QRxREFINEMENT refinement = qrx::initialize_refinement(
        entity, static_cast<float>(options.SurfaceTolerance), static_cast<float>(options.NormalTolerance),
        static_cast<float>(options.GridAspectRatio), static_cast<float>(options.MaxEdgeLength),
        /*adjust=*/false);
    qrx::set_refinement_conversion_mode(refinement, conversionMode);
    qrx::set_entity_refinement(entity, refinement, /*children=*/false);
    const VEK::OptionScope legacy(KAPI_LEGACY::faceter_surftol_option, options.LegacySurfaceTolerance);
    bool isWhole = true;
    for (const QRxFACE& face : qrx::faces_of(entity)) {
        // `&=` does not short-circuit: after a failed face the rest are still started, and each
        // start is followed by its `FinishFace`.
        isWhole &= builder().StartFace(face).IsOk();
        builder().FinishFace();
    }
    // Comes before the check for a whole mesh, so that a failed run is cleaned up as well.
    qrx::clean_facet_attrib(entity);

    // A mesh with a face missing, or cut short by an interrupt, is no mesh of the entity.
    if (!isWhole) return false;
    last_ = std::make_shared<const Stamp>(faceted);
    last_options_ = options;
    return true;
}

bool QRxFacetUtility::FacetBody(const QRxBODY& body, const QRxFacetingOptions& options) {
    return Facet(body, options, static_cast<int>(options.Flags));
}

// The flags do not reach the refinement of a face, though differing flags still prevent reuse of
// its mesh.
bool QRxFacetUtility::FacetFace(const QRxFACE& face, const QRxFacetingOptions& options) {
    return Facet(face, options, 0);
}

bool QRxFacetUtility::FacetAllSurfaces(const QRxBODY& body, double surfaceTolerance, double normalTolerance,
                                       Count* vertexCount, double** vertices, double** normals,
                                       Count* triangleCount, Count** indices, double** texture,
                                       bool oneBased) {
    MeshOutputs outputs(vertexCount, triangleCount, vertices, normals, indices, texture);
    return FacetBody(body, {surfaceTolerance, normalTolerance}) && outputs.DeliverAll(oneBased ? 1 : 0);
}

bool QRxFacetUtility::FacetFacesOfBody(const QRxBODY& body, const QRxFacetingOptions& options,
                                       Count* vertexCount, Count* triangleCount, double** vertices,
                                       double** normals, Count** indices, double** texture) {
    MeshOutputs outputs(vertexCount, triangleCount, vertices, normals, indices, texture);
    return FacetBody(body, options) && outputs.DeliverAll(1);
}

bool QRxFacetUtility::FacetSingleFace(const QRxFACE& face, const QRxFacetingOptions& options,
                                      Count* vertexCount, Count* triangleCount, double** vertices,
                                      double** normals, Count** indices, double** texture) {
    MeshOutputs outputs(vertexCount, triangleCount, vertices, normals, indices, texture);
    return FacetFace(face, options) && outputs.DeliverAll(1);
}

bool QRxFacetUtility::FacetSurfaces(const QRxFACE& face, double surfaceTolerance, double normalTolerance,
                                    Count* vertexCount, double** vertices, double** normals,
                                    Count* triangleCount, Count** indices, double** texture) {
    MeshOutputs outputs(vertexCount, triangleCount, vertices, normals, indices, texture);
    // With no face triangles in the builder there is nothing to look up below, so the stamp is
    // dropped to make `FacetFace` mesh the face anew.
    if (builder().GetFaceTriangles().empty()) last_.reset();
    if (!FacetFace(face, {surfaceTolerance, normalTolerance})) return false;
    const auto entry = builder().GetFaceTriangles().find(face);
    if (entry == builder().GetFaceTriangles().end()) return false;
    // Triangles 4, 9, 6 and 6, 9, 2 give the vertices 4, 9, 6, 2 and the indices 1, 2, 3, 3, 2, 4.
    const Compacted mesh(entry->second);
    return outputs.Deliver(mesh.nodes, mesh.indices);
}

bool QRxFacetUtility::StrokeEdge(const QRxEDGE& edge, double tolerance, Count* pointCount, double** points,
                                 Count* indexCount, Count** indices) {
    StrokeOutputs outputs(pointCount, points, indexCount, indices);
    if (QRxSafeENTITY(edge).IsNULL()) return false;
    const ObeVector<QRxFACE> faces = qrx::faces_of(edge);
    if (faces.empty()) {
        const ObeVector<GqGePoint3d> stroke = points_of_wire_edge(edge, tolerance);
        Counts numbers = numbers_from(1, stroke.size());
        // Five points of a closed edge give 1, 2, 3, 4, 5, 1: the line is closed by an index and
        // not by a further point.
        if (qrx::is_ClosedCurveEdge(edge)) numbers.push_back(1);
        return outputs.DeliverPoints(stroke, numbers);
    }
    // Only the first face is faceted, so the points are the edge's nodes in that face's mesh.
    if (!FacetFace(faces.front(), {tolerance}) || !segments_of(edge)) return false;
    const Compacted stroke(*segments_of(edge));
    return outputs.DeliverNodes(stroke.nodes, stroke.indices);
}

bool QRxFacetUtility::StrokeSingleEdge(const QRxEDGE& edge, const QRxFacetingOptions& options,
                                       Count* pointCount, double** points, Count* polylineCount,
                                       Count** lengths) {
    StrokeOutputs outputs(pointCount, points, polylineCount, lengths);
    if (QRxSafeENTITY(edge).IsNULL()) return false;
    const ObeVector<QRxFACE> faces = qrx::faces_of(edge);
    if (faces.empty()) {
        const ObeVector<GqGePoint3d> stroke = points_of_wire_edge(edge, options.SurfaceTolerance);
        // The braces make a list holding one length, not a list of that many. A curve that yields
        // no points still counts as one polyline, of length 0.
        return outputs.DeliverPoints(stroke, {static_cast<Count>(stroke.size())});
    }
    if (!FacetFace(faces.front(), options) || !segments_of(edge)) return false;
    Polylines polyline;
    polyline.Add(*segments_of(edge));
    return deliver_polylines(outputs, polyline);
}

bool QRxFacetUtility::StrokeEdgesOfFace(const QRxFACE& face, const QRxFacetingOptions& options,
                                        Count* pointCount, double** points, Count* polylineCount,
                                        Count** lengths) {
    StrokeOutputs outputs(pointCount, points, polylineCount, lengths);
    return FacetFace(face, options) && deliver_polylines(outputs, polylines_of_all_edges());
}

bool QRxFacetUtility::StrokeEdgesOfBody(const QRxBODY& body, const QRxFacetingOptions& options,
                                        Count* pointCount, double** points, Count* polylineCount,
                                        Count** lengths) {
    StrokeOutputs outputs(pointCount, points, polylineCount, lengths);
    return FacetBody(body, options) && deliver_polylines(outputs, polylines_of_all_edges());
}

bool QRxFacetUtility::StrokeFace(const QRxFACE& face, double tolerance, Count* pointCount, double** points,
                                 Count* indexCount, Count** indices) {
    StrokeOutputs outputs(pointCount, points, indexCount, indices);
    if (!FacetFace(face, {tolerance})) return false;
    const Counts nodes = polylines_of_all_edges().nodes;
    // The numbers refer to the face's whole mesh and not to the points beside them: nodes 4, 0, 2
    // go out as three points with the numbers 5, 1, 3. A node on two edges comes twice.
    return outputs.DeliverNodes(nodes, shifted(nodes, 1));
}

bool QRxFacetUtility::StrokeAllEdges(const QRxBODY& body, double tolerance, Count* pointCount,
                                     double** points, Count* indexCount, Count** indices) {
    StrokeOutputs outputs(pointCount, points, indexCount, indices);
    if (!FacetBody(body, {tolerance})) return false;
    Counts ends;
    for (const auto& [edge, segments] : builder().GetEdgeSegments())
        ends.insert(ends.end(), segments.begin(), segments.end());
    // All vertices of the mesh go out, including those on no edge, so the builder's numbers need
    // only the shift to 1. Without edges the call succeeds and leaves every output zero, the
    // points too.
    return ends.empty() || outputs.DeliverPoints(builder().GetVertexVec(), shifted(ends, 1));
}
