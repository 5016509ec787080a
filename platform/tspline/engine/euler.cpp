#include "platform/tspline/engine/euler.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>

#include <Eigen/Dense>
#include <Eigen/OrderingMethods>
#include <Eigen/SparseQR>

#include "platform/tspline/engine/edits.h"
#include "platform/tspline/engine/extraction.h"
#include "platform/tspline/engine/symmetry.h"

namespace tsengine {

namespace {

constexpr double kEps = 1e-9;

Hpoint lerp(const Hpoint& a, const Hpoint& b, double f) {
    Hpoint r{};
    for (std::size_t k = 0; k < 4; ++k) r[k] = a[k] + f * (b[k] - a[k]);
    return r;
}

const Hpoint& central(const Mesh& m, std::uint32_t v) { return m.grips[m.vertices[v].grip].point; }

std::array<double, 3> cartesian(const Hpoint& h) { return {h[0] / h[3], h[1] / h[3], h[2] / h[3]}; }

template <class T>
void uniqueSorted(std::vector<T>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// ---------------------------------------------------------------------------------------------------------------
// Mirror images of the input, before an edit.

std::uint32_t imageOf(const std::vector<std::uint32_t>& pairs, std::uint32_t x) {
    return x < pairs.size() && pairs[x] != kNone ? pairs[x] : x;
}

/// The image of a point on an edge under a reflection: at the same share of the image edge. A file may pair
/// edges of different intervals; by shares the image of the image is the point again.
EdgePoint imagePoint(const Mesh& m, const Reflection& r, const EdgePoint& p) {
    const std::uint32_t e = imageOf(r.edges, p.edge);
    const std::uint32_t tail = m.links[m.edges[p.edge].link].tail;
    const bool same = m.links[m.edges[e].link].tail == imageOf(r.vertices, tail);
    const double from = m.edges[p.edge].interval, to = m.edges[e].interval;
    const double s = from == to ? p.s : p.s / from * to;
    return {e, same ? s : to - s};
}

void dropDeadSetItems(SurfaceData& data, const std::map<std::uint32_t, std::uint32_t>& welded) {
    for (GeometrySet& s : data.sets)
        if (s.kind == Kind::kVertex)
            for (std::uint32_t& v : s.items)
                for (std::size_t guard = 0; welded.count(v) && guard <= welded.size(); ++guard)
                    v = welded.at(v);
    dropMissingSetItems(data);
    for (GeometrySet& s : data.sets) uniqueSorted(s.items);
}

// ---------------------------------------------------------------------------------------------------------------
// The two Euler steps that cut: an edge at a point, a face between two vertices of its loop.

/// Splits an edge at s from the tail of its origin link; the edge keeps the piece at that tail. Answers the
/// new vertex, whose central grip is `point`.
std::uint32_t splitEdgeAt(Mesh& m, std::uint32_t e, double s, const Hpoint& point) {
    const std::uint32_t l = m.edges[e].link, t = m.links[l].twin;
    const double d = m.edges[e].interval;
    const std::uint32_t v = m.addVertex(point);
    const auto e2 = static_cast<std::uint32_t>(m.edges.size());
    m.edges.push_back({true, kNone, d - s, m.edges[e].crease});
    m.edges[e].interval = s;
    const auto l2 = static_cast<std::uint32_t>(m.links.size());
    Link x;
    x.live = true, x.tail = v, x.next = m.links[l].next, x.edge = e2, x.face = m.links[l].face,
    x.corner = false;
    m.links.push_back(x);
    m.links[l].next = l2;
    m.edges[e2].link = l2;
    m.vertices[v].link = l2;
    std::uint32_t t2 = kNone;
    if (t != kNone) {
        t2 = static_cast<std::uint32_t>(m.links.size());
        Link y;
        y.live = true, y.tail = v, y.next = m.links[t].next, y.edge = e, y.face = m.links[t].face,
        y.corner = false;
        m.links.push_back(y);
        m.links[t].next = t2;
        m.links[t].edge = e2;
        m.links[l].twin = t2, m.links[t2].twin = l;
        m.links[l2].twin = t, m.links[t].twin = l2;
    }
    // A tangent grip at the far end of a link now hangs off the link's second piece.
    for (Grip& g : m.grips) {
        if (!g.live || g.role == GripRole::kCentral) continue;
        if (g.key == gripKey(l, false)) g.key = gripKey(l2, false);
        if (t != kNone && g.key == gripKey(t, false)) g.key = gripKey(t2, false);
    }
    m.reindex();
    return v;
}

/// The link of a face whose tail is the vertex, or kNone.
std::uint32_t linkFrom(const Mesh& m, std::uint32_t face, std::uint32_t vertex) {
    for (const std::uint32_t l : m.faceLinks(face))
        if (m.links[l].tail == vertex) return l;
    return kNone;
}

/// Cuts a face along a new edge from p to q (both on its loop, not neighbours on it). The face keeps the part
/// that holds its first corner; answers the new face, with the new edge in `edge`.
std::uint32_t splitFaceAt(Mesh& m, std::uint32_t f, std::uint32_t p, std::uint32_t q, double interval,
                          std::uint32_t* edge) {
    const std::uint32_t lp = linkFrom(m, f, p), lq = linkFrom(m, f, q);
    if (lp == kNone || lq == kNone || p == q || m.head(lp) == q || m.head(lq) == p) return kNone;
    const std::uint32_t pp = m.prev(lp), pq = m.prev(lq);
    const auto ne = static_cast<std::uint32_t>(m.edges.size());
    m.edges.push_back({true, kNone, interval > 0 ? interval : 1.0, false});
    const auto n1 = static_cast<std::uint32_t>(m.links.size()), n2 = n1 + 1;
    Link a, b;
    a.live = b.live = true;
    a.tail = p, a.next = lq, a.edge = ne, a.face = f, a.corner = true, a.twin = n2;
    b.tail = q, b.next = lp, b.edge = ne, b.face = f, b.corner = true, b.twin = n1;
    m.links.push_back(a);
    m.links.push_back(b);
    m.links[pp].next = n1;
    m.links[pq].next = n2;
    m.links[lp].corner = m.links[lq].corner = true;
    m.edges[ne].link = n1;
    // Part A runs n1, lq, ..., pp; part B runs n2, lp, ..., pq.
    std::vector<std::uint32_t> partB;
    for (std::uint32_t l = n2;;) {
        partB.push_back(l);
        l = m.links[l].next;
        if (l == n2 || partB.size() > m.links.size()) break;
    }
    const bool firstInB = std::find(partB.begin(), partB.end(), m.faces[f].link) != partB.end();
    const auto g = static_cast<std::uint32_t>(m.faces.size());
    m.faces.push_back({true, kNone});
    std::vector<std::uint32_t> moved;
    if (firstInB) {
        for (std::uint32_t l = n1;;) {
            moved.push_back(l);
            l = m.links[l].next;
            if (l == n1 || moved.size() > m.links.size()) break;
        }
    } else {
        moved = partB;
    }
    for (const std::uint32_t l : moved) m.links[l].face = g;
    // The new face starts at the old corner that follows the new edge.
    m.faces[g].link = firstInB ? lq : lp;
    if (edge) *edge = ne;
    m.reindex();
    return g;
}

/// Index positions of the tails of a face's links in its own frame (first corner at 0, first side along +s).
std::vector<std::array<double, 2>> indexPositions(const Mesh& m, std::uint32_t face) {
    static constexpr int kDir[4][2]{{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    std::vector<std::array<double, 2>> out;
    std::array<double, 2> at{0, 0};
    int dir = 0;
    bool first = true;
    for (const std::uint32_t l : m.faceLinks(face)) {
        if (!first && m.links[l].corner) dir = (dir + 1) % 4;
        first = false;
        out.push_back(at);
        const double d = m.edges[m.links[l].edge].interval;
        at[0] += d * kDir[dir][0], at[1] += d * kDir[dir][1];
    }
    return out;
}

/// The interval of a new edge from p to q across a face: their distance in the face's index space.
double crossing(const Mesh& m, std::uint32_t face, std::uint32_t p, std::uint32_t q) {
    const auto links = m.faceLinks(face);
    const auto at = indexPositions(m, face);
    std::optional<std::array<double, 2>> a, b;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (m.links[links[i]].tail == p) a = at[i];
        if (m.links[links[i]].tail == q) b = at[i];
    }
    if (!a || !b) return 1.0;
    const double d = std::abs((*a)[0] - (*b)[0]) + std::abs((*a)[1] - (*b)[1]);
    return d > kEps ? d : 1.0;
}

// ---------------------------------------------------------------------------------------------------------------
// Cutting along sequences of points, with their mirror images.

/// A point of a cut: an existing vertex, or a point on an edge of the mesh before the cut.
struct CutPoint {
    std::uint32_t vertex = kNone;
    EdgePoint point;
    bool operator<(const CutPoint& o) const {
        if (vertex != o.vertex) return vertex < o.vertex;
        if (point.edge != o.point.edge) return point.edge < o.point.edge;
        return point.s < o.point.s - kEps;
    }
};

CutPoint imageCut(const Mesh& m, const Reflection& r, const CutPoint& c) {
    if (c.vertex != kNone) return {imageOf(r.vertices, c.vertex), {}};
    return {kNone, imagePoint(m, r, c.point)};
}

/// Where a vertex of the mesh lies in an original face's square.
std::optional<std::array<double, 2>> placeOf(const Mesh& before, const EditRecord& record, std::uint32_t face,
                                             std::uint32_t vertex) {
    if (const auto it = record.places.find(vertex); it != record.places.end()) {
        const auto jt = it->second.find(face);
        if (jt != it->second.end()) return jt->second;
        return std::nullopt;
    }
    if (vertex < before.vertices.size() && before.vertices[vertex].live)
        return facePosition(before, face, vertex);
    return std::nullopt;
}

std::uint32_t rootFace(const EditRecord& record, std::uint32_t f) {
    for (std::size_t guard = 0; guard <= record.parentFace.size(); ++guard) {
        const auto it = record.parentFace.find(f);
        if (it == record.parentFace.end()) break;
        f = it->second;
    }
    return f;
}

/// Cuts the mesh along each sequence of points: splits edges at the points (new grips on the line between the
/// edge's ends) and joins consecutive points that share a face. The sequences are closed under the
/// reflections first. Fills the record's places and parents against `before`.
std::uint8_t cutSequences(SurfaceData& data, std::vector<std::vector<CutPoint>> sequences, EditRecord& record,
                          std::vector<std::uint32_t>* newEdges = nullptr, const Mesh* origin = nullptr) {
    const SurfaceData before = data;
    const Mesh& orig = origin ? *origin : before.mesh;
    Mesh& m = data.mesh;
    for (const auto& seq : sequences)
        for (const CutPoint& c : seq) {
            if (c.vertex != kNone && !m.exists(c.vertex, Kind::kVertex)) return kMissing;
            if (c.vertex == kNone) {
                if (!m.exists(c.point.edge, Kind::kEdge)) return kMissing;
                if (!(c.point.s > kEps && c.point.s < m.edges[c.point.edge].interval - kEps))
                    return kBadArgument;
            }
        }
    // Mirror images, and the pairs of the new vertices they make.
    std::vector<std::vector<std::pair<CutPoint, CutPoint>>> imagePairs(data.reflections.size());
    {
        // Reflections generate at most 2^n images of each sequence; more means that they do not map the mesh
        // onto itself, and the closure would never end.
        const std::size_t most = sequences.size() << std::min<std::size_t>(data.reflections.size(), 16);
        std::set<std::vector<CutPoint>> seen(sequences.begin(), sequences.end());
        for (std::size_t i = 0; i < sequences.size(); ++i)
            for (std::size_t ri = 0; ri < data.reflections.size(); ++ri) {
                if (sequences.size() > most) return kRefused;
                std::vector<CutPoint> image;
                for (const CutPoint& c : sequences[i]) {
                    image.push_back(imageCut(m, data.reflections[ri], c));
                    imagePairs[ri].emplace_back(c, image.back());
                }
                if (seen.insert(image).second) sequences.push_back(image);
            }
    }
    // Split each original edge at its points in order of s.
    std::map<std::uint32_t, std::vector<std::pair<double, std::uint32_t>>> along;  // edge -> (s, vertex)
    std::map<std::uint32_t, std::uint32_t> firstEnd, lastEnd;
    for (const auto& seq : sequences)
        for (const CutPoint& c : seq)
            if (c.vertex == kNone) along[c.point.edge];
    std::map<CutPoint, std::uint32_t> made;
    for (auto& [e, points] : along) {
        const std::uint32_t a = m.links[m.edges[e].link].tail, b = m.head(m.edges[e].link);
        const double d = m.edges[e].interval;
        std::vector<std::uint32_t> faces;
        for (const std::uint32_t f : before.mesh.edgeFaces(e))
            if (orig.exists(rootFace(record, f), Kind::kFace)) faces.push_back(rootFace(record, f));
        std::vector<double> ss;
        for (const auto& seq : sequences)
            for (const CutPoint& c : seq)
                if (c.vertex == kNone && c.point.edge == e) ss.push_back(c.point.s);
        std::sort(ss.begin(), ss.end());
        std::vector<std::pair<double, std::uint32_t>> stops{{0.0, a}, {d, b}};
        for (const double s : ss) {
            bool known = false;
            for (const auto& stop : stops) known = known || std::abs(stop.first - s) <= kEps;
            if (known) continue;
            std::size_t i = 0;
            while (i + 1 < stops.size() && stops[i + 1].first < s) ++i;
            const auto [s0, v0] = stops[i];
            const auto [s1, v1] = stops[i + 1];
            std::uint32_t link = m.findLink(v0, v1);
            if (link == kNone) link = m.findLink(v1, v0);
            if (link == kNone) return kRefused;
            const std::uint32_t piece = m.links[link].edge;
            const bool forward = m.links[m.edges[piece].link].tail == v0;
            const Hpoint point = lerp(central(m, a), central(m, b), s / d);
            const std::uint32_t v = splitEdgeAt(m, piece, forward ? s - s0 : s1 - s, point);
            for (const std::uint32_t f : faces) {
                const auto pa = placeOf(orig, record, f, a), pb = placeOf(orig, record, f, b);
                if (pa && pb)
                    record.places[v][f] = {(*pa)[0] + s / d * ((*pb)[0] - (*pa)[0]),
                                           (*pa)[1] + s / d * ((*pb)[1] - (*pa)[1])};
            }
            stops.insert(stops.begin() + static_cast<std::ptrdiff_t>(i + 1), {s, v});
        }
        points = stops;
    }
    auto vertexOf = [&](const CutPoint& c) -> std::uint32_t {
        if (c.vertex != kNone) return c.vertex;
        for (const auto& [s, v] : along[c.point.edge])
            if (std::abs(s - c.point.s) <= kEps) return v;
        return kNone;
    };
    // Join consecutive points that share a face.
    for (const auto& seq : sequences)
        for (std::size_t i = 0; i + 1 < seq.size(); ++i) {
            const std::uint32_t p = vertexOf(seq[i]), q = vertexOf(seq[i + 1]);
            if (p == kNone || q == kNone || p == q) continue;
            if (m.findLink(p, q) != kNone || m.findLink(q, p) != kNone) continue;
            std::uint32_t face = kNone;
            for (const std::uint32_t f : m.vertexFaces(p))
                if (linkFrom(m, f, q) != kNone) face = f;
            if (face == kNone) continue;
            std::uint32_t edge = kNone;
            const std::uint32_t g = splitFaceAt(m, face, p, q, crossing(m, face, p, q), &edge);
            if (g == kNone) return kRefused;
            record.parentFace[g] = face;
            if (newEdges) newEdges->push_back(edge);
        }
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> pairs(data.reflections.size());
    for (std::size_t ri = 0; ri < imagePairs.size(); ++ri)
        for (const auto& [a, b] : imagePairs[ri])
            if (a.vertex == kNone || b.vertex == kNone) pairs[ri].emplace_back(vertexOf(a), vertexOf(b));
    repairReflections(data, pairs, {});
    return kDone;
}

// ---------------------------------------------------------------------------------------------------------------
// Knot lines: from a point on an edge, straight across four-sided faces.

struct Frame {
    std::vector<std::uint32_t> links;
    std::vector<int> side;
    std::vector<double> offset;  ///< where each link starts along its side
    std::array<double, 4> length{};
};

std::optional<Frame> sidesOf(const Mesh& m, std::uint32_t face) {
    if (m.cornerCount(face) != 4) return std::nullopt;
    Frame fr;
    fr.links = m.faceLinks(face);
    int side = -1;
    for (const std::uint32_t l : fr.links) {
        if (m.links[l].corner) ++side;
        fr.side.push_back(side);
        fr.offset.push_back(fr.length[static_cast<std::size_t>(side)]);
        fr.length[static_cast<std::size_t>(side)] += m.edges[m.links[l].edge].interval;
    }
    return fr;
}

/// The offset along `link` from its tail of a point on its edge.
double alongLink(const Mesh& m, std::uint32_t link, const EdgePoint& p) {
    return m.edges[p.edge].link == link ? p.s : m.edges[p.edge].interval - p.s;
}

/// A point on the side of a face `at` from the side's start: on an edge, or at a vertex.
CutPoint pointOnSide(const Mesh& m, const Frame& fr, int side, double at, std::uint32_t* link) {
    for (std::size_t i = 0; i < fr.links.size(); ++i) {
        if (fr.side[i] != side) continue;
        const std::uint32_t l = fr.links[i];
        const std::uint32_t e = m.links[l].edge;
        const double d = m.edges[e].interval;
        const double o = at - fr.offset[i];
        if (std::abs(o) <= kEps) return {m.links[l].tail, {}};
        if (std::abs(o - d) <= kEps) return {m.head(l), {}};
        if (o > 0 && o < d) {
            if (link) *link = l;
            return {kNone, {e, m.edges[e].link == l ? o : d - o}};
        }
    }
    return {};
}

/// The knot line through a point: the sequence of points where it crosses edges, straight across four-sided
/// faces, as far as `allowed` lets it cross edges (it stops at borders, vertices and other faces).
std::vector<CutPoint> knotLine(const Mesh& m, const EdgePoint& start,
                               const std::function<bool(std::uint32_t)>& allowed) {
    std::vector<CutPoint> forward, backward;
    auto walk = [&](std::uint32_t link, std::vector<CutPoint>& out) {
        EdgePoint at = start;
        std::set<std::uint32_t> crossed{start.edge};
        for (std::size_t guard = 0; link != kNone && guard <= m.faces.size(); ++guard) {
            const auto fr = sidesOf(m, m.links[link].face);
            if (!fr) return;
            const auto i = static_cast<std::size_t>(std::find(fr->links.begin(), fr->links.end(), link) -
                                                    fr->links.begin());
            const int side = fr->side[i];
            const double c = fr->offset[i] + alongLink(m, link, at);
            const int opposite = (side + 2) % 4;
            std::uint32_t through = kNone;
            const CutPoint next =
                pointOnSide(m, *fr, opposite, fr->length[static_cast<std::size_t>(opposite)] - c, &through);
            if (next.vertex == kNone && next.point.edge == kNone) return;
            if (next.vertex != kNone) {
                out.push_back(next);
                return;
            }
            if (!allowed(next.point.edge) || !crossed.insert(next.point.edge).second) return;
            out.push_back(next);
            at = next.point;
            link = m.links[through].twin;
        }
    };
    const std::uint32_t l = m.edges[start.edge].link;
    walk(l, forward);
    walk(m.links[l].twin, backward);
    std::vector<CutPoint> line(backward.rbegin(), backward.rend());
    line.push_back({kNone, start});
    line.insert(line.end(), forward.begin(), forward.end());
    return line;
}

// ---------------------------------------------------------------------------------------------------------------
// Exactness: the grips of the cut mesh that give the surface before the cut, by knot insertion. The new
// surface is linear in the central grips (smart tangents are derived from them), so the refined grips solve a
// linear system; the answer is kept only when every patch is the old one again.

std::optional<Hpoint> homogeneousAt(const FacePatches& face, double u, double v, std::uint32_t sector) {
    for (const Patch& p : face.patches) {
        if (p.sector != sector || u < p.u0 - 1e-12 || u > p.u1 + 1e-12 || v < p.v0 - 1e-12 ||
            v > p.v1 + 1e-12)
            continue;
        const double x = std::clamp((u - p.u0) / (p.u1 - p.u0), 0.0, 1.0);
        const double y = std::clamp((v - p.v0) / (p.v1 - p.v0), 0.0, 1.0);
        auto b = [](double t, std::size_t i) {
            const double s = 1 - t;
            return i == 0 ? s * s * s : i == 1 ? 3 * t * s * s : i == 2 ? 3 * t * t * s : t * t * t;
        };
        Hpoint h{};
        for (std::size_t r = 0; r < 4; ++r)
            for (std::size_t c = 0; c < 4; ++c)
                for (std::size_t k = 0; k < 4; ++k) h[k] += b(x, c) * b(y, r) * p.points[r * 4 + c][k];
        return h;
    }
    return std::nullopt;
}

struct Sample {
    std::uint32_t face;
    double u, v;
    std::uint32_t sector;
    Hpoint target;
};

/// The old face and point under a point of a new face.
struct FaceMap {
    std::uint32_t root = kNone;
    std::array<double, 2> origin{}, du{}, dv{};
    bool same = false;  ///< an old face whose loop did not change: compared sector by sector
};

std::vector<FaceMap> faceMaps(const Mesh& before, const Mesh& after, const EditRecord& record) {
    std::vector<FaceMap> maps(after.faces.size());
    for (std::uint32_t f = 0; f < after.faces.size(); ++f) {
        if (!after.faces[f].live) continue;
        FaceMap& fm = maps[f];
        fm.root = rootFace(record, f);
        if (!before.exists(fm.root, Kind::kFace)) {
            fm.root = kNone;
            continue;
        }
        if (fm.root == f && before.faceVertices(f) == after.faceVertices(f)) {
            fm.same = true;
            continue;
        }
        if (after.cornerCount(f) != 4) {
            fm.root = kNone;
            continue;
        }
        std::vector<std::uint32_t> corners;
        for (const std::uint32_t l : after.faceLinks(f))
            if (after.links[l].corner) corners.push_back(after.links[l].tail);
        const auto p0 = placeOf(before, record, fm.root, corners[0]);
        const auto p1 = placeOf(before, record, fm.root, corners[1]);
        const auto p3 = placeOf(before, record, fm.root, corners[3]);
        if (!p0 || !p1 || !p3) {
            fm.root = kNone;
            continue;
        }
        fm.origin = *p0;
        fm.du = {(*p1)[0] - (*p0)[0], (*p1)[1] - (*p0)[1]};
        fm.dv = {(*p3)[0] - (*p0)[0], (*p3)[1] - (*p0)[1]};
    }
    return maps;
}

/// Faces within `rings` of the faces at the vertices.
std::set<std::uint32_t> around(const Mesh& m, const std::set<std::uint32_t>& vertices, int rings) {
    std::set<std::uint32_t> region;
    for (const std::uint32_t v : vertices)
        for (const std::uint32_t f : m.vertexFaces(v)) region.insert(f);
    for (int r = 0; r < rings; ++r) {
        std::set<std::uint32_t> next = region;
        for (const std::uint32_t f : region)
            for (const std::uint32_t v : m.faceVertices(f))
                for (const std::uint32_t g : m.vertexFaces(v)) next.insert(g);
        region = std::move(next);
    }
    return region;
}

double sizeOf(const Mesh& m) {
    double size = 1.0;
    for (const Grip& g : m.grips)
        if (g.live && g.point[3] > 0)
            for (std::size_t k = 0; k < 3; ++k) size = std::max(size, std::abs(g.point[k] / g.point[3]));
    return size;
}

/// Whether a face has a star for a corner.
bool atStar(const Mesh& m, std::uint32_t face, std::vector<std::int8_t>& stars) {
    for (const std::uint32_t v : m.faceVertices(face)) {
        if (stars[v] < 0) stars[v] = m.isStar(v) ? 1 : 0;
        if (stars[v]) return true;
    }
    return false;
}

/// The surface that an edit's fits keep: its patches are extracted once for all the edit's tries.
class FitBase {
public:
    explicit FitBase(const SurfaceData& data) : data_(data) {}
    const SurfaceData& data() const { return data_; }
    const Extraction& patches() {
        if (!patches_) patches_ = extract(data_.mesh);
        return *patches_;
    }

private:
    const SurfaceData& data_;
    std::optional<Extraction> patches_;
};

// How the fit samples the faces: 4 x 4 points in each patch of a square of at most this many patches, else
// kSquareSamples x kSquareSamples points across the square.
constexpr std::size_t kPatchesSampledAlone = 4;
constexpr int kSquareSamples = 8;

/// The old surface under a point of a new face.
std::optional<Hpoint> oldPoint(const Extraction& old, const FaceMap& fm, std::uint32_t f, double u, double v,
                               std::uint32_t sector) {
    if (fm.same) return homogeneousAt(old.faces[f], u, v, sector);
    return homogeneousAt(old.faces[fm.root], fm.origin[0] + u * fm.du[0] + v * fm.dv[0],
                         fm.origin[1] + u * fm.du[1] + v * fm.dv[1], 0);
}

/// How far a new face's patches lie from the old surface under them, at 4 x 4 points of each patch (its
/// corners and thirds); infinity where either is missing.
double faceDeviation(const Extraction& now, const Extraction& old, const FaceMap& fm, std::uint32_t f) {
    constexpr double kMissingFace = std::numeric_limits<double>::infinity();
    if (fm.root == kNone || f >= now.faces.size()) return kMissingFace;
    double worst = 0;
    for (const Patch& p : now.faces[f].patches)
        for (int i = 0; i <= 3; ++i)
            for (int j = 0; j <= 3; ++j) {
                const double u = p.u0 + (p.u1 - p.u0) * i / 3.0, v = p.v0 + (p.v1 - p.v0) * j / 3.0;
                const auto h = homogeneousAt(now.faces[f], u, v, p.sector);
                const auto t = oldPoint(old, fm, f, u, v, p.sector);
                if (!h || !t) return kMissingFace;
                const auto pc = cartesian(*h), tc = cartesian(*t);
                for (std::size_t k = 0; k < 3; ++k) {
                    const double d = std::abs(pc[k] - tc[k]);
                    if (!(d <= worst)) worst = std::isnan(d) ? kMissingFace : d;
                }
            }
    return worst;
}

/// Moves the grips that the samples let go (`free` rows) read, only as far as keeps the other samples where
/// they are, so that those samples lie as near their targets as they can: the faces let go are kept no more,
/// but they follow the surface before as far as the faces kept allow.
void nearestForLetGo(const Eigen::SparseMatrix<double>& all, const Eigen::MatrixXd& b,
                     const std::vector<bool>& free, Eigen::MatrixXd& x) {
    // The grips that the rows let go read, and the rows kept that read them too.
    std::vector<Eigen::Index> column(static_cast<std::size_t>(all.cols()), -1), row(free.size(), -1);
    std::vector<Eigen::Index> columns;
    for (Eigen::Index c = 0; c < all.outerSize(); ++c)
        for (Eigen::SparseMatrix<double>::InnerIterator it(all, c); it; ++it)
            if (free[static_cast<std::size_t>(it.row())] && column[static_cast<std::size_t>(c)] < 0) {
                column[static_cast<std::size_t>(c)] = static_cast<Eigen::Index>(columns.size());
                columns.push_back(c);
            }
    if (columns.empty()) return;
    Eigen::Index keptRows = 0, freeRows = 0;
    for (Eigen::Index c : columns)
        for (Eigen::SparseMatrix<double>::InnerIterator it(all, c); it; ++it) {
            auto& r = row[static_cast<std::size_t>(it.row())];
            if (r < 0) r = free[static_cast<std::size_t>(it.row())] ? freeRows++ : keptRows++;
        }
    const auto n = static_cast<Eigen::Index>(columns.size());
    Eigen::MatrixXd kept = Eigen::MatrixXd::Zero(keptRows, n), loose = Eigen::MatrixXd::Zero(freeRows, n);
    for (Eigen::Index c : columns)
        for (Eigen::SparseMatrix<double>::InnerIterator it(all, c); it; ++it) {
            const auto r = static_cast<std::size_t>(it.row());
            (free[r] ? loose : kept)(row[r], column[static_cast<std::size_t>(c)]) = it.value();
        }
    // The moves that the kept rows do not see: the null space of their part.
    Eigen::MatrixXd moves = Eigen::MatrixXd::Identity(n, n);
    if (keptRows > 0) {
        const Eigen::BDCSVD<Eigen::MatrixXd> svd(kept, Eigen::ComputeFullV);
        const Eigen::VectorXd& sigma = svd.singularValues();
        Eigen::Index rank = 0;
        while (rank < sigma.size() && sigma(rank) > 1e-10 * sigma(0)) ++rank;
        if (rank == n) return;
        moves = svd.matrixV().rightCols(n - rank);
    }
    const Eigen::MatrixXd missed = b - all * x;
    Eigen::MatrixXd target(freeRows, b.cols());
    for (std::size_t r = 0; r < free.size(); ++r)
        if (free[r] && row[r] >= 0) target.row(row[r]) = missed.row(static_cast<Eigen::Index>(r));
    // Damped by a tenth of the largest singular value: a move that the faces let go hardly see would swing
    // the faces subdivided round the stars, which no sample holds.
    const Eigen::BDCSVD<Eigen::MatrixXd> seen(loose * moves, Eigen::ComputeThinU | Eigen::ComputeThinV);
    Eigen::VectorXd gain = seen.singularValues();
    const double damping = gain.size() > 0 ? 0.1 * gain(0) : 0.0;
    for (Eigen::Index i = 0; i < gain.size(); ++i) gain(i) /= gain(i) * gain(i) + damping * damping + 1e-300;
    const Eigen::MatrixXd z = seen.matrixV() * gain.asDiagonal() * (seen.matrixU().transpose() * target);
    const Eigen::MatrixXd step = moves * z;
    for (Eigen::Index j = 0; j < n; ++j) x.row(columns[static_cast<std::size_t>(j)]) += step.row(j);
}

/// The moves of a fit's grips that keep the surface its own mirror image. Each grip's move is taken in a
/// basis of homogeneous vectors that every reflection keeps or turns round: the reflections' normals,
/// directions along all their planes, and a point on every plane. In each coordinate of that basis the grips
/// that the reflections tie move as one unknown, alike or against each other (a grip that is its own image,
/// against itself, does not move in that coordinate).
struct MirroredMoves {
    /// The basis, by columns.
    Eigen::Matrix4d basis = Eigen::Matrix4d::Identity();
    struct Part {
        /// The coordinates of the basis that the reflections treat alike.
        std::vector<Eigen::Index> coordinates;
        /// The fit's unknowns by the part's unknowns, entries 1 and -1.
        Eigen::SparseMatrix<double> spread;
    };
    /// None where no reflection ties the fit's grips among themselves: each grip then moves on its own.
    std::vector<Part> parts;
};

/// The moves of the grips `unknowns` that the surface's reflections keep. A reflection is taken where it ties
/// every one of those grips to one of them, and it commutes with those taken before it (its plane is
/// perpendicular to theirs); the fit is not its own mirror image across another.
MirroredMoves mirroredMoves(const SurfaceData& data, const std::vector<std::uint32_t>& unknowns) {
    MirroredMoves out;
    std::map<std::uint32_t, Eigen::Index> index;
    for (std::size_t c = 0; c < unknowns.size(); ++c) index[unknowns[c]] = static_cast<Eigen::Index>(c);
    std::vector<Eigen::Vector3d> normals;
    std::vector<double> offsets;
    std::vector<std::vector<Eigen::Index>> images;
    for (const Reflection& r : data.reflections) {
        const Eigen::Vector3d n(r.plane[0], r.plane[1], r.plane[2]);
        if (!(std::abs(n.squaredNorm() - 1) <= 1e-9) || normals.size() == 3) continue;
        std::vector<Eigen::Index> image(unknowns.size(), -1);
        bool tied = true;
        for (std::size_t c = 0; c < unknowns.size() && tied; ++c) {
            const std::uint32_t v = unknowns[c];
            const auto it = index.find(imageOf(r.vertices, v));
            tied = !(v < r.isolatedVertices.size() && r.isolatedVertices[v]) && it != index.end();
            if (tied) image[c] = it->second;
        }
        for (std::size_t c = 0; c < unknowns.size() && tied; ++c)
            tied = image[static_cast<std::size_t>(image[c])] == static_cast<Eigen::Index>(c);
        for (std::size_t j = 0; j < normals.size() && tied; ++j) {
            tied = std::abs(normals[j].dot(n)) <= 1e-9;
            for (std::size_t c = 0; c < unknowns.size() && tied; ++c)
                tied = images[j][static_cast<std::size_t>(image[c])] ==
                       image[static_cast<std::size_t>(images[j][c])];
        }
        if (!tied) continue;
        normals.push_back(n);
        offsets.push_back(r.plane[3]);
        images.push_back(std::move(image));
    }
    const std::size_t k = normals.size();
    if (k == 0) return out;
    // The directions: the normals, then the axes that stand furthest out of the span of those before.
    std::vector<Eigen::Vector3d> directions = normals;
    while (directions.size() < 3) {
        Eigen::Vector3d best = Eigen::Vector3d::Zero();
        for (int a = 0; a < 3; ++a) {
            Eigen::Vector3d e = Eigen::Vector3d::Unit(a);
            for (const Eigen::Vector3d& d : directions) e -= e.dot(d) * d;
            if (e.norm() > best.norm()) best = e;
        }
        directions.push_back(best.normalized());
    }
    Eigen::Vector3d point = Eigen::Vector3d::Zero();
    for (std::size_t j = 0; j < k; ++j) point -= offsets[j] * normals[j];
    for (int j = 0; j < 3; ++j) out.basis.col(j) << directions[static_cast<std::size_t>(j)], 0;
    out.basis.col(3) << point, 1;
    // Each grip's orbit: its images through every set of the reflections, as a bit mask.
    const std::size_t group = std::size_t{1} << k;
    std::vector<std::vector<Eigen::Index>> orbit(unknowns.size(), std::vector<Eigen::Index>(group));
    for (std::size_t c = 0; c < unknowns.size(); ++c)
        for (std::size_t g = 0; g < group; ++g) {
            Eigen::Index x = static_cast<Eigen::Index>(c);
            for (std::size_t j = 0; j < k; ++j)
                if (g >> j & 1) x = images[j][static_cast<std::size_t>(x)];
            orbit[c][g] = x;
        }
    // Coordinates 0 .. k - 1 turn round across their own reflection alone; the others are kept by all.
    for (std::size_t part = 0; part <= k; ++part) {
        MirroredMoves::Part p;
        if (part < k)
            p.coordinates = {static_cast<Eigen::Index>(part)};
        else
            for (auto j = static_cast<Eigen::Index>(k); j < 4; ++j) p.coordinates.push_back(j);
        const std::size_t turns = part < k ? std::size_t{1} << part : 0;
        std::vector<Eigen::Triplet<double>> entries;
        std::vector<bool> done(unknowns.size(), false);
        Eigen::Index columns = 0;
        for (std::size_t c = 0; c < unknowns.size(); ++c) {
            if (done[c]) continue;
            std::map<Eigen::Index, double> sign;
            bool moves = true;
            for (std::size_t g = 0; g < group; ++g) {
                const double s = (g & turns) ? -1.0 : 1.0;
                const auto [it, fresh] = sign.emplace(orbit[c][g], s);
                if (!fresh && it->second != s) moves = false;
            }
            for (const auto& [x, s] : sign) {
                done[static_cast<std::size_t>(x)] = true;
                if (moves) entries.emplace_back(x, columns, s);
            }
            if (moves) ++columns;
        }
        // Where every grip is its own image, none moves in that coordinate: there is nothing to solve.
        if (columns == 0) continue;
        p.spread.resize(static_cast<Eigen::Index>(unknowns.size()), columns);
        p.spread.setFromTriplets(entries.begin(), entries.end());
        out.parts.push_back(std::move(p));
    }
    return out;
}

/// Solves a repair's fit, whose samples `b` of the surface before (the differences from the surface as the
/// cut left it) some faces cannot all follow: the face whose samples the answer misses furthest is let go
/// (with the faces that miss alike, its mirror images), one at a time, until the faces left are kept within
/// `tolerance`, since one such face pulls the fit off on all its neighbours. A grip that the faces left do
/// not fix keeps its place (a difference of 0), but for the moves that bring the faces let go nearer their
/// old places (`nearestForLetGo`). The grips move only as `moves` lets them, so that the answer is its own
/// mirror image whatever the surface before was: where that surface, which could not be evaluated as a
/// whole, is no mirror image beside the stars, a face and its image cannot both be kept, and both are let go.
bool fitKeptFaces(const std::vector<Sample>& samples, const std::vector<Eigen::Triplet<double>>& entries,
                  const Eigen::MatrixXd& b, Eigen::Index cols, double tolerance,
                  const std::vector<std::vector<std::uint32_t>>& images, const MirroredMoves& moves,
                  Eigen::MatrixXd& x, std::set<std::uint32_t>& letGo) {
    const auto rows = static_cast<Eigen::Index>(samples.size());
    Eigen::SparseMatrix<double> all(rows, cols);
    all.setFromTriplets(entries.begin(), entries.end());
    // One system for each part of the moves: the samples by that part's unknowns, and what they ask of it.
    struct System {
        Eigen::SparseMatrix<double> all;
        Eigen::MatrixXd b;
    };
    std::vector<System> systems;
    if (moves.parts.empty()) {
        systems.push_back({all, b});
    } else {
        const Eigen::MatrixXd turned = b * moves.basis.inverse().transpose();
        for (const MirroredMoves::Part& p : moves.parts)
            systems.push_back({all * p.spread, turned(Eigen::all, p.coordinates)});
    }
    // The moves of the grips from the systems' answers.
    auto assemble = [&](const std::vector<Eigen::MatrixXd>& answers) {
        if (moves.parts.empty()) return answers[0];
        Eigen::MatrixXd c = Eigen::MatrixXd::Zero(cols, 4);
        for (std::size_t i = 0; i < moves.parts.size(); ++i)
            c(Eigen::all, moves.parts[i].coordinates) = moves.parts[i].spread * answers[i];
        return Eigen::MatrixXd(c * moves.basis.transpose());
    };
    letGo.clear();
    for (std::size_t guard = 0; guard <= samples.size(); ++guard) {
        // The rows of the faces kept.
        std::vector<Eigen::Index> row(samples.size(), -1);
        Eigen::Index kept = 0;
        for (std::size_t r = 0; r < samples.size(); ++r)
            if (!letGo.count(samples[r].face)) row[r] = kept++;
        x = Eigen::MatrixXd::Zero(cols, 4);
        if (kept == 0) return true;
        std::vector<Eigen::SparseMatrix<double>> keptRows;
        std::vector<Eigen::MatrixXd> asked, answers;
        for (const System& system : systems) {
            std::vector<Eigen::Triplet<double>> some;
            for (Eigen::Index c = 0; c < system.all.outerSize(); ++c)
                for (Eigen::SparseMatrix<double>::InnerIterator it(system.all, c); it; ++it)
                    if (row[static_cast<std::size_t>(it.row())] >= 0)
                        some.emplace_back(row[static_cast<std::size_t>(it.row())], c, it.value());
            Eigen::SparseMatrix<double> a(kept, system.all.cols());
            a.setFromTriplets(some.begin(), some.end());
            a.makeCompressed();
            Eigen::MatrixXd bk(kept, system.b.cols());
            for (std::size_t r = 0; r < samples.size(); ++r)
                if (row[r] >= 0) bk.row(row[r]) = system.b.row(static_cast<Eigen::Index>(r));
            Eigen::SparseQR<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> qr(a);
            if (qr.info() != Eigen::Success) return false;
            answers.push_back(qr.solve(bk));
            if (qr.info() != Eigen::Success) return false;
            keptRows.push_back(std::move(a));
            asked.push_back(std::move(bk));
        }
        x = assemble(answers);
        // How far each kept face's samples then lie from the surface before.
        const Eigen::MatrixXd missed = b - all * x;
        std::map<std::uint32_t, double> off;
        for (std::size_t r = 0; r < samples.size(); ++r) {
            if (row[r] < 0) continue;
            const Hpoint& t = samples[r].target;
            Hpoint h;
            for (std::size_t k = 0; k < 4; ++k)
                h[k] = t[k] - missed(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(k));
            const auto hc = cartesian(h), tc = cartesian(t);
            double& d = off[samples[r].face];
            for (std::size_t k = 0; k < 3; ++k) {
                const double e = std::abs(hc[k] - tc[k]);
                if (!(e <= d)) d = std::isnan(e) ? std::numeric_limits<double>::infinity() : e;
            }
        }
        const auto worst = std::max_element(off.begin(), off.end(),
                                            [](const auto& p, const auto& q) { return p.second < q.second; });
        if (worst->second <= tolerance) {
            // The least squares answer is unique but for the moves that no kept sample sees, which the QR
            // sets by its column order: the smallest answer leaves those grips where the cut put them, alike
            // on both sides of a reflection.
            std::vector<bool> free(samples.size());
            for (std::size_t r = 0; r < samples.size(); ++r) free[r] = row[r] < 0;
            for (std::size_t i = 0; i < systems.size(); ++i) {
                Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd> cod;
                cod.setThreshold(1e-9);
                cod.compute(Eigen::MatrixXd(keptRows[i]));
                answers[i] = cod.solve(asked[i]);
                if (!letGo.empty()) nearestForLetGo(systems[i].all, systems[i].b, free, answers[i]);
            }
            x = assemble(answers);
            return true;
        }
        // A face goes with its mirror images, which miss alike but for rounding.
        letGo.insert(worst->first);
        if (worst->first < images.size())
            for (const std::uint32_t image : images[worst->first]) letGo.insert(image);
    }
    return false;
}

/// The grips of the vertices near an edit's cut, by least squares, that give `after` the surface of `base`
/// on the faces that `aim` marks (on every face of the region where it is null, which then must all have
/// that surface to sample). Where `aim` is given the grips start from `after`'s, and a grip that no sample
/// fixes stays as it is; else they are found whole. Answers the new grips in a copy of `after`, or nothing
/// where the system cannot be set up or solved, or a weight is not positive; `maps` and `structure` are
/// those of `after`.
std::optional<SurfaceData> fitGrips(const SurfaceData& after, FitBase& base, const EditRecord& record,
                                    const std::vector<FaceMap>& maps, ExtractionStructure& structure,
                                    const std::vector<bool>* aim, std::set<std::uint32_t>* letGo = nullptr) {
    const Mesh& m = after.mesh;
    const Extraction& old = base.patches();
    // The vertices whose grips may change: near what the cut touched.
    std::set<std::uint32_t> touched;
    for (const auto& [v, places] : record.places) touched.insert(v);
    for (const auto& [g, parent] : record.parentFace)
        for (const std::uint32_t v : m.faceVertices(g)) touched.insert(v);
    if (touched.empty()) return after;
    std::set<std::uint32_t> unknownVertices;
    for (const std::uint32_t f : around(m, touched, 2))
        for (const std::uint32_t v : m.faceVertices(f)) unknownVertices.insert(v);
    const std::vector<std::uint32_t> unknowns(unknownVertices.begin(), unknownVertices.end());
    const std::set<std::uint32_t> region = around(m, touched, 4);

    // Only the faces of the region are sampled: only they are extracted for each unknown.
    std::vector<bool> sampled(m.faces.size(), false);
    for (const std::uint32_t f : region) sampled[f] = true;
    // What the samples ask beyond the unknowns' part: the rest of the grips, or all of them as they are.
    Mesh work = m;
    if (!aim)
        for (const std::uint32_t v : unknowns) work.grips[work.vertices[v].grip].point = {0, 0, 0, 0};
    const Extraction offset = extract(work, structure, &sampled);
    if (!offset.complete()) return std::nullopt;
    std::vector<Sample> samples;
    for (const std::uint32_t f : region) {
        const FaceMap& fm = maps[f];
        if (aim && !(*aim)[f]) continue;
        if (fm.root == kNone || f >= offset.faces.size()) return std::nullopt;
        auto sample = [&](double u, double v, std::uint32_t sector) {
            const std::optional<Hpoint> target = oldPoint(old, fm, f, u, v, sector);
            if (!target) return false;
            samples.push_back({f, u, v, sector, *target});
            return true;
        };
        // A square of a few patches is sampled in each; one cut into many round a star, on a grid of its own:
        // the grips that the samples determine are the same, and the count of samples, which the fit's cost
        // follows, stays that of the faces.
        std::map<std::uint32_t, std::size_t> perSector;
        for (const Patch& p : offset.faces[f].patches) ++perSector[p.sector];
        for (const Patch& p : offset.faces[f].patches) {
            if (perSector[p.sector] > kPatchesSampledAlone) continue;
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j)
                    if (!sample(p.u0 + (p.u1 - p.u0) * (i + 0.5) / 4, p.v0 + (p.v1 - p.v0) * (j + 0.5) / 4,
                                p.sector))
                        return std::nullopt;
        }
        for (const auto& [sector, count] : perSector) {
            if (count <= kPatchesSampledAlone) continue;
            for (int i = 0; i < kSquareSamples; ++i)
                for (int j = 0; j < kSquareSamples; ++j)
                    if (!sample((i + 0.5) / kSquareSamples, (j + 0.5) / kSquareSamples, sector))
                        return std::nullopt;
        }
    }
    if (samples.empty()) return after;
    const auto rows = static_cast<Eigen::Index>(samples.size());
    const auto cols = static_cast<Eigen::Index>(unknowns.size());
    Eigen::MatrixXd b(rows, 4);
    std::vector<Eigen::Triplet<double>> entries;
    for (Eigen::Index r = 0; r < rows; ++r) {
        const Sample& s = samples[static_cast<std::size_t>(r)];
        const auto h = homogeneousAt(offset.faces[s.face], s.u, s.v, s.sector);
        if (!h) return std::nullopt;
        for (Eigen::Index k = 0; k < 4; ++k)
            b(r, k) = s.target[static_cast<std::size_t>(k)] - (*h)[static_cast<std::size_t>(k)];
    }
    // Unknowns far apart share one extraction: a grip's blending functions reach a few rings of faces, and
    // each face lies near at most one unknown of a colour. Of the ordinary rule a grip reaches the faces
    // within a ring of its own; near a star or an n-gon the subdivided faces take their neighbours' curves
    // too, which reach further. The final comparison catches a reach that was too short.
    constexpr int kReach = 4, kOrdinaryReach = 2;
    std::vector<std::int8_t> stars(m.vertices.size(), -1);
    auto irregular = [&](std::uint32_t f) { return m.cornerCount(f) != 4 || atStar(m, f, stars); };
    std::vector<int> colour(unknowns.size(), -1);
    std::vector<std::map<std::uint32_t, Eigen::Index>> claimed;
    for (std::size_t c = 0; c < unknowns.size(); ++c) {
        // A grip two rings from every face at a star or n-gon neither lies in their rings nor reaches a face
        // beside them. A repair samples only faces of the ordinary rule, which no grip reaches further.
        std::set<std::uint32_t> near = around(m, {unknowns[c]}, kOrdinaryReach);
        if (!aim && std::any_of(near.begin(), near.end(), irregular)) near = around(m, {unknowns[c]}, kReach);
        std::size_t k = 0;
        for (; k < claimed.size(); ++k)
            if (std::none_of(near.begin(), near.end(),
                             [&](std::uint32_t f) { return claimed[k].count(f) > 0; }))
                break;
        if (k == claimed.size()) claimed.emplace_back();
        for (const std::uint32_t f : near) claimed[k][f] = static_cast<Eigen::Index>(c);
        colour[c] = static_cast<int>(k);
    }
    // The patches are linear in each of the four homogeneous coordinates alike: one extraction serves four
    // colours, one in each coordinate. Those patches are blending functions, with no shape to test: the test
    // for folds beside a corner where the border turns inward had cleared some, which left their samples
    // without entries.
    Mesh unit = m;
    for (Grip& g : unit.grips) g.point = {0, 0, 0, 0};
    for (std::size_t k = 0; k < claimed.size(); k += 4) {
        for (std::size_t c = 0; c < unknowns.size(); ++c) {
            Hpoint& p = unit.grips[unit.vertices[unknowns[c]].grip].point;
            p = {0, 0, 0, 0};
            const auto j = static_cast<std::size_t>(colour[c]) - k;
            if (static_cast<std::size_t>(colour[c]) >= k && j < 4) p[j] = 1.0;
        }
        const Extraction e = extractBlending(unit, structure, &sampled);
        for (Eigen::Index r = 0; r < rows; ++r) {
            const Sample& s = samples[static_cast<std::size_t>(r)];
            std::optional<Hpoint> h;
            for (std::size_t j = 0; j < 4 && k + j < claimed.size(); ++j) {
                const auto owner = claimed[k + j].find(s.face);
                if (owner == claimed[k + j].end()) continue;
                if (!h) h = homogeneousAt(e.faces[s.face], s.u, s.v, s.sector);
                if (h && (*h)[j] != 0) entries.emplace_back(r, owner->second, (*h)[j]);
            }
        }
    }
    // Each sample sees a few grips: the system is sparse.
    Eigen::MatrixXd x;
    if (!aim) {
        Eigen::SparseMatrix<double> a(rows, cols);
        a.setFromTriplets(entries.begin(), entries.end());
        a.makeCompressed();
        Eigen::SparseQR<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>> qr(a);
        if (qr.info() != Eigen::Success) return std::nullopt;
        x = qr.solve(b);
        if (qr.info() != Eigen::Success) return std::nullopt;
    } else {
        // The mirror images of each face, through every reflection that ties it.
        std::vector<std::vector<std::uint32_t>> images(m.faces.size());
        for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
            if (!m.faces[f].live) continue;
            std::set<std::uint32_t> seen{f};
            std::vector<std::uint32_t> open{f};
            while (!open.empty()) {
                const std::uint32_t g = open.back();
                open.pop_back();
                for (const Reflection& r : after.reflections) {
                    const bool untied = g < r.isolatedFaces.size() && r.isolatedFaces[g];
                    const std::uint32_t h = imageOf(r.faces, g);
                    if (!untied && m.exists(h, Kind::kFace) && seen.insert(h).second) open.push_back(h);
                }
            }
            images[f].assign(seen.begin(), seen.end());
        }
        std::set<std::uint32_t> ownLetGo;
        if (!fitKeptFaces(samples, entries, b, cols, 1e-12 * sizeOf(base.data().mesh), images,
                          mirroredMoves(after, unknowns), x, letGo ? *letGo : ownLetGo))
            return std::nullopt;
    }
    // A grip that the answer gives no weight but rounding adds nothing to the surface, wherever it lies: it
    // keeps that weight at the place that the cut gave it, not at rounding divided by rounding.
    double heaviest = 0, widest = 0;
    if (!aim)
        for (Eigen::Index c = 0; c < cols; ++c) {
            heaviest = std::max(heaviest, std::abs(x(c, 3)));
            for (Eigen::Index k = 0; k < 3; ++k) widest = std::max(widest, std::abs(x(c, k)));
        }
    SurfaceData trial = after;
    for (Eigen::Index c = 0; c < cols; ++c) {
        Hpoint& p = trial.mesh.grips[trial.mesh.vertices[unknowns[static_cast<std::size_t>(c)]].grip].point;
        const Hpoint placed = p;
        for (Eigen::Index k = 0; k < 4; ++k)
            p[static_cast<std::size_t>(k)] = (aim ? p[static_cast<std::size_t>(k)] : 0.0) + x(c, k);
        if (!(p[3] > 0)) return std::nullopt;
        if (!aim && placed[3] > 0 && p[3] <= 1e-12 * heaviest &&
            std::max({std::abs(p[0]), std::abs(p[1]), std::abs(p[2])}) <= 1e-12 * widest)
            for (std::size_t k = 0; k < 3; ++k) p[k] = placed[k] / placed[3] * p[3];
    }
    return trial;
}

/// Whether a new vertex's grip has no weight but rounding beside the heaviest grip: the surface kept needs no
/// part of its blending function, and moving the grip moves nothing.
bool weighsNothing(const Mesh& m, const EditRecord& record) {
    double heaviest = 0;
    for (const Grip& g : m.grips)
        if (g.live) heaviest = std::max(heaviest, std::abs(g.point[3]));
    for (const auto& [v, places] : record.places)
        if (m.exists(v, Kind::kVertex) && m.grips[m.vertices[v].grip].point[3] <= 1e-12 * heaviest)
            return true;
    return false;
}

/// Sets the grips of `after` that make its surface the one of `base`; false (with `after` as it came) when
/// that cannot be done exactly.
bool fitExact(SurfaceData& after, FitBase& base, const EditRecord& record) {
    const SurfaceData& before = base.data();
    const Extraction& old = base.patches();
    if (!old.complete()) return false;
    if (record.places.empty() && record.parentFace.empty()) return true;
    const std::vector<FaceMap> maps = faceMaps(before.mesh, after.mesh, record);
    // Every mesh extracted from here on has the structure of `after`: what its extraction finds of it stands.
    ExtractionStructure structure;
    std::optional<SurfaceData> trial = fitGrips(after, base, record, maps, structure, nullptr);
    if (!trial) return false;
    // Every face of the new surface against the old one.
    const Extraction now = extract(trial->mesh, structure);
    if (!now.complete()) return false;
    const double tolerance = 1e-12 * sizeOf(before.mesh);
    for (std::uint32_t f = 0; f < trial->mesh.faces.size(); ++f)
        if (trial->mesh.faces[f].live && !(faceDeviation(now, old, maps[f], f) <= tolerance)) return false;
    after = std::move(*trial);
    return true;
}

// ---------------------------------------------------------------------------------------------------------------

/// Turns every face of the set round: each loop runs the other way.
void turnOver(Mesh& m, const std::set<std::uint32_t>& faces) {
    for (const std::uint32_t f : faces) {
        const auto loop = m.faceLinks(f);
        const std::size_t n = loop.size();
        std::vector<std::uint32_t> heads(n);
        std::vector<bool> corners(n);
        for (std::size_t i = 0; i < n; ++i)
            heads[i] = m.head(loop[i]), corners[i] = m.links[loop[(i + 1) % n]].corner;
        for (std::size_t i = 0; i < n; ++i) {
            Link& l = m.links[loop[i]];
            l.tail = heads[i];
            l.next = loop[(i + n - 1) % n];
            l.corner = corners[i];
        }
        m.faces[f].link = kNone;
        for (std::size_t i = n; i-- > 0;)
            if (m.links[loop[i]].corner) m.faces[f].link = loop[i];
        if (m.faces[f].link == kNone) m.faces[f].link = loop[0];
    }
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v)
        if (m.vertices[v].live) m.vertices[v].link = kNone;
    for (std::uint32_t l = 0; l < m.links.size(); ++l)
        if (m.links[l].live && m.vertices[m.links[l].tail].link == kNone)
            m.vertices[m.links[l].tail].link = l;
    for (Grip& g : m.grips)
        if (g.live && g.role != GripRole::kCentral && faces.count(m.links[gripKeyLink(g.key)].face))
            g.live = false;
    m.reindex();
}

/// Fuses the border links that run between the same two vertices. False where a piece would have to be turned
/// over against itself.
bool fuseBorders(SurfaceData& data, std::uint32_t vertex) {
    Mesh& m = data.mesh;
    for (bool again = true; again;) {
        again = false;
        std::vector<std::uint32_t> border;
        for (std::uint32_t l = 0; l < m.links.size(); ++l)
            if (m.links[l].live && m.links[l].twin == kNone &&
                (m.links[l].tail == vertex || m.head(l) == vertex))
                border.push_back(l);
        for (std::size_t i = 0; i < border.size() && !again; ++i)
            for (std::size_t j = i + 1; j < border.size() && !again; ++j) {
                const std::uint32_t a = border[i], b = border[j];
                const std::uint32_t at = m.links[a].tail, ah = m.head(a), bt = m.links[b].tail,
                                    bh = m.head(b);
                if (at == ah) continue;
                if (at == bh && ah == bt) {
                    // The seam is creased where either side was, with the larger interval: which of the
                    // two comes first is the mesh's order, not a mirror image's.
                    const std::uint32_t gone = m.links[b].edge, kept = m.links[a].edge;
                    m.edges[kept].crease = m.edges[kept].crease || m.edges[gone].crease;
                    m.edges[kept].interval = std::max(m.edges[kept].interval, m.edges[gone].interval);
                    m.links[b].edge = kept;
                    m.links[a].twin = b, m.links[b].twin = a;
                    m.edges[gone].live = false;
                    m.edges[gone].link = kNone;
                    again = true;
                } else if (at == bt && ah == bh) {
                    std::uint32_t count = 0;
                    const auto piece = faceComponents(m, &count);
                    const std::uint32_t pb = piece[m.links[b].face];
                    if (pb == piece[m.links[a].face]) return false;
                    std::set<std::uint32_t> faces;
                    for (std::uint32_t f = 0; f < piece.size(); ++f)
                        if (piece[f] == pb) faces.insert(f);
                    turnOver(m, faces);
                    again = true;
                }
            }
    }
    m.reindex();
    return true;
}

/// Moves every link of `gone` onto `kept` and removes `gone`.
void joinVertex(Mesh& m, std::uint32_t kept, std::uint32_t gone) {
    for (Link& l : m.links)
        if (l.live && l.tail == gone) l.tail = kept;
    for (Grip& g : m.grips)
        if (g.live && (g.vertex == gone || (g.vertex == kept && g.role != GripRole::kCentral)))
            g.live = false;
    m.vertices[gone].live = false;
    m.vertices[gone].link = kNone;
    m.reindex();
}

std::uint8_t weldOnce(SurfaceData& data, std::uint32_t first, std::uint32_t second, std::uint8_t option,
                      EditRecord& record) {
    Mesh& m = data.mesh;
    if (first == second) return kUnchanged;
    if (m.findLink(first, second) != kNone || m.findLink(second, first) != kNone) return kRefused;
    Hpoint& p = m.grips[m.vertices[first].grip].point;
    const Hpoint q = central(m, second);
    if (option == 2) p = q;
    if (option == 0) p = lerp(p, q, 0.5);
    joinVertex(m, first, second);
    record.welded[second] = first;
    // Joining the ends of two inner edges (tubes that touch along a line) would leave two links running the
    // same way between two vertices.
    return fuseBorders(data, first) && !m.doublesASide() ? kDone : kRefused;
}

/// The vertices of a chain of edges in order from its first end.
std::optional<std::vector<std::uint32_t>> chainVertices(const Mesh& m,
                                                        const std::vector<std::uint32_t>& edges) {
    if (edges.empty()) return std::nullopt;
    std::vector<std::uint32_t> out;
    auto ends = [&](std::uint32_t e) { return m.edgeVertices(e); };
    auto e0 = ends(edges[0]);
    if (edges.size() == 1) return e0;
    const auto e1 = ends(edges[1]);
    std::uint32_t at = (e0[1] == e1[0] || e0[1] == e1[1]) ? e0[0] : e0[1];
    out.push_back(at);
    for (const std::uint32_t e : edges) {
        const auto v = ends(e);
        if (v[0] == at)
            at = v[1];
        else if (v[1] == at)
            at = v[0];
        else
            return std::nullopt;
        out.push_back(at);
    }
    return out;
}

/// The faces of the mirror closure of a face set.
std::vector<std::uint32_t> mirrorFaces(const SurfaceData& data, std::vector<std::uint32_t> faces) {
    faces = withMirrors(data, Kind::kFace, faces);
    uniqueSorted(faces);
    return faces;
}

}  // namespace

