#pragma once

#include <functional>
#include <vector>

#include "platform/gqge/interval.h"

namespace GqGe::detail {

using Function = std::function<double(double)>;

/// The root of `f` between two parameters at which it has opposite signs.
double rootBetween(const Function& f, double lower, double upper);

/// A root of `f` for each change of sign between neighbouring `samples`.
std::vector<double> signChanges(const Function& f, const std::vector<double>& samples);

/// The integral of an `f` that is smooth over the range.
double integrate(const Function& f, double lower, double upper);

/// `count` + 1 evenly spaced parameters.
std::vector<double> evenSteps(double from, double to, int count);

/// `value` moved by whole periods into [start, start + period).
double wrapped(double value, double start, double period);

/// The equivalent of `angle` that lies in `range` or, failing that, is nearest to it.
double angleNear(double angle, const GqGeInterval& range);

}  // namespace GqGe::detail
