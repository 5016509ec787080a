#pragma once

#include "platform/obe/ref.h"

// Scopes that lift restrictions which a host may place on references. This framework places none: references
// work during a load, reading one allocates nothing, and a viewer has no checks of its own. So they hold no
// state.

/// Marks work that a light viewer host must allow although it changes objects.
struct [[maybe_unused]] ObePreventLanternChecks {};

/// Marks the use of a reference to an object that is still being loaded.
struct [[maybe_unused]] ObeAllowObeRefAccess {
    explicit ObeAllowObeRefAccess(const ObeRefBase&) {}
};

/// Marks the reading of references that must not take new identities in a segment.
struct [[maybe_unused]] ObeIRefAllocDisable {
    explicit ObeIRefAllocDisable(ObeSegment*) {}
};