bool isManifold(const Mesh& mesh) {
    std::vector<std::uint32_t> outgoing(mesh.vertices.size(), 0);
    for (const Link& l : mesh.links)
        if (l.live && l.tail < outgoing.size()) ++outgoing[l.tail];
    for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v)
        if (mesh.vertices[v].live && mesh.vertexLinks(v).size() != outgoing[v]) return false;
    return true;
}

std::vector<std::uint32_t> faceComponents(const Mesh& mesh, std::uint32_t* count) {
    std::vector<std::uint32_t> parent(mesh.faces.size());
    std::iota(parent.begin(), parent.end(), 0u);
    std::function<std::uint32_t(std::uint32_t)> find = [&](std::uint32_t x) {
        return parent[x] == x ? x : parent[x] = find(parent[x]);
    };
    std::vector<std::uint32_t> atVertex(mesh.vertices.size(), kNone);
    for (const Link& l : mesh.links) {
        if (!l.live) continue;
        if (atVertex[l.tail] == kNone)
            atVertex[l.tail] = l.face;
        else
            parent[find(l.face)] = find(atVertex[l.tail]);
    }
    std::vector<std::uint32_t> out(mesh.faces.size(), kNone);
    std::map<std::uint32_t, std::uint32_t> number;
    for (std::uint32_t f = 0; f < mesh.faces.size(); ++f)
        if (mesh.faces[f].live) out[f] = number.emplace(find(f), number.size()).first->second;
    if (count) *count = static_cast<std::uint32_t>(number.size());
    return out;
}

