#include "platform/tspline/engine/edits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>

#include "platform/tspline/engine/euler.h"
#include "platform/tspline/engine/symmetry.h"

namespace tsengine {

bool syncGrips(SurfaceData& data, const Extraction& extraction, bool smart) {
    bool standing = true;
    Mesh& m = data.mesh;
    std::map<std::pair<GripRole, std::uint32_t>, const GripNeed*> needed;
    for (const GripNeed& need : extraction.needs) needed.emplace(std::pair{need.role, need.key}, &need);
    std::map<std::pair<GripRole, std::uint32_t>, std::uint32_t> held;
    for (std::uint32_t g = 0; g < m.grips.size(); ++g) {
        Grip& grip = m.grips[g];
        if (!grip.live || grip.role == GripRole::kCentral) continue;
        const auto it = needed.find({grip.role, grip.key});
        if (it == needed.end() || !held.emplace(it->first, g).second) {
            grip.live = false;
            continue;
        }
        if (grip.smart && it->second->derived) grip.point = *it->second->derived;
    }
    for (const auto& [key, need] : needed) {
        if (held.count(key) || !need->derived) continue;
        // Faces of other orientations key a corner's twist by its other border link: the twist that the
        // corner has already gives the new key its point and whether it follows, so that both faces see one
        // grip. Another corner's twist at the vertex (where a crease meets the border, one on each side) is
        // no part of it.
        std::uint32_t same = kNone;
        if (key.first == GripRole::kTwist) {
            const auto corner = twistsOfCorner(m, need->vertex, key.second);
            for (const auto& [other, g] : held)
                if (other.first == GripRole::kTwist && m.grips[g].vertex == need->vertex &&
                    (!corner || std::find(corner->begin(), corner->end(), g) != corner->end()))
                    same = g;
        }
        const Hpoint point = same != kNone ? m.grips[same].point : *need->derived;
        const bool follows = same != kNone ? m.grips[same].smart : smart;
        m.grips[m.addGrip(need->vertex, key.first, key.second, point)].smart = follows;
        // The patches read the derived point for the missing grip.
        if (point != *need->derived) standing = false;
    }
    return standing;
}

bool isIsolated(const SurfaceData& data, const Reflection& reflection, Kind kind, std::uint32_t index) {
    if (kind == Kind::kGrip) {
        if (!data.mesh.exists(index, Kind::kGrip)) return false;
        kind = Kind::kVertex, index = data.mesh.grips[index].vertex;
    }
    const auto& flags = kind == Kind::kEdge   ? reflection.isolatedEdges
                        : kind == Kind::kFace ? reflection.isolatedFaces
                                              : reflection.isolatedVertices;
    return index < flags.size() && flags[index] != 0;
}

std::vector<std::uint32_t> withMirrors(const SurfaceData& data, Kind kind, std::vector<std::uint32_t> items) {
    std::set<std::uint32_t> all(items.begin(), items.end());
    for (std::size_t i = 0; i < items.size(); ++i)
        for (const Reflection& r : data.reflections) {
            const auto& pairs = kind == Kind::kEdge ? r.edges : kind == Kind::kFace ? r.faces : r.vertices;
            const std::uint32_t x = items[i];
            if (isIsolated(data, r, kind, x)) continue;
            if (x < pairs.size() && pairs[x] != kNone && all.insert(pairs[x]).second)
                items.push_back(pairs[x]);
        }
    return items;
}

namespace {
bool allExist(const Mesh& m, const std::vector<std::uint32_t>& items, Kind kind) {
    return std::all_of(items.begin(), items.end(), [&](std::uint32_t i) { return m.exists(i, kind); });
}
}  // namespace

bool creaseEdges(SurfaceData& data, const std::vector<std::uint32_t>& edges, bool crease, bool& ok) {
    ok = allExist(data.mesh, edges, Kind::kEdge);
    if (!ok) return false;
    bool changed = false;
    for (const std::uint32_t e : withMirrors(data, Kind::kEdge, edges)) {
        if (!data.mesh.exists(e, Kind::kEdge)) continue;
        changed = changed || data.mesh.edges[e].crease != crease;
        data.mesh.edges[e].crease = crease;
    }
    return changed;
}

bool creaseVertices(SurfaceData& data, const std::vector<std::uint32_t>& vertices, bool crease, bool& ok) {
    ok = allExist(data.mesh, vertices, Kind::kVertex);
    if (!ok) return false;
    std::vector<std::uint32_t> edges;
    for (const std::uint32_t v : vertices)
        for (const std::uint32_t e : data.mesh.vertexEdges(v)) edges.push_back(e);
    return creaseEdges(data, edges, crease, ok);
}

bool deleteTopology(SurfaceData& data, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& items,
                    bool& ok) {
    Mesh& m = data.mesh;
    std::vector<std::uint32_t> faces;
    ok = true;
    for (const auto& [index, kind] : items) {
        if (kind > 4 || !m.exists(index, static_cast<Kind>(kind))) {
            ok = false;
            return false;
        }
        switch (static_cast<Kind>(kind)) {
            case Kind::kFace:
                faces.push_back(index);
                break;
            case Kind::kEdge:
                for (const std::uint32_t f : m.edgeFaces(index)) faces.push_back(f);
                break;
            case Kind::kVertex:
                for (const std::uint32_t f : m.vertexFaces(index)) faces.push_back(f);
                break;
            case Kind::kGrip:
                for (const std::uint32_t f : m.vertexFaces(m.grips[index].vertex)) faces.push_back(f);
                break;
            default:
                ok = false;
                return false;
        }
    }
    faces = withMirrors(data, Kind::kFace, faces);
    // A tangent grip keyed in a face that goes still stands for its line where its vertex and edge stay and
    // another face reads it: that face's link keys it from now on, as a grip keyed there would have stayed.
    const std::set<std::uint32_t> going(faces.begin(), faces.end());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rekey;
    for (std::uint32_t g = 0; g < m.grips.size(); ++g) {
        const Grip& grip = m.grips[g];
        if (!grip.live || grip.role != GripRole::kTangent || !m.exists(gripKeyLink(grip.key), Kind::kLink) ||
            !going.count(m.links[gripKeyLink(grip.key)].face))
            continue;
        if (const std::uint32_t e = tangentEdge(m, g); e != kNone) rekey.emplace_back(g, e);
    }
    bool changed = false;
    for (const std::uint32_t f : faces)
        if (m.exists(f, Kind::kFace)) {
            m.deleteFace(f);
            changed = true;
        }
    for (const auto& [g, e] : rekey) {
        Grip& grip = m.grips[g];
        if (grip.live || !m.exists(grip.vertex, Kind::kVertex)) continue;
        const std::uint32_t key = tangentKeyAlong(m, grip.vertex, e);
        if (key == kNone || m.findGrip(GripRole::kTangent, key) != kNone) continue;
        grip.key = key;
        grip.live = true;
    }
    // A deleted element keeps no partner.
    for (Reflection& r : data.reflections) {
        for (std::uint32_t i = 0; i < r.faces.size(); ++i)
            if (!m.exists(i, Kind::kFace) || (r.faces[i] != kNone && !m.exists(r.faces[i], Kind::kFace)))
                r.faces[i] = kNone;
        for (std::uint32_t i = 0; i < r.edges.size(); ++i)
            if (!m.exists(i, Kind::kEdge) || (r.edges[i] != kNone && !m.exists(r.edges[i], Kind::kEdge)))
                r.edges[i] = kNone;
        for (std::uint32_t i = 0; i < r.vertices.size(); ++i)
            if (!m.exists(i, Kind::kVertex) ||
                (r.vertices[i] != kNone && !m.exists(r.vertices[i], Kind::kVertex)))
                r.vertices[i] = kNone;
    }
    dropMissingSetItems(data);
    return changed;
}

void dropMissingSetItems(SurfaceData& data) {
    for (GeometrySet& s : data.sets)
        std::erase_if(s.items, [&](std::uint32_t i) { return !data.mesh.exists(i, s.kind); });
}

std::uint32_t append(SurfaceData& target, const SurfaceData& source) {
    const std::uint32_t offset = target.mesh.topoEnd();
    target.mesh.append(source.mesh, offset);
    auto shift = [offset](std::vector<std::uint32_t> v) {
        for (std::uint32_t& x : v)
            if (x != kNone) x += offset;
        return v;
    };
    for (const Reflection& r : source.reflections) {
        Reflection moved = r;
        auto grow = [offset](const std::vector<std::uint32_t>& pairs, std::vector<std::uint32_t> shifted) {
            std::vector<std::uint32_t> out(offset, kNone);
            out.insert(out.end(), shifted.begin(), shifted.end());
            (void)pairs;
            return out;
        };
        moved.vertices = grow(r.vertices, shift(r.vertices));
        moved.edges = grow(r.edges, shift(r.edges));
        moved.faces = grow(r.faces, shift(r.faces));
        for (auto* flags : {&moved.isolatedVertices, &moved.isolatedEdges, &moved.isolatedFaces})
            if (!flags->empty()) flags->insert(flags->begin(), offset, 0);
        target.reflections.push_back(std::move(moved));
    }
    for (std::size_t i = 0; i < source.sets.size(); ++i) {
        if (!source.sets[i].live) continue;
        if (i < kReservedSets && i < target.sets.size() && target.sets[i].kind == source.sets[i].kind) {
            const auto more = shift(source.sets[i].items);
            target.sets[i].items.insert(target.sets[i].items.end(), more.begin(), more.end());
        } else {
            GeometrySet s = source.sets[i];
            s.items = shift(s.items);
            target.sets.push_back(std::move(s));
        }
    }
    return offset;
}

bool compressIndices(SurfaceData& data) {
    const std::uint32_t before = data.mesh.topoEnd();
    bool gaps = false;
    auto anyGap = [&gaps](const auto& slots) {
        for (const auto& x : slots) gaps = gaps || !x.live;
    };
    anyGap(data.mesh.vertices), anyGap(data.mesh.edges), anyGap(data.mesh.faces), anyGap(data.mesh.links),
        anyGap(data.mesh.grips);
    if (!gaps) return false;
    const Remap remap = data.mesh.compressIndices();
    auto moved = [](const std::vector<std::uint32_t>& to, const std::vector<std::uint32_t>& pairs) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 0; i < pairs.size() && i < to.size(); ++i) {
            if (to[i] == kNone) continue;
            if (out.size() <= to[i]) out.resize(to[i] + 1, kNone);
            out[to[i]] = pairs[i] == kNone || pairs[i] >= to.size() ? kNone : to[pairs[i]];
        }
        return out;
    };
    auto movedFlags = [](const std::vector<std::uint32_t>& to, const std::vector<std::uint8_t>& flags) {
        std::vector<std::uint8_t> out;
        for (std::uint32_t i = 0; i < flags.size() && i < to.size(); ++i) {
            if (to[i] == kNone || !flags[i]) continue;
            if (out.size() <= to[i]) out.resize(to[i] + 1, 0);
            out[to[i]] = 1;
        }
        return out;
    };
    for (Reflection& r : data.reflections) {
        r.vertices = moved(remap.vertices, r.vertices);
        r.edges = moved(remap.edges, r.edges);
        r.faces = moved(remap.faces, r.faces);
        r.isolatedVertices = movedFlags(remap.vertices, r.isolatedVertices);
        r.isolatedEdges = movedFlags(remap.edges, r.isolatedEdges);
        r.isolatedFaces = movedFlags(remap.faces, r.isolatedFaces);
    }
    for (GeometrySet& s : data.sets) {
        const auto& to = s.kind == Kind::kEdge     ? remap.edges
                         : s.kind == Kind::kFace   ? remap.faces
                         : s.kind == Kind::kVertex ? remap.vertices
                         : s.kind == Kind::kGrip   ? remap.grips
                                                   : remap.links;
        std::vector<std::uint32_t> items;
        for (const std::uint32_t i : s.items)
            if (i < to.size() && to[i] != kNone) items.push_back(to[i]);
        s.items = std::move(items);
    }
    return data.mesh.topoEnd() != before || gaps;
}

