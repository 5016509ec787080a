#pragma once

#include <cstdio>
#include <utility>
#include <vector>

#include "platform/vek/math/interval.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/problem.h"

namespace VEK {

/// Checks an entity and all below it. Finding problems is success; only a check that cannot run fails.
class KAPI_CHECK_ENTITY {
public:
    /// Each level adds to those below it. From `kGeometry` on, `d3_checks_option` adds the tests of splines.
    enum Level { kGraph = 10, kGeometry = 20, kShells = 30, kIntersections = 70 };
    enum class Check { kFaceIntersections = 0, kWireIntersections = 1 };

    explicit KAPI_CHECK_ENTITY(ENTITY* entity) : entity_(entity) {}

    void set_check_level(int level) { level_ = level; }
    /// Stop at the first problem.
    void set_abort(bool abort) { abort_ = abort; }
    /// Also report what is legal but suspect: loose tolerances, and a solid that is inside out.
    void set_warning_messages(bool warn) { warn_ = warn; }
    /// Runs these, and the graph checks that they rely on, in place of a level. None brings the level back.
    void set_checks_to_do(std::vector<Check> checks) { checks_ = std::move(checks); }

    /// Adds the entities at fault to `bad` and writes a line for each problem to `report`, where given.
    outcome compute(ENTITY_LIST* bad = nullptr, std::FILE* report = nullptr);

    const std::vector<CKEN>& problems() const { return problems_; }
    int get_problem_count() const { return static_cast<int>(problems_.size()); }
    const CKEN& get_problem(int index) const { return problems_.at(index); }

private:
    void find_problems();

    ENTITY* entity_;
    int level_ = kShells;
    bool abort_ = false;
    bool warn_ = false;
    std::vector<Check> checks_;
    std::vector<CKEN> problems_;
};

/// A fault of a curve.
struct KAPI_CHECK_CURVE_RICH_ERROR {
    enum Code { kSelfIntersects = 0, kIrregular = 1 };

    Code code;
    /// Where the curve stands still, or where it passes a point for the first time.
    interval first;
    /// Where it passes that point again.
    interval second;
};

/// Checks that a curve, which must outlive it, neither stands still nor crosses itself.
class KAPI_CHECK_CURVE {
public:
    explicit KAPI_CHECK_CURVE(const curve* path) : path_(path) {}

    outcome compute();
    const std::vector<KAPI_CHECK_CURVE_RICH_ERROR>& rich_errors() const { return errors_; }

private:
    const curve* path_;
    std::vector<KAPI_CHECK_CURVE_RICH_ERROR> errors_;
};

namespace KAPI_HEAL {

/// The pairs of faces of `entity` that coincide, within `tolerance`, over some area.
outcome find_overlapping_faces(const ENTITY* entity, double tolerance, bool stop_at_first,
                               std::vector<std::pair<FACE*, FACE*>>& pairs);

}  // namespace KAPI_HEAL
}  // namespace VEK

namespace KAPI_HEAL = VEK::KAPI_HEAL;
using VEK::KAPI_CHECK_CURVE;
using VEK::KAPI_CHECK_CURVE_RICH_ERROR;
using VEK::KAPI_CHECK_ENTITY;
