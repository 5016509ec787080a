/*
 * Feeds the library input that it must refuse and checks that nothing was altered by the attempt.
 * Each case builds three documents with the same drilled block, measures two of them, makes one
 * bad call inside a transaction and measures again. The bad input is a body of another document, a
 * deleted body, a number out of range or one that is no number. Helpers turn each kind of failure,
 * be it an error code, an invalid state or a false return, into one assertion result.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/gqge/matrix3d.h"
#include "platform/vek/model/topology.h"
#include "qrx/ObeZodu/kernelFiles.h"
#include "qrx/Shape/edgeFillet.h"
#include "qrx/analysis/faceting/facetUtility.h"
#include "qrx/analysis/mass/massPropState.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/primitives.h"
#include "qrx/queries/collection.h"
#include "qrx/session/deletion.h"
#include "qrx/session/transactablePartition.h"
#include "tests/support/host/document.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A block of 6000 less a hole of radius 3 through its height of 30, 270 pi: about 5151.8.
constexpr double kDrilled = 10 * 20 * 30 - 30 * 9 * 3.14159265358979323846;

/// A document with a partition of its own and a drilled block in it.
struct Part : Document {
    Part() {
        // The partition comes first, in a transaction of its own, because the block and its tool
        // are both built in it.
        Transact([&] {
            partition = Make<QRxTransactablePartition>(
                /*persistent=*/true, /*saveActiveEntsOnly=*/false, /*allowChildTxns=*/true,
                /*allowPerSegmentRoll=*/true, /*allowUndoDelete=*/true, nullptr,
                /*addToPartitionRegister=*/true,
                /*addToSegmentMap=*/true, /*withHistoryStream=*/true);
        });
        Transact([&] {
            body = qrx::make_solid_block({0, 0, 0}, {10, 20, 30}, partition);
            // The tool runs from z = -1 to 31, past both ends of the block, so that no end face of
            // it lies flush with the block's.
            const QRxBODY tool =
                qrx::make_solid_cylinder_cone({5, 10, -1}, {5, 10, 31}, 3, 3, 3, nullptr, partition);
            // The boolean changes its second argument: `body` becomes the drilled block.
            EXPECT_OK(qrx::boolean(tool, body, qrx::kSubtraction));
        });
    }

    ObeRef<QRxTransactablePartition> partition;
    QRxBODY body;
};

/// What a failed call must leave as it was.
struct Snapshot {
    // The members share their names with the measuring functions, so the calls need `test::` to
    // reach the functions.
    explicit Snapshot(const QRxBODY& body)
        : alive(xqrx::GetPointer(body)->alive()),
          volume(test::volume(body)),
          counts(test::counts(body)),
          bounds(test::bounds(body)) {}

    // Compares the measures exactly, without a tolerance: a body that nothing touched must measure
    // the same to the last bit.
    bool operator==(const Snapshot&) const = default;

    bool alive;
    double volume;
    Counts counts;
    VEK::box bounds;
};

GqGeMatrix3d Scaling(double factor) { return GqGeMatrix3d::scaling(factor, GqGePoint3d::kOrigin); }

// Reads in binary, so that bytes compare as they are on disk. A file that cannot be opened reads
// as empty.
std::string Contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

bool Facets(const QRxBODY& body, const QRxFacetingOptions& options) {
    // The pointers start as null, so a reported success must have set all three and have left both
    // counts above 0. A reported failure must not come with a full set of results.
    std::uint32_t vertexCount = 1, triangleCount = 1;
    double *vertices = nullptr, *normals = nullptr;
    std::uint32_t* indices = nullptr;
    const bool made = QRxFacetUtility::GetFacetUtility().FacetFacesOfBody(
        body, options, &vertexCount, &triangleCount, &vertices, &normals, &indices);
    EXPECT_EQ(made, vertexCount > 0 && triangleCount > 0 && vertices && normals && indices);
    return made;
}

/// Two documents, and a third whose body was deleted.
struct Documents {
    Documents() {
        // The handle in `gone.body` is kept after the deletion, since the cases need a body that
        // is no longer alive.
        gone.Transact([&] { EXPECT_OK(qrx::delete_entity(gone.body)); });
    }

    Part here, there, gone;
};

ObeVector<QRxEDGE> EdgesOf(const QRxBODY& body) {
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(body, edges);
    return edges;
}

// The cases that return a result must all fail with this one code, so a refusal for some other
// reason does not pass.
testing::AssertionResult KernelFailure(const HuxResult& result) { return FailedWith(result, 0xE0120147); }

// The order is surface, normal, edge, and the faceting cases set one of them and leave the others
// 0. An edge length of 1e-6 would cut a single side of 30 into 30 million pieces, so it has to be
// refused rather than tried.
QRxFacetingOptions Bounds(double surface, double normal, double edge) { return {surface, normal, edge}; }

/// A good file of the first document's body, which a save of the deleted body must leave as it is.
testing::AssertionResult LeavesAGoodFile(const Documents& documents) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "badInputs";
    // Leftovers of an earlier run would upset the count of files at the end.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path saved = folder / "good.sab";
    if (!qrx::save(documents.here.body, saved.c_str(), /*text=*/false, 1).IsOk())
        return testing::AssertionFailure() << "no good file";
    // Must be read before the second save, which goes to the same path.
    const std::string good = Contents(saved);
    // The result is held back until the folder has been looked at, so that a damaged file is
    // reported even where the save failed as it should.
    testing::AssertionResult failed = KernelFailure(qrx::save(documents.gone.body, saved.c_str(), false, 1));
    if (Contents(saved) != good) return testing::AssertionFailure() << "the good file changed";
    // One entry is the good file itself; a second would be something the failed save had left.
    if (std::distance(std::filesystem::directory_iterator(folder), {}) != 1)
        return testing::AssertionFailure() << "a file was left beside it";
    return failed;
}

