/*
 * Checks entities, curves and pairs of faces by running the tests in `ops` and collecting what
 * they find. For an entity the graph check comes first and decides whether the later stages may
 * run; the problems are then passed to the caller's list and report. Faults found are results, and
 * the outcome tells only whether the check could run.
 */
#include "platform/vek/api/check.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/options.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/check/checks.h"
#include "platform/vek/ops/check/curveCheck.h"
#include "platform/vek/ops/check/faceOverlap.h"
#include "platform/vek/ops/measure/massProperties.h"

namespace VEK {
namespace {

void print(std::FILE* report, const char* severity, const ENTITY* entity, const char* text) {
    std::fprintf(report, "%s: %s %p %s\n", severity, entity->type_name(), static_cast<const void*>(entity),
                 text);
}

void print_warnings(std::FILE* report, const ENTITY* entity) {
    for (const EDGE* edge : edges_of(entity)) {
        if (edge->tolerance() > resfit) print(report, "Warning", edge, "has a loose tolerance");
    }
    // The volume is signed, and a negative one means that the faces point into the solid.
    if (ops::volume_moments(entity).size < 0) print(report, "Warning", entity, "is inside out");
}

}  // namespace

void KAPI_CHECK_ENTITY::find_problems() {
    // An explicit list of checks switches the levels off. Without one, level 30 enables the
    // geometry and shell stages but not the intersections at 70.
    const auto at_level = [&](Level level) { return checks_.empty() && level_ >= level; };
    const auto wanted = [&](Check check) {
        return at_level(kIntersections) || std::ranges::count(checks_, check) > 0;
    };
    const struct {
        bool enabled;
        void (*run)(ENTITY*, ops::Problems&);
    } stages[] = {
        {at_level(kGeometry), ops::check_geometry},
        {at_level(kGeometry) && KAPI_LEGACY::d3_checks_option.on(), ops::check_curves},
        {at_level(kShells), ops::check_shells},
        {wanted(Check::kWireIntersections), ops::check_wire_intersections},
        {wanted(Check::kFaceIntersections), ops::check_face_intersections},
    };

    // Runs at any level and for any list, because the stages below rely on a sound graph. One
    // graph problem keeps all of them from running, even without abort.
    ops::check_graph(entity_, problems_);
    const bool graph_is_sound = problems_.empty();
    for (const auto& stage : stages) {
        // Without abort, a stage still runs after an earlier one has found problems, so one call
        // can report faults of several kinds.
        if (stage.enabled && graph_is_sound && (problems_.empty() || !abort_)) stage.run(entity_, problems_);
    }
    // A single stage can add several problems before the loop looks again, so the list is cut to
    // the first.
    if (abort_ && !problems_.empty()) problems_.resize(1);
}

outcome KAPI_CHECK_ENTITY::compute(ENTITY_LIST* bad, std::FILE* report) {
    // Cleared ahead of the call, so a failed check does not show the problems of the previous one.
    problems_.clear();
    return api_call([&] {
        require_alive(entity_);
        find_problems();
        for (const CKEN& problem : problems_) {
            // Relies on each problem naming at least one entity; the first stands for the problem.
            if (bad) bad->add(problem.entities.front());
            if (report) print(report, "Error", problem.entities.front(), problem.text());
        }
        if (report && warn_ && problems_.empty()) print_warnings(report, entity_);
    });
}

outcome KAPI_CHECK_CURVE::compute() {
    errors_.clear();
    return api_call([&] {
        require(path_, error::kNullInput);
        // The whole parameter range is tested, and both tests below use the same part.
        const ops::CurvePart part{*path_, path_->param_range()};
        for (const double t : ops::irregular_params(part))
            errors_.push_back({KAPI_CHECK_CURVE_RICH_ERROR::kIrregular, {t, t}});
        for (const ops::CurveContact& contact : ops::self_intersections(part)) {
            // Each passage is one parameter, stored as an interval of no length: a curve that
            // meets itself at 2 and 7 gives {2, 2} and {7, 7}.
            errors_.push_back({KAPI_CHECK_CURVE_RICH_ERROR::kSelfIntersects,
                               {contact.first, contact.first},
                               {contact.second, contact.second}});
        }
    });
}

outcome KAPI_HEAL::find_overlapping_faces(const ENTITY* entity, double tolerance, bool stop_at_first,
                                          std::vector<std::pair<FACE*, FACE*>>& pairs) {
    return api_call([&] { pairs = ops::overlapping_faces(entity, tolerance, stop_at_first); });
}

}  // namespace VEK
