/*
 * Flattens a set of faces through the kernel's flattener and hands back the sheet, its meshes and
 * the match between old and new vertices. A computation starts a new kernel object, feeds it
 * faces, constraints and seams, runs it, collects the entities it complained about and then
 * fetches the results. The mesh pointers and vertex lookups depend on that kernel object, so they
 * last only until the next computation replaces it. The input setters merely store values, which
 * take effect at the next compute.
 */
#include "qrx/Shape/unwrap.h"

#include <algorithm>

#include "platform/mesh/indexMeshInterface.h"
#include "platform/vek/api/flattenFaces.h"
#include "platform/vek/model/topology.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/interrupts.h"
#include "qrx/session/results.h"

namespace {

constexpr const char* kSource = "Shape/Unwrap";
constexpr HuxError kFailed{kSource, 0xE0120155, 0};
constexpr HuxError kBadConstraint{kSource, 0xE0120268, 0};
constexpr HuxError kInterrupted{kSource, 0xE015032E, 0};
constexpr HuxWarning kOverlaps{kSource, 0xA0120269, 0};

constexpr VEK::error_code kKernelGaveUp = 122019;
constexpr VEK::error_code kKernelOverlap = 122037;

constexpr ErrorMapRow kUnwrapErrors[] = {
    {{122030}, {kSource, 0xE0120267, 0}},
    {{122021}, kBadConstraint},
    {{5013}, kInterrupted},
};

// The overlap and the user's interrupt are picked out before the table is consulted. Code 122019
// counts as an interrupt only if the user did interrupt; otherwise it has no row in kUnwrapErrors
// and ends as kFailed, whereas 122021 becomes kBadConstraint.
HuxResult result_of(const outcome& result) {
    if (result.error_number() == kKernelOverlap) return kOverlaps;
    if (result.error_number() == kKernelGaveUp && qrx::vek_user_interrupted()) return kInterrupted;
    return qrx::result_from_error_map(result, kUnwrapErrors, kFailed);
}

// A null mesh leaves the lists as they were. Otherwise points and colours are refilled in step, so
// one index serves both, while indices grow: a list already holding 3 entries has 9 after a mesh
// of two triangles.
bool read_mesh(const PSC::INDEX_MESH_INTERFACE* mesh, ObeVector<GqGePoint3d>& points,
               ObeVector<std::uint32_t>& indices, ObeVector<JVxColor>& colors) {
    if (!mesh) return false;
    points.clear();
    colors.clear();
    for (std::size_t i = 0; i < mesh->vertex_count(); ++i) {
        const auto [position, colour] = mesh->vertex(i);
        points.emplace_back(position.x, position.y, position.z);
        colors.push_back({colour.x, colour.y, colour.z});
    }
    for (std::size_t i = 0; i < mesh->triangle_count(); ++i)
        std::ranges::copy(mesh->triangle(i), std::back_inserter(indices));
    return true;
}

}  // namespace

/// Owns the kernel's flattening, and with it the meshes of its last computation.
class QRxUnwrapImpl {
public:
    QRxUnwrapImpl() = default;
    QRxUnwrapImpl(const QRxUnwrapImpl&) = delete;
    QRxUnwrapImpl& operator=(const QRxUnwrapImpl&) = delete;
    virtual ~QRxUnwrapImpl() = default;

    KAPI_FLATTEN_FACES& flattener() const { return *flattener_; }

private:
    std::unique_ptr<KAPI_FLATTEN_FACES> flattener_ = std::make_unique<KAPI_FLATTEN_FACES>();
};

// Leaves impl_ null, which is why the vertex lookups test it before use.
QRxUnwrap::QRxUnwrap(QRxTagManager* tagManager) : QRxShape(tagManager) {}

QRxUnwrap::QRxUnwrap(ObeVector<QRxFACE> faces, QRxTagManager* tagManager)
    : QRxShape(tagManager), faces_(std::move(faces)), impl_(std::make_unique<QRxUnwrapImpl>()) {}

// Defined here, where QRxUnwrapImpl is complete, because the header's unique_ptr cannot delete an
// incomplete type.
QRxUnwrap::~QRxUnwrap() = default;

void QRxUnwrap::set_linear_result_edges(const ObeVector<QRxEDGE>& edges, double tolerance) {
    linearEdges_ = edges;
    linearTolerance_ = tolerance;
}

HuxResult QRxUnwrap::compute(QRxBODY& flatSheet) {
    if (faces_.empty()) return kFailed;
    const QRxSetActivePartition scope(faces_);
    QRxTagManager* const tagManager = GetTagManager();
    if (tagManager) tagManager->AnnotationsOn(0);
    const HuxResult result = flatten(flatSheet);
    if (!tagManager) return result;
    ObeVector<QRxENTITY> annotations;
    if (result.IsOk()) tagManager->GetAnnotations(annotations);
    // Runs after a failure too, so that each AnnotationsOn above is matched by an AnnotationsOff.
    tagManager->AnnotationsOff(ObeVector<QRxBODY>{flatSheet});
    return result;
}

