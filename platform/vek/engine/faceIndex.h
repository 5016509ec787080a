#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include <Bnd_Box.hxx>
#include <gp_Pnt.hxx>

#include "platform/vek/model/fwd.h"

namespace VEK::engine {

struct FaceBoxes;

/// Finds among the faces of a shell those whose boxes meet a region, or lie nearest a point, and reads only
/// the boxes near it. A tree holds the faces of some earlier version; the faces made since are read one by
/// one, and those gone since are skipped. Once those are many the tree is made again, so that a version costs
/// about what changed in it. Gives exactly the faces that a reading of every box gives.
class FaceIndex {
public:
    /// Over all the faces of `boxes`.
    explicit FaceIndex(const FaceBoxes& boxes);
    /// `old` at the next version, whose boxes are `now`: the faces `gone` are no longer there or no longer
    /// have the boxes that they had, and those at the positions `made` in `now` are new or have new boxes.
    FaceIndex(const FaceIndex& old, std::span<const FACE* const> gone, std::span<const std::size_t> made,
              const FaceBoxes& now);
    ~FaceIndex();

    /// Visits each face whose box `meets`, which must also hold of every box round one that it holds of.
    void select(const std::function<bool(const Bnd_Box&)>& meets,
                const std::function<void(FACE*, const Bnd_Box&)>& visit) const;
    /// Visits the faces in the order of how far their boxes lie from `point`, nearest first, for as long as
    /// `visit` returns true. It is given that distance.
    void nearest(const gp_Pnt& point, const std::function<bool(FACE*, const Bnd_Box&, double)>& visit) const;

private:
    struct Entry {
        FACE* face;
        Bnd_Box box;
    };
    struct Tree;

    bool is_gone(const FACE* face) const;

    std::shared_ptr<const Tree> m_tree;
    /// Sorted. Faces of the tree that this version does not have as the tree has them.
    std::vector<const FACE*> m_gone;
    /// Read one by one: the faces made since the tree, and those whose boxes are void or open.
    std::vector<Entry> m_loose;
};

/// How far `point` lies from `box`, and zero within it.
double distance_to(const Bnd_Box& box, const gp_Pnt& point);

}  // namespace VEK::engine
