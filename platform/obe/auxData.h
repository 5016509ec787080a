#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"

class ObeMetaContext;
class ObeStream;

/// Values that the host attaches to a persistent object by key. They are saved and cloned with it.
class ObeAuxData : public ObeSegmented {
public:
    using Value = std::variant<bool, std::int32_t, double, ObeRefBase>;

    void SetValue(std::string_view key, const Value& value);

    /// False, with `value` unchanged, when the key is absent or holds another type.
    template <class T>
    bool GetValue(std::string_view key, T& value) const {
        const T* found = std::get_if<T>(Find(key));
        if (found) value = *found;
        return found != nullptr;
    }

    void Save(ObeStream& stream) const;
    void Load(ObeStream& stream);
    void FixPtrs(ObeMetaContext& context);

private:
    const Value* Find(std::string_view key) const;

    ObeMap<ObeString, Value, std::less<>> values_;
};
