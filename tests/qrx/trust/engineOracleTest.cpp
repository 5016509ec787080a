// Random parts made through the library and, step by step, through the engine alone. Where the engine's
// figure can be trusted, the library must give the same one or fail. QRX_ORACLE_SEEDS="first count" runs
// other seeds than the usual few.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <TopExp_Explorer.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/topology.h"
#include "qrx/construction/booleans.h"
#include "qrx/session/activePartition.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

constexpr int kStepsPerSeed = 12;
/// Places and sizes are multiples of this, so that faces come flush, tangent and coaxial.
constexpr double kGrid = 2.5;
/// How closely the library must meet a figure that the engine's roads agree on, relative to the operands.
constexpr double kAgreement = 1e-6;

/// What the engine alone makes of one boolean, and whether its roads agree on it.
struct EngineFigure {
    double volume = 0;
    bool trusted = false;
};

bool is_valid_solid(const TopoDS_Shape& shape) {
    return !shape.IsNull() && BRepCheck_Analyzer(shape).IsValid() &&
           (TopExp_Explorer(shape, TopAbs_SOLID).More() || !TopExp_Explorer(shape, TopAbs_FACE).More());
}

/// The engine's union, subtraction or intersection of `blank` and `tool`. Its figure is trusted where the
/// result is valid and the three operations add up: the union and the subtraction each follow from the
/// intersection and the operands.
EngineFigure engine_figure(const TopoDS_Shape& blank, const TopoDS_Shape& tool, qrx::Bool_type kind) {
    EngineFigure figure;
    try {
        BRepAlgoAPI_Fuse fuse(blank, tool);
        BRepAlgoAPI_Cut cut(blank, tool);
        BRepAlgoAPI_Common common(blank, tool);
        if (fuse.HasErrors() || cut.HasErrors() || common.HasErrors()) return figure;
        const TopoDS_Shape& result = kind == qrx::kUnion         ? fuse.Shape()
                                     : kind == qrx::kSubtraction ? cut.Shape()
                                                                 : common.Shape();
        const double a = VEK::engine::volume_of(blank), b = VEK::engine::volume_of(tool);
        const double shared = VEK::engine::volume_of(common.Shape());
        const double slack = kAgreement * (a + b);
        figure.volume = VEK::engine::volume_of(result);
        figure.trusted = is_valid_solid(result) && shared > -slack &&
                         std::abs(VEK::engine::volume_of(fuse.Shape()) - (a + b - shared)) < slack &&
                         std::abs(VEK::engine::volume_of(cut.Shape()) - (a - shared)) < slack;
    } catch (...) {
        figure.trusted = false;
    }
    return figure;
}

/// What `blank` and `tool` share, counted on a grid of points over the tool's box by the engine's point
/// classifier, which owes nothing to its booleans: the judge where the library and the engine differ.
double shared_by_counting(const TopoDS_Shape& blank, const TopoDS_Shape& tool, double& cell) {
    constexpr int kPerSide = 40;
    Bnd_Box box;
    BRepBndLib::Add(tool, box);
    double low[3], high[3];
    box.Get(low[0], low[1], low[2], high[0], high[1], high[2]);
    BRepClass3d_SolidClassifier in_blank(blank), in_tool(tool);
    const auto inside = [](BRepClass3d_SolidClassifier& solid, const gp_Pnt& point) {
        solid.Perform(point, 1e-7);
        return solid.State() == TopAbs_IN;
    };
    int count = 0;
    for (int i = 0; i < kPerSide * kPerSide * kPerSide; ++i) {
        double at[3];
        for (int axis = 0, rest = i; axis < 3; ++axis, rest /= kPerSide)
            at[axis] = low[axis] + (high[axis] - low[axis]) * (rest % kPerSide + 0.5) / kPerSide;
        const gp_Pnt point(at[0], at[1], at[2]);
        if (inside(in_tool, point) && inside(in_blank, point)) ++count;
    }
    cell = (high[0] - low[0]) * (high[1] - low[1]) * (high[2] - low[2]) / (kPerSide * kPerSide * kPerSide);
    return count * cell;
}

class OraclePart : public ModelTest {
protected:
    int Pick(int count) { return static_cast<int>(random_() % count); }
    double Size() { return kGrid * (1 + Pick(4)); }

