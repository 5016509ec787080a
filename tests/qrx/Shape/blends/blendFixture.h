#pragma once

#include <numbers>

#include "platform/host/diagnosis.h"
#include "qrx/Shape/edgeFillet.h"
#include "qrx/queries/collection.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {

inline constexpr double kPi = std::numbers::pi;
/// The area that a round of radius 1 takes from a right angle, and how far its centroid lies from the edge.
inline constexpr double kSpandrel = 1 - kPi / 4;
inline constexpr double kSpandrelCentre = (10 - 3 * kPi) / (12 - 3 * kPi);

/// A box of 40 x 30 x 20, and the three edges at its corner (0, 0, 20).
class BlendTest : public ModelTest {
protected:
    HuxResult Round(QRxBODY body, const ObeVector<QRxEDGE>& edges, double radius) {
        QRxEdgeFillet fillet(body, partition, nullptr);
        fillet.SetConstBlends(edges, radius, false, false);
        return fillet.Compute();
    }

    /// The only diagnosis of `result`, or null.
    template <class Diagnosis>
    static const Diagnosis* DiagnosisOf(const HuxResult& result) {
        const std::vector<HuxDiagnosis*> all = HuxDiagnosis::Of(result);
        return all.size() == 1 ? dynamic_cast<const Diagnosis*>(all[0]) : nullptr;
    }

    QRxBODY box = Block(40, 30, 20);
    QRxEDGE front = EdgeAt(box, {20, 0, 20});
    QRxEDGE left = EdgeAt(box, {0, 15, 20});
    QRxEDGE upright = EdgeAt(box, {0, 0, 10});
};

}  // namespace test
