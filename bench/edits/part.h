#pragma once

#include <functional>

#include "platform/obe/database.h"
#include "qrx/session/handles.h"
#include "qrx/session/transactablePartition.h"

namespace bench {

/// A document with one body, which is edited as a host would: in transactions, with an attribute on every
/// face.
class Part : public ObeDatabase {
public:
    using Make = std::function<QRxBODY(ObeRef<QRxPartition>)>;

    explicit Part(const Make& make, bool saveActiveOnly = false);

    /// Runs `edit` in a transaction, and ends the program if it fails.
    void Edit(const std::function<HuxResult()>& edit);
    /// Cuts a hole along z in one transaction.
    void Drill(double x, double y, double radius, double height);

    ObeRef<QRxTransactablePartition> partition;
    QRxBODY body;

private:
    void MarkFaces(const QRxBODY& marked);

    std::int32_t m_last_mark = 0;
};

Part::Make block(double x, double y, double z);

}  // namespace bench
