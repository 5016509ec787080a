/*
 * Translates the outcomes of kernel blends into result codes and posts diagnoses for failures. Two
 * tables map error numbers, one for fillets and chamfers of edges, the other for face fillets and
 * full rounds; what they do not map goes on to the general translation of boolean or other
 * outcomes. During a blend the callback object keeps the entities last received and, at the first
 * failure that counts, writes a diagnosed result into its caller's status. That status must
 * outlive the callback.
 */
#include "qrx/Shape/blendErrors.h"

#include <algorithm>

#include "qrx/Shape/detail/blendFailure.h"
#include "qrx/construction/errorMaps.h"
#include "qrx/diagnostics/blendDiagnoses.h"
#include "qrx/diagnostics/detail/failedEdges.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

namespace {

constexpr const char* kEdgeBlendSource = "Shape/edgeBlend";
constexpr const char* kFaceBlendSource = "Shape/EntBlend";
// This code is in no table row, as it is given only together with the text for the largest size.
constexpr HuxErrorN kFilletTooLarge{kEdgeBlendSource, 0xE01200EE, 0};

/// A row of the error maps of two sister operations.
struct TwinRow {
    // The list only refers to its numbers. Those of the tables below live as long as the tables; a
    // row filled from a temporary list would not have that.
    std::initializer_list<VEK::error_code> numbers;
    std::uint32_t first;
    std::uint32_t second;
};
// Stands for a number in no row, and inside a row for an operation without a code of its own:
// 12009 gives a chamfer 0xE01200F8, but sends a fillet on to the boolean results.
constexpr std::uint32_t kUnmapped = 0;

/// For a fillet, and for a chamfer.
const TwinRow kEdgeBlendErrors[] = {
    {{12005, 12006, 12008, 12029, 12049, 12069, 12082, 12095, 13014, 13016, 13030}, 0xE01200E6, 0xE01200F0},
    {{13015, 86010}, 0xE01200E7, 0xE01200F1},
    {{12051}, 0xE0120158, 0xE0120158},
    {{12065}, 0xE01200E8, 0xE01200F9},
    {{12002, 12004, 12025, 12030, 12031, 12045, 12046, 12047, 12058, 12059, 12067,
      12068, 12072, 12076, 12077, 12078, 13008, 13009, 13010, 13011, 13012, 13013,
      13021, 13026, 13027, 13028, 13029, 13031, 13032, 13038, 13039},
     0xE01200E8,
     0xE01200F2},
    {{12000, 12001, 12007, 12023, 12026, 12036, 12037, 12038, 12039, 12040, 12079, 12080,
      12081, 13022, 13023, 13024, 13025, 13033, 13034, 13035, 13036, 13037, 74000},
     0xE01200E9,
     0xE01200F3},
    {{12032, 12033, 12034}, 0xE01200EA, 0xE01200F4},
    {{12028, 12043, 12052}, 0xE01200EB, 0xE01200F5},
    {{12003, 12022, 12042, 12048, 12054, 12073}, 0xE01200EC, 0xE01200F6},
    {{12075, 13040, 13041}, 0xE01200ED, 0xE01200F7},
    {{12009}, kUnmapped, 0xE01200F8},
    {{12020, 12021, 12024, 12027, 12035, 12041, 12050, 12053, 12055, 12060, 12061,
      12062, 12070, 12074, 13001, 13017, 13018, 13019, 13020, 13043, 13044},
     0xE0120205,
     0xE0120205},
    {{12064}, 0xE0120206, 0xE0120206},
    {{12071}, 0xE0120207, 0xE0120207},
    {{13007}, 0xE0120208, 0xE0120208},
    {{VEK::error::kInterrupted}, 0xE015032E, 0xE015032E},
};

/// For a face fillet, and for a full round.
const TwinRow kFaceBlendErrors[] = {
    {{13001, 13008, 13009, 13010, 13011, 13012, 13013, 13030, 13040, 13041}, 0xE01201C4, 0xE01201C4},
    {{12005, 13016}, 0xE01201C6, 0xE01201C4},
    {{13015}, 0xE01201C7, 0xE01201C4},
    {{13017, 13018, 13019, 13020, 13021, 13022, 13023, 13024, 13025, 13031, 13032, 13039},
     0xE0120195,
     0xE0120197},
    {{13026, 13027, 13028, 13029}, 0xE01201C8, 0xE01201C8},
    {{13033, 13034, 13035, 13036, 13037}, 0xE01201C9, 0xE01201C9},
    {{13038}, 0xE01201CA, 0xE01201CB},
};

/// After these the kernel goes on.
constexpr VEK::error_code kNonFatalErrors[] = {12032, 12034, 12043};

std::uint32_t code_for(const outcome& result, std::span<const TwinRow> map, bool first) {
    const auto row = std::ranges::find_if(map, [&](const TwinRow& candidate) {
        return std::ranges::count(candidate.numbers, result.error_number()) > 0;
    });
    return row == map.end() ? kUnmapped : first ? row->first : row->second;
}

}  // namespace

HuxResult qrx::result_from_blend_outcome(const outcome& blendOutcome, bool isFillet, bool hasText,
                                         const std::wstring& text) {
    // Tested before the table, whose codes carry no text.
    if (blendOutcome.error_number() == VEK::error::kBlendTooLarge && isFillet && hasText)
        return HuxResult(kFilletTooLarge, text);
    const std::uint32_t code = code_for(blendOutcome, kEdgeBlendErrors, isFillet);
    return code == kUnmapped ? result_from_boolean_outcome(blendOutcome)
                             : HuxError{kEdgeBlendSource, code, 0};
}

HuxResult qrx::result_from_ent_blend_outcome(const outcome& blendOutcome, bool isFaceFillet) {
    // The two tables give the same number different codes: 13015 becomes 0xE01201C7 for a face
    // fillet and 0xE01201C4 for a full round, but 0xE01200E7 for an edge fillet.
    const std::uint32_t code = code_for(blendOutcome, kFaceBlendErrors, isFaceFillet);
    return code == kUnmapped ? result_from_outcome(blendOutcome) : HuxError{kFaceBlendSource, code, 0};
}

HuxResult qrx::detail::diagnosed_blend_result(const outcome& blendOutcome, bool isFillet,
                                              const ObeVector<QRxENTITY>& entities) {
    const HuxResult result = result_from_blend_outcome(blendOutcome, isFillet);
    if (result.IsOk()) return result;
    if (isFillet) {
        post_diagnosis<QRxDiagBlendEdgesFailed>(result, entities, QRxoutcome(blendOutcome));
    } else {
        post_diagnosis<QRxDiagChamferEdgesFailed>(result, entities, QRxoutcome(blendOutcome));
    }
    return result;
}

outcome handle_errors_and_warnings_callback::receive_entities(ENTITY_LIST entities) {
    entities_ = std::move(entities);
    return {};
}

outcome handle_errors_and_warnings_callback::process_outcome(outcome result, int warning) {
    // After the first failure nothing more is recorded, not even a warning. The status must
    // therefore be OK when the blend begins.
    if (!status_->IsOk()) return result;
    if (result.ok()) {
        // A success without a warning does not erase an earlier one: warnings 3, 0 leave 3, and 3,
        // 5 leave 5.
        if (warning != 0) warning_ = warning;
    } else if (std::ranges::count(kNonFatalErrors, result.error_number()) == 0) {
        ObeVector<QRxENTITY> entities;
        xqrx::AppendCurrencies(entities, entities_);
        *status_ = qrx::detail::diagnosed_blend_result(result, isFillet_, entities);
    }
    return result;
}
