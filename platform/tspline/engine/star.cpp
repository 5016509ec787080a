#include "platform/tspline/engine/star.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

#include <Eigen/Dense>

namespace tsengine {

namespace {

// Where a sub-face lies in the face it came from: its own square maps by x -> origin + x[0] ex + x[1] ey
// into the face's square (into square `sector` of an n-gon). `face` is the face of the first mesh.
struct Origin {
    std::uint32_t face = kNone;
    std::uint32_t sector = 0;
    /// A face of the first mesh with a square for each link, as an n-gon has.
    bool sectors = false;
    double ox = 0, oy = 0;
    std::array<double, 2> ex{1, 0}, ey{0, 1};
};

std::array<double, 2> turn(int rot, double x, double y) {
    switch (rot & 3) {
        case 0:
            return {x, y};
        case 1:
            return {-y, x};
        case 2:
            return {-x, -y};
        default:
            return {y, -x};
    }
}

Hpoint add(const Hpoint& a, const Hpoint& b, double f = 1) {
    return {a[0] + f * b[0], a[1] + f * b[1], a[2] + f * b[2], a[3] + f * b[3]};
}

Hpoint scaled(const Hpoint& a, double f) { return {a[0] * f, a[1] * f, a[2] * f, a[3] * f}; }

const Hpoint& at(const Mesh& m, std::uint32_t v) { return m.grips[m.vertices[v].grip].point; }

// ---------------------------------------------------------------------------------------------------------------
// Knot intervals in the subdivision. The points of a step are those of knot insertion at the middle of every
// interval; the rules below are the tensor products of the curve's, written with the intervals of the mesh
// round each point. Where a line has nothing beyond a vertex (a star, a border or a crease across it, a
// corner of a border) the interval it came with repeats, as a ray does behind a star, and across a border or
// crease the faces are mirrored; so on even intervals every rule is Catmull-Clark's.

double span(const Mesh& m, std::uint32_t e) { return m.edges[e].interval; }

std::vector<std::uint32_t> barriersAt(const Mesh& m, std::uint32_t v) {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t e : m.vertexEdges(v))
        if (m.isBarrier(e)) out.push_back(e);
    return out;
}

// The sums of the intervals along the sides of a face of four corners, from its first corner.
std::array<double, 4> sides(const Mesh& m, std::uint32_t f) {
    std::array<double, 4> out{};
    int side = -1;
    for (const std::uint32_t l : m.faceLinks(f)) {
        if (m.links[l].corner) ++side;
        if (side >= 0 && side < 4) out[static_cast<std::size_t>(side)] += span(m, m.links[l].edge);
    }
    return out;
}

// What the rules ask of a mesh round its vertices and faces, worked out for each when first asked for: the
// steps ask it of every vertex and face of their mesh, the caps only of those round the faces they make.
class Knots {
public:
    explicit Knots(const Mesh& mesh)
        : m(mesh), rounds_(mesh.vertices.size()), faces_(mesh.faces.size()), side_(mesh.links.size(), -1) {}

    /// The links from a vertex, turning round it, and whether they close round it.
    const std::vector<std::uint32_t>& fan(std::uint32_t v) const { return round(v).fan; }
    bool closed(std::uint32_t v) const { return round(v).closed; }
    /// The borders and creases at a vertex.
    const std::vector<std::uint32_t>& sharp(std::uint32_t v) const { return round(v).sharp; }
    /// The sums of the intervals along the sides of a face of four corners, from its first corner.
    const std::array<double, 4>& sides(std::uint32_t f) const { return face(f).sides; }
    /// The side of its face of four corners that a link lies on, or -1.
    int side(std::uint32_t link) const {
        face(m.links[link].face);
        return side_[link];
    }
    /// A smooth inner vertex of another valence than four.
    bool star(std::uint32_t v) const { return sharp(v).size() <= 1 && closed(v) && fan(v).size() != 4; }
    /// Whether a crease ends at the vertex inside the surface (`creaseFades`).
    bool fades(std::uint32_t v) const { return sharp(v).size() == 1 && closed(v); }

    const Mesh& m;
    /// The points that the caps by the intervals share, by link and by vertex, made when first asked for:
    /// each face's cap asks for those of its corners, and its neighbours for them again.
    mutable std::vector<std::optional<Hpoint>> interior, corner;

private:
    struct Round {
        bool known = false, closed = false;
        std::vector<std::uint32_t> fan, sharp;
    };
    struct Sides {
        bool known = false;
        std::array<double, 4> sides{};
    };
    // The entry of `slots` at `i`, which `learn` fills in when it is first asked for.
    template <class Entry, class Learn>
    static const Entry& once(std::vector<Entry>& slots, std::uint32_t i, Learn&& learn) {
        Entry& entry = slots[i];
        if (!entry.known) {
            entry.known = true;
            learn(entry);
        }
        return entry;
    }
    const Round& round(std::uint32_t v) const {
        return once(rounds_, v, [&](Round& r) {
            if (!m.vertices[v].live) return;
            r.fan = m.vertexLinks(v, &r.closed);
            // The edges of the fan as `Mesh::fanEdges` gives them.
            for (const std::uint32_t l : r.fan)
                if (m.isBarrier(m.links[l].edge)) r.sharp.push_back(m.links[l].edge);
            if (!r.closed && !r.fan.empty())
                if (const std::uint32_t e = m.links[m.prev(r.fan.front())].edge; m.isBarrier(e))
                    r.sharp.push_back(e);
        });
    }
    const Sides& face(std::uint32_t f) const {
        return once(faces_, f, [&](Sides& s) {
            if (!m.faces[f].live || m.cornerCount(f) != 4) return;
            s.sides = tsengine::sides(m, f);
            int at = -1;
            for (const std::uint32_t l : m.faceLinks(f)) {
                if (m.links[l].corner) ++at;
                if (at >= 0 && at < 4) side_[l] = at;
            }
        });
    }
    mutable std::vector<Round> rounds_;
    mutable std::vector<Sides> faces_;
    mutable std::vector<int> side_;
};

// The interval that follows edge `e` past its end `v`: a border or crease runs on through a vertex with two
// of them, an inner line through a vertex of four edges that no barrier crosses.
double beyond(const Knots& k, std::uint32_t e, std::uint32_t v) {
    const Mesh& m = k.m;
    const auto& sharp = k.sharp(v);
    const auto& fan = k.fan(v);
    const bool closed = k.closed(v);
    if (m.isBarrier(e) && sharp.size() != 1) {
        if (sharp.size() == 2 && !(fan.size() == 1 && !closed))
            return span(m, sharp[0] == e ? sharp[1] : sharp[0]);
        return span(m, e);
    }
    // A crease across the line ends it; one that ends at the vertex does not: the line runs on through
    // the crease's free end, as the smooth rule of the vertex has it.
    if (!closed || fan.size() != 4 || sharp.size() > 1) return span(m, e);
    for (std::size_t j = 0; j < 4; ++j)
        if (m.links[fan[j]].edge == e) return span(m, m.links[fan[(j + 2) % 4]].edge);
    return span(m, e);
}

// How far a link's face reaches across the link: the mean of its two sides across, for a face of four
// corners; else the mean of the links before and after.
double depth(const Knots& k, std::uint32_t link) {
    const Mesh& m = k.m;
    if (const int side = k.side(link); side >= 0) {
        const auto& s = k.sides(m.links[link].face);
        return side == 0 || side == 2 ? 0.5 * (s[1] + s[3]) : 0.5 * (s[0] + s[2]);
    }
    return 0.5 * (span(m, m.links[m.links[link].next].edge) + span(m, m.links[m.prev(link)].edge));
}

// How far the face beyond a link reaches across it: the link's own face mirrored across a barrier.
double across(const Knots& k, std::uint32_t link) {
    const std::uint32_t twin = k.m.links[link].twin;
    if (twin == kNone || k.m.edges[k.m.links[link].edge].crease) return depth(k, link);
    return depth(k, twin);
}

// The point that splits an edge's curve along its own line: the ends weighted by the intervals beyond them.
Hpoint alongEdge(const Knots& k, std::uint32_t e) {
    const Mesh& m = k.m;
    const std::uint32_t l = m.edges[e].link;
    const std::uint32_t a = m.links[l].tail, b = m.head(l);
    const double d = span(m, e), wa = 0.5 * d + beyond(k, e, b), wb = 0.5 * d + beyond(k, e, a);
    return add(scaled(at(m, a), wa / (wa + wb)), at(m, b), wb / (wa + wb));
}

// The new points of one step of knot insertion at the middles.
struct Refined {
    std::vector<Hpoint> face, edge, vertex;
};

Refined refinedByIntervals(const Knots& k) {
    const Mesh& m = k.m;
    Refined r;
    r.face.resize(m.faces.size());
    r.edge.resize(m.edges.size());
    r.vertex.resize(m.vertices.size());
    for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
        if (!m.faces[f].live) continue;
        const auto links = m.faceLinks(f);
        Hpoint c{0, 0, 0, 0};
        if (links.size() != 4 || m.cornerCount(f) != 4) {
            // An n-gon's point is Catmull-Clark's.
            for (const std::uint32_t l : links) c = add(c, at(m, m.links[l].tail));
            r.face[f] = scaled(c, 1.0 / static_cast<double>(links.size()));
            continue;
        }
        const auto& s = k.sides(f);
        const double du = 0.5 * (s[0] + s[2]), dv = 0.5 * (s[1] + s[3]);
        // Along u the corners 0 and 3 lie before, 1 and 2 after; along v 0 and 1 before, 2 and 3 after.
        const double uBefore = 0.5 * du + across(k, links[1]), uAfter = 0.5 * du + across(k, links[3]);
        const double vBefore = 0.5 * dv + across(k, links[2]), vAfter = 0.5 * dv + across(k, links[0]);
        const double u0 = uBefore / (uBefore + uAfter), u1 = uAfter / (uBefore + uAfter);
        const double v0 = vBefore / (vBefore + vAfter), v1 = vAfter / (vBefore + vAfter);
        const std::array<double, 4> w{u0 * v0, u1 * v0, u1 * v1, u0 * v1};
        for (std::size_t i = 0; i < 4; ++i) c = add(c, at(m, m.links[links[i]].tail), w[i]);
        r.face[f] = c;
    }
    std::vector<Hpoint> along(m.edges.size());
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (!m.edges[e].live) continue;
        along[e] = alongEdge(k, e);
        const std::uint32_t l = m.edges[e].link, twin = m.links[l].twin;
        if (m.isBarrier(e) || twin == kNone) {
            r.edge[e] = along[e];
            continue;
        }
        // Across the edge, the vertex rule of the curve: half the edge's own point, half the faces' points
        // weighted by the depth of the face on the other side.
        const double d1 = depth(k, l), d2 = depth(k, twin);
        r.edge[e] = add(add(scaled(along[e], 0.5), r.face[m.links[l].face], 0.5 * d2 / (d1 + d2)),
                        r.face[m.links[twin].face], 0.5 * d1 / (d1 + d2));
    }
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
        if (!m.vertices[v].live) continue;
        const auto& sharp = k.sharp(v);
        const bool closed = k.closed(v);
        const auto& fan = k.fan(v);
        Hpoint p = at(m, v);
        // The corner of a single face stays, as the patches of the ordinary rule keep it.
        if (sharp.size() == 2 && !(fan.size() == 1 && !closed)) {
            const double d0 = span(m, sharp[0]), d1 = span(m, sharp[1]);
            p = add(add(scaled(p, 0.5), r.edge[sharp[0]], 0.5 * d1 / (d0 + d1)), r.edge[sharp[1]],
                    0.5 * d0 / (d0 + d1));
        } else if (sharp.size() <= 1 && closed && fan.size() == 4) {
            std::array<double, 4> d{};
            for (std::size_t j = 0; j < 4; ++j) d[j] = span(m, m.links[fan[j]].edge);
            // Edge j's share lies towards the opposite edge; the face of link j lies between edges j - 1 and
            // j.
            auto share = [&d](std::size_t j) { return d[(j + 2) % 4] / (d[j] + d[(j + 2) % 4]); };
            Hpoint faces{0, 0, 0, 0}, edges{0, 0, 0, 0};
            for (std::size_t j = 0; j < 4; ++j) {
                faces = add(faces, r.face[m.links[fan[j]].face], 0.25 * share(j) * share((j + 3) % 4));
                edges = add(edges, along[m.links[fan[j]].edge], 0.25 * share(j));
            }
            p = add(add(faces, edges), p, 0.25);
        } else if (sharp.size() <= 1 && closed && !fan.empty()) {
            // A star's point is Catmull-Clark's.
            const double n = static_cast<double>(fan.size());
            Hpoint faces{0, 0, 0, 0}, mids{0, 0, 0, 0};
            for (const std::uint32_t l : fan) {
                faces = add(faces, r.face[m.links[l].face]);
                mids = add(mids, scaled(add(p, at(m, m.head(l))), 0.5));
            }
            p = add(add(scaled(faces, 1 / (n * n)), scaled(mids, 2 / (n * n))), scaled(p, (n - 3) / n));
        }
        r.vertex[v] = p;
    }
    return r;
}

// One step of subdivision on homogeneous points: knot insertion at the middles, which on even intervals is
// Catmull-Clark's step, done as such; borders and creases follow the cubic B-spline curve rules. Each new
// face records where it lies in the faces of the first mesh, and has half the intervals of its face.
Mesh subdivide(const Mesh& m, const std::vector<Origin>& from, std::vector<Origin>& to, bool even) {
    const Knots knots(m);
    Mesh out;
    std::vector<std::uint32_t> facePoint(m.faces.size(), kNone), edgePoint(m.edges.size(), kNone),
        vertexPoint(m.vertices.size(), kNone);
    if (!even) {
        const Refined r = refinedByIntervals(knots);
        for (std::uint32_t f = 0; f < m.faces.size(); ++f)
            if (m.faces[f].live) facePoint[f] = out.addVertex(r.face[f]);
        for (std::uint32_t e = 0; e < m.edges.size(); ++e)
            if (m.edges[e].live) edgePoint[e] = out.addVertex(r.edge[e]);
        for (std::uint32_t v = 0; v < m.vertices.size(); ++v)
            if (m.vertices[v].live) vertexPoint[v] = out.addVertex(r.vertex[v]);
    } else {
        std::vector<Hpoint> faceCentre(m.faces.size());
        for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
            if (!m.faces[f].live) continue;
            const auto loop = m.faceVertices(f);
            Hpoint c{0, 0, 0, 0};
            for (const std::uint32_t v : loop) c = add(c, at(m, v));
            faceCentre[f] = scaled(c, 1.0 / static_cast<double>(loop.size()));
            facePoint[f] = out.addVertex(faceCentre[f]);
        }
        for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
            if (!m.edges[e].live) continue;
            const auto ends = m.edgeVertices(e);
            Hpoint p = add(at(m, ends[0]), at(m, ends[1]));
            if (m.isBarrier(e)) {
                p = scaled(p, 0.5);
            } else {
                for (const std::uint32_t f : m.edgeFaces(e)) p = add(p, faceCentre[f]);
                p = scaled(p, 0.25);
            }
            edgePoint[e] = out.addVertex(p);
        }
        for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
            if (!m.vertices[v].live) continue;
            const auto edges = m.vertexEdges(v);
            std::vector<std::uint32_t> sharp;
            for (const std::uint32_t e : edges)
                if (m.isBarrier(e)) sharp.push_back(e);
            Hpoint p = at(m, v);
            auto other = [&](std::uint32_t e) {
                const auto ends = m.edgeVertices(e);
                return ends[0] == v ? ends[1] : ends[0];
            };
            bool closed = false;
            const bool single = m.vertexLinks(v, &closed).size() == 1;
            if (sharp.size() == 2 && !(single && !closed)) {
                p = scaled(add(add(scaled(at(m, v), 6), at(m, other(sharp[0]))), at(m, other(sharp[1]))),
                           1.0 / 8);
            } else if (sharp.size() <= 1 && closed && !edges.empty()) {
                const double n = static_cast<double>(edges.size());
                Hpoint faces{0, 0, 0, 0}, mids{0, 0, 0, 0};
                for (const std::uint32_t f : m.vertexFaces(v)) faces = add(faces, faceCentre[f]);
                for (const std::uint32_t e : edges)
                    mids = add(mids, scaled(add(at(m, v), at(m, other(e))), 0.5));
                p = add(add(scaled(faces, 1 / (n * n)), scaled(mids, 2 / (n * n))),
                        scaled(at(m, v), (n - 3) / n));
            }
            vertexPoint[v] = out.addVertex(p);
        }
    }
    to.clear();
    std::size_t subFaces = 0;
    for (const Link& l : m.links) subFaces += l.live;
    out.faces.reserve(subFaces);
    out.links.reserve(4 * subFaces);
    out.edges.reserve(4 * subFaces);
    to.reserve(subFaces);
    std::vector<std::uint32_t> loop;
    std::vector<double> intervals;
    const std::vector<bool> corners(4, true);
    for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
        if (!m.faces[f].live) continue;
        const auto links = m.faceLinks(f);
        const std::size_t n = links.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Link& l = m.links[links[i]];
            const Link& p = m.links[links[(i + n - 1) % n]];
            // The spokes to the face's point are half as long as the face reaches across the sides they
            // leave.
            const double in = 0.5 * depth(knots, links[i]), out_ = 0.5 * depth(knots, links[(i + n - 1) % n]);
            loop = {vertexPoint[l.tail], edgePoint[l.edge], facePoint[f], edgePoint[p.edge]};
            intervals = {0.5 * span(m, l.edge), in, out_, 0.5 * span(m, p.edge)};
            out.addFace(loop, corners, intervals);
            const Origin& o = from[f];
            Origin child = o;
            if (o.sectors) {
                // An n-gon of the first mesh: each sub-face starts a square of its own.
                child.sectors = false;
                child.sector = static_cast<std::uint32_t>(i);
                child.ox = child.oy = 0;
                child.ex = {1, 0}, child.ey = {0, 1};
            } else {
                // A quad's sub-face i has its first corner at corner i of the square, turned by i quarters,
                // half the size.
                static constexpr double kCorner[4][2]{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                const double cx = kCorner[i][0], cy = kCorner[i][1];
                child.ox = o.ox + cx * o.ex[0] + cy * o.ey[0];
                child.oy = o.oy + cx * o.ex[1] + cy * o.ey[1];
                const auto d1 = turn(static_cast<int>(i), 1, 0), d2 = turn(static_cast<int>(i), 0, 1);
                child.ex = {0.5 * (d1[0] * o.ex[0] + d1[1] * o.ey[0]),
                            0.5 * (d1[0] * o.ex[1] + d1[1] * o.ey[1])};
                child.ey = {0.5 * (d2[0] * o.ex[0] + d2[1] * o.ey[0]),
                            0.5 * (d2[0] * o.ex[1] + d2[1] * o.ey[1])};
            }
            to.push_back(child);
        }
    }
    // A crease goes on along both halves of its edge.
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (!m.edges[e].live || !m.edges[e].crease) continue;
        const auto ends = m.edgeVertices(e);
        for (const std::uint32_t end : ends) {
            std::uint32_t l = out.findLink(vertexPoint[end], edgePoint[e]);
            if (l == kNone) l = out.findLink(edgePoint[e], vertexPoint[end]);
            if (l != kNone) out.edges[out.links[l].edge].crease = true;
        }
    }
    return out;
}

