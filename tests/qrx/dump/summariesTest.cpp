#include <memory>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/curve2d.h"
#include "platform/gqge/line3d.h"
#include "platform/gqge/nurbSurface.h"
#include "platform/gqge/plane.h"
#include "platform/host/xmlElement.h"
#include "platform/vek/api/attrib.h"
#include "platform/vek/api/debug.h"
#include "platform/vek/api/history.h"
#include "qrx/analysis/mass/massPropState.h"
#include "qrx/dump/summaries.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/session/deletion.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using Summaries = test::ModelTest;

// Asks the kernel for the id directly, so that the expected text does not come from the code being
// tested.
std::wstring id_text(const QRxENTITY& entity) {
    std::int32_t id = 0;
    KAPI_OBJECT_ID::get_id(xqrx::GetPointer(entity), id);
    return std::to_wstring(id);
}

TEST(FormatTrimmed, DropsTrailingZerosAndTheSignOfZero) {
    // Values are rounded to three decimals before trimming: 1.2346 becomes 1.235, and -0.0004
    // becomes -0.000 and then 0. Zeros before the decimal point stay, as in 100.
    const std::pair<double, const wchar_t*> cases[] = {
        {2.5, L"2.5"}, {3.0, L"3"}, {-0.0004, L"0"}, {1.2346, L"1.235"}, {100.0, L"100"}, {-2.25, L"-2.25"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(QRxDump::FormatTrimmed(value), text) << value;
}

TEST(MassPropStateSummary, ShowsWhatIsAvailableAndTheStatesWhereTheyTellSomething) {
    EXPECT_EQ(QRxDump::DumpMassPropState(nullptr), L"[Null]");

    QRxMassPropState state;
    state.ResetDensity(2.5);
    // Only the mass, and calculated: no state piece.
    state.SetMass(120);
    // The state has to be set after the mass, because SetMass marks the mass as an override.
    state.SetMassState(MPFLAGS::Calculated);
    EXPECT_EQ(QRxDump::DumpMassPropState(&state), L"[QRxMassPropState], mass=120, dens=2.5");

    state.SetVolume(48, 0, 0);
    state.SetVolumeState(MPFLAGS::Override);
    // One state other than calculated is enough to bring in the state piece, which then shows
    // both, the mass first.
    EXPECT_EQ(QRxDump::DumpMassPropState(&state),
              L"[QRxMassPropState], mass=120, vol=48, M/V-state=Calculated/Override, dens=2.5");

    state.SetMass(123456);  // an override, with three significant digits
    const std::wstring overridden = QRxDump::DumpMassPropState(&state);
    EXPECT_NE(overridden.find(L"mass=1.23e+05"), std::wstring::npos) << overridden;
    EXPECT_NE(overridden.find(L"M/V-state=Override/Override"), std::wstring::npos) << overridden;
}

TEST(MassPropStateChildren, AddressAndTheNamesOfWhatIsAvailable) {
    // Each set bit that has a name adds it: 0x00A4 is 0x80 + 0x20 + 0x04 and gives three. No bits
    // at all reads as Invalid, while 0x0100 is set but has no name and gives an empty text.
    const std::pair<std::uint16_t, const wchar_t*> cases[] = {
        {0x0003, L"Volume, Mass"}, {0x0000, L"Invalid"}, {0x0100, L""}, {0x00A4, L"COV, Area, QTYOverrides"}};
    for (const auto& [mask, names] : cases) {
        QRxMassPropState state;
        // Sets the availability bits directly, without giving the quantities any values.
        state.SetFlag(true, mask);
        // The result is the path of the document, not its text, and is the same in each pass.
        ASSERT_EQ(QRxDump::DumpMassPropStateChildren(&state), L"C:/Temp/VSDump.txt");
        WbxXmlElement root;
        ASSERT_TRUE(root.load("C:/Temp/VSDump.txt"));
        EXPECT_EQ(root.name(), L"VisualizerEx");
        EXPECT_EQ(root.attribute_value(L"Value"), QRxDump::DumpMassPropState(&state));
        ASSERT_EQ(root.children().size(), 2u);
        const WbxXmlElement& address = root.children()[0];
        const std::wstring value = address.attribute_value(L"Value");
        // "0x" and 16 upper-case digits, padded with zeros to the width of a 64-bit pointer.
        ASSERT_EQ(value.size(), 18u) << value;
        EXPECT_EQ(value.substr(0, 2), L"0x");
        EXPECT_EQ(value.find_first_not_of(L"0123456789ABCDEF", 2), std::wstring::npos) << value;
        // Parsed back, the text must be the address of this very object.
        EXPECT_EQ(std::stoull(value.substr(2), nullptr, 16), reinterpret_cast<std::uintptr_t>(&state));
        EXPECT_EQ(address.attribute_value(L"Addr"), value);
        const WbxXmlElement& flags = root.children()[1];
        ASSERT_EQ(flags.attributes().size(), 3u);
        EXPECT_EQ(flags.attributes()[1].first, L"Type");  // before the value, as the visualiser has it
        EXPECT_EQ(flags.attribute_value(L"Value"), names) << mask;
    }
}

TEST(GeometrySummary, NamesTheKindAndWhatPlacesIt) {
    // The cast chooses the overload, as a bare nullptr has no type to choose by.
    EXPECT_EQ(QRxDump::DumpGqGe(static_cast<GqGeEntity2d*>(nullptr)), L"[Null]");
    GqGeCircArc2d circle(GqGePoint2d(0, 0), 5);
    // A full circle shows no angles; the arc below, from 0 to 1.5, shows both.
    EXPECT_EQ(QRxDump::DumpGqGe(&circle), L"[GqGeCircArc2d], Pnt=[0, 0], R=[5]");
    GqGeCircArc2d arc(GqGePoint2d(1, 2), 5, 0, 1.5);
    EXPECT_EQ(QRxDump::DumpGqGe(&arc), L"[GqGeCircArc2d], Pnt=[1, 2], R=[5], SAng=[0], EAng=[1.5]");
    GqGeLineSeg2d segment(GqGePoint2d(0, 0), GqGePoint2d(2, 0));
    // A segment is shown under the general kind for linear entities, not under its own class name.
    EXPECT_EQ(QRxDump::DumpGqGe(&segment).rfind(L"[GqGeLinearEnt2d], Pnt=", 0), 0u);

    GqGeCircArc3d circle3d(GqGePoint3d(0, 0, 1), GqGeVector3d(0, 0, 1), 2.5);
    EXPECT_EQ(QRxDump::DumpGqGe(&circle3d), L"[GqGeCircArc3d], Pnt=[0, 0, 1], R=[2.5], Norm=[0, 0, 1]");
    GqGePlane plane(GqGePoint3d(1, 2, 3), GqGeVector3d(0, 0, 1));
    const std::wstring planar = QRxDump::DumpGqGe(&plane);
    // The text is compared only up to the U axis: a point and a normal do not fix which way the
    // axes lie in the plane.
    EXPECT_EQ(planar.rfind(L"[GqGePlanarEnt], Pnt=[1, 2, 3], Norm=[0, 0, 1], U=[", 0), 0u) << planar;
    GqGeNurbSurface free;
    // A kind with nothing simple to place it gives just its name.
    EXPECT_EQ(QRxDump::DumpGqGe(&free), L"[GqGeNurbSurface]");
}

TEST_F(Summaries, LinesOfABlockAndItsParts) {
    const QRxBODY block = test::Block(GqGePoint3d(0, 0, 0), GqGePoint3d(2, 4, 6));
    EXPECT_EQ(QRxDump::DumpBODY(block), L"[BODY], id=" + id_text(block) + L", faces=6, edges=12");
    // The handle and the kernel's pointer must give the same line, and so must the general entity
    // call, which has to find the kind by itself.
    EXPECT_EQ(QRxDump::DumpBODY(xqrx::GetPointer(block)), QRxDump::DumpBODY(block));
    EXPECT_EQ(QRxDump::DumpENTITY(QRxENTITY(block)), QRxDump::DumpBODY(block));

    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(block, faces);
    const QRxFACE face = faces.front();
    EXPECT_EQ(QRxDump::DumpFACE(face), L"[FACE], id=" + id_text(face) + L", geom=[plane], edges=4");
    const QRxLOOP loop = qrx::get_loop(face);
    // A loop has no surface of its own; the plane shown is that of the face it bounds.
    EXPECT_EQ(QRxDump::DumpLOOP(loop), L"[LOOP], id=" + id_text(loop) + L", geom=[plane], edges=4");

    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(block, edges);
    // Only the beginning is compared, up to the kind of curve.
    EXPECT_EQ(QRxDump::DumpEDGE(edges.front())
                  .rfind(L"[EDGE], id=" + id_text(edges.front()) + L", geom=[straight]", 0),
              0u);
    EXPECT_EQ(QRxDump::DumpENTITY(QRxENTITY(edges.front())), QRxDump::DumpEDGE(edges.front()));

    ObeVector<QRxLUMP> lumps;
    qrx::get_all_lumps(block, lumps);
    // A lump's line has just its kind, in lower case, and its id.
    EXPECT_EQ(QRxDump::DumpENTITY(QRxENTITY(lumps.front())), L"[lump], id=" + id_text(lumps.front()));
    EXPECT_EQ(QRxDump::CheckBODY(block), L"");
}

TEST_F(Summaries, NamedAttributesShowTheirNameAndValue) {
    const QRxBODY block = test::Block(GqGePoint3d(0, 0, 0), GqGePoint3d(2, 4, 6));
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(block, faces);
    ENTITY* face = xqrx::GetPointer(QRxENTITY(faces.front()));
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(face, "width", 2.5, {}).ok());
    // The name is longer than the 255 characters a line shows, to check the cut.
    ASSERT_TRUE(
        KAPI_GENERIC_NAMED_ATTRIB::add(face, std::string(300, 'n').c_str(), std::string("text"), {}).ok());
    // Added without a value, which must show as [NoData].
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(face, "inner", {}).ok());
    VEK::vek_array<VEK::ATTRIB_GEN_NAME*> named;
    // Attributes come back in the order they were added, and each search refills the array instead
    // of appending to it: 3, then 4, then 5. The indices below rely on this: 0 width, 1 the long
    // name, 2 inner, 3 middle, 4 outer.
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::find(face, named).ok());
    ASSERT_EQ(named.size(), 3);
    // Attributes whose values are attributes are followed one level deep: a chain, or a loop, ends there.
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(face, "middle", static_cast<ENTITY*>(named[2]), {}).ok());
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::find(face, named).ok());
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(face, "outer", static_cast<ENTITY*>(named[3]), {}).ok());
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::find(face, named).ok());
    ASSERT_EQ(named.size(), 5);

    // The conversion to ENTITY comes first so that the address passed on is the entity's; the
    // reinterpretation after it changes only the type.
    const auto line_of = [](VEK::ATTRIB_GEN_NAME* attrib) {
        return QRxDump::DumpATTRIB(reinterpret_cast<ATTRIB*>(static_cast<ENTITY*>(attrib)));
    };
    const std::wstring width = line_of(named[0]);
    EXPECT_TRUE(width.ends_with(L", \"width\", val=2.5")) << width;
    EXPECT_EQ(width.rfind(L"[", 0), 0u);
    EXPECT_EQ(QRxDump::DumpENTITY(static_cast<ENTITY*>(named[0])), width);
    const std::wstring long_name = line_of(named[1]);
    EXPECT_NE(long_name.find(L", \"" + std::wstring(255, L'n') + L"\", val=text"), std::wstring::npos);
    const std::wstring middle = line_of(named[3]);
    // One level deep, the value is the whole line of the inner attribute.
    EXPECT_TRUE(middle.ends_with(L", \"middle\", val=" + line_of(named[2]))) << middle;
    EXPECT_TRUE(line_of(named[2]).ends_with(L", \"inner\", val=[NoData]"));
    const std::wstring outer = line_of(named[4]);
    // Outer shows the line of middle, but middle's own value would be the second level and is cut
    // to [...].
    EXPECT_TRUE(outer.ends_with(L", \"middle\", val=[...]")) << outer;
}

