/*
 * Checks how a wire path is cut into pieces of a set length with gaps between them, and how a wire
 * sheds its zero-length edges. The fixture's Split finds the starting edge and vertex, then passes
 * them with the path to the splitter, so the tests vary only length, gap and count. Each piece
 * comes back as a body whose edges carry a number pair until the tags are removed. The last test
 * builds its wire directly from topology, because it needs an edge without a curve.
 */
#include "platform/obe/memory.h"
#include "platform/vek/api/builder.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/intermittentWeld.h"
#include "qrx/construction/evaluators.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "tests/support/model/measures.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace test {
namespace {

class IntermittentWeld : public ModelTest {
protected:
    ObeSegment* segment() const { return Obe::SegmentOf(partition.Get()); }

    // Returns the splitter's result unjudged, so a caller can expect either success or a certain
    // failure. A failed search for the start is recorded but does not stop the call, which then
    // goes on with whatever handles it has.
    HuxResult Split(const QRxBODY& path, double length, double gap, int count, ObeVector<QRxBODY>& segments) {
        QRxEDGE edge;
        QRxVERTEX start;
        QRxVERTEX end;
        EXPECT_TRUE(qrx::find_start_edge(path, {-1, 0, 0}, edge, start, end));
        std::vector<QRxBODY> paths{path};
        return qrx::GenerateSplitEdgesForSweepPath(segment(), paths, {}, count, length, gap, {{edge, start}},
                                                   segments);
    }
};

TEST_F(IntermittentWeld, CarriesPiecesAcrossTheEdgesOfAPath) {
    const QRxBODY path = Polyline({{20, 0, 0}, {6, 0, 0}, {0, 0, 0}});
    ObeVector<QRxBODY> segments;
    ASSERT_OK(Split(path, 10, 5, 0, segments));
    // The walk begins at x = 0, although the polyline is listed from x = 20. The first piece
    // covers 0 to 10, the gap 10 to 15, and the second piece only the 5 that remain, so a short
    // last piece is kept.
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_NEAR(length(segments[0]), 10, 1e-9);
    EXPECT_NEAR(length(segments[1]), 5, 1e-9);
    std::vector<std::pair<int, int>> tags;
    for (const QRxBODY& body : segments) {
        ObeVector<QRxEDGE> edges;
        qrx::get_all_edges(body, edges);
        for (const QRxEDGE& edge : edges) {
            int number = 0;
            int piece = 0;
            ASSERT_TRUE(qrx::find_split_attrib(edge, number, piece));
            tags.emplace_back(number, piece);
        }
    }
    std::ranges::sort(tags);
    // Edges are numbered from 1 in the order walked, and pieces from 0 within each edge. The first
    // piece spans the corner at x = 6, giving (1, 0) for 0 to 6 and (2, 0) for 6 to 10; the
    // stretch from 15 to 20 is (2, 1).
    EXPECT_EQ(tags, (std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {2, 1}}));
    EXPECT_NEAR(length(path), 20, 1e-12);

    qrx::remove_split_tags(segments);
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(segments[0], edges);
    int number = 0;
    int piece = 0;
    EXPECT_FALSE(qrx::find_split_attrib(edges[0], number, piece));
}

