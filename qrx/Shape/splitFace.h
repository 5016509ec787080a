#pragma once

#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_BOOLEAN;
}

/// Splits faces along the edges or faces of a tool body, which stays. The new edges survive cleaning.
class QRxSplitFace : public QRxShape {
public:
    explicit QRxSplitFace(QRxTagManager* tagManager = nullptr);
    ~QRxSplitFace() override;

    HuxResult set_face_set(const ObeVector<QRxFACE>& faces);
    void set_split_tool(const QRxBODY& tool) { tool_ = tool; }
    /// The owner of the faces. Only the old annotations need it.
    void set_blank_body(const QRxBODY& body) { blank_ = body; }
    /// Whether the tool's edges cut, as at first, or its faces.
    void set_wire_3d(bool edgesCut) { edgesCut_ = edgesCut; }

    HuxResult compute();
    ObeVector<QRxEDGE> get_intersection_edges() const { return intersectionEdges_; }

private:
    ObeVector<QRxFACE> faces_;
    QRxBODY tool_;
    QRxBODY blank_;
    ObeVector<QRxEDGE> intersectionEdges_;
    bool edgesCut_ = true;
    std::unique_ptr<VEK::KAPI_BOOLEAN> kernel_;
};
