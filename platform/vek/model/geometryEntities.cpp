/*
 * Counts the users of shared geometry and brings geometry into another stream.
 */
#include "platform/vek/model/geometryEntities.h"

#include "platform/vek/model/history.h"

namespace VEK {

void SHARED_ENTITY::add_use() { ++edit().use_count; }

void SHARED_ENTITY::remove_use() {
    // A dead entity is left alone, since editing it would fail. Letting go of the last use takes
    // the count from 1 to 0 and kills it.
    if (alive() && --edit().use_count <= 0) kill(this);
}

GEOMETRY* GEOMETRY::for_stream(HISTORY_STREAM* target) {
    if (stream() == target) return this;
    if (use_count() == 0) {
        move_to_stream(target);
        return this;
    }
    // `duplicate` creates in the default stream, so `target` has to be that meanwhile.
    const StreamScope scope(target);
    return duplicate();
}

const char* SURFACE::type_name() const { return "surface"; }
const char* CURVE::type_name() const { return "curve"; }
const char* PCURVE::type_name() const { return "pcurve"; }
const char* POINT::type_name() const { return "point"; }

GEOMETRY* POINT::duplicate() const { return create<POINT>(coords()); }

}  // namespace VEK
