/*
 * Keeps an undirected graph whose elements are found by the entities they stand for. A Boost
 * adjacency list holds the elements, while vertex_map_ and edge_map_ lead from entities to them; a
 * comparator chosen at construction decides when two edges are the same. add_vertex and add_edge
 * keep the list and the maps in step and mark the components as out of date, to be numbered again
 * when next asked for. The copying operations add to their target and take vertices before edges,
 * because add_edge refuses an edge whose ends are not there.
 */
#include "qrx/graphs/entityGraph.h"

#include <algorithm>
#include <numeric>
#include <unordered_set>
#include <utility>

#include <boost/graph/adjacency_list.hpp>

#include "platform/vek/model/fwd.h"
#include "qrx/session/modelerVersion.h"

// A declaration is enough: the graph stores and compares pointers to these classes and never looks
// inside.
class QRxOverlayEdge;
class QRxOverlayVertex;

namespace {

// Boost finds a property by the type of its tag, and `kind` says that this one belongs to
// vertices.
struct vertex_vek_entity_t {
    using kind = boost::vertex_property_tag;
};
struct edge_vek_entity_t {
    using kind = boost::edge_property_tag;
};

/// From this many components on, scanning the whole graph for each of them costs too much.
constexpr std::size_t kManyComponents = 8;
/// Older documents were built with the vertex order of the scan.
constexpr std::pair kFirstBreadthFirstVersion{220, 1};

bool may_copy_breadth_first() {
    const qrx::QRxModelerVersion& version = qrx::QRxSetModelerVersionBase::ModelerVersion();
    // Pairs compare by the major version first: 220.0 is too old, while 220.1 and 221.0 pass.
    return std::pair(version.GetVEKMajorVersion(), version.GetVEKMinorVersion()) >= kFirstBreadthFirstVersion;
}

}  // namespace

// Grows the list as needed and fills the gap with zeros: set(2, 5) on an empty one leaves 0, 0, 5.
void qrx::kinds::set(std::size_t index, std::int32_t value) {
    if (index >= values_.size()) values_.resize(index + 1);
    values_[index] = value;
}

// Boost's ready-made tags serve as plain slots here: vertex_distance holds the order label,
// vertex_color the component number, and vertex_index2 and edge_index the kinds. With vecS for the
// vertices, a vertex is its index, counted from 0 without gaps.
template <class Vertex, class Edge>
struct ent_ent_graph<Vertex, Edge>::Storage {
    template <class Tag, class Value, class Next = boost::no_property>
    using With = boost::property<Tag, Value, Next>;
    using VertexProperties = With<
        vertex_vek_entity_t, Vertex*,
        With<boost::vertex_index2_t, qrx::kinds,
             With<boost::vertex_name_t, std::string,
                  With<boost::vertex_distance_t, std::int32_t, With<boost::vertex_color_t, std::int32_t>>>>>;
    using EdgeProperties = With<edge_vek_entity_t, Edge*,
                                With<boost::edge_name_t, std::string, With<boost::edge_index_t, qrx::kinds>>>;
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, VertexProperties,
                                        EdgeProperties, boost::no_property, boost::listS>;
    using Link = typename Graph::edge_descriptor;

    // The pointer to the properties is what tells parallel edges apart. Edges live in a linked
    // list, so the pointer stays good while other edges come and go.
    static Link link(const edge_descriptor& edge) { return {edge.source, edge.target, edge.properties}; }
    static edge_descriptor describe(Link link) { return {link.m_source, link.m_target, link.get_property()}; }

    // These references lead into the vertex vector, which add_vertex may move; do not hold one
    // across it.
    Vertex*& entity(vertex_index v) { return boost::get(vertex_vek_entity_t(), graph, v); }
    qrx::kinds& kinds(vertex_index v) { return boost::get(boost::vertex_index2, graph, v); }
    std::string& name(vertex_index v) { return boost::get(boost::vertex_name, graph, v); }
    std::int32_t& order(vertex_index v) { return boost::get(boost::vertex_distance, graph, v); }
    std::int32_t& component(vertex_index v) { return boost::get(boost::vertex_color, graph, v); }

