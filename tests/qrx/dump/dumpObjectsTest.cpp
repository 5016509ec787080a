/*
 * Walks the dump objects of entities and attributes the way a tree viewer would and compares the
 * names, child counts and attribute entries they give. walked copies an object's tree into plain
 * Node values, so the expectations still hold their text after the temporary dump objects are
 * deleted. The tests also watch for C:/Temp/VSDump.txt: walking an entity must leave it unwritten,
 * while asking an attribute for its content must write it. The checks for its absence need a
 * folder where no earlier run has left that document.
 */
#include <filesystem>
#include <memory>

#include "platform/os/paths.h"
#include "platform/vek/api/attrib.h"
#include "qrx/dump/dumpObjects.h"
#include "qrx/dump/summaries.h"
#include "qrx/queries/collection.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using DumpObjects = test::ModelTest;

struct Node {
    std::wstring name;
    std::vector<Node> children;
};

/// The dump's tree, one level below `object` and the folders' contents, as the host's tools would walk it.
Node walked(IDumpObj& object, int depth = 2) {
    // Only the first name is used; an object that gives none gets an empty one.
    std::vector<std::wstring> names;
    object.Dump_Name(names);
    Node node{names.empty() ? L"" : names.front(), {}};
    // With the default of 2, the object is walked at depth 2, its folders at 1 and their contents
    // at 0. The contents get a name but are not asked for children.
    if (depth == 0) return node;
    std::wstring title;
    std::vector<IDumpObj*> children;
    object.Dump_Children(IDumpObj::eOwnedChildren, title, children);
    for (IDumpObj* child : children) {
        node.children.push_back(walked(*child, depth - 1));
        // Temporary children belong to the caller and go once their subtree has been copied. The
        // others are owned elsewhere and must not be deleted here.
        if (child->Dump_IsTemporary()) delete child;
    }
    return node;
}

bool document_exists() { return std::filesystem::exists(os::native_path("C:/Temp/VSDump.txt")); }

TEST_F(DumpObjects, EntitiesShowTheirListsAndABodyOwner) {
    const QRxBODY block = test::Block(GqGePoint3d(0, 0, 0), GqGePoint3d(2, 4, 6));
    QRxDumpQRxENTITYObj body(block);
    EXPECT_EQ(body.GetEnt(), QRxENTITY(block));
    const Node shown = walked(body);
    EXPECT_EQ(shown.name, QRxDump::DumpBODY(block));
    // Name and child count of each folder. A block has one loop for each of its 6 faces, hence 6
    // loops beside 12 edges and 8 vertices.
    std::vector<std::pair<std::wstring, std::size_t>> folders;
    for (const Node& child : shown.children) folders.emplace_back(child.name, child.children.size());
    EXPECT_EQ(
        folders,
        (std::vector<std::pair<std::wstring, std::size_t>>{
            {L"[Attributes]", 0}, {L"[Faces]", 6}, {L"[Loops]", 6}, {L"[Edges]", 12}, {L"[Vertices]", 8}}));
    ObeVector<QRxFACE> faces;
    qrx::get_all_faces(block, faces);
    // Index 1 is [Faces], after [Attributes]; its contents come in the order get_all_faces gives.
    EXPECT_EQ(shown.children[1].children[0].name, QRxDump::DumpFACE(faces[0]));
    EXPECT_FALSE(document_exists());

    // An edge: its attributes, faces and coedges, then its body; a copy shows the same.
    ObeVector<QRxEDGE> edges;
    qrx::get_all_edges(block, edges);
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(xqrx::GetPointer(QRxENTITY(edges[0])), "width", 2.5, {}).ok());
    // The extra parentheses keep this an object: without them the line would declare a function
    // taking an array parameter called edges.
    const QRxDumpQRxENTITYObj original((QRxENTITY(edges[0])));
    QRxDumpQRxENTITYObj edge(original);
    const Node edgeShown = walked(edge);
    ASSERT_EQ(edgeShown.children.size(), 4u);
    EXPECT_EQ(edgeShown.children[0].name, L"[Attributes]");
    ASSERT_EQ(edgeShown.children[0].children.size(), 1u);
    EXPECT_NE(edgeShown.children[0].children[0].name.find(L"\"width\", val=2.5"), std::wstring::npos);
    EXPECT_EQ(edgeShown.children[1].name, L"[Faces]");
    EXPECT_EQ(edgeShown.children[2].name, L"[Coedges]");
    // The owner comes last, as the body itself with its one-line summary and not as a folder.
    EXPECT_EQ(edgeShown.children[3].name, QRxDump::DumpBODY(block));
    EXPECT_FALSE(document_exists());

    // Other kinds have no children.
    std::wstring title;
    std::vector<IDumpObj*> none;
    // Parenthesised for the same reason as above, here around an empty entity.
    QRxDumpQRxENTITYObj nothing((QRxENTITY()));
    nothing.Dump_Children(IDumpObj::eOwnedChildren, title, none);
    EXPECT_TRUE(none.empty());
}

TEST_F(DumpObjects, AnAttributesContentIsTheKernelsPrint) {
    const QRxBODY block = test::Block(GqGePoint3d(0, 0, 0), GqGePoint3d(1, 1, 1));
    ENTITY* kernel = xqrx::GetPointer(QRxENTITY(block));
    ASSERT_TRUE(KAPI_GENERIC_NAMED_ATTRIB::add(kernel, "width", 2.5, {}).ok());
    QRxDumpQRxATTRIBObj attrib(xqrx::MakeCurrency(kernel->attribs().front()));
    std::vector<std::wstring> names;
    attrib.Dump_Name(names);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].find(L"width"), std::wstring::npos);
    ObeDumpAttrs attributes;
    attrib.Dump_Attributes(attributes);
    // The whole print is one entry, with its line breaks kept, down to the one at the end.
    ASSERT_EQ(attributes.Entries().size(), 1u);
    EXPECT_EQ(attributes.Entries()[0].name, L"Content");
    const std::wstring& content = attributes.Entries()[0].value;
    EXPECT_NE(content.find(L"width = 2.5"), std::wstring::npos) << content;
    EXPECT_EQ(content.back(), L'\n');
    EXPECT_TRUE(document_exists());
}

}  // namespace
