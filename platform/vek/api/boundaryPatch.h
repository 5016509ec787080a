#pragma once

#include "platform/vek/api/kapi.h"
#include "platform/vek/model/sheetDefinitions.h"

namespace VEK {

/// A new sheet, in the default stream, inside any number of edges. See `PatchDefinition`.
class KAPI_NPATCH : public KAPI {
public:
    enum class patch_fit_type { kUsual = 0, kDense = 2 };

    outcome add_boundary(COEDGE* coedge, Continuity continuity);
    outcome add_boundary(EDGE* edge);
    outcome add_boundary(const BODY* wire);
    /// Of the boundary that was added last. Scale factors count only where the patch is smooth all round and
    /// has no constraints: there they stretch how far the faces' directions reach into it, and the larger
    /// they are the more it bulges. Each holds at its scale point, and the reach changes smoothly along the
    /// rim between them; the mean factor sets the height. Fails without a boundary, or for a scale that is
    /// not positive.
    outcome set_scale_factor(double scale);
    /// Where the scale factor of the boundary that was added last holds: at the point of the rim nearest to
    /// `point`. By default it holds at the middle of the boundary. Fails without a boundary, or for a point
    /// that is not finite.
    outcome set_scale_point(const position& point);

    outcome add_constraint(EDGE* edge);
    outcome add_constraint(const BODY* wire);
    outcome add_constraint(const VERTEX* vertex);
    void add_constraint(const position& point) { definition_.points.push_back(point); }

    void set_degree(int degree) { definition_.degree = degree; }
    void set_coincidence_tol(double tolerance) { definition_.coincidence_tolerance = tolerance; }
    void set_normal_tol(double angle) { definition_.normal_tolerance = angle; }
    void set_patch_fit_type(patch_fit_type type) { definition_.dense = type == patch_fit_type::kDense; }

    /// Uses up the boundaries and constraints.
    outcome compute(BODY*& patch);
    /// Whether the last patch fell short of the curvature continuity that was asked for.
    bool get_g2_not_consistent() const { return curvature_missed_; }
    /// Between the last patch and the faces that it was to continue, in degrees.
    double get_normal_deviation() const { return normal_deviation_; }

private:
    /// Keeps the first failure of a setter for `compute`.
    outcome take(const ENTITY* input, const std::function<void()>& add);

    PatchDefinition definition_;
    outcome refused_;
    bool curvature_missed_ = false;
    double normal_deviation_ = 0;
};

}  // namespace VEK

using VEK::KAPI_NPATCH;