    Edge*& entity(const edge_descriptor& e) { return boost::get(edge_vek_entity_t(), graph, link(e)); }
    qrx::kinds& kinds(const edge_descriptor& e) { return boost::get(boost::edge_index, graph, link(e)); }
    std::string& name(const edge_descriptor& e) { return boost::get(boost::edge_name, graph, link(e)); }

    /// Oldest first; each has `v` as its source.
    std::vector<edge_descriptor> edges_at(vertex_index v) const {
        // A copy of the links, so that a caller may remove edges while it walks the result, as
        // remove_for_count does.
        std::vector<edge_descriptor> found;
        for (const Link& edge : boost::make_iterator_range(boost::out_edges(v, graph)))
            found.push_back(describe(edge));
        return found;
    }

    /// For each vertex the number of hops from the nearest seed, or `kNoLabel`.
    std::vector<std::int32_t> hops_from(std::vector<vertex_index> queue) const {
        // A breadth-first walk in which `queue` starts as the seeds and grows. On a chain A-B-C
        // the seed A gives 0, 1, 2, and the seeds A and C give 0, 1, 0. Without seeds every vertex
        // keeps kNoLabel.
        std::vector<std::int32_t> hops(boost::num_vertices(graph), kNoLabel);
        for (const vertex_index seed : queue) hops[seed] = 0;
        // Goes by index because push_back may move the queue.
        for (std::size_t next = 0; next < queue.size(); ++next) {
            for (const edge_descriptor& edge : edges_at(queue[next])) {
                // The first visit comes by a shortest way, so a label is never changed again.
                if (hops[edge.target] != kNoLabel) continue;
                hops[edge.target] = hops[edge.source] + 1;
                queue.push_back(edge.target);
            }
        }
        return hops;
    }

    Graph graph;
};

/// Finds the elements of a graph by their entities.
template <class Vertex, class Edge>
class vertex_comparator {
public:
    using Graph = ent_ent_graph<Vertex, Edge>;
    using Index = typename Graph::vertex_index;
    using Descriptor = typename Graph::edge_descriptor;

    virtual ~vertex_comparator() = default;

    // Leaves `index` alone when the entity is unknown. Callers preset it to null_vertex and read
    // that as "not found".
    virtual bool find_vertex(const Graph& graph, const Vertex* entity, Index& index) const {
        return look_up(graph.vertex_map_, entity, index);
    }
    // May fill indexA and indexB even when it answers false; add_edge then takes the ends of the
    // new edge from them.
    virtual bool find_edge(const Graph& graph, const Vertex* a, const Vertex* b, const Edge* entity,
                           Index& indexA, Index& indexB, Descriptor& edge) const = 0;

protected:
    static bool edge_by_entity(const Graph& graph, const Edge* entity, Descriptor& edge) {
        return look_up(graph.edge_map_, entity, edge);
    }

    // The graph is undirected, so the ends may come in either order.
    static bool edge_by_ends(const Graph& graph, Index a, Index b, Descriptor& edge) {
        const auto [link, found] = boost::edge(a, b, graph.storage_->graph);
        if (found) edge = Graph::Storage::describe(link);
        return found;
    }

private:
    template <class Map>
    static bool look_up(const Map& map, typename Map::key_type key, typename Map::mapped_type& value) {
        const auto found = map.find(key);
        if (found != map.end()) value = found->second;
        return found != map.end();
    }
};

namespace {

// For graphs whose edges are known by their ends. The edge entity is ignored, so a second edge
// between the same two vertices counts as the first, whatever entity it brings.
template <class Vertex, class Edge, class Base = vertex_comparator<Vertex, Edge>>
class gvertex_nullgedge_comparator final : public Base {
    bool find_edge(const typename Base::Graph& graph, const Vertex* a, const Vertex* b, const Edge*,
                   std::size_t& indexA, std::size_t& indexB, typename Base::Descriptor& edge) const override {
        return this->find_vertex(graph, a, indexA) && this->find_vertex(graph, b, indexB) &&
               Base::edge_by_ends(graph, indexA, indexB, edge);
    }
};

// For graphs whose edges are known by their entity. That alone decides, and a null entity counts
// as a key like any other. The ends are looked up just to fill the indices, so the results of
// those two calls are dropped.
template <class Vertex, class Edge, class Base = vertex_comparator<Vertex, Edge>>
class gvertex_gedge_comparator final : public Base {
    bool find_edge(const typename Base::Graph& graph, const Vertex* a, const Vertex* b, const Edge* entity,
                   std::size_t& indexA, std::size_t& indexB, typename Base::Descriptor& edge) const override {
        this->find_vertex(graph, a, indexA);
        this->find_vertex(graph, b, indexB);
        return Base::edge_by_entity(graph, entity, edge);
    }
};

}  // namespace

