#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/array.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// A fingerprint of a body's shape and place, which survives copying and saving. Attributes are not part of
/// it.
class KAPI_BODY_CHECKSUM {
public:
    /// After a failure of either there is no checksum.
    outcome make(const BODY* body);
    outcome deserialize(const char* text);
    /// Replaces `text` by printable characters.
    outcome serialize(vek_array<char>& text) const;

    /// False unless both hold a checksum.
    bool compare(const KAPI_BODY_CHECKSUM& other) const { return value_ && value_ == other.value_; }
    outcome compare(const BODY* body, bool& equal) const;

private:
    std::optional<std::uint64_t> value_;
};

/// Sorts bodies into groups of moved copies of one another.
class KAPI_MATCH_BODY : public KAPI {
public:
    outcome set_bodies(std::span<BODY* const> bodies);
    /// There is then at most one group, of the bodies that match the target.
    outcome set_target_body(BODY* target);
    outcome set_tolerance(double tolerance);
    /// Lets a mirror image match.
    outcome set_match_reflection(bool allowed);
    /// Otherwise edges and vertices that carry no shape do not count.
    outcome set_match_topology(bool required);

    /// Without a target each body is in one group, perhaps alone.
    outcome compute_groups();

    int get_num_groups() const { return static_cast<int>(groups_.size()); }
    /// 0 for a number that is no group's.
    int get_num_group_bodies(int group) const;

    struct body_instance {
        BODY* body = nullptr;
        /// Takes the target, or else the first body of the group, onto this one.
        transf placement;
    };
    outcome get_group_body(int group, int index, body_instance& instance) const;

private:
    void sort_into_groups();

    vek_array<BODY*> bodies_;
    BODY* target_ = nullptr;
    double tolerance_ = resabs;
    bool reflection_ = false;
    bool topology_ = true;
    vek_array<vek_array<body_instance>> groups_;
};

}  // namespace VEK

using VEK::KAPI_BODY_CHECKSUM;
using VEK::KAPI_MATCH_BODY;
