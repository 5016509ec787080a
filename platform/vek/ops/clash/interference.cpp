/*
 * Two box trees are searched together for pairs of elements, and each measured pair narrows the
 * gap that the search still cares about. Meetings and the closest approach are two uses of that
 * one search. For an interference, the elements that meet are split against each other in a single
 * fuse, and the pieces of each model are then placed inside, outside or on the wall of the other.
 * Both sides must be classified before either is asked about depth or enclosure, since those
 * answers combine what the two have recorded.
 */
#include "platform/vek/ops/clash/interference.h"

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/probe.h"

namespace VEK::ops::clash {
namespace {

using Node = BoxTree::Node;

/// The box of a curved face says little of where the face is, and a mesh can have thousands of triangles in
/// it. One distance from the middle of many rules them all out.
double distance_bound(const PlacedModel& first, const Node& a, const PlacedModel& second, const Node& b) {
    // A distance has no order, so the mixed case is turned to have the exact model first, and the
    // rest deals with that one only.
    if (first.is_mesh() && !second.is_mesh()) return distance_bound(second, b, first, a);
    const double between_boxes = distance_between(a.bounds, b.bounds);
    // Inner nodes of the exact tree hold no element to measure from, and two models of the same
    // sort gain nothing here, so the boxes have to do.
    if (first.is_mesh() || !second.is_mesh() || !a.is_leaf) return between_boxes;
    const Element& exact = first.elements()[a.index];
    const vector away = b.bounds.mid() - exact.foot(b.bounds.mid());
    // The ball about the middle of `b` with half its diagonal as radius holds the whole box. With
    // the middle 10 from the face and a diagonal of 4, nothing in the box is nearer than 8, even
    // if the face's own box covers it and the distance between the boxes is 0.
    const double round_middle = std::max(between_boxes, away.len() - b.bounds.diagonal().len() / 2);
    if (!b.is_leaf || away.is_zero()) return round_middle;
    // Beside a convex face, the gap between two planes is all but the distance itself.
    const unit_vector across(away);
    // Each element lies wholly behind its own plane square to `across`, so the gap between the
    // planes is a lower bound in whatever direction is taken. It is negative where the planes do
    // not part the two, and then the maximum drops it.
    return std::max(round_middle,
                    dot(second.elements()[b.index].farthest(-across) - exact.farthest(across), across));
}

/// `visit` returns the gap that is still of interest.
void search_gaps(const PlacedModel& first, const PlacedModel& second, double reach,
                 const std::function<double(const Approach&)>& visit) {
    const auto bound = [&](const Node& a, const Node& b) {
        // The dearer bound is worked out only for boxes nearer than `reach`. For the others
        // `reach` itself is a true lower bound.
        return distance_between(a.bounds, b.bounds) < reach ? distance_bound(first, a, second, b) : reach;
    };
    first.tree().search(second.tree(), reach, bound, [&](std::size_t a, std::size_t b) {
        const ElementPair pair{&first.elements()[a], &second.elements()[b]};
        // The assignment matters as much as the result: `bound` holds `reach` by reference, so
        // each visit tightens the test for the pairs that follow.
        return reach = visit({pair, gap_between(*pair.first, *pair.second)});
    });
}

// A connected part that does not meet the other model lies wholly on one side of it, so one point
// speaks for the part.
bool has_seed(const PlacedModel& model, point_containment where, const PlacedModel& other) {
    return std::ranges::any_of(model.seeds(),
                               [&](const position& seed) { return other.containment_of(seed) == where; });
}

/// Where the pieces of one model lie, once the elements that meet the other have split each other.
class Side {
public:
    // `member` picks the half of each pair that belongs to this model. The seeds give a first
    // answer for parts that meet nothing; `classify` adds what the split pieces show.
    Side(const PlacedModel& model, const PlacedModel& other, const std::vector<ElementPair>& pairs,
         const Element* ElementPair::*member)
        : other_(other),
          enters_(has_seed(model, point_containment::kInside, other)),
          leaves_(has_seed(model, point_containment::kOutside, other)) {
        // An element is in as many pairs as it has meetings, but must go into the operand just
        // once.
        std::unordered_set<const Element*> seen;
        for (const ElementPair& pair : pairs) {
            if (seen.insert(pair.*member).second) elements_.push_back(pair.*member);
        }
        for (const Element* element : elements_) engine::add_to(operand_, element->shape());
        if (!model.has_material()) return;
        for (const Element* element : elements_) {
            if (element->bounds_material()) walls_.push_back(element);
        }
    }

    const TopoDS_Shape& operand() const { return operand_; }

    // The pieces must come from the same fuse that `classify` is given, because a coincident wall
    // is recognised by finding the same piece on both sides.
    engine::ShapeSet wall_pieces(const engine::Fuse& fuse) const {
        engine::ShapeSet pieces;
        for (const Element* wall : walls_) {
            for (const TopoDS_Face& piece : face_pieces(fuse, *wall)) pieces.insert(piece);
        }
        return pieces;
    }

    void classify(const engine::Fuse& fuse, const engine::ShapeSet& other_walls) {
        for (const Element* element : elements_) {
            const std::vector<TopoDS_Face> pieces = face_pieces(fuse, *element);
            for (const TopoDS_Face& piece : pieces) classify_face(element, piece, other_walls);
            // An element without faces, such as a wire's edge, is judged by the middle of each
            // piece of its edges. The fuse has cut these where they meet the other model's
            // elements, so one point stands for a piece.
            if (!pieces.empty()) continue;
            for (const TopoDS_Edge& edge : engine::edges_in(element->shape())) {
                for (const TopoDS_Edge& piece : fuse.pieces(edge))
                    classify_point(element, engine::point_along(piece, 0.5).point);
            }
        }
    }

