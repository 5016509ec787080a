/*
 * Runs each copy as a recorded call and merges the resulting pairs of original and copy into one
 * map, which `get_copy` searches.
 */
#include "platform/vek/api/copy.h"

#include "platform/vek/ops/copy.h"

namespace VEK {

outcome KAPI_COPY::copy_face(const FACE* original, FACE*& copy) { return make_copy(original, copy); }

outcome KAPI_COPY::copy_edge(const EDGE* original, EDGE*& copy) { return make_copy(original, copy); }

ENTITY* KAPI_COPY::get_copy(const ENTITY* original) const {
    const auto entry = copies_.find(original);
    return entry == copies_.end() ? nullptr : entry->second;
}

outcome KAPI_COPY::copy_near(const BODY* original, const box& zone, BODY*& copy) {
    // Cleared first, so that a failure leaves null.
    copy = nullptr;
    return recorded_call([&] {
        require_alive(original);
        ops::Copies made;
        copy = ops::copy_near(original, zone, {.map = &made});
        // A repeated original replaces its earlier entry, so the latest copy wins.
        for (const auto& [from, to] : made) copies_.insert_or_assign(from, to);
    });
}

// Leaves `copy` alone on failure; `make_copy` passes in a pointer that starts as null.
outcome KAPI_COPY::copy_entity(const ENTITY* original, ENTITY*& copy, bool with_attributes) {
    return recorded_call([&] {
        require_alive(original);
        ops::Copies made;
        copy = ops::copy_entity(original, {.attributes = with_attributes, .map = &made});
        for (const auto& [from, to] : made) copies_.insert_or_assign(from, to);
    });
}

}  // namespace VEK