template <class V, class E>
ent_ent_graph<V, E>::ent_ent_graph(int mode) : storage_(std::make_shared<Storage>()), mode_(mode) {
    // Any mode but kEdgesByEntity means that edges are known by their ends.
    if (mode == qrx::kEdgesByEntity) {
        comparator_ = std::make_shared<gvertex_gedge_comparator<V, E>>();
    } else {
        comparator_ = std::make_shared<gvertex_nullgedge_comparator<V, E>>();
    }
}

template <class V, class E>
ent_ent_graph<V, E>::ent_ent_graph(const ent_ent_graph&) = default;

template <class V, class E>
ent_ent_graph<V, E>& ent_ent_graph<V, E>::operator=(const ent_ent_graph&) = default;

template <class V, class E>
ent_ent_graph<V, E>::~ent_ent_graph() = default;

template <class V, class E>
std::size_t ent_ent_graph<V, E>::vertex_count() const {
    return boost::num_vertices(storage_->graph);
}

template <class V, class E>
std::size_t ent_ent_graph<V, E>::edge_count() const {
    return boost::num_edges(storage_->graph);
}

template <class V, class E>
bool ent_ent_graph<V, E>::find_vertex(const V* entity, vertex_index& index) const {
    return comparator_->find_vertex(*this, entity, index);
}

template <class V, class E>
bool ent_ent_graph<V, E>::find_edge(const V* a, const V* b, const E* entity, vertex_index& indexA,
                                    vertex_index& indexB, edge_descriptor& edge) const {
    return comparator_->find_edge(*this, a, b, entity, indexA, indexB, edge);
}

template <class V, class E>
auto ent_ent_graph<V, E>::index_of(const V* entity) const -> vertex_index {
    vertex_index index = null_vertex;
    find_vertex(entity, index);
    return index;
}

// Gives a default descriptor when there is no such edge. It tests as false, and get_edge_info and
// set_edge_kind accept it.
template <class V, class E>
auto ent_ent_graph<V, E>::edge_of(const V* a, const V* b, const E* entity) const -> edge_descriptor {
    vertex_index indexA = null_vertex, indexB = null_vertex;
    edge_descriptor edge;
    find_edge(a, b, entity, indexA, indexB, edge);
    return edge;
}

template <class V, class E>
V* ent_ent_graph<V, E>::entity_at(vertex_index index) const {
    return index < vertex_count() ? storage_->entity(index) : nullptr;
}

template <class V, class E>
auto ent_ent_graph<V, E>::get_vertex_info(vertex_index index) const -> vertex_info {
    if (index >= vertex_count()) return {};
    return {storage_->entity(index), storage_->name(index), storage_->kinds(index)};
}

template <class V, class E>
auto ent_ent_graph<V, E>::get_edge_info(const edge_descriptor& edge) const -> edge_info {
    if (!edge) return {};
    return {storage_->kinds(edge), storage_->name(edge), entity_at(edge.target), entity_at(edge.source),
            storage_->entity(edge)};
}

template <class V, class E>
std::int32_t ent_ent_graph<V, E>::get_vertex_kind(const V* entity, std::size_t kind) const {
    // An unknown entity gives 0, the same as a vertex whose kind is 0.
    return contains(entity) ? storage_->kinds(index_of(entity))[kind] : 0;
}

