/*
 * Collects a sheet and the options for extending it, then passes them to the sheet extension
 * operations as one recorded call. The setters keep their values from call to call, so one object
 * can run several extensions. The sheet has to be set before either of the extending methods is
 * called.
 */
#include "platform/vek/api/sheetExtend.h"

#include "platform/vek/ops/extendSheet.h"

namespace VEK {
namespace {

ops::SideEdges side_edges(int type) { return type == 0 ? ops::SideEdges::kFollow : ops::SideEdges::kNew; }

}  // namespace

outcome KAPI_EXTEND_SHEET_GENERAL::set_sheet(BODY* sheet) {
    // A null sheet is reported but still stored, in place of the earlier one.
    sheet_ = sheet;
    return outcome(sheet ? 0 : error::kNullInput);
}

outcome KAPI_EXTEND_SHEET_GENERAL::set_side_edge_extension_type(int type) {
    // A refused type leaves the earlier one in force, so `side_edges` sees only 0 or 1.
    if (type != 0 && type != 1) return outcome(error::kBadArgument);
    side_type_ = type;
    return {};
}

outcome KAPI_EXTEND_SHEET_GENERAL::set_new_faces(bool new_faces) {
    new_faces_ = new_faces;
    return {};
}

outcome KAPI_EXTEND_SHEET_GENERAL::set_check_self_intersection(bool check) {
    check_ = check;
    return {};
}

outcome KAPI_EXTEND_SHEET_GENERAL::set_reduce_bad_extension(bool reduce) {
    reduce_ = reduce;
    return {};
}

outcome KAPI_EXTEND_SHEET_GENERAL::set_merge_vertices(bool merge) {
    merge_ = merge;
    return {};
}

outcome KAPI_EXTEND_SHEET_GENERAL::extend_edges(std::span<EDGE* const> edges, double distance) {
    // The braces fill the options by position, so their order must follow that of the members.
    const ops::SheetExtension how{{side_edges(side_type_), merge_}, new_faces_, check_, reduce_};
    return recorded_call([&] { ops::extend_sheet(sheet_, edges, distance, how); });
}

outcome KAPI_EXTEND_SHEET_GENERAL::extend_to_quilt(std::span<EDGE* const> edges, const BODY* termination) {
    const ops::SheetExtension how{{side_edges(side_type_), merge_}, new_faces_, check_, reduce_};
    return recorded_call([&] { ops::extend_sheet_to(sheet_, edges, termination, false, how); });
}

}  // namespace VEK
