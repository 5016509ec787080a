/*
 * Joins two rims of a mesh by a band of four-sided faces. bridgeSide turns picked items into a
 * side, either a chain of border edges or a patch of faces with its rim; alignBridge compares the
 * two sides and chooses where closed rims start; buildBridge makes the band from that alignment.
 * They have to run in this order, as each reads what the one before filled in. buildBridge edits a
 * copy, so a failure leaves the caller's data as it was.
 */
#include "platform/tspline/engine/bridge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "platform/tspline/engine/edits.h"
#include "platform/tspline/engine/match.h"

namespace tsengine {

namespace {

constexpr std::uint8_t kDone = 1, kBadSide = 6, kFailed = 16, kMixed = 26, kMismatch = 30;

// The position of the vertex's grip, divided by its weight: {2, 4, 6, 2} gives {1, 2, 3}. A weight
// of 0 counts as 1, which avoids a division by zero.
Vec3 centralPoint(const Mesh& m, std::uint32_t v) {
    const Hpoint& h = m.grips[m.vertices[v].grip].point;
    const double w = h[3] != 0 ? h[3] : 1;
    return {h[0] / w, h[1] / w, h[2] / w};
}

double distance(const Vec3& a, const Vec3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

std::uint8_t edgeSide(const Mesh& m, const std::vector<std::uint32_t>& edges, BridgeSide& side) {
    const auto chain = borderChain(m, edges);
    if (!chain) return kBadSide;
    side.vertices = chain->vertices;
    side.edges = chain->edges;
    side.closed = chain->closed;
    if (side.closed) side.vertices.pop_back();
    // The rim runs as its border links do.
    const std::uint32_t first = m.edges[side.edges.front()].link;
    // The chain runs against its links, so it is turned. A closed rim keeps its first vertex: 0 1
    // 2 3 becomes 0 3 2 1, and the edges 01 12 23 30 become 30 23 12 01, so edge i still starts at
    // vertex i. An open one is reversed whole.
    if (m.links[first].tail != side.vertices.front()) {
        std::reverse(side.edges.begin(), side.edges.end());
        if (side.closed) {
            std::reverse(side.vertices.begin() + 1, side.vertices.end());
        } else {
            std::reverse(side.vertices.begin(), side.vertices.end());
        }
    }
    return kDone;
}

std::uint8_t faceSide(const Mesh& m, const std::vector<std::uint32_t>& faces, BridgeSide& side) {
    const std::set<std::uint32_t> inside(faces.begin(), faces.end());
    if (inside.size() != faces.size()) return kBadSide;
    // The rim: the links of the faces around the disc, which become border links once it is gone.
    std::map<std::uint32_t, std::uint32_t> fromTail;
    for (const std::uint32_t f : faces)
        for (const std::uint32_t l : m.faceLinks(f)) {
            const std::uint32_t twin = m.links[l].twin;
            if (twin == kNone) return kBadSide;  // the disc reaches the surface's border
            if (inside.count(m.links[twin].face)) continue;
            // Two rim links from one vertex mean that the rim touches itself there; the walk below
            // needs a single next link per vertex.
            if (!fromTail.emplace(m.links[twin].tail, twin).second) return kBadSide;
        }
    if (fromTail.empty()) return kBadSide;
    const std::uint32_t start = fromTail.begin()->second;
    std::uint32_t link = start;
    // Follows the rim from head to tail, starting at its lowest vertex index. The size test ends a
    // walk that does not return to its start; it is then one link too long and is refused below.
    do {
        side.vertices.push_back(m.links[link].tail);
        side.edges.push_back(m.links[link].edge);
        const auto next = fromTail.find(m.head(link));
        if (next == fromTail.end()) return kBadSide;
        link = next->second;
    } while (link != start && side.edges.size() <= fromTail.size());
    if (side.edges.size() != fromTail.size()) return kBadSide;  // more than one rim
    // One piece: the faces reach one another across their edges.
    std::set<std::uint32_t> reached{faces.front()};
    std::vector<std::uint32_t> queue{faces.front()};
    while (!queue.empty()) {
        const std::uint32_t f = queue.back();
        queue.pop_back();
        for (const std::uint32_t l : m.faceLinks(f)) {
            const std::uint32_t twin = m.links[l].twin;
            const std::uint32_t g = twin == kNone ? kNone : m.links[twin].face;
            if (inside.count(g) && reached.insert(g).second) queue.push_back(g);
        }
    }
    // The single rim does not prove this: a separate closed shell among the faces has no rim of
    // its own and would pass the count above.
    if (reached.size() != inside.size()) return kBadSide;
    side.faces = faces;
    side.closed = true;
    return kDone;
}

// The vertices of a side, and of its disc's faces.
std::set<std::uint32_t> verticesOf(const Mesh& m, const BridgeSide& side) {
    std::set<std::uint32_t> out(side.vertices.begin(), side.vertices.end());
    for (const std::uint32_t f : side.faces)
        for (const std::uint32_t v : m.faceVertices(f)) out.insert(v);
    return out;
}

}  // namespace

// Edges (kind 0) and faces (kind 1) must not be mixed: that gives 26, as does an empty list, while
// another kind or a missing item gives 6. A failure can leave `side` partly filled, so read it
// only after 1.
std::uint8_t bridgeSide(const Mesh& m, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& items,
                        BridgeSide& side) {
    side = BridgeSide{};
    if (items.empty()) return kMixed;
    std::vector<std::uint32_t> edges, faces;
    for (const auto& [index, kind] : items) {
        if (kind == 0 && m.exists(index, Kind::kEdge))
            edges.push_back(index);
        else if (kind == 1 && m.exists(index, Kind::kFace))
            faces.push_back(index);
        else
            return kBadSide;
    }
    if (!edges.empty() && !faces.empty()) return kMixed;
    return edges.empty() ? faceSide(m, faces, side) : edgeSide(m, edges, side);
}

// The order of the steps matters, because `start` counts in the rim as already reversed for side
// 1. A closed rim 0 1 2 3 on side 1 becomes 0 3 2 1, a start of 1 makes it 3 2 1 0, and `backward`
// then gives 3 0 1 2. Open rims ignore both settings.
std::vector<std::uint32_t> BridgeAlignment::aligned(int k) const {
    const BridgeSide& s = sides[k];
    std::vector<std::uint32_t> rim = s.vertices;
    // Side 1 pairs against its border links.
    if (k == 1) {
        if (s.closed)
            std::reverse(rim.begin() + 1, rim.end());
        else
            std::reverse(rim.begin(), rim.end());
    }
    if (s.closed && !rim.empty())
        std::rotate(rim.begin(), rim.begin() + static_cast<std::ptrdiff_t>(start[k] % rim.size()), rim.end());
    if (backward[k] && s.closed && rim.size() > 1) std::reverse(rim.begin() + 1, rim.end());
    return rim;
}

std::uint32_t BridgeAlignment::orientEdge(const Mesh& m, int k) const {
    const auto rim = aligned(k);
    if (rim.size() < 2) return kNone;
    const std::uint32_t link = m.findLink(rim[0], rim[1]);
    const std::uint32_t back = m.findLink(rim[1], rim[0]);
    return link != kNone ? m.links[link].edge : back != kNone ? m.links[back].edge : kNone;
}

std::uint8_t alignBridge(const Mesh& mesh0, const Mesh& mesh1, bool sameSurface, BridgeAlignment& a) {
    const BridgeSide& s0 = a.sides[0];
    const BridgeSide& s1 = a.sides[1];
    if (s0.edges.size() != s1.edges.size() || s0.closed != s1.closed) return kMismatch;
    // Vertex indices can be compared only within one mesh. A vertex common to both sides, or to
    // their faces, rules the bridge out.
    if (sameSurface) {
        const auto v0 = verticesOf(mesh0, s0), v1 = verticesOf(mesh1, s1);
        const bool shared =
            std::any_of(v0.begin(), v0.end(), [&](std::uint32_t v) { return v1.count(v) > 0; });
        if (shared) return kFailed;
    }
    // Reset before `aligned` is called, since it reads these fields; the index i found below is
    // then a start in the unrotated rim. Of equally near vertices the first is kept.
    a.start[0] = a.start[1] = 0;
    a.backward[0] = a.backward[1] = false;
    if (s0.closed) {
        const Vec3 first = centralPoint(mesh0, s0.vertices.front());
        const auto rim = a.aligned(1);
        double best = HUGE_VAL;
        for (std::size_t i = 0; i < rim.size(); ++i) {
            const double d = distance(first, centralPoint(mesh1, rim[i]));
            if (d < best) best = d, a.start[1] = i;
        }
    }
    return kDone;
}

std::uint8_t buildBridge(SurfaceData& data, const BridgeAlignment& a, int segments, double rotations) {
    if (segments < 1 || !std::isfinite(rotations)) return kBadSide;
    if (a.backward[0] != a.backward[1]) return kFailed;  // the band would turn one side inside out
    // Turning both sides leaves the same vertex pairs, merely in the opposite order, so the band
    // is built with both flags off.
    BridgeAlignment forward = a;
    forward.backward[0] = forward.backward[1] = false;
    const std::vector<std::uint32_t> rimA = forward.aligned(0), rimB = forward.aligned(1);
    if (rimA.size() != rimB.size() || rimA.size() < 2) return kFailed;
    SurfaceData probe = data;
    Mesh& m = probe.mesh;
    const bool closed = a.sides[0].closed;
    const std::size_t count = rimA.size();
    const std::size_t spans = closed ? count : count - 1;
    // The spacing along the band comes from side 0's edges and is read before the patches are
    // deleted. A closed rim of 4 vertices has 4 spans, an open one 3.
    std::vector<double> intervals;
    for (std::size_t i = 0; i < spans; ++i) {
        const std::uint32_t l = m.findLink(rimA[i], rimA[(i + 1) % count]);
        intervals.push_back(l == kNone ? 1.0 : m.edges[m.links[l].edge].interval);
    }
    for (const int k : {0, 1})
        for (const std::uint32_t f : a.sides[k].faces) m.deleteFace(f);

    // Rings between the rims, turned about the line through their centres.
    std::vector<Vec3> pa, pb;
    Vec3 ca{0, 0, 0}, cb{0, 0, 0};
    for (std::size_t i = 0; i < count; ++i) {
        pa.push_back(centralPoint(m, rimA[i]));
        pb.push_back(centralPoint(m, rimB[i]));
        for (int c = 0; c < 3; ++c) ca[c] += pa.back()[c] / count, cb[c] += pb.back()[c] / count;
    }
    Vec3 axis{cb[0] - ca[0], cb[1] - ca[1], cb[2] - ca[2]};
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const bool turn = closed && rotations != 0 && length > 0;
    if (length > 0) axis = {axis[0] / length, axis[1] / length, axis[2] / length};
    std::vector<std::vector<std::uint32_t>> rings{rimA};
    // Makes the rings between the rims: 3 segments give two, at t = 1/3 and 2/3, turned by 120 and
    // 240 degrees for one rotation. With 1 segment there is no ring, and `rotations` has no
    // effect.
    for (int k = 1; k < segments; ++k) {
        const double t = static_cast<double>(k) / segments;
        const double angle = turn ? 2 * M_PI * rotations * t : 0;
        const double c = std::cos(angle), s = std::sin(angle);
        std::vector<std::uint32_t> ring;
        for (std::size_t i = 0; i < count; ++i) {
            Vec3 centre{}, p{};
            for (int d = 0; d < 3; ++d) {
                centre[d] = ca[d] + t * (cb[d] - ca[d]);
                p[d] = pa[i][d] + t * (pb[i][d] - pa[i][d]) - centre[d];
            }
            // Rodrigues' turn about the axis.
            const Vec3 x{axis[1] * p[2] - axis[2] * p[1], axis[2] * p[0] - axis[0] * p[2],
                         axis[0] * p[1] - axis[1] * p[0]};
            const double along = axis[0] * p[0] + axis[1] * p[1] + axis[2] * p[2];
            Hpoint q{};
            for (int d = 0; d < 3; ++d) q[d] = centre[d] + p[d] * c + x[d] * s + axis[d] * along * (1 - c);
            q[3] = 1;
            ring.push_back(m.addVertex(q));
        }
        rings.push_back(std::move(ring));
    }
    rings.push_back(rimB);
    try {
        for (int k = 0; k < segments; ++k)
            for (std::size_t i = 0; i < spans; ++i) {
                const std::size_t j = (i + 1) % count;
                const auto& near = rings[static_cast<std::size_t>(k)];
                const auto& far = rings[static_cast<std::size_t>(k + 1)];
                // Neighbouring faces must run along a shared edge in opposite directions. Rim A
                // runs as the links already there, from i to j, so the new face goes from j to i
                // on it; rim B was reversed by `aligned`, so there it goes from i to j. Edges
                // along the rims take the rim's interval, those across take 1.
                m.addFace({near[j], near[i], far[i], far[j]}, {true, true, true, true},
                          {intervals[i], 1.0, intervals[i], 1.0});
            }
    } catch (const std::invalid_argument&) {
        return kFailed;
    }
    std::string why;
    if (!m.isValid(&why)) return kFailed;
    // The band is no mirror image of anything: reflections that it would break are frozen.
    probe.reflections.clear();
    // Deleted faces may still be named in the sets, so these are tidied before the copy replaces
    // the caller's data.
    dropMissingSetItems(probe);
    data = std::move(probe);
    return kDone;
}

}  // namespace tsengine
