#pragma once

#include <map>
#include <optional>

#include "platform/vek/api/kapi.h"
#include "platform/vek/api/richError.h"
#include "platform/vek/math/array.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/entityList.h"

namespace VEK {

/// The notes that a mould can make, by number. Only 2, a free sheet edge that ends nowhere, is made so far.
enum class MOLD_NOTE_TYPE : int { kLooseSheetEdge = 2 };

/// What the mould does when a note arises: 1 goes on without looking for it, 2 looks and reports it as a rich
/// error, 3 also stops there. The split fails on any note that it looks for.
enum class KAPI_MOLD_ACTION_TYPE : int { kIgnore = 1, kReport = 2, kStop = 3 };

/// One thing wrong with a mould's inputs. Its codes: 0, `problem_entity1` is a free edge of a run-off or
/// hole patch that lies neither on the workpiece's boundary nor on the base.
class KAPI_MOLD_RICH_ERROR : public KAPI_RICH_ERROR {
public:
    KAPI_MOLD_RICH_ERROR(int code, KAPI_RICH_ERROR_ENTITY first, KAPI_RICH_ERROR_ENTITY second,
                         std::optional<double> gap)
        : code_(code), first_(first), second_(second), gap_(gap) {}
    ~KAPI_MOLD_RICH_ERROR() override;

    int get_error_code() const { return code_; }
    const KAPI_RICH_ERROR_ENTITY& problem_entity1() const { return first_; }
    const KAPI_RICH_ERROR_ENTITY& problem_entity2() const { return second_; }
    /// Fails where the error has no gap.
    outcome gap_size(double& gap) const;

private:
    int code_;
    KAPI_RICH_ERROR_ENTITY first_;
    KAPI_RICH_ERROR_ENTITY second_;
    std::optional<double> gap_;
};

/// A boolean that a computation could not make. Code 1: it failed between the two entities.
class KAPI_BOOLEAN_RICH_ERROR : public KAPI_RICH_ERROR {
public:
    KAPI_BOOLEAN_RICH_ERROR(int code, KAPI_RICH_ERROR_ENTITY first, KAPI_RICH_ERROR_ENTITY second)
        : code_(code), first_(first), second_(second) {}
    ~KAPI_BOOLEAN_RICH_ERROR() override;

    int get_error_code() const { return code_; }
    const KAPI_RICH_ERROR_ENTITY& problem_entity1() const { return first_; }
    const KAPI_RICH_ERROR_ENTITY& problem_entity2() const { return second_; }

private:
    int code_;
    KAPI_RICH_ERROR_ENTITY first_;
    KAPI_RICH_ERROR_ENTITY second_;
};

/// Splits a mould block, the workpiece less the part and the inserts, into core and cavity along the parting
/// sheet that the run-offs and hole patches make. It works on copies: the inputs stay as they are, and core
/// and cavity are new bodies in the default stream. Its error numbers: 2 a free sheet edge ends nowhere (rich
/// code 0 names it); 10 no run-off, or not two pieces; 11 the part or the workpiece is no solid; 12 no pull
/// direction; 14 nothing is left of the block; 20 the sheets do not stitch into one within the fix-up
/// tolerance; and those of booleans, with a boolean rich error.
class KAPI_MOLD : public KAPI, public KAPI_RICH_ERROR_INTERFACE {
public:
    KAPI_MOLD(BODY* base, BODY* workpiece, const unit_vector& pull);
    ~KAPI_MOLD() override;

    outcome set_base(BODY* base);
    outcome set_workpiece(BODY* workpiece);
    outcome set_pull_direction(const unit_vector& pull);
    /// Gaps between the sheets up to this are closed; the stitch tries the initial tolerance first.
    outcome set_max_fixup_tol(double tolerance);
    outcome set_initial_stitch_tol(double tolerance);
    outcome add_runoff(BODY* runoff);
    /// `edges` are those of the run-off along the part: they must lie on it, and not only on the workpiece.
    outcome add_runoff(BODY* runoff, const ENTITY_LIST& edges);
    outcome add_hole_patch(BODY* patch);
    outcome add_hole_patch(BODY* patch, const ENTITY_LIST& edges);
    outcome add_insert(BODY* insert);
    /// Each removes the first entry of that body.
    outcome remove_runoff(BODY* runoff);
    outcome remove_hole_patch(BODY* patch);
    outcome remove_insert(BODY* insert);
    outcome set_mold_action_type(MOLD_NOTE_TYPE note, KAPI_MOLD_ACTION_TYPE action);
    /// From 10 on the sheets' free edges are checked before the split; below, they are not looked for.
    outcome set_check_level(int level);

    outcome compute();
    BODY* get_core() const { return core_; }
    BODY* get_cavity() const { return cavity_; }

private:
    bool checks_sheet_edges() const;

    BODY* base_;
    BODY* workpiece_;
    unit_vector pull_;
    vek_array<BODY*> runoffs_;
    vek_array<BODY*> patches_;
    vek_array<BODY*> inserts_;
    vek_array<EDGE*> part_edges_;
    double max_fixup_ = 0;
    double initial_stitch_ = 0;
    int check_level_ = 10;
    std::map<int, KAPI_MOLD_ACTION_TYPE> actions_;
    BODY* core_ = nullptr;
    BODY* cavity_ = nullptr;
};

}  // namespace VEK

using VEK::KAPI_BOOLEAN_RICH_ERROR;
using VEK::KAPI_MOLD;
using VEK::KAPI_MOLD_ACTION_TYPE;
using VEK::KAPI_MOLD_RICH_ERROR;
using VEK::MOLD_NOTE_TYPE;
