#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/vek/engine/provenance.h"
#include "platform/vek/ops/blend/sizeLaw.h"

namespace VEK::ops {

/// The cross-section of a blend.
enum class BlendProfile {
    Round,                ///< The arc of a rolling ball.
    CurvatureContinuous,  ///< Between the same contacts as a round, with the curvature of the faces there.
    Inverted,             ///< An arc about the edge itself.
    Chamfer,              ///< A line between points at given distances from the edge.
};

/// How three or more blends are joined at a vertex all of whose edges they replace.
enum class BlendCorner {
    RollingBall,  ///< By a sphere where one ball touches all the faces, else by a patch.
    Patch,        ///< By a patch.
    Mitre,        ///< They run on until they cut each other.
};

struct EdgeBlend {
    struct End {
        double stop = 0.0;     ///< The blend ends flat, this far short of the end of the chain.
        double setback = 0.0;  ///< The blend gives way to a corner patch this far from the vertex.
        BlendCorner corner = BlendCorner::RollingBall;
    };

    /// Tangent edges, in order, and oriented as the chain runs.
    std::vector<TopoDS_Edge> chain;
    BlendProfile profile = BlendProfile::Round;
    SizeLaw size;
    /// Where set, the size on the face to the right of the chain; `size` then is that on the left.
    std::optional<SizeLaw> right_size;
    End start;
    End end;
    /// A ball that runs off a face rolls on its edge, which stays; otherwise the next face trims the blend.
    bool roll_on_edges = false;
};

struct BlendOptions {
    /// Bosses and pockets that lie wholly in the strip that a blend replaces reach to the blend, and do not
    /// vanish.
    bool preserve_features = false;
};

struct BlendResult : engine::Result {
    struct Corner {
        TopoDS_Vertex vertex;
        std::vector<TopoDS_Face> faces;
    };

    /// The faces of each blend, in the order given.
    std::vector<std::vector<TopoDS_Face>> faces;
    std::vector<Corner> corners;
};

/// Replaces chains of edges of `shape` by blends: all of them, or it fails. The result is checked.
///
/// A blend may consume a face, cross holes, bosses and other blends, and cover only a part of a tangent
/// chain. The roads are tried in this order, until one gives a checked result:
///
/// | road | takes |
/// |---|---|
/// | 1. the engine's fillet or chamfer, proven | rounds and chamfers that it suits (below), on solids,
/// neither rolling on edges nor keeping features | | 2. wedges | all blends, and what road 1 refused | | 3.
/// wedges in two steps | blends of both convexities, the rarer convexity first | | 4. the engine's fillet or
/// chamfer | blends that it suits, checked; rounds proven as on road 1 but for being analytic, chamfers'
/// flats shown on their lines |
///
/// The engine suits blends of constant size over whole tangent chains with plain ends, round or chamfered,
/// whose chains no other sharp edge leaves tangentially. Road 1 keeps a result only where every new face lies
/// where its ball or its chamfer's lines put it, each corner of rounds is one ball and each corner of
/// chamfers a flat bounded by what was shown right, every old face lives on and each edge is covered from
/// end to end, and where a round between analytic faces is analytic. So rounds of different radii at a
/// corner, rounds that the engine fits further than 1e-5 off their ball, chamfers whose corners are not
/// flat, and blends that run over other faces, consume a face, cross a hole, end partly on a third face, keep
/// features, stop, set back or vary go to the wedges. Road 4 is kept for what the wedges cannot make, as the
/// blends of sheets; a round that it makes off its ball, as the engine's spline rounds between cylinders and
/// where the faces of a round become tangent are, or a chamfer off its lines, fails there too.
///
/// Fails with `error::kBadArgument`, `error::kBadBlendSize`, `error::kBlendChainNotSmooth`,
/// `error::kBlendCornerFailed`, `error::kBlendEdgeNotManifold`, `error::kBlendEdgeNotSharp`,
/// `error::kBlendNotAttached` or `error::kBlendTooLarge`.
BlendResult blend_edges(const TopoDS_Shape& shape, std::span<const EdgeBlend> blends,
                        const BlendOptions& options = {});

}  // namespace VEK::ops
