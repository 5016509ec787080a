#include <algorithm>
#include <optional>
#include <random>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/faceIndex.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/locator.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/shapeMaps.h"
#include "tests/platform/vek/engine/bodies.h"

namespace VEK::test {
namespace {

using Locate = KernelTest;

// A point lies in the material or not whichever ray tells it: one aimed where the caller asks, through a
// vertex, across a hole or not at all, or the locator's own. A reversed solid's material is all the rest.
TEST_F(Locate, TellsTheSameWhereverItsFirstRayIsAimed) {
    // A 10 x 10 x 10 block with a hole of radius 2 through it along z.
    const TopoDS_Shape drilled =
        BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(10, 10, 10).Shape(),
                        BRepPrimAPI_MakeCylinder(gp_Ax2({5, 5, -1}, gp::DZ()), 2, 12).Shape())
            .Shape();
    struct Place {
        const char* name;
        gp_Pnt point;
        bool inside;
    };
    const Place places[] = {
        {"in the material", {1, 1, 5}, true},
        {"beside the hole", {7.5, 5, 5}, true},
        {"in the hole", {5, 5, 5}, false},
        {"outside", {12, 5, 5}, false},
    };
    const std::optional<gp_Pnt> aims[] = {
        std::nullopt, gp_Pnt(5, 5, 5), gp_Pnt(10, 10, 10), gp_Pnt(50, 40, 30), gp_Pnt(1, 1, 5),
    };
    for (const TopoDS_Shape& solid : {drilled, drilled.Reversed()}) {
        engine::Locator locator;
        for (const TopoDS_Face& face : engine::faces_in(solid)) locator.add(face, engine::loose_bounds(face));
        const bool reversed = solid.Orientation() == TopAbs_REVERSED;
        for (const Place& place : places) {
            SCOPED_TRACE(place.name);
            for (const std::optional<gp_Pnt>& aim : aims) {
                EXPECT_EQ(engine::guarded([&] { return locator.is_inside(place.point, aim); }),
                          place.inside != reversed);
            }
        }
    }
}

/// A 10 x 10 x 1 plate with a hole of radius 0.3 at each point of a grid of pitch 1: planes of more loops
/// than a ray is met with all at once.
BODY* drilled_plate() {
    TopTools_ListOfShape plate, holes;
    plate.Append(BRepPrimAPI_MakeBox(10, 10, 1).Shape());
    for (int i = 0; i < 100; ++i) {
        holes.Append(
            BRepPrimAPI_MakeCylinder(gp_Ax2({i % 10 + 0.5, i / 10 + 0.5, -1}, gp::DZ()), 0.3, 3).Shape());
    }
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(plate);
    cut.SetTools(holes);
    cut.Build();
    return engine::make_body(cut.Shape());
}

/// A ray that leaves a hole through its opening passes the plane there; one from the material meets the plane
/// from behind. So it is whether the faces are added one by one or as a shell, through its index.
TEST_F(Locate, PassesThroughTheOpeningsOfAPlaneOfManyLoops) {
    BODY* plate = drilled_plate();
    const struct {
        const char* name;
        gp_Pnt point;
        std::optional<gp_Pnt> aim;
        bool inside;
    } cases[] = {
        {"in a hole, out at its top", {3.5, 4.5, 0.5}, gp_Pnt(3.5, 4.5, 3), false},
        {"in a hole, out at its bottom aslant", {3.4, 4.5, 0.5}, gp_Pnt(3.6, 4.6, -2), false},
        {"in a hole", {3.5 + 0.29, 4.5, 0.5}, std::nullopt, false},
        {"in the material, up through the top", {3, 4, 0.5}, gp_Pnt(3, 4, 3), true},
        {"in the material beside a hole", {3.5 + 0.31, 4.5, 0.5}, std::nullopt, true},
        {"in the material near the top", {3, 4, 0.95}, std::nullopt, true},
        {"in the material near the bottom, by an edge", {0.05, 4, 0.05}, std::nullopt, true},
        {"above a hole, down through it", {3.5, 4.5, 1.5}, gp_Pnt(3.5, 4.5, -3), false},
        {"above the material", {3, 4, 1.5}, gp_Pnt(3, 4, -3), false},
        {"above the material", {3, 4, 1.5}, std::nullopt, false},
    };
    for (const bool as_shell : {false, true}) {
        SCOPED_TRACE(as_shell ? "as a shell" : "face by face");
        engine::Locator locator;
        if (as_shell) {
            locator.add_shell(shells_of(plate).front());
        } else {
            locator.add_walls(faces_of(plate));
        }
        for (const auto& c : cases) {
            EXPECT_EQ(engine::guarded([&] { return locator.is_inside(c.point, c.aim); }), c.inside) << c.name;
        }
        EXPECT_TRUE(engine::guarded([&] { return locator.is_on({3, 4, 1}, 1e-7); }));
        EXPECT_FALSE(engine::guarded([&] { return locator.is_on({3.5, 4.5, 1}, 1e-7); }));
        EXPECT_FALSE(engine::guarded([&] { return locator.is_unbounded(); }));

        // Each ray is met with the loops near its own crossing, whichever loops the ray before it met: up
        // from the material between two holes, and then up from the middle of the hole beside it.
        engine::Locator fresh;
        if (as_shell) {
            fresh.add_shell(shells_of(plate).front());
        } else {
            fresh.add_walls(faces_of(plate));
        }
        EXPECT_TRUE(engine::guarded([&] { return fresh.is_inside({3.05, 4.5, 0.5}, gp_Pnt(3.05, 4.5, 3)); }));
        EXPECT_FALSE(engine::guarded([&] { return fresh.is_inside({3.5, 4.5, 0.5}, gp_Pnt(3.5, 4.5, 3)); }));
        EXPECT_TRUE(engine::guarded([&] { return fresh.is_on({3.05, 4.5, 1}, 1e-7); }));
        EXPECT_FALSE(engine::guarded([&] { return fresh.is_on({3.5, 4.5, 1}, 1e-7); }));
    }
}

/// The index of a shell's face boxes finds exactly the faces that reading every box finds, version after
/// version, as faces go, come back, and move: through the versions that it is handed on and those where it
/// is made again.
TEST_F(Locate, TheIndexOfFaceBoxesFindsWhatReadingEveryBoxFinds) {
    const std::vector<FACE*> all = faces_of(drilled_plate());
    std::vector<FACE*> faces = all;
    std::vector<Bnd_Box> boxes;
    for (const FACE* face : faces) boxes.push_back(engine::bounds_of(face));
    auto version = std::make_shared<engine::FaceBoxes>(Children<FACE>(faces), boxes);
    version->index = std::make_shared<const engine::FaceIndex>(*version);

    std::mt19937 random(7);
    const auto uniform = [&](double low, double high) {
        return std::uniform_real_distribution(low, high)(random);
    };
    const auto sorted = [](std::vector<const FACE*> found) {
        std::ranges::sort(found);
        return found;
    };
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(step);
        // Two faces go, one that went comes back, and one is written again, moved.
        std::vector<const FACE*> gone;
        std::vector<std::size_t> made;
        for (int k = 0; k < 2 && faces.size() > 10; ++k) {
            const std::size_t i = random() % faces.size();
            gone.push_back(faces[i]);
            faces.erase(faces.begin() + static_cast<std::ptrdiff_t>(i));
            boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (FACE* face : all) {
            if (std::ranges::find(faces, face) != faces.end() || std::ranges::find(gone, face) != gone.end())
                continue;
            const std::size_t at = random() % (faces.size() + 1);
            faces.insert(faces.begin() + static_cast<std::ptrdiff_t>(at), face);
            boxes.insert(boxes.begin() + static_cast<std::ptrdiff_t>(at), engine::bounds_of(face));
            break;
        }
        const std::size_t moved = random() % faces.size();
        gone.push_back(faces[moved]);
        boxes[moved] = engine::bounds_of(faces[moved]);
        const double shift = uniform(-3, 3);
        boxes[moved].Update(boxes[moved].CornerMin().X() + shift, 0, 0);
        boxes[moved].Update(boxes[moved].CornerMax().X() + shift, 0, 0);
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (std::ranges::find(gone, faces[i]) != gone.end() || i == moved ||
                std::ranges::find(version->faces, faces[i]) == version->faces.end())
                made.push_back(i);
        }
        auto next = std::make_shared<engine::FaceBoxes>(Children<FACE>(faces), boxes);
        next->index = std::make_shared<const engine::FaceIndex>(*version->index, gone, made, *next);
        version = next;

        for (int probe = 0; probe < 20; ++probe) {
            const gp_Pnt point(uniform(-2, 14), uniform(-2, 12), uniform(-1, 2));
            Bnd_Box zone;
            zone.Add(point);
            zone.Enlarge(uniform(0, 1.5));
            const gp_Lin ray(point, gp_Dir(uniform(-1, 1), uniform(-1, 1), uniform(0.1, 1)));
            for (const auto& meets : std::initializer_list<std::function<bool(const Bnd_Box&)>>{
                     [&](const Bnd_Box& box) { return !box.IsOut(zone); },
                     [&](const Bnd_Box& box) { return !box.IsOut(ray); }}) {
                std::vector<const FACE*> read, found;
                for (std::size_t i = 0; i < faces.size(); ++i) {
                    if (meets(boxes[i])) read.push_back(faces[i]);
                }
                version->index->select(meets, [&](FACE* face, const Bnd_Box&) { found.push_back(face); });
                ASSERT_EQ(sorted(found), sorted(read));
            }
            std::vector<double> distances, near;
            for (const Bnd_Box& box : boxes) distances.push_back(engine::distance_to(box, point));
            std::ranges::sort(distances);
            std::vector<const FACE*> visited;
            version->index->nearest(point, [&](FACE* face, const Bnd_Box& box, double distance) {
                visited.push_back(face);
                near.push_back(distance);
                EXPECT_EQ(distance, engine::distance_to(box, point));
                return true;
            });
            ASSERT_EQ(sorted(visited), sorted({faces.begin(), faces.end()}));
            ASSERT_EQ(near, distances);
        }
    }
}

}  // namespace
}  // namespace VEK::test