bool freezeReflections(SurfaceData& data) {
    const bool any = !data.reflections.empty();
    data.reflections.clear();
    return any;
}

bool alignedTangents(const SurfaceData& data) {
    return std::all_of(data.mesh.grips.begin(), data.mesh.grips.end(),
                       [](const Grip& g) { return !g.live || g.role == GripRole::kCentral || g.smart; });
}

bool setSmartGrips(SurfaceData& data, bool on) {
    bool changed = false;
    for (Grip& g : data.mesh.grips)
        if (g.live && g.role != GripRole::kCentral && g.smart != on) g.smart = on, changed = true;
    return changed;
}

bool setSmartGrip(SurfaceData& data, std::uint32_t grip, bool on, bool& ok) {
    ok = data.mesh.exists(grip, Kind::kGrip);
    if (!ok) return false;
    Grip& g = data.mesh.grips[grip];
    if (g.role == GripRole::kCentral || g.smart == on) return false;
    g.smart = on;
    return true;
}

double samePointTolerance(const Mesh& m) {
    double size = 0;
    for (const Vertex& v : m.vertices)
        if (v.live) {
            const Hpoint& h = m.grips[v.grip].point;
            for (int k = 0; k < 3; ++k) size = std::max(size, std::abs(h[k] / h[3]));
        }
    return 1e-10 * std::max(size, 1.0);
}

