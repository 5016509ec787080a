/*
 * Saves bodies, faces, edges, coedges, vertices and attributes to files and judges them by what is
 * read back. Facet files are reduced by read_stl to area, signed volume and the worst normal,
 * which are compared with values worked out from the shapes. Curves and positions come back from
 * XML through points_of, and attributes as the kernel's printed text. Several saves reuse the same
 * path, so each file has to be read before the next save to it.
 */
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/gqge/arc3d.h"
#include "platform/host/xmlElement.h"
#include "platform/os/paths.h"
#include "platform/vek/api/attrib.h"
#include "qrx/dump/summaries.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using Saving = test::ModelTest;

struct Stl {
    bool whole = false;  // from its first line to its last
    int triangles = 0;
    double area = 0;
    double volume = 0;       // signed, by the divergence theorem
    // Stays 0 when all normals are exact, so one small bound covers the whole file.
    double worstNormal = 0;  // of the normal's length from 1, and of its angle from the corners' rule
};

using Point = std::array<double, 3>;
Point minus(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A file that cannot be opened gives whole = false and zeros in all the measures.
Stl read_stl(const char* path) {
    std::ifstream in(os::native_path(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    Stl stl;
    // The space at the end of the first line is part of the text expected; the last line has none.
    stl.whole = !lines.empty() && lines.front() == "solid sample_kapi_facet_entity " &&
                lines.back() == "endsolid sample_kapi_facet_entity";
    for (std::size_t i = 1; i + 6 < lines.size(); ++i) {
        if (lines[i].rfind("facet normal ", 0) != 0) continue;
        std::istringstream normalText(lines[i].substr(13));
        Point normal{};
        normalText >> normal[0] >> normal[1] >> normal[2];
        Point corner[3];
        for (int k = 0; k < 3; ++k) {
            // The corners begin two lines below the normal. Seven characters are dropped, the
            // length of "vertex ", which relies on the lines not being indented.
            std::istringstream vertexText(lines[i + 2 + k].substr(7));
            vertexText >> corner[k][0] >> corner[k][1] >> corner[k][2];
        }
        // The cross product of two sides is as long as twice the triangle's area and points to the
        // side from which the corners run counterclockwise. Corners (0,0,0), (1,0,0), (0,1,0) give
        // (0,0,1), so an area of 0.5.
        const Point twice = cross(minus(corner[1], corner[0]), minus(corner[2], corner[0]));
        const double doubled = std::sqrt(dot(twice, twice));
        ++stl.triangles;
        stl.area += doubled / 2;
        // Signed volume of the tetrahedron from the origin to this triangle. Over a closed surface
        // the parts outside the body cancel out; corners in the reverse order would make the sum
        // negative.
        stl.volume += dot(corner[0], cross(corner[1], corner[2])) / 6;
        stl.worstNormal = std::max(stl.worstNormal, std::abs(std::sqrt(dot(normal, normal)) - 1));
        // One minus the cosine of the angle: 0 when the two directions agree, 2 when they are
        // opposite. Slivers are left out, as their corners give no reliable direction and the
        // division would blow up.
        if (doubled > 1e-9) stl.worstNormal = std::max(stl.worstNormal, 1 - dot(normal, twice) / doubled);
    }
    return stl;
}

// Reads one point from the text of each child, in document order; a coordinate that is absent
// stays 0.
std::vector<Point> points_of(const WbxXmlElement& item) {
    std::vector<Point> points;
    for (const WbxXmlElement& child : item.children()) {
        std::wistringstream text(child.text());
        Point point{};
        text >> point[0] >> point[1] >> point[2];
        points.push_back(point);
    }
    return points;
}

TEST_F(Saving, BodiesAsStlWithTheirTrueAreaAndVolume) {
    // The block has 2 * (8 + 12 + 24) = 88 of area and 2 * 4 * 6 = 48 of volume, which flat facets
    // meet exactly. The plate has two faces of 1200 - 25 pi, outer sides of 2 * (40 + 30) * 10 =
    // 1400 and a hole wall of 2 pi * 5 * 10 = 100 pi; the hole takes 250 pi from its volume of
    // 12000.
    const struct {
        const char* name;
        QRxBODY body;
        double area, volume, tolerance;
    } cases[] = {
        {"block", test::Block(GqGePoint3d(0, 0, 0), GqGePoint3d(2, 4, 6)), 88, 48, 1e-9},
        // A hole of radius 5 through a 40 x 30 x 10 plate: the facets of the cylinder are chords of it, with
        // the faceter's default bounds some 1 % of the hole.
        {"drilled plate", test::DrilledPlate(), 2 * (1200 - 25 * M_PI) + 1400 + 100 * M_PI,
         12000 - 250 * M_PI, 10},
    };
    for (const auto& [name, body, area, volume, tolerance] : cases) {
        ASSERT_TRUE(QRxDump::SaveBODY(body, L"C:/Temp/body.stl")) << name;
        const Stl stl = read_stl("C:/Temp/body.stl");
        EXPECT_TRUE(stl.whole) << name;
        EXPECT_LT(stl.worstNormal, 1e-9) << name;
        EXPECT_NEAR(stl.area, area, tolerance) << name;
        EXPECT_NEAR(stl.volume, volume, tolerance) << name;
    }
    // A folder that does not exist makes the save return false.
    EXPECT_FALSE(QRxDump::SaveBODY(test::Cube(), L"/nonexistent-folder/body.stl"));
}

TEST_F(Saving, EntitiesBesideTheirBody) {
    const QRxBODY block = test::Block(GqGePoint3d(0, 0, 0), GqGePoint3d(2, 4, 6));
    const QRxFACE top = test::FaceAt(block, GqGePoint3d(1, 2, 6));
    // Here the body's path comes first and the entity's second. The calls for vertices, edges and
    // coedges below take them the other way round.
    ASSERT_TRUE(QRxDump::SaveENTITY(top, L"C:/Temp/body.stl", L"C:/Temp/face.stl"));
    EXPECT_NEAR(read_stl("C:/Temp/body.stl").area, 88, 1e-9);
    const Stl face = read_stl("C:/Temp/face.stl");
    EXPECT_TRUE(face.whole);
    // The top face alone is 2 * 4.
    EXPECT_NEAR(face.area, 8, 1e-9);

    ObeVector<QRxVERTEX> vertices;
    qrx::get_all_vertices(test::Polyline({GqGePoint3d(1, 2, 3), GqGePoint3d(4, 0, 0)}), vertices);
    // Picks the corner at (1, 2, 3) by its x, the other being at 4, so the order of the vertices
    // does not matter.
    const auto first =
        std::ranges::find_if(vertices, [](const QRxVERTEX& v) { return qrx::get_position(v).x < 2; });
    ASSERT_TRUE(QRxDump::SaveVERTEX(*first, L"C:/Temp/vertex.xml", L"C:/Temp/wire.xml"));
    WbxXmlElement root;
    ASSERT_TRUE(root.load("C:/Temp/vertex.xml"));
    EXPECT_FALSE(root.attribute_exists(L"Value"));
    ASSERT_EQ(root.children().size(), 1u);
    EXPECT_EQ(root.children()[0].name(), L"PosItem");
    EXPECT_EQ(root.children()[0].text(), L"1.000000 2.000000 3.000000");
    // The wire body has no faces: one curve for each edge.
    ASSERT_TRUE(root.load("C:/Temp/wire.xml"));
    ASSERT_EQ(root.children().size(), 1u);
    EXPECT_EQ(root.children()[0].name(), L"CurveItem");
    // A straight edge needs just its two ends.
    EXPECT_EQ(points_of(root.children()[0]).size(), 2u);

    // A circle of radius 5: every point of its polyline lies on it, and the chords stay within 0.001.
    const QRxBODY circle = test::Circle(GqGePoint3d(0, 0, 0), GqGeVector3d(0, 0, 1), 5);
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(circle, edges);
    ASSERT_TRUE(QRxDump::SaveEDGE(edges[0], L"C:/Temp/edge.xml", L"C:/Temp/circle.xml"));
    ASSERT_TRUE(root.load("C:/Temp/edge.xml"));
    const std::vector<Point> points = points_of(root.children()[0]);
    // A loose lower bound: a gap of 0.001 at radius 5 allows about 0.04 radians for a chord, which
    // is some 157 chords for the full circle.
    ASSERT_GT(points.size(), 20u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(std::hypot(points[i][0], points[i][1]), 5, 1e-5);
        if (i > 0) {
            const Point middle{(points[i][0] + points[i - 1][0]) / 2, (points[i][1] + points[i - 1][1]) / 2,
                               0};
            // The gap between a chord and its arc is widest at the chord's middle, so that one
            // point bounds the whole chord. The extra 1e-6 leaves room for rounding in the printed
            // coordinates.
            EXPECT_LT(5 - std::hypot(middle[0], middle[1]), 0.001 + 1e-6);
        }
    }

    ObeVector<QRxCOEDGE> coedges;
    qrx::get_all_coedges(top, coedges);
    ASSERT_TRUE(QRxDump::SaveCOEDGE(coedges[0], L"C:/Temp/coedge.xml", L"C:/Temp/body.stl"));
    ASSERT_TRUE(root.load("C:/Temp/coedge.xml"));
    // A coedge adds a position after its first item.
    ASSERT_EQ(root.children().size(), 2u);
    EXPECT_EQ(root.children()[1].name(), L"PosItem");
}

TEST_F(Saving, AttributesAsTheKernelsPrint) {
    const QRxBODY block = test::Cube();
    ENTITY* kernel = xqrx::GetPointer(QRxENTITY(block));
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(kernel, "width", 2.5, {}).ok());
    // Taking the front needs at least one attribute, so the add above has to succeed first.
    const QRxATTRIB attrib = xqrx::MakeCurrency(kernel->attribs().front());
    ASSERT_TRUE(QRxDump::SaveATTRIB(attrib, L"C:/Temp/attrib.txt"));
    std::ifstream in(os::native_path("C:/Temp/attrib.txt"));
    const std::string print{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(print.find("width = 2.5"), std::string::npos) << print;
    EXPECT_FALSE(QRxDump::SaveATTRIB(attrib, L"/nonexistent-folder/attrib.txt"));
}

}  // namespace
