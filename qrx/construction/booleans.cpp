/*
 * Combines, cuts and compares bodies with the kernel's booleans. Union, subtraction and
 * intersection meet in one routine that sets the options, runs the kernel and reads back whether
 * the blank changed; the latter two first settle what a missing body means. Keeping what two
 * bodies do not share takes two stages: the bodies are merged into cells, then the cells inside
 * just one of them are selected. The other functions split a blank into outside and inside, or
 * slice it. A partition scope taken from one of the operands covers the kernel calls.
 */
#include "qrx/construction/booleans.h"

#include "platform/vek/api/boolean.h"
#include "platform/vek/api/cells.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"

namespace qrx {
namespace {

using xqrx::GetPointer;
using xqrx::MakeCurrency;

constexpr HuxError kIntersectWithoutTool{"body", 0xE0120147, 1029};
constexpr HuxError kSubtractWithoutTool{"body", 0xE0120147, 1217};
constexpr HuxError kUniteWithoutBody{"body", 0xE0120147, 1274};

// The public functions fill this by position, and all members are bool, so reordering them would
// still compile but swap their meanings. The defaults serve `boolean` alone, and they allow mixed
// wires and faces, which the declarations of `unite`, `subtract` and `intersect` do not.
struct Options {
    bool prespecifiedCoincidence = false;
    bool allowMixedWireAndFace = true;
    bool noMerge = false;
    bool singleSidedSheetsAreHalfSpaces = true;
};

HuxResult run_boolean(const QRxBODY& tool, const QRxBODY& blank, bool& blankChanged, BOOL_TYPE type,
                      const Options& options) {
    using VEK::bool_prespec_coin;
    const QRxSetActivePartition scope(tool);
    KAPI_BOOLEAN kernel;
    kernel.set_prespec_coin(options.prespecifiedCoincidence ? bool_prespec_coin::kFacesCoincide
                                                            : bool_prespec_coin::kUnknown);
    kernel.set_allow_mixed_wire_and_face(options.allowMixedWireAndFace);
    kernel.set_nomerge_mode(options.noMerge);
    kernel.set_legacy_single_sided_sheet_behavior(options.singleSidedSheetsAreHalfSpaces);
    HUX_RETURN_UNLESS_OK(
        result_from_boolean_outcome(kernel.do_full_boolean(GetPointer(tool), GetPointer(blank), type)));
    // Read only after success, so a failure leaves the caller's flag alone.
    blankChanged = kernel.get_blank_changed();
    return {};
}

/// A boolean that can only take material from the blank, and so has nothing to do without one.
HuxResult reduce(const QRxBODY& tool, const QRxBODY& blank, bool& blankChanged, BOOL_TYPE type,
                 const Options& options, const HuxError& withoutTool) {
    // With mixing allowed, or with both bodies present, the kernel decides. Otherwise a blank
    // without a tool is an error, a tool without a blank is deleted, and two nulls succeed with
    // `blankChanged` false.
    if (options.allowMixedWireAndFace || (tool.IsNotNULL() && blank.IsNotNULL())) {
        return run_boolean(tool, blank, blankChanged, type, options);
    }
    if (blank.IsNotNULL()) return withoutTool;
    if (tool.IsNotNULL()) delete_entity(tool);
    blankChanged = false;
    return {};
}

/// The cells of a union of two bodies that lie in only one of them, by that body's index.
outcome exclusive_cells(const KAPI_SELECTIVE_BOOLEAN& kernel, const BODY* combined,
                        std::array<std::vector<CELL*>, 2>& exclusive) {
    std::vector<CELL*> cells;
    if (const outcome listed = KAPI_CTOP::get_cells(combined, cells); !listed.ok()) return listed;
    for (CELL* cell : cells) {
        std::array<bool, 2> inside{};
        for (const int index : {0, 1}) {
            if (const outcome asked = kernel.cell_inside_body(cell, index, inside[index]); !asked.ok())
                return asked;
        }
        // A cell inside body 0 only goes to list 0, and one inside body 1 only to list 1. A cell
        // inside both is shared and left out, as is one inside neither.
        if (inside[0] != inside[1]) exclusive[inside[0] ? 0 : 1].push_back(cell);
    }
    return {};
}

void discard(QRxBODY& body) {
    // The exchange empties the caller's handle before the deletion runs, so it is not left on a
    // deleted body.
    if (body.IsNotNULL()) delete_entity(std::exchange(body, {}));
}

}  // namespace

BOOL_TYPE to_kernel_bool_type(Bool_type type) {
    // The cast relies on both enums numbering their kinds alike. Values such as -1 or 6 fall
    // outside the range and become a union.
    return type >= kUnion && type <= kNonRegularSubtraction ? static_cast<BOOL_TYPE>(type)
                                                            : BOOL_TYPE::kUnion;
}

HuxResult unite(const QRxBODY& tool, const QRxBODY& blank, bool& blankChanged, bool prespecifiedCoincidence,
                bool allowMixedWireAndFace, bool noMerge, bool singleSidedSheetsAreHalfSpaces) {
    // Unlike in `reduce`, either body missing is an error here, also a missing blank.
    if (!allowMixedWireAndFace && (tool.IsNULL() || blank.IsNULL())) return kUniteWithoutBody;
    return run_boolean(
        tool, blank, blankChanged, BOOL_TYPE::kUnion,
        {prespecifiedCoincidence, allowMixedWireAndFace, noMerge, singleSidedSheetsAreHalfSpaces});
}

HuxResult subtract(const QRxBODY& tool, const QRxBODY& blank, bool& blankChanged,
                   bool prespecifiedCoincidence, bool allowMixedWireAndFace, bool noMerge,
                   bool singleSidedSheetsAreHalfSpaces) {
    return reduce(tool, blank, blankChanged, BOOL_TYPE::kSubtraction,
                  {prespecifiedCoincidence, allowMixedWireAndFace, noMerge, singleSidedSheetsAreHalfSpaces},
                  kSubtractWithoutTool);
}

HuxResult intersect(const QRxBODY& tool, const QRxBODY& blank, bool& blankChanged,
                    bool prespecifiedCoincidence, bool allowMixedWireAndFace, bool noMerge,
                    bool singleSidedSheetsAreHalfSpaces) {
    return reduce(tool, blank, blankChanged, BOOL_TYPE::kIntersection,
                  {prespecifiedCoincidence, allowMixedWireAndFace, noMerge, singleSidedSheetsAreHalfSpaces},
                  kIntersectWithoutTool);
}

HuxResult boolean(const QRxBODY& tool, const QRxBODY& blank, Bool_type type) {
    bool blankChanged = false;
    // The empty options leave mixing allowed, so null bodies reach the kernel. Whether the blank
    // changed is not passed on.
    return run_boolean(tool, blank, blankChanged, to_kernel_bool_type(type), {});
}

HuxResult nonconsuming_boolean(const QRxBODY& tool, const QRxBODY& blank, bool& blankChanged,
                               Bool_type type) {
    const QRxSetActivePartition scope(blank);
    KAPI_BOOLEAN kernel;
    HUX_RETURN_UNLESS_OK(result_from_boolean_outcome(
        kernel.do_nonconsuming_boolean(GetPointer(tool), GetPointer(blank), to_kernel_bool_type(type))));
    blankChanged = kernel.get_blank_changed();
    return {};
}

HuxResult intersect_inverse(QRxBODY& first, QRxBODY& second) {
    const QRxSetActivePartition scope(first);
    KAPI_SELECTIVE_BOOLEAN kernel;
    BODY* combined = nullptr;
    // `second` is given at index 0 and `first` at index 1; the names bound to `exclusive` below
    // depend on this order. A failure here returns with both handles as they were.
    HUX_RETURN_UNLESS_OK(result_from_boolean_outcome(
        kernel.selective_boolean_stage_one(std::array{GetPointer(second), GetPointer(first)}, combined)));
    // From here on `first` stands for the new body only, and it stays null if no cell lies in it
    // alone.
    first = {};

    std::array<std::vector<CELL*>, 2> exclusive;
    const auto& [onlyInSecond, onlyInFirst] = exclusive;
    outcome result = exclusive_cells(kernel, combined, exclusive);
    if (result.ok() && !onlyInFirst.empty()) {
        BODY* rest = nullptr;
        result = kernel.selective_boolean_stage_two_multibody(onlyInFirst, rest);
        first = MakeCurrency(rest);
    }
    if (result.ok() && !onlyInSecond.empty()) result = kernel.selective_boolean_stage_two(onlyInSecond);
    if (!result.ok()) discard(first);
    // For a `first` wholly inside `second`, `onlyInFirst` is empty: `first` stays null and
    // `second` keeps the rest. For two equal bodies both lists are empty, and both handles end as
    // null.
    if (!result.ok() || onlyInSecond.empty()) discard(second);
    return result_from_boolean_outcome(result);
}

HuxResult separate_blank(QRxBODY tool, QRxBODY blank, QRxBODY& outside, QRxBODY& inside) {
    const QRxSetActivePartition scope(blank);
    BODY* outer = nullptr;
    BODY* inner = nullptr;
    const outcome result =
        KAPI_SELECTIVE_BOOLEAN().separate_blank(GetPointer(tool), GetPointer(blank), outer, inner);
    // Both handles are written on failure too; the pointers start as null in case the kernel sets
    // neither.
    outside = MakeCurrency(outer);
    inside = MakeCurrency(inner);
    return result_from_boolean_outcome(result);
}

HuxResult chop_body(const QRxBODY& blank, const QRxBODY& tool, QRxBODY& result) {
    BODY* const blankBody = GetPointer(blank);
    BODY* const toolBody = GetPointer(tool);
    // Cleared only after both pointers are taken, because `result` may be the same handle as
    // `blank` or `tool`. The scope below is built from the pointer for the same reason.
    result = {};
    if (!blankBody || !toolBody) return {};

    const QRxSetActivePartition scope(MakeCurrency(blankBody));
    BODY* outside = nullptr;
    BODY* inside = nullptr;
    HUX_RETURN_UNLESS_OK(result_from_outcome(
        KAPI_LEGACY::boolean_separate_blank(toolBody, blankBody, false, outside, inside)));
    result = MakeCurrency(outside);
    // The inner piece is the tool and is consumed, so the united body stays under `result`.
    // Without an inner piece there is nothing to unite.
    return inside ? boolean(MakeCurrency(inside), result, kUnion) : HuxResult();
}

bool is_body_intersecting_body(const QRxBODY& first, const QRxBODY& second) {
    const QRxSetActivePartition scope(first);
    BODY* slice = nullptr;
    // A failed slice counts as no intersection, just like one that finds nothing.
    if (!KAPI_BOOLEAN().do_slice(GetPointer(first), GetPointer(second), slice).ok() || !slice) return false;
    // The slice only served as evidence and would otherwise stay behind as a body of its own.
    delete_kernel_entity(slice);
    return true;
}

HuxResult planar_slice(const QRxBODY& body, const GqGePoint3d& point, const GqGeVector3d& normal,
                       QRxBODY& slice) {
    const QRxSetActivePartition scope(body);
    BODY* section = nullptr;
    const outcome result =
        KAPI_LEGACY::planar_slice(GetPointer(body), to_kernel(point), to_kernel_unit(normal), section);
    // Set whatever the outcome, so an old value of `slice` does not survive a failure.
    slice = MakeCurrency(section);
    return result_from_outcome(result);
}

}  // namespace qrx