// The point inside a face near its corner at the tail of `link`: the cap's interior rule, which is the
// B-spline's at a vertex of valence 4.
Hpoint interior(const Mesh& m, std::uint32_t link, double valence) {
    const Link& l = m.links[link];
    const Hpoint& v = at(m, l.tail);
    const Hpoint& a = at(m, m.head(link));
    const Hpoint& b = at(m, m.links[m.prev(link)].tail);
    const Hpoint& c = at(m, m.head(l.next));
    return scaled(add(add(scaled(v, valence), scaled(add(a, b), 2)), c), 1 / (valence + 5));
}

// The limit point of an inner vertex of an all-quad neighbourhood.
Hpoint limit(const Mesh& m, std::uint32_t v) {
    const auto fan = m.vertexLinks(v);
    const double n = static_cast<double>(fan.size());
    Hpoint sum = scaled(at(m, v), n * n);
    for (const std::uint32_t l : fan) {
        sum = add(sum, scaled(at(m, m.head(l)), 4));
        sum = add(sum, at(m, m.head(m.links[l].next)));
    }
    return scaled(sum, 1 / (n * (n + 5)));
}

// What the cap needs of a vertex of the subdivided mesh. Along a border or a crease the surface is the cubic
// B-spline of the points on it, and the faces beside it are the B-spline's with the line mirrored, whose
// interior rule is that of valence 4; a vertex where more than two such lines meet, or the corner of a
// single face, is kept.
struct CapVertex {
    Hpoint limit{};
    double valence = 4;
};

CapVertex capVertex(const Mesh& m, std::uint32_t v) {
    std::vector<std::uint32_t> sharp;
    for (const std::uint32_t e : m.vertexEdges(v))
        if (m.isBarrier(e)) sharp.push_back(e);
    bool closed = false;
    const auto fan = m.vertexLinks(v, &closed);
    CapVertex out;
    if (sharp.size() <= 1 && closed) {
        out.limit = limit(m, v);
        out.valence = static_cast<double>(fan.size());
        return out;
    }
    auto other = [&](std::uint32_t e) {
        const auto ends = m.edgeVertices(e);
        return ends[0] == v ? ends[1] : ends[0];
    };
    if (sharp.size() == 2 && !(fan.size() == 1 && !closed))
        out.limit =
            scaled(add(add(scaled(at(m, v), 4), at(m, other(sharp[0]))), at(m, other(sharp[1]))), 1.0 / 6);
    else
        out.limit = at(m, v);
    return out;
}

// Whether a crease ends at a vertex inside the surface: the only barrier there. The vertex takes the smooth
// rules, and the crease fades into the surface towards it: the points next to it along the crease join the
// faces on either side as across a smooth edge, so the surface has one tangent plane there.
bool creaseFades(const Mesh& m, std::uint32_t v) {
    std::size_t sharp = 0;
    for (const std::uint32_t e : m.vertexEdges(v)) sharp += m.isBarrier(e);
    bool closed = false;
    m.vertexLinks(v, &closed);
    return sharp == 1 && closed;
}

// Whether creases turn or meet at a vertex inside the surface, other than two lines that cross there (whose
// quarters are B-spline patches clamped along both).
bool creaseBends(const Mesh& m, std::uint32_t v) {
    bool closed = false;
    const auto fan = m.vertexLinks(v, &closed);
    return closed && m.creaseTurns(v) && !(fan.size() == 4 && barriersAt(m, v).size() == 4);
}

// Round a vertex all of whose faces are quads, with `fan` its links: for each face k (that of fan[k]), the
// index in `fan` of its other spoke at the vertex; face k lies between spokes k and that one. Nothing where
// a face there is not a quad.
std::optional<std::vector<std::size_t>> otherSpokes(const Mesh& m, const std::vector<std::uint32_t>& fan) {
    std::vector<std::size_t> other(fan.size());
    for (std::size_t k = 0; k < fan.size(); ++k) {
        if (m.faceLinks(m.links[fan[k]].face).size() != 4) return std::nullopt;
        const std::uint32_t before = m.links[m.prev(fan[k])].edge;
        const auto it =
            std::find_if(fan.begin(), fan.end(), [&](std::uint32_t l) { return m.links[l].edge == before; });
        if (it == fan.end()) return std::nullopt;
        other[k] = static_cast<std::size_t>(it - fan.begin());
    }
    return other;
}

// Where a vertex at the free end of a crease ends up as the steps go on. Its own point takes the smooth
// rule, but the point on the crease beside it the crease's, so the smooth rule's limit misses. Its ring of
// quads (the spokes' ends and the faces' far corners) maps onto the ring of the next step by those rules
// alone, so the steps are repeated on the ring until the vertex settles. Nothing where the faces round it
// are not quads.
std::optional<Hpoint> dartLimit(const Mesh& m, std::uint32_t v) {
    const auto fan = m.vertexLinks(v);
    const std::size_t n = fan.size();
    std::vector<Hpoint> spoke(n), far(n);
    std::vector<bool> sharp(n);
    const auto others = otherSpokes(m, fan);
    if (!others) return std::nullopt;
    const std::vector<std::size_t>& other = *others;
    for (std::size_t k = 0; k < n; ++k) {
        spoke[k] = at(m, m.head(fan[k]));
        far[k] = at(m, m.head(m.links[fan[k]].next));
        sharp[k] = m.isBarrier(m.links[fan[k]].edge);
    }
    const double valence = static_cast<double>(n);
    Hpoint centre = at(m, v);
    std::vector<Hpoint> face(n), spokes(n);
    for (int step = 0; step < 96; ++step) {
        Hpoint next = scaled(centre, (valence - 3) / valence);
        for (std::size_t k = 0; k < n; ++k) {
            face[k] = scaled(add(add(centre, spoke[k]), add(far[k], spoke[other[k]])), 0.25);
            next = add(add(next, face[k], 1 / (valence * valence)), add(centre, spoke[k]),
                       1 / (valence * valence));
        }
        for (std::size_t k = 0; k < n; ++k) spokes[k] = scaled(add(centre, spoke[k]), sharp[k] ? 0.5 : 0.25);
        // Each face joins the points on its two spokes that are no crease.
        for (std::size_t k = 0; k < n; ++k)
            for (const std::size_t s : {k, other[k]})
                if (!sharp[s]) spokes[s] = add(spokes[s], face[k], 0.25);
        centre = next, spoke = spokes, far = face;
    }
    return centre;
}

// The 16 points of a sub-face whose first link is `first`.
std::array<Hpoint, 16> cap(const Mesh& m, std::uint32_t first) {
    std::array<std::uint32_t, 4> l{first, 0, 0, 0};
    for (std::size_t i = 1; i < 4; ++i) l[i] = m.links[l[i - 1]].next;
    // At the free end of a crease the corner is where the steps settle, and the points next to it move
    // with it.
    auto drift = [&](std::uint32_t v) -> Hpoint {
        if (!creaseFades(m, v)) return {0, 0, 0, 0};
        const auto limit = dartLimit(m, v);
        return limit ? add(*limit, capVertex(m, v).limit, -1) : Hpoint{0, 0, 0, 0};
    };
    auto inner = [&](std::uint32_t link) {
        return add(interior(m, link, capVertex(m, m.links[link].tail).valence), drift(m.links[link].tail));
    };
    auto mid = [](const Hpoint& a, const Hpoint& b) { return scaled(add(a, b), 0.5); };
    std::array<Hpoint, 16> p{};
    auto set = [&p](int u, int v, const Hpoint& x) { p[static_cast<std::size_t>(v * 4 + u)] = x; };
    const std::array<std::array<int, 2>, 4> corner{{{0, 0}, {3, 0}, {3, 3}, {0, 3}}};
    const std::array<std::array<int, 2>, 4> inside{{{1, 1}, {2, 1}, {2, 2}, {1, 2}}};
    // Along side i (from corner i to i + 1): the points next to each end.
    const std::array<std::array<int, 4>, 4> side{{{1, 0, 2, 0}, {3, 1, 3, 2}, {2, 3, 1, 3}, {0, 2, 0, 1}}};
    for (std::size_t i = 0; i < 4; ++i) {
        set(corner[i][0], corner[i][1],
            add(capVertex(m, m.links[l[i]].tail).limit, drift(m.links[l[i]].tail)));
        set(inside[i][0], inside[i][1], inner(l[i]));
        const std::uint32_t twin = m.links[l[i]].twin;
        const std::uint32_t next = l[(i + 1) % 4];
        if (m.isBarrier(m.links[l[i]].edge)) {
            // The B-spline curve along the line: a third of the way from each end; at the free end of a
            // crease, the join of the faces.
            const Hpoint& a = at(m, m.links[l[i]].tail);
            const Hpoint& b = at(m, m.links[next].tail);
            const bool fadesA = twin != kNone && creaseFades(m, m.links[l[i]].tail);
            const bool fadesB = twin != kNone && creaseFades(m, m.links[next].tail);
            set(side[i][0], side[i][1],
                fadesA ? mid(inner(l[i]), inner(m.links[twin].next)) : scaled(add(scaled(a, 2), b), 1.0 / 3));
            set(side[i][2], side[i][3],
                fadesB ? mid(inner(next), inner(twin)) : scaled(add(a, scaled(b, 2)), 1.0 / 3));
            continue;
        }
        // Next to the tail of side i: this face's and the neighbour's interior points at that vertex.
        set(side[i][0], side[i][1], mid(inner(l[i]), inner(m.links[twin].next)));
        set(side[i][2], side[i][3], mid(inner(next), inner(twin)));
    }
    return p;
}

// A corner where the border turns inward: a border vertex of three quads, no crease at it. The border rules
// leave the border the cubic B-spline of its points, and refining settles the three faces into one tangent
// plane, spanned by the border's tangent and the direction of the ring's largest eigenvalue below one (about
// 0.58; the border's is 1/2). Its ring in turning order: the vertex, the spokes' ends from border to border,
// the faces' far corners. Nothing where the vertex is not such a corner.
struct InwardCorner {
    std::array<std::uint32_t, 3> fan{};
    std::array<Hpoint, 8> ring{};
};

// Whether a crease from inside the surface ends on its border at `v`, where three or more barriers meet: the
// steps keep the vertex where it is, and the faces between the barriers settle to it as at a corner.
bool creaseMeetsBorder(const Mesh& m, std::uint32_t v) {
    bool closed = true;
    const auto fan = m.vertexLinks(v, &closed);
    if (closed) return false;
    return std::any_of(fan.begin(), fan.end(), [&](std::uint32_t l) {
        return m.links[l].twin != kNone && m.edges[m.links[l].edge].crease;
    });
}

// A border vertex of more than three quads, no crease at it, as at the end of a notch or a slit: the border
// turns inward further than at a corner of three faces. The border rules leave the border the cubic B-spline
// of its points; the ring's largest eigenvalue below one is not the border's 1/2 but 0.61 at four faces, 0.63
// at five and 0.64 at seven, so the part of the surface that the caps round the vertex make shrinks by that
// much a step, not by half.
bool manyFacedBorder(const Mesh& m, std::uint32_t v) {
    bool closed = true;
    const auto fan = m.vertexLinks(v, &closed);
    if (closed || fan.size() < 4 || m.edges[m.links[m.prev(fan[0])].edge].crease) return false;
    for (const std::uint32_t l : fan)
        if (m.faceLinks(m.links[l].face).size() != 4 || m.edges[m.links[l].edge].crease) return false;
    return m.fans(v).size() == 1;
}

std::optional<InwardCorner> inwardCorner(const Mesh& m, std::uint32_t v) {
    bool closed = true;
    const auto fan = m.vertexLinks(v, &closed);
    if (closed || fan.size() != 3) return std::nullopt;
    InwardCorner out;
    out.ring[0] = at(m, v);
    out.ring[1] = at(m, m.links[m.prev(fan[0])].tail);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::uint32_t l = fan[i];
        if (m.faceLinks(m.links[l].face).size() != 4) return std::nullopt;
        const bool border = i == 2;
        if (m.edges[m.links[l].edge].crease || (!border && m.links[l].twin == kNone) ||
            (border && m.links[l].twin != kNone))
            return std::nullopt;
        out.fan[i] = l;
        out.ring[2 + i] = at(m, m.head(l));
        out.ring[5 + i] = at(m, m.head(m.links[l].next));
    }
    if (m.edges[m.links[m.prev(fan[0])].edge].crease) return std::nullopt;
    return out;
}

// What the caps at such a corner take of its ring. `across`: the stencil of the tangent across the border,
// the left eigenvector of one step of the rules on the ring for its largest eigenvalue below one that is not
// the border's. `reach`: how far along it the spokes' tangents reach, as the caps' own rules put them on the
// ring that the steps settle to (the right eigenvector), so that the caps keep their size.
struct InwardStencil {
    std::array<double, 8> across{};
    double reach = 0;
};

const InwardStencil& inwardStencil() {
    static const InwardStencil stencil = [] {
        // Ring order: vertex, spoke ends n0 (border), n1, n2, n3 (border), far corners d0, d1, d2; face i is
        // (vertex, n_{i+1}, d_i, n_i).
        Eigen::Matrix<double, 8, 8> step = Eigen::Matrix<double, 8, 8>::Zero();
        step(0, 0) = 0.75, step(0, 1) = step(0, 4) = 0.125;
        step(1, 0) = step(1, 1) = 0.5;
        step(4, 0) = step(4, 4) = 0.5;
        for (int i = 0; i < 3; ++i)
            for (const int c : {0, 1 + i, 2 + i, 5 + i}) step(5 + i, c) += 0.25;
        for (int j = 1; j <= 2; ++j) {
            step(1 + j, 0) += 0.25, step(1 + j, 1 + j) += 0.25;
            for (const int face : {j - 1, j}) step.row(1 + j) += 0.25 * step.row(5 + face);
        }
        auto largest = [](const Eigen::EigenSolver<Eigen::Matrix<double, 8, 8>>& solver) {
            int best = -1;
            for (int k = 0; k < 8; ++k) {
                const double value = solver.eigenvalues()[k].real();
                if (std::abs(solver.eigenvalues()[k].imag()) > 1e-12 || value > 1 - 1e-9) continue;
                if (best < 0 || value > solver.eigenvalues()[best].real()) best = k;
            }
            return best;
        };
        const Eigen::EigenSolver<Eigen::Matrix<double, 8, 8>> left(step.transpose()), right(step);
        const int l = largest(left), r = largest(right);
        InwardStencil out;
        std::array<double, 8> ring{};
        double across = 0;
        for (std::size_t k = 0; k < 8; ++k) {
            const auto i = static_cast<Eigen::Index>(k);
            out.across[k] = left.eigenvectors()(i, l).real();
            ring[k] = right.eigenvectors()(i, r).real();
            across += out.across[k] * ring[k];
        }
        // The caps' points inside next to the vertex, and their spokes' tangents from the corner's limit.
        auto inside = [&](std::size_t i) {
            return (4 * ring[0] + 2 * ring[2 + i] + 2 * ring[1 + i] + ring[5 + i]) / 9;
        };
        const double limit = (4 * ring[0] + ring[1] + ring[4]) / 6;
        out.reach = ((inside(0) + 2 * inside(1) + inside(2)) / 4 - limit) / across;
        return out;
    }();
    return stencil;
}

// The caps of the three faces at such a corner, each with its corner at the vertex (`cap` of the fan's
// link), made tangent-continuous there. The border's tangents stay; the spokes' tangents are laid into the
// limit's tangent plane so that across each spoke the tangents on either side sum to the spoke's (a third of
// a half-turn apart), and the faces' points inside next to the vertex move as little as they can so that
// the derivative across each spoke keeps to the plane of the spoke and the surface along it: along a spoke
// the two faces' derivatives across it sum to (1 - t) times its tangent, which at its far end, an ordinary
// vertex, is what they were.
std::array<std::array<Hpoint, 16>, 3> inwardCaps(const Mesh& m, const InwardCorner& c) {
    std::array<std::array<Hpoint, 16>, 3> q{};
    for (std::size_t i = 0; i < 3; ++i) q[i] = cap(m, c.fan[i]);
    // In face i's cap (u along the fan's link i, spoke i + 1; v along spoke i) point (x, y) is q[i][4y + x].
    const Hpoint& p0 = q[0][0];
    const InwardStencil& stencil = inwardStencil();
    Hpoint across{0, 0, 0, 0};
    for (std::size_t k = 0; k < 8; ++k) across = add(across, c.ring[k], stencil.across[k]);
    const Hpoint t0 = add(q[0][4], p0, -1);  // along the border from face 0
    // Spoke 1 lies between faces 0 and 1, spoke 2 between faces 1 and 2: their tangents are half the
    // border's each way and the same way across it.
    const Hpoint t1 = add(scaled(t0, 0.5), across, stencil.reach);
    const Hpoint t2 = add(t1, t0, -1);
    const std::array<Hpoint, 2> tangent{t1, t2};
    std::array<Hpoint, 2> r{};
    for (std::size_t j = 0; j < 2; ++j) {
        const Hpoint p1 = add(p0, tangent[j]);
        q[j][1] = p1, q[j + 1][4] = p1;
        const Hpoint& p2 = q[j][2];
        // innerA + innerB = 2 p1 + (2/3)(p2 - p1).
        r[j] = add(add(scaled(p1, 2), add(p2, p1, -1), 2.0 / 3), add(q[j][5], q[j + 1][5]), -1);
    }
    const Hpoint mu1 = scaled(add(scaled(r[0], 2), r[1], -1), 1.0 / 3),
                 mu2 = scaled(add(scaled(r[1], 2), r[0], -1), 1.0 / 3);
    q[0][5] = add(q[0][5], mu1);
    q[1][5] = add(add(q[1][5], mu1), mu2);
    q[2][5] = add(q[2][5], mu2);
    return q;
}