TEST_F(Summaries, EachKindOfNamedValueIsReadAsItsKind) {
    // The handle is a temporary and only the kernel's pointer is kept, so the entity has to
    // outlive its handle.
    ENTITY* block = xqrx::GetPointer(QRxENTITY(test::Cube()));
    // The second value is 2 to the 40th, which would not fit in 32 bits. Positions and vectors are
    // trimmed like single numbers, so -0.0004 shows as 0. A null text stands for the cut string:
    // 300 letters in, 255 shown.
    const std::pair<VEK::NamedValue, const wchar_t*> cases[] = {
        {std::int32_t{7}, L"7"},
        {std::int64_t{1} << 40, L"1099511627776"},
        {VEK::position(1, 2.5, -0.0004), L"[1, 2.5, 0]"},
        {VEK::vector(0, 0, 1), L"[0, 0, 1]"},
        {std::string(300, 't'), nullptr},
    };
    for (const auto& [value, text] : cases) {
        // Keeps a single "v" on the block. In the first pass there is none to remove, and that
        // must succeed too.
        ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::remove(block, "v").ok());
        ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(block, "v", value, {}).ok());
        VEK::ATTRIB_GEN_NAME* attrib = nullptr;
        ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::find(block, "v", attrib).ok());
        const std::wstring line = QRxDump::DumpENTITY(static_cast<ENTITY*>(attrib));
        const std::wstring expected = text ? text : std::wstring(255, L't');
        EXPECT_TRUE(line.ends_with(L", \"v\", val=" + expected)) << line;
        // A read as another kind fails, and changes nothing.
        const KAPI_GENERIC_NAMED_ATTRIB::DATA_xs data(attrib);
        // The type code equals the position of the alternative in NamedValue, so the two lists
        // have to keep the same order.
        EXPECT_EQ(data.type(), int(value.index()));
        // None of the cases holds a double, so the read must fail each time; the -1 shows that the
        // output was left alone.
        double read = -1;
        EXPECT_EQ(data.value(read).error_number(), VEK::error::kWrongEntityType);
        EXPECT_EQ(read, -1);
    }
}

