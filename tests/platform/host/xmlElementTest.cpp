#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/host/xmlElement.h"
#include "platform/os/paths.h"

namespace {

std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

WbxXmlElement sample() {
    WbxXmlElement root(L"VisualizerEx");
    root[L"Value"] = L"[BODY], id=3";
    WbxXmlElement item(L"Item");
    item[L"Name"] = L"Zed";
    item[L"Type"] = L"void*";
    item[L"Addr"] = L"0x00";
    item[L"Name"] = L"Address";  // overwritten where it stands
    root.push_back(item);
    WbxXmlElement point(L"Item");
    point.text(L"1.000000 2.000000 3.000000");
    root.push_back(point);
    WbxXmlElement folder(L"Item");
    folder[L"Name"] = L"[Faces]";
    folder[L"Folder"] = L"";
    folder.push_back(WbxXmlElement(L"Item"));
    root.push_back(folder);
    return root;
}

TEST(WbxXmlElement, AttributesKeepTheOrderSetAndChildrenTheOrderAppended) {
    const WbxXmlElement root = sample();
    ASSERT_EQ(root.children().size(), 3u);
    const auto& attributes = root.children()[0].attributes();
    ASSERT_EQ(attributes.size(), 3u);
    EXPECT_EQ(attributes[0].first, L"Name");
    EXPECT_EQ(attributes[0].second, L"Address");
    EXPECT_EQ(attributes[1].first, L"Type");
    EXPECT_EQ(attributes[2].first, L"Addr");
    EXPECT_TRUE(root.children()[2].attribute_exists(L"Folder"));
    EXPECT_EQ(root.children()[2].attribute_value(L"Folder"), L"");
    EXPECT_FALSE(root.children()[0].attribute_exists(L"Folder"));
    EXPECT_EQ(root.children()[0].attribute_value(L"Folder"), L"");
}

TEST(WbxXmlElement, SavesToTheDrivesFolderAndLoadsBackWhatItSaved) {
    WbxXmlElement root = sample();
    root[L"Value"] = L"\"quoted\" & <angled> \u00e9";
    ASSERT_TRUE(root.save("C:/Temp/VSDump.txt", "utf-8", nullptr, false));
    const std::string native = os::native_path("C:/Temp/VSDump.txt");
    ASSERT_TRUE(std::filesystem::exists(native));
    const std::string text = contents(native);
    EXPECT_NE(text.find("encoding=\"utf-8\""), std::string::npos) << text;
    EXPECT_LT(text.find("Name=\"Address\""), text.find("Type=\"void*\"")) << text;
    EXPECT_EQ(text.find("\xEF\xBB\xBF"), std::string::npos);
    ASSERT_TRUE(WbxXmlElement(L"r").save("C:/Temp/typed.xml", "utf-8", "r SYSTEM \"r.dtd\""));
    EXPECT_NE(contents(os::native_path("C:/Temp/typed.xml")).find("<!DOCTYPE r SYSTEM \"r.dtd\">"),
              std::string::npos);

    WbxXmlElement loaded;
    ASSERT_TRUE(loaded.load("C:/Temp/VSDump.txt"));
    EXPECT_EQ(loaded.name(), L"VisualizerEx");
    EXPECT_EQ(loaded.attribute_value(L"Value"), root.attribute_value(L"Value"));
    ASSERT_EQ(loaded.children().size(), 3u);
    EXPECT_EQ(loaded.children()[0].attributes(), root.children()[0].attributes());
    EXPECT_EQ(loaded.children()[1].text(), L"1.000000 2.000000 3.000000");
    EXPECT_EQ(loaded.children()[2].children().size(), 1u);
}

TEST(WbxXmlElement, FailuresAnswerFalseAndChangeNothing) {
    const WbxXmlElement root = sample();
    EXPECT_FALSE(root.save("/no-such-folder-here/out.xml", "utf-8"));
    EXPECT_FALSE(root.save(os::temporary_folder(), "utf-8"));  // a folder
    EXPECT_FALSE(root.save("C:/Temp/other.xml", "latin-9"));
    EXPECT_FALSE(root.save("C:/Temp/other.xml", nullptr));

    WbxXmlElement kept = sample();
    EXPECT_FALSE(kept.load("C:/Temp/never-written.xml"));
    std::ofstream(os::native_path("C:/Temp/broken.xml")) << "<a><b></a>";
    EXPECT_FALSE(kept.load("C:/Temp/broken.xml"));
    EXPECT_EQ(kept.children().size(), 3u);
    EXPECT_EQ(kept.attribute_value(L"Value"), L"[BODY], id=3");
}

TEST(WbxXmlElement, Utf16WithAByteOrderMark) {
    WbxXmlElement root(L"r");
    root[L"a"] = L"\u00e9";
    ASSERT_TRUE(root.save("C:/Temp/wide.xml", "UTF-16", nullptr, true));
    const std::string text = contents(os::native_path("C:/Temp/wide.xml"));
    ASSERT_GE(text.size(), 2u);
    EXPECT_TRUE((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'));
    WbxXmlElement loaded;
    ASSERT_TRUE(loaded.load("C:/Temp/wide.xml"));
    EXPECT_EQ(loaded.attribute_value(L"a"), L"\u00e9");
}

}  // namespace
