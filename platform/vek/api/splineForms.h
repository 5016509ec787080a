#pragma once

#include <memory>

#include "platform/vek/geometry/pcurve.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// Replaces, in place, the swept and offset surfaces of a body by B-splines, and on request its other
/// geometry.
class KAPI_APPROX_BODY {
public:
    explicit KAPI_APPROX_BODY(BODY* body) : body_(body) {}

    /// How far a B-spline may lie from a swept or offset surface. The other conversions are exact.
    void set_separation(double separation) { separation_ = separation; }
    void set_convert_analytics_to_splines(bool convert) { analytic_surfaces_ = convert; }
    void set_convert_straights_to_intcurves(bool convert) { lines_ = convert; }
    void set_convert_ellipses_to_intcurves(bool convert) { ellipses_ = convert; }

    outcome approx();

private:
    BODY* body_;
    double separation_ = resfit;
    bool analytic_surfaces_ = false;
    bool lines_ = false;
    bool ellipses_ = false;
};

namespace KAPI_LEGACY {

/// The coedge's curve in its face's parameter plane, with the coedge's parameter; null for one that has none.
std::unique_ptr<pcurve> pcurve_from_coedge(const COEDGE* coedge);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::KAPI_APPROX_BODY;