// The points of a face's cap from the link `turns` places before the one it was made from: point (x, y)
// of the cap from a link is point (y, 3 - x) of the cap from the link after it.
std::array<Hpoint, 16> turned(const std::array<Hpoint, 16>& q, int turns) {
    std::array<Hpoint, 16> p = q;
    for (int t = 0; t < (turns & 3); ++t) {
        const std::array<Hpoint, 16> from = p;
        for (std::size_t y = 0; y < 4; ++y)
            for (std::size_t x = 0; x < 4; ++x) p[y * 4 + x] = from[(3 - x) * 4 + y];
    }
    return p;
}

// The point inside a face near its corner at the tail of `link` where the intervals are not even: the
// B-spline patch's of the face's intervals, those past its corners included.
Hpoint interiorByIntervals(const Knots& k, std::uint32_t link) {
    if (k.interior.empty()) k.interior.resize(k.m.links.size());
    if (const auto& known = k.interior[link]) return *known;
    const Mesh& m = k.m;
    const Link& l = m.links[link];
    const std::uint32_t before = m.prev(link);
    const std::uint32_t v = l.tail, a = m.head(link), b = m.links[before].tail;
    const double dv = beyond(k, l.edge, v), da = beyond(k, l.edge, a);
    const double alpha = dv / (dv + span(m, l.edge) + da);
    const std::uint32_t e = m.links[before].edge;
    const double ev = beyond(k, e, v), eb = beyond(k, e, b);
    const double beta = ev / (ev + span(m, e) + eb);
    Hpoint p = scaled(at(m, v), (1 - alpha) * (1 - beta));
    p = add(p, at(m, a), alpha * (1 - beta));
    p = add(p, at(m, b), (1 - alpha) * beta);
    return *(k.interior[link] = add(p, at(m, m.head(l.next)), alpha * beta));
}

// Where a star of the subdivided mesh ends up as the steps go on. Two steps in, the star's faces are a
// quarter of its faces before, so every further step sees the same shares round it: the intervals of its
// spokes, each repeated past its far end and behind the star, and each face reaching across a spoke as far
// as along its other one. With even intervals that is Catmull-Clark's limit; with uneven ones the star
// moves on from step to step, and Catmull-Clark's limit rule misses where it ends. The steps on its ring are
// repeated until they settle. Nothing where the star's faces are not four-sided or a crease or border meets
// it.
std::optional<Hpoint> starLimit(const Mesh& m, std::uint32_t v) {
    bool closed = false;
    const auto fan = m.vertexLinks(v, &closed);
    if (!closed || !barriersAt(m, v).empty()) return std::nullopt;
    const std::size_t n = fan.size();
    // Spoke k runs along fan[k]; face k lies between spokes k and `other[k]`, its far corner `diagonal`.
    const auto others = otherSpokes(m, fan);
    if (!others) return std::nullopt;
    const std::vector<std::size_t>& other = *others;
    std::vector<double> spoke(n);
    std::vector<Hpoint> out(n), far(n);
    for (std::size_t k = 0; k < n; ++k) {
        spoke[k] = span(m, m.links[fan[k]].edge);
        out[k] = at(m, m.head(fan[k]));
        far[k] = at(m, m.head(m.links[fan[k]].next));
    }
    // Spoke k lies between face k and face beside[k], whose other spoke it is; face f reaches across a
    // spoke as far as its other one.
    std::vector<std::size_t> beside(n);
    for (std::size_t k = 0; k < n; ++k) beside[other[k]] = k;
    auto deep = [&](std::size_t f, std::size_t k) { return spoke[f == k ? other[f] : f]; };
    Hpoint centre = at(m, v);
    std::vector<Hpoint> face(n);
    const double valence = static_cast<double>(n);
    for (int step = 0; step < 96; ++step) {
        for (std::size_t f = 0; f < n; ++f) {
            // Along spoke f (u) the corners at u = 0 are the star and spoke other[f]'s end; along other[f]
            // (v) the star and spoke f's end.
            const std::size_t p = f, q = other[f];
            const double u0 = 1.5 * spoke[p] / (deep(q, q) + 2 * spoke[p]);
            const double v0 = 1.5 * spoke[q] / (deep(beside[p], p) + 2 * spoke[q]);
            Hpoint x = scaled(centre, u0 * v0);
            x = add(x, out[p], (1 - u0) * v0);
            x = add(x, far[f], (1 - u0) * (1 - v0));
            face[f] = add(x, out[q], u0 * (1 - v0));
        }
        Hpoint next = scaled(centre, (valence - 3) / valence);
        std::vector<Hpoint> spokes(n);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t g = beside[k];
            const double dk = deep(k, k), dg = deep(g, k);
            spokes[k] = add(add(scaled(add(centre, out[k]), 0.25), face[k], 0.5 * dg / (dk + dg)), face[g],
                            0.5 * dk / (dk + dg));
            next = add(add(next, face[k], 1 / (valence * valence)), add(centre, out[k]),
                       1 / (valence * valence));
        }
        centre = next, out = spokes, far = face;
    }
    return centre;
}

// The points of the caps at a star where the intervals are not even. The corner is the star's limit. The
// caps' interior points at the star start as Catmull-Clark's rule puts them, moved with the star, and their
// joins across the spokes give the points next to the star. Those are then laid out as round a star of even
// intervals (one turn of a cosine about the star) but each as far out as its spoke's interval, the layout
// nearest to the joins: across every spoke the two faces then meet in the ratio of their intervals at the
// star as they do at the spoke's far end, which keeps them nearly tangent. Last the interior points move as
// little as they can to join to those points.
struct StarCap {
    Hpoint corner{};
    std::map<std::uint32_t, Hpoint> inside;  ///< by the link from the star
    std::map<std::uint32_t, Hpoint> next;    ///< by spoke
};

std::optional<StarCap> starCap(const Mesh& m, std::uint32_t v) {
    const auto limit = starLimit(m, v);
    if (!limit) return std::nullopt;
    const Hpoint drift = add(*limit, capVertex(m, v).limit, -1);
    const auto fan = m.vertexLinks(v);
    const auto n = static_cast<Eigen::Index>(fan.size());
    std::map<std::uint32_t, Eigen::Index> index;
    Eigen::MatrixXd inner(n, 4), join = Eigen::MatrixXd::Zero(n, n);
    for (Eigen::Index k = 0; k < n; ++k) {
        index[fan[static_cast<std::size_t>(k)]] = k;
        const Hpoint x = add(interior(m, fan[static_cast<std::size_t>(k)], static_cast<double>(n)), drift);
        for (Eigen::Index c = 0; c < 4; ++c) inner(k, c) = x[static_cast<std::size_t>(c)];
    }
    // Spoke k joins the face of fan[k] and the face beyond it, each weighing how far the other reaches
    // across.
    double mean = 0;
    for (Eigen::Index k = 0; k < n; ++k) {
        const std::uint32_t ours = fan[static_cast<std::size_t>(k)];
        const std::uint32_t theirs = m.links[m.links[ours].twin].next;
        const double da = span(m, m.links[m.prev(ours)].edge), db = span(m, m.links[theirs].edge);
        join(k, k) += db / (da + db);
        join(k, index.at(theirs)) += da / (da + db);
        mean += span(m, m.links[ours].edge) / static_cast<double>(n);
    }
    const Eigen::MatrixXd joined = join * inner;
    Eigen::RowVectorXd centre(4);
    for (Eigen::Index c = 0; c < 4; ++c) centre(c) = (*limit)[static_cast<std::size_t>(c)];
    std::vector<double> cosine(fan.size()), sine(fan.size());
    Eigen::Matrix2d normal = Eigen::Matrix2d::Zero();
    Eigen::MatrixXd rhs = Eigen::MatrixXd::Zero(2, 4);
    for (Eigen::Index k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        const double a = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
        const double scale = span(m, m.links[fan[i]].edge) / mean;
        cosine[i] = scale * std::cos(a), sine[i] = scale * std::sin(a);
        normal(0, 0) += cosine[i] * cosine[i], normal(0, 1) += cosine[i] * sine[i];
        normal(1, 1) += sine[i] * sine[i];
        rhs.row(0) += cosine[i] * (joined.row(k) - centre);
        rhs.row(1) += sine[i] * (joined.row(k) - centre);
    }
    normal(1, 0) = normal(0, 1);
    const Eigen::MatrixXd xy = normal.inverse() * rhs;
    Eigen::MatrixXd next(n, 4);
    for (Eigen::Index k = 0; k < n; ++k) {
        const auto i = static_cast<std::size_t>(k);
        next.row(k) = centre + cosine[i] * xy.row(0) + sine[i] * xy.row(1);
    }
    const Eigen::MatrixXd moved = inner + join.completeOrthogonalDecomposition().solve(next - joined);
    StarCap out;
    out.corner = *limit;
    for (Eigen::Index k = 0; k < n; ++k) {
        Hpoint a{}, b{};
        for (Eigen::Index c = 0; c < 4; ++c)
            a[static_cast<std::size_t>(c)] = moved(k, c), b[static_cast<std::size_t>(c)] = next(k, c);
        out.inside[fan[static_cast<std::size_t>(k)]] = a;
        out.next[m.links[fan[static_cast<std::size_t>(k)]].edge] = b;
    }
    return out;
}

Hpoint innerByIntervals(const Knots& k, std::uint32_t link, const std::map<std::uint32_t, StarCap>& stars) {
    const std::uint32_t v = k.m.links[link].tail;
    if (const auto it = stars.find(v); it != stars.end()) return it->second.inside.at(link);
    if (!k.star(v)) return interiorByIntervals(k, link);
    return interior(k.m, link, static_cast<double>(k.fan(v).size()));
}

// The point of a cap's corner at an ordinary vertex where the intervals are not even.
Hpoint cornerOf(const Knots& k, std::uint32_t v) {
    const Mesh& m = k.m;
    const auto& sharp = k.sharp(v);
    const bool closed = k.closed(v);
    const auto& fan = k.fan(v);
    if (sharp.size() <= 1 && closed && fan.size() == 4) {
        std::array<double, 4> d{};
        for (std::size_t j = 0; j < 4; ++j) d[j] = span(m, m.links[fan[j]].edge);
        auto share = [&d](std::size_t j) { return d[(j + 2) % 4] / (d[j] + d[(j + 2) % 4]); };
        Hpoint p{0, 0, 0, 0};
        for (std::size_t j = 0; j < 4; ++j)
            p = add(p, interiorByIntervals(k, fan[j]), share(j) * share((j + 3) % 4));
        return p;
    }
    if (sharp.size() == 2 && !(fan.size() == 1 && !closed)) {
        // On the curve of the line: the two points next to the vertex, joined.
        auto other = [&](std::uint32_t e) {
            const auto ends = m.edgeVertices(e);
            return ends[0] == v ? ends[1] : ends[0];
        };
        const std::uint32_t a = other(sharp[0]), b = other(sharp[1]);
        const double da = span(m, sharp[0]), db = span(m, sharp[1]);
        const double aa = beyond(k, sharp[0], a), bb = beyond(k, sharp[1], b);
        const Hpoint toA = add(scaled(at(m, a), db / (aa + da + db)), at(m, v), (aa + da) / (aa + da + db));
        const Hpoint toB = add(scaled(at(m, v), (db + bb) / (da + db + bb)), at(m, b), da / (da + db + bb));
        return add(scaled(toA, db / (da + db)), toB, da / (da + db));
    }
    return capVertex(m, v).limit;
}

Hpoint cornerByIntervals(const Knots& k, std::uint32_t v) {
    if (k.corner.empty()) k.corner.resize(k.m.vertices.size());
    if (const auto& known = k.corner[v]) return *known;
    return *(k.corner[v] = cornerOf(k, v));
}

// The patch of a sub-face where the intervals are not even: the B-spline patch of its intervals where its
// corners are ordinary, the star's points at a star.
std::array<Hpoint, 16> capByIntervals(const Knots& k, std::uint32_t first,
                                      const std::map<std::uint32_t, StarCap>& stars) {
    const Mesh& m = k.m;
    std::array<std::uint32_t, 4> l{first, 0, 0, 0};
    for (std::size_t i = 1; i < 4; ++i) l[i] = m.links[l[i - 1]].next;
    std::array<Hpoint, 16> p{};
    auto set = [&p](int u, int v, const Hpoint& x) { p[static_cast<std::size_t>(v * 4 + u)] = x; };
    const std::array<std::array<int, 2>, 4> corner{{{0, 0}, {3, 0}, {3, 3}, {0, 3}}};
    const std::array<std::array<int, 2>, 4> inside{{{1, 1}, {2, 1}, {2, 2}, {1, 2}}};
    const std::array<std::array<int, 4>, 4> side{{{1, 0, 2, 0}, {3, 1, 3, 2}, {2, 3, 1, 3}, {0, 2, 0, 1}}};
    // Two faces' points next to a vertex on their common side, joined across it in the ratio of how far the
    // faces reach across the side; at a star too, so that both ends of a side join its faces alike.
    auto join = [&](std::uint32_t ours, std::uint32_t ourAcross, std::uint32_t theirs,
                    std::uint32_t theirAcross) {
        if (const auto it = stars.find(m.links[ours].tail); it != stars.end())
            return it->second.next.at(m.links[ourAcross == ours ? theirs : ours].edge);
        const Hpoint a = innerByIntervals(k, ours, stars), b = innerByIntervals(k, theirs, stars);
        const double da = span(m, m.links[ourAcross].edge), db = span(m, m.links[theirAcross].edge);
        return add(scaled(a, db / (da + db)), b, da / (da + db));
    };
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t tail = m.links[l[i]].tail;
        const auto star = stars.find(tail);
        set(corner[i][0], corner[i][1],
            star != stars.end() ? star->second.corner
            : k.star(tail)      ? capVertex(m, tail).limit
                                : cornerByIntervals(k, tail));
        set(inside[i][0], inside[i][1], innerByIntervals(k, l[i], stars));
        const std::uint32_t twin = m.links[l[i]].twin;
        const std::uint32_t next = l[(i + 1) % 4];
        const std::uint32_t e = m.links[l[i]].edge;
        if (m.isBarrier(e)) {
            // The curve along the line, with the intervals beyond its ends; at the free end of a crease, the
            // join of the faces.
            const std::uint32_t a = tail, b = m.links[next].tail;
            const double d = span(m, e), da = beyond(k, e, a), db = beyond(k, e, b), all = da + d + db;
            const bool fadesA = twin != kNone && k.fades(a), fadesB = twin != kNone && k.fades(b);
            set(side[i][0], side[i][1],
                fadesA ? join(l[i], m.prev(l[i]), m.links[twin].next, m.links[twin].next)
                       : add(scaled(at(m, a), (d + db) / all), at(m, b), da / all));
            set(side[i][2], side[i][3],
                fadesB ? join(next, next, twin, m.prev(twin))
                       : add(scaled(at(m, a), db / all), at(m, b), (da + d) / all));
            continue;
        }
        set(side[i][0], side[i][1], join(l[i], m.prev(l[i]), m.links[twin].next, m.links[twin].next));
        set(side[i][2], side[i][3], join(next, next, twin, m.prev(twin)));
    }
    return p;
}

// The cubic of four homogeneous points, taken from t0 to t1 (either way round): its blossoms at (t0, t0, t0),
// (t0, t0, t1), (t0, t1, t1) and (t1, t1, t1), whose steps of de Casteljau's are shared.
std::array<Hpoint, 4> piece(const std::array<Hpoint, 4>& c, double t0, double t1) {
    auto at = [](const Hpoint& p, const Hpoint& q, double x) { return add(scaled(p, 1 - x), scaled(q, x)); };
    const Hpoint a0 = at(c[0], c[1], t0), a1 = at(c[1], c[2], t0), a2 = at(c[2], c[3], t0);
    const Hpoint b0 = at(c[0], c[1], t1), b1 = at(c[1], c[2], t1), b2 = at(c[2], c[3], t1);
    const Hpoint aa0 = at(a0, a1, t0), aa1 = at(a1, a2, t0);
    const Hpoint ab0 = at(a0, a1, t1), ab1 = at(a1, a2, t1);
    const Hpoint bb0 = at(b0, b1, t1), bb1 = at(b1, b2, t1);
    return {at(aa0, aa1, t0), at(aa0, aa1, t1), at(ab0, ab1, t1), at(bb0, bb1, t1)};
}

// Indices of the four points of a patch along one side of its square: `side` 0 v = v0, 1 u = u1, 2 v = v1,
// 3 u = u0, in the order of rising u or v.
std::array<std::size_t, 4> sidePoints(int side) {
    switch (side) {
        case 0:
            return {0, 1, 2, 3};
        case 1:
            return {3, 7, 11, 15};
        case 2:
            return {12, 13, 14, 15};
        default:
            return {0, 4, 8, 12};
    }
}

// The side of the unit square that runs from a to b, as `sidePoints` counts them, with the coordinate that
// varies along it; -1 when a and b are not the ends of one side.
int squareSide(const std::array<double, 2>& a, const std::array<double, 2>& b, int& along) {
    if (std::abs(a[1] - b[1]) < 1e-12 && std::abs(a[0] - b[0]) > 1e-12) {
        along = 0;
        return a[1] < 0.5 ? 0 : 2;
    }
    if (std::abs(a[0] - b[0]) < 1e-12 && std::abs(a[1] - b[1]) > 1e-12) {
        along = 1;
        return a[0] < 0.5 ? 3 : 1;
    }
    return -1;
}

