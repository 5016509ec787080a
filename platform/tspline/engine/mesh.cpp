/*
 * Keeps a surface's mesh as directed links in flat arrays that name each other by index, and
 * edits, queries and checks it. A face is a loop of links along `next`; the link that runs the
 * other way along the same edge is its `twin`, and walks around a vertex step through both.
 * Deleting only clears `live`, so other indices hold until compressIndices renumbers them. A
 * lookup from a link's two ends to the link is built at first use, and edits that change ends
 * update it or call reindex. The walks rely on closed loops and matching twins, which isValid
 * checks.
 */
#include "platform/tspline/engine/mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_set>

namespace tsengine {

namespace {
template <class T>
std::uint32_t liveCount(const std::vector<T>& slots) {
    return static_cast<std::uint32_t>(
        std::count_if(slots.begin(), slots.end(), [](const T& x) { return x.live; }));
}

// An index past the end counts as not live instead of being read, so callers can test an index
// before they use it.
template <class T>
bool liveAt(const std::vector<T>& slots, std::uint32_t index) {
    return index < slots.size() && slots[index].live;
}
}  // namespace

// The length of the longest of the five arrays. It is the least offset that append can take, since
// there one offset serves all the arrays.
std::uint32_t Mesh::topoEnd() const {
    return static_cast<std::uint32_t>(
        std::max({vertices.size(), edges.size(), faces.size(), links.size(), grips.size()}));
}

bool Mesh::exists(std::uint32_t index, Kind kind) const {
    switch (kind) {
        case Kind::kEdge:
            return liveAt(edges, index);
        case Kind::kFace:
            return liveAt(faces, index);
        case Kind::kLink:
            return liveAt(links, index);
        case Kind::kVertex:
            return liveAt(vertices, index);
        case Kind::kGrip:
            return liveAt(grips, index);
    }
    return false;
}

std::uint32_t Mesh::count(Kind kind) const {
    switch (kind) {
        case Kind::kEdge:
            return liveCount(edges);
        case Kind::kFace:
            return liveCount(faces);
        case Kind::kLink:
            return liveCount(links);
        case Kind::kVertex:
            return liveCount(vertices);
        case Kind::kGrip:
            return liveCount(grips);
    }
    return 0;
}

// The vertex starts with no outgoing link, which addFace fills in, and with a central grip of its
// own, whose key is kNone because it belongs to no link.
std::uint32_t Mesh::addVertex(const Hpoint& point) {
    const auto id = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({true, kNone, kNone});
    vertices[id].grip = addGrip(id, GripRole::kCentral, kNone, point);
    return id;
}

std::uint32_t Mesh::addGrip(std::uint32_t vertex, GripRole role, std::uint32_t key, const Hpoint& point) {
    const auto id = static_cast<std::uint32_t>(grips.size());
    // The new grip is a temporary with its own copy of the point before the array grows, so
    // `point` may refer into `grips` itself, as it does when splitFans copies a vertex.
    grips.push_back({true, point, vertex, role, key, true});
    return id;
}

// A linear search that gives the lowest live slot of that role and key. Central grips carry kNone
// as their key and so cannot be found here; they are reached through their vertex's `grip`.
std::uint32_t Mesh::findGrip(GripRole role, std::uint32_t key) const {
    if (key == kNone) return kNone;
    for (std::uint32_t g = 0; g < grips.size(); ++g)
        if (grips[g].live && grips[g].role == role && grips[g].key == key) return g;
    return kNone;
}

// The lookup is not copied but dropped, and the next findLink builds it again from the copied
// links.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        vertices = other.vertices, edges = other.edges, faces = other.faces, links = other.links;
        grips = other.grips;
        byEnds_.clear();
        indexed_ = false;
    }
    return *this;
}

// The lookup moves along with the links it describes, so a built one need not be built again. The
// flag is an atomic, which cannot be moved, so its value is loaded instead.
Mesh::Mesh(Mesh&& other) noexcept
    : vertices(std::move(other.vertices)),
      edges(std::move(other.edges)),
      faces(std::move(other.faces)),
      links(std::move(other.links)),
      grips(std::move(other.grips)),
      byEnds_(std::move(other.byEnds_)),
      indexed_(other.indexed_.load()) {}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this != &other) {
        vertices = std::move(other.vertices), edges = std::move(other.edges), faces = std::move(other.faces);
        links = std::move(other.links), grips = std::move(other.grips), byEnds_ = std::move(other.byEnds_);
        indexed_ = other.indexed_.load();
    }
    return *this;
}

// The top `bits_` bits of the product, hence a slot below 1 << bits_. With `bits_` at 0 the shift
// would be by 64, which the language leaves undefined, so find and erase return early on an empty
// table and assign reserves first.
std::size_t Mesh::EndsIndex::home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
}

