#pragma once

#include <memory>
#include <vector>

#include "platform/gqge/bBox.h"
#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_RUNOFF;
}

/// Sets up a run-off inside a mould box, from the coedges that it is to start from, and runs the annotation
/// steps for the host's tag manager. It builds no sheet: `qrx::QRxRUNOFF` does.
class QRxRunOffSurface : public QRxShape {
public:
    /// An empty box, whose minimum x exceeds its maximum x, is taken as the point at the origin.
    QRxRunOffSurface(BBox* box, QRxTagManager* tagManager);
    ~QRxRunOffSurface() override;

    /// Replaces the coedges.
    HuxResult set_coedge_set(const std::vector<QRxCOEDGE>& coedges);
    /// Fails without coedges.
    HuxResult compute();

private:
    std::unique_ptr<VEK::KAPI_RUNOFF> runoff_;
    ObeVector<QRxCOEDGE> coedges_;
};
