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

/// Reads the name and value of a generic named attribute into the caller's storage.
class DATA_xs {
public:
    /// The kinds of value, as `type` gives them.
    enum Type {
        kNone = 0,
        kInt32 = 1,
        kInt64 = 2,
        kDouble = 3,
        kText = 4,
        kPosition = 5,
        kVector = 6,
        kEntity = 7
    };

    /// Of null, the name and every value fail with `error::kNullInput`.
    explicit DATA_xs(const ATTRIB_GEN_NAME* attrib) : attrib_(attrib) {}

    /// `kNone` also for null.
    int type() const;
    /// The name and a closing zero, cut to fit in `size`. Fails with `error::kNullInput` for no buffer.
    outcome name(char* buffer, std::size_t size) const;
    /// Each fails with `error::kWrongEntityType` unless the value is of its kind.
    outcome value(std::int32_t& value) const;
    outcome value(std::int64_t& value) const;
    outcome value(double& value) const;
    /// The text and a closing zero, cut to fit in `size`.
    outcome value(char* buffer, std::size_t size) const;
    outcome value(position& value) const;
    outcome value(vector& value) const;
    outcome value(ENTITY*& value) const;

private:
    const ATTRIB_GEN_NAME* attrib_;
};

}  // namespace KAPI_GENERIC_NAMED_ATTRIB
}  // namespace VEK

namespace KAPI_ATTRIB = VEK::KAPI_ATTRIB;
namespace KAPI_GENERIC_NAMED_ATTRIB = VEK::KAPI_GENERIC_NAMED_ATTRIB;
