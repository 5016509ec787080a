/*
 * Gathers the sections, guides, centre line and mappings of a loft into one definition, and makes
 * wires, preview curves and bodies from it. Changes to the definition pass through remake_wires,
 * which works on a copy and swaps in definition and wires together once both have succeeded.
 * Bodies come from a skin of the definition, not from the wires. The scaled loft adds areas at
 * places along the path and sections that the body need not meet; it builds its skin anew for each
 * result, so settings made in between take effect. A parameter has to be assigned a place before
 * it can be used.
 */
#include "platform/vek/api/legacyLoft.h"

#include <algorithm>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/loft/loft.h"
#include "platform/vek/ops/loft/scaledSkin.h"

namespace VEK {
namespace {

/// A mapping through the given points, which goes on to the nearest point of each section that has none.
std::vector<position> completed(const LoftDefinition& definition,
                                std::vector<std::optional<position>> given) {
    // Needs at least one given point. Sections before the first given point start from it, and
    // each later gap starts from the point just before it. With a point on section 1 of four,
    // sections 0 and 2 take their nearest points to it, and section 3 the nearest to that of
    // section 2.
    position last = **std::ranges::find_if(given, [](const auto& point) { return point.has_value(); });
    std::vector<position> mapping;
    for (std::size_t i = 0; i < given.size(); ++i) {
        last = given[i] ? *given[i] : engine::guarded([&] {
            const ops::loft::Strand section(definition.sections[i]);
            return engine::from_engine(section.point(section.nearest(engine::to_engine(last))));
        });
        mapping.push_back(last);
    }
    return mapping;
}

Continuity continuity_of(const KAPI_LEGACY::lofting_coedges& chain) {
    // Both values must be positive for anything beyond position: a required continuity of 2 with a
    // cross_tg of 0 is still position. With a positive cross_tg, 2 gives curvature, and 1 or 3
    // gives tangent.
    if (chain.cross_tg <= 0 || chain.required_continuity <= 0) return Continuity::kPosition;
    return chain.required_continuity == 2 ? Continuity::kCurvature : Continuity::kTangent;
}

void append_guide(LoftDefinition& definition, const KAPI_LEGACY::lofting_coedges* guide) {
    require(guide && !guide->coedges().empty(), error::kBadGuide);
    // A guide that is already there is accepted without effect, and its continuity is not updated
    // either.
    if (std::ranges::count(definition.guides, guide->coedges()) > 0) return;
    // Entry 0 stays with the first guide and entry 1 follows the latest, so a single guide sets
    // both and a third one replaces what the second set.
    if (definition.guides.empty()) definition.guide_continuity[0] = continuity_of(*guide);
    definition.guide_continuity[1] = continuity_of(*guide);
    definition.guides.push_back(guide->coedges());
}

void take_centre_line(LoftDefinition& definition, const KAPI_LEGACY::lofting_coedges* line) {
    require(line && !line->coedges().empty(), error::kBadCentreLine);
    // Replaces an earlier centre line, whereas guides add up.
    definition.centre_line = line->coedges();
}

}  // namespace

namespace KAPI_LEGACY {

outcome lofting_coedges::create_tilt_law(double angle, double weight, const vector& direction,
                                         const vector& reference, bool reversed) {
    // A zero direction falls back on the reference. The reversal is kept as the sign of the angle:
    // 0.3 reversed is stored as -0.3.
    tilt_ = {.kind = LoftEnd::Kind::kTilted,
             .weight = weight,
             .angle = reversed ? -angle : angle,
             .direction = normalise(direction.is_zero() ? reference : direction)};
    return {};
}

LoftEnd lofting_coedges::as_end() const {
    LoftEnd end{.weight = cross_tg, .reversed = orient_reverse, .direction = normal.value_or(null_unitvec)};
    // A single coedge whose edge has no equation stands for a section that is a point.
    const bool is_point = coedges_.size() == 1 && coedges_[0] && !coedges_[0]->edge()->equation();
    const bool smooth = continuity_of(*this) != Continuity::kPosition;
    // The order decides. A tilt law overrides the rest, replacing the weight, direction and
    // reversal set above. A point comes before smoothness, so one with a required continuity still
    // becomes kPointTangent. The normal alone gives a tilt only when no continuity is required.
    if (tilt_) {
        end = *tilt_;
    } else if (cross_tg > 0 && is_point) {
        end.kind = LoftEnd::Kind::kPointTangent;
    } else if (smooth) {
        end.kind = LoftEnd::Kind::kSmooth;
        end.continuity = continuity_of(*this);
    } else if (cross_tg > 0 && normal) {
        end.kind = LoftEnd::Kind::kTilted;
    }
    // Set last, because the tilt law replaces the whole end.
    end.cap = end_cap_;
    return end;
}

lofting_interface::lofting_interface(std::span<const lofting_coedges* const> sections,
                                     const switches& chosen) {
    // Leaves no definition, so later changes and build_body fail with kFailed.
    if (sections.empty()) return;
    definition_ = {.ends = {sections.front()->as_end(), sections.back()->as_end()},
                   .closed = chosen.closed,
                   .solid = chosen.solid,
                   .check_intersections = true};
    for (const lofting_coedges* section : sections) definition_->sections.push_back(section->coedges());
    // Sections that cannot be matched yet may be once there is a centre line, so the definition stays.
    remake_wires().ignore();
}

lofting_interface::~lofting_interface() {
    // A destructor has no way to report a failure, so the outcome is dropped.
    brief_call([&] { delete_wires(); }).ignore();
}

// Skips wires whose body is already gone. The entries themselves stay, so the caller has to
// replace them if the object lives on.
void lofting_interface::delete_wires() const {
    for (const Wire& wire : wires_)
        if (wire.body.ptr()) ops::delete_entity(wire.body.ptr());
}

BODY* lofting_interface::wire(int index) const {
    // A closed loft comes back to its first section: with four wires, index 4 gives wire 0, while
    // on an open loft it gives null.
    if (index == std::ssize(wires_) && definition_ && definition_->closed) index = 0;
    return index >= 0 && index < std::ssize(wires_) ? static_cast<BODY*>(wires_[index].body.ptr()) : nullptr;
}

bool lofting_interface::get_wire_vertices(int index, ENTITY_LIST& vertices) const {
    if (!wire(index)) return false;
    // The remainder repeats the wrap that `wire` allows. Its check above also rules out an empty
    // list, and so a division by zero.
    for (const safe_entity_ptr& vertex : wires_[index % wires_.size()].vertices) vertices.add(vertex.ptr());
    return true;
}

outcome lofting_interface::remake_wires(const std::function<void(LoftDefinition&)>& change) {
    return api_call([&] {
        require(definition_.has_value(), error::kFailed);
        // A failure anywhere below leaves the old definition and wires in force, since the change
        // is made to this copy. Without a `change` the wires are just rebuilt.
        LoftDefinition changed = *definition_;
        if (change) change(changed);
        const auto skin = ops::loft::skin_of(changed);
        vek_array<Wire> wires;
        for (std::size_t section = 0; section < changed.sections.size(); ++section) {
            const ops::loft::BrokenWire made = ops::loft::broken_wire(*skin, section);
            wires.push_back({made.body, {made.vertices.begin(), made.vertices.end()}});
        }
        // The old wires go only when the new ones have all been made.
        delete_wires();
        wires_ = std::move(wires);
        definition_ = std::move(changed);
    });
}

outcome lofting_interface::set_centerline(const lofting_coedges* centre_line) {
    return remake_wires([&](LoftDefinition& definition) { take_centre_line(definition, centre_line); });
}

outcome lofting_interface::add_guide(const lofting_coedges* guide) {
    return remake_wires([&](LoftDefinition& definition) { append_guide(definition, guide); });
}

outcome lofting_interface::prepare_wires(int wire_count, std::span<const position> points,
                                         const vek_array<bool>& flags,
                                         std::span<const lofting_coedges* const> guides,
                                         bool guide_is_centre_line) {
    return remake_wires([&](LoftDefinition& definition) {
        require(!guide_is_centre_line || guides.size() <= 1, error::kBadCentreLine);
        for (const lofting_coedges* guide : guides)
            (guide_is_centre_line ? take_centre_line : append_guide)(definition, guide);

        const std::size_t count = definition.sections.size();
        // The points come in rows of wire_count, one row for each mapping. With three sections and
        // a wire_count of 4, eight points are two mappings, and the fourth point of each row is
        // not used. Comparing with the number of sections first keeps wire_count above zero for
        // the remainder.
        require(points.empty() || (wire_count >= std::ssize(definition.sections) &&
                                   points.size() % wire_count == 0 && flags.size() == points.size()),
                error::kBadMapping);
        // Mappings are replaced by each call, even with none when there are no points, while
        // guides are added to the earlier ones.
        definition.mappings.clear();
        for (std::size_t first = 0; first < points.size(); first += wire_count) {
            std::vector<std::optional<position>> given(count);
            for (std::size_t i = 0; i < count; ++i)
                if (flags[first + i]) given[i] = points[first + i];
            // A row without a flagged point is left out, since `completed` has nothing to start
            // from.
            if (given != decltype(given)(count)) definition.mappings.push_back(completed(definition, given));
        }
    });
}

outcome lofting_interface::build_body(BODY*& body) {
    body = nullptr;
    return api_call([&] {
        require(definition_.has_value(), error::kFailed);
        const auto skin = ops::loft::skin_of(*definition_);
        body = ops::loft::body_of(*skin, skin->quilt());
    });
}

outcome make_curve_from_coedges(std::span<COEDGE* const> coedges, curve*& composite) {
    composite = nullptr;
    // Ownership of the curve passes to the caller.
    return api_call([&] { composite = ops::loft::composite_curve(coedges).release(); });
}

}  // namespace KAPI_LEGACY

KAPI_scaled_loft_xs::KAPI_scaled_loft_xs(const KAPI_LEGACY::lofting_interface& loft) : loft_(loft) {}

KAPI_scaled_loft_xs::~KAPI_scaled_loft_xs() = default;

KAPI_loft_parameter* KAPI_scaled_loft_xs::make_parameter() { return new KAPI_loft_parameter; }

// Pairs with make_parameter, which allocates with new.
void KAPI_scaled_loft_xs::destroy_parameter(KAPI_loft_parameter* parameter) { delete parameter; }

std::unique_ptr<ops::loft::Skin> KAPI_scaled_loft_xs::skin() const {
    require(loft_.def() != nullptr, error::kFailed);
    return ops::loft::skin_of(*loft_.def());
}

ops::loft::ScaledSkin KAPI_scaled_loft_xs::scaled(const ops::loft::Skin& skin) const {
    std::vector<double> kept;
    for (int section = 0; section < std::ssize(skin.definition().sections); ++section) {
        const double at = skin.knots()[section];
        const auto asked = meets_.find(section);
        // A section that has not been mentioned counts as one to meet, and so cannot also have an
        // area. With knots 0, 0.5 and 1, an area at 0.5 fails until section 1 is released, after
        // which 0 and 1 are kept. The exact comparison works because assign_path_parameter stores
        // the knot's own value.
        require(asked == meets_.end() || !asked->second || !areas_.contains(at), error::kLoftAreaClash);
        if (asked == meets_.end() || asked->second) kept.push_back(at);
    }
    return engine::guarded([&] { return ops::loft::ScaledSkin(skin, kept, areas_, accuracy_); });
}

double KAPI_scaled_loft_xs::place_of(const KAPI_loft_parameter* parameter) {
    // Refuses a null parameter and one that has not been assigned a place yet.
    require(parameter && parameter->at_, error::kFailed);
    return *parameter->at_;
}

outcome KAPI_scaled_loft_xs::assign_path_parameter(int section, KAPI_loft_parameter& parameter) const {
    return api_call([&] {
        const auto loft = skin();
        require(section >= 0 && section < std::ssize(loft->definition().sections), error::kFailed);
        parameter.position_ =
            engine::from_engine(engine::guarded([&] { return loft->centre(loft->knots()[section]); }));
        parameter.at_ = loft->knots()[section];
    });
}

outcome KAPI_scaled_loft_xs::assign_path_parameter(const position& point,
                                                   KAPI_loft_parameter& parameter) const {
    return api_call([&] {
        require(point.is_finite());
        const auto loft = skin();
        engine::guarded([&] {
            double at = ops::loft::nearest_on_path(*loft, engine::to_engine(point));
            // Snaps to the knot's exact value, because places are compared and looked up as exact
            // numbers in `scaled`.
            for (const double knot : loft->knots())
                if (std::abs(at - knot) < resabs) at = knot;
            // Both ends of a closed path are one place, stored as 0, so an area set there has a
            // single entry.
            parameter.at_ = at == 1 && loft->definition().closed ? 0 : at;
            parameter.position_ = engine::from_engine(loft->centre(at));
        });
    });
}

outcome KAPI_scaled_loft_xs::set_area(const KAPI_loft_parameter* parameter, double area) {
    return catch_failure([&] {
        require(std::isfinite(area) && area > resabs, error::kBadLoftArea);
        // A second area at the same place replaces the first. A clash with a section shows up
        // later, in `scaled`.
        areas_[place_of(parameter)] = area;
    });
}

outcome KAPI_scaled_loft_xs::unset_area(const KAPI_loft_parameter* parameter) {
    return catch_failure([&] { areas_.erase(place_of(parameter)); });
}

outcome KAPI_scaled_loft_xs::get_area(const KAPI_loft_parameter* parameter, bool measured,
                                      double& area) const {
    return api_call([&] {
        const double at = place_of(parameter);
        // Gives back the area as it was set, unless a measured one is asked for; a place without a
        // set area is measured too.
        if (!measured && areas_.contains(at)) {
            area = areas_.at(at);
        } else {
            const auto loft = skin();
            area = engine::guarded([&] { return scaled(*loft).area(at); });
        }
    });
}

outcome KAPI_scaled_loft_xs::set_area_accuracy(double accuracy) {
    // Written as a negation so that NaN is refused as well. Smaller positive values are raised to
    // resnor.
    if (!(accuracy > 0)) return outcome(error::kBadArgument);
    accuracy_ = std::max(accuracy, resnor);
    return {};
}

outcome KAPI_scaled_loft_xs::body_meets_section(int section, bool meets) {
    if (!loft_.def() || section < 0 || section >= std::ssize(loft_.def()->sections))
        return outcome(error::kFailed);
    meets_[section] = meets;
    return {};
}

outcome KAPI_scaled_loft_xs::get_preview_curves(const KAPI_loft_parameter* parameter,
                                                vek_array<const curve*>& curves) {
    return api_call([&] {
        const auto loft = skin();
        for (auto& made : engine::guarded([&] { return scaled(*loft).curves(place_of(parameter)); }))
            curves.push_back(previews_.emplace_back(std::move(made)).get());
    });
}

outcome KAPI_scaled_loft_xs::build_body(BODY*& body) {
    body = nullptr;
    // Goes through recorded_call, unlike the queries above, so a preview or a measured area leaves
    // the annotations of the last body alone.
    return recorded_call([&] {
        const auto loft = skin();
        body = ops::loft::body_of(*loft, scaled(*loft).quilt());
    });
}

}  // namespace VEK
