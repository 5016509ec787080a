#pragma once

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/engine/commit.h"

namespace bench {

inline BODY* make_plate() {
    constexpr int kHolesInRow = 20;
    constexpr double kPitch = 5;
    constexpr double kSide = kPitch * (kHolesInRow + 1);
    BRepBuilderAPI_MakeFace outline(BRepBuilderAPI_MakeFace(gp_Pln(), 0, kSide, 0, kSide).Face());
    for (int row = 1; row <= kHolesInRow; ++row) {
        for (int column = 1; column <= kHolesInRow; ++column) {
            const gp_Circ hole(gp_Ax2({row * kPitch, column * kPitch, 0}, -gp::DZ()), 1);
            outline.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(hole)));
        }
    }
    return VEK::engine::make_body(BRepPrimAPI_MakePrism(outline.Face(), gp_Vec(0, 0, 2)).Shape());
}

/// A plate with 400 holes, made once.
inline BODY* plate() {
    static BODY* const body = make_plate();
    return body;
}

}  // namespace bench
