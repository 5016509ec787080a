#pragma once

#include <vector>

#include <BOPAlgo_Builder.hxx>
#include <TopoDS_Shape.hxx>

#include "platform/vek/engine/provenance.h"

namespace VEK::engine {

/// The regions of space that faces divide it into, as the engine's volume maker finds them: its general fuse
/// splits the arguments where they meet, and each region but the outside becomes a solid of the pieces round
/// it. Faces of one argument are not split by each other, and inner faces are left out. Unlike the engine's
/// own, it never has the engine classify a solid that holds a face twice, which its classifier loses memory
/// over: a region that lies on both sides of a piece, in one shell or in two, holds it both ways. It keeps no
/// history unless `SetToFillHistory` asks for it. Like `Fuse`, it reports an error where the fuse splits an
/// edge to a piece of no length, or gives a face pieces that no longer cover it. Use it inside a guard.
class Volumes : public BOPAlgo_Builder {
public:
    Volumes();

    /// Each region as the engine's solid builder makes it, with every piece round it once for each side that
    /// faces it. `Shape()` has the same solids without the pieces that they lie on both sides of.
    const std::vector<TopoDS_Shape>& regions() const { return m_regions; }

protected:
    void CheckData() override;
    /// Once the pieces are made, makes the regions, and then settles the tolerances of their edges and
    /// vertices as the engine settles those of its results.
    void PostTreat(const Message_ProgressRange& range) override;

private:
    std::vector<TopoDS_Shape> m_regions;
};

/// The material of the solids of `blank` that lies outside those of `tool`, as a compound of solids: the
/// regions that `Volumes` divides their faces into that lie in the blank and not in the tool. A region tells
/// which side of a body it lies on by a face of that body round it, or else by where a point of it lies. The
/// provenance says which faces of both the pieces come from. Leaves both as they are. Fails with `failure`
/// where the engine reports an error. Use it inside a guard.
Result subtracted(const TopoDS_Shape& blank, const TopoDS_Shape& tool, int failure);

/// `shell` without the faces that it holds both ways, one pair at a time. Such a face bounds no material, and
/// the engine's solid classifiers lose memory over it.
TopoDS_Shape without_fins(const TopoDS_Shape& shell);

}  // namespace VEK::engine
