#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>

#include "platform/vek/math/array.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/namedAttrib.h"

namespace VEK {

namespace KAPI_ATTRIB {

/// Chooses the attributes that `remove_attribs` spares.
class filter {
public:
    virtual ~filter();
    virtual bool keep(const ATTRIB* attrib) const = 0;
};

/// Keeps attributes by their family.
class sdk_filter final : public filter {
public:
    explicit sdk_filter(bool keep_all);

    void set(AttribFamily family, bool keep);
    bool keep(const ATTRIB* attrib) const override;

private:
    std::bitset<static_cast<std::size_t>(AttribFamily::kExchangeId) + 1> kept_;
};

outcome remove_attrib(ATTRIB* attrib);
/// Puts the attribute last on `new_owner`; fails unless it is `moveable`.
outcome move_attrib(ATTRIB* attrib, ENTITY* new_owner);
/// Removes what `spared` does not keep from `entity` and all below it.
outcome remove_attribs(ENTITY* entity, const filter& spared);

}  // namespace KAPI_ATTRIB

namespace KAPI_GENERIC_NAMED_ATTRIB {

/// Adds an attribute, whether or not `owner` has one of the name.
outcome add(ENTITY* owner, const char* name, NamedValue value, const NamedActions& actions);
/// The same, without a value.
outcome add(ENTITY* owner, const char* name, const NamedActions& actions);
/// The oldest attribute of the name; succeeds with null if there is none.
outcome find(const ENTITY* owner, const char* name, ATTRIB_GEN_NAME*& attrib);
/// All of the owner's, oldest first.
outcome find(const ENTITY* owner, vek_array<ATTRIB_GEN_NAME*>& attribs);
/// Removes every attribute of the name; there need not be any.
outcome remove(ENTITY* owner, const char* name);

}  // namespace KAPI_GENERIC_NAMED_ATTRIB
}  // namespace VEK

namespace KAPI_ATTRIB = VEK::KAPI_ATTRIB;
namespace KAPI_GENERIC_NAMED_ATTRIB = VEK::KAPI_GENERIC_NAMED_ATTRIB;
