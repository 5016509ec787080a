#pragma once

#include <utility>
#include <vector>

#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "platform/vek/api/intersectors.h"
#include "qrx/session/handles.h"

class QRxPartition;

namespace qrx {

/// Pairs the faces, and edges, of two bodies that coincide within a tolerance, whichever way they face or
/// run.
class QRxMatchFaces {
public:
    using Matches = std::vector<std::pair<QRxENTITY, QRxENTITY>>;

    QRxMatchFaces(ObeRef<QRxPartition> partition, const QRxBODY& first, const QRxBODY& second,
                  double tolerance);

    /// Appends the pairs, whose first entity is of the first body. `edgeMatches` may be null.
    HuxResult computeMatches(Matches& faceMatches, Matches* edgeMatches);

private:
    KAPI_MATCH_FACES matcher_;
};

}  // namespace qrx
