#pragma once

#include <memory>
#include <vector>

#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/model/topology.h"

// The kernel's geometry for engine pieces. An heir keeps its ancestor's geometry wherever that still carries
// it. These change nothing; call them inside a guard.
namespace VEK::engine {

struct EdgeFit {
    std::shared_ptr<const EdgeShape> shape;
    std::shared_ptr<const curve> equation;  ///< Null to keep the ancestor's.
    interval range;
    bool reversed = false;
    double tolerance = 0;
};

struct FaceFit {
    std::shared_ptr<const FaceShape> shape;
    std::shared_ptr<const surface> equation;  ///< Null to keep the ancestor's.
    bool reversed = false;
};

/// `ancestor` may be null.
EdgeFit fit_edge(const std::vector<TopoDS_Edge>& pieces, const EDGE* ancestor);
FaceFit fit_face(const std::vector<TopoDS_Face>& pieces, const FACE* ancestor);

/// What an entity reports for an engine tolerance: 0 where it is exact.
double kernel_tolerance(double engine_tolerance);

}  // namespace VEK::engine
