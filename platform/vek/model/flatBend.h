#pragma once

#include <optional>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// What an unfold leaves on each face of a bend that it laid flat, so that a refold can bend it back.
struct flat_bend_record {
    /// The extent planes through the junction lines, square to the sheet, their normals into the zone. The
    /// first is the junction with the side that stayed.
    position first_point;
    unit_vector first_normal = x_axis;
    position second_point;
    unit_vector second_normal = x_axis;
    double inner_radius = 0;
    double angle = 0;
    double k_factor = 0.5;
    /// Whether the bend's centre lay on the front side of the sheet.
    bool centre_on_front = true;
    /// Across the flat sheet, towards the side where the centre lay.
    unit_vector towards_centre = z_axis;
    /// The kind of surface the bend had: 1 a cylinder, 2 a cone.
    int surface_type = 1;

    bool operator==(const flat_bend_record&) const = default;
};

/// The record is saved, passes to split pieces and copies, moves with its face, and goes when a refold uses
/// it. A face carries at most one.
void set_flat_bend_record(FACE* face, const flat_bend_record& record);
std::optional<flat_bend_record> find_flat_bend_record(const ENTITY* entity);
void remove_flat_bend_record(ENTITY* entity);
/// Whether an attribute is a flat-bend record.
bool is_flat_bend_record(const ATTRIB* attrib);

}  // namespace VEK
