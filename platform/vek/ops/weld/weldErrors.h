#pragma once

#include "platform/vek/math/outcome.h"

// The error numbers of the welds. Each has one meaning, and nothing but the welds raises them.
namespace VEK::ops::weld_error {

// Groove welds.
/// A side has no faces.
inline constexpr error_code kGrooveSideWithoutFaces = 121001;
/// The sides do not face each other along the fill direction: one covers nothing of the other.
inline constexpr error_code kGrooveSidesApart = 121002;
/// The fill direction is zero, or runs along the sides rather than across the gap.
inline constexpr error_code kGrooveBadDirection = 121003;
/// A radial fill between faces that are not coaxial cylinders.
inline constexpr error_code kGrooveNotCoaxial = 121004;
/// A side whose faces are not planar, where the fill needs their outline in a plane.
inline constexpr error_code kGrooveSideNotPlanar = 121005;
/// Two full faces whose outlines cannot be joined by a ruled loft (other numbers of edges).
inline constexpr error_code kGrooveOutlinesDiffer = 121006;
/// The sides touch or cross, so that there is no gap to fill.
inline constexpr error_code kGrooveSidesTouch = 121007;
/// The region between the sides could not be made into a sound solid.
inline constexpr error_code kGrooveNoSolid = 121009;

// Fillet welds.
/// A side has no faces.
inline constexpr error_code kSideWithoutFaces = 121011;
/// No face of one side meets a face of the other.
inline constexpr error_code kSidesDoNotMeet = 121012;
/// A leg or throat that is not positive and finite.
inline constexpr error_code kBadLegs = 121013;
/// A corner that is neither straight nor circular, or faces that do not keep the weld's section along it.
inline constexpr error_code kCornerNotWeldable = 121014;
/// A toe falls outside its face: the legs are longer than the face, or the corner is convex.
inline constexpr error_code kToeOffFace = 121015;
/// A contour kind other than flat, convex and concave, a bad contour offset, or a concave contour that
/// reaches past the corner.
inline constexpr error_code kBadContour = 121016;
/// Intermittent lengths: a weld length not above resabs, a negative gap, or a length that is not finite.
inline constexpr error_code kBadIntermittent = 121017;
/// A termination sheet that is not one planar face, or a termination offset that is not finite.
inline constexpr error_code kBadTermination = 121018;
/// Nothing of the corner lies between the terminations, or within the maximum weld length.
inline constexpr error_code kNothingToWeld = 121019;
/// More than two corner edges meet at one point.
inline constexpr error_code kBranchedCorner = 121020;
/// The pieces of the weld could not be made into one sound body.
inline constexpr error_code kNoSoundWeld = 121021;
/// The faces meet tangentially, so that the corner has no wedge to fill.
inline constexpr error_code kTangentSides = 121022;

}  // namespace VEK::ops::weld_error
