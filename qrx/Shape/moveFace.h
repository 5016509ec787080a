#pragma once

#include "platform/gqge/matrix3d.h"
#include "qrx/Shape/shape.h"

/// Moves faces rigidly; their neighbours are extended or trimmed to follow.
class QRxMoveFace : public QRxShape {
public:
    explicit QRxMoveFace(QRxTagManager* tagManager = nullptr);
    ~QRxMoveFace() override;

    HuxResult set_face_set(const ObeVector<QRxFACE>& faces);
    HuxResult set_matrix(const GqGeMatrix3d& matrix);

    /// Fails for a matrix that scales.
    HuxResult compute();

private:
    GqGeMatrix3d matrix_ = GqGeMatrix3d::kIdentity;
    ObeVector<QRxFACE> faces_;
};
