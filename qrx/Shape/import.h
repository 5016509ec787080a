#pragma once

#include <list>

#include "platform/vek/api/import.h"
#include "qrx/Shape/shape.h"

/// Builds a body from the host's description of it, in the active partition.
class QRxImport : public QRxShape {
public:
    explicit QRxImport(QRxTagManager* tagManager = nullptr);
    ~QRxImport() override = default;

    /// Appends the import's findings, and writes `body` only on success. The objects that `data` hands out
    /// are deleted; `data` itself stays.
    HuxResult compute(BodyDataInterface* data, QRxBODY& body, std::list<ImportResult>& results);
    /// Only hands the annotated entities to the tag manager again.
    HuxResult compute();
};
