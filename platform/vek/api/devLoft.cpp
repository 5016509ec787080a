/*
 * Keeps the definition of a loft between two wires and builds sheets from it, as often as asked.
 * `define` must succeed first; it checks the profiles and stores them, after which settings for
 * single regions can be added. `build_body` gathers all this into one request and copies the
 * regions that come back into lists owned by the object. `get_regions` hands out pointers into
 * those lists.
 */
#include "platform/vek/api/devLoft.h"

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/devLoft.h"

namespace VEK {
namespace {

// The field names cross over: the `value` of the interface is the radius of the operation, and
// `limit` becomes its `value`.
ops::DevLoftControl control_of(const KAPI_dev_loft_facet_control& control) {
    return {.radius = control.value, .count = control.count, .mode = control.mode, .value = control.limit};
}

}  // namespace

KAPI_dev_loft::KAPI_dev_loft() = default;
KAPI_dev_loft::~KAPI_dev_loft() = default;

outcome KAPI_dev_loft::define(WIRE* first, WIRE* second, const KAPI_dev_loft_facet_control& control,
                              bool pressBrake) {
    return api_call([&] {
        const ops::DevLoftRequest request{
            .first = first, .second = second, .press_brake = pressBrake, .control = control_of(control)};
        // The check comes before the first assignment, so a failure leaves the earlier definition
        // whole.
        const ops::DevLoftProfiles profiles = ops::check_dev_loft(request);
        first_ = first;
        second_ = second;
        press_brake_ = pressBrake;
        control_ = control;
        // Settings for single regions go by index, which means nothing for new profiles. The
        // regions of the last body built are left as they are.
        region_controls_.clear();
        radii_.clear();
        first_point_ = profiles.first_point;
        first_normal_ = profiles.first_normal;
        second_point_ = profiles.second_point;
        second_normal_ = profiles.second_normal;
        same_sense_ = profiles.same_sense;
    });
}

outcome KAPI_dev_loft::create_die_formed(WIRE* first, WIRE* second,
                                         const KAPI_dev_loft_facet_control& control) {
    return define(first, second, control, false);
}

outcome KAPI_dev_loft::create_press_break(WIRE* first, WIRE* second,
                                          const KAPI_dev_loft_facet_control& control) {
    return define(first, second, control, true);
}

outcome KAPI_dev_loft::set_facet_control(int region, const KAPI_dev_loft_facet_control& control) {
    return api_call([&] {
        require(first_ && second_, error::kBadState);
        // Only a negative index is refused here. The control is stored unchecked and goes to the
        // operation with the next build.
        require(region >= 0, error::kBadArgument);
        region_controls_[region] = control;
    });
}

outcome KAPI_dev_loft::set_radius_overrides(int region, int count, const double* radii) {
    return api_call([&] {
        require(first_ && second_, error::kBadState);
        // A count of 0 may come with null `radii`, and stores an empty list for the region.
        require(region >= 0 && count >= 0 && (count == 0 || radii), error::kBadArgument);
        radii_[region].assign(radii, radii + count);
    });
}

outcome KAPI_dev_loft::build_body(BODY*& body) {
    body = nullptr;
    std::vector<ops::DevLoftRegion> regions;
    BODY* made = nullptr;
    // The operation writes to locals, and the members change only afterwards, so `body` is still
    // null when this fails.
    const outcome result = recorded_call([&] {
        require(first_ && second_, error::kBadState);
        ops::DevLoftRequest request{
            .first = first_, .second = second_, .press_brake = press_brake_, .control = control_of(control_)};
        for (const auto& [region, control] : region_controls_)
            request.region_controls[region] = control_of(control);
        request.bend_radii = radii_;
        made = ops::dev_loft(request, regions);
    });
    // The regions of an earlier body are not this loft's any more.
    regions_.clear();
    // `regions_` points into these two lists, so all three are emptied together, after a failed
    // build too.
    pieces_.clear();
    faces_.clear();
    built_ = result.ok();
    if (!result.ok()) return result;
    body = made;
    // Each region adds two entries to `pieces_`, the first profile's span and then the second's,
    // and one to `faces_`.
    for (const ops::DevLoftRegion& region : regions) {
        for (const ops::DevLoftSpan* span : {&region.first, &region.second}) {
            auto& pieces = pieces_.emplace_back();
            for (const ops::DevLoftPiece& piece : span->pieces)
                pieces.push_back({piece.coedge, piece.start, piece.end});
        }
        auto& faces = faces_.emplace_back();
        for (const ops::DevLoftFace& face : region.faces) {
            faces.push_back(
                {face.face, face.first, face.second, face.notches[0], face.notches[1], face.value});
        }
    }
    // The pointers are taken in a second pass, when the inner lists are complete, since a later
    // `push_back` could move their elements. Region 3 finds its spans at `pieces_[6]` and
    // `pieces_[7]`.
    for (std::size_t k = 0; k < regions.size(); ++k) {
        const auto span = [&](std::size_t which, bool faceted) {
            const auto& pieces = pieces_[2 * k + which];
            return KAPI_dev_loft_span{static_cast<std::int32_t>(pieces.size()), pieces.data(),
                                      faceted ? 1 : 0};
        };
        regions_.push_back({span(0, regions[k].first.faceted), span(1, regions[k].second.faceted),
                            static_cast<std::int32_t>(faces_[k].size()), faces_[k].data()});
    }
    return result;
}

outcome KAPI_dev_loft::get_regions(int& count, const KAPI_dev_loft_region*& regions) const {
    return api_call([&] {
        require(built_, error::kBadState);
        count = static_cast<int>(regions_.size());
        regions = regions_.data();
    });
}

}  // namespace VEK