// Collects the name and child count of the items marked as folders, in document order. Items
// without the mark, such as the address or a vertex's position, are skipped.
std::vector<std::pair<std::wstring, std::size_t>> folders_of(const WbxXmlElement& root) {
    std::vector<std::pair<std::wstring, std::size_t>> folders;
    for (const WbxXmlElement& item : root.children()) {
        if (item.attribute_exists(L"Folder"))
            folders.emplace_back(item.attribute_value(L"Name"), item.children().size());
    }
    return folders;
}

TEST_F(Summaries, BodyAndVertexDocuments) {
    using Folders = std::vector<std::pair<std::wstring, std::size_t>>;
    const QRxBODY block = test::Block(GqGePoint3d(0, 0, 0), GqGePoint3d(2, 4, 6));
    ASSERT_EQ(QRxDump::DumpBODYChildren(block), L"C:/Temp/VSDump.txt");
    WbxXmlElement root;
    ASSERT_TRUE(root.load("C:/Temp/VSDump.txt"));
    EXPECT_EQ(root.attribute_value(L"Value"), QRxDump::DumpBODY(block));
    EXPECT_EQ(
        folders_of(root),
        (Folders{
            {L"[Attributes]", 0}, {L"[Faces]", 6}, {L"[Loops]", 6}, {L"[Edges]", 12}, {L"[Vertices]", 8}}));
    // Item 0 is the address and item 1 the attributes, so the faces are at 2.
    const WbxXmlElement& face = root.children()[2].children()[0];
    EXPECT_EQ(face.attribute_value(L"Name"), L"[0]");
    EXPECT_EQ(face.attribute_value(L"Type"), L"FACE");
    // The address of a listed entity has 16 digits and no prefix; the root's own address item has
    // 18 characters, with its "0x".
    EXPECT_EQ(face.attribute_value(L"Addr").size(), 16u);
    EXPECT_EQ(root.children()[0].attribute_value(L"Addr").size(), 18u);

    // Three points give two edges and three vertices. The folders for faces and loops are still
    // written, with nothing in them.
    const QRxBODY wire = test::Polyline({GqGePoint3d(1, 2, 3), GqGePoint3d(4, 0, 0), GqGePoint3d(4, 4, 0)});
    QRxDump::DumpBODYChildren(wire);
    ASSERT_TRUE(root.load("C:/Temp/VSDump.txt"));
    EXPECT_EQ(
        folders_of(root),
        (Folders{
            {L"[Attributes]", 0}, {L"[Faces]", 0}, {L"[Loops]", 0}, {L"[Edges]", 2}, {L"[Vertices]", 3}}));

    ObeVector<QRxVERTEX> vertices;
    qrx::get_all_vertices(wire, vertices);
    const auto first =
        std::ranges::find_if(vertices, [](const QRxVERTEX& v) { return qrx::get_position(v).x < 2; });
    ASSERT_NE(first, vertices.end());
    ENTITY* kernel = xqrx::GetPointer(QRxENTITY(*first));
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(kernel, "a", {}).ok());
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(kernel, "b", {}).ok());
    QRxDump::DumpVERTEXChildren(*first);
    ASSERT_TRUE(root.load("C:/Temp/VSDump.txt"));
    // In order: the address, the attributes folder, the position and the owning body.
    ASSERT_EQ(root.children().size(), 4u);
    EXPECT_EQ(folders_of(root), (Folders{{L"[Attributes]", 2}}));
    EXPECT_EQ(root.children()[1].children()[1].attribute_value(L"Type"), L"ATTRIB");
    const WbxXmlElement& position = root.children()[2];
    EXPECT_EQ(position.attributes().size(), 2u);
    // The document keeps six decimals, unlike the vertex's one-line summary, which trims them.
    EXPECT_EQ(position.attribute_value(L"Value"), L"[1.000000, 2.000000, 3.000000]");
    EXPECT_EQ(root.children()[3].attribute_value(L"Type"), L"BODY");

    // A deleted body is not walked.
    ASSERT_OK(qrx::delete_entity(wire));
    // The handle is still passed after the deletion. The answer must be the marker and the same
    // five folders, all empty.
    QRxDump::DumpBODYChildren(wire);
    ASSERT_TRUE(root.load("C:/Temp/VSDump.txt"));
    EXPECT_EQ(root.attribute_value(L"Value"), L"[Deleted]");
    EXPECT_EQ(
        folders_of(root),
        (Folders{
            {L"[Attributes]", 0}, {L"[Faces]", 0}, {L"[Loops]", 0}, {L"[Edges]", 0}, {L"[Vertices]", 0}}));
}

