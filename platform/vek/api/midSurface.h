#pragma once

#include "platform/vek/api/kapi.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// The sheet halfway through the walls of a solid, which stays. A wall lies between faces that are offsets of
/// each other; any other face that is wider than the thickness is a failure.
class KAPI_MIDSURF final : public KAPI {
public:
    /// Each new face has a text attribute of this name: "minimum thickness = 2.000000, maximum thickness
    /// = 2.000000".
    static constexpr const char* kThicknessAttribute = "mid_surface_type";

    outcome set_body(BODY* solid);
    /// Of the thickest wall.
    outcome set_thickness(double thickness);
    /// Leaves out the walls that have less than the percentage of the whole area.
    outcome set_remove_option(bool remove);
    outcome set_remove_percentage(double percentage);

    outcome compute();
    /// The new body, which is the caller's, with its walls joined where they meet; null after a failure.
    BODY* get_single_shell_body() const { return sheet_; }

private:
    BODY *solid_ = nullptr, *sheet_ = nullptr;
    double thickness_ = 0, percentage_ = 0;
    bool remove_ = false;
};

}  // namespace VEK

using VEK::KAPI_MIDSURF;
