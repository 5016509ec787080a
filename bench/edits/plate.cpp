// Plates that get holes one by one: 400 on a 20 x 20 x 1 plate, and 3,200 on an 80 x 40 x 1 plate.

#include <malloc.h>

#include <memory>
#include <sstream>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BinTools.hxx>
#include <TopExp.hxx>

#include "bench/edits/comparison.h"
#include "bench/edits/part.h"
#include "platform/obe/persistence.h"
#include "platform/obe/stream.h"
#include "platform/obe/transaction.h"
#include "platform/os/taskAllocator.h"
#include "qrx/analysis/faceting/facetUtility.h"
#include "qrx/queries/collection.h"

namespace bench {
namespace {

constexpr double kRadius = 0.3;

/// Holes at a pitch of 1, row by row.
struct Layout {
    int columns;
    int rows;
    constexpr int holes() const { return columns * rows; }
    // Hole 21 of the small layout is at (1.5, 1.5), and the last of the large one, 3,199, at
    // (79.5, 39.5). z = -1 lets the tools start below the plate.
    gp_Pnt place_of(int hole) const { return {hole % columns + 0.5, hole / columns + 0.5, -1}; }
};

constexpr Layout kSmall{20, 20};
constexpr Layout kLarge{80, 40};
constexpr int kHoles = kSmall.holes();

double megabytes_in_use() {
    const struct mallinfo2 heap = mallinfo2();
    // Blocks from the heap's arenas and blocks mapped on their own are counted apart by the
    // allocator, so both are added, and then what the undo history holds.
    return static_cast<double>(heap.uordblks + heap.hblkhd + ObeTxnMgr::UndoMemory()) / (1 << 20);
}

struct Run {
    double time = 0;
    // Starts as minus the use at this moment; adding the use at the end leaves the growth. With 50
    // MB before and 80 after, it is 30.
    double memory = -megabytes_in_use();
};

// Run has to stay the first base: bases are built in order, so its reading is taken before Part
// allocates the plate, which then counts.
struct OurPlate : Run, Part {
    explicit OurPlate(int holes, const Layout& layout = kSmall)
        : Part(block(layout.columns, layout.rows, 1), /*saveActiveOnly=*/true), layout(layout) {
        for (int hole = 0; hole < holes; ++hole) time += cut(hole);
        // Read while the transactions of all the cuts can still be undone, so their kept states
        // are included.
        memory += megabytes_in_use();
    }

    double cut(int hole) {
        const gp_Pnt at = layout.place_of(hole);
        // Making the tool, marking its faces and ending the transaction are all in this time.
        return milliseconds([&] { Drill(at.X(), at.Y(), kRadius, 1); });
    }

    /// The cost of the next hole, which is undone again.
    double cut_and_undo(int hole) {
        // The undo comes after the clock has stopped. It takes back the cut just made, so the
        // plate is again as it was and the same hole can be cut in the next trial.
        const double cost = cut(hole);
        ObeTxnMgr::Undo();
        return cost;
    }
    double try_cut(int hole) {
        return best_of(kTries, [&] { return cut_and_undo(hole); });
    }

    static constexpr int kTries = 15;

    Layout layout;
};

// Keeps the shape after each cut, as a history would, so its memory can be set beside that of our
// undo states.
struct EnginePlate : Run {
    EnginePlate() {
        for (int hole = 0; hole < kHoles; ++hole) {
            time += milliseconds([&] {
                BRepPrimAPI_MakeCylinder tool(gp_Ax2(kSmall.place_of(hole), gp::DZ()), kRadius, 3);
                // The cut is finished before push_back may move the vector, so reading back() in
                // the argument is in order.
                states.push_back(BRepAlgoAPI_Cut(states.back(), tool.Shape()).Shape());
            });
        }
        memory += megabytes_in_use();
    }

