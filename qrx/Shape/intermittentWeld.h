#pragma once

#include <utility>
#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

class ObeSegment;

/// The host's remover of its own attributes, which the weld trimming and the weld-face check call on the
/// bodies they copy. The host owns it.
class QRxAttributeStripper {
public:
    QRxAttributeStripper() = default;
    virtual ~QRxAttributeStripper() = default;
    virtual void StripAttributes(const QRxBODY& body) = 0;
    /// `sheet` has one face.
    virtual void StripAttributesFromSheet(const QRxBODY& sheet) = 0;
};

// The pieces of an intermittent weld along a path: from a chosen end, a weld piece of one length, which
// stays, then a gap of another, which goes, and so on across the path's edges. The path itself stays as it
// is: its edges are copied before they are cut. Kept pieces carry a split-edge mark: the edge's place along
// the walk from 1, and the piece's among that edge's from 0.
namespace qrx {

/// Chains the kept pieces of the one path into wire bodies, appended to `segments`. At most `maxCount` full
/// pieces where that is above 0; a last piece that the path's end cuts short stays. `starts` holds the start
/// edge and vertex of the path. Fails with 0xE01201F5 for more than one path, 0xE0120164 for a piece length
/// not above resabs or a negative or non-finite gap, 0xE0120163 without a start, 0xE0120153 when nothing is
/// made. `unused` plays no part.
HuxResult GenerateSplitEdgesForSweepPath(ObeSegment* segment, std::vector<QRxBODY>& paths, GqGePoint3d unused,
                                         int maxCount, double segmentLength, double gapLength,
                                         std::vector<std::pair<QRxEDGE, QRxVERTEX>> starts,
                                         ObeVector<QRxBODY>& segments);
/// Splits a copy of the edge at the point into two pieces, appended, and deletes the edge. The ends of
/// intersection edges keep their marks on the far piece.
HuxResult split_edge_at_point(QRxEDGE& edge, GqGePoint3d& point, ObeVector<QRxEDGE>& pieces);
/// Drops the edges of no length from the body's wires.
HuxResult clean_wire(const QRxBODY& body);
HuxResult reverse_wire(const QRxWIRE& wire);
/// The open end of the path nearer to the point, its edge, and the other end.
bool find_start_edge(const QRxBODY& path, const GqGePoint3d& point, QRxEDGE& startEdge,
                     QRxVERTEX& startVertex, QRxVERTEX& endVertex);
/// Appends the first vertex and each later one at least as near to the point as any before: the last is
/// the nearest.
bool find_start_vertex(const QRxBODY& body, const GqGePoint3d& point, ObeVector<QRxVERTEX>& vertices);
bool find_split_attrib(const QRxEDGE& edge, int& edgeNumber, int& pieceNumber);
/// Removes the split-edge marks from every edge of the bodies, and nothing else.
void remove_split_tags(const ObeVector<QRxBODY>& bodies);
/// How many of the entities connected to `b` are connected to `a` too.
int compare_entities(const QRxENTITY& a, const QRxENTITY& b);

}  // namespace qrx
