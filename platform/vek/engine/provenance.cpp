/*
 * Keeps, for a change to a shape, two maps that mirror each other: from a result to what it came
 * from, and from an input to what came of it. Entries reach both through `link`, which drops
 * repeats, and `then` takes entries out of both where a second change replaces an intermediate
 * shape. Loops go through `m_targets`, since the maps hash by address and their order can differ
 * from run to run.
 */
#include "platform/vek/engine/provenance.h"

#include <algorithm>

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepTools_History.hxx>
#include <TopExp_Explorer.hxx>

namespace VEK::engine {
namespace {

// `History` is deduced as const for `BRepTools_History` but not for the maker, whose `Modified`
// and `Generated` are not const members.
template <class History>
Provenance read_history(History& history, const TopoDS_Shape& input, Role generated) {
    Provenance provenance;
    for (const TopoDS_Shape& from : parts_in(input)) {
        for (const TopoDS_Shape& to : history.Modified(from)) provenance.add_modified(from, to);
        for (const TopoDS_Shape& to : history.Generated(from)) provenance.add_generated(from, to, generated);
    }
    return provenance;
}

/// The kind of the members that a container stands for.
TopAbs_ShapeEnum member_type(const TopoDS_Shape& shape) {
    // Faces win over edges, so a shell yields its faces and not their edges. An empty compound
    // falls through to vertices, of which the caller then finds none.
    if (TopExp_Explorer(shape, TopAbs_FACE).More()) return TopAbs_FACE;
    return TopExp_Explorer(shape, TopAbs_EDGE).More() ? TopAbs_EDGE : TopAbs_VERTEX;
}

}  // namespace

Provenance Provenance::of(BRepBuilderAPI_MakeShape& maker, const TopoDS_Shape& input, Role generated) {
    return read_history(maker, input, generated);
}

Provenance Provenance::of(const BRepTools_History& history, const TopoDS_Shape& input, Role generated) {
    return read_history(history, input, generated);
}

void Provenance::add_modified(const TopoDS_Shape& from, const TopoDS_Shape& to) {
    add_generated(from, to, Role::Modified);
}

void Provenance::add_generated(const TopoDS_Shape& from, const TopoDS_Shape& to, Role role) {
    if (from.IsNull() || to.IsNull()) return;
    if (to.ShapeType() == TopAbs_FACE || to.ShapeType() == TopAbs_EDGE || to.ShapeType() == TopAbs_VERTEX) {
        const bool other_kind = to.ShapeType() != from.ShapeType();
        // Identity cannot pass between kinds: an edge reported as modified into a face is recorded
        // as `Role::Generated`.
        return link(from, to, role == Role::Modified && other_kind ? Role::Generated : role);
    }
    for (TopExp_Explorer member(to, member_type(to)); member.More(); member.Next()) {
        const bool other_kind = member.Current().ShapeType() != from.ShapeType();
        link(from, member.Current(), role == Role::Modified && other_kind ? Role::Generated : role);
    }
}

void Provenance::link(const TopoDS_Shape& from, const TopoDS_Shape& to, Role role) {
    const auto [entry, is_new] = m_origins.try_emplace(to);
    if (is_new) m_targets.push_back(to);
    const auto same = [&](const Origin& origin) { return origin.role == role && origin.shape.IsSame(from); };
    // One origin may stand under two roles, but the same pair in the same role is kept once.
    // Orientation does not count, so a reversed `to` joins the entry made first.
    if (std::ranges::any_of(entry->second, same)) return;
    entry->second.push_back({from, role});
    m_descendants[from].push_back({to, role});
}

void Provenance::add(const Provenance& other) {
    for (const TopoDS_Shape& to : other.m_targets) {
        for (const Origin& origin : other.origins(to)) link(origin.shape, to, origin.role);
    }
    m_shown.insert(other.m_shown.begin(), other.m_shown.end());
    m_hidden.insert(other.m_hidden.begin(), other.m_hidden.end());
}

// With A modified into B here and B into C by `next`, the chain records C from B and C from A, and
// drops B from A, so that A leads to the final shape.
Provenance Provenance::then(const Provenance& next) const {
    Provenance chain;
    chain.add(*this);
    for (const TopoDS_Shape& to : next.m_targets) {
        for (const Origin& middle : next.origins(to)) {
            // The middle shape can be an input that this change left alone, whatever else became it.
            chain.link(middle.shape, to, middle.role);
            for (const Origin& first : origins(middle.shape)) {
                chain.link(first.shape, to, compose(first.role, middle.role));
            }
            // A generated shape is a new entity, so the marks of its progenitor do not pass to it.
            if (middle.role != Role::Modified) continue;
            if (is_shown(middle.shape)) chain.show(to);
            if (is_hidden(middle.shape)) chain.hide(to);
        }
    }
    for (const TopoDS_Shape& to : m_targets) {
        // `images` gives back `to` itself where `next` has no entry, so shapes that `next` does
        // not mention keep theirs.
        if (next.images(to).front().IsSame(to)) continue;
        for (const Origin& first : origins(to)) {
            std::erase_if(chain.m_descendants[first.shape],
                          [&](const Origin& old) { return old.shape.IsSame(to); });
        }
        // The key stays in `m_targets` with an empty list, so loops over its origins do nothing.
        chain.m_origins[to].clear();
    }
    chain.m_shown.insert(next.m_shown.begin(), next.m_shown.end());
    chain.m_hidden.insert(next.m_hidden.begin(), next.m_hidden.end());
    return chain;
}

Provenance Provenance::as(Role role) const {
    Provenance renamed;
    for (const TopoDS_Shape& to : m_targets) {
        for (const Origin& origin : origins(to)) {
            renamed.link(origin.shape, to, origin.role == Role::Modified ? role : origin.role);
        }
    }
    renamed.m_shown = m_shown;
    renamed.m_hidden = m_hidden;
    return renamed;
}

std::span<const Provenance::Origin> Provenance::origins(const TopoDS_Shape& to) const {
    const auto entry = m_origins.find(to);
    // This is a view into the map: linking another origin to the same shape can invalidate it.
    return entry == m_origins.end() ? std::span<const Origin>() : entry->second;
}

std::vector<TopoDS_Shape> Provenance::descendants(const TopoDS_Shape& from, bool modified) const {
    std::vector<TopoDS_Shape> shapes;
    if (const auto entry = m_descendants.find(from); entry != m_descendants.end()) {
        for (const Origin& descendant : entry->second) {
            if ((descendant.role == Role::Modified) == modified) shapes.push_back(descendant.shape);
        }
    }
    return shapes;
}

std::vector<TopoDS_Shape> Provenance::images(const TopoDS_Shape& from) const {
    std::vector<TopoDS_Shape> shapes = descendants(from, true);
    // The list is thus never empty, and callers may take `front()` unchecked.
    if (shapes.empty()) shapes.push_back(from);
    return shapes;
}

std::vector<TopoDS_Shape> Provenance::generated(const TopoDS_Shape& from) const {
    return descendants(from, false);
}

Result working_copy(const TopoDS_Shape& shape, bool share_geometry) {
    BRepBuilderAPI_Copy copier(shape, /*copyGeom=*/!share_geometry);
    Result copy{copier.Shape(), {}};
    for (const TopoDS_Shape& part : parts_in(shape)) {
        // The maps ignore orientation, but `images` hands out the stored shape, so the copy is
        // given the orientation of its original.
        copy.provenance.add_modified(part, copier.ModifiedShape(part).Oriented(part.Orientation()));
    }
    return copy;
}

}  // namespace VEK::engine