bool sideShrinks(const Mesh& m, std::uint32_t link, double tolerance) {
    const Hpoint& a = m.grips[m.vertices[m.links[link].tail].grip].point;
    const Hpoint& b = m.grips[m.vertices[m.head(link)].grip].point;
    for (int k = 0; k < 3; ++k)
        if (std::abs(a[k] / a[3] - b[k] / b[3]) > tolerance) return false;
    return true;
}

namespace {

// The border links of the loop through a border link, in order.
std::vector<std::uint32_t> borderLoop(const Mesh& m, std::uint32_t start) {
    std::vector<std::uint32_t> loop;
    std::uint32_t l = start;
    do {
        loop.push_back(l);
        std::uint32_t x = m.links[l].next;
        for (std::size_t guard = 0; m.links[x].twin != kNone && guard <= m.links.size(); ++guard)
            x = m.links[m.links[x].twin].next;
        l = x;
    } while (l != start && loop.size() <= m.links.size());
    return loop;
}
}  // namespace

std::uint8_t fillHoles(SurfaceData& data, const std::vector<std::uint32_t>& borderEdges) {
    Mesh& m = data.mesh;
    if (!std::all_of(borderEdges.begin(), borderEdges.end(),
                     [&](std::uint32_t e) { return m.exists(e, Kind::kEdge) && m.edgeOnBorder(e); }))
        return kBadArgument;
    const std::vector<std::uint32_t> edges = withMirrors(data, Kind::kEdge, borderEdges);
    const double tolerance = samePointTolerance(m);
    // Filling one loop leaves the others as they are, so each is judged before any is filled.
    for (const std::uint32_t e : edges) {
        if (!m.exists(e, Kind::kEdge) || !m.edgeOnBorder(e)) continue;
        const auto loop = borderLoop(m, m.edges[e].link);
        // A loop of two sides (a slit) would need a face along sides that its border links hold already.
        if (loop.size() < 3) return kRefused;
        for (const std::uint32_t l : loop)
            if (sideShrinks(m, l, tolerance)) return kRefused;
    }
    bool changed = false;
    for (const std::uint32_t e : edges) {
        if (!m.exists(e, Kind::kEdge) || !m.edgeOnBorder(e)) continue;  // a loop filled already
        const auto loop = borderLoop(m, m.edges[e].link);
        if (loop.size() > m.links.size()) continue;
        std::vector<std::uint32_t> vertices{m.links[loop[0]].tail};
        std::vector<double> intervals;
        for (std::size_t i = loop.size(); i-- > 1;) vertices.push_back(m.links[loop[i]].tail);
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const std::uint32_t a = vertices[i], b = vertices[(i + 1) % vertices.size()];
            const std::uint32_t back = m.findLink(b, a);
            intervals.push_back(back == kNone ? 1.0 : m.edges[m.links[back].edge].interval);
        }
        // A loop that runs through a vertex twice may meet a side of its own the other way round.
        try {
            m.addFace(vertices, std::vector<bool>(vertices.size(), true), intervals);
        } catch (const std::invalid_argument&) {
            return kRefused;
        }
        changed = true;
    }
    // The n-gon of a mirrored loop is the image of the loop's own.
    if (changed) repairReflections(data, {}, {});
    return changed ? kDone : kUnchanged;
}