TEST_F(Summaries, VertexShowsItsPositionTrimmed) {
    const QRxBODY wire = test::Polyline({GqGePoint3d(1, 2.5, -0.0001), GqGePoint3d(4, 0, 0)});
    ObeVector<QRxVERTEX> vertices;
    qrx::get_all_vertices(wire, vertices);
    const auto found =
        std::ranges::find_if(vertices, [](const QRxVERTEX& v) { return qrx::get_position(v).x < 2; });
    ASSERT_NE(found, vertices.end());
    const std::wstring line = QRxDump::DumpVERTEX(*found);
    // -0.0001 rounds to zero and loses its sign. Only the beginning of the line is compared.
    EXPECT_EQ(line.rfind(L"[VERTEX], id=" + id_text(*found) + L", [1, 2.5, 0]", 0), 0u) << line;
}

TEST_F(Summaries, NullDeletedAndStaleEntitiesAreNotRead) {
    EXPECT_EQ(QRxDump::DumpBODY(QRxBODY()), L"[Null]");
    EXPECT_EQ(QRxDump::CheckENTITY(static_cast<ENTITY*>(nullptr)), L"[Null]");

    const QRxBODY block = test::Block(GqGePoint3d(0, 0, 0), GqGePoint3d(2, 4, 6));
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(block, faces);
    // Taken before the deletion, which removes the faces along with their body, so the handle then
    // refers to a deleted face.
    const QRxFACE face = faces.front();
    ASSERT_OK(qrx::delete_entity(block));
    EXPECT_EQ(QRxDump::DumpFACE(face), L"[Deleted]");
    EXPECT_EQ(QRxDump::DumpENTITY(QRxENTITY(block)), L"[Deleted]");

    // Memory that held something else, and has been freed: the address sanitizer fails any read of it.
    auto freed = std::make_unique<std::array<std::byte, 512>>();
    auto* stale = reinterpret_cast<ENTITY*>(freed.get());
    freed.reset();
    // An address the kernel does not know gets its own marker, distinct from that of a deleted
    // entity.
    EXPECT_EQ(QRxDump::CheckENTITY(stale), L"[???]");
    EXPECT_EQ(QRxDump::CheckATTRIB(reinterpret_cast<ATTRIB*>(stale)),
              L"[??"
              L"?-VT]");
    EXPECT_EQ(QRxDump::DumpEDGE(reinterpret_cast<EDGE*>(stale)), L"[???]");
}

