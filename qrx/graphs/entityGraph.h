#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qrx {

/// Numbered flags on a vertex or an edge of a graph. An entry that was never set reads 0.
class kinds {
public:
    std::int32_t operator[](std::size_t index) const { return index < values_.size() ? values_[index] : 0; }
    void set(std::size_t index, std::int32_t value);
    std::size_t size() const { return values_.size(); }

private:
    std::vector<std::int32_t> values_;
};

/// How a graph tells its edges apart.
enum GraphMode : std::int32_t {
    /// At most one edge joins two vertices.
    kEdgesByEnds = 0,
    /// Each edge has an entity of its own, and edges may be parallel.
    kEdgesByEntity = 1,
};

}  // namespace qrx

template <class Vertex, class Edge>
class vertex_comparator;

/// An undirected graph whose vertices, and perhaps edges, stand for entities. Nothing here fails: a lookup of
/// what is absent answers false, 0 or null.
///
/// Copies share their storage but not their lookup tables, so add to one of them only; `add_graph` makes an
/// independent copy. Operations that fill a `target` add what it lacks, and never an edge without its ends.
/// Cells are kept and bodies are listed in vertex order, so the order of every operation is fixed.
///
/// The instances are those listed in entityGraph.cpp.
template <class Vertex, class Edge>
class ent_ent_graph {
public:
    using vertex_index = std::size_t;
    static constexpr vertex_index null_vertex = ~vertex_index{0};
    /// The order of a vertex that no seed reaches, and the component of a new one.
    static constexpr std::int32_t kNoLabel = -1;

    /// Valid until its edge is removed. False when it stands for none.
    struct edge_descriptor {
        vertex_index source = null_vertex;
        vertex_index target = null_vertex;
        void* properties = nullptr;

        explicit operator bool() const { return properties != nullptr; }
    };

    struct vertex_info {
        Vertex* entity;
        std::string name;
        qrx::kinds kinds;
    };

    struct edge_info {
        qrx::kinds kinds;
        std::string name;
        Vertex* target;
        Vertex* source;
        Edge* entity;
    };

    explicit ent_ent_graph(int mode = qrx::kEdgesByEnds);
    ent_ent_graph(const ent_ent_graph&);
    ent_ent_graph& operator=(const ent_ent_graph&);
    virtual ~ent_ent_graph();

    std::size_t vertex_count() const;
    std::size_t edge_count() const;
    bool empty() const { return vertex_count() == 0; }

    bool find_vertex(const Vertex* entity, vertex_index& index) const;
    /// The indices are written as far as the ends are found.
    bool find_edge(const Vertex* a, const Vertex* b, const Edge* entity, vertex_index& indexA,
                   vertex_index& indexB, edge_descriptor& edge) const;
    /// The same two as values: `null_vertex` and an empty descriptor for what is absent.
    vertex_index index_of(const Vertex* entity) const;
    edge_descriptor edge_of(const Vertex* a, const Vertex* b, const Edge* entity = nullptr) const;
    bool contains(const Vertex* entity) const { return index_of(entity) != null_vertex; }
    bool contains(const edge_info& edge) const {
        return bool(edge_of(edge.source, edge.target, edge.entity));
    }

    Vertex* entity_at(vertex_index index) const;
    vertex_info get_vertex_info(vertex_index index) const;
    edge_info get_edge_info(const edge_descriptor& edge) const;
    std::int32_t get_vertex_kind(const Vertex* entity, std::size_t kind) const;

    /// Appends the entities from the last vertex to the first or, `ordered`, by rising order and index.
    void get_vertex_entities(std::vector<Vertex*>& entities, bool ordered) const;
    /// From the last to the first.
    std::vector<Vertex*> vertices() const;
    /// Both oldest first.
    std::vector<edge_info> edges() const;
    std::vector<Vertex*> neighbours(const Vertex* entity) const;

