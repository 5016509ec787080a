/*
 * Builds the cube that the attribute tests share, and cuts, unites, copies or reloads it. Blocks
 * and copies go into the fixture's partition, and the finders pick faces and edges by the
 * coordinates of their vertices, so they also work on a body that was edited or loaded.
 */
#include "tests/qrx/attributes/markedCube.h"

#include "platform/vek/api/saveRestore.h"
#include "platform/vek/model/entityList.h"
#include "qrx/attributes/positionTrackKinds.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/primitives.h"

namespace test {
namespace {

// An entity without vertices passes, because all_of is true for an empty range.
bool lies_at(const ENTITY* entity, std::size_t axis, double value) {
    return std::ranges::all_of(VEK::vertices_of(entity), [=](const VERTEX* vertex) {
        return VEK::is_equal(vertex->coords()[axis], value);
    });
}

}  // namespace

// The member initialisers build cube and top before this body runs, so the kinds are registered
// after the block exists but before a test adds an attribute.
MarkedCube::MarkedCube() {
    TalvernSDKAttribSaveRestoreDefBase::registerSDKAttributes();
    TalvernUnfoldPositionTrackAttribSaveRestoreDefBase::registerUPTAttributes();
}

QRxBODY MarkedCube::Block(const VEK::position& low, const VEK::position& high) const {
    return qrx::make_solid_block({low.x(), low.y(), low.z()}, {high.x(), high.y(), high.z()}, partition);
}

// The tool overshoots the cube by 1 at both ends in y and at the top, so none of its faces
// coincides with a face of the cube.
void MarkedCube::Slot() const {
    bool changed = false;
    ASSERT_OK(qrx::subtract(Block({4, -1, 8}, {6, 11, 11}), cube, changed));
}

void MarkedCube::Unite(const QRxBODY& tool, const QRxBODY& blank) {
    bool changed = false;
    ASSERT_OK(qrx::unite(tool, blank, changed));
}

QRxBODY MarkedCube::Copy(const QRxBODY& body) const {
    QRxBODY copy;
    EXPECT_OK(qrx::copy_body(body, copy, partition));
    return copy;
}

QRxBODY MarkedCube::Reloaded(const QRxBODY& body, int major) {
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::tmpfile(), &std::fclose);
    EXPECT_TRUE(KAPI_SAVE(file.get(), true, "test", 10, major, 0)
                    .execute_save(ENTITY_LIST{qrx::entity_of(body)})
                    .ok());
    // Saving leaves the position at the end of the file, where the restore would find nothing to
    // read.
    std::rewind(file.get());
    ENTITY_LIST loaded;
    EXPECT_TRUE(KAPI_RESTORE(file.get(), true).execute_restore(loaded).ok());
    return xqrx::MakeCurrency(loaded[0]);
}

ObeVector<QRxFACE> MarkedCube::Tops(const QRxBODY& body) {
    ObeVector<QRxFACE> tops;
    for (FACE* face : VEK::faces_of(qrx::entity_of(body))) {
        if (lies_at(face, 2, 10)) tops.push_back(xqrx::MakeCurrency(face));
    }
    return tops;
}

ObeVector<QRxEDGE> MarkedCube::TopFrontEdges(const QRxBODY& body) {
    ObeVector<QRxEDGE> edges;
    for (EDGE* edge : VEK::edges_of(qrx::entity_of(body))) {
        if (lies_at(edge, 2, 10) && lies_at(edge, 1, 0)) edges.push_back(xqrx::MakeCurrency(edge));
    }
    return edges;
}

}  // namespace test
