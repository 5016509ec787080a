#pragma once

#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_MIDSURF;
}

/// Makes the sheet that lies halfway through the walls of a thin solid, which stays as it is.
class QRxMidSurface : public QRxShape {
public:
    /// The thickness is still to be set.
    QRxMidSurface(const QRxBODY& body, QRxTagManager* tagManager);
    explicit QRxMidSurface(QRxTagManager* tagManager = nullptr);
    ~QRxMidSurface() override;

    void setPartition(ObeRef<QRxPartition> partition) { partition_ = partition; }
    /// Of the thickest wall.
    void setThickness(double thickness) { thickness_ = thickness; }

    /// `midSurface` is a new body in the partition. Each of its faces records the thickness of its wall.
    HuxResult compute(QRxBODY& midSurface);

    /// Appends the body's faces to `faces`, and then the thicknesses of all that are listed there, in single
    /// precision. Stops with false at a face that records none.
    static bool extractThickness(QRxBODY& body, ObeVector<QRxFACE>& faces,
                                 std::vector<double>& minimumThicknesses,
                                 std::vector<double>& maximumThicknesses);

    /// Both do nothing without a tag manager.
    void startAnnotationForCompute();
    void cleanUpAnnotation(ObeRef<QRxPartition> partition);

private:
    ObeRef<QRxPartition> partition_;
    QRxBODY body_;
    double thickness_ = 0;
    std::unique_ptr<VEK::KAPI_MIDSURF> midSurface_;
};
