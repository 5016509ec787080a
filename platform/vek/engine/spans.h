#pragma once

#include <vector>

class Adaptor2d_Curve2d;
class Adaptor3d_Surface;

// The ends of a bounded range and, between them, the parameters that cut it into smooth parts that turn
// little.
namespace VEK::engine {

bool is_bounded(const Adaptor3d_Surface& surface);

std::vector<double> spans(const Adaptor2d_Curve2d& curve);
std::vector<double> u_spans(const Adaptor3d_Surface& surface);
std::vector<double> v_spans(const Adaptor3d_Surface& surface);

}  // namespace VEK::engine