bool closedSurface(const Mesh& m) {
    if (m.count(Kind::kFace) == 0) return false;
    const double tolerance = samePointTolerance(m);
    for (std::uint32_t e = 0; e < m.edges.size(); ++e)
        if (m.edges[e].live && m.edgeOnBorder(e) && !sideShrinks(m, m.edges[e].link, tolerance)) return false;
    return true;
}

namespace {
std::uint32_t vertexImageOf(const Reflection& r, std::uint32_t v) {
    return v < r.vertices.size() && r.vertices[v] != kNone ? r.vertices[v] : v;
}

// The edge of the image of an edge by the images of its ends. A reflection turns the surface over, so the
// image of the edge's link runs between the images of its ends the other way round. Across a slit, two border
// edges join the same two vertices, one each way round: the image is the one in the image of the edge's face
// (by `faceImage`), which is the one running the other way where the slit has an image of its own, and the
// edge itself where the slit's faces are their own images (a part that the reflection does not carry
// elsewhere). Where neither lies in that face, the link the other way round stands, as does the other
// direction where that has none. kNone where no link joins the images of the ends.
template <class FaceImage>
std::uint32_t imageEdgeByEnds(const Mesh& m, const Reflection& r, std::uint32_t edge,
                              const FaceImage& faceImage) {
    const auto ends = m.edgeVertices(edge);
    const std::uint32_t back = m.findLink(vertexImageOf(r, ends[1]), vertexImageOf(r, ends[0]));
    const std::uint32_t same = m.findLink(vertexImageOf(r, ends[0]), vertexImageOf(r, ends[1]));
    const std::uint32_t face = faceImage(m.links[m.edges[edge].link].face);
    for (const std::uint32_t l : {back, same})
        if (l != kNone && m.links[l].twin == kNone && m.links[l].face == face) return m.links[l].edge;
    const std::uint32_t l = back != kNone ? back : same;
    return l != kNone ? m.links[l].edge : kNone;
}
}  // namespace

