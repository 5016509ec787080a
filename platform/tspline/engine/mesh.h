#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// The T-mesh: the topology, knot intervals and grips of one surface. Ids never move: a deleted element
/// leaves a gap that only `compressIndices` closes.
namespace tsengine {

inline constexpr std::uint32_t kNone = 0xFFFFFFFF;

/// Element kinds, with the numbers that the flat interface uses.
enum class Kind : std::uint32_t { kEdge = 0, kFace = 1, kLink = 2, kVertex = 3, kGrip = 4 };

/// A homogeneous point (xw, yw, zw, w).
using Hpoint = std::array<double, 4>;

struct Vertex {
    bool live = false;
    std::uint32_t link = kNone;  ///< a link whose tail this is
    std::uint32_t grip = kNone;  ///< the central grip
};

struct Edge {
    bool live = false;
    std::uint32_t link = kNone;  ///< on a border the one link, which has the face
    double interval = 1.0;
    bool crease = false;
};

struct Face {
    bool live = false;
    std::uint32_t link = kNone;  ///< a corner link
};

/// A half-edge.
struct Link {
    bool live = false;
    std::uint32_t tail = kNone;
    std::uint32_t next = kNone;
    std::uint32_t edge = kNone;
    std::uint32_t face = kNone;
    std::uint32_t twin = kNone;  ///< kNone on a border
    bool corner = false;         ///< the tail is a corner of the face
};

/// What a grip is to its vertex.
enum class GripRole : std::uint8_t { kCentral = 0, kTangent = 1, kTwist = 2 };

struct Grip {
    bool live = false;
    Hpoint point{0, 0, 0, 1};
    std::uint32_t vertex = kNone;
    GripRole role = GripRole::kCentral;
    /// For a tangent or twist grip, its `gripKey`.
    std::uint32_t key = kNone;
    /// A smart tangent or twist grip follows the centrals (zero end curvature); its point is kept up to date.
    bool smart = true;
};

/// Where each old id went in `compressIndices`; kNone for what was gone.
struct Remap {
    std::vector<std::uint32_t> vertices, edges, faces, links, grips;
};

/// The key of a tangent or twist grip: the link along its border or crease line, and whether the vertex is
/// that link's tail (else its head).
constexpr std::uint32_t gripKey(std::uint32_t link, bool atTail) { return 2 * link + (atTail ? 0 : 1); }
constexpr std::uint32_t gripKeyLink(std::uint32_t key) { return key / 2; }

class Mesh {
public:
    Mesh() = default;
    // A copy rebuilds its lookup of links when it first needs it.
    Mesh(const Mesh& other)
        : vertices(other.vertices),
          edges(other.edges),
          faces(other.faces),
          links(other.links),
          grips(other.grips),
          indexed_(false) {}
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;

    std::vector<Vertex> vertices;
    std::vector<Edge> edges;
    std::vector<Face> faces;
    std::vector<Link> links;
    std::vector<Grip> grips;

    /// One past the largest id of any kind.
    std::uint32_t topoEnd() const;
    bool exists(std::uint32_t index, Kind kind) const;
    std::uint32_t count(Kind kind) const;

    /// A new vertex with its central grip at `point` (Cartesian, weight 1 unless given).
    std::uint32_t addVertex(const Hpoint& point);
    /// A face along `loop` (counter-clockwise seen from outside). `corner[i]` says whether loop[i] is a
    /// corner, `intervals[i]` is the knot interval of the side from loop[i] to loop[i + 1]; an edge that
    /// exists already keeps its interval. Throws std::invalid_argument on a side used twice in one direction.
    std::uint32_t addFace(const std::vector<std::uint32_t>& loop, const std::vector<bool>& corner,
                          const std::vector<double>& intervals);
    /// Removes a face; links and edges that no face holds any more go, and then vertices without edges.
    void deleteFace(std::uint32_t face);

