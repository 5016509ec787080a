#pragma once

#include "qrx/Shape/weldShape.h"

namespace VEK {
class KAPI_FILLET_WELD;
}

/// A fillet weld in the corners where the faces of side 1 meet those of side 2: along an edge they share, or
/// where bodies touch. The weld is a new solid whose faces in contact lie on the components' faces, so that a
/// union with them is one lump. After `compute` the record holds the weld's start and leg directions, its
/// length and its counts.
class QRxFilletWeld : public QRxWeldShape {
public:
    QRxFilletWeld(ObeRef<QRxPartition> partition, QRxTagManager* tagManager);
    ~QRxFilletWeld() override;

    void set_weld_data(QRxFilletWeldData* data);

protected:
    void kapi_create(QRxTagManager* tagManager) override;
    void kapi_delete() override;
    HuxResult kapi_pre_compute() override;
    HuxResult kapi_compute() override;
    HuxResult kapi_post_compute() override;
    HuxResult kapi_set_inputs() override;
    HuxResult kapi_add_faces(const ObeVector<QRxFACE>& faces, bool first) override;
    HuxResult kapi_add_all_faces() override;
    HuxResult kapi_set_parameters() override;
    HuxResult kapi_set_intermittent() override;
    HuxResult kapi_set_terminations() override;
    HuxResult kapi_process_errors(const VEK::outcome& result) override;

private:
    VEK::KAPI_FILLET_WELD* kernel_ = nullptr;
    QRxFilletWeldData* data_ = nullptr;
};
