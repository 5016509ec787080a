#pragma once

#include "platform/vek/math/outcome.h"
#include "qrx/Shape/shape.h"

/// The base of the fillet operations, which compute in three stages. The stages report through the status.
class QRxFilletShape : public QRxShape {
public:
    QRxFilletShape(ObeRef<QRxPartition> partition, QRxTagManager* tagManager)
        : QRxShape(tagManager), partition_(partition) {}
    ~QRxFilletShape() override;

    HuxResult Compute();
    /// A new body that shows the fillets; nothing else changes.
    virtual HuxResult Preview(QRxBODY& body) = 0;
    virtual void Reset() const = 0;
    /// The result of the last computation, preview or stage.
    HuxResult status() const { return status_; }

    /// In preview mode `Compute` makes those fillets that it can, and reports on the new faces.
    bool GetIsForPreview() const { return isForPreview_; }
    void SetIsForPreview(bool preview) { isForPreview_ = preview; }
    /// Bosses and pockets that lie wholly under a fillet reach to it, and do not vanish.
    bool GetPreserveAllFeatures() const { return preserveAllFeatures_; }
    void SetPreserveAllFeatures(bool preserve) { preserveAllFeatures_ = preserve; }
    /// A fillet that is wider than a face rolls along that face's far edge.
    bool GetRollOnMode() const { return rollOnMode_; }
    void SetRollOnMode(bool rollOn) { rollOnMode_ = rollOn; }
    /// Only kept for the host.
    std::int32_t GetPreviewTimeout() const { return previewTimeout_; }
    void SetPreviewTimeout(std::int32_t timeout) { previewTimeout_ = timeout; }

protected:
    virtual HuxResult kapi_pre_compute() = 0;
    virtual HuxResult kapi_compute() = 0;
    virtual HuxResult kapi_post_compute() = 0;
    virtual HuxResult kapi_process_errors(const outcome& result);

    ObeRef<QRxPartition> GetPartition() const { return partition_; }

    HuxResult status_;

private:
    ObeRef<QRxPartition> partition_;
    bool preserveAllFeatures_ = false;
    bool rollOnMode_ = false;
    bool isForPreview_ = false;
    std::int32_t previewTimeout_ = -1;
};
