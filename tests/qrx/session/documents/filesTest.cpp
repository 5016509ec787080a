/*
 * Checks saving and loading of bodies through files, a host's own stream and a drawing converter.
 * The fixture supplies a torus, a file path of its own and the means to read or overwrite that
 * file, so a test can save, damage and reload it. Results are judged mostly by volume, which also
 * shows scaling: a length factor enters it cubed.
 */
#include <filesystem>
#include <fstream>

#include "platform/host/fileInterfaces.h"
#include "platform/hux/text.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "qrx/ObeZodu/kernelFiles.h"
#include "qrx/construction/primitives.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/saveVersion.h"
#include "tests/qrx/session/documents/part.h"
#include "tests/support/host/installed.h"
#include "tests/support/kernel/checker.h"

namespace {

// The volume of the fixture's torus, 2 * pi^2 * R * r^2 with R = 10 and r = 2.
constexpr double kTorus = 80 * kPi * kPi;

class Files : public test::ModelTest {
protected:
    ~Files() override { std::filesystem::remove(path); }

    std::string Contents() const {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // The temporary stream closes at the end of the statement, so the whole contents are on disk
    // before the next load.
    void Overwrite(const std::string& contents) const { std::ofstream(path, std::ios::binary) << contents; }
    std::size_t EntityCount() const { return partition->HistoryStream()->live_entities().size(); }

    const std::string name = testing::TempDir() + "qrx-files-" + std::to_string(getpid());
    // Points into `name`, which has to stay declared before it and unchanged. The process id keeps
    // parallel runs apart.
    const char* const path = name.c_str();
    const QRxBODY torus = qrx::make_solid_torus({0, 0, 0}, 10, 2, partition);
};

TEST_F(Files, BodyComesBackInItsOwnUnitsOrTheHosts) {
    for (const bool text : {true, false}) {
        ASSERT_OK(qrx::save_with_approxmate(torus, Hux::MakeWideString(path).c_str(), text, 1));
        for (const bool scale : {false, true}) {
            QRxBODY body;
            EXPECT_OK(qrx::load(body, partition, path, text, scale));
            // Saved with unit length 1 and loaded at the host's scale, lengths shrink to a tenth
            // and the volume to a thousandth.
            EXPECT_TRUE(IsSolidOf(body, scale ? kTorus / 1000 : kTorus));
        }
        // Starts as a real body, so the check shows that a load in the wrong format resets it to
        // null.
        QRxBODY body = torus;
        EXPECT_TRUE(qrx::load(body, partition, path, !text, false).IsError() && body.IsNULL());
    }
}

TEST_F(Files, OnlyTheFirstBlockHasToBeSound) {
    for (const bool text : {true, false}) {
        ASSERT_OK(qrx::save(torus, path, text, 10));
        const std::string block = Contents();
        std::string damaged = block;
        damaged[damaged.size() / 2] ^= 1;
        // A damaged block ends the reading: sound blocks before it are kept, those after it are
        // lost. With nothing restored the load is a failure, as for an empty file.
        for (const auto& [contents, count] :
             {std::pair{block + "\r\n" + block, 2U}, {block + damaged, 1}, {damaged + block, 0}, {"", 0}}) {
            Overwrite(contents);
            ObeVector<QRxENTITY> bodies;
            EXPECT_EQ(qrx::load(bodies, partition, path, text, false).IsOk(), count > 0);
            EXPECT_EQ(bodies.size(), count);
        }
    }
}

TEST_F(Files, FileThatCannotBeReadOrWrittenIsAFailure) {
    QRxBODY body;
    EXPECT_TRUE(test::FailedWith(qrx::load(body, partition, path, true, false), 0xE0120147, 255));
    // The first path can be opened but has no room to write; the second cannot be opened at all.
    for (const char* unwritable : {"/dev/full", "/no/such/folder"})
        EXPECT_TRUE(test::FailedWith(qrx::save(torus, unwritable, true, 10), 0xE0120147, 255));
}

TEST_F(Files, LoadTakesClosedBodiesOnlyAndDeletesTheRest) {
    const QRxFACE free_face = qrx::make_planar_disk({0, 0, 0}, {0, 0, 1}, 2, partition, false);
    const QRxBODY sheet = qrx::get_body(qrx::make_planar_disk({0, 0, 0}, {0, 0, 1}, 2, partition, true));
    ASSERT_OK(qrx::save({sheet, free_face, FacesOf(torus)[0]}, path, true, 10));
    const std::size_t before = EntityCount();
    QRxBODY body;
    EXPECT_TRUE(test::FailedWith(qrx::load(body, partition, path, true, false), 0xE0120142, 810));
    // The failed load must delete what it restored, so the count of live entities is unchanged.
    EXPECT_EQ(EntityCount(), before);
    EXPECT_OK(qrx::load_sat(body, partition, path, true, false));
    EXPECT_NEAR(test::area(xqrx::GetPointer(QRxENTITY(FacesOf(body).at(0)))), 4 * kPi, 1e-9);

    xqrx::GetPointer(torus)->set_transform(VEK::translate_transf({0, 0, 50}));
    ASSERT_OK(qrx::save({sheet, torus}, path, true, 10));
    ASSERT_OK(qrx::load(body, partition, path, true, false));
    EXPECT_TRUE(xqrx::GetPointer(body)->transform().is_identity());
    // The shift of 50 is now in the geometry, since the loaded body's transform is the identity:
    // the top is at 50 + 2.
    EXPECT_NEAR(test::bounds(xqrx::GetPointer(body)).high().z(), 52, 1e-6);
}

TEST_F(Files, HostFileScalesOnlyWhatItRestores) {
    struct HostFile : qrx::QRxBinaryFile {
        std::size_t read(void* buffer, std::size_t size, bool) override {
            // At the end sgetn returns fewer bytes than asked for, which makes the second load
            // fail. Reading and writing have separate positions in the buffer, so no rewind is
            // needed.
            return bytes.sgetn(static_cast<char*>(buffer), size);
        }
        void write(const void* data, std::size_t size, bool) override {
            bytes.sputn(static_cast<const char*>(data), size);
        }

        std::stringbuf bytes;
    } file;
    ObeVector<QRxENTITY> entities{torus};
    ASSERT_TRUE(qrx::SaveEntities(entities, &file, false, 20));
    ASSERT_TRUE(qrx::LoadEntities(entities, &file, false, true));
    EXPECT_FALSE(qrx::LoadEntities(entities, &file, false, true));
    ASSERT_EQ(entities.size(), 2);
    EXPECT_TRUE(IsSolidOf(entities[0], kTorus));
    // Unit length 20 doubles the lengths, hence 8 times the volume. The torus already in the
    // vector keeps its size.
    EXPECT_TRUE(IsSolidOf(entities[1], 8 * kTorus));
}

TEST_F(Files, SaveVersionIsOneThatTheKernelWrites) {
    // 207 and 233 leave the earlier 215 in force. The setting outlasts the save, so it is reset
    // below.
    for (const int major : {215, 207, 233}) qrx::SetModelerSaveVersion(major, 0);
    EXPECT_OK(qrx::save(torus, path, true, 10));
    qrx::reset_current_save_file_version();
    EXPECT_THAT(Contents(), testing::HasSubstr("\n215 0 \"Velmora"));
}

TEST_F(Files, DrawingIsConvertedInAFolderThatGoesAgain) {
    struct Converter : test::Installed<EKxGqIOxUtilities> {
        explicit Converter(QRxBODY body) : Installed(StaticId()), body(body) {}
        bool ConvertBodies(const std::wstring&, const std::wstring& target) override {
            written = target;
            return qrx::save(body, target.c_str(), true, 10).IsOk();
        }

        QRxBODY body;
        std::filesystem::path written;
    };
    std::list<QRxBODY> bodies;
    // Without a converter installed the call fails; constructing one below is what makes it work.
    EXPECT_FALSE(qrx::ReadBodiesFromDWG(L"drawing", partition, bodies));
    Converter converter(torus);
    ASSERT_TRUE(qrx::ReadBodiesFromDWG(L"drawing", partition, bodies));
    EXPECT_TRUE(IsSolidOf(bodies.front(), kTorus));
    EXPECT_FALSE(std::filesystem::exists(converter.written.parent_path()));
}

}  // namespace
