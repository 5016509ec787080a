/*
 * Takes attributes through a host document: undo of a strip, and the migrators that run when a
 * saved file is opened. The fixture puts a cube and its wrapper into a document; a test marks the
 * cube inside transactions, saves, and opens the bytes again with or without a migrator named.
 * Whether a migrator reaches a body depends on the root of the segment, so tests set that before
 * they save.
 */
#include "qrx/ObeZodu/entityContainer.h"
#include "qrx/ObeZodu/entityWrapper.h"
#include "qrx/attributes/legacyKinds.h"
#include "qrx/attributes/sheetMetalMarks.h"
#include "qrx/attributes/toolkitMarks.h"
#include "qrx/attributes/trackingIds.h"
#include "qrx/construction/primitives.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/session/transactablePartition.h"
#include "tests/qrx/attributes/markedCube.h"
#include "tests/support/host/document.h"

namespace {

using qrx::entity_of;

/// A document that holds one cube.
class Documents : public test::MarkedCube {
protected:
    // Body and wrapper are made in one transaction, because the wrapper takes the finished body.
    // The body lives in the document's own partition and so is saved with it.
    Documents() {
        document.Transact([&] {
            auto* own = document.Make<QRxTransactablePartition>(true, false, true, false, false, nullptr,
                                                                true, true, true);
            body = qrx::make_solid_block({0, 0, 0}, {10, 10, 10}, own);
            wrapper = document.Make<ObeZoduEntityWrapper>(body, 1U, Wbx::eSolidBody, Wbx::eResultBody);
        });
    }

    // Reads the first wrapper of an opened document. Callers keep that document in a variable
    // while they use the body.
    static QRxBODY BodyOf(const test::Document& opened) {
        return opened.All<ObeZoduEntityWrapper>().at(0)->GetEntity();
    }

    test::Document document;
    QRxBODY body;
    ObeZoduEntityWrapper* wrapper = nullptr;
};

TEST_F(Documents, UndoBringsAStrippedIdBack) {
    const QRxFACE face = Tops(body).at(0);
    document.Transact([&] { qrx::CreateFaceTrackingAttrib(face, 7); });
    document.Transact([&] { qrx::StripFaceTrackingAttribs(body, true); });
    std::int32_t id = 0;
    // After the strip neither the face nor the global query may report an id.
    EXPECT_FALSE(qrx::GetFaceTrackingAttribData(face, id) || qrx::FaceTrackingAttribsExists());
    // Takes back the last transaction, the strip, and leaves the one that created the id.
    test::Undo();
    EXPECT_TRUE(qrx::GetFaceTrackingAttribData(face, id));
    EXPECT_EQ(id, 7);
}

TEST_F(Documents, CellsAreLoadedUnlessTheirMigratorRuns) {
    document.Transact([&] {
        EXPECT_TRUE(qrx::selective_boolean_stage1_nonreg_union({body}, false).IsOk());
        auto* container = document.Make<ObeZoduEntityContainer>();
        container->AddWrapper(wrapper);
        document.Segment()->SetRoot(Obe::eEntityContainerRoot, container);
    });
    // Saves afresh and opens the bytes in a separate document, so a migrator changes the opened
    // copy and not the original. The cube counts as one cell until the migrator drops it.
    const auto cell_count = [&](const std::vector<std::wstring>& migrators) {
        const test::Document opened(document.Save(), migrators);
        return qrx::labelled_cell_graph(xqrx::GetPointer(BodyOf(opened))).vertex_count();
    };
    EXPECT_EQ(cell_count({}), 1u);
    EXPECT_EQ(cell_count({L"QRxCTLeakMigrator"}), 0u);
}

TEST_F(Documents, TheMigratorTurnsLegacyMarksOfTheContainersBodies) {
    document.Transact([&] {
        qrx::add_attrib<QRxLegacyCornerEdgeAttribDef>(entity_of(TopFrontEdges(body)[0]), -1, 0.5, 2);
        qrx::add_attrib<QRxLegacyUFFaceTypeAttribDef>(entity_of(Tops(body)[0]), 2, false, 4U);
        qrx::add_attrib<QRxLegacyRefoldInfoAttribDef>(entity_of(Tops(body)[0]), 1.0, 2.0, 3.0, true, 5);
        // With the bare wrapper as root the migrator has no container to walk through, so the
        // legacy mark is still found. The second save puts the same wrapper into a container.
        document.Segment()->SetRoot(Obe::eEntityContainerRoot, wrapper);
    });
    {
        const test::Document untouched(document.Save(), {L"QRxBendkitMigrator"});
        EXPECT_TRUE(qrx::find_attrib_def<QRxLegacyCornerEdgeAttribDef>(TopFrontEdges(BodyOf(untouched))[0]));
    }
    document.Transact([&] {
        auto* container = document.Make<ObeZoduEntityContainer>();
        container->AddWrapper(wrapper);
        document.Segment()->SetRoot(Obe::eEntityContainerRoot, container);
    });
    const test::Document migrated(document.Save(), {L"QRxBendkitMigrator"});
    const QRxEDGE edge = TopFrontEdges(BodyOf(migrated)).at(0);
    const QRxFACE face = Tops(BodyOf(migrated)).at(0);

    BK::ReliefType type{};
    std::array<double, 3> values{};
    int number = 0;
    bool flag = false;
    EXPECT_TRUE(MBx::find_corner_attrib(edge, type, values[0], number));
    // The legacy type -1 comes back as 500; the other two fields are unchanged.
    EXPECT_EQ(std::tuple(static_cast<int>(type), values[0], number), std::tuple(500, 0.5, 2));
    EXPECT_TRUE(qrx::get_refoldinfo_attrib_data(face, flag, values[0], values[1], values[2], number) && flag);
    // The three numbers were stored as 1, 2, 3 and are returned in another order, the first one
    // last.
    EXPECT_THAT(values, testing::ElementsAre(2, 3, 1));
    // The flag is still true from the refold check, so a false here was written by the rigid
    // query.
    EXPECT_TRUE(qrx::is_flat_pattern_back_face(face) && qrx::is_flat_pattern_plate_rigid(face, flag) &&
                !flag);
    // Nothing of the legacy kinds may stay beside the new marks.
    EXPECT_FALSE(qrx::find_attrib_def<QRxAttribDef>(edge) || qrx::find_attrib_def<QRxAttribDef>(face));
}

}  // namespace
