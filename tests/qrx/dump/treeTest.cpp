/*
 * Builds small bodies and graphs, has `QRxDump` write the tree of one of them to a fixed text
 * file, then loads that file as XML and checks the names, order, types, values and addresses in
 * it. The file is state shared by the tests: a dump that succeeds replaces what the last one
 * wrote, so `loaded()` has to come after the dump it checks and before the next. Expected
 * addresses are worked out from live pointers, so they hold for the current run alone.
 */
#include <fstream>
#include <iterator>

#include "platform/bendkit/sheetMetalFace.h"
#include "platform/host/xmlElement.h"
#include "platform/vek/api/attrib.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/dump/summaries.h"
#include "qrx/graphs/cellGraph.h"
#include "qrx/graphs/faceGraph.h"
#include "qrx/graphs/overlayGraph.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"
#include "tests/support/model/sheetShapes.h"

namespace {

using Tree = test::ModelTest;
// The dumper picks this path itself and returns it; the tests compare that answer with the same
// path written as a wide literal, so the spellings must change together.
constexpr const char* kDocument = "C:/Temp/VSDump.txt";

// The tree is returned by value, so it stays usable after a later dump has rewritten the file. A
// failed load is recorded but does not end the test, since the ASSERT macros of gtest need a
// function that returns void.
WbxXmlElement loaded() {
    WbxXmlElement root;
    EXPECT_TRUE(root.load(kDocument));
    return root;
}

/// Each child of the root as its name, with the number of its children where it is a folder.
std::vector<std::wstring> outline_of(const WbxXmlElement& root) {
    std::vector<std::wstring> outline;
    for (const WbxXmlElement& item : root.children()) {
        std::wstring line = item.attribute_value(L"Name");
        // The count is added even when it is zero, so an empty folder reads `[Attributes] 0` while
        // a plain item such as `Owner` stays a bare name.
        if (item.attribute_exists(L"Folder")) line += L" " + std::to_wstring(item.children().size());
        outline.push_back(line);
    }
    return outline;
}

// The result refers into `root`, which must outlive it. Passing `loaded()` directly works as long
// as the value is used within the same full expression, as in the coedge and loop checks below. If
// a name occurs twice, the first item wins.
const WbxXmlElement& named(const WbxXmlElement& root, std::wstring_view name) {
    for (const WbxXmlElement& item : root.children())
        if (item.attribute_value(L"Name") == name) return item;
    // A miss still has to return a reference to something that outlives the call, hence the empty
    // static element. The test goes on and its later comparisons are made against that.
    static const WbxXmlElement none;
    ADD_FAILURE() << "no item " << std::string(name.begin(), name.end());
    return none;
}

// Gives 16 upper-case digits with leading zeros and no prefix, so 0x1A2B becomes
// `0000000000001A2B`. Callers put `0x` in front for the `Address` and `impl` items; the other
// items compared here show bare digits.
std::wstring digits_of(const void* address) {
    wchar_t text[32];
    std::swprintf(text, 32, L"%016llX",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address)));
    return text;
}

