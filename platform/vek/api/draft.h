#pragma once

#include <vector>

#include "platform/vek/api/annotations.h"
#include "platform/vek/math/vector.h"

namespace VEK {

/// Where both sides of a parting tool have fixed edges: the side that gets the draft angle, while the other
/// takes the angle that meets it at the tool. The upper side lies along the pull.
enum class min_angle_side { kUpper = 0, kLower = 1, kBoth = 2 };

/// Tapers faces, and those that follow them smoothly, about fixed edges or a parting tool.
class KAPI_DRAFT final : public KAPI_ANNO_INTERFACE {
public:
    /// A positive angle narrows the material along `pull`.
    KAPI_DRAFT(BODY* body, const unit_vector& pull, double angle) : body_(body), pull_(pull), angle_(angle) {}

    /// Without them, the faces beside the fixed edges that do not look along the pull are drafted.
    outcome set_draft_faces(int count, FACE* const* faces);
    outcome set_fixed_edges(int count, EDGE* const* edges);
    /// The tool splits the faces, and stays. Those below it are drafted against the pull.
    outcome set_parting_tool(BODY* tool);
    /// Blends on the faces are rebuilt, instead of being drafted with them.
    void set_reblend(bool reblend) { reblend_ = reblend; }
    void set_min_angle_side(min_angle_side side) { side_ = side; }

    /// The edges of the drafted faces, or of the body while none are set, that are not too steep to be fixed.
    outcome find_all_fixable_edges(vek_array<EDGE*>& edges) const;
    outcome find_fixed_edge_chain(EDGE* seed, vek_array<EDGE*>& chain) const;
    outcome get_faces_to_be_drafted(vek_array<FACE*>& drafted, vek_array<FACE*>& reblended) const;

    /// With `may_lose_blends`, a blend that cannot be rebuilt is left out, which `blend_result` reports.
    outcome compute(bool may_lose_blends, outcome* blend_result);

private:
    struct Request;

    BODY* body_;
    unit_vector pull_;
    double angle_;
    std::vector<FACE*> faces_;
    std::vector<EDGE*> fixed_edges_;
    BODY* parting_tool_ = nullptr;
    bool reblend_ = false;
    min_angle_side side_ = min_angle_side::kBoth;
};

}  // namespace VEK

using VEK::KAPI_DRAFT;
