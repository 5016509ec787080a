/*
 * Collects the description of a loft in `definition_` and turns it into a body on request. The
 * setters only record what is asked, so whether the parts fit together geometrically first matters
 * in `build_body`, which makes a skin from the definition and the body from that skin. Sections
 * come before mappings, because a mapping is checked against the number of sections present at
 * that moment.
 */
#include "platform/vek/api/loft.h"

#include "platform/vek/ops/loft/loft.h"

namespace VEK {

using KAPI_LOFT_COMMON::boundary_guide;
using KAPI_LOFT_COMMON::boundary_section;
using KAPI_LOFT_COMMON::LOFT;
using KAPI_LOFT_COMMON::SECTION;

// With three sections a mapping needs three points. The index is the count before the new one is
// appended, so the first mapping gets 0 and the third gets 2. On failure `index` is left alone.
outcome KAPI_LOFT_COMMON::SECTION_ATLAS::add_mapping(std::span<const position> points, int& index) {
    if (points.size() != definition_.sections.size()) return outcome(error::kBadMapping);
    index = static_cast<int>(definition_.mappings.size());
    definition_.mappings.emplace_back(points.begin(), points.end());
    // Starts again from the added mappings, which drops those that an earlier build reported.
    mappings_ = definition_.mappings;
    return {};
}

// Replaces the earlier sections but leaves mappings, ends and guides as they are.
outcome LOFT::take_sections(std::span<const SECTION> sections) {
    definition_.sections.clear();
    for (const SECTION& section : sections) definition_.sections.push_back(section.coedges());
    return {};
}

outcome LOFT::set_boundary_tilted(boundary_section section, double angle, double weight, const BODY* end_cap,
                                  const unit_vector& direction) {
    // The whole end is overwritten, so the last condition set for a section wins and nothing of an
    // earlier one lingers.
    definition_.ends[section] = {.kind = LoftEnd::Kind::kTilted,
                                 .weight = weight,
                                 .angle = angle,
                                 .direction = direction,
                                 .cap = end_cap};
    return {};
}

outcome LOFT::set_boundary_point_tangent(boundary_section section, double weight,
                                         const unit_vector& direction) {
    definition_.ends[section] = {
        .kind = LoftEnd::Kind::kPointTangent, .weight = weight, .direction = direction};
    return {};
}

outcome LOFT::build_body(BODY*& body) {
    // Cleared first, so a build that fails does not leave the caller with an old pointer.
    body = nullptr;
    return recorded_call([&] {
        const auto skin = ops::loft::skin_of(definition_);
        body = ops::loft::body_of(*skin, skin->quilt());
        // Only the reported list changes. `definition_.mappings` keeps just the added ones, so a
        // second build does not take the places found by the first as input.
        mappings_ = skin->mappings();
    });
}

outcome KAPI_LOFT::add_guide(const SECTION& guide) {
    if (guide.coedges().empty()) return outcome(error::kBadGuide);
    definition_.guides.push_back(guide.coedges());
    return {};
}

outcome KAPI_LOFT::set_boundary_smooth(boundary_section section, Continuity continuity, double weight,
                                       bool reversed, const BODY* end_cap) {
    definition_.ends[section] = {LoftEnd::Kind::kSmooth, continuity, weight, reversed};
    // Set by name because `cap` comes after the angle and direction in `LoftEnd`, beyond the
    // fields filled by position above.
    definition_.ends[section].cap = end_cap;
    return {};
}

outcome KAPI_LOFT::set_boundary_smooth(boundary_guide guide, Continuity continuity) {
    definition_.guide_continuity[guide] = continuity;
    return {};
}

outcome KAPI_CENTERLINE_LOFT::set_sections_and_centerline(std::span<const SECTION> sections,
                                                          const SECTION& centre_line) {
    // Checked before anything is stored, so a refused centre line leaves the earlier sections and
    // centre line in place.
    if (centre_line.coedges().empty()) return outcome(error::kBadCentreLine);
    definition_.centre_line = centre_line.coedges();
    return take_sections(sections);
}

outcome KAPI_CENTERLINE_LOFT::set_boundary_smooth(boundary_section section, Continuity continuity,
                                                  double weight, const BODY* end_cap) {
    definition_.ends[section] = {LoftEnd::Kind::kSmooth, continuity, weight};
    definition_.ends[section].cap = end_cap;
    return {};
}

}  // namespace VEK