TEST_F(Tree, EachKindListsItsPartsInItsOrder) {
    const QRxBODY block = test::Block(GqGePoint3d(0, 0, 0), GqGePoint3d(2, 4, 6));
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(block, faces);
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(block, edges);
    const QRxLOOP loop = qrx::get_loop(faces[0]);
    ObeVector<QRxCOEDGE> coedges;
    qrx::get_all_coedges(loop, coedges);
    ENTITY* face = xqrx::GetPointer(QRxENTITY(faces[0]));
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(face, "width", {}).ok());
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(face, "depth", {}).ok());
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(face, "mark", {}).ok());
    const QRxATTRIB attrib = xqrx::MakeCurrency(face->attribs().front());

    // The counts follow from a box: a face has one loop of four edges, and an edge joins two faces
    // and so has two coedges. The three attributes were added to `faces[0]`, hence 3 there and 0
    // for the edge, loop and coedge. Comparing whole outlines also fixes the order of the items.
    const struct {
        QRxENTITY entity;
        std::vector<std::wstring> outline;
        bool attribute = false;
    } cases[] = {
        {faces[0], {L"Address", L"[Attributes] 3", L"[Coedges] 4", L"[Edges] 4", L"[Loops] 1", L"Owner"}},
        {edges[0], {L"Address", L"[Attributes] 0", L"[Faces] 2", L"[Coedges] 2", L"Owner"}},
        {loop, {L"Address", L"[Attributes] 0", L"[Coedges] 4", L"[Edges] 4", L"Face", L"Owner"}},
        {coedges[0], {L"Address", L"[Attributes] 0", L"Owner", L"Edge"}},
        {attrib, {L"Address", L"Owner", L"impl"}, true},
    };
    for (const auto& [entity, outline, attribute] : cases) {
        // Attributes go through a function of their own, while the four topological kinds share
        // one that has to find out the kind by itself.
        const std::wstring path =
            attribute ? QRxDump::DumpATTRIBChildren(QRxATTRIB(entity)) : QRxDump::DumpENTITYChildren(entity);
        // This has to stop the test: had nothing been written, `loaded()` would read the tree of
        // the previous case.
        ASSERT_EQ(path, L"C:/Temp/VSDump.txt");
        const WbxXmlElement root = loaded();
        EXPECT_EQ(outline_of(root), outline) << root.attribute_value(L"Value");
        EXPECT_EQ(root.attribute_value(L"Value"), QRxDump::DumpENTITY(entity));
        EXPECT_EQ(root.children()[0].attribute_value(L"Addr"), L"0x" + digits_of(xqrx::GetPointer(entity)));
    }

    // The owner of a topological entity is its body; that of an attribute is what it is attached to.
    QRxDump::DumpEDGEChildren(edges[0]);
    const WbxXmlElement edge = loaded();
    EXPECT_EQ(named(edge, L"Owner").attribute_value(L"Type"), L"BODY");
    EXPECT_EQ(named(edge, L"Owner").attribute_value(L"Addr"), digits_of(xqrx::GetPointer(QRxENTITY(block))));
    const WbxXmlElement& first = named(edge, L"[Faces]").children()[0];
    EXPECT_EQ(first.attribute_value(L"Name"), L"[0]");
    EXPECT_EQ(first.attribute_value(L"BaseType"), L"FACE");

    QRxDump::DumpATTRIBChildren(attrib);
    const WbxXmlElement attribute = loaded();
    // The owner is given as a plain `ENTITY` although it is a face, so it takes the address to
    // prove that it is the right one.
    EXPECT_EQ(named(attribute, L"Owner").attribute_value(L"Type"), L"ENTITY");
    EXPECT_EQ(named(attribute, L"Owner").attribute_value(L"Addr"), digits_of(face));
    EXPECT_EQ(named(attribute, L"impl").attribute_value(L"Addr"),
              L"0x" + digits_of(xqrx::GetPointer(attrib)));

    QRxDump::DumpCOEDGEChildren(coedges[0]);
    EXPECT_EQ(named(loaded(), L"Edge").attribute_value(L"Addr"),
              digits_of(xqrx::GetPointer(QRxENTITY(qrx::get_edge(coedges[0])))));
    QRxDump::DumpLOOPChildren(loop);
    EXPECT_EQ(named(loaded(), L"Face").attribute_value(L"Addr"), digits_of(face));
}

TEST_F(Tree, OtherEntitiesWriteNothing) {
    const QRxBODY block = test::Block(GqGePoint3d(0, 0, 0), GqGePoint3d(1, 1, 1));
    // Dumping a body first puts real content in the file, against which the calls that should
    // write nothing can be compared.
    QRxDump::DumpBODYChildren(block);
    std::ifstream before(kDocument);
    const std::string kept{std::istreambuf_iterator<char>(before), {}};
    // A lump is a valid entity but not of a kind that gets a tree. It and the null entity are both
    // answered with an empty path.
    ENTITY* lump = VEK::lumps_of(static_cast<VEK::BODY*>(xqrx::GetPointer(block))).front();
    EXPECT_EQ(QRxDump::DumpENTITYChildren(lump), L"");
    EXPECT_EQ(QRxDump::DumpENTITYChildren(QRxENTITY()), L"");
    // A second stream is opened after the calls, so that it reads the file as they left it.
    std::ifstream after(kDocument);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), kept);
}