// Linear probing from the key's home slot. The loop needs no bound because at least half the slots
// are free, so that a probe meets either the key or a free slot.
std::uint32_t Mesh::EndsIndex::find(std::uint64_t key) const {
    if (slots_.empty()) return kNone;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.link == kNone) return kNone;
        if (s.key == key) return s.link;
    }
}

void Mesh::EndsIndex::reserve(std::size_t links) {
    // At most half the slots are taken, so that probes stay short.
    if (2 * links <= slots_.size()) return;
    // Sizes are powers of two, of at least 16 slots, so that `& mask` can wrap a probe. For 9
    // links 16 slots are too few for 18, and the table gets 32.
    int bits = std::max(bits_, 4);
    while ((std::size_t{1} << bits) < 2 * links) ++bits;
    std::vector<Slot> old = std::move(slots_);
    bits_ = bits;
    slots_.assign(std::size_t{1} << bits_, Slot{});
    // Each entry's home depends on `bits_`, so all are placed anew, and assign counts them again
    // from 0. They fit without growing a second time, since there are fewer of them than `links`.
    size_ = 0;
    for (const Slot& s : old)
        if (s.link != kNone) assign(s.key, s.link);
}

// Adds the key or, where it is there already, replaces its link. Room for one more is made before
// probing: with 8 entries in 16 slots the table first grows to 32.
void Mesh::EndsIndex::assign(std::uint64_t key, std::uint32_t link) {
    if (2 * (size_ + 1) > slots_.size()) reserve(size_ + 1);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = home(key);; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (s.link == kNone) {
            s = {key, link};
            ++size_;
            return;
        }
        if (s.key == key) {
            s.link = link;
            return;
        }
    }
}

// Removes a key without leaving a marker. A bare gap would end the probes of entries stored behind
// it, so the rest of the run is closed up; a key that is not there changes nothing.
void Mesh::EndsIndex::erase(std::uint64_t key) {
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = home(key);
    for (;; i = (i + 1) & mask) {
        if (slots_[i].link == kNone) return;
        if (slots_[i].key == key) break;
    }
    slots_[i].link = kNone;
    --size_;
    // Later slots of the run move back into the gap where their probes would pass it.
    for (std::size_t j = (i + 1) & mask; slots_[j].link != kNone; j = (j + 1) & mask) {
        const std::size_t k = home(slots_[j].key);
        // True where the gap i lies on the probe path from the entry's home k to its slot j, with
        // the second form for a run that wraps past the end. With the gap at 3 and an entry at 5,
        // a home of 3 moves it into the gap, while a home of 4 leaves it, since a probe from 4
        // would not see slot 3. With the gap at 15 and an entry at 1, a home of 14 moves and a
        // home of 0 stays.
        const bool reachable = i <= j ? (k <= i || k > j) : (k <= i && k > j);
        if (!reachable) continue;
        slots_[i] = slots_[j];
        slots_[j].link = kNone;
        // The slot just emptied is the new gap, and the scan goes on from there until it meets a
        // free slot.
        i = j;
    }
}

void Mesh::EndsIndex::clear() {
    slots_.clear();
    size_ = 0;
    bits_ = 0;
}

// The link from `tail` to `head` in that direction only, or kNone; its twin is found with the ends
// swapped.
std::uint32_t Mesh::findLink(std::uint32_t tail, std::uint32_t head) const {
    // The lookup is built at the first call, even on a const mesh. Concurrent lookups build it
    // once: the acquire here pairs with the release in reindex, so a thread that sees the flag
    // also sees the filled table, and the second test under the lock stops a thread that waited
    // from building again. Edits of the mesh are not covered by this lock.
    if (!indexed_.load(std::memory_order_acquire)) {
        static std::mutex building;
        std::lock_guard guard(building);
        if (!indexed_.load(std::memory_order_relaxed)) const_cast<Mesh*>(this)->reindex();
    }
    return byEnds_.find(ends(tail, head));
}

// Needed after any change of link indices or of a link's ends that does not update the lookup
// itself. If two live links had the same ends, the later would replace the earlier, which is why
// crossReferenceFault rejects such a mesh.
void Mesh::reindex() {
    byEnds_.clear();
    for (std::uint32_t l = 0; l < links.size(); ++l)
        if (links[l].live) byEnds_.assign(ends(links[l].tail, head(l)), l);
    indexed_.store(true, std::memory_order_release);
}