TEST_F(Summaries, EntityStatusAnswersFromTheKernelsOwnEntities) {
    const QRxBODY block = test::Block(GqGePoint3d(0, 0, 0), GqGePoint3d(2, 4, 6));
    ENTITY* body = xqrx::GetPointer(QRxENTITY(block));
    // Fetched while the body is alive, as it is needed again after the deletion.
    HISTORY_STREAM* stream = nullptr;
    ASSERT_TRUE(KAPI_HISTORY::get_history_from_entity(body, stream).ok());
    // 0 means alive in the given stream, 1 deleted from it and 2 unknown to it, so the answer
    // depends on the stream as well as on the entity.
    EXPECT_EQ(KAPI_DEBUG::check_entity_status(body, stream), 0);
    HISTORY_STREAM* other = nullptr;
    ASSERT_TRUE(KAPI_HISTORY::create(other).ok());
    EXPECT_EQ(KAPI_DEBUG::check_entity_status(body, other), 2);
    KAPI_HISTORY::clear(other);
    // The address of a plain integer is valid memory but no entity, so it must be unknown as well.
    int local = 0;
    EXPECT_EQ(KAPI_DEBUG::check_entity_status(reinterpret_cast<ENTITY*>(&local), stream), 2);
    HISTORY_STREAM* none = nullptr;
    EXPECT_FALSE(KAPI_HISTORY::get_history_from_entity(reinterpret_cast<ENTITY*>(&local), none).ok());
    // A failed lookup leaves the output null.
    EXPECT_EQ(none, nullptr);
    ASSERT_OK(qrx::delete_entity(block));
    // The same pointer as at the start: the stream still remembers the entity and tells deleted
    // from unknown.
    EXPECT_EQ(KAPI_DEBUG::check_entity_status(body, stream), 1);
}

}  // namespace
