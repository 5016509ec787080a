/*
 * Keeps meshes and selections together with their undo history. An item points to an immutable
 * state, and a step lists items with the state that each has on the other side of that step.
 * replace() goes through commit(), which swaps the new states in and so leaves the old ones in the
 * step. move_to() walks along the steps and swaps again, so one exchange serves for both undo and
 * redo.
 */
#include "platform/mesh/detail/context.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "platform/os/debugOutput.h"

namespace PSC {
namespace {

std::atomic<bool> g_journal_changes = false;
std::atomic<bool> g_journal_rolls = false;

void journal(bool enabled, const std::wstring& what, std::size_t node) {
    if (enabled) OutputDebugStringW(L"mesh: " + what + L", at node " + std::to_wstring(node) + L"\n");
}

}  // namespace

const TriangleMesh& MESH::data() const {
    static const TriangleMesh kEmpty;
    return exists() ? *static_cast<const TriangleMesh*>(state()) : kEmpty;
}

const SearchTree& MESH::tree() const {
    // Built on first use. The tree keeps a reference to the data, so on_changed() has to drop it
    // at each change of state.
    if (!tree_) tree_ = std::make_unique<SearchTree>(data());
    return *tree_;
}

Ids SELECTION::triangles() const {
    Ids ids = exists() ? *static_cast<const Ids*>(state()) : Ids();
    // A roll can bring back a selection from before an edit that was made with history off.
    if (mesh_->exists()) std::erase_if(ids, [&](Id id) { return id >= mesh_->data().triangles.size(); });
    return ids;
}

// The empty root makes index 0 valid before the first edit and gives the starting point a node to
// return to.
CONTEXT::CONTEXT() : steps_{std::make_shared<Step>()} {}

void CONTEXT::set_journal(bool changes, bool rolls) {
    g_journal_changes = changes;
    g_journal_rolls = rolls;
}

MESH* CONTEXT::add_mesh(TriangleMesh data) {
    MESH* mesh = meshes_.emplace_back(std::make_shared<MESH>(*this)).get();
    replace(mesh, std::move(data));
    return mesh;
}

SELECTION* CONTEXT::add_selection(MESH* mesh, Ids triangles) {
    SELECTION* selection = selections_.emplace_back(std::make_shared<SELECTION>(*this, mesh)).get();
    replace(selection, std::move(triangles));
    return selection;
}

void CONTEXT::replace(MESH* mesh, TriangleMesh data) {
    commit({{mesh, std::make_shared<TriangleMesh>(std::move(data))}});
}

void CONTEXT::replace(MESH* mesh, const Derived& derived) {
    Step step{{mesh, std::make_shared<TriangleMesh>(mesh->data(), derived)}};
    for (const std::shared_ptr<SELECTION>& selection : selections_) {
        if (selection->mesh() != mesh || !selection->exists()) continue;
        const Ids before = selection->triangles();
        Ids after = derived.soup.all_triangles();
        // A new triangle is selected if its source was: with 2 and 5 selected and the sources 0,
        // 2, 2, 5, the selection becomes 1, 2, 3. The search relies on `before` ascending.
        std::erase_if(after, [&](Id id) { return !std::ranges::binary_search(before, derived.sources[id]); });
        step.push_back({selection.get(), std::make_shared<Ids>(std::move(after))});
    }
    commit(std::move(step));
}

void CONTEXT::replace(SELECTION* selection, Ids triangles) {
    if (selection->exists() && selection->triangles() == triangles) return;
    commit({{selection, std::make_shared<Ids>(std::move(triangles))}});
}

void CONTEXT::erase(Item* item) {
    Step removal{{item, nullptr}};
    exchange(removal);
    // Steps hold plain pointers, so destroy() can free a selection only after this. Steps left
    // empty stay in the list, which keeps current_ right.
    for (const std::shared_ptr<Step>& step : steps_)
        std::erase_if(*step, [&](const Change& change) { return change.item == item; });
}

void CONTEXT::destroy(SELECTION* selection) {
    erase(selection);
    std::erase_if(selections_, [&](const std::shared_ptr<SELECTION>& own) { return own.get() == selection; });
}

std::vector<MESH*> CONTEXT::meshes() const {
    std::vector<MESH*> present;
    for (const std::shared_ptr<MESH>& mesh : meshes_) {
        if (mesh->exists()) present.push_back(mesh.get());
    }
    return present;
}

void CONTEXT::exchange(Step& step) {
    for (auto& [item, state] : step) {
        item->on_changed();
        item->state_.swap(state);
    }
}

void CONTEXT::commit(Step step) {
    exchange(step);
    if (history_enabled_) {
        // Cuts off the steps that could be redone, and their nodes expire. With current_ at 2 of
        // five steps, three remain and the new one gets index 3.
        steps_.resize(++current_);
        steps_.push_back(std::make_shared<Step>(std::move(step)));
    }
    journal(g_journal_changes, L"changed", current_);
}

HISTORY_NODE CONTEXT::current_node() const {
    HISTORY_NODE node;
    node.step_ = steps_[current_];
    return node;
}

bool CONTEXT::move_to(const HISTORY_NODE& node) {
    // An expired node locks to null, which matches no step, so it is refused.
    const auto found = std::ranges::find(steps_, node.step_.lock().get(),
                                         [](const auto& step) -> const void* { return step.get(); });
    if (found == steps_.end()) return false;
    // Going from 3 to 1 exchanges steps 3 and 2; going back exchanges 2 and 3. The root is never
    // exchanged.
    const std::size_t target = found - steps_.begin();
    while (current_ > target) exchange(*steps_[current_--]);
    while (current_ < target) exchange(*steps_[++current_]);
    journal(g_journal_rolls, L"rolled", current_);
    return true;
}

bool CONTEXT::are_equal(const HISTORY_NODE& a, const HISTORY_NODE& b) {
    // Compares ownership, not addresses, so it also tells expired nodes apart.
    return !a.step_.owner_before(b.step_) && !b.step_.owner_before(a.step_);
}

}  // namespace PSC