bool pairByVertices(const Mesh& m, Reflection& r) {
    // A face's image runs through the images of its corners the other way round, since a reflection turns
    // the surface over. Two faces on the same corners (a face and the one that closes it from behind) run
    // opposite ways: the loop tells them apart where the set of corners does not, and the set stands in where
    // no loop matches.
    auto fromLeast = [](std::vector<std::uint32_t> loop) {
        std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end()), loop.end());
        return loop;
    };
    r.faces.assign(m.faces.size(), kNone);
    std::map<std::vector<std::uint32_t>, std::uint32_t> byLoop, byVertices;
    for (std::uint32_t f = 0; f < m.faces.size(); ++f)
        if (m.faces[f].live) {
            auto vs = m.faceVertices(f);
            byLoop[fromLeast(vs)] = f;
            std::sort(vs.begin(), vs.end());
            byVertices[vs] = f;
        }
    for (std::uint32_t f = 0; f < m.faces.size(); ++f) {
        if (!m.faces[f].live) continue;
        auto vs = m.faceVertices(f);
        for (std::uint32_t& v : vs) v = vertexImageOf(r, v);
        std::reverse(vs.begin(), vs.end());
        auto it = byLoop.find(fromLeast(vs));
        if (it == byLoop.end()) {
            std::sort(vs.begin(), vs.end());
            it = byVertices.find(vs);
            if (it == byVertices.end()) return false;
        }
        if (it->second != f) r.faces[f] = it->second;
    }
    r.edges.assign(m.edges.size(), kNone);
    const auto faceImage = [&](std::uint32_t f) { return r.faces[f] != kNone ? r.faces[f] : f; };
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (!m.edges[e].live) continue;
        const std::uint32_t image = imageEdgeByEnds(m, r, e, faceImage);
        if (image == kNone) return false;
        if (image != e) r.edges[e] = image;
    }
    return true;
}