// Adds a face whose side i runs from loop[i] to the next vertex, with corner[i] telling whether
// the face has a corner at loop[i]. Neighbours are found by their ends alone, so they must run the
// shared side the opposite way.
std::uint32_t Mesh::addFace(const std::vector<std::uint32_t>& loop, const std::vector<bool>& corner,
                            const std::vector<double>& intervals) {
    const std::size_t n = loop.size();
    if (n < 2 || corner.size() != n || intervals.size() != n)
        throw std::invalid_argument("a face needs matching loops of vertices, corners and intervals");
    // All sides are checked before anything is added, so a refused face leaves no elements behind.
    // The findLink calls also make sure that the lookup is built before the entries below are
    // added to it.
    for (std::size_t i = 0; i < n; ++i) {
        if (!exists(loop[i], Kind::kVertex)) throw std::invalid_argument("a face of a missing vertex");
        if (findLink(loop[i], loop[(i + 1) % n]) != kNone) throw std::invalid_argument("a side used twice");
    }
    // A mesh whose slots of links were reserved takes its lookup for as many at once.
    byEnds_.reserve(std::max(links.capacity(), links.size() + n));
    const auto face = static_cast<std::uint32_t>(faces.size());
    // The face's links take consecutive slots: with four sides and first = 8 they are 8 to 11,
    // whose `next` are 9, 10, 11 and 8.
    const auto first = static_cast<std::uint32_t>(links.size());
    faces.push_back({true, kNone});
    for (std::size_t i = 0; i < n; ++i) {
        Link link;
        link.live = true;
        link.tail = loop[i];
        link.next = first + static_cast<std::uint32_t>((i + 1) % n);
        link.face = face;
        link.corner = corner[i];
        links.push_back(link);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t l = first + static_cast<std::uint32_t>(i);
        const std::uint32_t a = loop[i], b = loop[(i + 1) % n];
        const std::uint32_t twin = findLink(b, a);
        if (twin != kNone) {
            // Both sides share the edge that the neighbour made, which keeps its interval;
            // intervals[i] is used only where the side gets a new edge.
            links[l].twin = twin;
            links[twin].twin = l;
            links[l].edge = links[twin].edge;
        } else {
            links[l].edge = static_cast<std::uint32_t>(edges.size());
            edges.push_back({true, l, intervals[i], false});
        }
        byEnds_.assign(ends(a, b), l);
        if (vertices[a].link == kNone) vertices[a].link = l;
        // The face should be entered at a corner: crossReferenceFault demands it and stretchSides
        // counts its sides from there.
        if (corner[i] && faces[face].link == kNone) faces[face].link = l;
    }
    if (faces[face].link == kNone) faces[face].link = first;
    return face;
}

// Takes the face and its links away, and with them the edges, vertices and grips that nothing else
// uses. An index that names no live face is ignored.
void Mesh::deleteFace(std::uint32_t face) {
    if (!exists(face, Kind::kFace)) return;
    const auto loop = faceLinks(face);
    std::vector<std::uint32_t> touched;
    for (const std::uint32_t l : loop) {
        Link& link = links[l];
        touched.push_back(link.tail);
        // An unbuilt lookup needs no erasing, since building it will skip the dead links.
        if (indexed_) byEnds_.erase(ends(link.tail, head(l)));
        Edge& edge = edges[link.edge];
        // An edge shared with a neighbour lives on as a border edge and must name the link that
        // remains; otherwise it goes with the face.
        if (link.twin != kNone) {
            links[link.twin].twin = kNone;
            edge.link = link.twin;
        } else {
            edge.live = false;
            edge.link = kNone;
        }
    }
    for (const std::uint32_t l : loop) links[l].live = false;
    faces[face].live = false;
    // The face's links are dead by now, so this search can only find links of other faces. A
    // vertex that has none left goes together with its grips.
    for (const std::uint32_t v : touched) {
        vertices[v].link = kNone;
        for (std::uint32_t l = 0; l < links.size(); ++l)
            if (links[l].live && links[l].tail == v) {
                vertices[v].link = l;
                break;
            }
        if (vertices[v].link == kNone) {
            vertices[v].live = false;
            for (Grip& g : grips)
                if (g.vertex == v) g.live = false;
        }
    }
    // Tangent grips keyed by a link that went are orphans too.
    for (Grip& g : grips)
        if (g.live && g.role != GripRole::kCentral && !exists(gripKeyLink(g.key), Kind::kLink))
            g.live = false;
}

// The loop from the face's own link on. The bound ends the walk on links that do not lead back,
// and the result is then longer than `links`, which isValid tests for.
std::vector<std::uint32_t> Mesh::faceLinks(std::uint32_t face) const {
    std::vector<std::uint32_t> out;
    const std::uint32_t start = faces[face].link;
    std::uint32_t l = start;
    do {
        out.push_back(l);
        l = links[l].next;
    } while (l != start && out.size() <= links.size());
    return out;
}

std::vector<std::uint32_t> Mesh::faceVertices(std::uint32_t face) const {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t l : faceLinks(face)) out.push_back(links[l].tail);
    return out;
}

