#pragma once

#include <memory>

#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class GqGePlane;
class QRxPartition;

namespace VEK {
class KAPI_IMPRINT_SELFINTS;
}

// Imprinting splits faces and edges where something meets them, and moves no point. Lists are appended to.
namespace qrx {

/// Imprints two bodies on each other.
HuxResult imprint_body(const QRxBODY& first, const QRxBODY& second);
/// Also joins them along the imprints, in `first`; `second` ends.
HuxResult imprint_stitch_bodies(const QRxBODY& first, const QRxBODY& second);

/// Imprints copies of two bodies on each other, in the scratch partition that is never cleared. Faces of one
/// index coincide, and so do edges. A `tolerance` that is null or zero stands for the geometry library's. The
/// flag changes nothing.
HuxResult imprint_bodies(ObeRef<QRxPartition> partition, const QRxBODY& first, const QRxBODY& second, bool,
                         QRxBODY& firstOut, QRxBODY& secondOut, ObeVector<QRxFACE>& firstFaces,
                         ObeVector<QRxFACE>& secondFaces, ObeVector<QRxEDGE>& firstEdges,
                         ObeVector<QRxEDGE>& secondEdges, double* tolerance);

/// Imprints a plane on some faces of `body`, and gives their edges that then lie in it.
HuxResult imprint_faces(QRxBODY& body, const GqGePlane& plane, ObeVector<QRxFACE>& faces,
                        ObeVector<QRxEDGE>& edges);

/// Imprints what of a wire body lies on `body`, within `tolerance`. The two flags change nothing.
HuxResult selectively_imprint_wirebody(const QRxBODY& wire, QRxBODY& body, bool, bool, double tolerance);

/// Whether some edge of the wire body lies on the body's faces.
HuxResult is_wire_on_Body(const QRxBODY& wire, const QRxBODY& body, bool& onBody);
/// Whether some edge of the wire body lies on the face's surface.
HuxResult is_wire_on_surface(const QRxBODY& wire, const QRxFACE& face, bool& onSurface);
/// Whether no edge of the wire body leaves the face.
HuxResult is_wire_on_surface_interior_to_face(const QRxBODY& wire, const QRxFACE& face, bool& interior);

}  // namespace qrx

/// Imprints the faces of a body on each other where they cross, in place, and groups the faces that this
/// parts.
class QRxImprintFaceInts {
public:
    QRxImprintFaceInts(const QRxBODY& body, ObeRef<QRxPartition> partition, double tolerance);
    ~QRxImprintFaceInts();

    void set_coincidence_tolerance(double tolerance) { tolerance_ = tolerance; }
    /// Once there is a pair, only the faces of pairs take part. One with a null face is passed over.
    HuxResult add_intersecting_face_pair(QRxFACE first, QRxFACE second);

    /// Does nothing without a body or a partition. Each call appends to the edges and vertices.
    HuxResult compute();

    HuxResult get_num_face_groups(int& count);
    /// Replaces `faces`; none for an index that is no group's.
    HuxResult get_face_group(int index, ObeVector<QRxFACE>& faces);
    const ObeVector<QRxEDGE>& get_intersection_edges() const { return edges_; }
    const ObeVector<QRxVERTEX>& get_intersection_vertices() const { return vertices_; }

private:
    std::unique_ptr<VEK::KAPI_IMPRINT_SELFINTS> kernel_;
    QRxBODY body_;
    ObeRef<QRxPartition> partition_;
    double tolerance_;
    bool hasPairs_ = false;
    ObeVector<QRxEDGE> edges_;
    ObeVector<QRxVERTEX> vertices_;
};
