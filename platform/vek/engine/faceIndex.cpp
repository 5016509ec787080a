/*
 * Answers box queries over a shell's faces from a bounding tree and a short list of loose entries.
 * A new version shares the tree of the one before it and differs only in its loose entries and in
 * the list of tree faces to skip, until the changes are so many that a new tree is built. Both
 * searches read the loose entries and the tree together, and check only tree entries against the
 * skip list.
 */
#include "platform/vek/engine/faceIndex.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include <BVH_BoxSet.hxx>
#include <BVH_LinearBuilder.hxx>
#include <Bnd_Tools.hxx>
#include <Precision.hxx>

#include "platform/vek/engine/entityShapes.h"

namespace VEK::engine {
namespace {

/// Fewer changes than this never make the tree again, and more than this many times the root of the number
/// of faces always do: a version then copies about as many entries as it reads.
constexpr std::size_t kFewChanges = 64;
// Up to 1024 indexed faces the limit is 64 changes, as 2 * 32 = 64; with 10,000 faces it is 2 *
// 100 = 200.
constexpr double kChangesPerRoot = 2;

// An open box would stretch every node above it to infinity, and a void one has no corners to
// give; such faces stay loose.
bool is_indexable(const Bnd_Box& box) { return !box.IsVoid() && !box.IsOpen(); }

}  // namespace

// Never changed once built, which lets several versions point to the same one.
struct FaceIndex::Tree {
    opencascade::handle<BVH_Tree<double, 3>> nodes;
    /// In the order of the tree's leaves.
    std::vector<Entry> entries;