bool pairSlitSidesByVertices(const Mesh& m, Reflection& r) {
    const auto faceImage = [&](std::uint32_t f) {
        return f < r.faces.size() && r.faces[f] != kNone ? r.faces[f] : f;
    };
    std::vector<std::uint32_t> edges = r.edges;
    edges.resize(m.edges.size(), kNone);
    bool changed = false;
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (!m.edges[e].live) continue;
        // Only a side that the table pairs with another: one it takes for its own image stays so.
        if (!(e < r.edges.size() && r.edges[e] != kNone)) continue;
        const std::uint32_t stored = r.edges[e];
        if (!m.exists(stored, Kind::kEdge) || !m.edgeOnBorder(e) || !m.edgeOnBorder(stored)) continue;
        const std::uint32_t image = imageEdgeByEnds(m, r, e, faceImage);
        if (image == kNone || image == stored || !m.edgeOnBorder(image)) continue;
        // The stored side runs between the images of the ends the same way round: the other face's.
        const std::uint32_t own = m.edges[e].link, side = m.edges[stored].link;
        if (m.links[side].tail != vertexImageOf(r, m.links[own].tail) ||
            m.head(side) != vertexImageOf(r, m.head(own)))
            continue;
        edges[e] = image == e ? kNone : image;
        changed = true;
    }
    if (!changed) return false;
    for (std::uint32_t e = 0; e < edges.size(); ++e) {
        const std::uint32_t x = edges[e];
        if (x != kNone && (x >= edges.size() || edges[x] != e)) return false;
    }
    while (!edges.empty() && edges.back() == kNone && edges.size() > r.edges.size()) edges.pop_back();
    r.edges = std::move(edges);
    return true;
}

void repairReflections(SurfaceData& data,
                       const std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>>& pairs,
                       const std::map<std::uint32_t, std::uint32_t>& welded) {
    Mesh& m = data.mesh;
    std::vector<Reflection> kept;
    for (std::size_t ri = 0; ri < data.reflections.size(); ++ri) {
        Reflection r = data.reflections[ri];
        bool whole = true;
        auto follow = [&](std::uint32_t v) {
            for (std::size_t guard = 0; welded.count(v) && guard <= welded.size(); ++guard) v = welded.at(v);
            return v;
        };
        std::vector<std::uint32_t> vertices(m.vertices.size(), kNone);
        for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
            if (!m.vertices[v].live || v >= r.vertices.size() || r.vertices[v] == kNone) continue;
            const std::uint32_t w = follow(r.vertices[v]);
            if (!m.exists(w, Kind::kVertex)) whole = false;
            vertices[v] = w == v ? kNone : w;
        }
        if (ri < pairs.size())
            for (const auto& [a, b] : pairs[ri])
                if (a < vertices.size() && b < vertices.size()) {
                    vertices[a] = a == b ? kNone : b;
                    vertices[b] = a == b ? kNone : a;
                }
        r.vertices = std::move(vertices);
        auto image = [&](std::uint32_t v) {
            return v < r.vertices.size() && r.vertices[v] != kNone ? r.vertices[v] : v;
        };
        for (std::uint32_t v = 0; v < m.vertices.size() && whole; ++v)
            if (m.vertices[v].live && image(image(v)) != v) whole = false;
        whole = whole && pairByVertices(m, r);
        // New elements are tied to the reflection; old ones keep their flags.
        r.isolatedVertices.resize(std::min(r.isolatedVertices.size(), m.vertices.size()));
        r.isolatedEdges.resize(std::min(r.isolatedEdges.size(), m.edges.size()));
        r.isolatedFaces.resize(std::min(r.isolatedFaces.size(), m.faces.size()));
        if (whole) kept.push_back(std::move(r));
    }
    data.reflections = std::move(kept);
}

