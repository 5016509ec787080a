/*
 * Appends the nodes of successive faces to shared arrays, so node numbers run on through the whole
 * mesh. `StartFace` opens a list that `AddNodeUse` fills beside the common one, and `FinishFace`
 * files it.
 */
#include "qrx/analysis/faceting/meshBuilder.h"

#include "qrx/analysis/faceting/faceting.h"

HuxResult QRxBodyDLZoduMeshBuilder::StartFace(const QRxFACE& face) {
    face_ = face;
    // Opened before the faceting, whose callbacks fill it; triangles of a face that was never
    // finished leave this list but stay in `indices_`.
    open_face_.emplace();
    return qrx::facet_face(face);
}

void QRxBodyDLZoduMeshBuilder::FinishFace() {
    if (open_face_) faces_[face_] = std::move(*open_face_);
    open_face_.reset();
}

void QRxBodyDLZoduMeshBuilder::Clean() {
    faces_.clear();
    edges_.clear();
    open_face_.reset();
    positions_.clear();
    normals_.clear();
    parameters_.clear();
    indices_.clear();
}

int QRxBodyDLZoduMeshBuilder::AddNode(int, const GqGePoint3d& position, const GqGeVector3d& normal,
                                      const GqGePoint2d& uv) {
    positions_.push_back(position);
    normals_.push_back(normal);
    parameters_.push_back(uv);
    return static_cast<int>(positions_.size()) - 1;
}

void QRxBodyDLZoduMeshBuilder::AddNodeUse(int, int corner, int node) {
    if (corner >= kCorners) return;
    indices_.push_back(node);
    if (open_face_) open_face_->push_back(node);
}

// Ends 4 and 5 with inner nodes 7 to 9 give 4 7 7 8 8 9 9 5, and without inner nodes 4 5. A
// descending run returns before an entry is made, so a later ascending one can still fill it.
void QRxBodyDLZoduMeshBuilder::AddEdge(const QRxEDGE& edge, int first, int second, int secondLast, int last) {
    if (second > secondLast || edges_.contains(edge)) return;
    Indices& segments = edges_[edge];
    segments.push_back(first);
    if (second != kNoNode && secondLast != kNoNode) {
        for (int node = second; node <= secondLast; ++node) segments.insert(segments.end(), 2, node);
    }
    segments.push_back(last);
}
