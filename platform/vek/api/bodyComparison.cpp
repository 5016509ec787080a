/*
 * Compares bodies in two ways: by a checksum that can be written as text and read back, and by
 * sorting bodies into groups whose members a motion carries onto one another. The setters of the
 * matcher only store their inputs, and `compute_groups` checks them and does the work. The getters
 * then read the groups it left, which are empty after a failure.
 */
#include "platform/vek/api/bodyComparison.h"

#include <charconv>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/checksum.h"
#include "platform/vek/ops/congruence.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/regularise.h"

namespace VEK {
namespace {

constexpr std::string_view kChecksumPrefix = "body-checksum-1:";
constexpr std::size_t kChecksumDigits = 16;

}  // namespace

outcome KAPI_BODY_CHECKSUM::make(const BODY* body) {
    value_.reset();
    return api_call([&] { value_ = ops::checksum_of(body); });
}

outcome KAPI_BODY_CHECKSUM::deserialize(const char* text) {
    value_.reset();
    const std::string_view given = text ? text : "";
    // Null text counts as empty and fails here. The exact length also rules out shortened numbers,
    // so leading zeros must be present.
    if (!given.starts_with(kChecksumPrefix) || given.size() != kChecksumPrefix.size() + kChecksumDigits) {
        return outcome(error::kBadArgument);
    }
    std::uint64_t value = 0;
    // Sixteen hex digits fill 64 bits exactly, so the value can't overflow; a stray character
    // stops the parse before the end and is refused.
    if (std::from_chars(given.begin() + kChecksumPrefix.size(), given.end(), value, 16).ptr != given.end()) {
        return outcome(error::kBadArgument);
    }
    value_ = value;
    return {};
}

outcome KAPI_BODY_CHECKSUM::serialize(vek_array<char>& text) const {
    if (!value_) return outcome(error::kBadArgument);
    text.assign(kChecksumPrefix.begin(), kChecksumPrefix.end());
    // Runs from the highest four bits down, which keeps leading zeros: 0x2a gives fourteen zeros
    // and then "2a".
    for (std::size_t digit = kChecksumDigits; digit-- > 0;)
        text.push_back("0123456789abcdef"[*value_ >> 4 * digit & 0xF]);
    return {};
}

outcome KAPI_BODY_CHECKSUM::compare(const BODY* body, bool& equal) const {
    KAPI_BODY_CHECKSUM other;
    const outcome made = value_ ? other.make(body) : outcome(error::kBadArgument);
    // `equal` is written even when the checksum fails, so the outcome must be read first.
    equal = compare(other);
    return made;
}

outcome KAPI_MATCH_BODY::set_bodies(std::span<BODY* const> bodies) {
    bodies_.assign(bodies.begin(), bodies.end());
    return {};
}

outcome KAPI_MATCH_BODY::set_target_body(BODY* target) {
    target_ = target;
    return {};
}

outcome KAPI_MATCH_BODY::set_tolerance(double tolerance) {
    tolerance_ = tolerance;
    return {};
}

outcome KAPI_MATCH_BODY::set_match_reflection(bool allowed) {
    reflection_ = allowed;
    return {};
}

outcome KAPI_MATCH_BODY::set_match_topology(bool required) {
    topology_ = required;
    return {};
}

outcome KAPI_MATCH_BODY::compute_groups() {
    groups_.clear();
    const outcome result = trial_call([&] { sort_into_groups(); });
    if (!result.ok()) groups_.clear();
    return result;
}

void KAPI_MATCH_BODY::sort_into_groups() {
    // The tolerance test also refuses NaN, since no comparison with it holds.
    require(!bodies_.empty() && tolerance_ > 0);
    const auto figure_of = [&](const BODY* body) {
        if (topology_) return ops::BodyFigure(body);
        // Regularising changes the body, so it is done on a copy; the groups still hold the
        // caller's pointers.
        BODY* plain = ops::copy(body, {.attributes = false});
        ops::regularise(plain);
        return ops::BodyFigure(plain);
    };
    std::vector<ops::BodyFigure> references;
    if (target_) {
        references.push_back(figure_of(target_));
        groups_.emplace_back();
    }
    for (BODY* body : bodies_) {
        ops::BodyFigure figure = figure_of(body);
        std::optional<transf> placement;
        // `references[i]` is the figure that group i is measured against, and the first match
        // wins. For A, B and a moved copy of A, the groups become {A, copy} and {B}.
        for (std::size_t group = 0; group < references.size() && !placement; ++group) {
            placement = references[group].motion_onto(figure, tolerance_, reflection_);
            if (placement) groups_[group].push_back({body, *placement});
        }
        // With a target no new group opens, so bodies that don't match it are left out.
        if (placement || target_) continue;
        references.push_back(std::move(figure));
        groups_.push_back({{body, {}}});
    }
    // Only a target's group can be empty. Erasing waits until here because the loop needs both
    // lists to share indices.
    std::erase_if(groups_, [](const auto& group) { return group.empty(); });
}

int KAPI_MATCH_BODY::get_num_group_bodies(int group) const {
    return group >= 0 && group < get_num_groups() ? static_cast<int>(groups_[group].size()) : 0;
}

outcome KAPI_MATCH_BODY::get_group_body(int group, int index, body_instance& instance) const {
    // A group out of range counts 0 bodies, so this one test covers both indices.
    if (index < 0 || index >= get_num_group_bodies(group)) return outcome(error::kBadArgument);
    instance = groups_[group][index];
    return {};
}

}  // namespace VEK