std::uint32_t Mesh::cornerCount(std::uint32_t face) const {
    std::uint32_t n = 0;
    if (!exists(face, Kind::kFace) || faces[face].link == kNone) return n;
    std::uint32_t l = faces[face].link;
    for (std::size_t guard = 0; guard <= links.size(); ++guard) {
        n += links[l].corner ? 1 : 0;
        l = links[l].next;
        if (l == faces[face].link) break;
    }
    return n;
}

// Links do not store their predecessor, so this walks the whole loop. The link must lie on a
// closed loop, or the walk would not end.
std::uint32_t Mesh::prev(std::uint32_t link) const {
    std::uint32_t l = link;
    while (links[l].next != link) l = links[l].next;
    return l;
}

// Only the fan that holds the vertex's own link; where several fans meet at one vertex, `fans`
// finds them all. For a missing vertex or one without links the result is empty and `closed` is
// left as it was.
std::vector<std::uint32_t> Mesh::vertexLinks(std::uint32_t vertex, bool* closed) const {
    if (!exists(vertex, Kind::kVertex) || vertices[vertex].link == kNone) return {};
    return fanOf(vertices[vertex].link, closed);
}

std::vector<std::uint32_t> Mesh::fanOf(std::uint32_t link, bool* closed) const {
    std::vector<std::uint32_t> out;
    if (!exists(link, Kind::kLink)) return out;
    // Turn clockwise (prev, then twin) until a border stops it, then collect counter-clockwise.
    std::uint32_t start = link;
    bool isClosed = true;
    // For a border vertex with faces A, B and C in counter-clockwise order and a start in B, this
    // steps back to A, whose previous link has no twin, and the loop below then collects A, B, C.
    // An inner vertex comes round to where it began and stays closed.
    for (std::uint32_t guard = 0, l = start; guard <= links.size(); ++guard) {
        const std::uint32_t back = links[prev(l)].twin;
        if (back == kNone) {
            start = l;
            isClosed = false;
            break;
        }
        l = back;
        if (l == start) break;
    }
    std::uint32_t l = start;
    do {
        out.push_back(l);
        const std::uint32_t t = links[l].twin;
        if (t == kNone) break;
        // The twin runs into the vertex, so the link after it leaves the vertex again, in the next
        // face counter-clockwise.
        l = links[t].next;
    } while (l != start && out.size() <= links.size());
    if (!isClosed) {
        // The last border link in turning order ends at the vertex; its edge's outgoing side has no link.
    }
    if (closed) *closed = isClosed;
    return out;
}

// Groups the links that leave the vertex by whether turning leads from one to another, with
// union-find. The fan with the vertex's own link comes first, which splitFans relies on; within a
// fan the links are in index order, not in turning order.
std::vector<std::vector<std::uint32_t>> Mesh::fans(std::uint32_t vertex) const {
    std::vector<std::uint32_t> out;
    for (std::uint32_t l = 0; l < links.size(); ++l)
        if (links[l].live && links[l].tail == vertex) out.push_back(l);
    std::map<std::uint32_t, std::uint32_t> parent;
    for (const std::uint32_t l : out) parent[l] = l;
    const auto find = [&](std::uint32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    for (const std::uint32_t l : out) {
        const std::uint32_t t = links[prev(l)].twin;  // the link into the vertex's previous face, turned
        if (t != kNone && parent.count(t)) parent[find(l)] = find(t);
    }
    std::map<std::uint32_t, std::vector<std::uint32_t>> groups;
    for (const std::uint32_t l : out) groups[find(l)].push_back(l);
    std::vector<std::vector<std::uint32_t>> result;
    for (auto& [root, fan] : groups) {
        if (std::find(fan.begin(), fan.end(), vertices[vertex].link) != fan.end())
            result.insert(result.begin(), fan);
        else
            result.push_back(fan);
    }
    return result;
}

// Leaves the first fan at the vertex and gives each further fan a new vertex at the same point;
// returns the new ones. Edges and intervals stay as they are.
std::vector<std::uint32_t> Mesh::splitFans(std::uint32_t vertex, bool keepGrips) {
    std::vector<std::uint32_t> made;
    const auto all = fans(vertex);
    // Which fan each tangent and twist grip of the vertex goes with: the one that holds the link out of the
    // vertex along its key.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> own;
    // Settled before any link gets a new tail, since the test below compares tails with the old
    // vertex.
    if (keepGrips)
        for (std::uint32_t g = 0; g < grips.size(); ++g) {
            if (!grips[g].live || grips[g].vertex != vertex || grips[g].role == GripRole::kCentral) continue;
            const std::uint32_t key = gripKeyLink(grips[g].key);
            if (key >= links.size()) continue;
            // A key's link either starts at the vertex, and is itself the outgoing one, or ends
            // there, and then its `next` goes out.
            own.emplace_back(g, links[key].tail == vertex ? key : links[key].next);
        }
    for (std::size_t i = 1; i < all.size(); ++i) {
        const std::uint32_t w = addVertex(grips[vertices[vertex].grip].point);
        for (const std::uint32_t l : all[i]) links[l].tail = w;
        vertices[w].link = all[i].front();
        for (const auto& [g, out] : own)
            if (std::find(all[i].begin(), all[i].end(), out) != all[i].end()) grips[g].vertex = w;
        made.push_back(w);
    }
    if (!all.empty()) vertices[vertex].link = all.front().front();
    if (!made.empty()) {
        // Without keepGrips the vertex loses its tangent and twist grips, but only when a split
        // took place.
        if (!keepGrips)
            for (Grip& g : grips)
                if (g.live && g.vertex == vertex && g.role != GripRole::kCentral) g.live = false;
        // The moved tails changed the ends of links on both sides of the vertex, so the lookup is
        // built anew.
        reindex();
    }
    return made;
}

std::vector<std::uint32_t> Mesh::vertexEdges(std::uint32_t vertex) const {
    bool closed = true;
    const auto fan = vertexLinks(vertex, &closed);
    return fanEdges(fan, closed);
}

// An open fan touches one more edge than it has outgoing links: the one along which its first face
// arrives. A border vertex between two faces has 2 links and 3 edges. The fan must be in turning
// order, as fanOf gives it.
std::vector<std::uint32_t> Mesh::fanEdges(const std::vector<std::uint32_t>& fan, bool closed) const {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t l : fan) out.push_back(links[l].edge);
    if (!closed && !fan.empty()) out.push_back(links[prev(fan.front())].edge);
    return out;
}