template <class V, class E>
void ent_ent_graph<V, E>::get_vertex_entities(std::vector<V*>& entities, bool ordered) const {
    std::vector<vertex_index> indices(vertex_count());
    std::iota(indices.begin(), indices.end(), 0);
    // Ordered, the vertices go by rising order label and ties stay in the order of adding;
    // otherwise the newest comes first. With the labels 1, 0, 1 on vertices 0, 1, 2 the result is
    // 1, 0, 2, and unordered it is 2, 1, 0. The entities are appended to what the vector holds.
    if (ordered) {
        std::ranges::stable_sort(indices, {}, [&](vertex_index index) { return storage_->order(index); });
    } else {
        std::ranges::reverse(indices);
    }
    for (const vertex_index index : indices) entities.push_back(entity_at(index));
}

template <class V, class E>
std::vector<V*> ent_ent_graph<V, E>::vertices() const {
    std::vector<V*> entities;
    get_vertex_entities(entities, /*ordered=*/false);
    return entities;
}

template <class V, class E>
auto ent_ent_graph<V, E>::edges() const -> std::vector<edge_info> {
    std::vector<edge_info> found;
    for (const auto& link : boost::make_iterator_range(boost::edges(storage_->graph)))
        found.push_back(get_edge_info(Storage::describe(link)));
    return found;
}

// A neighbour joined by several edges comes once for each of them.
template <class V, class E>
std::vector<V*> ent_ent_graph<V, E>::neighbours(const V* entity) const {
    std::vector<V*> found;
    if (!contains(entity)) return found;
    for (const edge_descriptor& edge : storage_->edges_at(index_of(entity)))
        found.push_back(entity_at(edge.target));
    return found;
}

template <class V, class E>
auto ent_ent_graph<V, E>::add_vertex(V* entity, const std::string& name, const qrx::kinds& kinds)
    -> vertex_index {
    // Does not look whether the entity is there already. A second vertex for it would go into the
    // list, but emplace keeps the first in the map, so callers that cannot be sure use
    // find_or_add_vertex.
    const vertex_index index = boost::add_vertex(storage_->graph);
    storage_->entity(index) = entity;
    storage_->name(index) = name;
    storage_->kinds(index) = kinds;
    storage_->order(index) = storage_->component(index) = kNoLabel;
    vertex_map_.emplace(entity, index);
    // Called once the vertex has its properties and can be found by its entity.
    on_vertex_added(entity);
    components_valid_ = false;
    return index;
}

template <class V, class E>
auto ent_ent_graph<V, E>::find_or_add_vertex(V* entity, const std::string& name, const qrx::kinds& kinds)
    -> vertex_index {
    // A vertex that exists keeps its own name and kinds; those given here are then ignored.
    return contains(entity) ? index_of(entity) : add_vertex(entity, name, kinds);
}

template <class V, class E>
auto ent_ent_graph<V, E>::add_edge(V* a, V* b, E* entity, const std::string& name, const qrx::kinds& kinds)
    -> edge_descriptor {
    vertex_index indexA = null_vertex, indexB = null_vertex;
    edge_descriptor edge;
    // find_edge must stand first, as it fills the indices that the other tests read. An edge that
    // exists comes back unchanged, with its old name and kinds; a missing end gives an empty
    // descriptor and adds nothing.
    if (find_edge(a, b, entity, indexA, indexB, edge) || indexA == null_vertex || indexB == null_vertex)
        return edge;

    on_edge_added(entity);
    components_valid_ = false;
    // The second part of Boost's answer is not needed: with vecS for the links, add_edge always
    // inserts.
    edge = Storage::describe(boost::add_edge(indexA, indexB, storage_->graph).first);
    storage_->entity(edge) = entity;
    storage_->name(edge) = name;
    storage_->kinds(edge) = kinds;
    // Filled in this mode only, so remove_edge finds nothing in a graph whose edges are known by
    // their ends.
    if (mode_ == qrx::kEdgesByEntity) edge_map_.emplace(entity, edge);
    return edge;
}

template <class V, class E>
auto ent_ent_graph<V, E>::add_edge(const edge_info& edge) -> edge_descriptor {
    // An edge_info names entities and not indices, which is what lets an edge of one graph be
    // added to another.
    return add_edge(edge.source, edge.target, edge.entity, edge.name, edge.kinds);
}

