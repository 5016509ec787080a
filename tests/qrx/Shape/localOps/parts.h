#pragma once

#include <numbers>

#include "platform/obe/allocator.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/recordingTagManager.h"
#include "tests/support/model/shapes.h"

namespace test {

inline constexpr double kPi = std::numbers::pi;
/// What a unit round takes off a square corner.
inline constexpr double kCorner = 1 - kPi / 4;
inline const GqGePoint3d kTop(5, 5, 20), kBottom(5, 5, 0), kRight(40, 15, 5), kHoleWall(25, 15, 10);

/// [0,40] x [0,30] x [0,20].
QRxBODY Box();
/// With an upright hole of radius 5 through its middle.
QRxBODY HoledBox();
/// With its upright edges rounded to radius 3.
QRxBODY RoundedBox();
/// With the top edge at x = 40 rounded to radius 3.
QRxBODY NosedBox();
/// Shifts the body by a transform that stays pending.
QRxBODY Placed(const QRxBODY& body, const GqGeVector3d& shift);

ObeVector<QRxFACE> Faces(const QRxBODY& body);
ObeVector<QRxFACE> FacesAt(const QRxBODY& body, const std::vector<GqGePoint3d>& points);
/// The four upright sides of a box, and the edges in which they stand, at the given height.
ObeVector<QRxFACE> Sides(const QRxBODY& box, double height = 10);
ObeVector<QRxEDGE> EdgesRound(const QRxBODY& box, double height);

/// Whether the body still has all of `faces`.
testing::AssertionResult Keeps(const QRxBODY& body, const ObeVector<QRxFACE>& faces);

}  // namespace test