// Keeps an edge if at least one of its faces is among faces_. A null edge has an empty face list,
// finds no match and drops out. With faces_ holding B and C, an edge between A and B stays and one
// between A and D goes.
std::vector<EDGE*> QRxUnwrap::edgesOfOwnFaces(const ObeVector<QRxEDGE>& edges) const {
    std::vector<EDGE*> kept;
    for (const QRxEDGE& edge : edges) {
        ObeVector<QRxFACE> faces;
        if (edge.IsNotNULL()) qrx::get_ordered_faces_on_edge(edge, faces);
        if (std::ranges::find_first_of(faces, faces_) != faces.end()) kept.push_back(xqrx::GetPointer(edge));
    }
    return kept;
}

HuxResult QRxUnwrap::passInputs(KAPI_FLATTEN_FACES& flattener) {
    for (const QRxFACE& face : faces_) flattener.add_face(xqrx::GetPointer(face)).ignore();
    const std::vector<EDGE*> linear = edgesOfOwnFaces(linearEdges_);
    // An empty list is not offered as a constraint, so having no linear edges, or only those of
    // other faces, is no error.
    if (!linear.empty() && !flattener.add_linear_constraint(linear, linearTolerance_).ok())
        return kBadConstraint;
    if (!flattener.add_rigid_constraint(edgesOfOwnFaces(rigidEdges_)).ok()) return kBadConstraint;
    for (const QRxEDGE& edge : seamEdges_) flattener.add_unstitch_edge(xqrx::GetPointer(edge)).ignore();
    flattener.set_hole_fill_mode(hole_fill_option::kFill).ignore();
    flattener.allow_illegal_result(forPreview_).ignore();
    return {};
}

HuxResult QRxUnwrap::flatten(QRxBODY& flatSheet) {
    // Cleared first, because the old meshes die with the object replaced on the next line. A new
    // object also keeps the faces and constraints of an earlier run from piling up.
    foldedMesh_ = flatMesh_ = nullptr;
    impl_ = std::make_unique<QRxUnwrapImpl>();
    KAPI_FLATTEN_FACES& flattener = impl_->flattener();
    HUX_RETURN_UNLESS_OK(passInputs(flattener));
    const outcome computed = flattener.compute();
    // Gathered before the outcome is tested, so that a failed computation can still report its bad
    // entities.
    badEntities_.clear();
    for (int i = 0; i < flattener.num_rich_errors(); ++i) {
        const auto* error =
            dynamic_cast<const KAPI_FLATTEN_FACES_RICH_ERROR*>(flattener.get_nth_rich_error(i));
        // Another kind of rich error gives a null cast and is skipped, as is one without an
        // entity.
        if (error && error->problem_entity().get_entity())
            badEntities_.push_back(xqrx::MakeCurrency(error->problem_entity().get_entity()));
    }
    HUX_RETURN_UNLESS_OK(result_of(computed));

    BODY* sheet = nullptr;
    if (!flattener.get_flatten_sheet(sheet, singleFace_).ok()) return kFailed;
    flatSheet = xqrx::MakeCurrency(sheet);
    // Kept in a variable so that the flat mesh is requested even if the folded one is missing.
    const bool folded = flattener.get_mesh(foldedMesh_).ok();
    if (!flattener.get_flat_mesh(flatMesh_).ok() || !folded) return kFailed;
    return {};
}

bool QRxUnwrap::get_flat_mesh(ObeVector<GqGePoint3d>& points, ObeVector<std::uint32_t>& indices,
                              ObeVector<JVxColor>& colors) const {
    if (!read_mesh(flatMesh_, points, indices, colors)) return false;
    // Only the caller's points are moved, so set_trans works after compute without a new run, and
    // repeated calls do not compound the transform.
    for (GqGePoint3d& point : points) point.transformBy(transform_);
    return true;
}

bool QRxUnwrap::get_folded_mesh(ObeVector<GqGePoint3d>& points, ObeVector<std::uint32_t>& indices,
                                ObeVector<JVxColor>& colors) const {
    return read_mesh(foldedMesh_, points, indices, colors);
}

QRxVERTEX QRxUnwrap::get_original_vertex(QRxVERTEX flatVertex) const {
    VERTEX* original = nullptr;
    if (impl_) impl_->flattener().original_vertex(xqrx::GetPointer(flatVertex), original).ignore();
    return xqrx::MakeCurrency(original);
}

QRxVERTEX QRxUnwrap::get_result_vertex(QRxVERTEX originalVertex) const {
    VERTEX* flat = nullptr;
    if (impl_) impl_->flattener().flat_vertex(xqrx::GetPointer(originalVertex), flat).ignore();
    return xqrx::MakeCurrency(flat);
}

void QRxUnwrap::get_result_vertices(QRxVERTEX originalVertex, ObeVector<QRxVERTEX>& flatVertices) const {
    VEK::vek_array<VERTEX*> flat;
    // Without a kernel object, or when the lookup fails, flatVertices keeps just what it held.
    if (impl_ && impl_->flattener().flat_vertices(xqrx::GetPointer(originalVertex), flat).ok())
        xqrx::AppendCurrencies(flatVertices, flat);
}
