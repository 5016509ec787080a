/*
 * Builds the compound fields of an attribute's record from primitive reads and writes, and keeps
 * the table that turns a saved name into a new attribute. Each compound read takes its fields in
 * the order in which the matching write puts them, so the two must change together. One table
 * serves all callers, and a mutex guards each access to it.
 */
#include "platform/vek/model/attribRecord.h"

#include <map>
#include <mutex>

#include "platform/vek/math/outcome.h"

namespace VEK {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, AttribFactory, std::less<>> factories;
};

Registry& registry() {
    // Never destroyed: kinds leave it while their own libraries unload, in any order.
    static Registry& kinds = *new Registry;
    return kinds;
}

}  // namespace

save_context::~save_context() = default;

void save_context::write_logical(bool value, const char* false_text, const char* true_text) const {
    write_string(value ? true_text : false_text);
}

void save_context::write_position(const position& value) const { write_vector(value.as_vector()); }

void save_context::write_vector(const vector& value) const {
    for (std::size_t axis = 0; axis < 3; ++axis) write_double(value[axis]);
}

void save_context::write_transf(const transf& value) const {
    for (std::size_t row = 0; row < 3; ++row) write_vector(value.linear().row(row));
    write_vector(value.translation());
}

restore_context::~restore_context() = default;

bool restore_context::read_logical(const char* true_text, const char* false_text) const {
    const std::string text = read_string();
    // Any third text fails as a bad file instead of counting as false. The true text comes first
    // here, but last in `write_logical`.
    require(text == true_text || text == false_text, error::kFile);
    return text == true_text;
}

position restore_context::read_position() const { return position(read_vector()); }

// Braces evaluate their items in order.
vector restore_context::read_vector() const { return {read_double(), read_double(), read_double()}; }
transf restore_context::read_transf() const {
    return {{read_vector(), read_vector(), read_vector()}, read_vector()};
}

std::size_t restore_context::read_count() const {
    const auto count = static_cast<std::size_t>(std::max(read_int(), 0));
    // Checked before the caller sizes a list by it: with 4 fields left, a count of 5 fails, while
    // -3 has become 0 and passes.
    require(count <= remaining(), error::kFile);
    return count;
}

bool register_attrib_kind(std::string_view save_name, AttribFactory factory) {
    const std::lock_guard lock(registry().mutex);
    registry().factories.insert_or_assign(std::string(save_name), std::move(factory));
    return true;
}

void unregister_attrib_kind(std::string_view save_name) {
    const std::lock_guard lock(registry().mutex);
    registry().factories.erase(std::string(save_name));
}

std::shared_ptr<ATTRIB> make_saved_attrib(std::string_view save_name) {
    const std::lock_guard lock(registry().mutex);
    const auto found = registry().factories.find(save_name);
    // The factory runs under the lock, so it must not register or look up a kind itself.
    return found == registry().factories.end() ? nullptr : found->second();
}

}  // namespace VEK