// Where a link of a subdivided face runs in the face's squares: along side `side` (as `sidePoints` counts
// them) of square `sector`, whose coordinate `along` is x where the share of the link from its tail is
// s = a + b x.
struct Stretch {
    std::uint32_t sector = 0;
    int side = 0, along = 0;
    double a = 0, b = 1;
};

std::vector<Stretch> stretchesOf(const Mesh& m, std::uint32_t f, std::uint32_t link) {
    if (m.cornerCount(f) == 4) {
        const auto fa = facePosition(m, f, m.links[link].tail), fb = facePosition(m, f, m.head(link));
        if (!fa || !fb) return {};
        Stretch st;
        st.side = squareSide(*fa, *fb, st.along);
        if (st.side < 0) return {};
        const auto k = static_cast<std::size_t>(st.along);
        st.b = 1 / ((*fb)[k] - (*fa)[k]);
        st.a = -(*fa)[k] * st.b;
        return {st};
    }
    // An n-gon's side i: its first half runs along v = 0 of corner i's square to the side's middle at
    // u = 1, its second half back along u = 0 of corner i + 1's square from v = 1 to that corner.
    const auto links = m.faceLinks(f);
    const auto i = static_cast<std::uint32_t>(std::find(links.begin(), links.end(), link) - links.begin());
    const auto n = static_cast<std::uint32_t>(links.size());
    return {Stretch{i, 0, 0, 0, 0.5}, Stretch{(i + 1) % n, 3, 1, 1, -0.5}};
}

// The value of a patch's coordinate on side `side` of its square, and the extent along the side.
double fixedOf(const Patch& p, int side) {
    return side == 0 ? p.v0 : side == 1 ? p.u1 : side == 2 ? p.v1 : p.u0;
}
double edgeOf(int side) { return side == 0 || side == 3 ? 0.0 : 1.0; }

// A patch cut in two at x along `along`, which it spans, into `before` and `after`; the surface stays the
// same. `after` may be the patch itself: each row of points is read before it is written.
void split(const Patch& p, int along, double x, Patch& before, Patch& after) {
    const double lo = along == 0 ? p.u0 : p.v0, hi = along == 0 ? p.u1 : p.v1;
    const double t = (x - lo) / (hi - lo);
    const double u0 = p.u0, u1 = p.u1, v0 = p.v0, v1 = p.v1;
    const std::uint32_t sector = p.sector;
    for (std::size_t r = 0; r < 4; ++r) {
        std::array<Hpoint, 4> row{};
        for (std::size_t k = 0; k < 4; ++k) row[k] = p.points[along == 0 ? r * 4 + k : k * 4 + r];
        const auto a = piece(row, 0, t), b = piece(row, t, 1);
        for (std::size_t k = 0; k < 4; ++k) {
            before.points[along == 0 ? r * 4 + k : k * 4 + r] = a[k];
            after.points[along == 0 ? r * 4 + k : k * 4 + r] = b[k];
        }
    }
    before.sector = after.sector = sector;
    before.u0 = after.u0 = u0, before.u1 = after.u1 = u1, before.v0 = after.v0 = v0,
    before.v1 = after.v1 = v1;
    (along == 0 ? before.u1 : before.v1) = x;
    (along == 0 ? after.u0 : after.v0) = x;
}

std::array<Patch, 2> split(const Patch& p, int along, double x) {
    std::array<Patch, 2> out;
    split(p, along, x, out[0], out[1]);
    return out;
}

// Whether a patch spans x along `along`, short of its ends.
bool spans(const Patch& p, int along, double x) {
    const double lo = along == 0 ? p.u0 : p.v0, hi = along == 0 ? p.u1 : p.v1;
    return x > lo + 1e-12 && x < hi - 1e-12;
}

// Cuts every patch of a face's square that spans x along `along` in two there; the surface stays the same.
void splitAt(std::vector<Patch>& patches, std::uint32_t sector, int along, double x) {
    std::vector<Patch> out;
    for (const Patch& p : patches) {
        if (p.sector != sector || !spans(p, along, x)) {
            out.push_back(p);
            continue;
        }
        const auto halves = split(p, along, x);
        out.push_back(halves[0]);
        out.push_back(halves[1]);
    }
    patches = std::move(out);
}

// A subdivided face beside faces of the ordinary rule: where the ordinary faces see T-junctions, creases,
// borders or other intervals further out, their patches are not the subdivision's. So each side shared
// with such a face takes that face's curve, piece by piece, which keeps the surface closed; where the other
// face's patches are cut inside one of ours, ours are cut there too first.
bool meetOrdinaryFaces(const Mesh& m, std::uint32_t f, const std::set<std::uint32_t>& wanted, Extraction& out,
                       std::map<std::uint32_t, Hpoint>& corners, std::string& why) {
    std::vector<Patch>& own = out.faces[f].patches;
    for (const std::uint32_t l : m.faceLinks(f)) {
        const std::uint32_t twin = m.links[l].twin;
        if (twin == kNone) continue;
        const std::uint32_t g = m.links[twin].face;
        if (wanted.count(g) || out.faces[g].patches.empty() || m.cornerCount(g) != 4) continue;
        const auto ga = facePosition(m, g, m.links[l].tail), gb = facePosition(m, g, m.head(l));
        if (!ga || !gb) continue;
        int gAlong = 0;
        const int gSide = squareSide(*ga, *gb, gAlong);
        if (gSide < 0) continue;
        const auto gk = static_cast<std::size_t>(gAlong);
        // The shares of the link where the other face's patches meet, its ends included.
        std::vector<double> cuts{0, 1};
        for (const Patch& c : out.faces[g].patches) {
            if (std::abs(fixedOf(c, gSide) - edgeOf(gSide)) > 1e-12) continue;
            for (const double y : {gAlong == 0 ? c.u0 : c.v0, gAlong == 0 ? c.u1 : c.v1}) {
                const double sh = (y - (*ga)[gk]) / ((*gb)[gk] - (*ga)[gk]);
                if (sh > 1e-12 && sh < 1 - 1e-12) cuts.push_back(sh);
            }
        }
        for (const Stretch& st : stretchesOf(m, f, l)) {
            for (const double c : cuts) {
                const double x = (c - st.a) / st.b;
                if (x > 1e-12 && x < 1 - 1e-12) splitAt(own, st.sector, st.along, x);
            }
            for (Patch& p : own) {
                if (p.sector != st.sector || std::abs(fixedOf(p, st.side) - edgeOf(st.side)) > 1e-12)
                    continue;
                const double lo = st.along == 0 ? p.u0 : p.v0, hi = st.along == 0 ? p.u1 : p.v1;
                const double s0 = st.a + st.b * lo, s1 = st.a + st.b * hi;
                if (std::min(s0, s1) < -1e-12 || std::max(s0, s1) > 1 + 1e-12) continue;
                // The same stretch in the other face's square.
                const double x0 = (*ga)[gk] + s0 * ((*gb)[gk] - (*ga)[gk]),
                             x1 = (*ga)[gk] + s1 * ((*gb)[gk] - (*ga)[gk]);
                const Patch* q = nullptr;
                for (const Patch& c : out.faces[g].patches) {
                    const double clo = gAlong == 0 ? c.u0 : c.v0, chi = gAlong == 0 ? c.u1 : c.v1;
                    if (std::abs(fixedOf(c, gSide) - edgeOf(gSide)) <= 1e-12 &&
                        std::min(x0, x1) >= clo - 1e-12 && std::max(x0, x1) <= chi + 1e-12)
                        q = &c;
                }
                if (!q) {
                    why = "a face beside a star or an n-gon is cut between the pieces of its neighbour";
                    return false;
                }
                const double qlo = gAlong == 0 ? q->u0 : q->v0, qhi = gAlong == 0 ? q->u1 : q->v1;
                std::array<Hpoint, 4> curve{};
                const auto gi = sidePoints(gSide);
                for (std::size_t k = 0; k < 4; ++k) curve[k] = q->points[gi[k]];
                const auto taken = piece(curve, (x0 - qlo) / (qhi - qlo), (x1 - qlo) / (qhi - qlo));
                const auto fi = sidePoints(st.side);
                for (std::size_t k = 0; k < 4; ++k) p.points[fi[k]] = taken[k];
                // The ends of the link: the point that every face of the subdivision takes there.
                for (const auto& [sh, point] : {std::pair{s0, taken[0]}, std::pair{s1, taken[3]}}) {
                    if (std::abs(sh) < 1e-12) corners.emplace(m.links[l].tail, point);
                    if (std::abs(sh - 1) < 1e-12) corners.emplace(m.head(l), point);
                }
            }
        }
    }
    return true;
}

// A face alone: every side one border edge between two of its corners, and no other face at its corners.
bool alone(const Mesh& m, std::uint32_t face) {
    for (const std::uint32_t l : m.faceLinks(face)) {
        const Link& link = m.links[l];
        if (!link.corner || link.twin != kNone || m.vertexLinks(link.tail).size() != 1) return false;
    }
    return true;
}

// The two halves of a cubic, split at its middle.
std::array<std::array<Hpoint, 4>, 2> halves(const std::array<Hpoint, 4>& c) {
    const Hpoint a = scaled(add(c[0], c[1]), 0.5), b = scaled(add(c[1], c[2]), 0.5),
                 d = scaled(add(c[2], c[3]), 0.5);
    const Hpoint ab = scaled(add(a, b), 0.5), bd = scaled(add(b, d), 0.5);
    const Hpoint mid = scaled(add(ab, bd), 0.5);
    return {{{c[0], a, ab, mid}, {mid, bd, d, c[3]}}};
}

// An n-gon alone. Each side is the border curve that a lone quad has: the clamped cubic of the two corners'
// central grips and the tangent grips between them, a third of the way along unless they were set. Corner
// i's square is the Coons patch of the half sides at that corner and of the straight spokes from the
// sides' middles to the centre, the average of the corners; a spoke is shared by the two squares beside it.
void loneFace(const Mesh& m, const GripIndex& grips, std::uint32_t face, FacePatches& out,
              std::vector<GripNeed>& needs) {
    const auto links = m.faceLinks(face);
    const std::size_t n = links.size();
    // A tangent grip is keyed by the border through its vertex across its direction, as a quad's are.
    auto tangent = [&](std::uint32_t vertex, std::uint32_t key, const Hpoint& derived) {
        needs.push_back({vertex, GripRole::kTangent, key, derived});
        const std::uint32_t g = grips.find(GripRole::kTangent, key);
        return g != kNone && !m.grips[g].smart ? m.grips[g].point : derived;
    };
    std::vector<std::array<Hpoint, 4>> sides(n);
    Hpoint centre{0, 0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t l = links[i], before = links[(i + n - 1) % n], after = links[(i + 1) % n];
        const std::uint32_t a = m.links[l].tail, b = m.head(l);
        const Hpoint& pa = at(m, a);
        const Hpoint& pb = at(m, b);
        centre = add(centre, pa);
        sides[i] = {pa, tangent(a, gripKey(before, false), add(pa, add(pb, pa, -1), 1.0 / 3)),
                    tangent(b, gripKey(after, true), add(pb, add(pa, pb, -1), 1.0 / 3)), pb};
    }
    centre = scaled(centre, 1.0 / static_cast<double>(n));
    std::vector<std::array<std::array<Hpoint, 4>, 2>> split(n);
    std::vector<std::array<Hpoint, 4>> spokes(n);
    for (std::size_t i = 0; i < n; ++i) {
        split[i] = halves(sides[i]);
        const Hpoint& mid = split[i][0][3];
        spokes[i] = {mid, scaled(add(scaled(mid, 2), centre), 1.0 / 3),
                     scaled(add(mid, scaled(centre, 2)), 1.0 / 3), centre};
    }
    out = FacePatches{};
    out.live = true;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t p = (i + n - 1) % n;
        // The four sides of the square: v = 0, v = 1 (along u), u = 0, u = 1 (along v).
        const std::array<Hpoint, 4> bottom = split[i][0], top = spokes[p], right = spokes[i];
        const std::array<Hpoint, 4> left{split[p][1][3], split[p][1][2], split[p][1][1], split[p][1][0]};
        Patch patch;
        patch.sector = static_cast<std::uint32_t>(i);
        // Coons: the two ruled surfaces less the bilinear one, each raised to degree three.
        for (std::size_t r = 0; r < 4; ++r)
            for (std::size_t c = 0; c < 4; ++c) {
                const double u = static_cast<double>(c) / 3, v = static_cast<double>(r) / 3;
                Hpoint x = add(scaled(bottom[c], 1 - v), scaled(top[c], v));
                x = add(x, add(scaled(left[r], 1 - u), scaled(right[r], u)));
                const Hpoint bilinear =
                    add(add(scaled(bottom[0], (1 - u) * (1 - v)), scaled(bottom[3], u * (1 - v))),
                        add(scaled(top[0], (1 - u) * v), scaled(top[3], u * v)));
                patch.points[r * 4 + c] = add(x, bilinear, -1);
            }
        out.patches.push_back(patch);
    }
}

// The link of a sub-face that runs along the u of the face it lies in.
std::uint32_t alongU(const Mesh& m, std::uint32_t s, const Origin& o) {
    const auto links = m.faceLinks(s);
    const int rot = o.ex[0] > 0 ? 0 : o.ex[1] > 0 ? 1 : o.ex[0] < 0 ? 2 : 3;
    return links[static_cast<std::size_t>((4 - rot) & 3)];
}

// A sub-face's patch over the part of its face's square where it lies.
Patch placed(const Origin& o, const std::array<Hpoint, 16>& points) {
    Patch patch;
    patch.points = points;
    patch.sector = o.sector;
    const double x1 = o.ox + o.ex[0] + o.ey[0], y1 = o.oy + o.ex[1] + o.ey[1];
    patch.u0 = std::min(o.ox, x1), patch.u1 = std::max(o.ox, x1);
    patch.v0 = std::min(o.oy, y1), patch.v1 = std::max(o.oy, y1);
    return patch;
}

// The patches of each of a face's squares cut into a grid at every line where one of them ends; the surface
// stays the same. Each patch is cut at the lines across it in order, along u and then along v, as cutting the
// whole square line by line does.
void asGrid(std::vector<Patch>& patches) {
    // By square: the distinct lines along u and along v, each kept as first met.
    std::vector<std::uint32_t> squares;
    std::vector<std::array<std::vector<double>, 2>> lines;
    auto linesOf = [&](std::uint32_t sector) -> std::array<std::vector<double>, 2>& {
        const auto it = std::find(squares.begin(), squares.end(), sector);
        if (it != squares.end()) return lines[static_cast<std::size_t>(it - squares.begin())];
        squares.push_back(sector);
        return lines.emplace_back();
    };
    for (const Patch& p : patches) {
        auto& at = linesOf(p.sector);
        at[0].insert(at[0].end(), {p.u0, p.u1});
        at[1].insert(at[1].end(), {p.v0, p.v1});
    }
    for (auto& at : lines)
        for (auto& across : at) {
            std::stable_sort(across.begin(), across.end());
            across.erase(
                std::unique(across.begin(), across.end(), [](double a, double b) { return !(a < b); }),
                across.end());
        }
    // Where a patch is cut along one direction: the lines it spans, each short of the piece left before it.
    // Those of patch i along u are cuts[ends[i][0]] to cuts[ends[i][1]], along v on to cuts[ends[i][2]].
    std::vector<double> cuts;
    std::vector<std::array<std::size_t, 3>> ends(patches.size());
    auto cutsOf = [&cuts](const std::vector<double>& across, double lo, double hi) {
        for (auto x = std::upper_bound(across.begin(), across.end(), lo); x != across.end() && *x < hi; ++x)
            if (*x > lo + 1e-12 && *x < hi - 1e-12) cuts.push_back(lo = *x);
        return cuts.size();
    };
    std::size_t count = 0;
    for (std::size_t i = 0; i < patches.size(); ++i) {
        const Patch& p = patches[i];
        const auto& at = linesOf(p.sector);
        const std::size_t begin = cuts.size(), alongU = cutsOf(at[0], p.u0, p.u1),
                          alongV = cutsOf(at[1], p.v0, p.v1);
        ends[i] = {begin, alongU, alongV};
        count += (alongU - begin + 1) * (alongV - alongU + 1);
    }
    if (count == patches.size()) return;
    std::vector<Patch> out;
    out.reserve(count);
    std::vector<Patch> pieces;
    for (std::size_t i = 0; i < patches.size(); ++i) {
        const auto [begin, alongU, alongV] = ends[i];
        pieces.clear();
        Patch rest = patches[i];
        for (std::size_t k = begin; k < alongU; ++k) split(rest, 0, cuts[k], pieces.emplace_back(), rest);
        pieces.push_back(rest);
        for (Patch& piece : pieces) {
            // The list was made to size: the patch being cut stays where it is.
            for (std::size_t k = alongU; k < alongV; ++k) split(piece, 1, cuts[k], out.emplace_back(), piece);
            out.push_back(piece);
        }
    }
    patches = std::move(out);
}

// Whether a star's spokes differ in interval.
bool spokesDiffer(const Mesh& m, std::uint32_t v) {
    if (!m.isStar(v)) return false;
    const auto edges = m.vertexEdges(v);
    const double first = span(m, edges.front());
    return std::any_of(edges.begin(), edges.end(),
                       [&](std::uint32_t e) { return std::abs(span(m, e) - first) > 1e-12 * first; });
}

// A star of no crease whose spokes differ in interval. Round it the steps by the intervals are not a
// B-spline's one ring out: the faces' points across a spoke read the face beyond it, the spoke's own point
// repeats its interval behind the star, and so the vertices next to the star do not end where a B-spline's
// would. The plain caps there missed the limit by up to 2e-2 of the surface's size, half a face from the
// star 1e-3; so the faces round it take further steps, as at a crease's free end.
bool unevenStar(const Mesh& m, std::uint32_t v) { return spokesDiffer(m, v) && barriersAt(m, v).empty(); }