std::vector<std::uint32_t> Mesh::vertexFaces(std::uint32_t vertex) const {
    std::vector<std::uint32_t> out;
    for (const std::uint32_t l : vertexLinks(vertex)) out.push_back(links[l].face);
    return out;
}

// The central grip comes first, then the others by index.
std::vector<std::uint32_t> Mesh::vertexGrips(std::uint32_t vertex) const {
    std::vector<std::uint32_t> out;
    if (!exists(vertex, Kind::kVertex)) return out;
    out.push_back(vertices[vertex].grip);
    for (std::uint32_t g = 0; g < grips.size(); ++g)
        if (grips[g].live && grips[g].vertex == vertex && g != vertices[vertex].grip) out.push_back(g);
    return out;
}

std::vector<std::uint32_t> Mesh::edgeVertices(std::uint32_t edge) const {
    const std::uint32_t l = edges[edge].link;
    return {links[l].tail, head(l)};
}

std::vector<std::uint32_t> Mesh::edgeFaces(std::uint32_t edge) const {
    const std::uint32_t l = edges[edge].link;
    std::vector<std::uint32_t> out{links[l].face};
    if (links[l].twin != kNone) out.push_back(links[links[l].twin].face);
    return out;
}

// `closed` starts true and is left alone when there is no fan, so a missing vertex or one without
// links is not on the border.
bool Mesh::onBorder(std::uint32_t vertex) const {
    bool closed = true;
    vertexLinks(vertex, &closed);
    return !closed;
}

// A link without a corner at its tail means that its face runs straight on past the vertex.
bool Mesh::isTJunction(std::uint32_t vertex) const {
    for (const std::uint32_t l : vertexLinks(vertex))
        if (!links[l].corner) return true;
    return false;
}

bool Mesh::onCrease(std::uint32_t vertex) const {
    for (const std::uint32_t e : vertexEdges(vertex))
        if (edges[e].crease) return true;
    return false;
}

// An inner vertex, not a T-junction, where other than four edges meet.
bool Mesh::isStar(std::uint32_t vertex) const {
    if (!exists(vertex, Kind::kVertex) || onBorder(vertex) || isTJunction(vertex)) return false;
    return vertexLinks(vertex).size() != 4;
}

bool Mesh::creaseTurns(std::uint32_t vertex) const {
    if (!exists(vertex, Kind::kVertex)) return false;
    const auto fan = vertexLinks(vertex);
    std::vector<std::size_t> creased;
    for (std::size_t i = 0; i < fan.size(); ++i)
        if (edges[links[fan[i]].edge].crease) creased.push_back(i);
    // With no creased edge or just one there is no line to turn, and with three or more there is
    // no single line that runs on.
    if (creased.size() != 2) return creased.size() > 2;
    // At a T-junction the line runs on where its two creased edges are the sides of a face that the vertex
    // parts: the junction's stem is the edge left over, on the other side of the crease.
    if (isTJunction(vertex)) {
        for (const std::uint32_t l : fan)
            if (!links[l].corner && edges[links[l].edge].crease && edges[links[prev(l)].edge].crease)
                return false;
        return true;
    }
    // Among four edges in turning order, opposite ones are two apart: creases at 1 and 3 run
    // straight through, those at 0 and 1 turn.
    return !(fan.size() == 4 && creased[1] - creased[0] == 2);
}