TEST_F(Tree, GraphsShowVerticesFromTheLastAndEdgesInTheirOrder) {
    const QRxCellGraph cells;
    // A graph without vertices still lists its seven folders, each with a count of 0.
    EXPECT_EQ(QRxDump::Dump_QRxCellGraph(cells), L"Graph: 0 vertices, 0 edges");
    QRxDump::Dump_QRxCellGraphChildren(cells);
    const std::vector<std::wstring> empty{
        L"[Vertex entities] 0", L"[Vertex order map] 0", L"[Vertex kind map] 0", L"[Vertex component map] 0",
        L"[Edge entities] 0",   L"[Edge kind map] 0",    L"[Edge start end] 0"};
    EXPECT_EQ(outline_of(loaded()), empty);

    const QRxBODY block = test::Block(GqGePoint3d(0, 0, 0), GqGePoint3d(2, 4, 6));
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(block, faces);
    QRxFaceGraph graph;
    for (const QRxFACE& face : faces) graph.add_vertex(static_cast<FACE*>(xqrx::GetPointer(face)));
    graph.add_edge(graph.entity_at(0), graph.entity_at(1));
    graph.add_edge(graph.entity_at(2), graph.entity_at(0));
    // The arguments are vertex, position and value: vertex 0 gets 2 at position 0 and 5 at
    // position 1, shown below as `2 5 ` with a space after each number.
    graph.set_vertex_kind(0, 0, 2);
    graph.set_vertex_kind(0, 1, 5);
    graph.set_vertex_name(2, "side");
    QRxDump::Dump_QRxFaceGraphChildren(graph);
    const WbxXmlElement root = loaded();
    EXPECT_EQ(root.attribute_value(L"Value"), L"Graph: 6 vertices, 2 edges");
    const auto& vertices = named(root, L"[Vertex entities]").children();
    ASSERT_EQ(vertices.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(vertices[i].attribute_value(L"Type"), L"FACE");
        // Item i shows vertex 5 - i. So vertex 2, named "side", is item 3, and vertex 0, the one
        // with kinds, is item 5.
        EXPECT_EQ(vertices[i].attribute_value(L"Addr"), digits_of(graph.entity_at(5 - i)));
    }
    EXPECT_EQ(vertices[0].attribute_value(L"Name"), L"Unnamed vertex");
    EXPECT_EQ(vertices[3].attribute_value(L"Name"), L"side");
    const auto& kinds = named(root, L"[Vertex kind map]").children();
    EXPECT_EQ(kinds[5].attribute_value(L"Value"), L"2 5 ");
    EXPECT_EQ(kinds[0].attribute_value(L"Value"), L"[empty]");
    EXPECT_EQ(kinds[0].attribute_value(L"Type"), L"std::vector<int>");
    EXPECT_EQ(named(root, L"[Vertex component map]").children()[5].attribute_value(L"Type"), L"int");
    const auto& edges = named(root, L"[Edge entities]").children();
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].attribute_value(L"Name"), L"Unnamed edge");
    EXPECT_EQ(edges[0].attribute_value(L"Value"), L"No ENTITY*");  // a face graph's edges have no entity
    const auto& ends = named(root, L"[Edge start end]").children();
    // `Name` carries the name of the start vertex and `Value` that of the end. The edge from 0 to
    // 1 joins two unnamed vertices and gives `-`; the one from 2 to 0 gives `side-`.
    EXPECT_EQ(ends[0].attribute_value(L"Name") + L"-" + ends[0].attribute_value(L"Value"), L"-");
    EXPECT_EQ(ends[1].attribute_value(L"Name") + L"-" + ends[1].attribute_value(L"Value"), L"side-");

    QRxOverlayGraph overlay;
    QRxOverlayVertex* start = overlay.create_vertex(QRxOverlayGraph::kStart, "start");
    QRxOverlayVertex* end = overlay.create_vertex(QRxOverlayGraph::kEnd, "end");
    QRxOverlayEdge* edge = overlay.create_edge(start, end);
    QRxDump::Dump_QRxOverlayGraphChildren(overlay);
    const WbxXmlElement shown = loaded();
    const auto& overlayVertices = named(shown, L"[Vertex entities]").children();
    ASSERT_EQ(overlayVertices.size(), 2u);
    // Overlay vertices and edges are shown with their own type and address rather than those of a
    // modelling entity. `end` was created last and is therefore listed first.
    EXPECT_EQ(overlayVertices[0].attribute_value(L"Type"), L"QRxOverlayVertex*");
    EXPECT_EQ(overlayVertices[0].attribute_value(L"Addr"), digits_of(end));
    const WbxXmlElement& overlayEdge = named(shown, L"[Edge entities]").children()[0];
    EXPECT_EQ(overlayEdge.attribute_value(L"Type"), L"QRxOverlayEdge*");
    EXPECT_EQ(overlayEdge.attribute_value(L"Addr"), digits_of(edge));
    const WbxXmlElement& overlayEnds = named(shown, L"[Edge start end]").children()[0];
    EXPECT_EQ(overlayEnds.attribute_value(L"Name") + L"-" + overlayEnds.attribute_value(L"Value"),
              L"start-end");
}

}  // namespace