    /// A node's box a little larger than the union of those below, so that no rounding leaves one out.
    Bnd_Box box_of(int node) const {
        const BVH_Vec3d& low = nodes->MinPoint(node);
        const BVH_Vec3d& high = nodes->MaxPoint(node);
        Bnd_Box box;
        box.Update(low.x(), low.y(), low.z(), high.x(), high.y(), high.z());
        box.Enlarge(Precision::Confusion());
        return box;
    }
};

// For a box from 0 to 2 on each axis and the point (5, 6, 1), the axes give 3, 4 and 0, so the
// distance is 5. Void and open boxes go to `Bnd_Box::Distance`, because `Get` throws on a void
// box.
double distance_to(const Bnd_Box& box, const gp_Pnt& point) {
    if (!is_indexable(box)) {
        Bnd_Box at;
        at.Add(point);
        return box.Distance(at);
    }
    double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
    box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
    const auto out = [](double c, double low, double high) { return std::max({low - c, c - high, 0.0}); };
    const double x = out(point.X(), xmin, xmax), y = out(point.Y(), ymin, ymax),
                 z = out(point.Z(), zmin, zmax);
    return std::sqrt(x * x + y * y + z * z);
}

FaceIndex::FaceIndex(const FaceBoxes& boxes) {
    BVH_BoxSet<double, 3, int> set(new BVH_LinearBuilder<double, 3>());
    std::vector<Entry> indexed;
    for (std::size_t i = 0; i < boxes.faces.size(); ++i) {
        const Bnd_Box& box = boxes.boxes[i];
        if (!is_indexable(box)) {
            m_loose.push_back({boxes.faces[i], box});
            continue;
        }
        set.Add(static_cast<int>(indexed.size()), Bnd_Tools::Bnd2BVH(box));
        indexed.push_back({boxes.faces[i], box});
    }
    // `m_tree` stays null when no box can be indexed, so a tree that exists has at least its root,
    // node 0.
    if (indexed.empty()) return;
    auto tree = std::make_shared<Tree>();
    tree->nodes = set.BVH();
    tree->entries.reserve(indexed.size());
    // Building the tree reorders the set, so this must follow `BVH()`. Afterwards entry k is the
    // primitive k that the leaves' ranges refer to.
    for (int k = 0; k < set.Size(); ++k) tree->entries.push_back(indexed[set.Element(k)]);
    m_tree = std::move(tree);
}

// A face with a new box has to be in both `gone` and `made`: the first hides its old entry in the
// tree, the second adds the new one. If it were only in `made`, a search could visit it twice,
// once with the old box.
FaceIndex::FaceIndex(const FaceIndex& old, std::span<const FACE* const> gone,
                     std::span<const std::size_t> made, const FaceBoxes& now) {
    const std::size_t indexed = old.m_tree ? old.m_tree->entries.size() : 0;
    // Loose and skipped entries carried over count too, since each version copies them and each
    // search pays for them.
    const std::size_t changes = old.m_loose.size() + old.m_gone.size() + gone.size() + made.size();
    const double limit =
        std::max<double>(kFewChanges, kChangesPerRoot * std::sqrt(static_cast<double>(indexed)));
    if (static_cast<double>(changes) > limit) {
        *this = FaceIndex(now);
        return;
    }
    m_tree = old.m_tree;
    m_gone = old.m_gone;
    m_gone.insert(m_gone.end(), gone.begin(), gone.end());
    // `is_gone` searches by halves and needs the order. Faces here that were never in the tree do
    // no harm, as only tree entries are checked.
    std::ranges::sort(m_gone);
    m_gone.erase(std::unique(m_gone.begin(), m_gone.end()), m_gone.end());
    // A loose face that went, or was made again, leaves its entry behind.
    std::vector<const FACE*> left(gone.begin(), gone.end());
    for (const std::size_t i : made) left.push_back(now.faces[i]);
    std::ranges::sort(left);
    for (const Entry& entry : old.m_loose) {
        if (!std::ranges::binary_search(left, entry.face)) m_loose.push_back(entry);
    }
    for (const std::size_t i : made) m_loose.push_back({now.faces[i], now.boxes[i]});
}

FaceIndex::~FaceIndex() = default;

bool FaceIndex::is_gone(const FACE* face) const { return std::ranges::binary_search(m_gone, face); }

void FaceIndex::select(const std::function<bool(const Bnd_Box&)>& meets,
                       const std::function<void(FACE*, const Bnd_Box&)>& visit) const {
    for (const Entry& entry : m_loose) {
        if (meets(entry.box)) visit(entry.face, entry.box);
    }
    if (!m_tree) return;
    const BVH_Tree<double, 3>& nodes = *m_tree->nodes;
    std::vector<int> stack{0};
    while (!stack.empty()) {
        const int node = stack.back();
        stack.pop_back();
        // A node that fails drops everything below it unread, which is right only if `meets` holds
        // for every box round one that it accepts.
        if (!meets(m_tree->box_of(node))) continue;
        if (!nodes.IsOuter(node)) {
            stack.push_back(nodes.Child<1>(node));
            stack.push_back(nodes.Child<0>(node));
            continue;
        }
        // `EndPrimitive` is the last index itself, not one past it.
        for (int k = nodes.BegPrimitive(node); k <= nodes.EndPrimitive(node); ++k) {
            const Entry& entry = m_tree->entries[k];
            if (meets(entry.box) && !is_gone(entry.face)) visit(entry.face, entry.box);
        }
    }
}

// Whatever has the least distance is taken first, and a node is replaced by its contents. With a
// node at 2 that holds an entry at 5, and a loose entry at 3, the node is opened first, then the
// loose entry is visited at 3 and the other at 5.
void FaceIndex::nearest(const gp_Pnt& point,
                        const std::function<bool(FACE*, const Bnd_Box&, double)>& visit) const {
    // What waits is a node of the tree, an entry of the tree, or a loose entry, each with how far it lies at
    // least: a node lies no farther than anything below it.
    enum class Kind { kNode, kEntry, kLoose };
    struct Waiting {
        double distance;
        Kind kind;
        int index;
        bool operator>(const Waiting& other) const { return distance > other.distance; }
    };
    std::priority_queue<Waiting, std::vector<Waiting>, std::greater<>> waiting;
    for (std::size_t i = 0; i < m_loose.size(); ++i)
        waiting.push({distance_to(m_loose[i].box, point), Kind::kLoose, static_cast<int>(i)});
    if (m_tree) waiting.push({distance_to(m_tree->box_of(0), point), Kind::kNode, 0});
    while (!waiting.empty()) {
        const Waiting next = waiting.top();
        waiting.pop();
        if (next.kind == Kind::kLoose) {
            const Entry& entry = m_loose[next.index];
            if (!visit(entry.face, entry.box, next.distance)) return;
        } else if (next.kind == Kind::kEntry) {
            const Entry& entry = m_tree->entries[next.index];
            // A skipped face does not end the search; only a false from `visit` does.
            if (!is_gone(entry.face) && !visit(entry.face, entry.box, next.distance)) return;
        } else if (const BVH_Tree<double, 3>& nodes = *m_tree->nodes; nodes.IsOuter(next.index)) {
            for (int k = nodes.BegPrimitive(next.index); k <= nodes.EndPrimitive(next.index); ++k)
                waiting.push({distance_to(m_tree->entries[k].box, point), Kind::kEntry, k});
        } else {
            for (const int child : {nodes.Child<0>(next.index), nodes.Child<1>(next.index)})
                waiting.push({distance_to(m_tree->box_of(child), point), Kind::kNode, child});
        }
    }
}

}  // namespace VEK::engine