template <class V, class E>
void ent_ent_graph<V, E>::remove_edge(const E* entity) {
    const auto found = edge_map_.find(entity);
    if (found == edge_map_.end()) return;
    // The entity is read and reported before the removal, which destroys the properties it is
    // stored in.
    on_edge_removed(storage_->entity(found->second));
    boost::remove_edge(Storage::link(found->second), storage_->graph);
    edge_map_.erase(found);
    components_valid_ = false;
}

/// The lookup tables are not renumbered, so the graph is good for nothing but counting afterwards.
template <class V, class E>
void ent_ent_graph<V, E>::remove_for_count(vertex_index index) {
    // Read first, since after the removal the index belongs to the next vertex or to none.
    V* entity = entity_at(index);
    // Boost wants a vertex to be without edges before it is removed. Removing by the two ends
    // takes all parallel edges at once, and the repeats in the list then find nothing left.
    for (const edge_descriptor& edge : storage_->edges_at(index))
        boost::remove_edge(index, edge.target, storage_->graph);
    boost::remove_vertex(index, storage_->graph);
    on_vertex_removed(entity);
    components_valid_ = false;
}

template <class V, class E>
void ent_ent_graph<V, E>::set_vertex_name(vertex_index index, const std::string& name) {
    if (index < vertex_count()) storage_->name(index) = name;
}

template <class V, class E>
void ent_ent_graph<V, E>::set_vertex_kind(vertex_index index, std::size_t kind, std::int32_t value) {
    if (index < vertex_count()) storage_->kinds(index).set(kind, value);
}

template <class V, class E>
void ent_ent_graph<V, E>::set_edge_kind(const edge_descriptor& edge, std::size_t kind, std::int32_t value) {
    if (edge) storage_->kinds(edge).set(kind, value);
}

// Walks from the newest vertex down, so component 0 holds the newest. With the edges 0-1 and 2-3,
// vertices 2 and 3 become component 0 with root 3, and 0 and 1 become component 1 with root 1.
// Although const, it rewrites the stored labels and roots_.
template <class V, class E>
void ent_ent_graph<V, E>::compute_components() const {
    roots_.clear();
    for (vertex_index index = 0; index < vertex_count(); ++index) storage_->component(index) = kNoLabel;
    // The test comes before the decrement, so the unsigned index reaches 0 and stops there.
    for (vertex_index root = vertex_count(); root-- > 0;) {
        if (storage_->component(root) != kNoLabel) continue;
        for (std::vector pending{root}; !pending.empty();) {
            const vertex_index index = pending.back();
            pending.pop_back();
            // A vertex can be pending several times, once for each edge that leads to it.
            if (storage_->component(index) != kNoLabel) continue;
            // The root is added to roots_ only after the walk, so the size is the number of the
            // component under way.
            storage_->component(index) = static_cast<std::int32_t>(roots_.size());
            for (const edge_descriptor& edge : storage_->edges_at(index)) pending.push_back(edge.target);
        }
        roots_.push_back(root);
    }
    components_valid_ = true;
}

template <class V, class E>
std::size_t ent_ent_graph<V, E>::component_count() const {
    if (!components_valid_) compute_components();
    return roots_.size();
}

template <class V, class E>
int ent_ent_graph<V, E>::component_of(const V* entity) const {
    // An unknown entity gives 0, which is also the number of a real component; ask `contains`
    // first where that matters.
    if (!contains(entity)) return 0;
    if (!components_valid_) compute_components();
    return storage_->component(index_of(entity));
}

template <class V, class E>
void ent_ent_graph<V, E>::get_component(int component, ent_ent_graph& target) const {
    // component_count also brings roots_ and the labels up to date, and the lines below read both.
    // A number out of range leaves the target as it was.
    if (component < 0 || std::cmp_greater_equal(component, component_count())) return;
    if (roots_.size() >= kManyComponents && may_copy_breadth_first())
        return copy_breadth_first(roots_[component], target);
    for (vertex_index index = vertex_count(); index-- > 0;) {
        if (storage_->component(index) == component) copy_vertex_at(index, target);
    }
    // All edges are offered, and add_edge drops those whose ends were not copied. Into an empty
    // target only the edges of this component pass.
    copy_edges_backwards(target);
}

