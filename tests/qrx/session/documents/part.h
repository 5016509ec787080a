#pragma once

#include <numbers>

#include "qrx/ObeZodu/entityContainer.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/session/transactablePartition.h"
#include "tests/support/host/document.h"
#include "tests/support/model/modelTest.h"

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kBlock = 6000;
inline constexpr double kDrilled = kBlock - 270 * kPi;

/// (0, 0, 0) to (10, 20, 30).
QRxBODY MakeBlock(ObeRef<QRxPartition> partition);
/// Cuts a hole along z.
void Drill(const QRxBODY& body, double radius = 3, double y = 10);
ObeVector<QRxFACE> FacesOf(const QRxENTITY& body);
testing::AssertionResult IsSolidOf(const QRxENTITY& body, double volume);

/// A document with a persistent, rollable partition and one wrapper.
struct Part : test::Document {
    /// Makes the partition in one transaction, and the block with its wrapper in a second.
    Part();
    explicit Part(const test::Bytes& saved);

    QRxBODY Body() const { return wrapper->GetEntity(); }
    /// The present mark, recorded on the board.
    QRxMark Record();

    ObeRef<QRxTransactablePartition> partition;
    ObeRef<ObeZoduEntityWrapper> wrapper;
    int body_checks = 0;
};