namespace {
/// A cut that keeps the surface only with a new grip of no weight: it is kept aside while longer lines are
/// tried, and taken where none keeps the surface.
struct Weightless {
    SurfaceData data;
    EditRecord record;
};

/// Cuts along the lines and fits the grips. Where `weightless` is given, a fit that leaves a new grip without
/// weight is refused, the first such cut kept there.
std::uint8_t insertLines(SurfaceData& data, const std::vector<std::vector<CutPoint>>& lines,
                         EditRecord* record, std::vector<std::uint32_t>* newEdges = nullptr,
                         FitBase* base = nullptr, std::optional<Weightless>* weightless = nullptr) {
    SurfaceData trial = data;
    EditRecord rec;
    const std::uint8_t code = cutSequences(trial, lines, rec, newEdges);
    if (code != kDone) return code;
    std::optional<FitBase> own;
    if (!base) base = &own.emplace(data);
    if (!fitExact(trial, *base, rec)) return kRefused;
    if (weightless && weighsNothing(trial.mesh, rec)) {
        if (!*weightless) weightless->emplace(Weightless{std::move(trial), std::move(rec)});
        return kRefused;
    }
    data = std::move(trial);
    if (record) *record = std::move(rec);
    return kDone;
}

/// The cut kept aside, where no longer line kept the surface: 16 where there is none.
std::uint8_t takeWeightless(SurfaceData& data, std::optional<Weightless>& weightless, EditRecord* record) {
    if (!weightless) return kRefused;
    data = std::move(weightless->data);
    if (record) *record = std::move(weightless->record);
    return kDone;
}

/// Whether the cut along the lines puts a new vertex on a face that the surface subdivides (near a star or an
/// n-gon), or on a face beside one. No grips keep the surface there: the subdivision follows a T-junction's
/// line across such faces with points on the straight lines between its neighbours, which is not knot
/// insertion, and a face beside them hands them its curves. (Looking first spares the fit, which is slow
/// near stars.)
bool cutsSubdividedFaces(const SurfaceData& data, const std::vector<std::vector<CutPoint>>& lines) {
    SurfaceData trial = data;
    EditRecord rec;
    if (cutSequences(trial, lines, rec) != kDone) return false;
    const Mesh& m = trial.mesh;
    std::vector<bool> only(m.faces.size(), false);
    for (const auto& [v, places] : rec.places)
        for (const std::uint32_t f : m.vertexFaces(v))
            for (const std::uint32_t w : m.faceVertices(f))
                for (const std::uint32_t g : m.vertexFaces(w)) only[g] = true;
    const Extraction ordinary = extractOrdinary(m, &only);
    for (std::uint32_t f = 0; f < m.faces.size(); ++f)
        if (only[f] && (f >= ordinary.faces.size() || ordinary.faces[f].patches.empty())) return true;
    return false;
}

/// The knot line on from an end of a cut that lies on an edge, away from the cut's face next to it, in order
/// from the end; empty where the end is a vertex.
std::vector<CutPoint> lineOnFrom(const Mesh& m, const CutPoint& end, const CutPoint* next) {
    if (end.vertex != kNone) return {};
    const std::uint32_t l = m.edges[end.point.edge].link, twin = m.links[l].twin;
    auto holds = [&](std::uint32_t link) {
        if (!next || link == kNone) return false;
        const std::uint32_t f = m.links[link].face;
        if (next->vertex != kNone) {
            const auto vs = m.faceVertices(f);
            return std::find(vs.begin(), vs.end(), next->vertex) != vs.end();
        }
        const auto fs = m.edgeFaces(next->point.edge);
        return std::find(fs.begin(), fs.end(), f) != fs.end();
    };
    const bool ahead = holds(l), behind = holds(twin);
    if (ahead == behind) return {};
    const auto line = knotLine(m, end.point, [](std::uint32_t) { return true; });
    const auto at = std::find_if(line.begin(), line.end(), [&](const CutPoint& c) {
        return c.vertex == kNone && c.point.edge == end.point.edge &&
               std::abs(c.point.s - end.point.s) <= kEps;
    });
    if (at == line.end()) return {};
    // The line runs from behind the edge's first link to ahead of it.
    if (behind) return {at + 1, line.end()};
    std::vector<CutPoint> out(line.begin(), at);
    std::reverse(out.begin(), out.end());
    return out;
}
}  // namespace