    // The plain plate is state 0, so the vector ends with 401 shapes and back() has all the holes.
    std::vector<TopoDS_Shape> states{BRepPrimAPI_MakeBox(kSmall.columns, kSmall.rows, 1).Shape()};
};

/// The engine cutting the last hole into the large plate with all the others: those are cut in one run of the
/// engine, since cutting them one by one would take about an hour.
double engine_last_large_hole() {
    TopTools_ListOfShape others;
    // Stops one short: 3,199 holes go in here, and the last is left for the timed cuts.
    for (int hole = 0; hole + 1 < kLarge.holes(); ++hole)
        others.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(kLarge.place_of(hole), gp::DZ()), kRadius, 3).Shape());
    TopTools_ListOfShape plate;
    plate.Append(BRepPrimAPI_MakeBox(kLarge.columns, kLarge.rows, 1).Shape());
    BRepAlgoAPI_Cut drilled;
    drilled.SetArguments(plate);
    drilled.SetTools(others);
    drilled.SetRunParallel(false);
    drilled.Build();
    const TopoDS_Shape part = drilled.Shape();
    return best_of(5, [&] {
        return milliseconds([&] {
            // The tool is made inside the clock, as it is in our cut. `part` is not replaced, so
            // the five trials cut the same shape.
            BRepPrimAPI_MakeCylinder tool(gp_Ax2(kLarge.place_of(kLarge.holes() - 1), gp::DZ()), kRadius, 3);
            (void)BRepAlgoAPI_Cut(part, tool.Shape()).Shape();
        });
    });
}

const EnginePlate& engine_plate() {
    // Built at the first call and kept for the process. Since main.cpp forks a process for each
    // row, every row that needs this plate builds its own.
    static const EnginePlate plate;
    return plate;
}

const Row kAllHoles("400 holes, one by one", "ms", 1.0 / 8, [] {
    return Comparison{OurPlate(kHoles).time, engine_plate().time};
});

const Row kLastHole("the 400th hole against the 10th", "ms", 3, [] {
    // Indices start at 0: a plate with 399 holes gets hole 399, the 400th.
    const double last = OurPlate(kHoles - 1).try_cut(kHoles - 1);
    return Comparison{last, OurPlate(9).try_cut(9)};
});

/// The large plate with all its holes, made once for its rows, and then one hole short again.
OurPlate& large_plate() {
    static OurPlate& plate = []() -> OurPlate& {
        static OurPlate made(kLarge.holes(), kLarge);
        // Runs once, within the initializer. The plate's `memory` was read before it, in the
        // constructor, and so covers all 3,200 holes.
        ObeTxnMgr::Undo();
        return made;
    }();
    return plate;
}

const Row kLastLargeHole("the 3,200th hole against the 10th", "ms", 1.5, [] {
    // Has to come before `small` is made: its undo takes back the last transaction, which must be
    // one of the large plate's.
    OurPlate& large = large_plate();
    // The same 80 x 40 plate, so that the two sides differ in the holes already there and not in
    // the size of the plate.
    OurPlate small(9, kLarge);
    const auto [last, tenth] = best_of_each(
        OurPlate::kTries, [&] { return large.cut_and_undo(kLarge.holes() - 1); },
        [&] { return small.cut_and_undo(9); });
    return Comparison{last, tenth};
});

const Row kEngineLargeHole("the 3,200th hole against the engine's", "ms", 1.0 / 20, [] {
    return Comparison{large_plate().try_cut(kLarge.holes() - 1), engine_last_large_hole()};
});

// The large plate has 8 times the holes, so a limit of 8.5 allows little more than growth in
// proportion.
const Row kLargeMemory("memory with all 3,200 states kept against 400", "MB", 8.5, [] {
    return Comparison{large_plate().memory, OurPlate(kHoles).memory};
});

const Row kMemory("memory with all 400 states kept", "MB", 1, [] {
    // Braces evaluate from left to right, so our plate is built, read and destroyed before the
    // engine's is begun.
    return Comparison{OurPlate(kHoles).memory, engine_plate().memory};
});