namespace {

// Each point picks one face of the bracket, which is then examined at thickness 2. The top and
// bottom of the base lie at z = 2 and z = 0, just that far apart, and count as valid; the narrow
// faces across the sheet count as side faces. In these cases exactly one of the two flags is true.
TEST_F(Tree, SheetMetalFacesShowWhatTheToolkitSeesAtTheThickness) {
    const QRxBODY bracket = test::Bracket();
    const struct {
        GqGePoint3d at;
        bool valid, side;
        const wchar_t* normal;
    } cases[] = {
        {{15, 10, 2}, true, false, L"[0, 0, 1]"},   // the base's top
        {{15, 10, 0}, true, false, L"[0, 0, -1]"},  // and its bottom
        {{0, 10, 1}, false, true, L"[-1, 0, 0]"},   // the base's end
        {{15, 0, 1}, false, true, L"[0, -1, 0]"},   // the profile, along the whole part
        {{34, 10, 45}, false, true, L"[0, 0, 1]"},  // the flange's end
    };
    for (const auto& [at, valid, side, normal] : cases) {
        const QRxFACE face = test::FaceAt(bracket, at);
        // A point that hits no face has to stop the test here, before a null pointer is used to
        // make the sheet metal face.
        ASSERT_TRUE(xqrx::GetPointer(face)) << at.x << " " << at.y << " " << at.z;
        const BK::SheetMetalFace sheet(static_cast<FACE*>(xqrx::GetPointer(face)), 2);
        // Empty text is the answer for an object that has a face; a default-constructed one gives
        // `[Null]`, as checked after the loop.
        EXPECT_EQ(QRxDump::CheckSheetMetalFace(sheet), L"");
        EXPECT_EQ(QRxDump::DumpSheetMetalFace(sheet), L"[BK::SheetMetalFaceImpl]");
        ASSERT_EQ(QRxDump::DumpSheetMetalFaceChildren(sheet), L"C:/Temp/VSDump.txt");
        const WbxXmlElement root = loaded();
        EXPECT_EQ(root.attribute_value(L"Value"), L"[BK::SheetMetalFaceImpl]");
        EXPECT_EQ(outline_of(root), (std::vector<std::wstring>{L"m_pFace", L"m_thickness", L"m_normal",
                                                               L"m_bValidFace", L"m_bSideFace"}));
        EXPECT_EQ(named(root, L"m_pFace").attribute_value(L"Addr"), digits_of(xqrx::GetPointer(face)));
        EXPECT_EQ(named(root, L"m_thickness").attribute_value(L"Value"), L"2.000000000000000000");
        EXPECT_EQ(named(root, L"m_normal").attribute_value(L"Value"), normal)
            << at.x << " " << at.y << " " << at.z;
        EXPECT_EQ(named(root, L"m_bValidFace").attribute_value(L"Value"), valid ? L"true" : L"false");
        EXPECT_EQ(named(root, L"m_bSideFace").attribute_value(L"Value"), side ? L"true" : L"false")
            << at.x << " " << at.y << " " << at.z;
        EXPECT_EQ(named(root, L"m_bSideFace").attribute_value(L"Type"), L"bool");
    }
    EXPECT_EQ(QRxDump::CheckSheetMetalFace(BK::SheetMetalFace()), L"[Null]");
}

}  // namespace
