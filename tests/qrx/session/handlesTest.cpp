/*
 * Pins down which handle types convert to which, mostly at compile time, and how handles compare
 * and hash. The run-time tests use made-up addresses, so nothing here may follow a pointer.
 */
#include <gtest/gtest.h>

#include "qrx/queries/edgeWeightMap.h"
#include "qrx/session/geometryHandles.h"
#include "qrx/session/handles.h"

namespace {

static_assert(sizeof(QRxFACE) == sizeof(void*) && std::is_trivially_copyable_v<QRxFACE>);
static_assert(std::is_convertible_v<QRxFACE, QRxENTITY> && std::is_convertible_v<QRxENTITY, QRxFACE>);
static_assert(std::is_convertible_v<QRxCONE, QRxSURFACE> && std::is_convertible_v<QRxATTRIB, QRxATTRIB_QRX>);
// Between siblings such as face and edge the conversion has to be spelled out.
static_assert(!std::is_convertible_v<QRxFACE, QRxEDGE> && std::is_constructible_v<QRxEDGE, QRxFACE>);
static_assert(!std::is_constructible_v<QRxFACE, VEK::FACE*>);
static_assert(std::is_convertible_v<QRxcone, QRxsurface> && !std::is_constructible_v<QRxcone, QRxcurve>);

QRxEDGE edge_at(std::uintptr_t address) { return xqrx::MakeCurrency(reinterpret_cast<VEK::EDGE*>(address)); }

TEST(Handles, ConvertWithoutACheckAndCompareByAddress) {
    const QRxENTITY entity = edge_at(0x1000);
    const QRxFACE face = entity;
    EXPECT_EQ(face, edge_at(0x1000));
    EXPECT_LT(face, edge_at(0x2000));
    EXPECT_TRUE(QRxFACE().IsNULL());
}

TEST(Handles, HashByTheHighHalfOfTheProduct) {
    // The hash is scaled to stay below the table size, here 0x9F of 0x100. An empty table and a
    // null handle both give 0.
    EXPECT_EQ(QRxCELL::Hash(edge_at(1), 0x100), 0x9Fu);
    EXPECT_EQ(QRxCELL::Hash(edge_at(1), 0), 0u);
    EXPECT_EQ(QRxCELL::Hash(QRxCELL(), 99), 0u);

    qrx::QRxEdgeWeightMap weights;
    // Keys 64 apart share their low six bits, as aligned objects do.
    for (int i = 1; i <= 100; ++i) weights[edge_at(64 * i)] = i;
    EXPECT_EQ(weights.find(edge_at(64 * 37))->second, 37);
}

}  // namespace
