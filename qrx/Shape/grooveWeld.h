#pragma once

#include "qrx/Shape/weldShape.h"

namespace VEK {
class KAPI_GROOVE_WELD;
}

/// A groove weld: a new solid that fills the gap between the faces of side 1 and those of side 2, along the
/// record's fill direction, or across the radii of coaxial cylinders for a radial fill.
class QRxGrooveWeld : public QRxWeldShape {
public:
    QRxGrooveWeld(ObeRef<QRxPartition> partition, QRxTagManager* tagManager);
    ~QRxGrooveWeld() override;

    void set_weld_data(QRxGrooveWeldData* data);

protected:
    void kapi_create(QRxTagManager* tagManager) override;
    void kapi_delete() override;
    HuxResult kapi_pre_compute() override;
    HuxResult kapi_compute() override;
    /// Reads nothing back.
    HuxResult kapi_post_compute() override { return status(); }
    HuxResult kapi_set_inputs() override;
    HuxResult kapi_add_faces(const ObeVector<QRxFACE>& faces, bool first) override;
    HuxResult kapi_add_all_faces() override;
    HuxResult kapi_set_parameters() override;
    HuxResult kapi_set_intermittent() override { return result_; }
    HuxResult kapi_set_terminations() override { return result_; }
    HuxResult kapi_process_errors(const VEK::outcome& result) override;

private:
    VEK::KAPI_GROOVE_WELD* kernel_ = nullptr;
    QRxGrooveWeldData* data_ = nullptr;
};