// A star of two or three faces or more than four, no crease, whose spokes are even, as the middle of a face
// of other than four corners is. Its caps of two steps miss the limit by more the more faces it has: on a
// cone of n faces rising half its radius, by 2.1e-4 of the size at five faces, 5e-4 at six, 7.8e-4 at seven,
// 1e-3 at eight and 1.6e-3 at twelve; at the middles of the ends of prisms of one face a side, by 4e-4 at
// five corners to 1.9e-3 at twelve, and on a tube closed by such a face and bent, by 3.2e-4 to 1.6e-3. At
// three faces they missed by 1.4e-4 at the corners of a box of one face a side, by up to 1.8e-4 at those of a
// prism of one face a side whose ends are faces of five to twelve corners, a sixteenth of a face from the
// corner, and by 1.7e-4 at the middles of a prism's triangles. At two faces, where a fill closing a sheet
// meets the sheet's corners, by 3.4e-4 on a curved lens. So the faces round it take further steps
// (`plainStarSteps`).
bool plainStar(const Mesh& m, std::uint32_t v) {
    const std::size_t faces = m.vertexLinks(v).size();
    return m.isStar(v) && faces >= 2 && faces != 4 && !spokesDiffer(m, v) && barriersAt(m, v).empty();
}

// The middle of a face of other than four corners, whose faces all lie in it.
bool ngonMiddle(const Mesh& m, const std::vector<Origin>& origins, std::uint32_t v) {
    const auto faces = m.vertexFaces(v);
    return std::all_of(faces.begin(), faces.end(),
                       [&](std::uint32_t s) { return origins[s].face == origins[faces.front()].face; });
}

// How many: at two or three faces one, which brings the caps to 3.7e-5 and to 2.3e-5 to 2.8e-5 there. Past
// four faces, one for each face past three. One for each face past four had brought the cones' caps to 7e-5
// at five and six faces, 5.6e-5 at seven and below 4e-5 from eight to twelve, but left 1.1e-4 at the middles
// of a bent tube's pentagon and hexagon, and 9.6e-5, 1.3e-4 and 9.6e-5 at stars of five, six and eight faces
// where a tube bent and sheared is cut at the centres of its faces; one step more brings those to 3.8e-5
// and 4.7e-5, and 3.3e-5, 5.4e-5 and 4.8e-5, the cones' to 2.2e-5 at five faces and 1.7e-5 at eight.
// Past thirteen faces no more than ten: ten leave the caps within 1.3e-5 on those cones, tubes and prisms at
// sixteen and twenty-four faces, where each step adds about three patches a face round the star, and the
// steps of a fill of 48 sides had grown so small that its squares no longer met.
constexpr int kMostPlainStarSteps = 10;

int plainStarSteps(const Mesh& m, std::uint32_t v) {
    const int faces = static_cast<int>(m.vertexLinks(v).size());
    return faces < 4 ? 1 : std::min(faces - 3, kMostPlainStarSteps);
}

// How many more steps the faces round a crease's free end, turn or junction take. The part of the surface
// that the caps make shrinks by half each step. At a free end their distance from the limit falls by three
// to five times a step: four bring it from about 1e-2 of the surface's size to a few 1e-5. At a turn it falls
// by half, and the normals of the caps part across the edges from the turn by a quarter less each step,
// where the limit has one tangent plane: six steps bring the distance from 8e-3 to 2.5e-5 and the parting of
// the normals from 0.44 to 0.09 radians, and the caps' points next to the turn in the tangent plane to 0.03.
constexpr int kCreaseEndSteps = 4;
constexpr int kCreaseTurnSteps = 6;

// How many a crease's free end takes: at a star of more than four faces its caps' distance from the limit
// falls by less each step, by about 2.5 at five faces, 2.2 at six and 2.05 at seven (4.3 at three), so
// four steps left 1.3e-4, 3.3e-4 and 4.5e-4 of the surface's size there, a quarter to a half of the last
// caps' size from the end. One step more for each face past four brings it to 5e-5, 7e-5 and 5e-5.
// Past ten faces no more than ten: on cones of sixteen and twenty-four faces creased from the border to the
// tip ten leave the caps 2.5e-5 and 1.9e-5 of the size off (eight 8.5e-5), and with one for each face the
// last steps at a star of 48 faces had grown so small that the faces round it no longer met.
constexpr int kMostCreaseEndSteps = 10;

int creaseEndSteps(const Mesh& m, std::uint32_t v) {
    return std::min(std::max(kCreaseEndSteps, static_cast<int>(m.vertexLinks(v).size())),
                    kMostCreaseEndSteps);
}

// How many a crease's free end, turn or junction takes, and a vertex where a crease meets the border, where
// the intervals round it are not even. The limit there is no polynomial to second order: at a free end the
// ring keeps, besides the limit and the tangent plane, parts that fade by 0.33 to 0.44 a step where the even
// ring's fade by a quarter, and a tangent part whose own rate is not quite a half. So the caps' distance from
// the limit only falls by two to two and a half times a step: on a torus of uneven intervals, from 2e-4 to
// 4e-4 of the surface's size after four steps to 1e-5 to 2e-5 after eight at free ends; from 1.4e-4 to
// 1.7e-4 after six to 4.5e-5 after eight at turns; from 1.2e-4 after six to 3e-5 where a crease meets the
// border.
constexpr int kUnevenCreaseSteps = 8;

// How many a crease's free end takes there: at a star of more than eight faces, one for each face, as where
// the intervals are even. On a cone of twelve faces whose creased spoke is twice the others, eight steps
// left the caps 1.4e-4 of the size off the limit (ten faces 1e-4), twelve 2e-5. Past twelve faces no more
// than twelve, for the reason the even ends have theirs: on those cones of sixteen and twenty-four faces with
// the creased spoke twice the others twelve leave 1.9e-5 and 1.6e-5 (ten 1e-4 and 8.9e-5).
constexpr int kMostUnevenCreaseEndSteps = 12;

int unevenCreaseEndSteps(const Mesh& m, std::uint32_t v) {
    return std::min(std::max(kUnevenCreaseSteps, static_cast<int>(m.vertexLinks(v).size())),
                    kMostUnevenCreaseEndSteps);
}
// How many the faces round a star whose spokes differ take. The caps' distance from the limit falls by about
// half a step: at a star of valence 5 with a spoke four times the others from 1.7e-2 of the surface's size
// to 5.6e-4 in six and 7.8e-5 in ten, at stars of valence 3 with spokes of 2, 1 and 1 from 2.3e-3 to below
// 4e-5 in ten, within what the caps of even stars keep to (7e-5).
constexpr int kUnevenStarSteps = 10;
// At a star of more than six faces it falls by less: on a cone of eight and twelve faces with a spoke twice
// the others, ten steps left 2e-4 and 2.3e-4 of the size (seven faces 1.6e-4), twelve 3.8e-5 and 3.6e-5.
// The middle of a face of eight or twelve corners whose sides take turns at 1 and 1.5 comes within 3.3e-6
// in ten, and keeps them.
constexpr int kManyFacedUnevenStarSteps = 12;

int unevenStarSteps(const Mesh& m, const std::vector<Origin>& origins, std::uint32_t v) {
    return m.vertexLinks(v).size() > 6 && !ngonMiddle(m, origins, v) ? kManyFacedUnevenStarSteps
                                                                     : kUnevenStarSteps;
}
// How many the faces round a corner where the border turns inward take: their caps' distance from the limit
// falls by two to four times a step, from about 4e-3 of the surface's size to below 6e-5 in five.
constexpr int kInwardCornerSteps = 5;
// Where the intervals round such a corner are not even its last caps are those by the intervals, which keep
// further from the limit: on a torus with a knot line through the hole, 1.6e-4 of the size after five steps,
// 1.3e-5 after seven, and no nearer after nine.
constexpr int kUnevenInwardCornerSteps = 7;
// How many the faces round a border vertex of more than three faces take. Their caps of two steps missed the
// limit by 4e-3 of the surface's size within a quarter of a face of the end of a notch cut into a box's top,
// by 8e-3 to 1.4e-2 at the tips of cones of five to eight faces less one, and among uneven intervals (a
// notch whose knots are twice as far apart along it, the cone of eight faces with a spoke twice the others)
// by 1.4e-2 to 6.3e-2, further than a quarter of a face 8e-3. The limit there is no polynomial: the ring's
// part that fades slowest is not the border's, so the last caps keep away from it by what that part leaves
// of their size, whatever the intervals. Within a 2000th of a face of the tips of cones less a face and of
// slits from end to end, five steps had left the caps up to 4.7e-5 of the size from it (eight faces; 1.4e-5
// at five), nine 5.4e-6, eleven 1.7e-6 and thirteen 5.6e-7; among uneven intervals nine had left 5e-6
// (eight faces; 1.1e-6 at five), thirteen 4.6e-7. At four faces the caps close in faster: nine leave 9.4e-8
// where five had left 5e-6, and among uneven intervals 2.4e-7.
constexpr int kFourFacedBorderSteps = 9;
constexpr int kManyFacedBorderSteps = 13;
// Past 24 faces the caps at the vertex fold once its ring has settled, and the surface is refused: at 26 to
// 48 faces on even intervals with thirteen steps, at 48 with nine; seven still hold at 48. So there the faces
// take five steps, nine among uneven intervals, where from 20 faces nine fold too.
constexpr std::size_t kMostFacesForManySteps = 24;
constexpr int kFewBorderSteps = 5;
constexpr int kUnevenFewBorderSteps = 9;

int manyFacedBorderSteps(const Mesh& m, std::uint32_t v, bool even) {
    const std::size_t faces = m.vertexLinks(v).size();
    if (faces > kMostFacesForManySteps) return even ? kFewBorderSteps : kUnevenFewBorderSteps;
    return faces > 4 ? kManyFacedBorderSteps : kFourFacedBorderSteps;
}
// How many rings of faces beyond those round such a vertex go on with it where the intervals are not even.
// There a face beside a crease reaches across it as far as it reaches in, not as far as the face across it
// does, and the line along a crease runs on through its free end: the steps near the vertex are not those of
// a B-spline, and the patches of the faces whose rings hold the vertex missed the limit by up to 8e-3 of the
// surface's size (at a free end where the spokes across the crease differ, 8e-4), a step in the face beside
// the ones refined. With one ring more each step their miss is that of rounding.
constexpr int kUnevenZone = 1;
// How many further steps the faces in and round a face of more than four corners whose sides differ take, and
// how many rings of sub-faces round its own go on with it. Two steps in, its squares are lopsided (their
// opposite sides differ) and so are the quads they are cut into, by half as much of their length each step:
// no step there is a B-spline's, and the plain caps missed the limit by 1e-3 to 8e-3 of the surface's size in
// and beside such a pentagon. With two, three and four further steps that fell to 2.5e-4, 6e-5 and 1e-5, its
// middle and the T-junctions on its sides, capped as stars, to 4.4e-5 at most.
constexpr int kLopsidedSteps = 4;
constexpr int kLopsidedRings = 2;

// One step by the intervals on the ring of vertex `v` of a mesh all of whose faces are live quads: the
// vertex, the ends of its spokes and the far corners of its faces, the spokes in the order of `fan`. The ring
// of the next step (the vertex, the points on its spokes, the points of its faces) comes from the ring
// alone; the matrix maps the one onto the other. The rules are linear in each homogeneous coordinate alike,
// so each step's points of the mesh with the ring's points put to unit coordinates, four at a time, give
// four of its columns.
Eigen::MatrixXd ringStep(const Mesh& m, std::uint32_t v, const std::vector<std::uint32_t>& fan) {
    const std::size_t n = fan.size();
    const auto size = static_cast<Eigen::Index>(2 * n + 1);
    std::vector<std::uint32_t> ring{v};
    for (const std::uint32_t l : fan) ring.push_back(m.head(l));
    for (const std::uint32_t l : fan) ring.push_back(m.head(m.links[l].next));
    Eigen::MatrixXd step(size, size);
    Mesh unit = m;
    for (Grip& g : unit.grips) g.point = {0, 0, 0, 0};
    const Knots knots(unit);
    for (std::size_t first = 0; first < ring.size(); first += 4) {
        const std::size_t last = std::min(first + 4, ring.size());
        for (std::size_t j = first; j < last; ++j)
            unit.grips[unit.vertices[ring[j]].grip].point[j - first] = 1;
        const Refined r = refinedByIntervals(knots);
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const Hpoint& p = i == 0   ? r.vertex[v]
                              : i <= n ? r.edge[m.links[fan[i - 1]].edge]
                                       : r.face[m.links[fan[i - 1 - n]].face];
            for (std::size_t j = first; j < last; ++j)
                step(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) = p[j - first];
        }
        for (std::size_t j = first; j < last; ++j)
            unit.grips[unit.vertices[ring[j]].grip].point = {0, 0, 0, 0};
    }
    return step;
}

// The ring of a vertex where a crease turns (the vertex, its spokes' ends and its faces' far corners) with
// all but its part in the limit's tangent plane taken out. The ring maps onto the ring of the next step by
// the rules alone; its eigenvectors of the largest eigenvalues, 1 (the limit point) and the two next (the
// crease's tangent, 1/2, and the direction into the surface), span the tangent plane, and the others fade.
// Points made of the ring so projected lie in that plane, and are linear in the ring's points, as the limit
// is. The steps are Catmull-Clark's where the intervals are `even`, else those by the intervals, whose ring
// maps alike once the faces round the vertex lie in those round it before. Nothing where the faces round the
// vertex are not quads, or the two eigenvalues are not two real ones clearly above the rest.
//
// What the projection takes out must fade against the tangents as the steps go on, so the next eigenvalue
// must lie below nine tenths of the smaller tangent's. A double eigenvalue, which the solver gives split by
// rounding some 1e-8 apart (1/2 at a turn at a vertex of five faces), fails that. So does such a turn among
// uneven intervals, whose 0.486 beside the crease's 1/2 hardly fades in the steps the caps take: taken out,
// it had moved them 4.2e-4 of the size off the limit, where unsettled they keep within 2e-5. Turns at
// vertices of three and four faces have 0.5 and 0.76 to 0.85.
constexpr double kFadingRatio = 0.9;
// One of the two must be the crease's own 1/2, its curve's: the caps keep their points along the crease,
// so the plane that the others are laid into must hold its tangent. Between two spokes side by side at a
// vertex of seven faces 0.635 and 0.580 come first, and laid into their plane the caps had missed the limit
// by 3.3e-4 of the size; unsettled, by 5e-5.
constexpr double kCreaseTangent = 0.5;

std::optional<std::map<std::uint32_t, Hpoint>> settledRing(const Mesh& m, std::uint32_t v, bool even) {
    const auto sharpEdges = barriersAt(m, v);
    bool closed = false;
    const auto fan = m.vertexLinks(v, &closed);
    if (!closed || sharpEdges.size() != 2) return std::nullopt;
    const std::size_t n = fan.size();
    const auto others = otherSpokes(m, fan);
    if (!others) return std::nullopt;
    const std::vector<std::size_t>& other = *others;
    std::vector<bool> sharp(n);
    std::vector<std::uint32_t> index{v};
    for (std::size_t k = 0; k < n; ++k) sharp[k] = m.isBarrier(m.links[fan[k]].edge);
    for (std::size_t k = 0; k < n; ++k) index.push_back(m.head(fan[k]));
    for (std::size_t k = 0; k < n; ++k) index.push_back(m.head(m.links[fan[k]].next));
    // One step on the ring: the vertex first, then the spokes' ends, then the far corners.
    const auto size = static_cast<Eigen::Index>(2 * n + 1);
    Eigen::MatrixXd step = even ? Eigen::MatrixXd::Zero(size, size) : ringStep(m, v, fan);
    auto spokeOf = [](std::size_t k) { return static_cast<Eigen::Index>(1 + k); };
    auto farOf = [n](std::size_t k) { return static_cast<Eigen::Index>(1 + n + k); };
    for (std::size_t k = 0; even && k < n; ++k) {
        for (const Eigen::Index c : {Eigen::Index{0}, spokeOf(k), farOf(k), spokeOf(other[k])})
            step(farOf(k), c) += 0.25;
        if (sharp[k]) {
            step(0, spokeOf(k)) += 0.125;
            step(spokeOf(k), 0) += 0.5, step(spokeOf(k), spokeOf(k)) += 0.5;
        } else {
            step(spokeOf(k), 0) += 0.25, step(spokeOf(k), spokeOf(k)) += 0.25;
        }
    }
    if (even) step(0, 0) = 0.75;
    // Each face joins the points on its two spokes that are no crease.
    for (std::size_t k = 0; even && k < n; ++k)
        for (const std::size_t s : {k, other[k]})
            if (!sharp[s]) step.row(spokeOf(s)) += 0.25 * step.row(farOf(k));
    const Eigen::EigenSolver<Eigen::MatrixXd> solver(step);
    if (solver.info() != Eigen::Success) return std::nullopt;
    const Eigen::VectorXcd values = solver.eigenvalues();
    std::vector<Eigen::Index> order(static_cast<std::size_t>(size));
    for (Eigen::Index k = 0; k < size; ++k) order[static_cast<std::size_t>(k)] = k;
    std::sort(order.begin(), order.end(),
              [&](Eigen::Index a, Eigen::Index b) { return std::abs(values(a)) > std::abs(values(b)); });
    const auto value = [&](std::size_t k) { return values(order[k]); };
    if (size < 4 || std::abs(value(0) - 1.0) > 1e-9 || std::abs(value(1).imag()) > 1e-12 ||
        std::abs(value(2).imag()) > 1e-12 || value(2).real() <= 0 ||
        std::abs(value(3)) > kFadingRatio * value(2).real() ||
        (std::abs(value(1).real() - kCreaseTangent) > 1e-9 &&
         std::abs(value(2).real() - kCreaseTangent) > 1e-9))
        return std::nullopt;
    // The left eigenvectors from the transposed step, each matched to its eigenvalue; the right ones of the
    // tangents made to have no part of the limit point, the left ones to weigh the points by nought in all,
    // so that the projection keeps affine combinations affine.
    const Eigen::EigenSolver<Eigen::MatrixXd> transposed(step.transpose());
    if (transposed.info() != Eigen::Success) return std::nullopt;
    // The left eigenvector of the eigenvalue nearest `lambda` among those not `taken` yet: where two share
    // one, each takes its own.
    std::vector<Eigen::Index> taken;
    auto leftOf = [&](std::complex<double> lambda) {
        Eigen::Index best = -1;
        for (Eigen::Index k = 0; k < size; ++k)
            if (std::find(taken.begin(), taken.end(), k) == taken.end() &&
                (best < 0 || std::abs(transposed.eigenvalues()(k) - lambda) <
                                 std::abs(transposed.eigenvalues()(best) - lambda)))
                best = k;
        taken.push_back(best);
        return Eigen::VectorXd(transposed.eigenvectors().col(best).real());
    };
    const Eigen::VectorXd ones = Eigen::VectorXd::Ones(size);
    const Eigen::VectorXd first = leftOf(value(0));
    const Eigen::VectorXd limit = first / first.sum();
    Eigen::MatrixXd keep = ones * limit.transpose();
    // The two tangents may share their eigenvalue (at a vertex of three edges the direction into the smooth
    // side leaves with the crease's 1/2), and then their left eigenvectors are made biorthogonal to the right
    // ones as a pair: taking one left vector for both made no projection, and folded the caps at the turn.
    Eigen::MatrixXd rights(size, 2), lefts(size, 2);
    for (std::size_t k = 1; k < 3; ++k) {
        Eigen::VectorXd right = solver.eigenvectors().col(order[k]).real();
        Eigen::VectorXd left = leftOf(value(k));
        right -= limit.dot(right) * ones;
        left -= left.sum() * limit;
        rights.col(static_cast<Eigen::Index>(k - 1)) = right;
        lefts.col(static_cast<Eigen::Index>(k - 1)) = left;
    }
    const Eigen::Matrix2d pairing = lefts.transpose() * rights;
    if (!(std::abs(pairing.determinant()) >
          1e-9 * lefts.norm() * lefts.norm() * rights.norm() * rights.norm()))
        return std::nullopt;
    keep += rights * pairing.inverse() * lefts.transpose();
    std::map<std::uint32_t, Hpoint> out;
    for (Eigen::Index i = 0; i < size; ++i) {
        Hpoint p{0, 0, 0, 0};
        for (Eigen::Index j = 0; j < size; ++j)
            p = add(p, at(m, index[static_cast<std::size_t>(j)]), keep(i, j));
        out[index[static_cast<std::size_t>(i)]] = p;
    }
    return out;
}

