/*
 * Stores a solid, a thickness and a removal setting, then builds the mid-surface sheet in
 * `compute` and labels its faces with their wall thickness. The setters check nothing; the
 * thickness is tested when `compute` runs.
 */
#include "platform/vek/api/midSurface.h"

#include <sstream>

#include "platform/vek/api/attrib.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/local/bodyOffsets.h"
#include "platform/vek/ops/local/localErrors.h"

namespace VEK {
namespace {

std::string thickness_text(double thickness) {
    std::ostringstream text;
    // Keeps the decimal point a dot whatever the global locale is; with `std::fixed`, 2 is written
    // as 2.000000.
    text.imbue(std::locale::classic());
    text << std::fixed << "minimum thickness = " << thickness << ", maximum thickness = " << thickness;
    return text.str();
}

}  // namespace

outcome KAPI_MIDSURF::set_body(BODY* solid) {
    solid_ = solid;
    return {};
}

outcome KAPI_MIDSURF::set_thickness(double thickness) {
    thickness_ = thickness;
    return {};
}

outcome KAPI_MIDSURF::set_remove_option(bool remove) {
    remove_ = remove;
    return {};
}

outcome KAPI_MIDSURF::set_remove_percentage(double percentage) {
    percentage_ = percentage;
    return {};
}

outcome KAPI_MIDSURF::compute() {
    sheet_ = nullptr;
    return recorded_call([&] {
        require(thickness_ >= resabs, error::kThicknessTooSmall);
        // The percentage becomes a fraction, 5 giving 0.05; without the remove option it is 0.
        const ops::local::MidBody mid =
            ops::local::mid_surface_body(solid_, thickness_, remove_ ? percentage_ / 100 : 0);
        for (const auto& [face, thickness] : mid.thicknesses)
            check_outcome(KAPI_GENERIC_NAMED_ATTRIB::add(face, kThicknessAttribute, thickness_text(thickness),
                                                         {.split = ga_split_action::kCopy}));
        // Set only once all faces are labelled, so a failed label also leaves null.
        sheet_ = mid.sheet;
    });
}

}  // namespace VEK
