/*
 * Wraps a kernel projection object that gathers its input through the setters and does the work in
 * compute. Wire, body, help points and options go straight to that object, while the partition is
 * kept here until compute makes it active. The projection and the progenitors of its edges are
 * read back from the same object, so ask for them after compute.
 */
#include "qrx/Shape/normalProjection.h"

#include "platform/gqge/extension/values.h"
#include "platform/vek/api/curvesOnFaces.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/session/activePartition.h"

using GqGe::to_kernel;
using xqrx::GetPointer;
using xqrx::MakeCurrency;

namespace {

constexpr HuxError kFailed{"Shape/normalProjection", 0xE01201BF, 0};

HuxResult result_of(const outcome& done) { return done.ok() ? HuxResult() : HuxResult(kFailed); }

}  // namespace

QRxNormalProjection::QRxNormalProjection(QRxTagManager* tagManager)
    : QRxShape(tagManager), kernel_(std::make_unique<KAPI_NORMAL_PROJECTION>()) {
    // The base class gets a plain pointer; kernel_ stays the owner.
    SetKapiObj(kernel_.get());
}

// Defined here because the header only declares the kernel type, and unique_ptr needs the complete
// type to delete it.
QRxNormalProjection::~QRxNormalProjection() = default;

void QRxNormalProjection::setWireBody(QRxBODY& wire) {
    if (wire.IsNotNULL()) kernel_->set_wire_body(GetPointer(wire));
}

void QRxNormalProjection::setProjectionBody(QRxBODY& body) {
    if (body.IsNULL()) return;
    kernel_->set_projection_body(GetPointer(body));
    // Registers each face of the body by itself, which is why setFaceOfBody has nothing left to
    // do.
    for (FACE* face : VEK::faces_of(GetPointer(body))) kernel_->set_face_of_body(face);
}

void QRxNormalProjection::setKeepNormal(bool keep) { kernel_->set_keep_normal(keep); }

void QRxNormalProjection::setFaceHelppoint(QRxFACE& face, const GqGePoint3d& point, const GqGePoint2d* uv) {
    if (face.IsNULL()) return;
    const auto parameters = uv ? std::optional(to_kernel(*uv)) : std::nullopt;
    // The setter returns nothing, so a help point that the kernel refuses goes unreported. A null
    // uv passes on the point without parameters.
    kernel_->set_face_helppoint(GetPointer(face), to_kernel(point), parameters).ignore();
}

void QRxNormalProjection::setWireHelppoint(QRxEDGE& edge, const GqGePoint3d& point, const double* param) {
    if (edge.IsNULL()) return;
    const auto parameter = param ? std::optional(*param) : std::nullopt;
    kernel_->set_wire_helppoint(GetPointer(edge), to_kernel(point), parameter).ignore();
}

void QRxNormalProjection::setWireHelppoint(QRxVERTEX& vertex) {
    if (vertex.IsNotNULL()) kernel_->set_wire_helppoint(GetPointer(vertex)).ignore();
}

HuxResult QRxNormalProjection::compute() {
    const QRxSetActivePartition scope(partition_);
    return result_of(kernel_->compute());
}

QRxBODY QRxNormalProjection::getProjection() { return MakeCurrency(kernel_->get_projection()); }

HuxResult QRxNormalProjection::getProgenitorEdge(const QRxEDGE& edge, QRxEDGE& progenitor) const {
    // Starts as null, and progenitor is overwritten even when the call fails, so check the result
    // before using it.
    EDGE* found = nullptr;
    const outcome done = kernel_->get_progenitor_edge(GetPointer(edge), found);
    progenitor = MakeCurrency(found);
    return result_of(done);
}

HuxResult QRxNormalProjection::getProgenitorFace(const QRxEDGE& edge, QRxFACE& progenitor) const {
    FACE* found = nullptr;
    const outcome done = kernel_->get_progenitor_face(GetPointer(edge), found);
    progenitor = MakeCurrency(found);
    return result_of(done);
}