std::uint8_t cutSurface(SurfaceData& data, const std::vector<CutPosition>& positions, EditRecord* record) {
    if (positions.empty()) return kUnchanged;
    std::vector<CutPoint> seq;
    for (const CutPosition& p : positions) seq.push_back({p.vertex, p.point});
    if (cutsSubdividedFaces(data, {seq})) return kRefused;
    FitBase base(data);
    std::optional<Weightless> weightless;
    const std::uint8_t code = insertLines(data, {seq}, record, nullptr, &base, &weightless);
    if (code != kRefused) return code;
    // A line that ends inside the surface keeps it only where the blending functions beside its ends can
    // follow it: run it on straight from its ends, one face and two, which is as far as a junction's
    // functions reach, and else as far as it goes. A point alone on an edge runs on both ways along the knot
    // line through it.
    const Mesh& m = data.mesh;
    std::vector<CutPoint> first, last;
    if (seq.size() >= 2) {
        first = lineOnFrom(m, seq.front(), &seq[1]);
        last = lineOnFrom(m, seq.back(), &seq[seq.size() - 2]);
    } else if (seq.front().vertex == kNone) {
        const std::vector<CutPoint> line = knotLine(m, seq.front().point, [](std::uint32_t) { return true; });
        const auto start = std::find_if(line.begin(), line.end(), [&](const CutPoint& c) {
            return c.vertex == kNone && c.point.edge == seq.front().point.edge &&
                   std::abs(c.point.s - seq.front().point.s) <= kEps;
        });
        if (start != line.end()) {
            first.assign(std::make_reverse_iterator(start), line.rend());
            last.assign(start + 1, line.end());
        }
    }
    const std::size_t longest = std::max(first.size(), last.size());
    for (const std::size_t k : {std::size_t{1}, std::size_t{2}, longest}) {
        if (longest == 0) break;
        const std::size_t a = std::min(k, first.size()), b = std::min(k, last.size());
        std::vector<CutPoint> line(first.rend() - static_cast<std::ptrdiff_t>(a), first.rend());
        line.insert(line.end(), seq.begin(), seq.end());
        line.insert(line.end(), last.begin(), last.begin() + static_cast<std::ptrdiff_t>(b));
        if (cutsSubdividedFaces(data, {line})) break;
        if (insertLines(data, {line}, record, nullptr, &base, &weightless) == kDone) return kDone;
        if (a == first.size() && b == last.size()) break;
    }
    return takeWeightless(data, weightless, record);
}

