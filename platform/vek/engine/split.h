#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/vek/engine/provenance.h"

namespace VEK::engine {

struct SplitOptions {
    /// Things within it of each other meet.
    double fuzz = 0;
    /// Without it `Split::provenance` is empty, and the engine records no history: for callers that read
    /// `images` alone.
    bool history = true;
};

/// The engine's splitter: cuts the objects wherever the tools meet them, and keeps all of the objects' pieces
/// and none of the tools'. It runs the general fuse underneath, with the same checks as `Fuse`, and leaves
/// objects and tools as they are. Use it inside the caller's guard.
class Split {
public:
    /// Fails with `failure` where the engine reports an error, splits an edge to a piece of no length, or
    /// gives a face pieces that no longer cover it. Without a number it fails as the engine does, with the
    /// number of the guard that it runs in.
    Split(std::span<const TopoDS_Shape> objects, std::span<const TopoDS_Shape> tools,
          std::optional<int> failure, SplitOptions options = {});
    ~Split();

    /// The pieces of the objects, in a compound.
    const TopoDS_Shape& shape() const;
    /// The pieces of a face, edge or vertex of an object or a tool; itself where it was not cut. They keep
    /// the engine's orientation: ask `runs_against` of each.
    std::vector<TopoDS_Shape> images(const TopoDS_Shape& part) const;
    /// Whether `piece`, an image of the face or edge `original`, runs the other way.
    bool runs_against(const TopoDS_Shape& piece, const TopoDS_Shape& original) const;
    /// Whether the engine warned that the face builder left edges of a tool unused: pieces then lack cuts
    /// that those edges would have made. The split is otherwise sound, so that is for the caller to judge.
    bool left_edges_unused() const;

    /// Each piece is modified from its original; the new edges and vertices are generated, with `role`,
    /// from the faces and edges that they cut.
    Provenance provenance(Role role = Role::Generated) const;

private:
    struct Run;
    std::unique_ptr<Run> m_run;
};

struct SectionOptions {
    /// Has the engine fit its intersection curves with splines, where it would otherwise keep its own walk.
    bool approximate = false;
};

/// Where `first` and `second` meet, as the engine's section finds it: a compound of the curves and the lone
/// points that they have in common. Leaves both as they are. Fails with `failure` where the engine reports an
/// error; without a number it fails as the engine does, with the number of the guard that it runs in.
TopoDS_Shape section(const TopoDS_Shape& first, const TopoDS_Shape& second, std::optional<int> failure,
                     SectionOptions options = {});

}  // namespace VEK::engine
