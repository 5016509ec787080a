#pragma once

#include <array>
#include <memory>

#include "platform/vek/model/attrib.h"
#include "platform/vek/ops/blend/edgeBlend.h"

namespace VEK::detail {

/// The base of the attributes that describe blends.
class ATTRIB_BLEND : public ATTRIB {
protected:
    using ATTRIB::ATTRIB;
};

/// The place of one edge in a blend.
struct BlendShare {
    /// Shared by the edges of a sequence, and told apart by its address. It has no chain.
    std::shared_ptr<const ops::EdgeBlend> blend;
    /// The fractions of the sequence at the edge's own start and end.
    std::array<double, 2> fractions{};
    std::array<double, 2> setbacks{};

    bool is_reversed() const { return fractions[1] < fractions[0]; }
};

struct EdgeBlendState : EntityState {
    BlendShare share;
    const char* type_name = "";
};

class ATTRIB_EDGE_BLEND final : public Rolled<EdgeBlendState, ATTRIB_BLEND> {
public:
    static constexpr const char* kRound = "const_round";
    static constexpr const char* kCurvatureContinuous = "const_g2";
    static constexpr const char* kChamfer = "const_chamfer";
    static constexpr const char* kVariableChamfer = "attrib_var_blend";
    static constexpr const char* kVariableRound = "adv_var_blend";

    ATTRIB_EDGE_BLEND(const char* type_name, const BlendShare& share) {
        edit().type_name = type_name;
        edit().share = share;
    }

    const char* type_name() const override { return state().type_name; }
    void copy_to(ENTITY* new_owner, const CopyMap&) const override {
        attach<ATTRIB_EDGE_BLEND>(new_owner, type_name(), share());
    }

    const BlendShare& share() const { return state().share; }
    void set_setback(bool at_start, double setback) { edit().share.setbacks[!at_start] = setback; }
};

struct VertexBlendState : EntityState {
    ops::BlendCorner corner = ops::BlendCorner::RollingBall;
};

class ATTRIB_VERTEX_BLEND final : public Rolled<VertexBlendState, ATTRIB_BLEND> {
public:
    explicit ATTRIB_VERTEX_BLEND(ops::BlendCorner corner) { edit().corner = corner; }

    const char* type_name() const override { return "vertex_blend"; }
    void copy_to(ENTITY* new_owner, const CopyMap&) const override {
        attach<ATTRIB_VERTEX_BLEND>(new_owner, corner());
    }

    ops::BlendCorner corner() const { return state().corner; }
};

}  // namespace VEK::detail
