// Random parts made through the library and, step by step, through the engine alone. Where the engine's
// figure can be trusted, the library must give the same one or fail. QRX_ORACLE_SEEDS="first count" runs
// other seeds than the usual few.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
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

/// The engine's plain booleans raise the tolerances of their operands in place, so that it works on copies
/// and never on the library's own shapes.
TopoDS_Shape engine_copy(const QRxBODY& body) {
    return BRepBuilderAPI_Copy(VEK::engine::placed_shape_of(xqrx::GetPointer(body))).Shape();
}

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

/// A primitive as the test knows it, whose points it can tell exactly: the judge where the library and the
/// engine differ owes nothing to either.
struct Primitive {
    enum class Kind { kBlock, kSphere, kCone };
    Kind kind = Kind::kBlock;
    GqGePoint3d first, second;  ///< A block's opposite corners; a sphere's centre; a cone's bottom and top.
    double radius = 0, top_radius = 0;

    bool contains(const GqGePoint3d& point) const {
        switch (kind) {
            case Kind::kBlock:
                for (int axis = 0; axis < 3; ++axis) {
                    if (point[axis] < std::min(first[axis], second[axis]) ||
                        point[axis] > std::max(first[axis], second[axis]))
                        return false;
                }
                return true;
            case Kind::kSphere:
                return (point - first).lengthSqrd() <= radius * radius;
            case Kind::kCone: {
                const GqGeVector3d axis = second - first, offset = point - first;
                const double along = offset.dotProduct(axis) / axis.lengthSqrd();
                const double reach = std::lerp(radius, top_radius, along);
                return along >= 0 && along <= 1 && (offset - axis * along).lengthSqrd() <= reach * reach;
            }
        }
        return false;
    }

    /// The corners of a box that holds it.
    std::array<GqGePoint3d, 2> box() const {
        const double reach = std::max(radius, top_radius);
        std::array<GqGePoint3d, 2> corners{first, first};
        for (int axis = 0; axis < 3; ++axis) {
            const double low = kind == Kind::kBlock    ? std::min(first[axis], second[axis])
                               : kind == Kind::kSphere ? first[axis] - reach
                                                       : std::min(first[axis], second[axis]) - reach;
            const double high = kind == Kind::kBlock    ? std::max(first[axis], second[axis])
                                : kind == Kind::kSphere ? first[axis] + reach
                                                        : std::max(first[axis], second[axis]) + reach;
            corners[0][axis] = low;
            corners[1][axis] = high;
        }
        return corners;
    }
};

/// A part as the set operations that made it, from its first primitive.
class Construction {
public:
    void start(const Primitive& primitive) { m_steps.assign(1, {qrx::kUnion, primitive}); }
    void apply(qrx::Bool_type kind, const Primitive& primitive) { m_steps.emplace_back(kind, primitive); }

    bool contains(const GqGePoint3d& point) const {
        bool inside = false;
        for (const auto& [kind, primitive] : m_steps) {
            const bool in_primitive = primitive.contains(point);
            inside = kind == qrx::kUnion         ? inside || in_primitive
                     : kind == qrx::kSubtraction ? inside && !in_primitive
                                                 : inside && in_primitive;
        }
        return inside;
    }

private:
    std::vector<std::pair<qrx::Bool_type, Primitive>> m_steps;
};

/// What `part` and `tool` share, counted on a grid of points over the tool's box, each a quarter of a cell
/// from a corner of its cell: places lie on a grid of half steps, and these points never do. `shift` moves
/// them across their cells, so that two counts tell how far counting can be trusted.
double shared_by_counting(const Construction& part, const Primitive& tool, bool shift, double& cell) {
    constexpr int kPerSide = 200;
    const double within = shift ? 0.75 : 0.25;
    const auto [low, high] = tool.box();
    const GqGeVector3d size = high - low;
    long count = 0;
    for (int i = 0; i < kPerSide; ++i) {
        for (int j = 0; j < kPerSide; ++j) {
            for (int k = 0; k < kPerSide; ++k) {
                const GqGePoint3d point{low.x + size.x * (i + within) / kPerSide,
                                        low.y + size.y * (j + within) / kPerSide,
                                        low.z + size.z * (k + within) / kPerSide};
                if (tool.contains(point) && part.contains(point)) ++count;
            }
        }
    }
    cell = size.x * size.y * size.z / (1.0 * kPerSide * kPerSide * kPerSide);
    return count * cell;
}

class OraclePart : public ModelTest {
protected:
    int Pick(int count) { return static_cast<int>(random_() % count); }
    double Size() { return kGrid * (1 + Pick(4)); }

    /// A random primitive on the grid, as a body and as the test knows it.
    QRxBODY Tool(Primitive& primitive) {
        const GqGePoint3d at{kGrid * Pick(5), kGrid * Pick(5), kGrid * Pick(5)};
        const GqGeVector3d axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const GqGeVector3d along = axes[Pick(3)];
        const double length = Size(), radius = Size() / 2;
        switch (Pick(6)) {
            case 0:
                primitive = {Primitive::Kind::kSphere, at, at, radius};
                return Sphere(at, radius);
            case 1: {
                const double top = Pick(2) * kGrid / 2;
                primitive = {Primitive::Kind::kCone, at, at + along * length, radius, top};
                return Cone(at, at + along * length, radius, top);
            }
            case 2:
            case 3: {
                const double depth = Size();
                primitive = {Primitive::Kind::kBlock, at, at + GqGeVector3d{length, 2 * radius, depth}};
                return Block(at, at + GqGeVector3d{length, 2 * radius, depth});
            }
            default:
                primitive = {Primitive::Kind::kCone, at, at + along * length, radius, radius};
                return Cylinder(at, at + along * length, radius);
        }
    }

