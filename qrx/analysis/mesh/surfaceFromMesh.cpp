/*
 * Fits surfaces, curves and points to a polysculpt body's mesh around seed triangles, and turns
 * the result into kernel entities. Attaching a body creates the kernel's fitter and the adapter
 * through which it reads the mesh; without a body the setters give the fitter nothing and the
 * computations fail. Settings come first, then a `compute` overload, which runs the fit and builds
 * the entity, and only then the getters, which read the fitter's last result. The edge and vertex
 * overloads that take a point build a whole sheet and pick from it. The two QRxMeshUtil functions
 * at the end run this sequence on the fitter they get from the body.
 */
#include "qrx/analysis/mesh/surfaceFromMesh.h"

#include <array>

#include "platform/gqge/surface.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/surfaceFromMesh.h"
#include "platform/vek/geometry/surface.h"
#include "qrx/analysis/mesh/detail/meshArguments.h"
#include "qrx/analysis/mesh/meshBody.h"
#include "qrx/analysis/mesh/meshUtil.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/picking.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"

namespace {

constexpr double kQuickFitTolerance = 0.00144459054;
/// In units of the kernel's fit tolerance.
constexpr double kPickTolerance = 10;

/// A copy of `fitted` that faces as a triangle of the body does.
std::unique_ptr<VEK::surface> FacingLike(const VEK::surface& fitted, const QRxPolysculptBody& body,
                                         unsigned triangle) {
    GqGeVector3d seed_normal;
    // The triangle's own normal is the reference for the facing, because a fitted surface may
    // point to either side of the mesh.
    QRxMeshUtil::GetNormal(&body, triangle, seed_normal);
    // At its centre, since a corner can be the apex of a cone.
    VEK::position centre;
    for (int corner = 0; corner < 3; ++corner) {
        // Each corner adds a third of itself, so x values of 0, 3 and 6 contribute 0 + 1 + 2 = 3.
        centre +=
            qrx::to_kernel(qrx::detail::widen(body.GetVertex(body.GetFacetVertexIndex(triangle, corner))))
                .as_vector() /
            3;
    }
    std::unique_ptr<VEK::surface> oriented = fitted.make_copy();
    // Opposite normals such as (0, 0, 1) and (0, 0, -1) give -1, and the copy is turned round. A
    // product of 0 leaves it as fitted. The fitter's own surface is not touched either way.
    if (dot(oriented->point_normal(centre), qrx::to_kernel(seed_normal)) < 0) oriented->negate();
    return oriented;
}

/// Gives `found` what `find` finds at `point` on the fitted sheet, which is deleted where that is nothing.
template <class Handle, class Find>
bool FindOnSheet(QRxSurfaceFromMesh& fitter, const GqGePoint3d& point, Handle& found, Find find) {
    QRxBODY sheet;
    if (!fitter.compute(sheet)) return false;
    // The search radius scales with the kernel's tolerance: were that 0.001, an entity would have
    // to lie within 0.01 of the point.
    if (const Handle entity = find(sheet, point, kPickTolerance * qrx::get_resfit()); entity.IsNotNULL()) {
        // The sheet is kept on this path, since the entity handed out is part of it.
        found = entity;
        return true;
    }
    qrx::delete_entity(sheet);
    return false;
}

// The answer of `compute` can be dropped here: these overloads assign their handle only on
// success, so a null entity is the sign of failure.
template <class Handle>
QRxENTITY Fitted(QRxSurfaceFromMesh& fitter) {
    Handle entity;
    fitter.compute(entity);
    return entity;
}

QRxENTITY Fitted(QRxSurfaceFromMesh& fitter, QRxMesh::MeshFittingType type) {
    switch (type) {
        case QRxMesh::kFittingFace:
            return Fitted<QRxFACE>(fitter);
        case QRxMesh::kFittingEdge:
            return Fitted<QRxEDGE>(fitter);
        case QRxMesh::kFittingVertex:
            return Fitted<QRxVERTEX>(fitter);
    }
    // Reached only by a value outside the three cases; the caller sees a null entity, as for a
    // failed fit.
    return {};
}

}  // namespace

// The adapter keeps no copy of the mesh and asks the body on each call. Vertices and facets keep
// the body's own numbers, so seeds and resulting facets need no translation.
std::size_t talvern_index_mesh::num_vertices() const { return body_->GetVertexCount(); }

VEK::position talvern_index_mesh::vertex_position(std::size_t vertex) const {
    return qrx::to_kernel(qrx::detail::widen(body_->GetVertex(vertex)));
}

std::size_t talvern_index_mesh::num_facets() const { return body_->GetTriangleCount(); }

std::size_t talvern_index_mesh::num_facet_vertices(std::size_t facet) const {
    return body_->GetVerticesForFacet(facet);
}

std::size_t talvern_index_mesh::facet_vertex_index(std::size_t facet, std::size_t corner) const {
    return body_->GetFacetVertexIndex(facet, corner);
}

