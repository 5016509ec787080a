#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

namespace VEK::KAPI_DEBUG {

/// One line: the kind of the entity, its links and its geometry.
outcome debug_single_entity(const ENTITY* entity, std::FILE* file);
/// That line for all the topology, geometry and attributes of the entity's top-level owner.
outcome debug_entity(ENTITY* entity, std::FILE* file);
/// A line for each state of the stream, with what its delta did.
outcome dump_history(const HISTORY_STREAM* stream, std::FILE* file);

/// Counts the states that do not lead back to the root, and the live entities that lie in another stream or
/// belong to a dead one.
outcome check_history(int& errors, const HISTORY_STREAM* stream);

/// The counts and measures of a body, by which two runs of a test can be compared.
class entity_checksum {
public:
    /// In the order of the text. A set of them is a mask with the bit 1 << check for each.
    enum Check {
        kLumps,
        kShells,
        kFaces,
        kLoops,
        kEdges,
        kVertices,
        kVolume,
        kArea,
        kLength,
        kX,
        kY,
        kZ,
        kCheckCount
    };

    outcome set(const BODY* body);
    /// From a text of either form.
    outcome set(const char* text);

    /// The values in one line; empty until a `set` has succeeded.
    std::string get_string() const { return text(' '); }
    /// The same with a line for each.
    std::string get_debug_string() const { return text('\n'); }

private:
    friend class entity_checksum_compare;

    std::string text(char separator) const;

    bool valid_ = false;
    std::array<double, kCheckCount> values_{};
};

class entity_checksum_compare {
public:
    void set_checks_to_ignore(int mask) { ignored_ = mask; }
    /// Measures may differ by a millionth. Fails unless both are set.
    outcome compare(const entity_checksum& first, const entity_checksum& second, bool& same);
    /// A line for each value that differed.
    const std::string& difference() const { return difference_; }

private:
    int ignored_ = 0;
    std::string difference_;
};

}  // namespace VEK::KAPI_DEBUG

namespace KAPI_DEBUG = VEK::KAPI_DEBUG;