    struct Tally {
        int steps = 0, compared = 0, refused = 0, engine_wrong = 0;
        /// Where the library and the engine differ by less than counting can tell.
        int undecided = 0;
    };

    void Run(unsigned seed, int steps, Tally& tally) {
        random_.seed(seed);
        const Primitive cube{Primitive::Kind::kBlock, {0, 0, 0}, {10, 10, 10}};
        Construction part;
        QRxBODY body;
        for (int step = 0; step < steps; ++step) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", step " << step);
            if (step == 0 || counts(body).faces == 0) {
                body = Cube();
                part.start(cube);
            }
            Primitive primitive;
            const QRxBODY tool = Tool(primitive);
            const int choice = Pick(5);
            const qrx::Bool_type kind = choice < 2   ? qrx::kUnion
                                        : choice < 4 ? qrx::kSubtraction
                                                     : qrx::kIntersection;
            const TopoDS_Shape blank_shape = engine_copy(body), tool_shape = engine_copy(tool);
            const EngineFigure engine = engine_figure(blank_shape, tool_shape, kind);
            const double own = volume(body), operands = own + volume(tool);
            const Construction before = part;
            ++tally.steps;
            if (!qrx::boolean(tool, body, kind).IsOk()) {
                ++tally.refused;
                continue;
            }
            part.apply(kind, primitive);
            EXPECT_TRUE(is_sound(body, {.tolerance = 1e-3}));
            if (!engine.trusted) continue;
            ++tally.compared;
            const double figure = volume(body);
            if (std::abs(figure - engine.volume) <= kAgreement * operands) continue;
            // The engine's roads can agree on a contact that its fuse lost. Counting decides, where it can:
            // two counts on grids apart say how far it can be trusted.
            double cell = 0;
            const double shared = shared_by_counting(before, primitive, false, cell);
            const double spread = std::abs(shared_by_counting(before, primitive, true, cell) - shared);
            const double counted = kind == qrx::kUnion         ? operands - shared
                                   : kind == qrx::kSubtraction ? own - shared
                                                               : shared;
            const double library_miss = std::abs(figure - counted),
                         engine_miss = std::abs(engine.volume - counted);
            if (library_miss < engine_miss) {
                ++tally.engine_wrong;
                continue;
            }
            if (library_miss <= engine_miss + 2 * spread + cell) {
                ++tally.undecided;
                continue;
            }
            ADD_FAILURE() << "a boolean of kind " << kind << " reports " << figure
                          << " as success, where the engine gives " << engine.volume << " and counting "
                          << counted << " (cells of " << cell << ", counts " << spread << " apart)";
        }
    }

    std::mt19937 random_;
};

/// Seeds that once found the library and the engine apart, each run as far as the step after it.
struct KeptSeed {
    unsigned seed;
    int steps;
};
constexpr KeptSeed kKeptSeeds[] = {
    // A cone's apex on a cylinder's rim: the engine's plain union, run on the library's own shapes, raised
    // the
    // tolerance of the apex in the library's body to 0.18, and its next boolean took that as the body's own.
    {466, 5},
    {3824, 12},
    // The engine's three roads agree on a wrong figure (929.63 and 1381.72), and its point classifier on the
    // blank miscounted too; the library's 913.17 and 1383.24 are right.
    {3846, 9},
    {10818, 6},
    // An edge that lay off its face, until the boolean checked the edges of what it commits.
    {4284, 12},
    // A rod that touches a ball from inside at its end circle, whose whole volume an intersection kept.
    {15410, 5},
    // A small ball a fifth inside a big one, both uncut, taken as wholly inside by a union.
    {12928, 11},
};

TEST_F(OraclePart, BooleansGiveTheEnginesTrustedFigureOrFail) {
    unsigned first = 0, count = 3;
    std::vector<KeptSeed> seeds;
    if (const char* range = std::getenv("QRX_ORACLE_SEEDS")) {
        std::sscanf(range, "%u %u", &first, &count);
    } else {
        seeds.assign(std::begin(kKeptSeeds), std::end(kKeptSeeds));
    }
    for (unsigned seed = first; seed < first + count; ++seed) seeds.push_back({seed, kStepsPerSeed});
    Tally tally;
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        Run(seeds[i].seed, seeds[i].steps, tally);
        // A long range is cut off by a time-out rather than finished: every hundred seeds say how far it got.
        if ((i + 1) % 100 == 0) {
            std::printf(
                "to seed %u: %d steps, %d compared, %d found the engine wrong, %d undecided, %d refused\n",
                seeds[i].seed, tally.steps, tally.compared, tally.engine_wrong, tally.undecided,
                tally.refused);
            std::fflush(stdout);
        }
    }
    std::printf(
        "%d steps: %d compared with the engine, which counting found wrong in %d and could not judge in "
        "%d; %d refused\n",
        tally.steps, tally.compared, tally.engine_wrong, tally.undecided, tally.refused);
}

}  // namespace
}  // namespace test
