#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/vek/api/kapi.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/sculptLimits.h"

namespace VEK {

namespace ops {
class Sculpture;
}

using sws_limit_side = LimitSide;
enum class sws_operation { kDrain = 0, kFill = 1 };

/// Fills or drains the regions that sheets enclose, alone or with a solid: see `ops::Sculpture`. A
/// computation uses up the limits and the body that were given for it, and leaves the limiting bodies as they
/// are.
class KAPI_SCULPT_WITH_SHEETS final : public KAPI {
public:
    KAPI_SCULPT_WITH_SHEETS();
    ~KAPI_SCULPT_WITH_SHEETS() override;

    /// A sheet that was given before gets the new values.
    outcome add_limit_sheet(BODY* sheet, sws_limit_side side, bool required);
    outcome set_body(BODY* blank);
    void set_operation(sws_operation operation) { fill_ = operation == sws_operation::kFill; }
    /// Changes nothing: the kernel always works on copies of the limits.
    void set_autocopy(bool) {}
    void set_edge_coin_tol(double tolerance) { tolerance_ = tolerance; }
    /// Whether it is `error::kFillChangedNothing` to find no region, as at first.
    void set_no_change_error(bool is_error) { no_change_is_error_ = is_error; }

    /// Both can come between the stages, which then choose among the same regions anew.
    outcome reset_side(const ENTITY* sheet, sws_limit_side side);
    void reset_operation(sws_operation operation) { set_operation(operation); }

    outcome compute(sws_operation operation);
    /// Also makes the pattern bodies. `as_faces` chooses which of them the shorter `get_pattern_body` gives.
    outcome compute_with_pattern(bool as_faces);

    /// Finds the regions.
    outcome compute_stage1();
    /// These leave the blank alone and make new bodies, which are the caller's.
    outcome compute_stage2_for_pattern();
    outcome compute_stage2_for_preview();
    /// Changes the blank.
    outcome compute_stage3();

    /// The blank, or the new body of a fill without one. Null unless the last computation changed something.
    BODY* get_body() const { return result_; }
    /// The parts of the limits that bound the chosen regions.
    outcome get_faces_for_pattern(ENTITY_LIST& faces) const;
    /// All faces of the chosen regions.
    outcome get_faces_for_preview(ENTITY_LIST& faces) const;
    /// The chosen regions as a solid, and the faces for a pattern as a sheet.
    void get_pattern_body(ENTITY_LIST& volumes, ENTITY_LIST& sheets) const;
    void get_pattern_body(ENTITY_LIST& bodies) const;

private:
    /// What the second stage made. None where it has not run; null bodies where it found no region.
    struct Pattern {
        BODY* volume = nullptr;
        BODY* sheet = nullptr;
    };

    void find_regions();
    const ops::Sculpture& regions() const;
    void make_pattern();
    void change_body();
    void forget_results();
    outcome forgetting_on_failure(outcome done);

    std::vector<SculptLimit> limits_;
    BODY* blank_ = nullptr;
    bool fill_ = true;
    bool no_change_is_error_ = true;
    bool pattern_as_faces_ = true;
    double tolerance_ = 0;

    std::unique_ptr<ops::Sculpture> sculpture_;
    std::optional<Pattern> pattern_;
    std::optional<BODY*> preview_;
    BODY* result_ = nullptr;
};

}  // namespace VEK

using VEK::KAPI_SCULPT_WITH_SHEETS;