// The faces within `zone` rings of those round vertex `v` (the faces that go on, `inner`) and those within
// `rings` of them, as a mesh of their own with their origins and the vertex's index there. With even
// intervals one step of subdivision of one ring gives the same points as the whole mesh's on the inner faces
// and half way into those beside them, which is all that their sub-faces need; with others the points there
// also read the intervals one ring further out. Nothing where a face there is not a plain quad.
struct Around {
    Mesh mesh;
    std::vector<Origin> origins;
    std::uint32_t centre = kNone;
    std::vector<bool> inner;                       ///< by face: one of the faces round the vertex
    std::vector<std::uint32_t> from;               ///< by face: its face in the mesh cut from
    std::map<std::uint32_t, std::uint32_t> index;  ///< by vertex of the mesh cut from: its vertex here
};

// The faces `inner` and those within `rings` of them, as `cutAround` cuts them; `first`, where given, are
// the first vertices of the cut, the first its centre.
std::optional<Around> cutRegion(const Mesh& m, const std::vector<Origin>& origins,
                                const std::set<std::uint32_t>& inner, int rings,
                                const std::vector<std::uint32_t>& first = {}) {
    Around out;
    auto local = [&](std::uint32_t x) {
        const auto [it, added] = out.index.emplace(x, 0);
        if (added) it->second = out.mesh.addVertex(at(m, x));
        return it->second;
    };
    if (!first.empty()) out.centre = local(first.front());
    for (const std::uint32_t v : first) local(v);
    const std::set<std::uint32_t> cut = ringsAround(m, {inner.begin(), inner.end()}, rings);
    out.mesh.links.reserve(4 * cut.size());
    out.mesh.faces.reserve(cut.size());
    std::vector<std::uint32_t> loop(4);
    std::vector<double> intervals(4);
    const std::vector<bool> corners(4, true);
    try {
        for (const std::uint32_t f : cut) {
            const auto links = m.faceLinks(f);
            if (links.size() != 4 || m.cornerCount(f) != 4) return std::nullopt;
            for (std::size_t k = 0; k < 4; ++k) {
                loop[k] = local(m.links[links[k]].tail);
                intervals[k] = span(m, m.links[links[k]].edge);
            }
            const std::uint32_t g = out.mesh.addFace(loop, corners, intervals);
            const auto ours = out.mesh.faceLinks(g);
            for (std::size_t k = 0; k < 4; ++k)
                if (m.edges[m.links[links[k]].edge].crease)
                    out.mesh.edges[out.mesh.links[ours[k]].edge].crease = true;
            out.origins.push_back(origins[f]);
            out.inner.push_back(inner.count(f) > 0);
            out.from.push_back(f);
        }
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    return out;
}

std::optional<Around> cutAround(const Mesh& m, const std::vector<Origin>& origins,
                                const std::vector<std::uint32_t>& centres, int rings = 1, int zone = 0) {
    std::vector<std::uint32_t> fan;
    for (const std::uint32_t v : centres)
        for (const std::uint32_t f : m.vertexFaces(v)) fan.push_back(f);
    return cutRegion(m, origins, ringsAround(m, fan, zone), rings, centres);
}

// The points of a step come faces first, then edges, then vertices, each in order; its faces come four to
// each face, from its corners in order. The index of vertex `v` of the cut in the step.
std::uint32_t stepped(const Around& around, std::uint32_t v) {
    return static_cast<std::uint32_t>(around.mesh.faces.size() + around.mesh.edges.size() + v);
}

// Where a vertex ends up as the steps by the intervals go on. The ring of the vertex maps onto the ring of
// the next step by a matrix, which after the first step stays the same: the faces round the vertex then lie
// in the faces round it before, each a quarter of its face, so every step sees the same intervals there
// relative to their size. So one step, then that matrix 47 times. Nothing where the faces round the vertex
// or beside them are not plain quads.
std::optional<Hpoint> settledByIntervals(const Mesh& level, std::uint32_t v) {
    constexpr int kSteps = 48;
    const std::vector<Origin> origins(level.faces.size());
    const auto around = cutAround(level, origins, {v});
    if (!around) return std::nullopt;
    const Mesh& m = around->mesh;
    std::vector<Origin> to;
    const Mesh once = subdivide(m, std::vector<Origin>(m.faces.size()), to, false);
    const auto next = cutAround(once, to, {stepped(*around, around->centre)});
    if (!next) return std::nullopt;
    const auto fan = next->mesh.vertexLinks(next->centre);
    const std::size_t n = fan.size();
    Eigen::MatrixXd ring(static_cast<Eigen::Index>(2 * n + 1), 4);
    auto row = [&](Eigen::Index i, std::uint32_t x) {
        for (Eigen::Index k = 0; k < 4; ++k) ring(i, k) = at(next->mesh, x)[static_cast<std::size_t>(k)];
    };
    row(0, next->centre);
    for (std::size_t k = 0; k < n; ++k) {
        row(static_cast<Eigen::Index>(1 + k), next->mesh.head(fan[k]));
        row(static_cast<Eigen::Index>(1 + n + k), next->mesh.head(next->mesh.links[fan[k]].next));
    }
    const Eigen::MatrixXd step = ringStep(next->mesh, next->centre, fan);
    for (int k = 1; k < kSteps; ++k) ring = step * ring;
    return Hpoint{ring(0, 0), ring(0, 1), ring(0, 2), ring(0, 3)};
}

// The caps' points at a crease's free end where the intervals are not even: the corner where the steps
// settle, the points inside next to it moved with it, and their joins across the spokes.
std::optional<StarCap> settledEnd(const Knots& k, std::uint32_t v) {
    const Mesh& m = k.m;
    const auto limit = settledByIntervals(m, v);
    if (!limit) return std::nullopt;
    const bool star = k.fan(v).size() != 4;
    const Hpoint drift = add(*limit, star ? capVertex(m, v).limit : cornerByIntervals(k, v), -1);
    StarCap out;
    out.corner = *limit;
    const std::map<std::uint32_t, StarCap> none;
    for (const std::uint32_t l : k.fan(v)) out.inside[l] = add(innerByIntervals(k, l, none), drift);
    for (const std::uint32_t l : k.fan(v)) {
        // The two faces beside the spoke, each weighing how far the other reaches across it.
        const std::uint32_t theirs = m.links[m.links[l].twin].next;
        const double da = span(m, m.links[m.prev(l)].edge), db = span(m, m.links[theirs].edge);
        out.next[m.links[l].edge] =
            add(scaled(out.inside.at(l), db / (da + db)), out.inside.at(theirs), da / (da + db));
    }
    return out;
}

// The stars and crease ends among some vertices of a mesh of uneven intervals, with the points their caps
// take.
std::map<std::uint32_t, StarCap> settledVertices(const Knots& k, const std::set<std::uint32_t>& among) {
    std::map<std::uint32_t, StarCap> out;
    for (const std::uint32_t v : among) {
        if (k.fades(v)) {
            if (auto points = settledEnd(k, v)) out.emplace(v, std::move(*points));
        } else if (k.star(v)) {
            if (auto points = starCap(k.m, v)) out.emplace(v, std::move(*points));
        }
    }
    return out;
}

// At a crease's free end, turn or junction the caps of the sub-faces round it are not the limit: at an end
// its vertex takes the smooth rule and the crease beside it the crease's; at a turn the crease's rule on one
// side of the vertex is the smooth one's on the other. At a corner where the border turns inward the
// limit's faces close up round the middle one, which caps of tangents a third of a half-turn apart cannot
// follow; where it turns further, at a border vertex of more than three faces, the caps' part of the
// surface shrinks by less than half a step. Round a star whose spokes differ the vertices next to it do not
// end where a B-spline's would, and at a plain star of three faces or more than four the caps of two steps
// are too coarse. So the faces round such a vertex take further steps on their own. After each, the
// sub-faces that have no corner there are B-spline patches, which are the limit, and only those at the
// vertex go on; the last are capped, at an end with their corner where the end settles, at a turn with the
// points next to it in the limit's tangent plane, at an inward corner tangent-continuous, at a star as the
// star's caps are. Where the intervals round the vertex are not even, the steps are those by the intervals,
// and so are the caps, and the faces `kUnevenZone` rings further out go on too. The first step reads two
// rings beyond them; after it the faces there lie in the faces that went on before, whose intervals they
// halve, and one ring gives the same points.
//
// Vertices near enough to each other that the faces going on with one reach those round another, as the
// middle of an n-gon whose sides take turns in interval and its corners, stars or a crease's ends and turns,
// go on as one: `others` are the rest of them, the faces round each go on alike, as many steps as the most
// that one of them takes, and each is capped as its kind is.
template <class Emit>
void refineAround(const Mesh& level, const std::vector<Origin>& origins, std::uint32_t end, bool even,
                  std::vector<std::uint32_t> others, Emit&& emit) {
    // Each vertex takes as many steps as its kind asks for, and those that go on as one the most of them.
    auto stepsAt = [&](std::uint32_t v) {
        return !even && unevenStar(level, v)    ? unevenStarSteps(level, origins, v)
               : plainStar(level, v)            ? plainStarSteps(level, v)
               : inwardCorner(level, v)         ? (even ? kInwardCornerSteps : kUnevenInwardCornerSteps)
               : manyFacedBorder(level, v)      ? manyFacedBorderSteps(level, v, even)
               : !even && creaseFades(level, v) ? unevenCreaseEndSteps(level, v)
               : !even                          ? kUnevenCreaseSteps
               : creaseFades(level, v)          ? creaseEndSteps(level, v)
                                                : kCreaseTurnSteps;
    };
    auto capsAsStar = [&](std::uint32_t v) { return !even && (unevenStar(level, v) || plainStar(level, v)); };
    std::vector<bool> star{capsAsStar(end)};
    int steps = stepsAt(end);
    for (const std::uint32_t v : others) {
        star.push_back(capsAsStar(v));
        steps = std::max(steps, stepsAt(v));
    }
    const Mesh* m = &level;
    const std::vector<Origin>* from = &origins;
    Mesh finer;
    std::vector<Origin> below;
    const int zone = even ? 0 : kUnevenZone;
    for (int step = 0; step < steps; ++step) {
        std::vector<std::uint32_t> centres{end};
        centres.insert(centres.end(), others.begin(), others.end());
        auto around = cutAround(*m, *from, centres, even || step > 0 ? 1 : 2, zone);
        if (!around) break;
        std::vector<Origin> to;
        Mesh next = subdivide(around->mesh, around->origins, to, even);
        const std::uint32_t centre = stepped(*around, around->centre);
        for (std::uint32_t& v : others) v = stepped(*around, around->index.at(v));
        // The sub-faces that are done: those of the faces that went on that lie outside the next ones.
        std::vector<std::uint32_t> at;
        for (const std::uint32_t v : centres)
            for (const std::uint32_t f :
                 next.vertexFaces(v == end ? centre : stepped(*around, around->index.at(v))))
                at.push_back(f);
        const std::set<std::uint32_t> goOn = ringsAround(next, at, zone);
        std::vector<std::uint32_t> done;
        std::set<std::uint32_t> corners;
        for (std::uint32_t s = 0; s < next.faces.size(); ++s) {
            if (!around->inner[s / 4] || goOn.count(s)) continue;
            const auto loop = next.faceVertices(s);
            done.push_back(s);
            corners.insert(loop.begin(), loop.end());
        }
        std::optional<Knots> knots;
        std::map<std::uint32_t, StarCap> settled;
        if (!even) knots.emplace(next), settled = settledVertices(*knots, corners);
        for (const std::uint32_t s : done) {
            const std::uint32_t start = alongU(next, s, to[s]);
            emit(to[s], even ? cap(next, start) : capByIntervals(*knots, start, settled));
        }
        finer = std::move(next);
        below = std::move(to);
        m = &finer;
        from = &below;
        end = centre;
    }
    if (const auto corner = even && others.empty() ? inwardCorner(*m, end) : std::nullopt) {
        const auto caps = inwardCaps(*m, *corner);
        for (std::size_t i = 0; i < 3; ++i) {
            const std::uint32_t s = m->links[corner->fan[i]].face;
            const auto links = m->faceLinks(s);
            auto index = [&](std::uint32_t l) {
                return static_cast<int>(std::find(links.begin(), links.end(), l) - links.begin());
            };
            const int turns = index(corner->fan[i]) - index(alongU(*m, s, (*from)[s]));
            emit((*from)[s], turned(caps[i], (turns + 4) % 4));
        }
        return;
    }
    std::vector<std::uint32_t> centres{end};
    centres.insert(centres.end(), others.begin(), others.end());
    // At a turn the points of the caps next to the vertex come from its ring as the steps leave it in the
    // end, in the limit's tangent plane. By the intervals, a free end's corner is where the vertex settles.
    std::map<std::uint32_t, std::map<std::uint32_t, Hpoint>> rings;
    for (std::size_t k = 0; k < centres.size(); ++k)
        if (!star[k])
            if (auto ring = settledRing(*m, centres[k], even)) rings.emplace(centres[k], std::move(*ring));
    Mesh flat;
    if (!rings.empty()) {
        flat = *m;
        for (const auto& [v, ring] : rings)
            for (const auto& [x, p] : ring) flat.grips[flat.vertices[x].grip].point = p;
    }
    std::optional<Knots> knots, flatKnots;
    std::map<std::uint32_t, StarCap> settled;
    if (!even) {
        knots.emplace(*m);
        if (!rings.empty()) flatKnots.emplace(flat);
        for (std::size_t k = 0; k < centres.size(); ++k) {
            const std::uint32_t v = centres[k];
            if (knots->fades(v)) {
                if (auto points = settledEnd(*knots, v)) settled.emplace(v, std::move(*points));
            } else if (star[k]) {
                if (auto points = starCap(*m, v)) settled.emplace(v, std::move(*points));
            }
        }
    }
    auto capOf = [&](const Mesh& mesh, const std::optional<Knots>& k, std::uint32_t start) {
        return even ? cap(mesh, start) : capByIntervals(*k, start, settled);
    };
    std::vector<std::uint32_t> fan;
    for (const std::uint32_t v : others)
        for (const std::uint32_t f : m->vertexFaces(v)) fan.push_back(f);
    for (const std::uint32_t f : m->vertexFaces(end)) fan.push_back(f);
    for (const std::uint32_t s : ringsAround(*m, fan, zone)) {
        const std::uint32_t start = alongU(*m, s, (*from)[s]);
        auto points = capOf(*m, knots, start);
        std::array<std::uint32_t, 4> l{start, 0, 0, 0};
        for (std::size_t k = 1; k < 4; ++k) l[k] = m->links[l[k - 1]].next;
        const auto i = static_cast<std::size_t>(
            std::find_if(l.begin(), l.end(),
                         [&](std::uint32_t k) { return rings.count(m->links[k].tail) > 0; }) -
            l.begin());
        if (i < 4) {
            const auto near = capOf(flat, flatKnots, start);
            // Next to corner i: the point inside, and the points on side i and on the side before, which
            // along a crease already lie on its curve.
            static constexpr std::array<std::array<std::size_t, 3>, 4> kNear{
                {{5, 1, 4}, {6, 7, 2}, {10, 14, 11}, {9, 8, 13}}};
            points[kNear[i][0]] = near[kNear[i][0]];
            if (!m->isBarrier(m->links[l[i]].edge)) points[kNear[i][1]] = near[kNear[i][1]];
            if (!m->isBarrier(m->links[l[(i + 3) % 4]].edge)) points[kNear[i][2]] = near[kNear[i][2]];
        }
        emit((*from)[s], points);
    }
}

// The faces round a star that are to take one step more, `rest`, where the others round it went on with a
// vertex near it: round the middle of an n-gon whose square at one corner went on with a star or a crease's
// end there, and the squares at other corners did not. The caps at the star one step finer than the plain
// ones are other curves along its spokes; with all its faces one step finer they meet again, and the faces
// beyond them, a ring off the star, are a B-spline's at either step.
// False, with nothing emitted, where the faces round the star are not plain quads.
template <class Emit>
bool refineOnce(const Mesh& level, const std::vector<Origin>& origins, std::uint32_t star,
                const std::set<std::uint32_t>& rest, Emit&& emit) {
    const auto around = cutAround(level, origins, {star}, 2);
    if (!around) return false;
    std::vector<Origin> to;
    const Mesh next = subdivide(around->mesh, around->origins, to, false);
    std::set<std::uint32_t> corners;
    for (std::uint32_t s = 0; s < next.faces.size(); ++s)
        if (rest.count(around->from[s / 4])) {
            const auto loop = next.faceVertices(s);
            corners.insert(loop.begin(), loop.end());
        }
    const Knots knots(next);
    const std::map<std::uint32_t, StarCap> settled = settledVertices(knots, corners);
    for (std::uint32_t s = 0; s < next.faces.size(); ++s)
        if (rest.count(around->from[s / 4]))
            emit(to[s], capByIntervals(knots, alongU(next, s, to[s]), settled));
    return true;
}

// The sub-faces that go on round those of faces of more than four corners whose sides differ (`lopsided`, by
// the index of the face their origins name): those within `kLopsidedRings` of them, of the faces `keep`.
template <class Keep>
std::set<std::uint32_t> besideLopsided(const Mesh& m, const std::vector<Origin>& origins,
                                       const std::vector<bool>& lopsided, Keep&& keep) {
    std::vector<std::uint32_t> seeds;
    for (std::uint32_t s = 0; s < m.faces.size(); ++s)
        if (m.faces[s].live && keep(s) && lopsided[origins[s].face]) seeds.push_back(s);
    if (seeds.empty()) return {};
    std::set<std::uint32_t> out = ringsAround(m, seeds, kLopsidedRings);
    for (auto it = out.begin(); it != out.end();) it = keep(*it) ? std::next(it) : out.erase(it);
    return out;
}

// The sub-faces `region` of a mesh of uneven intervals, in and round faces of more than four corners whose
// sides differ, take `kLopsidedSteps` further steps by the intervals, all of them alike: a change of step
// inside such a face is a change of approximation, and the patches on either side part. After each step
// the sub-faces no longer within `kLopsidedRings` of those faces' own are B-spline patches, which are the
// limit, and the others go on; the last are capped by the intervals, the faces' middles and the T-junctions
// on their sides as stars. False where the faces round them are not plain quads.
template <class Emit>
bool refineLopsided(const Mesh& level, const std::vector<Origin>& origins, const std::vector<bool>& lopsided,
                    std::set<std::uint32_t> region, Emit&& emit) {
    const Mesh* m = &level;
    const std::vector<Origin>* from = &origins;
    Mesh finer;
    std::vector<Origin> below;
    auto capAll = [&](const Mesh& mesh, const std::vector<Origin>& to,
                      const std::vector<std::uint32_t>& faces) {
        std::set<std::uint32_t> corners;
        for (const std::uint32_t s : faces) {
            const auto loop = mesh.faceVertices(s);
            corners.insert(loop.begin(), loop.end());
        }
        const Knots knots(mesh);
        const auto settled = settledVertices(knots, corners);
        for (const std::uint32_t s : faces)
            emit(to[s], capByIntervals(knots, alongU(mesh, s, to[s]), settled));
    };
    for (int step = 0; step < kLopsidedSteps && !region.empty(); ++step) {
        auto around = cutRegion(*m, *from, region, 2);
        if (!around) return false;
        std::vector<Origin> to;
        Mesh next = subdivide(around->mesh, around->origins, to, false);
        const std::vector<bool>& inner = around->inner;
        std::set<std::uint32_t> goOn =
            besideLopsided(next, to, lopsided, [&](std::uint32_t g) { return inner[g / 4]; });
        std::vector<std::uint32_t> done;
        for (std::uint32_t s = 0; s < next.faces.size(); ++s)
            if (inner[s / 4] && !goOn.count(s)) done.push_back(s);
        capAll(next, to, done);
        finer = std::move(next);
        below = std::move(to);
        m = &finer;
        from = &below;
        region = std::move(goOn);
    }
    capAll(*m, *from, {region.begin(), region.end()});
    return true;
}

// A face's patches in rows of v, square by square: they are sorted by where they start, each moved once.
void inRows(std::vector<Patch>& patches) {
    struct Start {
        std::uint32_t sector;
        double v0, u0;
        std::uint32_t index;
    };
    std::vector<Start> order(patches.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = {patches[i].sector, patches[i].v0, patches[i].u0, i};
    std::sort(order.begin(), order.end(), [](const Start& a, const Start& b) {
        return std::tie(a.sector, a.v0, a.u0) < std::tie(b.sector, b.v0, b.u0);
    });
    // Each cycle of the order moves round through one spare patch.
    std::vector<bool> moved(order.size(), false);
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        if (moved[i] || order[i].index == i) continue;
        const Patch spare = patches[i];
        std::uint32_t to = i;
        for (std::uint32_t from = order[to].index; from != i; from = order[to].index) {
            patches[to] = patches[from];
            moved[to] = true;
            to = from;
        }
        patches[to] = spare;
        moved[to] = true;
    }
}

// The faces by two steps of subdivision, beside the others' patches.
bool subdivideFaces(const Mesh& mesh, const std::vector<std::uint32_t>& faces, Extraction& out,
                    std::string& why) {
    const std::set<std::uint32_t> wanted(faces.begin(), faces.end());
    // Only the faces within two rings take part: what a face's patches are made of lies within one.
    // T-junctions, creases, borders and other intervals there are followed by the faces beside them.
    const std::set<std::uint32_t> near = ringsAround(mesh, faces, 2);
    // But not a face of four corners whose side a T-junction parts: the steps have no points of knot
    // insertion for it. Among the faces subdivided it was cut into a grid on straight lines or went in as a
    // plain quad; on a box of 4 x 4 x 4 whose face at a corner a junction parts, the faces beside it with no
    // star, whose surface is the blending functions' sum, lay up to 2.8e-2 of the size off that sum. Beside
    // them it goes in as an n-gon, its junction a vertex of three edges, while the face itself keeps the
    // sum: the faces subdivided still meet their neighbours edge to edge, but their normals part from them
    // by up to 0.155 rad where the face is one ring out and 1.5e-3 rad where it is two, against 3e-8 without
    // the junction. With the junction on a crease, a box of 8 x 8 x 8 whose edges are creased, split across
    // at a top edge three faces from a corner, left the faces subdivided beside it 7.8e-3 of the size off
    // the sum. Such a surface is refused; the repair runs the junction on as a knot line until it is three
    // rings from every star, beyond what the steps read.
    for (const std::uint32_t f : near)
        if (mesh.cornerCount(f) == 4 && mesh.faceLinks(f).size() != 4) {
            why =
                "a T-junction parts a side of a face of four corners near a star, an n-gon or a crease's end";
            return false;
        }
    Mesh local;
    std::vector<std::uint32_t> localVertex(mesh.vertices.size(), kNone), meshFace;
    std::vector<Origin> origins;
    auto localOf = [&](std::uint32_t v) {
        if (localVertex[v] == kNone) localVertex[v] = local.addVertex(at(mesh, v));
        return localVertex[v];
    };
    // By link of `local`: the link of the mesh it stands for.
    std::vector<std::uint32_t> meshLink;
    try {
        for (const std::uint32_t f : near) {
            const auto links = mesh.faceLinks(f);
            std::vector<std::uint32_t> loop;
            std::vector<bool> corner;
            std::vector<double> intervals;
            std::vector<bool> crease;
            // A face beside ours with T-junctions in its sides has a square for each link, as an n-gon has.
            for (const std::uint32_t l : links) {
                const Link& link = mesh.links[l];
                loop.push_back(localOf(link.tail));
                corner.push_back(link.corner);
                intervals.push_back(mesh.edges[link.edge].interval);
                crease.push_back(mesh.edges[link.edge].crease);
            }
            const std::uint32_t g = local.addFace(loop, corner, intervals);
            Origin o;
            o.face = static_cast<std::uint32_t>(meshFace.size());
            o.sectors = loop.size() != 4 || mesh.cornerCount(f) != 4;
            origins.push_back(o);
            meshFace.push_back(f);
            const auto ours = local.faceLinks(g);
            meshLink.resize(local.links.size(), kNone);
            for (std::size_t i = 0; i < ours.size(); ++i) {
                meshLink[ours[i]] = links[i];
                // The faces find each other's sides by their vertices, which would join two border edges
                // between the same two vertices, as a slit of one edge leaves them, into one inner edge of
                // one side's interval: they stay two borders, each with its own interval.
                const std::uint32_t twin = local.links[ours[i]].twin;
                if (twin != kNone && mesh.links[links[i]].twin != meshLink[twin]) {
                    local.links[twin].twin = kNone;
                    local.links[ours[i]].twin = kNone;
                    local.links[ours[i]].edge = static_cast<std::uint32_t>(local.edges.size());
                    local.edges.push_back({true, ours[i], intervals[i], false});
                }
                // The creases that the faces share.
                if (crease[i]) local.edges[local.links[ours[i]].edge].crease = true;
            }
        }
    } catch (const std::invalid_argument&) {
        why = "the faces near a star or an n-gon do not make a surface of their own";
        return false;
    }
    // Where every interval is the same, the steps are Catmull-Clark's, done as such.
    bool even = true;
    double interval = -1;
    for (const Edge& e : local.edges) {
        if (!e.live) continue;
        if (interval < 0) interval = e.interval;
        even = even && e.interval == interval;
    }
    std::vector<Origin> once, twice;
    const Mesh first = subdivide(local, origins, once, even);
    const Mesh second = subdivide(first, once, twice, even);
    for (const std::uint32_t f : faces) {
        out.faces[f] = FacePatches{};
        out.faces[f].live = true;
    }
    std::optional<Knots> knots;
    std::map<std::uint32_t, StarCap> stars;
    if (!even) {
        knots.emplace(second);
        for (std::uint32_t v = 0; v < second.vertices.size(); ++v)
            if (second.vertices[v].live && knots->star(v))
                if (auto points = starCap(second, v)) stars.emplace(v, std::move(*points));
    }
    // The sub-faces at the free ends, turns and junctions of creases, at corners where the border turns
    // inward and border vertices of more than three faces, at stars whose spokes differ and at stars of more
    // than four faces, are refined further on their own: by Catmull-Clark's rules where the intervals are
    // even within two rings of them (all that the steps and the patches beside them read), else by the
    // intervals. A corner where the border turns inward among uneven intervals ends with caps by the
    // intervals: its tangent-continuous caps are reasoned for even ones. It goes on only where the faces that
    // its steps and the plain caps beside them read lie in quads of four corners of the surface, and so do
    // all the faces at a star among them: there the steps away from the vertex are a B-spline's, and the
    // refined patches meet the plain ones beside them (beside a box's star the patches are the limit half a
    // face from the star). In an n-gon, or beside a T-junction, the plain caps are not the limit themselves
    // (beside a pentagon with T-junctions up to 7e-4 of the size off it) and the refined patches part from
    // them; the caps of two steps, for their part, missed the limit by up to 1.7e-2 of the size there (and on
    // plain quads by 1.5e-2, or bent). Such a corner is refused, and so is a border vertex of more than three
    // faces there.
    auto evenAround = [&](const std::vector<std::uint32_t>& fan) {
        double first = -1;
        for (const std::uint32_t s : ringsAround(second, fan, 2))
            for (const std::uint32_t l : second.faceLinks(s)) {
                const double d = second.edges[second.links[l].edge].interval;
                if (first < 0) first = d;
                if (d != first) return false;
            }
        return true;
    };
    auto inQuad = [&](std::uint32_t s) {
        const std::uint32_t f = meshFace[twice[s].face];
        return !twice[s].sectors && mesh.cornerCount(f) == 4 && mesh.faceLinks(f).size() == 4;
    };
    auto quadsAround = [&](const std::vector<std::uint32_t>& fan) {
        for (const std::uint32_t s : ringsAround(second, fan, kUnevenZone + 4)) {
            if (!inQuad(s)) return false;
            // A vertex of other than four faces inside the surface: a star, or a T-junction, or the middle of
            // an n-gon, whose faces lie in other faces than quads.
            for (const std::uint32_t x : second.faceVertices(s)) {
                bool closed = true;
                const std::size_t links = second.vertexLinks(x, &closed).size();
                if (!closed || links == 4) continue;
                const auto at = second.vertexFaces(x);
                if (!std::all_of(at.begin(), at.end(), inQuad)) return false;
            }
        }
        return true;
    };
    // Whether the squares of a face of more than four corners are even: square i has the halves of links i
    // and i - 1 on its sides at the corner, and across from them half of how far the face reaches across
    // each, the mean of the links beside it; they match where every link has the interval of the link two on.
    // Where they differ, so do the sides of the quads they are cut into, by half as much of their length each
    // step, and no step there is a B-spline's.
    auto evenSquares = [&](std::uint32_t f) {
        const auto links = mesh.faceLinks(f);
        for (std::size_t i = 0; i < links.size(); ++i)
            if (span(mesh, mesh.links[links[i]].edge) !=
                span(mesh, mesh.links[links[(i + 2) % links.size()]].edge))
                return false;
        return true;
    };
    // A star whose spokes differ goes on alike where the faces that its steps and the plain caps beside them
    // read lie in faces of the surface, four-cornered ones without T-junctions in their sides, whose corners
    // inside the surface of other than four faces are stars or T-junctions on the sides of faces of more than
    // four corners alone: quads, or faces of more than four corners whose squares are even (a T-junction on a
    // side parting it in two), creases and borders among them or not. There the steps away from the star are
    // a B-spline's, by the crease's and the border's rules where they lie; round the corners of a pentagonal
    // prism 2.5 high, whose caps of two steps had missed the limit by 6e-3 of the size, the patches are then
    // within 1e-5 of it, and so round those of an octagon on a tube whose side a T-junction parts, 3.8e-4
    // before, and of a pentagon in a sheet whose border lies a face off it, 2.8e-3 before. Beside a
    // T-junction of a four-cornered face the refined patches parted from the plain ones, and the star keeps
    // its caps of two steps. A star beside an n-gon whose squares are not even is refused.
    auto starQuadsAround = [&](const std::vector<std::uint32_t>& fan) {
        for (const std::uint32_t s : ringsAround(second, fan, kUnevenZone + 4)) {
            const std::uint32_t f = meshFace[twice[s].face];
            if (mesh.faceLinks(f).size() != mesh.cornerCount(f) && mesh.cornerCount(f) == 4) return false;
            if (mesh.cornerCount(f) != 4 && !evenSquares(f)) return false;
            for (const std::uint32_t x : mesh.faceVertices(f)) {
                bool closed = true;
                const std::size_t links = mesh.vertexLinks(x, &closed).size();
                if (closed && links != 4 && !mesh.isStar(x)) {
                    for (const std::uint32_t g : mesh.vertexFaces(x))
                        for (const std::uint32_t l : mesh.faceLinks(g))
                            if (mesh.links[l].tail == x && !mesh.links[l].corner && mesh.cornerCount(g) == 4)
                                return false;
                }
            }
        }
        return true;
    };
    // Among uneven intervals the squares of a face of more than four corners whose sides differ (link i's
    // interval not that of link i + 2; a T-junction on a side parting it in two) are lopsided: the faces in
    // and round it take further steps all alike. That was measured where the faces within two rings of it
    // are quads of four corners, with no T-junction but on its sides, no crease, star or other such face, no
    // corner where the border turns inward and no border at the face itself (nearer, a star whose spokes
    // differ or a crease's end would keep caps of two steps, their faces among those that go on), and where
    // link i's interval differs from link i + 2's by at most three times the mean of the face's links: the
    // patches then lay within 5e-5 of the size of the limit, but beside a pentagon of sides 1, 1, 1, 1 and
    // 64, or 1, 1/16, 1, 1 and 16 (4.6 and 4.2 times), 2e-4 off. Elsewhere such a face is refused.
    constexpr double kLopsidedReach = 3;
    auto refusedLopsided = [&](std::uint32_t f) -> const char* {
        const auto links = mesh.faceLinks(f);
        double mean = 0;
        for (const std::uint32_t l : links)
            mean += span(mesh, mesh.links[l].edge) / static_cast<double>(links.size());
        for (std::size_t i = 0; i < links.size(); ++i)
            if (std::abs(span(mesh, mesh.links[links[i]].edge) -
                         span(mesh, mesh.links[links[(i + 2) % links.size()]].edge)) > kLopsidedReach * mean)
                return "the sides of a face of other than four corners differ in knot interval by more than "
                       "three times the mean of its sides";
        std::set<std::uint32_t> onSides, own;
        for (const std::uint32_t l : links) {
            own.insert(mesh.links[l].tail);
            if (!mesh.links[l].corner) onSides.insert(mesh.links[l].tail);
        }
        static constexpr const char* kBeside =
            "the sides of a face of other than four corners differ in knot interval on a border or beside a "
            "star, a crease, a T-junction, another such face or a corner where the border turns inward";
        for (const std::uint32_t g : ringsAround(mesh, {f}, 2)) {
            if (g != f && (mesh.cornerCount(g) != 4 || mesh.faceLinks(g).size() != 4)) return kBeside;
            for (const std::uint32_t l : mesh.faceLinks(g)) {
                if (mesh.edges[mesh.links[l].edge].crease) return kBeside;
                const std::uint32_t x = mesh.links[l].tail;
                bool closed = true;
                const std::size_t fan = mesh.vertexLinks(x, &closed).size();
                // Its corners inside and of four faces, the T-junctions on its sides of three.
                if (closed ? fan != 4 && !(fan == 3 && onSides.count(x)) : own.count(x) || fan > 2)
                    return kBeside;
            }
        }
        return nullptr;
    };
    std::vector<bool> atEnd(second.faces.size(), false), lopsided(meshFace.size(), false);
    std::set<std::uint32_t> nearLopsided;
    const char* lopsidedRefused = nullptr;
    for (std::uint32_t i = 0; !even && i < meshFace.size(); ++i) {
        const std::uint32_t f = meshFace[i];
        if (!wanted.count(f) || mesh.cornerCount(f) == 4 || evenSquares(f)) continue;
        lopsided[i] = true;
        if (!lopsidedRefused) lopsidedRefused = refusedLopsided(f);
    }
    if (!lopsidedRefused) {
        nearLopsided = besideLopsided(second, twice, lopsided, [&](std::uint32_t s) {
            return wanted.count(meshFace[twice[s].face]) > 0;
        });
        for (const std::uint32_t s : nearLopsided) atEnd[s] = true;
    }
    std::vector<std::uint32_t> ends, owner(second.faces.size(), kNone);
    std::vector<std::vector<std::uint32_t>> group;
    std::vector<bool> evenEnd;
    for (std::uint32_t v = 0; v < second.vertices.size(); ++v) {
        if (!second.vertices[v].live) continue;
        // An inner vertex of four edges, none a crease, is none of the vertices below: most are such.
        bool closed = false;
        const auto spokes = second.vertexLinks(v, &closed);
        if (closed && spokes.size() == 4 && std::none_of(spokes.begin(), spokes.end(), [&](std::uint32_t l) {
                return second.isBarrier(second.links[l].edge);
            }))
            continue;
        if (!(creaseFades(second, v) || creaseBends(second, v) || inwardCorner(second, v) ||
              manyFacedBorder(second, v) || creaseMeetsBorder(second, v) ||
              (!even && unevenStar(second, v)) || plainStar(second, v)))
            continue;
        const auto fan = second.vertexFaces(v);
        const bool evenHere = even || evenAround(fan);
        if (std::none_of(fan.begin(), fan.end(),
                         [&](std::uint32_t s) { return wanted.count(meshFace[twice[s].face]) > 0; }))
            continue;
        if (!evenHere && (unevenStar(second, v) || plainStar(second, v)) && !starQuadsAround(fan)) continue;
        if (!evenHere && (inwardCorner(second, v) || manyFacedBorder(second, v)) && !quadsAround(fan)) {
            why = "the border turns inward among uneven knot intervals beside an n-gon or a T-junction";
            return false;
        }
        const std::set<std::uint32_t> zone = ringsAround(second, fan, evenHere ? 0 : kUnevenZone);
        if (std::any_of(zone.begin(), zone.end(), [&](std::uint32_t s) { return nearLopsided.count(s) > 0; }))
            continue;
        // Where the faces that go on reach those of other vertices, the vertex joins the others that they
        // reach, and they go on as one, as the middle of a face of more than four corners whose sides take
        // turns in interval with its corners, stars or crease ends or turns; the caps of two steps that the
        // later one kept had parted from the finer patches beside them. Where the faces round either are
        // even, the later stays as it is.
        std::set<std::size_t> met;
        for (const std::uint32_t s : zone)
            if (owner[s] != kNone) met.insert(owner[s]);
        std::size_t into = ends.size();
        if (!met.empty()) {
            if (evenHere || std::any_of(met.begin(), met.end(), [&](std::size_t e) { return evenEnd[e]; }))
                continue;
            into = *met.begin();
            for (const std::size_t e : met) {
                if (e == into) continue;
                group[into].push_back(ends[e]);
                group[into].insert(group[into].end(), group[e].begin(), group[e].end());
                ends[e] = kNone;
                group[e].clear();
            }
            group[into].push_back(v);
            for (std::uint32_t s = 0; s < second.faces.size(); ++s)
                if (owner[s] != kNone && met.count(owner[s])) owner[s] = into;
        } else {
            ends.push_back(v);
            evenEnd.push_back(evenHere);
            group.emplace_back();
        }
        for (const std::uint32_t s : zone) atEnd[s] = true, owner[s] = static_cast<std::uint32_t>(into);
    }
    if (lopsidedRefused) {
        why = lopsidedRefused;
        return false;
    }
    // A star of even spokes whose faces went on in part, as the middle of an n-gon whose square at one corner
    // went on with the vertex there: the rest of its faces take one step more. (Round a star whose spokes
    // differ the steps are no B-spline's a ring out, and one step does not meet the plain patches there.)
    std::vector<std::pair<std::uint32_t, std::set<std::uint32_t>>> partly;
    for (std::uint32_t v = 0; !even && v < second.vertices.size(); ++v) {
        if (!second.vertices[v].live || !second.isStar(v) || spokesDiffer(second, v)) continue;
        std::set<std::uint32_t> rest;
        bool some = false;
        for (const std::uint32_t s : second.vertexFaces(v)) {
            if (atEnd[s])
                some = true;
            else
                rest.insert(s);
        }
        if (!some || rest.empty()) continue;
        for (const std::uint32_t s : rest) atEnd[s] = true;
        partly.emplace_back(v, std::move(rest));
    }
    auto emit = [&](const Origin& from, const std::array<Hpoint, 16>& points) {
        Origin o = from;
        o.face = meshFace[o.face];
        if (!wanted.count(o.face)) return;
        out.faces[o.face].patches.push_back(placed(o, points));
    };
    for (std::uint32_t s = 0; s < second.faces.size(); ++s) {
        if (atEnd[s] || !wanted.count(meshFace[twice[s].face])) continue;
        const std::uint32_t start = alongU(second, s, twice[s]);
        emit(twice[s], even ? cap(second, start) : capByIntervals(*knots, start, stars));
    }
    for (std::size_t i = 0; i < ends.size(); ++i)
        if (ends[i] != kNone) refineAround(second, twice, ends[i], evenEnd[i], group[i], emit);
    if (!nearLopsided.empty() && !refineLopsided(second, twice, lopsided, nearLopsided, emit)) {
        why = "the faces near an n-gon whose sides differ in knot interval are not quads";
        return false;
    }
    for (const auto& [v, rest] : partly)
        if (!refineOnce(second, twice, v, rest, emit))
            for (const std::uint32_t s : rest)
                emit(twice[s], capByIntervals(*knots, alongU(second, s, twice[s]), stars));
    for (const std::uint32_t f : faces) {
        auto& list = out.faces[f].patches;
        if (!ends.empty() || !partly.empty() || !nearLopsided.empty()) asGrid(list);
        inRows(list);
    }
    std::map<std::uint32_t, Hpoint> corners;
    for (const std::uint32_t f : faces)
        if (!meetOrdinaryFaces(mesh, f, wanted, out, corners, why)) return false;
    // A vertex that an ordinary face has a corner at, without a side shared with ours: its point there.
    for (const std::uint32_t f : faces)
        for (const std::uint32_t v : mesh.faceVertices(f)) {
            if (corners.count(v)) continue;
            for (const std::uint32_t g : mesh.vertexFaces(v)) {
                if (wanted.count(g) || out.faces[g].patches.empty() || mesh.cornerCount(g) != 4) continue;
                const auto where = facePosition(mesh, g, v);
                if (!where) continue;
                for (const Patch& p : out.faces[g].patches) {
                    const bool atU0 = std::abs(p.u0 - (*where)[0]) < 1e-12,
                               atU1 = std::abs(p.u1 - (*where)[0]) < 1e-12;
                    const bool atV0 = std::abs(p.v0 - (*where)[1]) < 1e-12,
                               atV1 = std::abs(p.v1 - (*where)[1]) < 1e-12;
                    if ((atU0 || atU1) && (atV0 || atV1)) {
                        corners.emplace(v, p.points[(atV1 ? 12 : 0) + (atU1 ? 3 : 0)]);
                        break;
                    }
                }
                if (corners.count(v)) break;
            }
        }
    // A vertex that the ordinary faces gave a point: every patch of the subdivision with a corner there takes
    // it, also where its face meets the ordinary ones only at that vertex.
    for (const std::uint32_t f : faces) {
        const bool quad = mesh.cornerCount(f) == 4;
        const auto loop = mesh.faceVertices(f);
        for (std::size_t i = 0; i < loop.size(); ++i) {
            const std::uint32_t v = loop[i];
            const auto it = corners.find(v);
            if (it == corners.end()) continue;
            // An n-gon's corner i is its square i's first corner.
            const auto where = quad ? facePosition(mesh, f, v) : std::optional<std::array<double, 2>>{{0, 0}};
            if (!where) continue;
            for (Patch& p : out.faces[f].patches) {
                if (!quad && p.sector != i) continue;
                const bool atU0 = std::abs(p.u0 - (*where)[0]) < 1e-12,
                           atU1 = std::abs(p.u1 - (*where)[0]) < 1e-12;
                const bool atV0 = std::abs(p.v0 - (*where)[1]) < 1e-12,
                           atV1 = std::abs(p.v1 - (*where)[1]) < 1e-12;
                if ((atU0 || atU1) && (atV0 || atV1)) p.points[(atV1 ? 12 : 0) + (atU1 ? 3 : 0)] = it->second;
            }
        }
    }
    for (const std::uint32_t f : faces) {
        inRows(out.faces[f].patches);
    }
    return true;
}

// Whether the region within `rings` of the faces is plain: quads of even intervals, no T-junction, border or
// crease. Round a star the ordinary rule's rays then see the same knots whichever way the faces unfold.
bool plainAround(const Mesh& m, const std::vector<std::uint32_t>& faces, int rings) {
    const std::set<std::uint32_t> region = ringsAround(m, faces, rings);
    double interval = -1;
    for (const std::uint32_t f : region)
        for (const std::uint32_t l : m.faceLinks(f)) {
            const Link& link = m.links[l];
            if (!link.corner || m.isTJunction(link.tail) || m.isBarrier(link.edge)) return false;
            const double d = m.edges[link.edge].interval;
            if (interval < 0) interval = d;
            if (std::abs(d - interval) > 1e-12 * interval) return false;
        }
    return true;
}

// The faces of the region on either side of an edge where the two faces' patches part (nine points a side).
std::set<std::uint32_t> partedFaces(const Mesh& m, const Extraction& ex,
                                    const std::set<std::uint32_t>& region) {
    double size = 0;
    for (const Grip& g : m.grips)
        if (g.live && g.point[3] > 0)
            for (std::size_t k = 0; k < 3; ++k) size = std::max(size, std::abs(g.point[k] / g.point[3]));
    const double tolerance = 1e-12 * std::max(size, 1e-3);
    std::set<std::uint32_t> out;
    for (const std::uint32_t f : region)
        for (const std::uint32_t l : m.faceLinks(f)) {
            const std::uint32_t twin = m.links[l].twin;
            if (twin == kNone) continue;
            const std::uint32_t g = m.links[twin].face;
            if (g < f && region.count(g)) continue;
            if (ex.faces[f].patches.empty() || ex.faces[g].patches.empty()) continue;
            if (!meetAlong(m, ex, l, tolerance)) out.insert({f, g});
        }
    return out;
}

// Which faces to subdivide where the region round them is not plain. The ordinary faces round a star may
// see other knots depending on how their rays pass the star: where two faces part, both are subdivided too,
// and so is a face near them that the ordinary rule leaves without patches, until every edge near the faces
// is closed. Whether faces part depends on the knots alone, not on the
// grips, so it is judged on grips of no particular shape: the choice, and with it the surface, stays the
// same as the grips move, and the patches stay linear in the grips.
bool chooseFaces(const Mesh& mesh, const std::vector<std::uint32_t>& start, std::vector<std::uint32_t>& faces,
                 std::string& why, std::unique_ptr<ExtractionStructure::Kept>* structure) {
    constexpr int kRounds = 4;
    Mesh probe = mesh;
    for (std::uint32_t g = 0; g < probe.grips.size(); ++g) {
        auto generic = [g](double k) {
            const double x = std::sin(12.9898 * (g + 1) + 78.233 * k) * 43758.5453;
            return x - std::floor(x) - 0.5;
        };
        probe.grips[g].point = {generic(1), generic(2), generic(3), 1};
    }
    const std::set<std::uint32_t> zone = ringsAround(mesh, start, 4 * kRounds + 2);
    std::vector<bool> only(mesh.faces.size(), false);
    for (const std::uint32_t f : zone) only[f] = true;
    Extraction trial = structure ? extractOrdinary(probe, *structure, &only) : extractOrdinary(probe, &only);
    faces = start;
    for (int round = 0;; ++round) {
        if (!subdivideFaces(probe, faces, trial, why)) return false;
        std::set<std::uint32_t> wanted(faces.begin(), faces.end());
        std::set<std::uint32_t> parted = partedFaces(probe, trial, ringsAround(mesh, faces, 4));
        for (const std::uint32_t f : ringsAround(mesh, faces, 4))
            if (trial.faces[f].patches.empty()) parted.insert(f);
        bool grew = false;
        for (const std::uint32_t f : parted)
            if (wanted.insert(f).second) grew = true;
        if (parted.empty()) return true;
        if (!grew || round + 1 == kRounds) {
            why = "the faces near a star or an n-gon do not meet along their edges";
            return false;
        }
        faces.assign(wanted.begin(), wanted.end());
    }
}

// Whether the creases at a vertex run on through it as one line: two across each other at a vertex of four
// edges.
bool runsStraight(const Mesh& m, std::uint32_t v) {
    if (m.creaseTurns(v)) return false;
    std::size_t creased = 0;
    for (const std::uint32_t e : m.vertexEdges(v)) creased += m.edges[e].crease;
    return creased == 2;
}

// The faces to subdivide near the ends, turns and junctions of creases. Where a crease ends, turns or meets
// another (at a star too), the ordinary rule's knot lines and the subdivision's crease rules make different
// surfaces; where it runs straight on they make the same curve and the same surface to either side. So where
// such a place lies within two rings of the faces to subdivide, the faces within two rings of it are taken
// too, until the faces of the ordinary rule beside them see only creases that run straight on. The choice
// depends on the mesh alone, not on the grips.
std::vector<std::uint32_t> withCreaseEnds(const Mesh& m, const std::vector<std::uint32_t>& faces) {
    constexpr int kRings = 2;
    std::set<std::uint32_t> zone(faces.begin(), faces.end()), seen;
    for (bool grew = true; grew;) {
        grew = false;
        const std::vector<std::uint32_t> inside(zone.begin(), zone.end());
        for (const std::uint32_t f : ringsAround(m, inside, kRings))
            for (const std::uint32_t v : m.faceVertices(f)) {
                if (!m.onCrease(v) || runsStraight(m, v) || !seen.insert(v).second) continue;
                const auto at = m.vertexFaces(v);
                for (const std::uint32_t g :
                     ringsAround(m, std::vector<std::uint32_t>(at.begin(), at.end()), kRings))
                    grew = zone.insert(g).second || grew;
            }
    }
    return {zone.begin(), zone.end()};
}

// The faces to subdivide round stars whose spokes differ in interval. There the subdivision and the ordinary
// rule read different knots behind the star: the subdivision's points read each face across a spoke as far
// as it reaches, and along a spoke repeat its interval behind the star, while the rays of the ordinary rule
// pass the star through the one unfolding of the faces round it that the chart makes, which reads one
// spoke's interval along one line and another's along the next (at a box's corner with one long spoke, the
// two directions of a face that the corner's mirror maps onto each other read different knots). The faces
// a ring beyond the star's, which the functions of the star and of its spokes' ends reach, then had another
// surface than the star's faces beside them: up to 8e-3 of the size from the limit, and a kink along their
// sides. So they are subdivided too. Further out the functions read only the mesh's own knots, and the two
// rules agree.
std::vector<std::uint32_t> withUnevenStars(const Mesh& m, const std::vector<std::uint32_t>& faces) {
    std::set<std::uint32_t> zone(faces.begin(), faces.end()), seen;
    for (const std::uint32_t f : faces)
        for (const std::uint32_t v : m.faceVertices(f)) {
            if (!seen.insert(v).second || !spokesDiffer(m, v)) continue;
            const auto at = m.vertexFaces(v);
            for (const std::uint32_t g : ringsAround(m, {at.begin(), at.end()}, 1)) zone.insert(g);
        }
    return {zone.begin(), zone.end()};
}

}  // namespace