    bool is_deep(const Element* element) const { return deep_.contains(element); }
    bool overlaps() const { return enters_ || !deep_.empty(); }
    // Two equal solids in the same place count as enclosed: their seeds lie on each other's
    // boundary, so neither enters nor leaves, while their coinciding walls make both deep.
    bool is_enclosed_by(const Side& other) const { return overlaps() && !leaves_ && !other.enters_; }

private:
    static std::vector<TopoDS_Face> face_pieces(const engine::Fuse& fuse, const Element& element) {
        std::vector<TopoDS_Face> pieces;
        for (const TopoDS_Face& face : engine::faces_in(element.shape()))
            std::ranges::copy(fuse.pieces(face), std::back_inserter(pieces));
        return pieces;
    }

    void classify_face(const Element* element, const TopoDS_Face& piece,
                       const engine::ShapeSet& other_walls) {
        const auto shared = other_walls.find(piece);
        // A piece that is also a wall of the other model lies on its boundary, where containment
        // cannot tell an overlap from a contact. The orientations of the two walls decide instead.
        if (shared == other_walls.end()) {
            if (const auto inner = engine::inner_point(piece)) classify_point(element, inner->point);
        } else if (std::ranges::count(walls_, element) > 0) {
            // Walls that coincide have their material on the same side, or on opposite sides.
            if (shared->Orientation() == piece.Orientation())
                deep_.insert(element);
            else
                leaves_ = true;
        }
    }

    // A point on the boundary changes nothing. Both flags only ever go from false to true, so the
    // order of the pieces does not matter.
    void classify_point(const Element* element, const gp_Pnt& point) {
        const point_containment where = other_.containment_of(engine::from_engine(point));
        leaves_ = leaves_ || where == point_containment::kOutside;
        if (where != point_containment::kInside) return;
        enters_ = true;
        deep_.insert(element);
    }

    const PlacedModel& other_;
    // Whether some of this model was found in the other's material, and below, whether some was
    // found outside it. Both can hold at once.
    bool enters_;
    bool leaves_;
    std::vector<const Element*> elements_;
    std::vector<const Element*> walls_;
    std::unordered_set<const Element*> deep_;
    TopoDS_Shape operand_ = engine::empty_compound();
};

}  // namespace

std::vector<ElementPair> meetings(const PlacedModel& first, const PlacedModel& second, std::size_t most) {
    // Twice the length at which a gap counts as closed, so that a pair right at that limit is
    // still measured and `is_closed` has the last word.
    constexpr double kReach = 2 * resabs;
    std::vector<ElementPair> pairs;
    search_gaps(first, second, kReach, [&](const Approach& approach) {
        if (approach.gap.is_closed()) pairs.push_back(approach.elements);
        // Once enough pairs are found, a reach of 0 leaves no gap of interest.
        return pairs.size() < most ? kReach : 0;
    });
    return pairs;
}

bool has_part_inside(const PlacedModel& first, const PlacedModel& second) {
    return has_seed(first, point_containment::kInside, second) ||
           has_seed(second, point_containment::kInside, first);
}

std::optional<Approach> closest_approach_of(const PlacedModel& first, const PlacedModel& second,
                                            double reach) {
    // Boxes are a little too large, so that without this every pair at the same distance would be measured.
    constexpr double kTie = resabs / 2;
    std::optional<Approach> best;
    search_gaps(first, second, reach + resabs, [&](const Approach& approach) {
        // Until something is found the limit is the caller's reach, with a small allowance for
        // rounding. The search itself goes slightly further, so that a pair just at the limit is
        // not ruled out by its bound.
        if (approach.gap.length() <= (best ? best->gap.length() : reach + resmch)) best = approach;
        // Only a pair nearer by more than `kTie` is still worth measuring, so the result may
        // exceed the least gap by up to that much.
        return best ? best->gap.length() - kTie : reach + resabs;
    });
    return best;
}

Interference interference_of(const PlacedModel& first, const PlacedModel& second) {
    const std::vector<ElementPair> pairs = meetings(first, second);
    Side a(first, second, pairs, &ElementPair::first), b(second, first, pairs, &ElementPair::second);
    // Without material on either side there is no inside to find, and the costly fuse is left out.
    if (!pairs.empty() && (first.has_material() || second.has_material())) {
        const engine::Fuse fuse(std::array{a.operand(), b.operand()}, resabs);
        a.classify(fuse, b.wall_pieces(fuse));
        b.classify(fuse, a.wall_pieces(fuse));
    }
    std::vector<ElementPair> deep;
    for (const ElementPair& pair : pairs) {
        // The second test catches what has no material: two open sheets that cross are never deep
        // in each other, yet they overlap.
        if ((a.is_deep(pair.first) && b.is_deep(pair.second)) || pass_through(*pair.first, *pair.second))
            deep.push_back(pair);
    }
    // Enclosure goes first because an enclosed model also overlaps. A solid floating within
    // another has no pairs at all, but its seed is inside, so it is enclosed with an empty `deep`.
    if (a.is_enclosed_by(b) || b.is_enclosed_by(a)) return {Depth::kEnclosed, deep};
    if (a.overlaps() || b.overlaps() || !deep.empty()) return {Depth::kOverlap, deep};
    return {pairs.empty() ? Depth::kApart : Depth::kContact, {}};
}

}  // namespace VEK::ops::clash
