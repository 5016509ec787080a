#pragma once

#include "platform/gqge/matrix3d.h"
#include "platform/gqge/point3d.h"
#include "platform/host/colour.h"
#include "qrx/Shape/shape.h"

namespace PSC {
class INDEX_MESH_INTERFACE;
}
namespace VEK {
class KAPI_FLATTEN_FACES;
}
class QRxUnwrapImpl;

/// Flattens connected faces, which stay as they are, into a sheet in the xy plane. The meshes, the vertex
/// maps and the bad entities describe the last computation.
class QRxUnwrap : public QRxShape {
public:
    explicit QRxUnwrap(QRxTagManager* tagManager = nullptr);
    QRxUnwrap(ObeVector<QRxFACE> faces, QRxTagManager* tagManager);
    ~QRxUnwrap() override;

    /// Edges whose images are to be straight, and edges that keep their shape. Those of other faces are
    /// passed over.
    void set_linear_result_edges(const ObeVector<QRxEDGE>& edges, double tolerance);
    void set_rigid_edges(const ObeVector<QRxEDGE>& edges) { rigidEdges_ = edges; }
    /// Where the faces may part.
    void set_seam_edges(const ObeVector<QRxEDGE>& edges) { seamEdges_ = edges; }
    /// They make no difference to the result.
    void set_vertices(const ObeVector<QRxVERTEX>& vertices) { vertices_ = vertices; }
    void set_single_face_output(bool singleFace) { singleFace_ = singleFace; }
    /// A preview may overlap itself.
    void set_for_preview(bool forPreview) { forPreview_ = forPreview; }
    /// For the flat mesh alone.
    void set_trans(const GqGeMatrix3d& transform) { transform_ = transform; }

    /// A sheet that would overlap itself gives a warning, and is not made.
    HuxResult compute(QRxBODY& flatSheet);
    ObeVector<QRxENTITY> get_bad_entities() const { return badEntities_; }

    /// Both replace the points and colours and append the triangles' indices. False without a mesh.
    bool get_flat_mesh(ObeVector<GqGePoint3d>& points, ObeVector<std::uint32_t>& indices,
                       ObeVector<JVxColor>& colors) const;
    bool get_folded_mesh(ObeVector<GqGePoint3d>& points, ObeVector<std::uint32_t>& indices,
                         ObeVector<JVxColor>& colors) const;

    /// Null where there is none. A vertex on a cut has several images, which the last appends.
    QRxVERTEX get_original_vertex(QRxVERTEX flatVertex) const;
    QRxVERTEX get_result_vertex(QRxVERTEX originalVertex) const;
    void get_result_vertices(QRxVERTEX originalVertex, ObeVector<QRxVERTEX>& flatVertices) const;

private:
    std::vector<VEK::EDGE*> edgesOfOwnFaces(const ObeVector<QRxEDGE>& edges) const;
    HuxResult passInputs(VEK::KAPI_FLATTEN_FACES& flattener);
    HuxResult flatten(QRxBODY& flatSheet);

    ObeVector<QRxFACE> faces_;
    ObeVector<QRxEDGE> linearEdges_;
    double linearTolerance_ = 1;
    ObeVector<QRxEDGE> rigidEdges_;
    ObeVector<QRxEDGE> seamEdges_;
    ObeVector<QRxVERTEX> vertices_;
    /// None before the first computation, unless the faces were given at construction.
    std::unique_ptr<QRxUnwrapImpl> impl_;
    bool singleFace_ = true;
    /// They belong to the kernel object.
    PSC::INDEX_MESH_INTERFACE* foldedMesh_ = nullptr;
    PSC::INDEX_MESH_INTERFACE* flatMesh_ = nullptr;
    GqGeMatrix3d transform_;
    bool forPreview_ = false;
    ObeVector<QRxENTITY> badEntities_;
};