namespace {
// How far from the stars the repair runs T-junctions on: the faces round a star are subdivided, and the steps
// read the faces within two rings of them, where a face of four corners whose side a T-junction parts is
// refused. So a junction is run on out of the faces within three rings of a star's faces, and where the lines
// make the region subdivided larger (uneven intervals beside a star), a ring further each time, up to
// `kFarthestRepair`.
constexpr int kRepairRings = 3, kFarthestRepair = 6;

/// Each face's distance from the faces at a star, in rings of faces that share a vertex: 0 at a star, and
/// `rings` for every face that far or further.
std::vector<int> starRings(const Mesh& m, std::vector<std::int8_t>& stars, int rings) {
    std::vector<int> ring(m.faces.size(), rings);
    std::vector<std::uint32_t> frontier;
    for (std::uint32_t f = 0; f < m.faces.size(); ++f)
        if (m.faces[f].live && atStar(m, f, stars)) ring[f] = 0, frontier.push_back(f);
    for (int r = 1; r < rings && !frontier.empty(); ++r) {
        std::vector<std::uint32_t> next;
        for (const std::uint32_t f : frontier)
            for (const std::uint32_t v : m.faceVertices(f))
                for (const std::uint32_t g : m.vertexFaces(v))
                    if (ring[g] > r) ring[g] = r, next.push_back(g);
        frontier.swap(next);
    }
    return ring;
}

/// A T-junction on a side of a face within `rings` of a star (1: a face at a star): the link from it in
/// that face, or kNone. Only the faces that hold a T-junction are looked at.
std::uint32_t blockedJunction(const Mesh& m, std::vector<std::int8_t>& stars, int rings) {
    std::vector<std::uint32_t> junctions;
    for (std::uint32_t l = 0; l < m.links.size(); ++l) {
        const Link& link = m.links[l];
        if (link.live && !link.corner && m.cornerCount(link.face) == 4) junctions.push_back(l);
    }
    // Most surfaces have none: the rings round the stars, which every edit's repair asks for, are not needed.
    if (junctions.empty()) return kNone;
    const std::vector<int> ring = starRings(m, stars, rings);
    for (const std::uint32_t l : junctions)
        if (ring[m.links[l].face] < rings) return l;
    return kNone;
}

/// The knot line from the T-junction at the tail of `link` into the link's face, on across the faces within
/// `rings` of stars.
std::vector<CutPoint> lineFromJunction(const Mesh& m, std::uint32_t link, std::vector<std::int8_t>& stars,
                                       int rings) {
    const std::vector<int> ring = starRings(m, stars, rings);
    std::vector<CutPoint> line{{m.links[link].tail, {}}};
    std::set<std::uint32_t> crossed;
    // The offset along the side of the face where the line enters, from the side's start.
    auto fr = sidesOf(m, m.links[link].face);
    if (!fr) return {};
    auto i =
        static_cast<std::size_t>(std::find(fr->links.begin(), fr->links.end(), link) - fr->links.begin());
    double c = fr->offset[i];
    for (std::size_t guard = 0; guard <= m.faces.size(); ++guard) {
        const int opposite = (fr->side[i] + 2) % 4;
        std::uint32_t through = kNone;
        const CutPoint next =
            pointOnSide(m, *fr, opposite, fr->length[static_cast<std::size_t>(opposite)] - c, &through);
        if (next.vertex == kNone && next.point.edge == kNone) return {};
        line.push_back(next);
        if (next.vertex != kNone || !crossed.insert(next.point.edge).second) break;
        const std::uint32_t twin = m.links[through].twin;
        if (twin == kNone || m.edges[next.point.edge].crease) break;
        const std::uint32_t g = m.links[twin].face;
        // That far out the line may end: a T-junction there is followed by the faces round it.
        if (ring[g] >= rings) break;
        fr = sidesOf(m, g);
        if (!fr) break;
        i = static_cast<std::size_t>(std::find(fr->links.begin(), fr->links.end(), twin) - fr->links.begin());
        c = fr->offset[i] + alongLink(m, twin, next.point);
    }
    return line;
}

/// Sets the grips of a repair's knot lines, which cut `after` from `before`, by knot insertion: the faces of
/// the ordinary rule that had patches before keep them, and the faces subdivided round stars, whose points
/// along a T-junction's line no grips keep, follow. Where that fit cannot be made, or keeps those faces worse
/// than the new grips' places on the straight lines between their edges' ends, `after` stays as it is.
void insertKnotsWhereOrdinary(SurfaceData& after, const SurfaceData& before, const EditRecord& record) {
    FitBase base(before);
    const Extraction& old = base.patches();
    const Mesh& m = after.mesh;
    const std::vector<FaceMap> maps = faceMaps(before.mesh, m, record);
    const Extraction ordinary = extractOrdinary(m);
    std::vector<bool> aim(m.faces.size(), false);
    for (std::uint32_t f = 0; f < m.faces.size(); ++f)
        aim[f] = m.faces[f].live && maps[f].root != kNone && maps[f].root < old.faces.size() &&
                 !old.faces[maps[f].root].patches.empty() && f < ordinary.faces.size() &&
                 !ordinary.faces[f].patches.empty();
    ExtractionStructure structure;
    std::set<std::uint32_t> letGo;
    std::optional<SurfaceData> trial = fitGrips(after, base, record, maps, structure, &aim, &letGo);
    if (!trial) return;
    // Each grip that the fit moved takes the mean of itself and its images' reflections. Across the
    // reflections that the fit's moves keep (`mirroredMoves`) that changes it by rounding alone; across any
    // other the faces kept then miss, and the new vertices keep their places on the straight lines.
    for (const Reflection& r : trial->reflections) {
        Mesh& fitted = trial->mesh;
        std::vector<std::pair<std::uint32_t, Hpoint>> means;
        for (std::uint32_t v = 0; v < fitted.vertices.size(); ++v) {
            if (!fitted.vertices[v].live || (v < r.isolatedVertices.size() && r.isolatedVertices[v]))
                continue;
            const std::uint32_t w = imageOf(r.vertices, v);
            if (!fitted.exists(w, Kind::kVertex)) continue;
            const Hpoint& own = fitted.grips[fitted.vertices[v].grip].point;
            const Hpoint image = reflectPoint(r.plane, fitted.grips[fitted.vertices[w].grip].point);
            if (own == m.grips[m.vertices[v].grip].point &&
                image == reflectPoint(r.plane, m.grips[m.vertices[w].grip].point))
                continue;
            Hpoint mean;
            for (std::size_t k = 0; k < 4; ++k) mean[k] = (own[k] + image[k]) / 2;
            means.emplace_back(v, mean);
        }
        for (const auto& [v, mean] : means) fitted.grips[fitted.vertices[v].grip].point = mean;
    }
    const Extraction now = extract(trial->mesh, structure);
    if (!now.complete()) return;
    const Extraction straight = extract(m, structure);
    const double tolerance = 1e-12 * sizeOf(before.mesh);
    double fitted = 0, placed = 0;
    for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
        if (!aim[f]) continue;
        const double off = faceDeviation(now, old, maps[f], f);
        // The faces that the fit kept are the old ones on the whole face, not only at its samples.
        if (!letGo.count(f) && !(off <= tolerance)) return;
        fitted = std::max(fitted, off);
        placed = std::max(placed, faceDeviation(straight, old, maps[f], f));
    }
    if (!(fitted <= placed)) return;
    after = std::move(*trial);
}

