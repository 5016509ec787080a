/*
 * Keeps one override of the absolute tolerance per thread, which a scope object sets and later
 * puts back; 0 means that none is in force.
 */
#include "platform/vek/api/tolerance.h"

#include <cmath>

#include "platform/vek/math/constants.h"

namespace VEK {
namespace {

thread_local double scoped = 0;

}  // namespace

double scoped_resabs() { return scoped; }

double working_resabs() { return scoped > 0 ? scoped : resabs; }

KAPI_LEGACY::auto_resabs::auto_resabs(double tolerance) : previous_(scoped) {
    if (std::isfinite(tolerance) && tolerance > 0) scoped = tolerance;
}

KAPI_LEGACY::auto_resabs::~auto_resabs() { scoped = previous_; }

}  // namespace VEK
