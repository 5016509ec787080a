#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <gp_Pnt.hxx>

#include "platform/vek/ops/blend/edgeBlend.h"

// Blends are recognised from their geometry alone: a cylinder, torus or pipe that is tangent to a face on
// either side.
namespace VEK::ops {

/// A run of blend faces that one ball left behind.
struct BlendSequence {
    /// Why the sequence is in its network.
    enum class Reach {
        Seed,       ///< It holds a seed face.
        Corner,     ///< It shares a vertex blend with such a sequence, or with another of this reach.
        Dependent,  ///< It rests on or cuts another sequence, or is tied to one that does.
    };

    std::vector<TopoDS_Face> faces;  ///< From start to end.
    /// The faces that it rests on, as seen from outside when going from start to end.
    std::vector<TopoDS_Face> left;
    std::vector<TopoDS_Face> right;
    /// The faces of other blends that it is cut by.
    std::vector<TopoDS_Face> mitred;
    /// The vertex blends at its ends, or null.
    TopoDS_Face start_corner;
    TopoDS_Face end_corner;

    BlendProfile profile = BlendProfile::Round;  ///< Round or chamfer.
    /// What `restore_blends` builds: change it to resize the blend.
    SizeLaw size;
    std::optional<SizeLaw> right_size;
    bool convex = true;
    double extent = 0.0;  ///< The largest size that it was found with.
    gp_Pnt middle;        ///< A point of the blend half-way along.
    Reach reach = Reach::Seed;
};

/// Blends that can only be taken off together.
struct BlendNetwork {
    std::vector<BlendSequence> sequences;

    /// The faces of the sequences and their vertex blends, each once.
    std::vector<TopoDS_Face> faces() const;
};

/// The engine parameter of a blend face that runs across it.
enum class CrossParameter { None, U, V };

/// Answers questions about the blends of one shape, and remembers what it has found.
class BlendRecogniser {
public:
    /// Geometry does not tell a chamfer from any other face: `is_chamfer` can, and without it there are none.
    explicit BlendRecogniser(const TopoDS_Shape& shape,
                             std::function<bool(const TopoDS_Face&)> is_chamfer = {});
    ~BlendRecogniser();

    /// Whether `face` is a face of a sequence, or a vertex blend.
    bool is_blend(const TopoDS_Face& face) const;
    /// `None` for a vertex blend, a chamfer and a face that is no blend.
    CrossParameter cross_parameter(const TopoDS_Face& face) const;

    /// The network of those of `seeds` that are blends.
    BlendNetwork network_of(std::span<const TopoDS_Face> seeds) const;
    /// The network of the blends that rest on any of `faces`: what has to come off before those can move.
    BlendNetwork network_on(std::span<const TopoDS_Face> faces) const;

private:
    class Search;
    std::unique_ptr<Search> m_search;
};

}  // namespace VEK::ops