/// `extendTJunctions` with the lines run on out of `reach` rings of the stars.
bool extendTJunctionsBy(SurfaceData& data, int reach, EditRecord* record) {
    SurfaceData work = data;
    EditRecord rec;
    bool changed = false;
    // First the junctions on the faces at stars, then, where the surface still cannot be evaluated, those
    // within `reach`. One line at a time: each cut changes the faces the next one crosses. A line makes at
    // most one new junction, at its far end `reach` rings from the stars, so the count of those left falls
    // each time.
    for (const int rings : {1, reach}) {
        if (rings > 1 && changed && extract(work.mesh).complete()) break;
        for (std::size_t guard = 0; guard <= data.mesh.vertices.size(); ++guard) {
            std::vector<std::int8_t> stars(work.mesh.vertices.size(), -1);
            const std::uint32_t link = blockedJunction(work.mesh, stars, rings);
            if (link == kNone) break;
            const std::vector<CutPoint> line = lineFromJunction(work.mesh, link, stars, reach);
            if (line.size() < 2 || cutSequences(work, {line}, rec, nullptr, &data.mesh) != kDone)
                return false;
            changed = true;
        }
    }
    // Only a mesh that can now be evaluated is kept: the lines are no help otherwise.
    if (!changed || !extract(work.mesh).complete()) return false;
    insertKnotsWhereOrdinary(work, data, rec);
    data = std::move(work);
    if (record) *record = std::move(rec);
    return true;
}
}  // namespace

bool tJunctionsNearStars(const Mesh& mesh) {
    std::vector<std::int8_t> stars(mesh.vertices.size(), -1);
    return blockedJunction(mesh, stars, kFarthestRepair) != kNone;
}

bool extendTJunctions(SurfaceData& data, EditRecord* record) {
    if (!tJunctionsNearStars(data.mesh) || extract(data.mesh).complete()) return false;
    for (int reach = kRepairRings; reach <= kFarthestRepair; ++reach)
        if (extendTJunctionsBy(data, reach, record)) return true;
    return false;
}

std::uint8_t insertPointsExact(SurfaceData& data, const std::vector<EdgePoint>& points,
                               const std::vector<std::vector<std::uint32_t>>& edgeLists, EditRecord* record) {
    const Mesh& m = data.mesh;
    if (points.size() != edgeLists.size()) return 26;
    if (points.empty()) return kUnchanged;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!m.exists(points[i].edge, Kind::kEdge)) return kMissing;
        for (const std::uint32_t e : edgeLists[i])
            if (!m.exists(e, Kind::kEdge)) return kMissing;
        if (!(points[i].s > kEps && points[i].s < m.edges[points[i].edge].interval - kEps))
            return kBadArgument;
    }
    // First the lines across the listed edges; where they do not keep the shape, or keep it only with a new
    // grip of no weight (a point alone on an edge, whose knot no other function counts, so that the surface
    // needs none of its function), each line across its whole ring. Lines on or beside subdivided faces
    // cannot keep it, and are not fitted.
    FitBase base(data);
    std::optional<Weightless> weightless;
    for (const bool wholeRing : {false, true}) {
        std::vector<std::vector<CutPoint>> lines;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const std::set<std::uint32_t> listed(edgeLists[i].begin(), edgeLists[i].end());
            lines.push_back(
                knotLine(m, points[i], [&](std::uint32_t e) { return wholeRing || listed.count(e) > 0; }));
        }
        if (cutsSubdividedFaces(data, lines)) continue;
        if (insertLines(data, lines, record, nullptr, &base, &weightless) == kDone) return kDone;
    }
    return takeWeightless(data, weightless, record);
}

namespace {
/// The knot lines of an edge ring: in each face beside the chain on the asked side, the line parallel to the
/// chain's edge at `fraction` of the way across, run along the whole ring.
std::optional<std::vector<std::vector<CutPoint>>> ringLines(const Mesh& m,
                                                            const std::vector<std::uint32_t>& edges, int side,
                                                            double fraction) {
    const auto chain = chainVertices(m, edges);
    if (!chain) return std::nullopt;
    std::vector<std::vector<CutPoint>> lines;
    std::set<std::uint32_t> crossedFaces;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        // The link that runs along the chain: its face is on the left.
        std::uint32_t along = m.findLink((*chain)[i], (*chain)[i + 1]);
        std::uint32_t against = m.findLink((*chain)[i + 1], (*chain)[i]);
        std::vector<std::uint32_t> sides;
        if (side >= 0 && along != kNone) sides.push_back(along);
        if (side <= 0 && against != kNone) sides.push_back(against);
        for (const std::uint32_t link : sides) {
            const std::uint32_t face = m.links[link].face;
            if (crossedFaces.count(face)) continue;
            const auto fr = sidesOf(m, face);
            if (!fr) return std::nullopt;
            const auto k = static_cast<std::size_t>(std::find(fr->links.begin(), fr->links.end(), link) -
                                                    fr->links.begin());
            const int next = (fr->side[k] + 1) % 4;
            const double across = fr->length[static_cast<std::size_t>(next)];
            const CutPoint start = pointOnSide(m, *fr, next, fraction * across, nullptr);
            if (start.vertex != kNone || start.point.edge == kNone) return std::nullopt;
            auto line = knotLine(m, start.point, [](std::uint32_t) { return true; });
            // The faces the line crosses: those with two consecutive points on their loop.
            for (std::size_t j = 0; j + 1 < line.size(); ++j)
                for (const std::uint32_t f :
                     m.edgeFaces(line[j].vertex != kNone ? m.links[m.vertices[line[j].vertex].link].edge
                                                         : line[j].point.edge))
                    crossedFaces.insert(f);
            crossedFaces.insert(face);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}
}  // namespace

std::uint8_t insertEdgeRing(SurfaceData& data, const std::vector<std::uint32_t>& edges, int side,
                            double fraction, EditRecord* record) {
    for (const std::uint32_t e : edges)
        if (!data.mesh.exists(e, Kind::kEdge)) return kMissing;
    if (edges.empty()) return kUnchanged;
    if (!(fraction > 0 && fraction < 1)) return kBadArgument;
    const auto lines = ringLines(data.mesh, edges, side, fraction);
    if (!lines || lines->empty()) return kRefused;
    EditRecord rec;
    std::vector<std::uint32_t> made;
    const std::uint8_t code = insertLines(data, *lines, &rec, &made);
    if (code == kDone && record) {
        *record = std::move(rec);
        record->rows.emplace_back();
        for (const std::uint32_t e : made) record->rows.back().emplace_back(e, 0);
    }
    return code;
}

std::uint8_t edgeRingPreview(const SurfaceData& data, const std::vector<std::uint32_t>& edges, int side,
                             double fraction, std::vector<std::vector<Hpoint>>& curves) {
    curves.clear();
    SurfaceData copy = data;
    EditRecord record;
    const std::uint8_t code = insertEdgeRing(copy, edges, side, fraction, &record);
    if (code != kDone || record.rows.empty()) return code;
    const Mesh& m = copy.mesh;
    const Extraction ex = extract(m);
    for (const auto& [edge, kind] : record.rows.back()) {
        // The patches of a face beside the edge along the side that holds it.
        const std::uint32_t link = m.edges[edge].link;
        const std::uint32_t face = m.links[link].face;
        const auto fr = sidesOf(m, face);
        if (!fr || face >= ex.faces.size()) continue;
        const auto k =
            static_cast<std::size_t>(std::find(fr->links.begin(), fr->links.end(), link) - fr->links.begin());
        const int s = fr->side[k];
        const double len = fr->length[static_cast<std::size_t>(s)];
        const double from = fr->offset[k] / len, to = (fr->offset[k] + m.edges[edge].interval) / len;
        // Along the side in the face's square: side 0 is v = 0, 1 is u = 1, 2 is v = 1 backwards, 3 is u = 0
        // backwards.
        std::vector<std::pair<double, std::vector<Hpoint>>> spans;
        for (const Patch& p : ex.faces[face].patches) {
            std::vector<Hpoint> row;
            double lo = 0, hi = 0;
            if (s == 0 && p.v0 <= 1e-12) {
                for (int c = 0; c < 4; ++c) row.push_back(p.points[static_cast<std::size_t>(c)]);
                lo = p.u0, hi = p.u1;
            } else if (s == 1 && p.u1 >= 1 - 1e-12) {
                for (int r = 0; r < 4; ++r) row.push_back(p.points[static_cast<std::size_t>(r * 4 + 3)]);
                lo = p.v0, hi = p.v1;
            } else if (s == 2 && p.v1 >= 1 - 1e-12) {
                for (int c = 3; c >= 0; --c) row.push_back(p.points[static_cast<std::size_t>(12 + c)]);
                lo = 1 - p.u1, hi = 1 - p.u0;
            } else if (s == 3 && p.u0 <= 1e-12) {
                for (int r = 3; r >= 0; --r) row.push_back(p.points[static_cast<std::size_t>(r * 4)]);
                lo = 1 - p.v1, hi = 1 - p.v0;
            } else {
                continue;
            }
            if (lo >= from - 1e-12 && hi <= to + 1e-12) spans.emplace_back(lo, std::move(row));
        }
        std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (auto& span : spans) curves.push_back(std::move(span.second));
    }
    return kDone;
}

namespace {
/// `weldVertices` in place: where it fails, `data` is left part welded.
std::uint8_t weldInPlace(SurfaceData& data, std::uint32_t first, std::uint32_t second, std::uint8_t option,
                         EditRecord* record) {
    Mesh& m = data.mesh;
    if (!m.exists(first, Kind::kVertex) || !m.exists(second, Kind::kVertex)) return kMissing;
    if (first == second) return kUnchanged;
    EditRecord rec;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> welds{{first, second}};
    for (const Reflection& r : data.reflections) {
        const std::uint32_t a = imageOf(r.vertices, first), b = imageOf(r.vertices, second);
        bool known = false;
        for (const auto& [x, y] : welds) known = known || (x == a && y == b) || (x == b && y == a);
        if (!known) welds.emplace_back(a, b);
    }
    for (auto [a, b] : welds) {
        for (std::size_t guard = 0; rec.welded.count(a) && guard < 8; ++guard) a = rec.welded[a];
        for (std::size_t guard = 0; rec.welded.count(b) && guard < 8; ++guard) b = rec.welded[b];
        if (a == b) continue;
        const std::uint8_t code = weldOnce(data, a, b, option, rec);
        if (code != kDone) return code;
    }
    // A vertex that the welds made of vertices and their images (a vertex and its own image, or one on the
    // mirror plane and a pair of images) is its own image: it lies on that plane, whichever place the weld
    // kept.
    std::map<std::uint32_t, std::vector<std::uint32_t>> made;
    for (const auto& [gone, kept] : rec.welded) {
        std::uint32_t k = kept;
        for (std::size_t guard = 0; rec.welded.count(k) && guard < 8; ++guard) k = rec.welded[k];
        if (made[k].empty()) made[k].push_back(k);
        made[k].push_back(gone);
    }
    for (const auto& [k, group] : made) {
        if (!m.exists(k, Kind::kVertex)) continue;
        for (const Reflection& r : data.reflections) {
            bool paired = false, closed = true;
            for (const std::uint32_t x : group) {
                if (isIsolated(data, r, Kind::kVertex, x)) closed = false;
                paired = paired || (x < r.vertices.size() && r.vertices[x] != kNone);
                closed =
                    closed && std::find(group.begin(), group.end(), imageOf(r.vertices, x)) != group.end();
            }
            if (!paired || !closed) continue;
            Hpoint& p = m.grips[m.vertices[k].grip].point;
            p = projectPoint(r.plane, p);
        }
    }
    repairReflections(data, {}, rec.welded);
    dropDeadSetItems(data, rec.welded);
    if (record) record->welded.insert(rec.welded.begin(), rec.welded.end());
    return kDone;
}
}  // namespace

std::uint8_t weldVertices(SurfaceData& data, std::uint32_t first, std::uint32_t second, std::uint8_t option,
                          EditRecord* record) {
    SurfaceData work = data;
    const std::uint8_t code = weldInPlace(work, first, second, option, record);
    if (code == kDone) data = std::move(work);
    return code;
}

void turnOverFaces(Mesh& mesh, const std::set<std::uint32_t>& faces) { turnOver(mesh, faces); }

std::vector<std::vector<std::uint32_t>> coincidentGroups(const std::vector<std::array<double, 3>>& points,
                                                         double tolerance) {
    std::vector<std::vector<std::uint32_t>> groups;
    if (points.empty() || !(tolerance >= 0) || !std::isfinite(tolerance)) return groups;
    const double cell = tolerance > 0 ? 2 * tolerance : 1e-12;
    auto key = [cell](const std::array<double, 3>& p) {
        return std::array<long long, 3>{static_cast<long long>(std::floor(p[0] / cell)),
                                        static_cast<long long>(std::floor(p[1] / cell)),
                                        static_cast<long long>(std::floor(p[2] / cell))};
    };
    std::map<std::array<long long, 3>, std::vector<std::uint32_t>> grid;
    for (std::uint32_t i = 0; i < points.size(); ++i) grid[key(points[i])].push_back(i);
    std::vector<std::uint32_t> parent(points.size());
    std::iota(parent.begin(), parent.end(), 0u);
    std::function<std::uint32_t(std::uint32_t)> find = [&](std::uint32_t x) {
        return parent[x] == x ? x : parent[x] = find(parent[x]);
    };
    for (std::uint32_t i = 0; i < points.size(); ++i) {
        const auto k = key(points[i]);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy)
                for (long long dz = -1; dz <= 1; ++dz) {
                    const auto it = grid.find({k[0] + dx, k[1] + dy, k[2] + dz});
                    if (it == grid.end()) continue;
                    for (const std::uint32_t j : it->second) {
                        if (j <= i) continue;
                        double d2 = 0;
                        for (std::size_t c = 0; c < 3; ++c)
                            d2 += (points[i][c] - points[j][c]) * (points[i][c] - points[j][c]);
                        if (d2 <= tolerance * tolerance) parent[find(j)] = find(i);
                    }
                }
    }
    std::map<std::uint32_t, std::vector<std::uint32_t>> byRoot;
    for (std::uint32_t i = 0; i < points.size(); ++i) byRoot[find(i)].push_back(i);
    for (auto& [root, members] : byRoot)
        if (members.size() > 1) groups.push_back(members);
    std::sort(groups.begin(), groups.end());
    return groups;
}