QRxSurfaceFromMesh::QRxSurfaceFromMesh(QRxPolysculptBody* body) { attach(body); }

QRxSurfaceFromMesh::QRxSurfaceFromMesh(const QRxSurfaceFromMesh& other) { *this = other; }

// The copy gets a fitter and an adapter of its own on the same body, and only the seeds are
// repeated. Tolerance, filter, fit types and results stay behind, so set them again before
// computing.
QRxSurfaceFromMesh& QRxSurfaceFromMesh::operator=(const QRxSurfaceFromMesh& other) {
    if (this != &other) {
        attach(other.body_);
        setSeedFacetIndices(other.seeds_);
    }
    return *this;
}

QRxSurfaceFromMesh::~QRxSurfaceFromMesh() = default;

void QRxSurfaceFromMesh::attach(QRxPolysculptBody* body) {
    body_ = body;
    // The fitter is replaced before the adapter, so that the old fitter is gone before the mesh it
    // was pointed at. The new one is given its mesh last, once the new adapter exists.
    fitter_ = body ? std::make_unique<KAPI_SURFACE_FROM_MESH>() : nullptr;
    adapter_ = body ? std::make_unique<talvern_index_mesh>(body) : nullptr;
    if (fitter_) fitter_->set_mesh(adapter_.get());
}

void QRxSurfaceFromMesh::setSeedFacetIndices(const ObeVector<std::uint32_t>& seeds) {
    // Kept here as well as in the fitter, for copying this object and for `compute(QRxFACE&)`,
    // which takes the facing from the first seed.
    seeds_ = seeds;
    const std::vector<std::uint64_t> wide(seeds.begin(), seeds.end());
    if (fitter_) fitter_->set_seed_facets(wide.size(), wide.data());
}

void QRxSurfaceFromMesh::setFitTolerance(double tolerance) {
    if (fitter_) fitter_->set_fit_tolerance(tolerance);
}

void QRxSurfaceFromMesh::setFilter(const GqGePoint3d& centre, double radius) {
    if (fitter_) fitter_->set_filter(qrx::to_kernel(centre), radius);
}

void QRxSurfaceFromMesh::setSurfaceFitType(ESurfaceFitType flags) {
    // Bits outside `kAnySurface` are dropped before the flags reach the fitter.
    if (fitter_) fitter_->set_fit_type(flags & kAnySurface);
}

void QRxSurfaceFromMesh::setQuickFitType(const QRxMesh::MeshFittingType& type) {
    using enum KAPI_SURFACE_FROM_MESH::quick_fit_type;
    // Indexed by `MeshFittingType`, so the order must follow that enumeration. A type past the end
    // leaves the earlier setting in force.
    constexpr std::array kQuickFits{kSurface, kNearestCurve, kNearestCorner};
    if (fitter_ && type < kQuickFits.size()) fitter_->set_quick_fit_type(kQuickFits[type]);
}

// Each `compute` overload comes through here and fits anew, so a second call repeats the work and
// replaces what the getters report.
bool QRxSurfaceFromMesh::fit() { return fitter_ && fitter_->compute().ok(); }

// `facets` is written only after a surface has been found, so a failed fit leaves it as it was.
bool QRxSurfaceFromMesh::compute(ObeVector<std::uint32_t>& facets) {
    return fit() && fitter_->get_surface() && getSurfaceFacet(facets);
}

bool QRxSurfaceFromMesh::compute(QRxFACE& face) {
    FACE* made = nullptr;
    if (!fit() || !fitter_->get_surface()) return false;
    // Needs at least one seed, as the first one decides which way the face looks.
    if (!KAPI_CONSTRUCT::face_from_surface(FacingLike(*fitter_->get_surface(), *body_, seeds_.front()).get(),
                                           made)
             .ok())
        return false;
    face = xqrx::MakeCurrency(made);
    return true;
}

bool QRxSurfaceFromMesh::compute(QRxBODY& sheet) {
    QRxFACE face;
    if (!compute(face)) return false;
    KAPI_MAKE_BODY_FROM_FACES maker;
    maker.add_faces_to_consume(std::array{xqrx::GetPointer(face)});
    // `get_body` below is told not to make the faces single-sided, which would undo this.
    maker.set_make_faces_double_sided(true);
    BODY* made = nullptr;
    if (!maker.make_body().ok() || !maker.get_body(made, /*make_single_sided=*/false).ok()) {
        // No body holds the face at this point, so it has to be deleted here.
        qrx::delete_entity(face);
        return false;
    }
    sheet = xqrx::MakeCurrency(made);
    return qrx::make_body_2d(sheet).IsOk();
}

bool QRxSurfaceFromMesh::compute(QRxEDGE& edge) {
    EDGE* made = nullptr;
    if (!fit() || !fitter_->get_curve() || !KAPI_CONSTRUCT::edge_from_curve(fitter_->get_curve(), made).ok())
        return false;
    edge = xqrx::MakeCurrency(made);
    return true;
}

