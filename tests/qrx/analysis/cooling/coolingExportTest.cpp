/*
 * Exports one block at a time together with cooling channels, which are given as curves with text
 * attributes, then checks both the block left in memory and the file written to disk. The fixture
 * makes its blocks in the no-clear partition, wraps the export call for a single block and
 * restores the written file into entities. Exporting and restoring share one temporary path, so a
 * test has to export before it restores. Volumes are compared with figures that follow from the
 * channel diameters.
 */
#include <cstdio>
#include <filesystem>
#include <numbers>

#include "platform/gqge/line3d.h"
#include "platform/hux/text.h"
#include "platform/vek/api/saveRestore.h"
#include "platform/vek/model/entityList.h"
#include "qrx/analysis/cooling/coolingExport.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/construction/primitives.h"
#include "qrx/queries/collection.h"
#include "qrx/session/scratchPartitions.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"

namespace test {
namespace {

using qrx::CoolingAttributes;
using std::numbers::pi;

class CoolingExport : public ModelTest {
protected:
    // The no-clear partition keeps what was deleted in it, which a test must not leave behind.
    ~CoolingExport() override {
        static_cast<QRxScratchPartitionBase&>(*QRxScratchPartitionNoClear::GetScratchPartitionNoClear())
            .Clear();
        // The tests reuse one file name, and a leftover file would break the checks that a failed
        // export writes none. Removing a file that does not exist is no error, so failing exports
        // need no special case.
        std::filesystem::remove(path);
    }

    QRxBODY Block(const GqGePoint3d& a, const GqGePoint3d& b) {
        return blocks.emplace_back(
            qrx::make_solid_block(a, b, QRxScratchPartitionNoClear::GetScratchPartitionNoClear()));
    }

    HuxResult Export(const QRxBODY& block, const CoolingAttributes& attributes,
                     std::vector<GqGeCurve3d*> channels, std::vector<CoolingAttributes> channelAttributes) {
        return qrx::ExportMoldCoolingAnalysisData({block}, {attributes}, channels, channelAttributes, {}, {},
                                                  file.data());
    }

    /// What the file holds, restored into the test's partition.
    std::vector<QRxENTITY> Saved() {
        std::FILE* stream = std::fopen(path.c_str(), "r");
        EXPECT_TRUE(stream);
        // EXPECT_TRUE does not leave the function, so a missing file ends here with an empty list
        // before the null stream can reach the restore.
        if (!stream) return {};
        VEK::ENTITY_LIST restored;
        EXPECT_TRUE(VEK::KAPI_RESTORE(stream, true).execute_restore(restored).ok());
        std::fclose(stream);
        std::vector<QRxENTITY> entities;
        for (VEK::ENTITY* entity : restored.entities()) entities.push_back(xqrx::MakeCurrency(entity));
        return entities;
    }

    // Tells whether the key is present. The value found is dropped, so a wrong value under the
    // right key goes unnoticed.
    static bool Has(const QRxENTITY& entity, const char* key) {
        const char* value = nullptr;
        return qrx::GetGenericCharAttributeValue(entity, key, value);
    }

