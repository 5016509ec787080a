/*
 * Gathers memory figures into a DataMinerFileContent, writes them as a sectioned text report and
 * checks both by parsing the text back. Names live in one string table with a name to a line, and
 * the kernel's rows refer to them by their index in it. The framework's strings come first and the
 * kernel's seven follow, so the expected indices are counted back from the end of the table. The
 * second test writes to a file, which has to be closed before it is read.
 */
#include <fstream>
#include <sstream>

#include "platform/obe/segmentStats.h"
#include "platform/os/paths.h"
#include "qrx/dump/memoryReport.h"
#include "qrx/queries/memoryStatistics.h"
#include "tests/support/model/modelTest.h"
#include "tests/support/model/shapes.h"

namespace {

using MemoryReport = test::ModelTest;

// Stops at the first token that is not a number, so "5 6 x 7" gives 5 and 6.
std::vector<std::uint64_t> numbers(const std::string& row) {
    std::vector<std::uint64_t> values;
    std::istringstream text(row);
    for (std::uint64_t value; text >> value;) values.push_back(value);
    return values;
}

// A final newline adds no empty row: "a\nb\n" gives two, which lets the row count be compared with
// the string count.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) rows.push_back(row);
    return rows;
}

// A file that cannot be opened also reads as "".
std::string read(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(MemoryReport, TheKernelsNamesFollowTheFrameworksAndItsEntitiesCount) {
    DataMinerFileContent framework;
    std::uint32_t base = 0;
    ASSERT_TRUE(ObeSegmentStats::RunDataMinerReport(&framework, &base));
    // The base is the index the next name will get, which equals the number of strings the
    // framework has stored.
    EXPECT_EQ(base, std::uint32_t(framework.m_stringCount));
    EXPECT_GE(framework.m_segmentCount, 3);  // the two transient segments and the template
    EXPECT_EQ(framework.m_segmentDetails.size(), std::size_t(framework.m_segmentCount));

    DataMinerFileContent content;
    ASSERT_TRUE(qrx::GatherDataMinerData(content));
    // Index of the first kernel name. With 27 strings b is 20, "VEK Memory" is 25 and "(None)" is
    // 26, the last.
    const std::uint32_t b = content.m_stringCount - 7;
    const std::vector<std::string> names = lines(content.m_strings);
    ASSERT_EQ(names.size(), std::size_t(content.m_stringCount));
    EXPECT_EQ(names[b + 5], "VEK Memory");
    EXPECT_EQ(names[b + 6], "(None)");
    EXPECT_EQ(numbers(content.m_kernelFiles),
              (std::vector<std::uint64_t>{b + 5, b + 6, b + 6, b + 6, 1, b + 5}));
    const std::vector<std::string> categories = lines(content.m_kernelCategories);
    ASSERT_EQ(categories.size(), 4u);
    // The rows do not follow the order of the names: the second starts at b + 2 and the third at b
    // + 1.
    const std::uint64_t starts[] = {b, b + 2, b + 1, b + 3};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(numbers(categories[i]).front(), starts[i]) << categories[i];
    // The fourth number is the allocated total at the time of gathering, so nothing that allocates
    // in the kernel may come between that and this call.
    EXPECT_EQ(numbers(content.m_kernelMemory)[3], qrx::AllocatedMemory());

    // The second number of the last category row is the one that grows with the model.
    const std::uint64_t entities = numbers(categories[3])[1];
    std::vector<QRxBODY> blocks;
    for (int i = 0; i < 100; ++i) blocks.push_back(test::Cube(1 + i));
    DataMinerFileContent later;
    ASSERT_TRUE(qrx::GatherDataMinerData(later));
    // Only growth is checked, as a cube brings more entities than its body.
    EXPECT_GT(numbers(lines(later.m_kernelCategories)[3])[1], entities);
}

TEST_F(MemoryReport, TheReportHasItsSectionsAndRefusesWhatItCannotWrite) {
    DataMinerFileContent content;
    content.Zeroise();
    ASSERT_TRUE(qrx::GatherDataMinerData(content));
    const std::string path = os::native_path("C:/Temp/report.txt");
    {
        // The inner scope closes the stream, so that all buffered text is in the file before it is
        // read back.
        std::ofstream file(path);
        ASSERT_TRUE(qrx::WriteDataMinerReport(file, content));
    }
    const std::string written = read(path);
    // Searching backwards from position 0 can match only there, which makes this a test of how the
    // text starts.
    EXPECT_EQ(written.rfind("[File Header]\n", 0), 0u);
    std::size_t metatypes = 0;
    for (std::size_t at = written.find("[Metatypes:"); at != written.npos;
         at = written.find("[Metatypes:", at + 1))
        ++metatypes;
    // One metatype section for each segment.
    EXPECT_EQ(metatypes, std::size_t(content.m_segmentCount));
    EXPECT_TRUE(written.ends_with(content.m_kernelCategories + "\n"));

    // No segments: no metatype or collection sections before the kernel's.
    DataMinerFileContent bare = content;
    // The count and the rows are emptied together, while the segment details stay: the writer
    // accepts more details than segments, but not fewer.
    bare.m_segmentCount = 0;
    bare.m_segments.clear();
    {
        std::ofstream file(path);
        ASSERT_TRUE(qrx::WriteDataMinerReport(file, bare));
    }
    const std::string short_ = read(path);
    EXPECT_EQ(short_.find("[Metatypes:"), std::string::npos);
    // The zero count is followed directly by the kernel's first section.
    EXPECT_NE(short_.find("[Segments: segmentname filename filepath filetype loaded]\n0\n[VEK:"),
              std::string::npos);

    // A closed stream, and more segments than details: false, and nothing written.
    std::ofstream closed;
    EXPECT_FALSE(qrx::WriteDataMinerReport(closed, content));
    DataMinerFileContent overcounted = content;
    overcounted.m_segmentCount += 1;
    {
        std::ofstream file(path);
        EXPECT_FALSE(qrx::WriteDataMinerReport(file, overcounted));
    }
    // Opening the stream has already emptied the earlier report, so an empty file shows that the
    // writer refused before its first character.
    EXPECT_EQ(read(path), "");
}

}  // namespace
