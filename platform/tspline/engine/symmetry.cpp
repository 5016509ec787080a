#include "platform/tspline/engine/symmetry.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>

#include <Eigen/Dense>

#include "platform/tspline/engine/edits.h"

namespace tsengine {

namespace {

std::array<double, 3> cartesian(const Hpoint& p) {
    const double w = p[3] != 0 ? p[3] : 1.0;
    return {p[0] / w, p[1] / w, p[2] / w};
}

double signedDistance(const PlaneCoefficients& plane, const std::array<double, 3>& c) {
    return plane[0] * c[0] + plane[1] * c[1] + plane[2] * c[2] + plane[3];
}

Hpoint fromCartesian(const std::array<double, 3>& c, double w) {
    const double scale = w != 0 ? w : 1.0;
    return {c[0] * scale, c[1] * scale, c[2] * scale, w};
}

// A point `factor` times its distance along the normal: 2 reflects, 1 projects.
Hpoint alongNormal(const PlaneCoefficients& plane, const Hpoint& point, double factor) {
    auto c = cartesian(point);
    const double s = signedDistance(plane, c);
    for (int k = 0; k < 3; ++k) c[k] -= factor * s * plane[k];
    return fromCartesian(c, point[3]);
}

bool finitePoint(const Hpoint& p) {
    return std::all_of(p.begin(), p.end(), [](double x) { return std::isfinite(x); }) && p[3] > 0;
}

// The size of the surface: the diagonal of the box of its central grips.
double surfaceSize(const Mesh& m) {
    std::array<double, 3> lo{HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bool any = false;
    for (const Vertex& v : m.vertices) {
        if (!v.live || v.grip == kNone) continue;
        const auto c = cartesian(m.grips[v.grip].point);
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
        any = true;
    }
    if (!any) return 0;
    return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                     (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

// Tolerance under which a vertex without partner counts as lying on the mirror plane.
double onPlaneTolerance(const Mesh& m) { return 1e-9 * std::max(surfaceSize(m), 1.0); }

std::uint32_t vertexImage(const SurfaceData& data, const Reflection& r, std::uint32_t v) {
    const Mesh& m = data.mesh;
    if (!m.exists(v, Kind::kVertex)) return kNone;
    if (v < r.vertices.size() && r.vertices[v] != kNone) return r.vertices[v];
    // Without partner: its own image only where it lies on the plane.
    const std::uint32_t g = m.vertices[v].grip;
    if (g == kNone) return kNone;
    return std::abs(signedDistance(r.plane, cartesian(m.grips[g].point))) <= onPlaneTolerance(m) ? v : kNone;
}

// The grip of `role` at `vertex` keyed by a link between `vertex` and `other`, in either direction.
std::uint32_t gripAlong(const Mesh& m, GripRole role, std::uint32_t vertex, std::uint32_t other) {
    for (const std::uint32_t l : {m.findLink(vertex, other), m.findLink(other, vertex)}) {
        if (l == kNone) continue;
        const std::uint32_t g = m.findGrip(role, gripKey(l, m.links[l].tail == vertex));
        if (g != kNone && m.grips[g].vertex == vertex) return g;
    }
    return kNone;
}

std::uint32_t otherEnd(const Mesh& m, std::uint32_t link, std::uint32_t vertex) {
    return m.links[link].tail == vertex ? m.head(link) : m.links[link].tail;
}

// The directions at a vertex in quarter turns, counter-clockwise round its fan from its first edge: a face
// takes a quarter where the vertex is its corner, a half where the vertex lies on its side. A tangent grip
// stands for a line through the vertex and a side of it, and its key names a link along the line in a face
// on that side; which link the extraction takes depends on what a face's chart holds. Across a crease both
// sides have a tangent grip keyed by links of the one edge, so an image is found by its direction, not its
// key. A closed fan of other than four quarters (a star) has no directions. Where fans meet at a vertex, each
// has its own, and a grip's is the fan of its key's link.
class FanDirections {
public:
    /// The fan that holds `link`, which runs to or from `vertex`.
    FanDirections(const Mesh& m, std::uint32_t link, std::uint32_t vertex) : mesh_(m) {
        if (link == kNone || !m.exists(link, Kind::kLink)) return;
        bool closed = true;
        fan_ = m.fanOf(m.links[link].tail == vertex ? link : m.links[link].next, &closed);
        const auto& fan = fan_;
        if (fan.empty()) return;
        int angle = 0;
        if (!closed) edges_.emplace_back(m.links[m.prev(fan.front())].edge, 0);
        for (const std::uint32_t l : fan) {
            angle += m.links[l].corner ? 1 : 2;
            edges_.emplace_back(m.links[l].edge, angle);
        }
        closed_ = closed;
        valid_ = !closed || angle == 4;
    }

    bool valid() const { return valid_; }
    /// The links leaving the vertex, turning round it.
    const std::vector<std::uint32_t>& links() const { return fan_; }

    // The angle of an edge at the vertex.
    std::optional<int> edgeAngle(std::uint32_t edge) const {
        for (const auto& [e, angle] : edges_)
            if (e == edge) return angle;
        return std::nullopt;
    }

    // For a tangent, the direction across its key's edge into the side of the key's face; for a twist, the
    // quarter between that edge and the next one round on the key face's side, by its first direction. The
    // key's link runs along the edge: a face lies clockwise of the links leaving the vertex.
    std::optional<int> of(GripRole role, std::uint32_t key) const {
        const std::uint32_t link = gripKeyLink(key);
        if (!valid_ || !mesh_.exists(link, Kind::kLink)) return std::nullopt;
        const auto angle = edgeAngle(mesh_.links[link].edge);
        if (!angle) return std::nullopt;
        const bool leaves = key % 2 == 0;
        if (role == GripRole::kTangent) return wrap(leaves ? *angle - 1 : *angle + 1);
        return wrap(leaves ? *angle - 1 : *angle);
    }

    int wrap(int angle) const { return closed_ ? ((angle % 4) + 4) % 4 : angle; }

    // The edge at an angle, kNone where none lies there.
    std::uint32_t edgeAt(int angle) const {
        for (const auto& [e, a] : edges_)
            if (wrap(a) == angle) return e;
        return kNone;
    }

private:
    const Mesh& mesh_;
    std::vector<std::uint32_t> fan_;
    std::vector<std::pair<std::uint32_t, int>> edges_;
    bool closed_ = false;
    bool valid_ = false;
};

// The direction at the image vertex of a grip's direction, under a reflection that takes its key's edge to
// `imageEdge` there: a reflection turns the other way round. A twist's quarter is named by its first
// direction, which the reflection makes its last. Nothing round a star.
std::optional<int> imageDirection(const Mesh& m, const Grip& grip, const FanDirections& there,
                                  std::uint32_t imageEdge) {
    const FanDirections at(m, gripKeyLink(grip.key), grip.vertex);
    const auto direction = at.of(grip.role, grip.key);
    if (!direction || !there.valid()) return std::nullopt;
    const auto from = at.edgeAngle(m.links[gripKeyLink(grip.key)].edge), to = there.edgeAngle(imageEdge);
    if (!from || !to) return std::nullopt;
    return there.wrap(*to + *from - *direction - (grip.role == GripRole::kTwist ? 1 : 0));
}

// The grip at `vertex` whose key names the direction `direction`; one keyed along `edge` where several do.
std::uint32_t gripInDirection(const Mesh& m, const FanDirections& fan, GripRole role, std::uint32_t vertex,
                              int direction, std::uint32_t edge) {
    std::uint32_t found = kNone;
    for (const std::uint32_t g : m.vertexGrips(vertex)) {
        const Grip& grip = m.grips[g];
        if (grip.role != role || fan.of(role, grip.key) != direction) continue;
        if (found == kNone || m.links[gripKeyLink(grip.key)].edge == edge) found = g;
    }
    return found;
}

// The key round `fan` that names `direction` for `role`, as the extraction takes it: a tangent's along a
// border or crease, by the link leaving the vertex where two name the direction; a twist's along `edge` where
// several do.
std::uint32_t keyInDirection(const Mesh& m, const FanDirections& fan, GripRole role, int direction,
                             std::uint32_t edge) {
    std::uint32_t best = kNone;
    auto better = [&](std::uint32_t key) {
        if (best == kNone) return true;
        if (role == GripRole::kTwist) return m.links[gripKeyLink(key)].edge == edge;
        return key % 2 == 0 && best % 2 != 0;
    };
    for (const std::uint32_t leaving : fan.links())
        for (const std::uint32_t l : {leaving, m.prev(leaving)}) {
            const std::uint32_t key = gripKey(l, l == leaving);
            if (role == GripRole::kTangent && !m.isBarrier(m.links[l].edge)) continue;
            if (fan.of(role, key) == direction && better(key)) best = key;
        }
    return best;
}

// The key for the image at `image` of a grip, whose key's edge has the image `imageEdge` ending at
// `other`: in the image of the grip's direction, along a border or crease for a tangent, and by the link
// leaving the vertex where two name the direction, as the extraction takes it; a twist by the image of its
// key's edge. Round a star, the first link between the images of its key's ends.
std::uint32_t imageKey(const Mesh& m, const Grip& grip, std::uint32_t image, std::uint32_t other,
                       std::uint32_t imageEdge) {
    const FanDirections there(m, imageEdge == kNone ? kNone : m.edges[imageEdge].link, image);
    const auto want = imageDirection(m, grip, there, imageEdge);
    if (!want) {
        for (const std::uint32_t l : {m.findLink(other, image), m.findLink(image, other)})
            if (l != kNone) return gripKey(l, m.links[l].tail == image);
        return kNone;
    }
    return keyInDirection(m, there, grip.role, *want, imageEdge);
}

// The other twist grips of a twist's corner, which move as one.
std::vector<std::uint32_t> sameCorner(const Mesh& m, std::uint32_t grip) {
    const Grip& g = m.grips[grip];
    if (g.role != GripRole::kTwist) return {};
    std::vector<std::uint32_t> out =
        twistsOfCorner(m, g.vertex, g.key).value_or(std::vector<std::uint32_t>{});
    out.erase(std::remove(out.begin(), out.end(), grip), out.end());
    return out;
}

}  // namespace

std::uint32_t tangentEdge(const Mesh& m, std::uint32_t grip) {
    if (!m.exists(grip, Kind::kGrip) || m.grips[grip].role != GripRole::kTangent) return kNone;
    const Grip& g = m.grips[grip];
    const FanDirections fan(m, gripKeyLink(g.key), g.vertex);
    const auto direction = fan.of(g.role, g.key);
    return direction ? fan.edgeAt(*direction) : kNone;
}

std::uint32_t tangentKeyAlong(const Mesh& m, std::uint32_t vertex, std::uint32_t edge) {
    if (!m.exists(vertex, Kind::kVertex) || !m.exists(edge, Kind::kEdge)) return kNone;
    for (std::uint32_t start = 0; start < m.links.size(); ++start) {
        if (!m.links[start].live || m.links[start].tail != vertex) continue;
        const FanDirections fan(m, start, vertex);
        const auto want = fan.edgeAngle(edge);
        if (!want) continue;
        if (const std::uint32_t key = keyInDirection(m, fan, GripRole::kTangent, fan.wrap(*want), kNone);
            key != kNone)
            return key;
    }
    return kNone;
}

std::optional<std::vector<std::uint32_t>> twistsOfCorner(const Mesh& m, std::uint32_t vertex,
                                                         std::uint32_t key) {
    const FanDirections fan(m, gripKeyLink(key), vertex);
    const auto quarter = fan.of(GripRole::kTwist, key);
    if (!quarter) return std::nullopt;
    std::vector<std::uint32_t> out;
    for (const std::uint32_t x : m.vertexGrips(vertex))
        if (m.grips[x].role == GripRole::kTwist && fan.of(GripRole::kTwist, m.grips[x].key) == quarter)
            out.push_back(x);
    return out;
}

Hpoint reflectPoint(const PlaneCoefficients& plane, const Hpoint& point) {
    return alongNormal(plane, point, 2);
}

Hpoint projectPoint(const PlaneCoefficients& plane, const Hpoint& point) {
    return alongNormal(plane, point, 1);
}

std::uint32_t mirrorGrip(const SurfaceData& data, const Reflection& reflection, std::uint32_t grip) {
    const Mesh& m = data.mesh;
    if (!m.exists(grip, Kind::kGrip) || isIsolated(data, reflection, Kind::kGrip, grip)) return kNone;
    const Grip& g = m.grips[grip];
    const std::uint32_t image = vertexImage(data, reflection, g.vertex);
    if (image == kNone) return kNone;
    // An image untied from the reflection does not follow either.
    if (isIsolated(data, reflection, Kind::kVertex, image)) return kNone;
    if (g.role == GripRole::kCentral) return m.vertices[image].grip;
    const std::uint32_t link = gripKeyLink(g.key);
    if (!m.exists(link, Kind::kLink)) return kNone;
    const std::uint32_t other = vertexImage(data, reflection, otherEnd(m, link, g.vertex));
    if (other == kNone) return kNone;
    // The grip in the image of its direction, across the image of its key's edge.
    std::uint32_t imageLink = kNone;
    for (const std::uint32_t l : {m.findLink(image, other), m.findLink(other, image)})
        if (l != kNone) imageLink = l;
    const std::uint32_t imageEdge = imageLink == kNone ? kNone : m.links[imageLink].edge;
    const FanDirections there(m, imageLink, image);
    const auto want = imageDirection(m, g, there, imageEdge);
    // Round a star the grips have no directions: a key's edge names them.
    const std::uint32_t found = want ? gripInDirection(m, there, g.role, image, *want, imageEdge)
                                     : gripAlong(m, g.role, image, other);
    if (found != kNone || g.role != GripRole::kTwist) return found;
    // A corner's twist may be keyed along the other side of its image: it has only the one.
    std::uint32_t only = kNone;
    for (const std::uint32_t x : m.vertexGrips(image))
        if (m.grips[x].role == GripRole::kTwist) {
            if (only != kNone) return kNone;
            only = x;
        }
    return only;
}

bool moveGrip(SurfaceData& data, std::uint32_t grip, const Hpoint& point, bool& ok) {
    ok = data.mesh.exists(grip, Kind::kGrip) && finitePoint(point);
    if (!ok) return false;
    std::vector<std::uint32_t> moved = sameCorner(data.mesh, grip);
    moved.push_back(grip);
    bool changed = false;
    for (const std::uint32_t x : moved) {
        Grip& g = data.mesh.grips[x];
        changed = changed || g.point != point || (g.role != GripRole::kCentral && g.smart);
        g.point = point;
        if (g.role != GripRole::kCentral) g.smart = false;
    }
    return changed;
}

bool moveGripSym(SurfaceData& data, std::uint32_t grip, const Hpoint& point, bool& ok) {
    ok = data.mesh.exists(grip, Kind::kGrip) && finitePoint(point);
    if (!ok) return false;
    // The orbit of the grip under the reflections, each grip once; a grip that is its own image is kept on
    // that plane, and so are the images made from it.
    auto keepOnPlanes = [&](std::uint32_t g, Hpoint p) {
        for (const Reflection& r : data.reflections)
            if (mirrorGrip(data, r, g) == g) p = projectPoint(r.plane, p);
        return p;
    };
    std::map<std::uint32_t, Hpoint> orbit{{grip, keepOnPlanes(grip, point)}};
    std::deque<std::uint32_t> queue{grip};
    while (!queue.empty()) {
        const std::uint32_t g = queue.front();
        queue.pop_front();
        for (const Reflection& r : data.reflections) {
            const std::uint32_t image = mirrorGrip(data, r, g);
            if (image == kNone || orbit.count(image)) continue;
            orbit.emplace(image, keepOnPlanes(image, reflectPoint(r.plane, orbit.at(g))));
            queue.push_back(image);
        }
    }
    bool changed = false;
    for (const auto& [g, p] : orbit) {
        bool moved = true;
        changed = moveGrip(data, g, p, moved) || changed;
        ok = ok && moved;
    }
    return changed;
}

bool transformReflection(SurfaceData& data, const std::array<double, 16>& matrix, std::uint32_t index,
                         bool& ok) {
    ok = index < data.reflections.size();
    if (!ok) return false;
    Eigen::Matrix4d m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m(r, c) = matrix[static_cast<std::size_t>(4 * r + c)];
    ok = m.allFinite() && std::abs(m.determinant()) > 1e-300;
    if (!ok) return false;
    Reflection& reflection = data.reflections[index];
    const auto& p = reflection.plane;
    // A plane's coefficients move by the inverse transpose.
    Eigen::Vector4d q = m.inverse().transpose() * Eigen::Vector4d(p[0], p[1], p[2], p[3]);
    const double n = q.head<3>().norm();
    ok = n > 0 && q.allFinite();
    if (!ok) return false;
    q /= n;
    const PlaneCoefficients moved{q[0], q[1], q[2], q[3]};
    if (moved == reflection.plane) return false;
    reflection.plane = moved;
    return true;
}

namespace {

std::vector<std::uint8_t> grownFlags(const std::vector<std::uint8_t>& flags, std::size_t size) {
    std::vector<std::uint8_t> out = flags;
    if (!out.empty()) out.resize(size, 0);
    return out;
}

// The reflection that pairs every element with its image under `image`, `edgeImage`, `faceImage`; an element
// that is its own image has no partner.
template <class Images>
std::vector<std::uint32_t> partners(const Images& images, std::size_t size) {
    std::vector<std::uint32_t> out(size, kNone);
    for (std::size_t i = 0; i < images.size() && i < size; ++i)
        if (images[i] != kNone && images[i] != i)
            out[i] = images[i], out[images[i]] = static_cast<std::uint32_t>(i);
    return out;
}

}  // namespace

int reflectAxial(SurfaceData& data, const PlaneCoefficients& plane, bool weld, double tolerance) {
    const double length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    if (!(length > 0) || !std::isfinite(length) || !std::isfinite(plane[3])) return -1;
    const PlaneCoefficients unit{plane[0] / length, plane[1] / length, plane[2] / length, plane[3] / length};
    SurfaceData probe = data;
    Mesh& m = probe.mesh;
    const auto vertexCount = static_cast<std::uint32_t>(m.vertices.size());
    const auto edgeCount = static_cast<std::uint32_t>(m.edges.size());
    const auto faceCount = static_cast<std::uint32_t>(m.faces.size());
    const auto gripCount = static_cast<std::uint32_t>(m.grips.size());

    // Which border vertices the halves share.
    std::vector<bool> near(vertexCount, false), shared(vertexCount, false);
    if (weld && tolerance >= 0)
        for (std::uint32_t v = 0; v < vertexCount; ++v)
            near[v] =
                m.vertices[v].live && m.onBorder(v) &&
                std::abs(signedDistance(unit, cartesian(m.grips[m.vertices[v].grip].point))) <= tolerance;
    for (std::uint32_t e = 0; e < edgeCount; ++e) {
        if (!m.edges[e].live || !m.edgeOnBorder(e)) continue;
        const auto ends = m.edgeVertices(e);
        if (ends.size() == 2 && near[ends[0]] && near[ends[1]]) shared[ends[0]] = shared[ends[1]] = true;
    }

    std::vector<std::uint32_t> vertexImages(vertexCount, kNone);
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        if (!m.vertices[v].live) continue;
        Grip& central = m.grips[m.vertices[v].grip];
        if (shared[v]) {
            central.point = projectPoint(unit, central.point);
            vertexImages[v] = v;
        } else {
            vertexImages[v] = m.addVertex(reflectPoint(unit, central.point));
        }
    }
    std::vector<std::uint32_t> faceImages(faceCount, kNone);
    try {
        for (std::uint32_t f = 0; f < faceCount; ++f) {
            if (!m.faces[f].live) continue;
            const auto links = m.faceLinks(f);
            const std::size_t n = links.size();
            // Reversed: the sides run the other way round, each with the interval of the side it mirrors.
            std::vector<std::uint32_t> loop(n);
            std::vector<bool> corners(n);
            std::vector<double> intervals(n);
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint32_t source = links[(n - i) % n];
                loop[i] = vertexImages[m.links[source].tail];
                corners[i] = m.links[source].corner;
                intervals[i] = m.edges[m.links[links[(2 * n - i - 1) % n]].edge].interval;
            }
            faceImages[f] = m.addFace(loop, corners, intervals);
        }
    } catch (const std::invalid_argument&) {
        return -1;
    }
    std::vector<std::uint32_t> edgeImages(edgeCount, kNone);
    for (std::uint32_t e = 0; e < edgeCount; ++e) {
        if (!m.edges[e].live) continue;
        const auto ends = m.edgeVertices(e);
        if (ends.size() != 2) continue;
        std::uint32_t l = m.findLink(vertexImages[ends[1]], vertexImages[ends[0]]);
        if (l == kNone) l = m.findLink(vertexImages[ends[0]], vertexImages[ends[1]]);
        if (l == kNone) return -1;
        // A border stays a border in the image, but where the halves meet. Across a slit, two border edges
        // between the same two vertices, the images of its sides would close up into one edge: the image
        // would not be the surface's mirror, and the pairing not mutual.
        const std::uint32_t own = m.edges[e].link;
        if (m.links[own].twin == kNone && m.links[l].twin != kNone && m.links[l].twin != own) return -1;
        edgeImages[e] = m.links[l].edge;
        if (edgeImages[e] != e) m.edges[edgeImages[e]].crease = m.edges[e].crease;
    }
    // Tangents placed by hand are mirrored; smart ones are derived again when the edit ends.
    for (std::uint32_t g = 0; g < gripCount; ++g) {
        const Grip grip = m.grips[g];
        if (!grip.live || grip.role == GripRole::kCentral || grip.smart) continue;
        const std::uint32_t link = gripKeyLink(grip.key);
        if (!m.exists(link, Kind::kLink)) continue;
        const std::uint32_t image = vertexImages[grip.vertex];
        if (image == grip.vertex) continue;  // the halves meet here: the vertex is no longer on a border
        const std::uint32_t key = imageKey(m, grip, image, vertexImages[otherEnd(m, link, grip.vertex)],
                                           edgeImages[m.links[link].edge]);
        if (key != kNone)
            m.grips[m.addGrip(image, grip.role, key, reflectPoint(unit, grip.point))].smart = false;
    }
    // An earlier reflection maps the surface with its image onto itself only where its plane stands square to
    // the new one: there each new element pairs with the image of its own element's partner, and is tied as
    // that element is. Any other reflection would pair elements that are no longer each other's mirror
    // images, and is dropped, as an edit drops a reflection that it cannot keep.
    std::vector<Reflection> kept;
    for (Reflection& r : probe.reflections) {
        if (std::abs(r.plane[0] * unit[0] + r.plane[1] * unit[1] + r.plane[2] * unit[2]) > 1e-9) continue;
        std::vector<std::uint32_t> pairs = r.vertices;
        pairs.resize(m.vertices.size(), kNone);
        bool whole = true;
        for (std::uint32_t v = 0; v < vertexCount && whole; ++v) {
            if (!data.mesh.vertices[v].live) continue;
            const std::uint32_t w = vertexImage(data, r, v);
            whole = w != kNone;
            if (whole && vertexImages[v] != v)
                pairs[vertexImages[v]] = vertexImages[w] == vertexImages[v] ? kNone : vertexImages[w];
        }
        if (!whole) continue;
        r.vertices = std::move(pairs);
        auto tieAlike = [](std::vector<std::uint8_t>& flags, const std::vector<std::uint32_t>& images,
                           std::size_t size) {
            flags = grownFlags(flags, size);
            for (std::size_t i = 0; i < images.size() && i < flags.size(); ++i)
                if (images[i] != kNone && images[i] != i && images[i] < flags.size())
                    flags[images[i]] = flags[i];
        };
        tieAlike(r.isolatedVertices, vertexImages, m.vertices.size());
        tieAlike(r.isolatedEdges, edgeImages, m.edges.size());
        tieAlike(r.isolatedFaces, faceImages, m.faces.size());
        if (pairByVertices(m, r)) kept.push_back(std::move(r));
    }
    probe.reflections = std::move(kept);
    Reflection added;
    added.plane = unit;
    added.vertices = partners(vertexImages, m.vertices.size());
    added.edges = partners(edgeImages, m.edges.size());
    added.faces = partners(faceImages, m.faces.size());
    probe.reflections.push_back(std::move(added));
    data = std::move(probe);
    return static_cast<int>(data.reflections.size() - 1);
}

namespace {

// An orientation-reversing pairing of links spread from one pair, or nothing where it does not close.
struct Pairing {
    std::vector<std::uint32_t> links, vertices, edges, faces;
};

bool spread(const Mesh& m, std::uint32_t first, std::uint32_t second, Pairing& out) {
    out.links.assign(m.links.size(), kNone);
    out.vertices.assign(m.vertices.size(), kNone);
    out.edges.assign(m.edges.size(), kNone);
    out.faces.assign(m.faces.size(), kNone);
    auto bind = [](std::vector<std::uint32_t>& map, std::uint32_t a, std::uint32_t b) {
        if (a == kNone || b == kNone) return a == b;
        if ((map[a] != kNone && map[a] != b) || (map[b] != kNone && map[b] != a)) return false;
        map[a] = b, map[b] = a;
        return true;
    };
    std::deque<std::pair<std::uint32_t, std::uint32_t>> queue{{first, second}};
    while (!queue.empty()) {
        const auto [a, b] = queue.front();
        queue.pop_front();
        if (a == kNone || b == kNone) {
            if (a != b) return false;
            continue;
        }
        if (out.links[a] == b) continue;
        if (!bind(out.links, a, b)) return false;
        const Link& la = m.links[a];
        const Link& lb = m.links[b];
        // The image of a link runs the other way: its tail is the image of the head.
        if (la.corner != m.links[lb.next].corner || m.links[la.next].corner != lb.corner) return false;
        if (m.edges[la.edge].interval != m.edges[lb.edge].interval ||
            m.edges[la.edge].crease != m.edges[lb.edge].crease)
            return false;
        if (!bind(out.vertices, la.tail, m.head(b)) || !bind(out.vertices, m.head(a), lb.tail) ||
            !bind(out.edges, la.edge, lb.edge) || !bind(out.faces, la.face, lb.face))
            return false;
        queue.emplace_back(la.next, m.prev(b));
        queue.emplace_back(la.twin, lb.twin);
    }
    return true;
}

// Whether `plane` maps every grip of a paired vertex to the grip of its partner within `tolerance`.
bool planeHolds(const SurfaceData& data, const Reflection& r, double tolerance) {
    const Mesh& m = data.mesh;
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
        if (!m.vertices[v].live) continue;
        const bool paired = v < r.vertices.size() && r.vertices[v] != kNone;
        for (const std::uint32_t g : m.vertexGrips(v)) {
            const Hpoint& p = m.grips[g].point;
            if (!paired) {
                // Only vertices that the pairing reached and left as their own image lie on the plane.
                continue;
            }
            const std::uint32_t image = mirrorGrip(data, r, g);
            if (image == kNone) return false;
            const auto want = cartesian(reflectPoint(r.plane, p));
            const auto have = cartesian(m.grips[image].point);
            for (int k = 0; k < 3; ++k)
                if (!(std::abs(want[k] - have[k]) <= tolerance)) return false;
            if (std::abs(p[3] - m.grips[image].point[3]) > 1e-12 * std::abs(p[3])) return false;
        }
    }
    return true;
}

int discoverFromLinks(SurfaceData& data, std::uint32_t first, std::uint32_t second,
                      const PlaneCoefficients* hint) {
    const Mesh& m = data.mesh;
    Pairing pairing;
    if (!spread(m, first, second, pairing)) return -1;
    Reflection r;
    const double size = surfaceSize(m);
    const double tolerance = 1e-5 * std::max(size, 1e-300);
    if (hint) {
        const double n =
            std::sqrt((*hint)[0] * (*hint)[0] + (*hint)[1] * (*hint)[1] + (*hint)[2] * (*hint)[2]);
        if (!(n > 0)) return -1;
        r.plane = {(*hint)[0] / n, (*hint)[1] / n, (*hint)[2] / n, (*hint)[3] / n};
    } else {
        // The plane bisects the pair of partners farthest apart.
        double best = 0;
        for (std::uint32_t v = 0; v < pairing.vertices.size(); ++v) {
            const std::uint32_t w = pairing.vertices[v];
            if (w == kNone || w == v) continue;
            const auto a = cartesian(m.grips[m.vertices[v].grip].point);
            const auto b = cartesian(m.grips[m.vertices[w].grip].point);
            const std::array<double, 3> d{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
            const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (len > best) {
                best = len;
                const std::array<double, 3> n{d[0] / len, d[1] / len, d[2] / len};
                r.plane = {n[0], n[1], n[2],
                           -(n[0] * (a[0] + b[0]) + n[1] * (a[1] + b[1]) + n[2] * (a[2] + b[2])) / 2};
            }
        }
        if (!(best > tolerance)) return -1;
    }
    // Elements that are their own image have no partner; they must lie on the plane.
    for (std::uint32_t v = 0; v < pairing.vertices.size(); ++v) {
        if (pairing.vertices[v] != v) continue;
        if (std::abs(signedDistance(r.plane, cartesian(m.grips[m.vertices[v].grip].point))) > tolerance)
            return -1;
    }
    auto own = [](std::vector<std::uint32_t> map) {
        for (std::uint32_t i = 0; i < map.size(); ++i)
            if (map[i] == i) map[i] = kNone;
        return map;
    };
    r.vertices = own(pairing.vertices);
    r.edges = own(pairing.edges);
    r.faces = own(pairing.faces);
    if (!planeHolds(data, r, tolerance)) return -1;
    data.reflections.push_back(std::move(r));
    return static_cast<int>(data.reflections.size() - 1);
}

}  // namespace

int discoverFromFaces(SurfaceData& data, std::uint32_t face1, std::uint32_t face2,
                      const PlaneCoefficients* hint) {
    const Mesh& m = data.mesh;
    if (!m.exists(face1, Kind::kFace) || !m.exists(face2, Kind::kFace)) return -1;
    const auto first = m.faceLinks(face1);
    for (const std::uint32_t l : m.faceLinks(face2)) {
        const int found = discoverFromLinks(data, first.front(), l, hint);
        if (found >= 0) return found;
    }
    return -1;
}

int discoverFromTriplets(SurfaceData& data, std::uint32_t face1, std::uint32_t face2, std::uint32_t edge1,
                         std::uint32_t edge2, std::uint32_t vertex1, std::uint32_t vertex2,
                         const PlaneCoefficients* hint) {
    const Mesh& m = data.mesh;
    if (!m.exists(face1, Kind::kFace) || !m.exists(face2, Kind::kFace)) return -1;
    // The link of the first face along edge 1 from vertex 1, and its image: the link of the second face along
    // edge 2 that ends at vertex 2.
    std::uint32_t a = kNone, b = kNone;
    for (const std::uint32_t l : m.faceLinks(face1))
        if (m.links[l].edge == edge1 && m.links[l].tail == vertex1) a = l;
    for (const std::uint32_t l : m.faceLinks(face2))
        if (m.links[l].edge == edge2 && m.head(l) == vertex2) b = l;
    if (a == kNone || b == kNone) return -1;
    return discoverFromLinks(data, a, b, hint);
}

bool isolate(SurfaceData& data, std::uint32_t reflection, Kind kind, const std::vector<std::uint32_t>& items,
             bool& ok) {
    ok = reflection < data.reflections.size() &&
         (kind == Kind::kEdge || kind == Kind::kFace || kind == Kind::kVertex) &&
         std::all_of(items.begin(), items.end(), [&](std::uint32_t i) { return data.mesh.exists(i, kind); });
    if (!ok) return false;
    Reflection& r = data.reflections[reflection];
    auto& flags = kind == Kind::kEdge   ? r.isolatedEdges
                  : kind == Kind::kFace ? r.isolatedFaces
                                        : r.isolatedVertices;
    auto untie = [](std::vector<std::uint8_t>& to, std::uint32_t i) {
        if (to.size() <= i) to.resize(i + 1, 0);
        const bool was = to[i] != 0;
        to[i] = 1;
        return !was;
    };
    bool changed = false;
    for (const std::uint32_t i : items) changed = untie(flags, i) || changed;
    if (kind != Kind::kFace) return changed;
    // Edges and vertices whose every face is untied are untied with them, so that the faces move freely.
    const Mesh& m = data.mesh;
    auto allUntied = [&](const std::vector<std::uint32_t>& faces) {
        return !faces.empty() && std::all_of(faces.begin(), faces.end(), [&](std::uint32_t f) {
            return isIsolated(data, r, Kind::kFace, f);
        });
    };
    for (const std::uint32_t f : items)
        for (const std::uint32_t l : m.faceLinks(f)) {
            const std::uint32_t e = m.links[l].edge, v = m.links[l].tail;
            if (allUntied(m.edgeFaces(e))) changed = untie(r.isolatedEdges, e) || changed;
            if (allUntied(m.vertexFaces(v))) changed = untie(r.isolatedVertices, v) || changed;
        }
    return changed;
}

}  // namespace tsengine