    std::vector<QRxBODY> blocks;
    std::string path = testing::TempDir() + "cooling.txt";
    // Built from path, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    std::wstring file = Hux::MakeWideString(path);
};

const CoolingAttributes kWater = {{L"__KQ_AIT_CURVE_SECTION__", L"round"},
                                  {L"__KQ_AIT_CURVE_TYPE__", L"Water"},
                                  {L"__KQ_AIT_SECTION_BEGIN_DIM__", L"4"},
                                  {L"__KQ_AIT_SECTION_END_DIM__", L"4"}};

TEST_F(CoolingExport, CutsTheChannelsAndSavesWiresAndBlocksWithTheirKeys) {
    const QRxBODY block = Block({0, 0, 0}, {40, 20, 20});
    GqGeLineSeg3d channel({0, 10, 10}, GqGePoint3d{40, 10, 10});
    GqGeLineSeg3d hose({0, 10, 15}, GqGePoint3d{40, 10, 15});
    CoolingAttributes asHose = kWater;
    asHose[L"__KQ_AIT_CURVE_TYPE__"] = L"Hose";
    const CoolingAttributes ofBlock = {{L"__KQ_AIT_CURVE_TYPE__", L"Mould"},
                                       {L"__KQ_AIT_SECTION_BEGIN_DIM__", L"4"},
                                       {L"__KQ_AIT_SMOOTHFLAG__", L"3"},
                                       {L"__KQ_AIT_SMOOTHFACTOR__", L"2"}};
    ASSERT_OK(Export(block, ofBlock, {&channel, &hose}, {kWater, asHose}));
    // The block has 40 * 20 * 20 = 16000. The dimension 4 is a diameter, so the water channel
    // takes pi * 2 * 2 * 40 = 160 pi. The hose runs through the same block but cuts nothing, or
    // the loss would be 320 pi.
    EXPECT_TRUE(is_solid_of(block, 16000 - 160 * pi));

    const std::vector<QRxENTITY> saved = Saved();
    ASSERT_EQ(saved.size(), 3u);
    // The wires come before the block in the file, one for each curve, the hose included.
    for (const int wire : {0, 1}) {
        EXPECT_TRUE(qrx::faces_of(saved[wire]).empty());
        EXPECT_NEAR(length(saved[wire]), 40, 1e-9);
        EXPECT_TRUE(Has(saved[wire], "__KQ_AIT_CURVE_SECTION__"));
    }
    EXPECT_TRUE(is_solid_of(saved[2], 16000 - 160 * pi));
    EXPECT_TRUE(Has(saved[2], "__KQ_AIT_CURVE_TYPE__") && Has(saved[2], "__KQ_AIT_SECTION_BEGIN_DIM__"));
    // The smoothing keys were given for the block too, but they are not saved with it.
    EXPECT_FALSE(Has(saved[2], "__KQ_AIT_SMOOTHFLAG__") || Has(saved[2], "__KQ_AIT_SMOOTHFACTOR__"));
}

TEST_F(CoolingExport, RoundsTheChannelEndsByTheSmoothingFlags) {
    const QRxBODY block = Block({-10, -10, -10}, {20, 10, 10});
    GqGeLineSeg3d channel({0, 0, 0}, GqGePoint3d{10, 0, 0});
    CoolingAttributes smooth = kWater;
    smooth[L"__KQ_AIT_SECTION_BEGIN_DIM__"] = L"8";
    // The leading space and the decimals are deliberate input: the text must still be read as 6.
    smooth[L"__KQ_AIT_SECTION_END_DIM__"] = L" 6.0";
    smooth[L"__KQ_AIT_SMOOTHFLAG__"] = L"3";
    smooth[L"__KQ_AIT_SMOOTHFACTOR__"] = L"1.5";
    ASSERT_OK(Export(block, {}, {&channel}, {smooth}));
    // The bore narrows from radius 4 to 3 over a length of 10, and each end gets a ball of 1.5
    // times its radius, 6 and 4.5. The union of cone and balls is about 418.05 pi = 1313.357, and
    // it lies wholly inside the block of 30 * 20 * 20 = 12000.
    EXPECT_TRUE(is_solid_of(block, 12000 - 1313.3570));
}

TEST_F(CoolingExport, SavesNothingAndChangesNothingWhenItFails) {
    const QRxBODY block = Block({0, 0, 0}, {40, 20, 20});
    GqGeLineSeg3d channel({0, 10, 10}, GqGePoint3d{40, 10, 10});
    // One block with no attribute set for it is refused, with the same code as a null file name
    // below.
    EXPECT_TRUE(
        FailedWith(qrx::ExportMoldCoolingAnalysisData({block}, {}, {}, {}, {}, {}, file.data()), 0xE0120155));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(
        FailedWith(qrx::ExportMoldCoolingAnalysisData({block}, {{}}, {}, {}, {}, {}, nullptr), 0xE0120155));

    const QRxBODY whole = Block({0, 0, 0}, {40, 20, 20});
    CoolingAttributes flat = kWater;
    flat[L"__KQ_AIT_SECTION_BEGIN_DIM__"] = L"0";
    flat[L"__KQ_AIT_SECTION_END_DIM__"] = L"0";
    // A channel of zero diameter fails, and by then nothing may have been changed: the block keeps
    // its full volume, the name is not attached and no file appears.
    EXPECT_TRUE(FailedWith(Export(whole, {{L"Name", L"Mould"}}, {&channel}, {flat}), 0xE0120147));
    EXPECT_TRUE(is_solid_of(whole, 16000));
    EXPECT_FALSE(Has(whole, "Name"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace test
