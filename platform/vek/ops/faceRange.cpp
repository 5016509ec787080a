/*
 * Finds the parameter box that holds a face on its own surface. Each engine piece is sampled on a
 * grid and mapped to the surface's parameters, and the resulting boxes are joined separately in u
 * and v.
 */
#include "platform/vek/ops/faceRange.h"

#include <algorithm>

#include <BRepTools.hxx>
#include <BRep_Tool.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"

namespace VEK::ops {

namespace {

constexpr int kStepsOfCurvedMap = 16;
constexpr double kParamTolerance = 1e-7;

par_box range_of_piece(const surface& equation, const TopoDS_Face& piece) {
    double u0, u1, v0, v1;
    BRepTools::UVBounds(piece, u0, u1, v0, v1);
    const engine::ParameterMap map(equation, BRep_Tool::Surface(piece));
    // An affine map takes its extremes at the corners, so one step each way is enough.
    const int steps = map.is_affine() ? 1 : kStepsOfCurvedMap;

    par_box range;
    std::optional<par_pos> row_start;
    for (int i = 0; i <= steps; ++i) {
        std::optional<par_pos> guess = row_start;
        for (int j = 0; j <= steps; ++j) {
            const gp_Pnt2d uv(std::lerp(u0, u1, 1.0 * i / steps), std::lerp(v0, v1, 1.0 * j / steps));
            guess = map.to_kernel(uv, guess);
            // Each row starts from the guess of the row before, not from that row's far end.
            if (j == 0) row_start = guess;
            range |= *guess;
        }
    }
    return range;
}

/// The shortest range that holds some turn of each of `parts`.
interval joined(const std::vector<interval>& parts, double period, const interval& principal) {
    // Shifts each part by whole periods to begin at or after `low`. With period 10 and parts 0 to
    // 2 and 9 to 10, starting at 0 gives length 10, but starting at 9 moves the first to 10 to 12
    // and gives length 3. The tolerance keeps a part that begins just below `low` from moving a
    // whole turn.
    const auto starting_at = [&](double low) {
        interval all;
        for (const interval& part : parts)
            all |=
                period > 0 ? part + period * std::ceil((low - part.low() - kParamTolerance) / period) : part;
        return all;
    };
    interval shortest = starting_at(parts.front().low());
    if (period == 0) return shortest;

    for (const interval& part : parts)
        shortest = std::ranges::min(shortest, starting_at(part.low()), {}, &interval::length);
    if (shortest.length() > period - kParamTolerance) return principal;
    return shortest + period * std::round((principal.mid() - shortest.mid()) / period);
}

}  // namespace

par_box param_range_of(const FACE* face) {
    require(face->equation(), error::kFaceWithoutSurface);
    const surface& equation = *face->equation();
    const par_box whole = equation.param_range();
    if (face->loops().empty()) return whole;

    std::vector<interval> u_parts, v_parts;
    for (const TopoDS_Face& piece : engine::pieces_of(face)) {
        const par_box part = engine::guarded([&] { return range_of_piece(equation, piece); });
        u_parts.push_back(part.u_range());
        v_parts.push_back(part.v_range());
    }
    return {joined(u_parts, equation.param_period_u(), whole.u_range()),
            joined(v_parts, equation.param_period_v(), whole.v_range())};
}

}  // namespace VEK::ops
