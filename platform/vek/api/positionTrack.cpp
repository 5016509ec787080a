/*
 * Follows a frame on an owner by keeping two transforms: the frame as it was set, and the product
 * of what has been applied to the owner since. `trans_owner` extends the product, the getters
 * combine the two, and saving stores both with the cookie.
 */
#include "platform/vek/api/positionTrack.h"

namespace VEK {

void debug_transf(const transf& transform, const char* leader, std::FILE* file) {
    const matrix& linear = transform.linear();
    for (const vector& row : {linear.row(0), linear.row(1), linear.row(2), transform.translation()}) {
        std::fprintf(file, "\n%s", leader);
        position(row).debug(file);
    }
}

namespace KAPI_LEGACY {

void ufld_pos_track_attrib_def::set_initial_position(const transf& frame) {
    initial_ = frame;
    // Without this reset, earlier moves of the owner would shift the new frame as well.
    net_ = {};
}

void ufld_pos_track_attrib_def::set_initial_position(const position& origin, const unit_vector& x,
                                                     const unit_vector& y) {
    set_initial_position(coordinate_transf(origin, x, y));
}

void ufld_pos_track_attrib_def::get_current_position(position& origin, unit_vector& x, unit_vector& y) const {
    const transf frame = get_current_position();
    origin = position() * frame;
    x = x_axis * frame;
    y = y_axis * frame;
}

bool ufld_pos_track_attrib_def::trans_owner(const trans_owner_context& context) const {
    // The method is const, so the change goes through the definition that the context gives for
    // update. The new transform is multiplied on the right and so acts after the earlier ones.
    static_cast<ufld_pos_track_attrib_def*>(context.get_def_for_update())->net_ *= context.transform;
    return true;
}

bool ufld_pos_track_save_restore_def::save(const save_context& context, KAPI_CUSTOM_ENTITY::entity_def* def) {
    const auto* track = dynamic_cast<const ufld_pos_track_attrib_def*>(def);
    if (!track) return false;
    context.write_int(track->cookie_);
    context.write_transf(track->initial_);
    context.write_transf(track->net_);
    return true;
}

void ufld_pos_track_save_restore_def::restore_common(const restore_context& context,
                                                     ufld_pos_track_attrib_def& def) {
    // The reads must keep the order of the writes in `save`.
    def.cookie_ = context.read_int();
    def.initial_ = context.read_transf();
    def.net_ = context.read_transf();
}

}  // namespace KAPI_LEGACY
}  // namespace VEK