// Closes the gaps that dead elements left, keeping the order of the rest, and returns the
// old-to-new tables so that indices held elsewhere can be carried over.
Remap Mesh::compressIndices() {
    auto remap = [](auto& slots) {
        // Slots that are live, dead, live map to 0, kNone, 1.
        std::vector<std::uint32_t> to(slots.size(), kNone);
        std::uint32_t n = 0;
        for (std::uint32_t i = 0; i < slots.size(); ++i)
            if (slots[i].live) to[i] = n++;
        std::erase_if(slots, [](const auto& x) { return !x.live; });
        return to;
    };
    // All five tables must be ready before any reference is rewritten, since elements name each
    // other across the arrays.
    const auto v = remap(vertices), e = remap(edges), f = remap(faces), l = remap(links), g = remap(grips);
    auto at = [](const std::vector<std::uint32_t>& to, std::uint32_t i) {
        return i == kNone ? kNone : to[i];
    };
    for (Vertex& x : vertices) x.link = at(l, x.link), x.grip = at(g, x.grip);
    for (Edge& x : edges) x.link = at(l, x.link);
    for (Face& x : faces) x.link = at(l, x.link);
    for (Link& x : links)
        x.tail = at(v, x.tail), x.next = at(l, x.next), x.edge = at(e, x.edge), x.face = at(f, x.face),
        x.twin = at(l, x.twin);
    // A grip's key holds a link and, in its parity, one of the link's ends; the link is renumbered
    // and the end kept.
    for (Grip& x : grips)
        x.vertex = at(v, x.vertex),
        x.key = x.key == kNone ? kNone : gripKey(at(l, gripKeyLink(x.key)), x.key % 2 == 0);
    reindex();
    return {v, e, f, l, g};
}

// Copies `other` in with each index raised by `offset`, which must be at least topoEnd(): the
// arrays are padded up to it, so that element i lands at offset + i in all five and one shift fits
// every reference.
void Mesh::append(const Mesh& other, std::uint32_t offset) {
    auto grow = [offset](auto& slots, const auto& more) {
        slots.resize(std::max<std::size_t>(slots.size(), offset));
        for (std::size_t i = slots.size(); i < offset; ++i) slots[i].live = false;
        slots.insert(slots.end(), more.begin(), more.end());
    };
    auto shift = [offset](std::uint32_t i) { return i == kNone ? kNone : i + offset; };
    const std::size_t v0 = std::max<std::size_t>(vertices.size(), offset);
    grow(vertices, other.vertices);
    grow(edges, other.edges);
    grow(faces, other.faces);
    grow(links, other.links);
    grow(grips, other.grips);
    (void)v0;
    for (std::size_t i = offset; i < vertices.size(); ++i)
        vertices[i].link = shift(vertices[i].link), vertices[i].grip = shift(vertices[i].grip);
    for (std::size_t i = offset; i < edges.size(); ++i) edges[i].link = shift(edges[i].link);
    for (std::size_t i = offset; i < faces.size(); ++i) faces[i].link = shift(faces[i].link);
    for (std::size_t i = offset; i < links.size(); ++i) {
        Link& x = links[i];
        x.tail = shift(x.tail), x.next = shift(x.next), x.edge = shift(x.edge), x.face = shift(x.face),
        x.twin = shift(x.twin);
    }
    // A key counts two for each link, so it moves by twice the offset and keeps its parity: with
    // offset 10, key 7 on link 3 becomes 27 on link 13.
    for (std::size_t i = offset; i < grips.size(); ++i)
        grips[i].vertex = shift(grips[i].vertex),
        grips[i].key = grips[i].key == kNone ? kNone : grips[i].key + 2 * offset;
    reindex();
}

// Whether opposite sides of each four-cornered face have equal sums of intervals, up to rounding
// relative to the larger. A side may be parted by T-junctions, so 0.5 + 0.5 balances 1. Faces with
// another number of corners are passed over.
bool Mesh::knotsBalanced() const {
    for (std::uint32_t f = 0; f < faces.size(); ++f) {
        if (!faces[f].live || faces[f].link == kNone) continue;
        // From the first corner: the sums of the sides between corners.
        std::uint32_t start = faces[f].link;
        for (std::size_t guard = 0; !links[start].corner && guard <= links.size(); ++guard)
            start = links[start].next;
        std::array<double, 4> sums{};
        int side = -1;
        std::uint32_t l = start;
        for (std::size_t guard = 0; guard <= links.size(); ++guard) {
            // A fifth corner leaves `side` at 4 and fewer than four leave it below 3, so both fail
            // the test for 3 after the loop.
            if (links[l].corner && ++side > 3) break;
            if (side >= 0) sums[static_cast<std::size_t>(side)] += edges[links[l].edge].interval;
            l = links[l].next;
            if (l == start) break;
        }
        if (side != 3) continue;
        for (std::size_t k = 0; k < 2; ++k)
            if (std::abs(sums[k] - sums[k + 2]) > 1e-12 * std::max(sums[k], sums[k + 2])) return false;
    }
    return true;
}