template <class V, class E>
void ent_ent_graph<V, E>::copy_breadth_first(vertex_index root, ent_ent_graph& target) const {
    std::vector queue{root};
    std::unordered_set visited{root};
    copy_vertex_at(root, target);
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const std::vector<edge_descriptor> incident = storage_->edges_at(queue[next]);
        // Newest link first. The order of this walk fixes the order of vertices and edges in the
        // target.
        for (auto edge = incident.rbegin(); edge != incident.rend(); ++edge) {
            if (visited.insert(edge->target).second) {
                queue.push_back(edge->target);
                copy_vertex_at(edge->target, target);
            }
            // Both ends are in the target by now. Each edge is met again from its other end, and
            // add_edge then finds it and changes nothing.
            target.add_edge(get_edge_info(*edge));
        }
    }
}

template <class V, class E>
bool ent_ent_graph<V, E>::is_cut_vertex(const V* entity) const {
    if (!contains(entity)) return false;
    // Filled through add_graph and not made as a copy: the defaulted copy constructor would share
    // storage_, and the removal below would reach into this graph.
    ent_ent_graph rest(mode_);
    add_graph(rest);
    rest.remove_for_count(rest.index_of(entity));
    // On a chain A-B-C, taking B out leaves two components instead of one, so B is a cut vertex;
    // without A there is still one.
    return rest.component_count() != component_count();
}

// Replaces the order labels of all vertices, not just of those reached: a vertex without a way to
// a seed gets kNoLabel. Seeds that are not in the graph are passed over.
template <class V, class E>
void ent_ent_graph<V, E>::order_from(const std::vector<V*>& seeds) const {
    std::vector<vertex_index> indices;
    for (const V* seed : seeds) {
        if (contains(seed)) indices.push_back(index_of(seed));
    }
    const std::vector<std::int32_t> hops = storage_->hops_from(indices);
    for (vertex_index index = 0; index < hops.size(); ++index) storage_->order(index) = hops[index];
}

template <class V, class E>
std::int32_t ent_ent_graph<V, E>::order_of(const V* entity) const {
    return contains(entity) ? storage_->order(index_of(entity)) : kNoLabel;
}

template <class V, class E>
std::vector<V*> ent_ent_graph<V, E>::vertices_of_order(std::int32_t order) const {
    std::vector<V*> found = vertices();
    std::erase_if(found, [&](const V* entity) { return order_of(entity) != order; });
    return found;
}

template <class V, class E>
void ent_ent_graph<V, E>::set_order(const V* entity, std::int32_t order) {
    if (contains(entity)) storage_->order(index_of(entity)) = order;
}

template <class V, class E>
std::int32_t ent_ent_graph<V, E>::lowest_order() const {
    // Starting at 0 means the result is never positive, and it is 0 for an empty graph.
    // highest_order mirrors this and is never negative.
    std::int32_t lowest = 0;
    for (vertex_index index = 0; index < vertex_count(); ++index)
        lowest = std::min(lowest, storage_->order(index));
    return lowest;
}

template <class V, class E>
std::int32_t ent_ent_graph<V, E>::highest_order() const {
    std::int32_t highest = 0;
    for (vertex_index index = 0; index < vertex_count(); ++index)
        highest = std::max(highest, storage_->order(index));
    return highest;
}

template <class V, class E>
bool ent_ent_graph<V, E>::shortest_path(ent_ent_graph& target, V* a, V* b) const {
    if (!contains(a) || !contains(b)) return false;
    // Hops are counted from `a`, and the path is then traced back from `b`, so the target receives
    // `b` first. Where there is no path, it is left untouched.
    const std::vector<std::int32_t> hops = storage_->hops_from({index_of(a)});
    vertex_index at = index_of(b);
    if (hops[at] == kNoLabel) return false;

    copy_vertex_at(at, target);
    while (hops[at] > 0) {
        const std::vector<edge_descriptor> incident = storage_->edges_at(at);
        // There is always such a neighbour, since a vertex gets n hops only from one with n - 1.
        // Among several the newest link wins.
        const auto step = std::find_if(incident.rbegin(), incident.rend(), [&](const edge_descriptor& edge) {
            return hops[edge.target] == hops[at] - 1;
        });
        at = step->target;
        // The vertex has to be in the target before the edge to it is added.
        copy_vertex_at(at, target);
        target.add_edge(get_edge_info(*step));
    }
    return true;
}

