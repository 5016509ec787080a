#pragma once

#include <vector>

#include "platform/vek/model/fwd.h"

// Squaring the slanted sides of a sheet: a side group is a set of connected faces between the front and the
// back that are not square to the sheet. It is squared by a prism between the planes square to the sheet
// at its outermost and innermost reach, united with the sheet to square it at the outermost (`maximum`), or
// cut from it at the innermost, in one boolean. A group that is curved, or faces more than one way, has for
// its prism the shadow that it casts along the sheet's normal, through the thickness.
namespace VEK::ops {

/// No planar front and back faces, parallel and apart, or a body that is not a solid.
inline constexpr int kCleanEdgeNoSheet = 119033;
/// A face to clean that is no side face of the body.
inline constexpr int kCleanEdgeNotSide = 119034;
/// A group whose shadow along the sheet's normal has no outline that a prism can stand on.
inline constexpr int kCleanEdgeNotFlat = 119035;
/// The boolean that squares a group failed.
inline constexpr int kCleanEdgeBoolean = 119036;
/// A group to clean that is square to the sheet already.
inline constexpr int kCleanEdgeSquare = 119038;

struct CleanEdgeSheet {
    BODY* body = nullptr;
    std::vector<FACE*> front;
    std::vector<FACE*> back;
};

/// The candidate groups, each in the order of the body's faces. Changes nothing.
std::vector<std::vector<FACE*>> side_groups(const CleanEdgeSheet& sheet);

/// Squares the faces as one group.
void clean_side_group(const CleanEdgeSheet& sheet, const std::vector<FACE*>& group, bool maximum);

/// The candidate group of a face of it.
std::vector<FACE*> side_group_of(const CleanEdgeSheet& sheet, FACE* face);

}  // namespace VEK::ops
