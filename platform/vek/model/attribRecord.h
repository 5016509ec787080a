#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// Where an attribute writes the fields of its record. The file writer implements it.
class save_context {
public:
    virtual ~save_context();

    virtual void get_save_format_version(int& major, int& minor) const = 0;
    virtual void write_int(std::int32_t value) const = 0;
    virtual void write_int64(std::int64_t value) const = 0;
    virtual void write_double(double value) const = 0;
    virtual void write_string(std::string_view text) const = 0;
    /// An entity that is not in the file comes back as null.
    virtual void write_entity(const ENTITY* entity) const = 0;

    void write_logical(bool value, const char* false_text, const char* true_text) const;
    void write_position(const position& value) const;
    void write_vector(const vector& value) const;
    void write_transf(const transf& value) const;
};

/// Where an attribute reads the fields of its record. A read throws a `Failure` if the record has no such
/// field.
class restore_context {
public:
    virtual ~restore_context();

    virtual void get_restore_format_version(int& major, int& minor) const = 0;
    /// The attribute that is being restored. Its links may not be set yet.
    virtual ENTITY* entity() const = 0;
    /// No more fields than this are left in the record.
    virtual std::size_t remaining() const = 0;
    virtual std::int32_t read_int() const = 0;
    virtual std::int64_t read_int64() const = 0;
    virtual double read_double() const = 0;
    virtual std::string read_string() const = 0;
    virtual ENTITY* read_entity() const = 0;

    bool read_logical(const char* true_text, const char* false_text) const;
    position read_position() const;
    vector read_vector() const;
    transf read_transf() const;
    /// The length of a list that follows: 0 for a negative one. Fails if the record cannot hold it.
    std::size_t read_count() const;
};

/// Makes an attribute that is in no stream yet, for `ATTRIB::restore` to fill.
using AttribFactory = std::function<std::shared_ptr<ATTRIB>()>;

/// Lets records of this name be restored, in place of any kind that had the name. Returns true, so that it
/// can initialise a constant.
bool register_attrib_kind(std::string_view save_name, AttribFactory factory);
void unregister_attrib_kind(std::string_view save_name);
/// Null for a name that no kind has: the record is then skipped.
std::shared_ptr<ATTRIB> make_saved_attrib(std::string_view save_name);

}  // namespace VEK
