#pragma once

#include "platform/hux/result.h"
#include "qrx/session/handles.h"

namespace qrx {

/// Joins `tool`, which ends, to `body` at the edges that coincide; with `splitEdges` also where they do so in
/// part. A tool that faces the other way is turned round. A failure changes neither body.
HuxResult stitch(const QRxBODY& body, QRxBODY& tool, bool splitEdges);
/// The same under the given `QRxStitch` setting. It fails, with the bodies joined, where more than two faces
/// meet at an edge.
HuxResult stitch(QRxBODY& blank, QRxBODY& tool, bool splitEdges, bool trackMerges);

/// Tells attributes whether to follow the merges of a stitch. The scope ends by clearing the setting, so that
/// scopes do not nest.
class QRxStitch {
public:
    explicit QRxStitch(bool trackMerges);
    ~QRxStitch();
    QRxStitch(const QRxStitch&) = delete;
    QRxStitch& operator=(const QRxStitch&) = delete;

    static bool StitchTrackMerges();
};

/// Tells attributes whether to follow edges and vertices too. These scopes do not nest either.
class QRxTrackEdgesAndVertices {
public:
    explicit QRxTrackEdgesAndVertices(bool track);
    ~QRxTrackEdgesAndVertices();
    QRxTrackEdgesAndVertices(const QRxTrackEdgesAndVertices&) = delete;
    QRxTrackEdgesAndVertices& operator=(const QRxTrackEdgesAndVertices&) = delete;

    static bool TrackEdgesAndVertices();
};

}  // namespace qrx