// One pass that stretches at once, so later faces see the changes of earlier ones. True means that
// nothing needed a change; after false, a neighbour handled earlier may be out of balance again.
bool Mesh::repairKnots() { return stretchSides(false); }

// Lengthens the shorter of two opposite sides to match the longer; no interval is shortened.
// Returns whether all sides already agreed, judged before the stretching.
bool Mesh::stretchSides(bool together) {
    bool clean = true;
    // Together, every face asks for its stretch from the intervals as the pass found them, and an edge that
    // two faces stretch takes the larger: the pass is the same in whatever order the faces come, so that a
    // surface and its mirror image are repaired alike.
    std::vector<double> scales(together ? edges.size() : 0, 1.0);
    for (std::uint32_t f = 0; f < faces.size(); ++f) {
        if (!faces[f].live || cornerCount(f) != 4) continue;
        // Sides in order: the sums of sides 0 and 2, and of 1 and 3, must agree.
        std::array<std::vector<std::uint32_t>, 4> sides;
        int side = -1;
        for (const std::uint32_t l : faceLinks(f)) {
            // The face's first link must be a corner, as crossReferenceFault demands, so that
            // `side` is 0 before it is used as an index.
            if (links[l].corner) ++side;
            sides[static_cast<std::size_t>(side)].push_back(links[l].edge);
        }
        for (int k = 0; k < 2; ++k) {
            auto sum = [&](const std::vector<std::uint32_t>& s) {
                double t = 0;
                for (const std::uint32_t e : s) t += edges[e].interval;
                return t;
            };
            const auto& a = sides[static_cast<std::size_t>(k)];
            const auto& b = sides[static_cast<std::size_t>(k + 2)];
            const double sa = sum(a), sb = sum(b);
            if (std::abs(sa - sb) <= 1e-12 * std::max(sa, sb)) continue;
            clean = false;
            // Stretch the shorter side in proportion; a side of one edge takes the whole difference.
            const auto& shorter = sa < sb ? a : b;
            // Sides of 2 and 3 give 1.5, and edges of 0.5 and 1.5 on the shorter become 0.75 and
            // 2.25, which sum to 3.
            const double scale = std::max(sa, sb) / std::min(sa, sb);
            for (const std::uint32_t e : shorter)
                if (together)
                    scales[e] = std::max(scales[e], scale);
                else
                    edges[e].interval *= scale;
        }
    }
    // Does nothing unless `together`, since `scales` is then empty and the intervals were changed
    // in the loop.
    for (std::uint32_t e = 0; e < scales.size(); ++e) edges[e].interval *= scales[e];
    return clean;
}

// Stretching one face can unbalance its neighbour, so passes repeat until one finds nothing to do.
// The limit of 64 ends it where stretches keep driving each other on; the intervals then stay as
// the last pass left them and the result is false. The final test also refuses intervals that
// overflowed or are not positive.
bool Mesh::balanceKnots() {
    bool clean = false;
    for (int pass = 0; pass < 64 && !clean; ++pass) clean = stretchSides(true);
    return clean && std::all_of(edges.begin(), edges.end(), [](const Edge& e) {
               return !e.live || (std::isfinite(e.interval) && e.interval > 0);
           });
}

