/*
 * Stores an entity's colour as one named attribute, replacing any earlier one.
 */
#include "platform/vek/api/colour.h"

#include "platform/vek/math/interval.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/namedAttrib.h"

namespace VEK {

outcome KAPI_set_entity_rgb(ENTITY* entity, double red, double green, double blue) {
    constexpr char kName[] = "rgb_color";
    return brief_call([&] {
        require_alive(entity);
        // All components are checked before the old colour is removed, so a red of 1.2 fails and
        // leaves that colour as it was.
        for (const double component : {red, green, blue}) require(interval(0, 1).contains(component));
        remove_named_attribs(entity, kName);
        attach<ATTRIB_GEN_NAME>(entity, kName, vector(red, green, blue),
                                NamedActions{.split = ga_split_action::kCopy});
    });
}

}  // namespace VEK