using BadInputs = ModelTest;

// Each call is made by the host of `here`, in a transaction of its document, on what that document or the
// other one holds. It must fail and leave both documents as they were, with nothing recorded in either.
TEST_F(BadInputs, FailAndChangeNothing) {
    using Documents = test::Documents;
    const struct {
        const char* name;
        std::function<testing::AssertionResult(Documents&)> fails;
    } cases[] = {
        {"boolean with a tool of another document",
         [](Documents& d) {
             // The foreign body is the tool here and the blank in the next case, so both arguments
             // are tested for the document they belong to.
             return KernelFailure(qrx::boolean(d.there.body, d.here.body, qrx::kSubtraction));
         }},
        {"boolean with a blank of another document",
         [](Documents& d) { return KernelFailure(qrx::boolean(d.here.body, d.there.body, qrx::kUnion)); }},
        {"fillet of the edges of another document's body",
         [](Documents& d) {
             QRxEdgeFillet fillet(d.here.body, d.here.partition, nullptr);
             // The fillet itself is set up on a body of the right document; only the edge comes
             // from the other one.
             fillet.SetConstBlends({EdgesOf(d.there.body).front()}, 1, false, false);
             return KernelFailure(fillet.Compute());
         }},
        {"translation beyond the size box",
         [](Documents& d) {
             return KernelFailure(qrx::translate_body({1e100, 0, 0}, d.here.body));
         }},
        {"translation just beyond the size box",
         [](Documents& d) {
             // The finite shifts come in two sizes: 1e100 is absurd, while 1e6 is an ordinary
             // number that has to be compared with the limit to be caught.
             return KernelFailure(qrx::translate_body({0, 0, 1e6}, d.here.body));
         }},
        {"translation by no number",
         [](Documents& d) {
             return KernelFailure(qrx::translate_body({kNaN, 0, 0}, d.here.body));
         }},
        {"scale of 0",
         [](Documents& d) { return KernelFailure(qrx::transform_body(Scaling(0), d.here.body)); }},
        {"scale of 1e300",
         [](Documents& d) { return KernelFailure(qrx::transform_body(Scaling(1e300), d.here.body)); }},
        {"scale beyond the size box",
         [](Documents& d) { return KernelFailure(qrx::transform_body(Scaling(1e5), d.here.body)); }},
        {"transform that is no number",
         [](Documents& d) {
             GqGeMatrix3d matrix;
             // One bad entry among good ones, so the check has to look at the whole matrix.
             matrix(1, 1) = kNaN;
             return KernelFailure(qrx::transform_body(matrix, d.here.body));
         }},
        {"flattening scale",
         [](Documents& d) {
             GqGeMatrix3d matrix;
             // A zero on the diagonal squeezes the block flat and leaves it no volume. This goes
             // through the call for non-uniform scales, which has to refuse it as well.
             matrix(2, 2) = 0;
             return KernelFailure(qrx::transform_body_non_uniform_scale(matrix, d.here.body));
         }},
        {"save of a deleted body over a good file", LeavesAGoodFile},
        {"mass properties of a deleted body",
         [](Documents& d) {
             // `Calculate` is not asked for a result here; the failure shows in the state
             // afterwards, and the mask is added to the message.
             QRxMassPropState state;
             state.Calculate(d.gone.body, 1, 0x3f);
             return testing::AssertionResult(state.IsInvalid()) << "mask " << state.GetMask();
         }},
        {"faceting to a surface tolerance of no number",
         [](Documents& d) { return testing::AssertionResult(!Facets(d.here.body, Bounds(kNaN, 0, 0))); }},
        {"faceting to an infinite normal tolerance",
         [](Documents& d) { return testing::AssertionResult(!Facets(d.here.body, Bounds(0, INFINITY, 0))); }},
        {"faceting to edges of 1e-6",
         [](Documents& d) { return testing::AssertionResult(!Facets(d.here.body, Bounds(0, 0, 1e-6))); }},
        {"faceting to a normal tolerance of 1e-9",
         [](Documents& d) { return testing::AssertionResult(!Facets(d.here.body, Bounds(0, 1e-9, 0))); }},
    };

    for (const auto& [name, fails] : cases) {
        SCOPED_TRACE(name);
        // Built anew for each case, so that damage done by one case cannot show up in the next.
        Documents documents;
        Part& here = documents.here;
        Part& there = documents.there;
        // Taken before the transaction opens, to be compared once it has ended.
        const Snapshot mine(here.body), theirs(there.body);
        here.Transact([&] {
            EXPECT_TRUE(fails(documents));
            // Asked while the transaction is still open, straight after the failed call. The other
            // document's partition is checked too, since some cases pass its body in.
            EXPECT_TRUE(here.partition->IsAtMark());
            EXPECT_TRUE(there.partition->IsAtMark());
        });
        EXPECT_TRUE(Snapshot(here.body) == mine);
        EXPECT_TRUE(Snapshot(there.body) == theirs);
        // The snapshots only show that nothing changed; this holds both bodies to the volume
        // worked out by hand, so that two equally wrong measures cannot pass.
        EXPECT_TRUE(is_solid_of(here.body, kDrilled));
        EXPECT_TRUE(is_solid_of(there.body, kDrilled));
    }
}

}  // namespace
}  // namespace test