// The checks build on each other: first that indices name live elements, then that loops close,
// and only then those that walk or index without testing. `why` is written only on failure.
bool Mesh::isValid(std::string* why) const {
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    for (std::uint32_t l = 0; l < links.size(); ++l) {
        const Link& x = links[l];
        if (!x.live) continue;
        if (!exists(x.tail, Kind::kVertex) || !exists(x.next, Kind::kLink) || !exists(x.edge, Kind::kEdge) ||
            !exists(x.face, Kind::kFace))
            return fail("a link names a missing element");
        if (x.twin != kNone && (!exists(x.twin, Kind::kLink) || links[x.twin].twin != l ||
                                links[x.twin].edge != x.edge || links[x.twin].tail != head(l)))
            return fail("a link's twin does not match");
    }
    // Counts how often the faces' loops visit each link. A loop that runs into itself without
    // returning to its start counts some links repeatedly, and a stray link is counted 0 times, so
    // exactly 1 for all shows that the loops are closed and apart. The walks below, prev among
    // them, depend on that.
    std::vector<std::uint32_t> onLoops(links.size(), 0);
    for (std::uint32_t f = 0; f < faces.size(); ++f)
        if (faces[f].live && exists(faces[f].link, Kind::kLink) && links[faces[f].link].face == f) {
            std::uint32_t l = faces[f].link;
            for (std::size_t n = 0; n <= links.size(); ++n) {
                ++onLoops[l];
                l = links[l].next;
                if (l == faces[f].link) break;
                if (!exists(l, Kind::kLink)) return fail("a face does not close");
            }
        }
    for (std::uint32_t l = 0; l < links.size(); ++l)
        if (links[l].live && onLoops[l] != 1) return fail("a link lies on no face's loop");
    for (const Edge& e : edges)
        if (e.live && !(std::isfinite(e.interval) && e.interval > 0))
            return fail("an interval is not positive");
    for (const Grip& g : grips)
        if (g.live) {
            for (const double c : g.point)
                if (!std::isfinite(c)) return fail("a grip is not finite");
            if (!(g.point[3] > 0)) return fail("a weight is not positive");
        }
    for (std::uint32_t f = 0; f < faces.size(); ++f) {
        if (!faces[f].live) continue;
        const auto loop = faceLinks(f);
        if (loop.size() > links.size()) return fail("a face does not close");
        for (const std::uint32_t l : loop)
            if (!links[l].live || links[l].face != f) return fail("a face's loop leaves the face");
        // A loop of two links is exempt from the need for three corners.
        if (cornerCount(f) < 3 && loop.size() > 2) return fail("a face has fewer than three corners");
    }
    // Comes last because it indexes by tails and edges that the checks above have shown to exist.
    if (const char* fault = crossReferenceFault()) return fail(fault);
    return true;
}

// Collects the ends in a set of its own, since the mesh's lookup keeps one link per pair of ends
// and would hide a double. The two directions of a shared edge are different keys and do not count
// as double.
bool Mesh::doublesASide() const {
    std::unordered_set<std::uint64_t> sides;
    sides.reserve(links.size());
    for (std::uint32_t l = 0; l < links.size(); ++l)
        if (links[l].live && !sides.insert(ends(links[l].tail, head(l))).second) return true;
    return false;
}

// Each element names the others that name it back, and no two links run the same way between two vertices:
// the lookup by ends and every edit that finds an edge by its vertices take a link for its ends. A mesh that
// breaks either would be read as another surface than it is, or lead an edit off its element.
const char* Mesh::crossReferenceFault() const {
    std::vector<bool> hasOutgoing(vertices.size(), false);
    for (std::uint32_t l = 0; l < links.size(); ++l) {
        const Link& x = links[l];
        if (!x.live) continue;
        hasOutgoing[x.tail] = true;
        const std::uint32_t e = edges[x.edge].link;
        // An edge names one of its two links, so for the other link it is the twin that must
        // match.
        if (e != l && (x.twin == kNone || e != x.twin)) return "an edge does not name its link";
    }
    if (doublesASide()) return "two links run between the same vertices";
    for (std::uint32_t e = 0; e < edges.size(); ++e)
        if (edges[e].live && !(exists(edges[e].link, Kind::kLink) && links[edges[e].link].edge == e))
            return "an edge's link lies on another edge";
    for (std::uint32_t f = 0; f < faces.size(); ++f)
        if (faces[f].live && !(exists(faces[f].link, Kind::kLink) && links[faces[f].link].corner))
            return "a face starts off its corners";
    for (std::uint32_t v = 0; v < vertices.size(); ++v) {
        const Vertex& x = vertices[v];
        if (!x.live) continue;
        // A vertex may be without a link only if no live link leaves it; otherwise it must name a
        // live one that starts there.
        if (x.link == kNone ? hasOutgoing[v] : !(exists(x.link, Kind::kLink) && links[x.link].tail == v))
            return "a vertex does not name a link of its own";
        if (!exists(x.grip, Kind::kGrip) || grips[x.grip].vertex != v ||
            grips[x.grip].role != GripRole::kCentral)
            return "a vertex's grip is another's";
    }
    for (std::uint32_t g = 0; g < grips.size(); ++g) {
        const Grip& x = grips[g];
        if (!x.live) continue;
        if (!exists(x.vertex, Kind::kVertex)) return "a grip of no vertex";
        // A central grip must be the very one that its vertex names, which leaves one for each
        // vertex. Any other needs a live link whose end, chosen by the key's parity, is the grip's
        // vertex: key 14 means the tail of link 7, key 15 its head.
        if (x.role == GripRole::kCentral ? vertices[x.vertex].grip != g
                                         : x.key == kNone || !exists(gripKeyLink(x.key), Kind::kLink) ||
                                               (x.key % 2 == 0 ? links[gripKeyLink(x.key)].tail
                                                               : head(gripKeyLink(x.key))) != x.vertex)
            return "a grip is keyed to another vertex";
    }
    return nullptr;
}

}  // namespace tsengine