TEST_F(IntermittentWeld, LaysPiecesAndGapsFromTheStartUpToTheCount) {
    struct Pattern {
        int count;
        std::vector<double> starts;
    };
    // Starts lie length plus gap apart, here 10 + 15 = 25. A count of 0 sets no limit, so the last
    // piece runs from 75 to 85, and nothing starts at 100 where the line ends.
    for (const Pattern& p : {Pattern{0, {0, 25, 50, 75}}, Pattern{2, {0, 25}}}) {
        const QRxBODY line = Polyline({{0, 0, 0}, {100, 0, 0}});
        ObeVector<QRxBODY> segments;
        ASSERT_OK(Split(line, 10, 15, p.count, segments));
        std::vector<double> starts;
        for (const QRxBODY& body : segments) {
            EXPECT_NEAR(length(body), 10, 1e-9);
            starts.push_back(bounds(body).low().x());
        }
        ASSERT_EQ(starts.size(), p.starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_NEAR(starts[i], p.starts[i], 1e-9);
    }
}

TEST_F(IntermittentWeld, RefusesWhatItCannotWalk) {
    const QRxBODY line = Polyline({{0, 0, 0}, {100, 0, 0}});
    ObeVector<QRxBODY> segments;
    // No start is given here either, yet the code differs from the missing-start code below, so
    // the number of paths is judged first.
    std::vector<QRxBODY> two{line, line};
    EXPECT_TRUE(FailedWith(qrx::GenerateSplitEdgesForSweepPath(segment(), two, {}, 0, 10, 15, {}, segments),
                           0xE01201F5));
    std::vector<QRxBODY> none;
    EXPECT_TRUE(FailedWith(qrx::GenerateSplitEdgesForSweepPath(segment(), none, {}, 0, 10, 15, {}, segments),
                           0xE0120153));
    for (const auto& [length, gap] : {std::pair{0.0, 15.0}, {10.0, -1.0}, {std::nan(""), 1.0}})
        EXPECT_TRUE(FailedWith(Split(line, length, gap, 0, segments), 0xE0120164));
    std::vector<QRxBODY> one{line};
    EXPECT_TRUE(FailedWith(qrx::GenerateSplitEdgesForSweepPath(segment(), one, {}, 0, 10, 15, {}, segments),
                           0xE0120163));
    EXPECT_TRUE(segments.empty());
    EXPECT_NEAR(length(line), 100, 1e-12);
}

TEST_F(IntermittentWeld, CleaningAWireDropsOnlyItsEdgesOfNoLength) {
    using namespace VEK;
    // Ten along x, a point edge, and ten more, built by hand.
    BODY* body = nullptr;
    LUMP* lump = nullptr;
    SHELL* shell = nullptr;
    WIRE* wire = nullptr;
    ASSERT_TRUE(KAPI_BREP::add_body(body).ok() && KAPI_BREP::add_lump(lump).ok() &&
                KAPI_BREP::add_shell(shell).ok() && KAPI_BREP::add_wire(wire).ok());
    ASSERT_TRUE(KAPI_BREP::set_lump(body, lump).ok() && KAPI_BREP::set_shell(lump, shell).ok() &&
                KAPI_BREP::set_wire(shell, wire).ok());
    VERTEX* points[4] = {};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(KAPI_BREP::add_vertex(points[i]).ok());
        // Gives x = 0, 10, 10, 20: the two middle vertices are distinct but coincide, which makes
        // the edge between them zero-length.
        ASSERT_TRUE(KAPI_BREP::set_position(points[i], {i < 2 ? 10.0 * i : 10.0 * (i - 1), 0, 0}).ok());
    }
    EDGE* edges[3] = {};
    const straight along({0, 0, 0}, x_axis);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(KAPI_BREP::add_edge(edges[i]).ok());
        ASSERT_TRUE(KAPI_BREP::set_vertices(edges[i], points[i], points[i + 1]).ok());
        const bool straightEdge = i != 1;
        // The middle edge passes through the short circuit, so set_curve is not called for it and
        // it stays without a curve.
        EXPECT_TRUE(!straightEdge ||
                    KAPI_BREP::set_curve(edges[i], &along, false, illegal_geometry::kRefuse).ok());
    }
    ASSERT_TRUE(KAPI_BREP::add_edges_to_wire(wire, edges).ok());
    const QRxBODY handle = xqrx::MakeCurrency(body);
    ASSERT_EQ(counts(handle), (Counts{0, 3, 4}));

    ASSERT_OK(qrx::clean_wire(handle));
    EXPECT_EQ(counts(handle), (Counts{0, 2, 3}));
    EXPECT_NEAR(length(handle), 20, 1e-12);
    EXPECT_TRUE(is_sound(handle));
    // Dropping the middle edge must also merge its two vertices, or the wire would fall apart at x
    // = 10.
    EXPECT_EQ(edges[0]->end(), edges[2]->start());
}

}  // namespace
}  // namespace test
