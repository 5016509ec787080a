#include "qrx/construction/stitching.h"

#include "platform/vek/api/topology.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/construction/detail/kernelEdit.h"

namespace qrx {
namespace {

constexpr HuxError kMissingBody{"stitch", 0xE0120163, 30};
constexpr HuxError kNotManifold{"stitch", 0xE0120120, 52};

bool stitchTracksMerges = false;
bool tracksEdgesAndVertices = false;

outcome stitch_either_way(BODY* body, BODY* tool, bool splitEdges) {
    if (KAPI_LEGACY::stitch_bodies(body, tool, splitEdges).ok()) return {};
    // One call, so that a second failure also takes the reversal back.
    return VEK::api_call([&] {
        VEK::check_outcome(KAPI_TOPT::reverse_body(tool));
        VEK::check_outcome(KAPI_LEGACY::stitch_bodies(body, tool, splitEdges));
    });
}

}  // namespace

HuxResult stitch(const QRxBODY& body, QRxBODY& tool, bool splitEdges) {
    return detail::edit(
        body, [&](BODY* blank) { return stitch_either_way(blank, xqrx::GetPointer(tool), splitEdges); });
}

HuxResult stitch(QRxBODY& blank, QRxBODY& tool, bool splitEdges, bool trackMerges) {
    const QRxStitch setting(trackMerges);
    if (blank.IsNULL() || tool.IsNULL()) return kMissingBody;
    HUX_RETURN_UNLESS_OK(stitch(blank, tool, splitEdges));
    for (const EDGE* edge : VEK::edges_of(xqrx::GetPointer(blank))) {
        if (edge->coedges().size() > 2) return kNotManifold;
    }
    return {};
}

QRxStitch::QRxStitch(bool trackMerges) { stitchTracksMerges = trackMerges; }
QRxStitch::~QRxStitch() { stitchTracksMerges = false; }
bool QRxStitch::StitchTrackMerges() { return stitchTracksMerges; }

QRxTrackEdgesAndVertices::QRxTrackEdgesAndVertices(bool track) { tracksEdgesAndVertices = track; }
QRxTrackEdgesAndVertices::~QRxTrackEdgesAndVertices() { tracksEdgesAndVertices = false; }
bool QRxTrackEdgesAndVertices::TrackEdgesAndVertices() { return tracksEdgesAndVertices; }

}  // namespace qrx
