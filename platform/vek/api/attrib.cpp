/*
 * Wraps the editing of attributes and the reading of named values in calls that check their
 * arguments and report an `outcome`. Changes run inside `brief_call`, where a failed `require`
 * ends the work, while lookups and reads return their outcome directly. A named value is held in a
 * variant, and `DATA_xs` reads it only as the exact type it holds.
 */
#include "platform/vek/api/attrib.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <variant>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/walk.h"

namespace VEK {

namespace KAPI_ATTRIB {

filter::~filter() = default;

// The bits start clear, so without `keep_all` the filter keeps nothing until `set` names a family.
sdk_filter::sdk_filter(bool keep_all) {
    if (keep_all) kept_.set();
}

void sdk_filter::set(AttribFamily family, bool keep) { kept_.set(static_cast<std::size_t>(family), keep); }
bool sdk_filter::keep(const ATTRIB* attrib) const {
    return kept_.test(static_cast<std::size_t>(attrib->family()));
}

outcome remove_attrib(ATTRIB* attrib) {
    return brief_call([&] {
        require_alive(attrib);
        attrib->remove();
    });
}

outcome move_attrib(ATTRIB* attrib, ENTITY* new_owner) {
    return brief_call([&] {
        require_alive(attrib);
        require_alive(new_owner);
        // An attribute is an entity too and could be passed as the owner, hence the test that it
        // is not put on itself.
        require(attrib->moveable() && new_owner != attrib);
        new_owner->add_attrib(attrib);
    });
}

outcome remove_attribs(ENTITY* entity, const filter& spared) {
    return brief_call([&] {
        require_alive(entity);
        for (const ENTITY* owner : entity_and_below(entity)) {
            for (ATTRIB* attrib : owner->attribs()) {
                // An attribute that is no longer alive when its turn comes is passed over.
                if (attrib->alive() && !spared.keep(attrib)) attrib->remove();
            }
        }
    });
}

}  // namespace KAPI_ATTRIB

namespace KAPI_GENERIC_NAMED_ATTRIB {

outcome add(ENTITY* owner, const char* name, NamedValue value, const NamedActions& actions) {
    return brief_call([&] {
        require(name != nullptr, error::kNullInput);
        attach<ATTRIB_GEN_NAME>(owner, name, std::move(value), actions);
    });
}

outcome add(ENTITY* owner, const char* name, const NamedActions& actions) {
    // The empty value holds the variant's first alternative, index 0, which `type` reports as
    // `kNone`.
    return add(owner, name, {}, actions);
}

outcome find(const ENTITY* owner, const char* name, ATTRIB_GEN_NAME*& attrib) {
    // The output is set even when an input is null, so the caller is not left with a stale
    // pointer.
    attrib = owner && name ? find_named_attrib(owner, name) : nullptr;
    return owner && name ? outcome() : outcome(error::kNullInput);
}

outcome find(const ENTITY* owner, vek_array<ATTRIB_GEN_NAME*>& attribs) {
    attribs = owner ? find_attribs<ATTRIB_GEN_NAME>(owner) : vek_array<ATTRIB_GEN_NAME*>();
    return owner ? outcome() : outcome(error::kNullInput);
}

outcome remove(ENTITY* owner, const char* name) {
    return brief_call([&] {
        require_alive(owner);
        require(name != nullptr, error::kNullInput);
        remove_named_attribs(owner, name);
    });
}

namespace {

outcome copy_text(const std::string& text, char* buffer, std::size_t size) {
    if (!buffer || size == 0) return outcome(error::kNullInput);
    // One byte is held back for the closing zero: with a size of 4, "hello" becomes "hel".
    const std::size_t kept = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), kept);
    buffer[kept] = '\0';
    return {};
}

template <class Kind>
outcome read(const ATTRIB_GEN_NAME* attrib, Kind& value) {
    if (!attrib) return outcome(error::kNullInput);
    // Nothing is converted: a 32-bit integer read as a 64-bit one or as a double fails, so a
    // caller who does not know the kind asks `type` first.
    const Kind* held = std::get_if<Kind>(&attrib->value());
    if (!held) return outcome(error::kWrongEntityType);
    value = *held;
    return {};
}

}  // namespace

// The variant's index is the result, so the alternatives of `NamedValue` and the numbers of `Type`
// must stay in the same order.
int DATA_xs::type() const { return attrib_ ? static_cast<int>(attrib_->value().index()) : kNone; }

outcome DATA_xs::name(char* buffer, std::size_t size) const {
    return attrib_ ? copy_text(attrib_->name(), buffer, size) : outcome(error::kNullInput);
}

outcome DATA_xs::value(std::int32_t& value) const { return read(attrib_, value); }
outcome DATA_xs::value(std::int64_t& value) const { return read(attrib_, value); }
outcome DATA_xs::value(double& value) const { return read(attrib_, value); }
outcome DATA_xs::value(position& value) const { return read(attrib_, value); }
outcome DATA_xs::value(vector& value) const { return read(attrib_, value); }
outcome DATA_xs::value(ENTITY*& value) const { return read(attrib_, value); }

outcome DATA_xs::value(char* buffer, std::size_t size) const {
    std::string text;
    // The kind is judged before the buffer, so a number read as text gives `kWrongEntityType` even
    // if the buffer is null.
    if (outcome read_text = read(attrib_, text); !read_text.ok()) return read_text;
    return copy_text(text, buffer, size);
}

}  // namespace KAPI_GENERIC_NAMED_ATTRIB
}  // namespace VEK