const Row kUndo("undo and redo of the last hole against its cut", "ms", 0.05, [] {
    OurPlate plate(kHoles - 1);
    // Needed before the trials for more than its time: it leaves the last cut undone, which gives
    // the first Redo something to restore. Each pair then ends in that same state.
    const double cut = plate.try_cut(kHoles - 1);
    const auto redo_and_undo = [] {
        ObeTxnMgr::Redo();
        ObeTxnMgr::Undo();
    };
    return Comparison{best_of(15, [&] { return milliseconds(redo_and_undo); }), cut};
});

const Row kFiles("save and load of the plate", "ms", 3, [] {
    const OurPlate plate(kHoles);
    const double ours = best_of(5, [&] {
        // A new database for each trial, made before the clock starts, so that nothing is loaded
        // on top of an earlier copy.
        ObeDatabase loaded;
        return milliseconds([&] {
            ObeStream written;
            Obe::SaveSegments(plate.Segments(), written);
            ObeStream read(written.Bytes());
            ObeTxnScope transaction(&loaded);
            Obe::LoadSegments(loaded, read);
            transaction.End();
        });
    });
    const TopoDS_Shape& shape = engine_plate().states.back();
    return Comparison{ours, best_of(5, [&] {
                          std::stringstream file;
                          TopoDS_Shape loaded;
                          return milliseconds([&] {
                              BinTools::Write(shape, file);
                              BinTools::Read(loaded, file);
                          });
                      })};
});

const Row kFacets("faceting the plate to 0.001", "ms", 2, [] {
    constexpr double kDeviation = 0.001;
    // In radians, about 86 degrees, so wide that the deviation decides: on a circle of radius 0.3,
    // a deviation of 0.001 already limits a chord to about 0.16 rad, or 39 chords round a hole.
    constexpr double kAnyAngle = 1.5;
    const OurPlate plate(kHoles);
    const auto ours = [&] {
        // Done before the clock starts, so that no trial begins with the builder of the one
        // before.
        QRxFacetUtility::DeleteMeshBuilder();
        return milliseconds([&] {
            QRxFacetUtility::Count vertexCount = 0, triangleCount = 0, *indices = nullptr;
            double *vertices = nullptr, *normals = nullptr;
            if (!QRxFacetUtility::GetFacetUtility().FacetFacesOfBody(
                    plate.body, kDeviation, &vertexCount, &triangleCount, &vertices, &normals, &indices))
                std::abort();
            // The arrays belong to the caller and are released inside the clock. The list's type
            // brings the two pointer types to one.
            for (void* array : std::initializer_list<void*>{vertices, normals, indices}) CoTaskMemFree(array);
        });
    };
    const auto engines = [] {
        // A mesh is stored in the shape itself and would be reused, so each trial meshes a new
        // copy, made outside the clock.
        const TopoDS_Shape unmeshed = BRepBuilderAPI_Copy(engine_plate().states.back()).Shape();
        return milliseconds(
            [&] { BRepMesh_IncrementalMesh(unmeshed, kDeviation, /*isRelative=*/false, kAnyAngle); });
    };
    return Comparison{best_of(3, ours), best_of(3, engines)};
});

const Row kFaces("all faces of the plate", "ms", 1, [] {
    const OurPlate plate(kHoles);
    const TopoDS_Shape& shape = engine_plate().states.back();
    const auto ours = [&] {
        ObeVector<QRxFACE> faces;
        qrx::get_all_faces(plate.body, faces);
    };
    const auto engines = [&] {
        // The map holds a face once however often it is met, and is filled from empty in each
        // trial.
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
    };
    // These runs are very short, hence 200 trials where other rows make do with fewer.
    return Comparison{best_of(200, [&] { return milliseconds(ours); }),
                      best_of(200, [&] { return milliseconds(engines); })};
});

}  // namespace
}  // namespace bench