namespace {
// Chooses each vertex's image among the vertices at its image point. Where there are several (a collapsed
// loop), the image is the one whose neighbours are the images of the vertex's own neighbours, found outward
// from the vertices whose image is plain; a vertex that is its own image is stored as none. False where a
// vertex is left without one.
bool pairCoincident(const Mesh& m, const std::vector<std::vector<std::uint32_t>>& candidates,
                    std::vector<std::uint32_t>& images) {
    constexpr std::uint32_t kOpen = kNone - 1;
    std::vector<std::uint32_t> image(m.vertices.size(), kNone);
    std::size_t open = 0;
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
        if (!m.vertices[v].live) continue;
        if (candidates[v].size() == 1) {
            image[v] = candidates[v][0];
        } else {
            image[v] = kOpen;
            ++open;
        }
    }
    auto neighbours = [&](std::uint32_t v) {
        std::vector<std::uint32_t> out;
        for (const std::uint32_t e : m.vertexEdges(v)) {
            const auto ends = m.edgeVertices(e);
            out.push_back(ends[0] == v ? ends[1] : ends[0]);
        }
        return out;
    };
    while (open > 0) {
        std::size_t settled = 0;
        for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
            if (!m.vertices[v].live || image[v] != kOpen) continue;
            const std::vector<std::uint32_t> around = neighbours(v);
            std::uint32_t chosen = kNone;
            for (const std::uint32_t w : candidates[v]) {
                const std::vector<std::uint32_t> near = neighbours(w);
                const bool fits = std::all_of(around.begin(), around.end(), [&](std::uint32_t x) {
                    return image[x] == kOpen || std::find(near.begin(), near.end(), image[x]) != near.end();
                });
                if (fits && chosen == kNone)
                    chosen = w;
                else if (fits)
                    chosen = kOpen;  // not yet told apart
            }
            if (chosen == kNone) return false;
            if (chosen == kOpen) continue;
            image[v] = chosen;
            ++settled;
        }
        if (settled == 0) return false;
        open -= settled;
    }
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v) images[v] = image[v] == v ? kNone : image[v];
    return true;
}
}  // namespace

bool addMirrors(SurfaceData& data, const std::array<double, 3>& centre,
                const std::array<std::array<double, 3>, 3>& axes, unsigned flags) {
    const Mesh& m = data.mesh;
    double size = 0;
    for (const Grip& g : m.grips)
        if (g.live)
            for (std::size_t k = 0; k < 3; ++k)
                size = std::max(size, std::abs(g.point[k] / g.point[3] - centre[k]));
    const double tol = 1e-9 * std::max(size, 1.0);
    for (unsigned axis = 0; axis < 3; ++axis) {
        if (!(flags & (1u << axis))) continue;
        std::array<double, 3> n = axes[axis];
        const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (!(len > 0)) return false;
        for (double& c : n) c /= len;
        Reflection r;
        r.plane = {n[0], n[1], n[2], -(n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2])};
        auto cartesian = [&](std::uint32_t v) {
            const Hpoint& h = m.grips[m.vertices[v].grip].point;
            return std::array<double, 3>{h[0] / h[3], h[1] / h[3], h[2] / h[3]};
        };
        std::map<std::array<long long, 3>, std::vector<std::uint32_t>> byPoint;
        auto cell = [tol](const std::array<double, 3>& p) {
            return std::array<long long, 3>{std::llround(p[0] / (100 * tol)),
                                            std::llround(p[1] / (100 * tol)),
                                            std::llround(p[2] / (100 * tol))};
        };
        for (std::uint32_t v = 0; v < m.vertices.size(); ++v)
            if (m.vertices[v].live) byPoint[cell(cartesian(v))].push_back(v);
        r.vertices.assign(m.vertices.size(), kNone);
        // The vertices at the image point of each vertex; a collapsed loop (a pole) holds several.
        std::vector<std::vector<std::uint32_t>> candidates(m.vertices.size());
        bool whole = true;
        for (std::uint32_t v = 0; v < m.vertices.size() && whole; ++v) {
            if (!m.vertices[v].live) continue;
            auto p = cartesian(v);
            const double d = n[0] * p[0] + n[1] * p[1] + n[2] * p[2] + r.plane[3];
            std::array<double, 3> q{p[0] - 2 * d * n[0], p[1] - 2 * d * n[1], p[2] - 2 * d * n[2]};
            for (const std::uint32_t w : byPoint[cell(q)]) {
                const auto c = cartesian(w);
                if (std::abs(c[0] - q[0]) <= tol && std::abs(c[1] - q[1]) <= tol &&
                    std::abs(c[2] - q[2]) <= tol)
                    candidates[v].push_back(w);
            }
            if (candidates[v].empty()) whole = false;
        }
        if (!whole || !pairCoincident(m, candidates, r.vertices) || !pairByVertices(m, r)) return false;
        data.reflections.push_back(std::move(r));
    }
    return true;
}

bool deleteSet(SurfaceData& data, std::uint32_t index) {
    if (index < kReservedSets || index >= data.sets.size() || !data.sets[index].live) return false;
    data.sets[index] = GeometrySet{};
    data.sets[index].live = false;
    return true;
}

}  // namespace tsengine