bool QRxSurfaceFromMesh::compute(QRxVERTEX& vertex) {
    if (!fit() || !fitter_->get_point()) return false;
    // Made into a local first, so that `vertex` keeps its old value if no vertex can be made.
    const QRxVERTEX made = QRxMeshUtil::MakeVertexFromPoint(qrx::to_gqge(*fitter_->get_point()));
    if (made.IsNotNULL()) vertex = made;
    return made.IsNotNULL();
}

bool QRxSurfaceFromMesh::compute(const GqGePoint3d& point, QRxEDGE& edge) {
    return FindOnSheet(*this, point, edge, qrx::find_edge_at_point);
}

bool QRxSurfaceFromMesh::compute(const GqGePoint3d& point, QRxVERTEX& vertex) {
    return FindOnSheet(*this, point, vertex, qrx::find_vertex_at_point);
}

// Replaces the contents of `facets` with those of the last fit, without fitting again. True means
// only that a mesh is attached.
bool QRxSurfaceFromMesh::getSurfaceFacet(ObeVector<std::uint32_t>& facets) const {
    if (fitter_)
        facets.assign(fitter_->get_facets_on_surface().begin(), fitter_->get_facets_on_surface().end());
    return fitter_ != nullptr;
}

bool QRxSurfaceFromMesh::getSurfaceFacetDeviation(double, std::vector<int>& facets,
                                                  std::vector<double>& deviations) const {
    facets.clear();
    deviations.clear();
    return fitter_ && fitter_->get_facets_on_surface().empty();
}

std::uint64_t QRxSurfaceFromMesh::getSurfaceLoopNumber() const {
    // All bits set stands for no mesh, which keeps 0 free for a surface without loops. Check for
    // it before using the number as a size.
    return fitter_ ? fitter_->get_number_of_loops() : ~std::uint64_t{0};
}

void QRxSurfaceFromMesh::getSurfaceLoopAsPolyline(std::uint64_t loop, ObeVector<GqGePoint3d>& points) const {
    if (!fitter_) return;
    // Appends, so pass an empty list to get one loop alone.
    for (const VEK::position& point : fitter_->get_loop_as_polyline(loop))
        points.push_back(qrx::to_gqge(point));
}

GqGeSurface* QRxSurfaceFromMesh::makeGeometry(ObeSegment* segment) const {
    // `release` passes ownership to the caller. Null means that there is no mesh or no fitted
    // surface.
    return fitter_ && fitter_->get_surface()
               ? qrx::make_surface_from_surface(fitter_->get_surface(), segment).release()
               : nullptr;
}

QRxBODY QRxMeshUtil::CreateQRxBODY(const Indices& seeds, QRxPolysculptBody* body,
                                   QRxSurfaceFromMesh::ESurfaceFitType type, double tolerance) {
    if (!body) return {};
    QRxSurfaceFromMesh& fitter = *body->GetSurfaceFromMesh();
    fitter.setSurfaceFitType(type);
    fitter.setFitTolerance(tolerance);
    fitter.setSeedFacetIndices(seeds);
    QRxBODY sheet;
    return fitter.compute(sheet) ? sheet : QRxBODY();
}

bool QRxMeshUtil::QuickfittingMeshGeometry(ObeRef<QRxPartition> partition,
                                           const QRxMesh::MeshFittingType& type, const Indices& seeds,
                                           const GqGePoint3d& centre, double radius, QRxPolysculptBody* body,
                                           QRxMeshFittingData& result) {
    if (partition.IsNull() || !body) return false;
    QRxSurfaceFromMesh& fitter = *body->GetSurfaceFromMesh();
    fitter.setQuickFitType(type);
    fitter.setFilter(centre, radius);
    fitter.setFitTolerance(kQuickFitTolerance);
    fitter.setSeedFacetIndices(seeds);

    const QRxENTITY fitted = Fitted(fitter, type);
    if (fitted.IsNULL()) return false;
    // The box is taken while the fitted entity still exists; the entity is deleted as soon as it
    // has been copied into `partition`.
    const BBox box = qrx::get_entity_box(fitted);
    QRxENTITY copy;
    qrx::copy_entity(fitted, copy, partition, true, true);
    qrx::delete_entity(fitted);

    // Edges and vertices have no facets or loops to report, so the box and the copy are all that
    // is stored.
    if (type != QRxMesh::kFittingFace) {
        if (copy.IsNotNULL()) result.SetMeshFittingData(type, box, copy);
        return copy.IsNotNULL();
    }
    Indices triangles;
    fitter.getSurfaceFacet(triangles);
    // Triangles and loops come from the fit that `Fitted` ran above, so nothing may refit in
    // between. With 2 loops, `loops` starts as two empty lists, and each is filled by its own
    // call.
    QRxMeshFittingData::Loops loops(fitter.getSurfaceLoopNumber());
    for (std::size_t loop = 0; loop < loops.size(); ++loop)
        fitter.getSurfaceLoopAsPolyline(loop, loops[loop]);
    result.SetMeshFittingData(type, triangles, loops, loops.size(), box, copy);
    return true;
}