    /// The links of a face in order, starting at its first corner.
    std::vector<std::uint32_t> faceLinks(std::uint32_t face) const;
    /// The vertices of a face in order, starting at its first corner.
    std::vector<std::uint32_t> faceVertices(std::uint32_t face) const;
    std::uint32_t cornerCount(std::uint32_t face) const;
    /// The head of a link.
    std::uint32_t head(std::uint32_t link) const { return links[links[link].next].tail; }
    /// The link that ends where `link` starts, in the same face.
    std::uint32_t prev(std::uint32_t link) const;
    /// The outgoing links of a vertex, turning round it; `closed` says whether the fan has no border.
    std::vector<std::uint32_t> vertexLinks(std::uint32_t vertex, bool* closed = nullptr) const;
    /// The same for the fan of the link's tail that holds the link: a vertex where fans meet has several.
    std::vector<std::uint32_t> fanOf(std::uint32_t link, bool* closed = nullptr) const;
    /// The outgoing links of a vertex grouped into its fans, the fan that holds the vertex's own link first.
    std::vector<std::vector<std::uint32_t>> fans(std::uint32_t vertex) const;
    /// Gives each fan of the vertex but the first a vertex of its own, whose central grip is at the same
    /// point; answers the new vertices. With `keepGrips` a tangent or twist grip goes with the fan that holds
    /// its key, else the vertex's tangent and twist grips go, to be derived again.
    std::vector<std::uint32_t> splitFans(std::uint32_t vertex, bool keepGrips);
    std::vector<std::uint32_t> vertexEdges(std::uint32_t vertex) const;
    /// The edges of a vertex from its links as `vertexLinks` gives them, in the order of `vertexEdges`.
    std::vector<std::uint32_t> fanEdges(const std::vector<std::uint32_t>& fan, bool closed) const;
    std::vector<std::uint32_t> vertexFaces(std::uint32_t vertex) const;
    std::vector<std::uint32_t> vertexGrips(std::uint32_t vertex) const;
    std::vector<std::uint32_t> edgeVertices(std::uint32_t edge) const;
    std::vector<std::uint32_t> edgeFaces(std::uint32_t edge) const;
    bool onBorder(std::uint32_t vertex) const;
    bool edgeOnBorder(std::uint32_t edge) const { return links[edges[edge].link].twin == kNone; }
    /// An edge that a ray stops at: a border or a crease.
    bool isBarrier(std::uint32_t edge) const { return edgeOnBorder(edge) || edges[edge].crease; }
    /// Whether the vertex lies on a side of some face without being its corner.
    bool isTJunction(std::uint32_t vertex) const;
    /// Whether some edge at the vertex is a crease.
    bool onCrease(std::uint32_t vertex) const;
    /// An inner vertex that is neither of valence 4 nor a T-junction.
    bool isStar(std::uint32_t vertex) const;
    /// Whether creases meet at the vertex other than as one line running straight on: two or more of them,
    /// but not two across each other at a vertex of four edges, nor the two sides of a face at a T-junction
    /// on that face's side.
    bool creaseTurns(std::uint32_t vertex) const;

    /// The stored tangent or twist grip of `role` keyed by `key`, or kNone.
    std::uint32_t findGrip(GripRole role, std::uint32_t key) const;
    std::uint32_t addGrip(std::uint32_t vertex, GripRole role, std::uint32_t key, const Hpoint& point);

    /// Renumbers every kind in order, closing the gaps.
    Remap compressIndices();
    /// Appends `other`, shifting each of its ids by `offset`.
    void append(const Mesh& other, std::uint32_t offset);
    /// Restores equal interval sums on opposite sides of every four-corner face; answers whether all were
    /// already equal.
    bool repairKnots();
    /// Whether `repairKnots` would find nothing to do.
    bool knotsBalanced() const;
    /// Repairs again while a stretched side has unbalanced the face across it; answers whether every face
    /// is balanced in the end, with finite intervals. Leaves the mesh as it came out of the last pass. Each
    /// pass stretches every face's sides from the intervals it began with, so that the faces' order does not
    /// matter and a mirror image is balanced as its original is.
    bool balanceKnots();
    /// Structure, intervals and finite numbers: what a saved text must show to load. Every element names the
    /// elements that name it back, and no two links run the same way between the same two vertices.
    bool isValid(std::string* why = nullptr) const;

    /// Whether two links run the same way between the same two vertices: no edge can take both, and the
    /// lookup by ends holds one of them.
    bool doublesASide() const;

    /// The link from `tail` to `head`, or kNone.
    std::uint32_t findLink(std::uint32_t tail, std::uint32_t head) const;
    /// Rebuilds the lookup of links by their ends, after the slots were changed directly.
    void reindex();

private:
    /// One pass of `repairKnots`; `together`: every face's stretch from the intervals the pass began with.
    bool stretchSides(bool together);
    /// What `isValid` finds wrong among the references, once every link reaches live elements; null if none.
    const char* crossReferenceFault() const;
    static std::uint64_t ends(std::uint32_t tail, std::uint32_t head) {
        return (std::uint64_t{tail} << 32) | head;
    }
    /// Links by their ends, in one table of slots probed in turn: meshes are built a face at a time, and
    /// a table of nodes took an allocation for each link.
    class EndsIndex {
    public:
        /// The link, or kNone.
        std::uint32_t find(std::uint64_t key) const;
        void assign(std::uint64_t key, std::uint32_t link);
        /// Room for `links` links without growing again.
        void reserve(std::size_t links);
        void erase(std::uint64_t key);
        void clear();

    private:
        struct Slot {
            std::uint64_t key = 0;
            std::uint32_t link = kNone;  ///< kNone where the slot is empty
        };
        std::size_t home(std::uint64_t key) const;
        std::vector<Slot> slots_;
        std::size_t size_ = 0;
        int bits_ = 0;
    };
    mutable EndsIndex byEnds_;
    /// Readers of one instance may ask at once: the first builds the lookup under a lock.
    mutable std::atomic<bool> indexed_{true};
};

}  // namespace tsengine