std::set<std::uint32_t> ringsAround(const Mesh& m, const std::vector<std::uint32_t>& faces, int rings) {
    std::set<std::uint32_t> region(faces.begin(), faces.end());
    std::vector<std::uint32_t> frontier(region.begin(), region.end()), next;
    // A vertex met again adds no face: all of its faces joined the region when it was first met.
    std::vector<bool> met(m.vertices.size(), false);
    for (int r = 0; r < rings; ++r) {
        next.clear();
        for (const std::uint32_t f : frontier)
            for (const std::uint32_t l : m.faceLinks(f)) {
                const std::uint32_t v = m.links[l].tail;
                if (met[v]) continue;
                met[v] = true;
                for (const std::uint32_t g : m.vertexFaces(v))
                    if (region.insert(g).second) next.push_back(g);
            }
        frontier.swap(next);
    }
    return region;
}

bool extractIrregular(const Mesh& mesh, const std::vector<std::uint32_t>& all, Extraction& out,
                      std::string& why, std::unique_ptr<ExtractionStructure::Kept>* structure) {
    std::vector<std::uint32_t> faces;
    std::optional<GripIndex> grips;
    for (const std::uint32_t f : all) {
        if (mesh.cornerCount(f) == 4 || !alone(mesh, f)) {
            faces.push_back(f);
            continue;
        }
        if (!grips) grips.emplace(mesh);
        const auto needsBegin = static_cast<std::uint32_t>(out.needs.size());
        loneFace(mesh, *grips, f, out.faces[f], out.needs);
        out.faces[f].needsBegin = needsBegin;
        out.faces[f].needsEnd = static_cast<std::uint32_t>(out.needs.size());
    }
    if (faces.empty()) return true;
    // A plain region round a star's faces (three rings round faces near an n-gon) gives patches that meet
    // by construction; elsewhere more faces may have to be subdivided.
    bool nearNgon = false;
    for (const std::uint32_t f : faces) {
        bool star = false;
        for (const std::uint32_t v : mesh.faceVertices(f)) star = star || mesh.isStar(v);
        nearNgon = nearNgon || !star || mesh.cornerCount(f) != 4;
    }
    faces = withCreaseEnds(mesh, withUnevenStars(mesh, faces));
    if (!plainAround(mesh, faces, nearNgon ? 3 : 1)) {
        std::vector<std::uint32_t> chosen;
        if (!chooseFaces(mesh, faces, chosen, why, structure)) return false;
        faces = std::move(chosen);
    }
    return subdivideFaces(mesh, faces, out, why);
}

}  // namespace tsengine