    QRxBODY Tool() {
        const GqGePoint3d at{kGrid * Pick(5), kGrid * Pick(5), kGrid * Pick(5)};
        const GqGeVector3d axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const GqGeVector3d along = axes[Pick(3)];
        const double length = Size(), radius = Size() / 2;
        switch (Pick(6)) {
            case 0:
                return Sphere(at, radius);
            case 1: {
                const double top = Pick(2) * kGrid / 2;
                return Cone(at, at + along * length, radius, top);
            }
            case 2:
            case 3: {
                const double depth = Size();
                return Block(at, at + GqGeVector3d{length, 2 * radius, depth});
            }
            default:
                return Cylinder(at, at + along * length, radius);
        }
    }

    struct Tally {
        int steps = 0, compared = 0, refused = 0, engine_wrong = 0;
    };

    void Run(unsigned seed, int steps, Tally& tally) {
        random_.seed(seed);
        QRxBODY body = Cube();
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step);
            if (counts(body).faces == 0) body = Cube();
            const QRxBODY tool = Tool();
            const int choice = Pick(5);
            const qrx::Bool_type kind = choice < 2   ? qrx::kUnion
                                        : choice < 4 ? qrx::kSubtraction
                                                     : qrx::kIntersection;
            const TopoDS_Shape blank_shape = VEK::engine::placed_shape_of(xqrx::GetPointer(body));
            const TopoDS_Shape tool_shape = VEK::engine::placed_shape_of(xqrx::GetPointer(tool));
            const EngineFigure engine = engine_figure(blank_shape, tool_shape, kind);
            const double operands = volume(body) + volume(tool);
            ++tally.steps;
            if (!qrx::boolean(tool, body, kind).IsOk()) {
                ++tally.refused;
                continue;
            }
            EXPECT_TRUE(is_sound(body, {.tolerance = 1e-3}));
            if (!engine.trusted) continue;
            ++tally.compared;
            const double figure = volume(body);
            if (std::abs(figure - engine.volume) <= kAgreement * operands) continue;
            // The engine's roads can agree on a contact that its fuse lost. Counting decides.
            double cell = 0;
            const double shared = shared_by_counting(blank_shape, tool_shape, cell);
            const double own = VEK::engine::volume_of(blank_shape);
            const double counted = kind == qrx::kUnion ? own + VEK::engine::volume_of(tool_shape) - shared
                                   : kind == qrx::kSubtraction ? own - shared
                                                               : shared;
            const double library_miss = std::abs(figure - counted),
                         engine_miss = std::abs(engine.volume - counted);
            if (library_miss < engine_miss) {
                ++tally.engine_wrong;
                continue;
            }
            ADD_FAILURE() << "a boolean of kind " << kind << " reports " << figure
                          << " as success, where the engine gives " << engine.volume << " and counting "
                          << counted << " (cells of " << cell << ")";
        }
    }

    std::mt19937 random_;
};

/// Seeds that once found the library and the engine apart, each run as far as the step after it.
struct KeptSeed {
    unsigned seed;
    int steps;
};
constexpr std::array<KeptSeed, 0> kKeptSeeds{};

TEST_F(OraclePart, BooleansGiveTheEnginesTrustedFigureOrFail) {
    unsigned first = 0, count = 3;
    std::vector<KeptSeed> seeds;
    if (const char* range = std::getenv("QRX_ORACLE_SEEDS")) {
        std::sscanf(range, "%u %u", &first, &count);
    } else {
        seeds.assign(kKeptSeeds.begin(), kKeptSeeds.end());
    }
    for (unsigned seed = first; seed < first + count; ++seed) seeds.push_back({seed, kStepsPerSeed});
    Tally tally;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        Run(seeds[i].seed, seeds[i].steps, tally);
        // A long range is cut off by a time-out rather than finished: every hundred seeds say how far it got.
        if ((i + 1) % 100 == 0)
            std::printf("to seed %u: %d steps, %d compared, %d found the engine wrong, %d refused\n",
                        seeds[i].seed, tally.steps, tally.compared, tally.engine_wrong, tally.refused);
    }
    std::printf("%d steps: %d compared with the engine, which counting found wrong in %d; %d refused\n",
                tally.steps, tally.compared, tally.engine_wrong, tally.refused);
}

}  // namespace
}  // namespace test