std::uint8_t weldCoincident(SurfaceData& data, const std::vector<std::uint32_t>& vertices, double tolerance,
                            EditRecord* record) {
    const Mesh& m = data.mesh;
    std::vector<std::array<double, 3>> points;
    for (const std::uint32_t v : vertices) {
        if (!m.exists(v, Kind::kVertex)) return kMissing;
        points.push_back(cartesian(central(m, v)));
    }
    const auto groups = coincidentGroups(points, tolerance);
    if (groups.empty()) return kUnchanged;
    SurfaceData work = data;
    EditRecord rec;
    for (const auto& group : groups)
        for (std::size_t i = 1; i < group.size(); ++i) {
            std::uint32_t a = vertices[group[0]], b = vertices[group[i]];
            for (std::size_t guard = 0; rec.welded.count(a) && guard < 8; ++guard) a = rec.welded[a];
            for (std::size_t guard = 0; rec.welded.count(b) && guard < 8; ++guard) b = rec.welded[b];
            if (a == b || !work.mesh.exists(a, Kind::kVertex) || !work.mesh.exists(b, Kind::kVertex))
                continue;
            const std::uint8_t code = weldInPlace(work, a, b, 1, &rec);
            if (code != kDone && code != kUnchanged) return code;
        }
    data = std::move(work);
    if (record) record->welded.insert(rec.welded.begin(), rec.welded.end());
    return kDone;
}

std::uint8_t mergeEdges(SurfaceData& data, const std::vector<std::uint32_t>& first,
                        const std::vector<std::uint32_t>& second, bool crease, bool midway,
                        EditRecord* record) {
    Mesh& m = data.mesh;
    if (first.empty() || second.empty()) return 23;
    if (first.size() != second.size()) return kBadArgument;
    for (const auto* list : {&first, &second})
        for (const std::uint32_t e : *list) {
            if (!m.exists(e, Kind::kEdge)) return kMissing;
            if (!m.edgeOnBorder(e)) return kBadArgument;
        }
    auto a = chainVertices(m, first), b = chainVertices(m, second);
    if (!a || !b) return kBadArgument;
    if (first.size() == 1) {
        // One edge each has no order of its own: the borders of a seam run against each other.
        const std::uint32_t la = m.edges[first[0]].link, lb = m.edges[second[0]].link;
        a = std::vector<std::uint32_t>{m.links[la].tail, m.head(la)};
        b = std::vector<std::uint32_t>{m.head(lb), m.links[lb].tail};
    }
    EditRecord rec;
    for (std::size_t i = 0; i < a->size(); ++i) {
        std::uint32_t x = (*a)[i], y = (*b)[i];
        for (std::size_t guard = 0; rec.welded.count(x) && guard < 8; ++guard) x = rec.welded[x];
        for (std::size_t guard = 0; rec.welded.count(y) && guard < 8; ++guard) y = rec.welded[y];
        if (x == y) continue;
        const std::uint8_t code = weldInPlace(data, x, y, midway ? 0 : 1, &rec);
        if (code != kDone) return code;
    }
    if (crease) {
        bool ok = true;
        std::vector<std::uint32_t> seam;
        for (const std::uint32_t e : first)
            if (m.exists(e, Kind::kEdge) && !m.edgeOnBorder(e)) seam.push_back(e);
        creaseEdges(data, seam, true, ok);
    }
    if (record) record->welded.insert(rec.welded.begin(), rec.welded.end());
    return kDone;
}

std::uint8_t unweld(SurfaceData& data, const std::vector<std::uint32_t>& edges,
                    const std::vector<std::uint32_t>& vertices, EditRecord* record) {
    Mesh& m = data.mesh;
    for (const std::uint32_t e : edges)
        if (!m.exists(e, Kind::kEdge)) return kMissing;
    for (const std::uint32_t v : vertices)
        if (!m.exists(v, Kind::kVertex)) return kMissing;
    if (edges.empty() && vertices.empty()) return 23;
    // An edge on a mirror plane cannot be cut and keep that reflection.
    std::vector<bool> dropped(data.reflections.size(), false);
    for (std::size_t ri = 0; ri < data.reflections.size(); ++ri)
        for (const std::uint32_t e : edges)
            if (imageOf(data.reflections[ri].edges, e) == e) dropped[ri] = true;
    for (std::size_t ri = data.reflections.size(); ri-- > 0;)
        if (dropped[ri]) data.reflections.erase(data.reflections.begin() + static_cast<std::ptrdiff_t>(ri));
    std::vector<std::uint32_t> cut = withMirrors(data, Kind::kEdge, edges);
    std::vector<std::uint32_t> alone = withMirrors(data, Kind::kVertex, vertices);
    uniqueSorted(cut);
    bool changed = false;
    std::set<std::uint32_t> ends(alone.begin(), alone.end());
    for (const std::uint32_t e : cut) {
        const std::uint32_t l = m.edges[e].link, t = m.links[l].twin;
        for (const std::uint32_t v : m.edgeVertices(e)) ends.insert(v);
        if (t == kNone) continue;
        const auto e2 = static_cast<std::uint32_t>(m.edges.size());
        m.edges.push_back({true, t, m.edges[e].interval, m.edges[e].crease});
        m.links[t].edge = e2;
        m.links[l].twin = m.links[t].twin = kNone;
        changed = true;
    }
    std::map<std::uint32_t, std::vector<std::uint32_t>> split;
    for (const std::uint32_t v : ends) {
        const auto made = m.splitFans(v, false);
        if (!made.empty()) split[v] = made, changed = true;
    }
    m.reindex();
    if (!changed) return kUnchanged;
    // A new vertex pairs with the new vertex of its old vertex's image that holds the image of its fan.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> pairs(data.reflections.size());
    for (std::size_t ri = 0; ri < data.reflections.size(); ++ri) {
        const Reflection& r = data.reflections[ri];
        for (const auto& [v, made] : split) {
            const std::uint32_t w = imageOf(r.vertices, v);
            const auto it = split.find(w);
            for (const std::uint32_t x : made) {
                // The image fan: the faces of x mirrored.
                std::set<std::uint32_t> faces;
                for (const std::uint32_t f : m.vertexFaces(x)) faces.insert(imageOf(r.faces, f));
                std::uint32_t partner = kNone;
                if (!faces.empty() && faces.count(m.links[m.vertices[w].link].face)) partner = w;
                if (it != split.end())
                    for (const std::uint32_t y : it->second)
                        if (faces.count(m.links[m.vertices[y].link].face)) partner = y;
                if (partner != kNone) pairs[ri].emplace_back(x, partner);
                // The old vertex then pairs with what holds its own fan's image.
                if (partner != w) {
                    std::set<std::uint32_t> own;
                    for (const std::uint32_t f : m.vertexFaces(v)) own.insert(imageOf(r.faces, f));
                    if (own.count(m.links[m.vertices[w].link].face)) pairs[ri].emplace_back(v, w);
                    if (it != split.end())
                        for (const std::uint32_t y : it->second)
                            if (own.count(m.links[m.vertices[y].link].face)) pairs[ri].emplace_back(v, y);
                }
            }
        }
    }
    repairReflections(data, pairs, {});
    if (record)
        for (const auto& [v, made] : split) {
            record->rows.emplace_back();
            for (const std::uint32_t x : made) record->rows.back().emplace_back(x, 3);
        }
    return kDone;
}

namespace {

// How far a row of border edges stands out along the surface's normal, as a share of its edges' mean length,
// where it cannot be made at no width (see `extrudedRowLift`).
constexpr double kRowLift = 0.1;

// Whether the row of border edges `row` ends at a corner where the border turns inward: a border vertex of
// three or more faces with one of its two border edges in the row.
bool rowEndsWhereTheBorderTurnsInward(const Mesh& m, const std::set<std::uint32_t>& row) {
    for (const std::uint32_t e : row)
        for (const std::uint32_t v : m.edgeVertices(e)) {
            bool closed = true;
            const auto fan = m.vertexLinks(v, &closed);
            if (closed || fan.size() < 3) continue;
            if (row.count(m.links[m.prev(fan.front())].edge) != row.count(m.links[fan.back()].edge))
                return true;
        }
    return false;
}

// Where a new row's vertices go: on the old ones', but where the row ends at a corner where the border turns
// inward. There the border of the vertex of the corner runs on down the notch's (or hole's) side, the way
// that the row goes, so at no width the border rules put the old vertex's limit out beyond the row's new
// corner while the row's middle runs out from its old edge: the row folds through itself, in the limit and
// not only in the patches, and a plane shows it (the row's Jacobian takes both signs). Placed further down
// the side it folds too, nearer the vertex (its border then runs back along the side). Where the surface
// bends enough there, the row at no width still finishes and is kept; where it does not, the row stands out
// along the surface's normal by a tenth of its edges' mean length, each new vertex along the mean of the
// normals of its old vertex's faces on the row, so that an image's row stands out as the row's mirror image.
// Answers the offset of each old vertex, empty where the row does not end at such a corner.
std::map<std::uint32_t, std::array<double, 3>> extrudedRowLift(const Mesh& m,
                                                               const std::vector<std::uint32_t>& row) {
    std::map<std::uint32_t, std::array<double, 3>> lift;
    if (!rowEndsWhereTheBorderTurnsInward(m, std::set<std::uint32_t>(row.begin(), row.end()))) return lift;
    const auto at = [&](std::uint32_t v) {
        const auto p = cartesian(central(m, v));
        return Eigen::Vector3d(p[0], p[1], p[2]);
    };
    double length = 0;
    std::map<std::uint32_t, Eigen::Vector3d> normals;
    for (const std::uint32_t e : row) {
        // The face on the border link, its corners turning counter-clockwise seen from outside.
        const std::uint32_t l = m.edges[e].link;
        const std::uint32_t a = m.links[l].tail, b = m.head(l), c = m.head(m.links[l].next);
        length += (at(b) - at(a)).norm();
        const Eigen::Vector3d n = (at(b) - at(a)).cross(at(c) - at(b));
        if (n.norm() == 0) continue;
        for (const std::uint32_t v : {a, b})
            normals.try_emplace(v, Eigen::Vector3d::Zero()).first->second += n.normalized();
    }
    length /= static_cast<double>(row.size());
    for (const auto& [v, n] : normals) {
        if (n.norm() == 0) continue;
        const Eigen::Vector3d d = kRowLift * length * n.normalized();
        lift[v] = {d[0], d[1], d[2]};
    }
    return lift;
}

// The row of faces on the border edges `all` (their images among them), its new vertices on the old ones'
// grips moved by `lift`.
std::uint8_t extrudeRow(SurfaceData& data, const std::vector<std::uint32_t>& all,
                        const std::map<std::uint32_t, std::array<double, 3>>& lift, EditRecord* record) {
    Mesh& m = data.mesh;
    double rung = 0;
    for (const std::uint32_t e : all) rung += m.edges[e].interval;
    rung /= static_cast<double>(all.size());
    std::map<std::uint32_t, std::uint32_t> copyOf;
    auto copy = [&](std::uint32_t v) {
        const auto it = copyOf.find(v);
        if (it != copyOf.end()) return it->second;
        Hpoint p = central(m, v);
        if (const auto out = lift.find(v); out != lift.end())
            for (std::size_t k = 0; k < 3; ++k) p[k] += out->second[k] * p[3];
        const std::uint32_t w = m.addVertex(p);
        copyOf[v] = w;
        return w;
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rowFaces, rowRungs, rowBorder;
    std::set<std::uint32_t> rungs;
    for (const std::uint32_t e : all) {
        const std::uint32_t l = m.edges[e].link;
        const std::uint32_t a = m.links[l].tail, b = m.head(l);
        const std::uint32_t a2 = copy(a), b2 = copy(b);
        const double d = m.edges[e].interval;
        std::uint32_t f = kNone;
        // Across a slit the other border holds the side from b to a already, and at a vertex where two
        // borders meet two rows would share a rung: no face can take such a side.
        try {
            f = m.addFace({b, a, a2, b2}, {true, true, true, true}, {d, rung, d, rung});
        } catch (const std::invalid_argument&) {
            return kRefused;
        }
        rowFaces.emplace_back(f, 1);
        for (const std::uint32_t x : m.faceLinks(f)) {
            const Link& k = m.links[x];
            if (k.tail == a && m.head(x) == a2) rungs.insert(k.edge);
            if (k.tail == b2 && m.head(x) == b) rungs.insert(k.edge);
            if (k.tail == a2 && m.head(x) == b2) rowBorder.emplace_back(k.edge, 0);
        }
    }
    for (const std::uint32_t e : rungs) rowRungs.emplace_back(e, 0);
    m.reindex();
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> pairs(data.reflections.size());
    for (std::size_t ri = 0; ri < data.reflections.size(); ++ri)
        for (const auto& [v, w] : copyOf) {
            const auto it = copyOf.find(imageOf(data.reflections[ri].vertices, v));
            if (it != copyOf.end()) pairs[ri].emplace_back(w, it->second);
        }
    repairReflections(data, pairs, {});
    if (record) record->rows = {rowFaces, rowRungs, rowBorder};
    return kDone;
}

}  // namespace

std::uint8_t extrudeEdges(SurfaceData& data, const std::vector<std::uint32_t>& edges, EditRecord* record) {
    const Mesh& m = data.mesh;
    if (edges.empty()) return 23;
    for (const std::uint32_t e : edges) {
        if (!m.exists(e, Kind::kEdge)) return kMissing;
        if (!m.edgeOnBorder(e)) return kBadArgument;
    }
    std::vector<std::uint32_t> all = withMirrors(data, Kind::kEdge, edges);
    uniqueSorted(all);
    if (!rowEndsWhereTheBorderTurnsInward(m, std::set<std::uint32_t>(all.begin(), all.end())))
        return extrudeRow(data, all, {}, record);
    // The row is made at no width wherever that makes a surface; only where it folds does it stand out.
    SurfaceData flat = data;
    EditRecord flatRecord;
    const std::uint8_t code = extrudeRow(flat, all, {}, &flatRecord);
    if (code == kDone && !extract(flat.mesh).complete()) {
        SurfaceData lifted = data;
        EditRecord liftedRecord;
        if (extrudeRow(lifted, all, extrudedRowLift(data.mesh, all), &liftedRecord) == kDone &&
            extract(lifted.mesh).complete()) {
            data = std::move(lifted);
            if (record) record->rows = std::move(liftedRecord.rows);
            return kDone;
        }
    }
    data = std::move(flat);
    if (record) record->rows = std::move(flatRecord.rows);
    return code;
}

std::uint8_t extrudeFaces(SurfaceData& data, const std::vector<std::uint32_t>& faces, EditRecord* record) {
    Mesh& m = data.mesh;
    if (faces.empty()) return 23;
    for (const std::uint32_t f : faces)
        if (!m.exists(f, Kind::kFace)) return kMissing;
    const std::vector<std::uint32_t> all = mirrorFaces(data, faces);
    const std::set<std::uint32_t> region(all.begin(), all.end());
    // The region's border links, in its faces.
    std::vector<std::uint32_t> border;
    std::set<std::uint32_t> borderVertices;
    for (const std::uint32_t f : all)
        for (const std::uint32_t l : m.faceLinks(f)) {
            const std::uint32_t t = m.links[l].twin;
            if (t == kNone || !region.count(m.links[t].face)) {
                border.push_back(l);
                borderVertices.insert(m.links[l].tail);
                borderVertices.insert(m.head(l));
            }
        }
    if (border.empty()) return kRefused;  // a closed surface has no side to extrude towards
    double rung = 0;
    for (const std::uint32_t l : border) rung += m.edges[m.links[l].edge].interval;
    rung /= static_cast<double>(border.size());
    std::map<std::uint32_t, std::uint32_t> copyOf;
    for (const std::uint32_t v : borderVertices) copyOf[v] = m.addVertex(central(m, v));
    // The cap's links leave the old border vertices for the new ones.
    for (const std::uint32_t f : all)
        for (const std::uint32_t l : m.faceLinks(f))
            if (copyOf.count(m.links[l].tail)) {
                const std::uint32_t w = copyOf[m.links[l].tail];
                m.links[l].tail = w;
                m.vertices[w].link = l;
            }
    struct Side {
        std::uint32_t x, y;  // the old ends, from the cap link's tail to its head
        double d;
    };
    std::vector<Side> sides;
    for (const std::uint32_t l : border) {
        const std::uint32_t t = m.links[l].twin, e = m.links[l].edge;
        std::uint32_t oldTail = kNone, oldHead = kNone;
        for (const auto& [v, w] : copyOf) {
            if (w == m.links[l].tail) oldTail = v;
            if (w == m.head(l)) oldHead = v;
        }
        sides.push_back({oldTail, oldHead, m.edges[e].interval});
        if (t != kNone) {
            // The old edge stays with the face outside; the cap's link gets an edge of its own.
            const auto e2 = static_cast<std::uint32_t>(m.edges.size());
            m.edges.push_back({true, l, m.edges[e].interval, m.edges[e].crease});
            m.links[l].edge = e2;
            m.links[l].twin = m.links[t].twin = kNone;
            m.edges[e].link = t;
        }
    }
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v)
        if (m.vertices[v].live && copyOf.count(v)) {
            m.vertices[v].link = kNone;
            for (std::uint32_t l = 0; l < m.links.size(); ++l)
                if (m.links[l].live && m.links[l].tail == v) m.vertices[v].link = l;
        }
    for (Grip& g : m.grips)
        if (g.live && g.role != GripRole::kCentral && copyOf.count(g.vertex)) g.live = false;
    m.reindex();
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rowFaces;
    for (const Side& s : sides) {
        const std::uint32_t x2 = copyOf[s.x], y2 = copyOf[s.y];
        // A side face runs x -> y along the old border, up to y', back along the cap's edge and down.
        if (m.findLink(s.x, s.y) != kNone) return kRefused;
        const std::uint32_t f =
            m.addFace({s.x, s.y, y2, x2}, {true, true, true, true}, {s.d, rung, s.d, rung});
        rowFaces.emplace_back(f, 1);
    }
    // An old border vertex whose every face went to the cap keeps only side faces; one with no link is gone.
    for (const auto& [v, w] : copyOf)
        if (m.vertices[v].link == kNone) {
            m.vertices[v].live = false;
            for (Grip& g : m.grips)
                if (g.vertex == v) g.live = false;
        }
    m.reindex();
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> pairs(data.reflections.size());
    for (std::size_t ri = 0; ri < data.reflections.size(); ++ri)
        for (const auto& [v, w] : copyOf) {
            const auto it = copyOf.find(imageOf(data.reflections[ri].vertices, v));
            if (it != copyOf.end()) pairs[ri].emplace_back(w, it->second);
        }
    repairReflections(data, pairs, {});
    if (record) record->rows = {rowFaces};
    return kDone;
}

