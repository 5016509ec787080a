#pragma once

#include <cstdio>

#include "platform/vek/api/customEntity.h"

namespace VEK {

/// Prints the rows of a transform and its translation, each on a new line after `leader`.
void debug_transf(const transf& transform, const char* leader, std::FILE* file);

namespace KAPI_LEGACY {

/// An attribute that follows a frame on its owner through transforms and unfolding.
class ufld_pos_track_attrib_def : public KAPI_CUSTOM_ENTITY::attrib_def {
public:
    /// The caller's name for what is tracked.
    std::int32_t get_cookie() const { return cookie_; }
    void set_cookie(std::int32_t cookie) { cookie_ = cookie; }

    const transf& get_initial_position() const { return initial_; }
    /// Both start the tracking afresh: the net transform is the identity again.
    void set_initial_position(const transf& frame);
    void set_initial_position(const position& origin, const unit_vector& x, const unit_vector& y);

    /// All that has moved the owner since the initial position was set.
    const transf& get_net_transform() const { return net_; }
    /// The initial position, then the net transform.
    transf get_current_position() const { return initial_ * net_; }
    void get_current_position(position& origin, unit_vector& x, unit_vector& y) const;

    bool trans_owner(const trans_owner_context& context) const override;

private:
    friend class ufld_pos_track_save_restore_def;

    std::int32_t cookie_ = 0;
    transf initial_;
    transf net_;
};

/// Stores what all position-track kinds have in common.
class ufld_pos_track_save_restore_def : public KAPI_CUSTOM_ENTITY::save_restore_def {
public:
    /// False for a definition of another class.
    bool save(const save_context& context, KAPI_CUSTOM_ENTITY::entity_def* def) override;

protected:
    static void restore_common(const restore_context& context, ufld_pos_track_attrib_def& def);
};

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
