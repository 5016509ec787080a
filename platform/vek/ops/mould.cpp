#include "platform/vek/ops/mould.h"

#include <algorithm>

#include "platform/vek/geometry/curve.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/entity.h"
#include "platform/vek/model/nonMergeable.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/cells.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/measure/extremes.h"
#include "platform/vek/ops/stitch.h"

namespace VEK::ops {
namespace {

using namespace mould_error;

bool is_solid(const BODY* body) {
    return body && body->alive() && !faces_of(body).empty() &&
           std::ranges::none_of(faces_of(body), &FACE::double_sided);
}

std::vector<EDGE*> free_edges(const BODY* sheet) {
    std::vector<EDGE*> edges = edges_of(sheet);
    std::erase_if(edges, [](const EDGE* edge) { return edge->coedges().size() != 1; });
    return edges;
}

/// Its ends and points between them.
std::vector<position> points_along(const EDGE* edge) {
    const curve* equation = edge->equation();
    if (!equation) return {edge->start()->coords()};
    std::vector<position> points;
    for (int i = 0; i <= 4; ++i)
        points.push_back(equation->evaluate(edge->curve_range().interpolate(i / 4.0)));
    return points;
}

/// Whether the point lies on a face of the body: first on its surface, which is cheap to ask, then within it.
bool on_boundary(const position& point, const BODY* body) {
    return std::ranges::any_of(faces_of(body), [&](const FACE* face) {
        const surface* equation = face->equation();
        return equation && equation->test_point_tol(point) &&
               containment_of(point, face) != point_containment::kOutside;
    });
}

/// Every free edge of the sheets must end the sheet on the workpiece's walls or on the part, or join another
/// sheet, as where a run-off comes in pieces.
void check_sheet_edges(const MouldInputs& inputs, std::vector<MouldProblem>& problems) {
    std::vector<BODY*> sheets = inputs.runoffs;
    sheets.insert(sheets.end(), inputs.hole_patches.begin(), inputs.hole_patches.end());
    for (const BODY* sheet : sheets) {
        for (EDGE* edge : free_edges(sheet)) {
            const std::vector<position> points = points_along(edge);
            const bool along_part = std::ranges::count(inputs.part_edges, edge) > 0;
            const auto joins = [&](const position& point) {
                return std::ranges::any_of(
                    sheets, [&](const BODY* other) { return other != sheet && on_boundary(point, other); });
            };
            const bool ends = std::ranges::all_of(points, [&](const position& point) {
                return on_boundary(point, inputs.base) ||
                       (!along_part && (on_boundary(point, inputs.workpiece) || joins(point)));
            });
            if (!ends) problems.push_back({.code = 0, .first = edge});
        }
    }
    require(problems.empty(), kLooseSheetEdge);
}

BODY* copy_of(const BODY* body) { return copy(body); }

/// The input edges whose mark the halves' edges along them take.
std::vector<const EDGE*> marked_edges(const MouldInputs& inputs) {
    std::vector<const BODY*> bodies{inputs.base, inputs.workpiece};
    for (const auto* list : {&inputs.runoffs, &inputs.hole_patches, &inputs.inserts})
        bodies.insert(bodies.end(), list->begin(), list->end());
    std::vector<const EDGE*> marked;
    for (const BODY* body : bodies) {
        for (const EDGE* edge : edges_of(body)) {
            if (is_non_mergeable(edge)) marked.push_back(edge);
        }
    }
    return marked;
}

void pass_marks(BODY* half, const std::vector<const EDGE*>& marked) {
    for (EDGE* edge : edges_of(half)) {
        if (is_non_mergeable(edge) || !edge->equation()) continue;
        const position middle = inner_point_of(edge);
        const bool along = std::ranges::any_of(marked, [&](const EDGE* input) {
            return input->equation() && containment_of(middle, input) != point_containment::kOutside;
        });
        if (along) set_non_mergeable(edge);
    }
}

/// How far the body reaches along the pull, and then how far back: the cavity reaches further. The reach is
/// that of the whole body, which on a round wall lies inside a face or an edge, away from every vertex.
std::pair<double, double> reach_along(const BODY* body, const vector& pull) {
    const Extremes extremes(body);
    return {dot(extremes.farthest(pull).as_vector(), pull), dot(extremes.farthest(-pull).as_vector(), pull)};
}

}  // namespace

MouldHalves split_mould(const MouldInputs& inputs, std::vector<MouldProblem>& problems) {
    require(is_solid(inputs.base) && is_solid(inputs.workpiece), kNoSolid);
    require(!inputs.pull.is_zero(), kNoPull);
    require(!inputs.runoffs.empty(), kNotTwoPieces);
    const auto alive_all = [](const std::vector<BODY*>& bodies) {
        return std::ranges::all_of(bodies, [](const BODY* body) { return body && body->alive(); });
    };
    require(alive_all(inputs.runoffs) && alive_all(inputs.hole_patches) && alive_all(inputs.inserts),
            error::kNullInput);
    if (inputs.check_sheet_edges) check_sheet_edges(inputs, problems);

    BODY* block = copy_of(inputs.workpiece);
    const auto take = [&](BODY* taken) {
        BODY* tool = copy_of(taken);
        const outcome cut = api_call([&] { boolean(block, tool, BooleanKind::Subtract); });
        if (cut.ok()) return;
        problems.push_back({.code = 1, .of_boolean = true, .first = inputs.workpiece, .second = taken});
        check_outcome(cut);
    };
    take(inputs.base);
    for (BODY* insert : inputs.inserts) take(insert);
    require(!faces_of(block).empty(), kEmptyBlock);

    BODY* sheet = copy_of(inputs.runoffs.front());
    std::vector<BODY*> others;
    for (auto it = inputs.runoffs.begin() + 1; it != inputs.runoffs.end(); ++it)
        others.push_back(copy_of(*it));
    for (const BODY* patch : inputs.hole_patches) others.push_back(copy_of(patch));
    if (!others.empty()) {
        // Tightly first, so that near edges are not joined more loosely than they need.
        bool stitched = false;
        for (const double tolerance : {inputs.initial_stitch_tolerance, inputs.fixup_tolerance}) {
            if (stitched || tolerance < 0) continue;
            stitched = api_call([&] { stitch(sheet, others, {.tolerance = tolerance}); }).ok();
        }
        require(stitched, kSheetNotStitched);
    }

    BODY* const operands[] = {block, sheet};
    const CellMembership membership = selective_stage_one(operands);
    const std::vector<CELL*> cells = cells_of(block);
    std::vector<CELL*> pieces;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (dynamic_cast<CELL3D*>(cells[i]) && membership[i][0]) pieces.push_back(cells[i]);
    }
    require(pieces.size() == 2, kNotTwoPieces);

    // One half is a copy of its cell, the other what is left of the block.
    CELL* const first[] = {pieces[0]};
    BODY* halves[2] = {copy_cells(first), block};
    CELL* const second[] = {pieces[1]};
    selective_stage_two(block, second);
    const std::vector<const EDGE*> marked = marked_edges(inputs);
    std::pair<double, double> reach[2];
    for (int i = 0; i < 2; ++i) {
        pass_marks(halves[i], marked);
        reach[i] = reach_along(halves[i], inputs.pull);
    }
    const bool first_is_cavity = reach[0] > reach[1];
    return {.core = halves[first_is_cavity ? 1 : 0], .cavity = halves[first_is_cavity ? 0 : 1]};
}

}  // namespace VEK::ops