    /// Does not look for an earlier vertex of the entity; lookups keep finding that one.
    vertex_index add_vertex(Vertex* entity, const std::string& name = {}, const qrx::kinds& kinds = {});
    vertex_index find_or_add_vertex(Vertex* entity, const std::string& name = {},
                                    const qrx::kinds& kinds = {});
    /// Gives the edge that is there already, or none where an end is no vertex.
    edge_descriptor add_edge(Vertex* a, Vertex* b, Edge* entity = nullptr, const std::string& name = {},
                             const qrx::kinds& kinds = {});
    edge_descriptor add_edge(const edge_info& edge);
    /// Only for graphs that find their edges by entity.
    void remove_edge(const Edge* entity);

    void set_vertex_name(vertex_index index, const std::string& name);
    void set_vertex_kind(vertex_index index, std::size_t kind, std::int32_t value);
    void set_edge_kind(const edge_descriptor& edge, std::size_t kind, std::int32_t value);

    /// Numbers the components from 0, which holds the last vertex. The queries below do so when needed.
    void compute_components() const;
    std::size_t component_count() const;
    /// 0 for an entity that is no vertex.
    int component_of(const Vertex* entity) const;
    void get_component(int component, ent_ent_graph& target) const;
    /// Whether the graph would have another number of components without the vertex.
    bool is_cut_vertex(const Vertex* entity) const;

    /// Gives each vertex its order: the number of hops from the nearest seed. Orders are marks in the shared
    /// storage, and last until the next call.
    void order_from(const std::vector<Vertex*>& seeds) const;
    void order_from(Vertex* seed) const { order_from(std::vector{seed}); }
    std::int32_t order_of(const Vertex* entity) const;
    /// From the last to the first.
    std::vector<Vertex*> vertices_of_order(std::int32_t order) const;
    void set_order(const Vertex* entity, std::int32_t order);
    /// The range of the orders, widened to hold 0.
    std::int32_t lowest_order() const;
    std::int32_t highest_order() const;
    /// Copies a shortest path, from `b` back to `a`. False, with no change, where there is none.
    bool shortest_path(ent_ent_graph& target, Vertex* a, Vertex* b) const;

    /// Does nothing for an entity that is no vertex.
    void copy_vertex(const Vertex* entity, ent_ent_graph& target) const;
    /// Copies the chosen vertices from the last to the first, then the chosen edges oldest first.
    void copy_if(const std::function<bool(const Vertex*)>& takeVertex,
                 const std::function<bool(const edge_info&)>& takeEdge, ent_ent_graph& target) const;
    /// These four copy vertices and edges from the last to the first.
    void add_graph(ent_ent_graph& target) const;
    /// Copies `second`, then this graph.
    void graph_union(const ent_ent_graph& second, ent_ent_graph& target) const;
    /// Copies every vertex, and the edges that `second` lacks.
    void edge_difference(const ent_ent_graph& second, ent_ent_graph& target) const;
    /// Copies the vertices that `second` lacks, with `keepEnds` also the ends of the edges that it lacks, and
    /// the edges among all those.
    void graph_difference(const ent_ent_graph& second, ent_ent_graph& target, bool keepEnds) const;

protected:
    /// Called for each element that really enters or leaves this graph.
    virtual void on_vertex_added(Vertex*) {}
    virtual void on_vertex_removed(Vertex*) {}
    virtual void on_edge_added(Edge*) {}
    virtual void on_edge_removed(Edge*) {}

private:
    template <class, class>
    friend class vertex_comparator;
    struct Storage;

    void copy_vertex_at(vertex_index index, ent_ent_graph& target) const;
    void copy_edges_backwards(ent_ent_graph& target) const;
    void copy_breadth_first(vertex_index root, ent_ent_graph& target) const;
    void remove_for_count(vertex_index index);

    std::shared_ptr<Storage> storage_;
    std::unordered_map<const Vertex*, vertex_index> vertex_map_;
    std::unordered_map<const Edge*, edge_descriptor> edge_map_;
    mutable bool components_valid_ = false;
    mutable std::vector<vertex_index> roots_;
    std::shared_ptr<const vertex_comparator<Vertex, Edge>> comparator_;
    int mode_;
};