std::uint8_t thicken(SurfaceData& data, std::uint8_t option, bool byDistance,
                     const std::array<double, 4>& vector, EditRecord* record) {
    Mesh& m = data.mesh;
    if (m.count(Kind::kFace) == 0) return kMissing;
    for (const double c : vector)
        if (!std::isfinite(c)) return kBadArgument;
    const double distance =
        byDistance ? vector[2]
                   : std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
    if (distance == 0) return kThickenUnchanged;
    if (!data.reflections.empty()) data.reflections.clear();
    // A border side that has shrunk to a point (a sphere's pole) bounds nothing: it gets no rim, and the
    // vertices that it joins stay one point in the copy, so the copy closes there as the surface does.
    const double same = samePointTolerance(m);
    std::vector<std::uint32_t> pole(m.vertices.size());
    std::iota(pole.begin(), pole.end(), 0u);
    const std::function<std::uint32_t(std::uint32_t)> poleOf = [&](std::uint32_t v) {
        return pole[v] == v ? v : pole[v] = poleOf(pole[v]);
    };
    for (std::uint32_t l = 0; l < m.links.size(); ++l)
        if (m.links[l].live && m.links[l].twin == kNone && sideShrinks(m, l, same))
            pole[poleOf(m.links[l].tail)] = poleOf(m.head(l));
    // The displacement of each vertex.
    std::map<std::uint32_t, std::array<double, 3>> shift;
    std::map<std::uint32_t, std::array<double, 3>> normal;  // by pole
    for (std::uint32_t v = 0; v < m.vertices.size() && byDistance; ++v) {
        if (!m.vertices[v].live) continue;
        std::array<double, 3>& n = normal[poleOf(v)];
        for (const std::uint32_t f : m.vertexFaces(v)) {
            const auto loop = m.faceVertices(f);
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const auto p = cartesian(central(m, loop[i])),
                           q = cartesian(central(m, loop[(i + 1) % loop.size()]));
                n[0] += (p[1] - q[1]) * (p[2] + q[2]);
                n[1] += (p[2] - q[2]) * (p[0] + q[0]);
                n[2] += (p[0] - q[0]) * (p[1] + q[1]);
            }
        }
    }
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
        if (!m.vertices[v].live) continue;
        if (!byDistance) {
            shift[v] = {vector[0], vector[1], vector[2]};
            continue;
        }
        const std::array<double, 3>& n = normal[poleOf(v)];
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(len > 0)) return kRefused;
        shift[v] = {distance * n[0] / len, distance * n[1] / len, distance * n[2] / len};
    }
    std::vector<std::uint32_t> borderLinks, cornerVertices;
    for (std::uint32_t l = 0; l < m.links.size(); ++l)
        if (m.links[l].live && m.links[l].twin == kNone && !sideShrinks(m, l, same)) {
            borderLinks.push_back(l);
            // Where the border turns: a vertex with one face.
            if (m.vertexFaces(m.links[l].tail).size() == 1) cornerVertices.push_back(m.links[l].tail);
        }
    SurfaceData copy;
    copy.mesh = m;
    for (Grip& g : copy.mesh.grips)
        if (g.live) {
            const auto& d = shift[g.vertex];
            for (std::size_t k = 0; k < 3; ++k) g.point[k] += g.point[3] * d[k];
        }
    const std::uint32_t offset = append(data, copy);
    std::set<std::uint32_t> copied;
    for (std::uint32_t f = offset; f < m.faces.size(); ++f)
        if (m.faces[f].live) copied.insert(f);
    turnOver(m, copied);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rowFaces;
    if (option != 3) {
        std::vector<std::uint32_t> seams, corners;
        for (const std::uint32_t l : borderLinks) {
            const std::uint32_t a = m.links[l].tail, b = m.head(l);
            const double d = m.edges[m.links[l].edge].interval;
            std::uint32_t f = kNone;
            // Across a slit, or at a vertex where two borders meet, the rim would use a side twice. The rungs
            // span the thickness, to either side.
            try {
                f = m.addFace({b, a, a + offset, b + offset}, {true, true, true, true},
                              {d, std::abs(distance), d, std::abs(distance)});
            } catch (const std::invalid_argument&) {
                return kRefused;
            }
            rowFaces.emplace_back(f, 1);
            seams.push_back(m.links[l].edge);
            seams.push_back(m.links[m.findLink(b + offset, a + offset)].edge);
        }
        if (option == 1) {
            bool ok = true;
            // The rim's corners: the rungs at the border's corners (vertices with a single border face).
            for (const std::uint32_t a : cornerVertices) {
                std::uint32_t rung = m.findLink(a, a + offset);
                if (rung == kNone) rung = m.findLink(a + offset, a);
                if (rung != kNone) corners.push_back(m.links[rung].edge);
            }
            seams.insert(seams.end(), corners.begin(), corners.end());
            creaseEdges(data, seams, true, ok);
        }
    }
    m.reindex();
    // Facing outward: the solid must enclose a positive volume.
    const Extraction ex = extract(m);
    if (ex.complete() && option != 3 && patchVolume(ex) < 0) {
        std::set<std::uint32_t> all;
        for (std::uint32_t f = 0; f < m.faces.size(); ++f)
            if (m.faces[f].live) all.insert(f);
        turnOver(m, all);
    }
    if (record) record->rows = {rowFaces};
    return kDone;
}

namespace {
/// The exact form of `increaseFaceSpans` for one face: the lines across it by knot insertion, each run
/// further along its ring where the shape needs it; first those from side 0, then those from side 3 across
/// them.
std::uint8_t exactSpans(SurfaceData& data, std::uint32_t face, int spans1, int spans2) {
    const auto fr = sidesOf(data.mesh, face);
    if (!fr) return kRefused;
    auto sideEdges = [&](int side) {
        std::vector<std::uint32_t> out;
        for (std::size_t i = 0; i < fr->links.size(); ++i)
            if (fr->side[i] == side) out.push_back(data.mesh.links[fr->links[i]].edge);
        return out;
    };
    std::vector<EdgePoint> across, up;
    for (int i = 1; i < spans1; ++i) {
        const CutPoint c = pointOnSide(data.mesh, *fr, 0, fr->length[0] * i / spans1, nullptr);
        if (c.vertex == kNone && c.point.edge != kNone) across.push_back(c.point);
    }
    for (int j = 1; j < spans2; ++j) {
        const CutPoint c = pointOnSide(data.mesh, *fr, 3, fr->length[3] * (spans2 - j) / spans2, nullptr);
        if (c.vertex == kNone && c.point.edge != kNone) up.push_back(c.point);
    }
    const auto oldEdges = static_cast<std::uint32_t>(data.mesh.edges.size());
    if (!across.empty()) {
        const std::uint8_t code = insertPointsExact(
            data, across, std::vector<std::vector<std::uint32_t>>(across.size(), sideEdges(2)));
        if (code != kDone) return code;
    }
    if (!up.empty()) {
        std::vector<std::uint32_t> listed = sideEdges(1);
        for (std::uint32_t e = oldEdges; e < data.mesh.edges.size(); ++e)
            if (data.mesh.edges[e].live) listed.push_back(e);
        const std::uint8_t code =
            insertPointsExact(data, up, std::vector<std::vector<std::uint32_t>>(up.size(), listed));
        if (code != kDone) return code;
    }
    return kDone;
}
}  // namespace

std::uint8_t increaseFaceSpans(SurfaceData& data, const std::vector<std::uint32_t>& faces, int spans1,
                               int spans2, bool exact, EditRecord* record) {
    if (spans1 < 1 || spans2 < 1 || (spans1 == 1 && spans2 == 1) || faces.empty()) return kUnchanged;
    for (const std::uint32_t f : faces)
        if (!data.mesh.exists(f, Kind::kFace)) return kMissing;
    if (exact) {
        // Knot lines keep the shape only where they reach far enough: each runs as far along its ring as
        // needed.
        SurfaceData work = data;
        std::set<std::uint32_t> done;
        for (const std::uint32_t face : faces) {
            if (done.count(face) || !work.mesh.exists(face, Kind::kFace)) continue;
            for (const std::uint32_t f : mirrorFaces(work, {face})) done.insert(f);
            const std::uint8_t code = exactSpans(work, face, spans1, spans2);
            if (code != kDone) return code;
        }
        data = std::move(work);
        return kDone;
    }
    SurfaceData work = data;
    EditRecord rec;
    auto found = [](const CutPoint& c) { return c.vertex != kNone || c.point.edge != kNone; };
    std::set<std::uint32_t> done;
    for (const std::uint32_t face : faces) {
        if (done.count(face) || !work.mesh.exists(face, Kind::kFace)) continue;
        for (const std::uint32_t f : mirrorFaces(work, {face})) done.insert(f);
        const auto fr = sidesOf(work.mesh, face);
        if (!fr) return kRefused;
        // The lines along v run from side 0 to side 2; their ends are found before anything is cut.
        std::vector<std::pair<CutPoint, CutPoint>> ends;
        for (int i = 1; i < spans1; ++i) {
            const double at = fr->length[0] * i / spans1;
            ends.emplace_back(pointOnSide(work.mesh, *fr, 0, at, nullptr),
                              pointOnSide(work.mesh, *fr, 2, fr->length[2] - at, nullptr));
            if (!found(ends.back().first) || !found(ends.back().second)) return kRefused;
        }
        // First the lines along u, from side 3 (s = 0) to side 1, at the v levels.
        std::vector<std::vector<CutPoint>> across;
        for (int j = 1; j < spans2; ++j) {
            const CutPoint a = pointOnSide(work.mesh, *fr, 3, fr->length[3] * (spans2 - j) / spans2, nullptr);
            const CutPoint b = pointOnSide(work.mesh, *fr, 1, fr->length[1] * j / spans2, nullptr);
            if (!found(a) || !found(b)) return kRefused;
            across.push_back({a, b});
        }
        std::vector<std::uint32_t> levels;
        if (!across.empty()) {
            const std::uint8_t code = cutSequences(work, across, rec, &levels, &data.mesh);
            if (code != kDone) return code;
        }
        if (levels.size() < across.size()) return kRefused;
        levels.resize(across.size());
        // Then the lines along v through each level's edge, which runs from s = 0.
        std::vector<std::vector<CutPoint>> up;
        for (int i = 1; i < spans1; ++i) {
            const double at = fr->length[0] * i / spans1;
            std::vector<CutPoint> line{ends[static_cast<std::size_t>(i - 1)].first};
            for (const std::uint32_t e : levels) line.push_back({kNone, {e, at}});
            line.push_back(ends[static_cast<std::size_t>(i - 1)].second);
            up.push_back(std::move(line));
        }
        if (!up.empty()) {
            const std::uint8_t code = cutSequences(work, up, rec, nullptr, &data.mesh);
            if (code != kDone) return code;
        }
    }
    data = std::move(work);
    if (record) *record = std::move(rec);
    return kDone;
}

}  // namespace tsengine
