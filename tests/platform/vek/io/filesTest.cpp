#include <cstring>

#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Curve3D.hxx>
#include <BRep_TEdge.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <TopExp_Explorer.hxx>
#include <gmock/gmock.h>

#include "platform/vek/api/exchangeId.h"
#include "platform/vek/api/saveRestore.h"
#include "platform/vek/io/detail/block.h"
#include "platform/vek/model/attribRecord.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/namedAttrib.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/cells.h"
#include "tests/platform/vek/engine/bodies.h"
#include "tests/support/kernel/checker.h"

namespace VEK::test {
namespace {

using io::Encoding;

struct MemoryFile : FileInterface {
    explicit MemoryFile(std::string bytes = {}) : bytes(std::move(bytes)) {}
    std::size_t read(void* buffer, std::size_t size, bool) override {
        const std::size_t count = bytes.copy(static_cast<char*>(buffer), size, position);
        position += count;
        return count;
    }
    void write(const void* data, std::size_t size, bool) override {
        bytes.append(static_cast<const char*>(data), size);
    }

    std::string bytes;
    std::size_t position = 0;
};

const io::FileHeader kHeader{"a product\nend 0", 10, {232, 0}};

std::string saved(const std::vector<ENTITY*>& entities, Encoding encoding = Encoding::kBinary) {
    MemoryFile file;
    io::save_entities(file, encoding, kHeader, entities);
    return file.bytes;
}

std::string saved(const HISTORY_STREAM& stream, bool active_only = false) {
    MemoryFile file;
    io::save_history(file, Encoding::kBinary, kHeader, stream, active_only);
    return file.bytes;
}

io::Restored restored(std::string bytes, Encoding encoding = Encoding::kBinary) {
    MemoryFile file(std::move(bytes));
    return io::restore(io::read_block(file, encoding), encoding);
}

BODY* cut(BODY* blank, BODY* tool) {
    ops::boolean(blank, tool, ops::BooleanKind::Subtract);
    return blank;
}

Handle(Geom_BSplineCurve) wave() {
    TColgp_Array1OfPnt points(1, 5);
    for (int i = 1; i <= 5; ++i) points(i) = gp_Pnt(5 + i % 2, 0, 2 * i);
    return GeomAPI_PointsToBSpline(points).Curve();
}

BODY* offset_wave() {
    const Handle(Geom_Surface) wall = new Geom_SurfaceOfLinearExtrusion(wave(), gp::DY());
    return engine::make_body(
        BRepBuilderAPI_MakeFace(new Geom_OffsetSurface(wall, 0.1), 0, 1, 0, 4, 1e-7).Shape());
}

using KernelFiles = KernelTest;

TEST_F(KernelFiles, BodiesComeBackBitForBit) {
    BODY* offset = offset_wave();
    const std::pair<const char*, BODY*> kCases[] = {
        {"cone with an apex", cone({1, 2, 3}, 2.1, 5.3, 0.4)},
        {"torus", torus(10, 2, 0.3)},
        {"hollow cube", cut(cube(), sphere({5, 5, 5}, 2))},
        {"crossed cylinders",
         cut(cylinder({0, 0, -5}, 3, 10), cylinder({-5, 0.5, 0}, 1, 10, 0.2, {1, 0, 0.1}))},
        {"two lumps", cut(cube(), block({4, -1, -1}, {6, 11, 11}))},
        {"revolved spline",
         engine::make_body(BRepPrimAPI_MakeRevol(BRepBuilderAPI_MakeEdge(wave()), gp::OZ()).Shape())},
        {"offset surface", offset},
        {"wire", segment({0, 0, 0}, {1, 2, 3})},
    };
    for (const Encoding encoding : {Encoding::kBinary, Encoding::kText}) {
        for (const auto& [name, body] : kCases) {
            SCOPED_TRACE(name);
            const io::Restored loaded = restored(saved({body}, encoding), encoding);
            EXPECT_EQ(loaded.header.product, kHeader.product);
            EXPECT_TRUE(::test::is_sound(loaded.entities.at(0)));
            EXPECT_EQ(::test::area(loaded.entities[0]), ::test::area(body));
            // The engine gives an offset surface its own copy of a basis that was shared, which lengthens the
            // file.
            if (body != offset) {
                EXPECT_EQ(saved(loaded.entities, Encoding::kText), saved({body}, Encoding::kText));
            }
        }
    }
}

TEST_F(KernelFiles, PoleEdgeMayHaveAnEmptyCurveOfNoRange) {
    BODY* body = sphere({0, 0, 0}, 2);
    for (TopExp_Explorer edge(engine::shape_of(body), TopAbs_EDGE); edge.More(); edge.Next()) {
        auto& data = static_cast<BRep_TEdge&>(*edge.Current().TShape());
        if (data.Degenerated()) data.ChangeCurves().Append(new BRep_Curve3D(nullptr, {}));
    }
    EXPECT_NEAR(::test::area(restored(saved({body})).entities.at(0)), 16 * kPi, 1e-6);
}

TEST_F(KernelFiles, RestoredBodyCanBeModelledAndDeletedWhole) {
    BODY* original = cut(cube(), cylinder({5, 5, -1}, 2, 12));
    original->set_transform(translate_transf({100, 0, 0}));
    const std::string bytes = saved({faces_of(original)[2]});
    kill_tree(original);

    BODY* body = body_of(restored(bytes).entities.at(0));
    EXPECT_TRUE(::test::is_solid_of(cut(body, block({100, 0, 5}, {110, 10, 10})), 500 - 20 * kPi));
    kill_tree(body);
    EXPECT_THAT(stream->live_entities(), testing::IsEmpty());
}

TEST_F(KernelFiles, AttributesKeepTheirValuesAndUnknownKindsAreSkipped) {
    struct Stranger : ATTRIB {
        const char* type_name() const override { return "stranger"; }
        const char* save_name(const EntityState&) const override { return "stranger"; }
        bool save(const EntityState&, const save_context& context) const override {
            context.write_position({1, 2, 3});
            return true;
        }
    };
    BODY* body = cube();
    attach<ATTRIB_GEN_NAME>(body, "limit", std::numeric_limits<double>::max());
    attach<Stranger>(body);
    attach<ATTRIB_GEN_NAME>(body, "100% \"inside\"", NamedValue(faces_of(body)[3]));
    attach<ATTRIB_GEN_NAME>(body, "outside", NamedValue(cube()));

    const ENTITY* copy = restored(saved({body}, Encoding::kText), Encoding::kText).entities.at(0);
    EXPECT_EQ(copy->attribs().size(), 3);
    EXPECT_EQ(std::get<double>(find_named_attrib(copy, "limit")->value()),
              std::numeric_limits<double>::max());
    EXPECT_EQ(std::get<ENTITY*>(find_named_attrib(copy, "100% \"inside\"")->value()), faces_of(copy)[3]);
    EXPECT_EQ(std::get<ENTITY*>(find_named_attrib(copy, "outside")->value()), nullptr);
}

TEST_F(KernelFiles, HistoryKeepsBranchesTagsAndTheOpenDelta) {
    BODY* body = cube();
    DELTA_STATE* plain = stream->set_mark();
    kapi_set_datax_id(cut(body, cylinder({5, 5, -1}, 2, 12)), {"host", "7"});
    const std::int32_t drilled = stream->set_mark()->id();
    stream->roll_to(plain);
    cut(body, block({0, 0, 5}, {10, 10, 10}));
    const std::int32_t halved = stream->set_mark()->id();
    cut(body, block({0, 0, 0}, {10, 5, 10}));
    const std::int32_t tag = stream->tag_of(*body);

    HISTORY_STREAM* copy = restored(saved(*stream)).stream;
    const StreamScope in_copy(copy);
    EXPECT_TRUE(saved(*copy) == saved(*stream));
    EXPECT_TRUE(::test::is_solid_of(copy->find_tag(tag), 250));
    for (const auto& [id, expected] :
         {std::pair{halved, 500.0}, {plain->id(), 1000}, {drilled, 1000 - 40 * kPi}}) {
        copy->roll_to(copy->find_state(id));
        EXPECT_TRUE(::test::is_solid_of(copy->find_tag(tag), expected));
        EXPECT_EQ(copy->find_tag(tag)->attribs().size(), id == drilled ? 1 : 0);
    }
    EXPECT_GT(copy->tag_of(*cube()), tag);
    EXPECT_GT(copy->set_mark()->id(), halved);
    copy->clear();
}

TEST_F(KernelFiles, CellsAreKeptInEveryState) {
    BODY* body = cube();
    ops::selective_stage_one(std::array{body, square({5, 5, 4}, {0, 0, 1}, 20)});
    const std::int32_t tag = stream->tag_of(*body), cellular = stream->set_mark()->id();
    const auto keeps_upper_cell = [](ENTITY* loaded) {
        const std::vector<CELL*> cells = cells_of(entity_cast<BODY>(loaded));
        ASSERT_EQ(cells.size(), 3u);
        ops::selective_stage_two(entity_cast<BODY>(loaded), {&cells[1], 1});
        EXPECT_TRUE(::test::is_solid_of(loaded, 600));
    };
    keeps_upper_cell(restored(saved({body})).entities.front());
    keeps_upper_cell(body);

    HISTORY_STREAM* copy = restored(saved(*stream)).stream;
    copy->roll_to(copy->find_state(cellular));
    keeps_upper_cell(copy->find_tag(tag));
    copy->clear();
}

TEST_F(KernelFiles, StatesShareWhatTheyDidNotChange) {
    BODY* plate = block({0, 0, 0}, {100, 10, 1});
    for (int hole = 0; hole < 12; ++hole) {
        cut(plate, cylinder({4.0 + 8 * hole, 5, -1}, 2, 3));
        stream->set_mark();
    }
    EXPECT_LT(saved(*stream).size(), 3 * saved(*stream, /*active_only=*/true).size());
}

TEST_F(KernelFiles, DamageIsAFailureThatLeavesNothing) {
    const std::string whole = saved({cone({0, 0, 0}, 2, 5)});
    MemoryFile intact(whole);
    const std::string payload = io::read_block(intact, Encoding::kBinary);
    stream->set_mark();

    // Only a block with a right checksum can load, and only such a one is reported when it does not.
    const auto try_to_restore = [&](std::string bytes, bool forged) {
        MemoryFile file(std::move(bytes));
        KAPI_RESTORE restore(&file);
        ENTITY_LIST entities;
        const bool ok = restore.execute_restore(entities).ok();
        bool reported = false, restored_anyway = false;
        int number = 0;
        restore.security_issue_found(reported, restored_anyway, number);
        EXPECT_TRUE(ok ? forged : stream->at_mark() && entities.empty() && reported == forged);
        stream->abort();
    };
    for (std::size_t at = 0; at < whole.size(); ++at) {
        std::string flipped = whole;
        flipped[at] ^= 0x10;
        try_to_restore(flipped, false);
        try_to_restore(whole.substr(0, at), false);
    }
    for (std::size_t at = 0; at < payload.size(); ++at) {
        std::string edited = payload;
        edited[at] ^= 0x02;
        MemoryFile file;
        io::write_block(file, Encoding::kBinary, edited);
        try_to_restore(file.bytes, true);
    }
}

TEST_F(KernelFiles, BrokenRingIsRefusedInAnyState) {
    BODY* body = cube();
    DELTA_STATE* sound = stream->set_mark();
    COEDGE* coedge = coedges_of(body)[0];
    coedge->set_next(coedge->next()->next());
    EXPECT_THROW(restored(saved({body})), Failure);

    stream->set_mark();
    stream->roll_to(sound);
    EXPECT_THROW(restored(saved(*stream)), Failure);
    restored(saved(*stream, /*active_only=*/true)).stream->clear();
}

}  // namespace
}  // namespace VEK::test
