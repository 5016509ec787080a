#pragma once

#include <memory>
#include <optional>

#include "platform/mesh/detail/triangleMesh.h"

namespace PSC {

/// Finds the triangles of a mesh by place. Those without area are never found. The mesh must outlive it.
class SearchTree {
public:
    struct Foot {
        Vec point;
        Id triangle;
    };

    explicit SearchTree(const Soup& mesh);
    ~SearchTree();

    std::optional<Foot> nearest(const Vec& point) const;
    /// Nearest first. A triangle that the ray runs along is not hit.
    Ids hits(const Vec& origin, const Vec& direction) const;
    /// In ascending order.
    Ids within(const Vec& point, double radius) const;

private:
    struct Tree;
    const Soup& mesh_;
    std::unique_ptr<Tree> tree_;
};

}  // namespace PSC
