#pragma once

#include <optional>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/entityList.h"

namespace VEK {

/// The older way to say where an operation failed: it rides on the outcome, and on its copies.
struct edge_error_info : error_info {
    ~edge_error_info() override;

    ENTITY_LIST edges;
    std::optional<position> where;
    /// The edges are not such that cross-sections of a blend could be drawn on them.
    bool no_preview = false;
};

}  // namespace VEK
