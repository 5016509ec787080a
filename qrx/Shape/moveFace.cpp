/*
 * Moves a stored set of faces by a stored matrix through the kernel's local operations. The
 * setters only keep copies and always succeed, so bad input shows up first in compute. That tests
 * the faces, then the matrix, and calls the kernel last; annotated entities are handed over only
 * after a move that worked.
 */
#include "qrx/Shape/moveFace.h"

#include "platform/vek/api/localOps.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/Shape/detail/rigidMotion.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/handleLists.h"

namespace {

constexpr const char* kSource = "Shape/moveface";
constexpr HuxError kNoFaces{kSource, 0xE0120186, 60};
constexpr HuxError kNotRigid{kSource, 0xE0120186, 80};
constexpr HuxError kMoveFailed{kSource, 0xE0120187, 100};

}  // namespace

QRxMoveFace::QRxMoveFace(QRxTagManager* tagManager) : QRxShape(tagManager) {
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) SetAnnoAgent(nullptr, kMoveFaceAgent);
}

QRxMoveFace::~QRxMoveFace() = default;

HuxResult QRxMoveFace::set_face_set(const ObeVector<QRxFACE>& faces) {
    faces_ = faces;
    return {};
}

HuxResult QRxMoveFace::set_matrix(const GqGeMatrix3d& matrix) {
    matrix_ = matrix;
    return {};
}

HuxResult QRxMoveFace::compute() {
    // Comes first because the active partition is set from these faces.
    if (faces_.empty()) return kNoFaces;
    const QRxSetActivePartition partition(faces_);
    const QRxAnnoScopeCtrl annotation(this, GetTagManager());
    const std::optional<VEK::transf> motion = qrx::detail::rigid_motion_of(matrix_);
    // An empty optional means the matrix is no rigid motion, so the kernel is never called.
    if (!motion) return kNotRigid;

    const std::vector<FACE*> faces = xqrx::GetPointers(faces_);
    if (!KAPI_LOCALOPS_MOVE::faces_through_transform(static_cast<int>(faces.size()), faces.data(), *motion)
             .ok())
        return kMoveFailed;
    if (UsesInterface(QRxTagManager::kAnnotationAgent)) HandOverAnnotatedEntities();
    return {};
}
