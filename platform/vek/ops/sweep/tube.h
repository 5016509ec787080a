#pragma once

#include "platform/vek/engine/provenance.h"
#include "platform/vek/ops/sweep/motion.h"
#include "platform/vek/ops/sweep/profile.h"

namespace VEK::ops::sweep {

/// What `profile` sweeps under `motion`: one face for each edge and leg, analytic wherever it can be, and
/// caps on an open solid. The profile's own faces, edges and vertices are modified into those of the start.
///
/// At a corner each point of the profile follows one leg until it meets its track along the next. Where the
/// two tracks miss each other, as under twist, the less regular leg bends to close the gap.
///
/// Fails with `error::kSelfIntersectingSweep` where the result would fold or run into itself, unless
/// `check_crossings` is clear. `proven`, where given, gets the faces that are valid and the right way round
/// by their construction: the caps that are rigid copies of the faces that the profile was given (not of
/// those made to cover its wires), and under a straight shift the planes that its lines sweep.
engine::Result tube(Profile profile, const Motion& motion, bool check_crossings,
                    std::vector<TopoDS_Face>* proven = nullptr);

}  // namespace VEK::ops::sweep
