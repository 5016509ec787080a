#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/mesh/detail/search.h"
#include "platform/mesh/meshUtil.h"

namespace PSC {

/// What history keeps states of. The states are immutable, and null stands for "not there".
class Item : public std::enable_shared_from_this<Item> {
public:
    explicit Item(CONTEXT& owner) : owner_(&owner) {}
    virtual ~Item() = default;

    CONTEXT* owner() const { return owner_; }
    bool exists() const { return state_ != nullptr; }

protected:
    const void* state() const { return state_.get(); }

private:
    friend class CONTEXT;
    /// Drops what was derived from the former state.
    virtual void on_changed() {}

    CONTEXT* owner_;
    std::shared_ptr<const void> state_;
};

class MESH final : public Item {
public:
    using Item::Item;

    /// Empty while the mesh is not there.
    const TriangleMesh& data() const;
    const SearchTree& tree() const;

private:
    void on_changed() override { tree_.reset(); }

    mutable std::unique_ptr<SearchTree> tree_;
};

class SELECTION final : public Item {
public:
    SELECTION(CONTEXT& owner, MESH* mesh) : Item(owner), mesh_(mesh) {}

    MESH* mesh() const { return mesh_; }
    /// Ascending; none while the selection is not there.
    Ids triangles() const;

private:
    MESH* mesh_;
};

class CONTEXT {
public:
    CONTEXT();

    static void set_journal(bool changes, bool rolls);

    MESH* add_mesh(TriangleMesh data);
    SELECTION* add_selection(MESH* mesh, Ids triangles);
    /// For an edit that keeps the triangles' ids.
    void replace(MESH* mesh, TriangleMesh data);
    /// For any other; attributes and selections follow.
    void replace(MESH* mesh, const Derived& derived);
    /// `triangles` ascend.
    void replace(SELECTION* selection, Ids triangles);
    /// Takes the item out of the present and out of history. Its pointer stays valid.
    void erase(Item* item);
    /// The same, and frees it.
    void destroy(SELECTION* selection);

    /// Whether `item` is this context's, and is there.
    bool holds(const Item* item) const { return item && item->owner() == this && item->exists(); }
    std::vector<MESH*> meshes() const;

    bool history_enabled() const { return history_enabled_; }
    void enable_history(bool enable) { history_enabled_ = enable; }
    HISTORY_NODE current_node() const;
    bool move_to(const HISTORY_NODE& node);
    static bool is_alive(const HISTORY_NODE& node) { return !node.step_.expired(); }
    static bool are_equal(const HISTORY_NODE& a, const HISTORY_NODE& b);

private:
    /// An item's state on the far side of a step.
    struct Change {
        Item* item;
        std::shared_ptr<const void> state;
    };
    using Step = std::vector<Change>;

    void commit(Step step);
    static void exchange(Step& step);

    std::vector<std::shared_ptr<MESH>> meshes_;
    std::vector<std::shared_ptr<SELECTION>> selections_;
    /// The first is the empty root.
    std::vector<std::shared_ptr<Step>> steps_;
    std::size_t current_ = 0;
    bool history_enabled_ = true;
};

}  // namespace PSC
