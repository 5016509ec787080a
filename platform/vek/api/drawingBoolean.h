#pragma once

#include <cstdint>

#include "platform/vek/api/boolean.h"
#include "platform/vek/math/transf.h"

namespace VEK {

struct drawing_boolean_instance_input {
    transf placement;
    std::uint32_t number;
    void* application_data;
};

struct drawing_manager_input_data {
    BODY* tool;
    vek_array<drawing_boolean_instance_input> instances;
};

struct drawing_boolean_instance_result {
    /// How many of the instance's faces are in the blank after the run; with a face list, of those on it.
    std::int32_t faces_left;
    void* application_data;
    /// Whether the instance changed the blank's point set.
    bool effective;
    transf placement;
    std::uint32_t number;
    BODY* blank;
};

/// Combines placed instances of one tool with a blank, in place.
class KAPI_DRAWING_BOOLEAN : public KAPI {
public:
    /// Whether faces of an instance and of the blank that lie on one surface are merged.
    outcome set_allow_combine_tool_and_blank_faces(bool allow);

    /// The tool ends, on success. `faces` may be null; each is a face of the tool, or of a body of which the
    /// tool is a copy. With `as_sections` the tool's sheets divide the blank's material instead of leaving it
    /// whole.
    outcome compute_sections(const drawing_manager_input_data& input, BODY* blank, const ENTITY_LIST* faces,
                             BOOL_TYPE type, bool as_sections);

    /// Appends a result for each instance of the last run, if it succeeded.
    outcome get_result(vek_array<drawing_boolean_instance_result>& results) const;

private:
    bool merge_ = true;
    vek_array<drawing_boolean_instance_result> results_;
};

}  // namespace VEK

using VEK::drawing_boolean_instance_input;
using VEK::drawing_boolean_instance_result;
using VEK::drawing_manager_input_data;
using VEK::KAPI_DRAWING_BOOLEAN;