template <class V, class E>
void ent_ent_graph<V, E>::copy_vertex_at(vertex_index index, ent_ent_graph& target) const {
    const vertex_info vertex = get_vertex_info(index);
    // Name and kinds go along, but not the order label: a vertex new to the target starts with
    // kNoLabel there.
    target.find_or_add_vertex(vertex.entity, vertex.name, vertex.kinds);
}

template <class V, class E>
void ent_ent_graph<V, E>::copy_vertex(const V* entity, ent_ent_graph& target) const {
    if (contains(entity)) copy_vertex_at(index_of(entity), target);
}

template <class V, class E>
void ent_ent_graph<V, E>::copy_edges_backwards(ent_ent_graph& target) const {
    const std::vector<edge_info> all = edges();
    // Edges already in the target, or with an end missing there, are dropped by add_edge, so
    // callers choose the edges by choosing the vertices.
    for (auto edge = all.rbegin(); edge != all.rend(); ++edge) target.add_edge(*edge);
}

template <class V, class E>
void ent_ent_graph<V, E>::copy_if(const std::function<bool(const V*)>& takeVertex,
                                  const std::function<bool(const edge_info&)>& takeEdge,
                                  ent_ent_graph& target) const {
    for (vertex_index index = vertex_count(); index-- > 0;) {
        if (takeVertex(entity_at(index))) copy_vertex_at(index, target);
    }
    for (const edge_info& edge : edges()) {
        // The predicate alone is not enough: an edge it accepts is still dropped unless both ends
        // are in the target.
        if (takeEdge(edge)) target.add_edge(edge);
    }
}

template <class V, class E>
void ent_ent_graph<V, E>::add_graph(ent_ent_graph& target) const {
    // Copying from the last to the first turns the order round in an empty target: vertices 0, 1,
    // 2 arrive as 2, 1, 0. A copy of the copy has the first order again.
    for (vertex_index index = vertex_count(); index-- > 0;) copy_vertex_at(index, target);
    copy_edges_backwards(target);
}

template <class V, class E>
void ent_ent_graph<V, E>::graph_union(const ent_ent_graph& second, ent_ent_graph& target) const {
    // `second` goes in first, so for an element in both graphs its name and kinds are the ones
    // that stay.
    second.add_graph(target);
    add_graph(target);
}

template <class V, class E>
void ent_ent_graph<V, E>::edge_difference(const ent_ent_graph& second, ent_ent_graph& target) const {
    // Every vertex is kept, even one that loses all its edges.
    for (vertex_index index = vertex_count(); index-- > 0;) copy_vertex_at(index, target);
    const std::vector<edge_info> all = edges();
    for (auto edge = all.rbegin(); edge != all.rend(); ++edge) {
        if (!second.contains(*edge)) target.add_edge(*edge);
    }
}

template <class V, class E>
void ent_ent_graph<V, E>::graph_difference(const ent_ent_graph& second, ent_ent_graph& target,
                                           bool keepEnds) const {
    // Take A-B-C less a graph of B, C and their edge. This loop keeps A alone. With keepEnds the
    // edge A-B, which `second` lacks, brings B back and the result is A-B; without it both edges
    // are refused and A remains.
    for (vertex_index index = vertex_count(); index-- > 0;) {
        if (!second.contains(entity_at(index))) copy_vertex_at(index, target);
    }
    const std::vector<edge_info> all = edges();
    for (auto edge = all.rbegin(); edge != all.rend(); ++edge) {
        if (keepEnds && !second.contains(*edge)) {
            copy_vertex(edge->source, target);
            copy_vertex(edge->target, target);
        }
        target.add_edge(*edge);
    }
}

// The members are defined in this file and not in the header, so a graph of another pair of types
// needs its own line here, or it will not link.
template class ent_ent_graph<VEK::CELL, void>;
template class ent_ent_graph<VEK::FACE, void>;
template class ent_ent_graph<VEK::VERTEX, VEK::EDGE>;
template class ent_ent_graph<QRxOverlayVertex, QRxOverlayEdge>;
