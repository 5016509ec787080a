#include "qrx/dump/memoryReport.h"

#include <cstdint>
#include <string>

#include "platform/hux/localeSwitch.h"
#include "platform/hux/text.h"
#include "platform/obe/segmentStats.h"
#include "qrx/queries/memoryStatistics.h"

namespace qrx {
namespace {

/// The kernel's names, in the order of their indices from the framework's count on.
enum KernelString : std::uint32_t { kTotal, kHistory, kFreeList, kActiveEntity, kBlocks, kVekMemory, kNone };
constexpr const char* kKernelStrings[] = {"Total Memory", "History",    "Free List", "Active Entity",
                                          "blocks",       "VEK Memory", "(None)"};

/// A row is built as the report's other rows are, in 255 characters.
std::string row(std::string text) { return text.substr(0, 255); }

void line(std::ofstream& file, const std::string& text) { file << text << '\n' << std::flush; }

}  // namespace

bool GatherDataMinerData(DataMinerFileContent& content) {
    const HuxLocaleEnglishSwitch english;
    DataMinerFileContent kernel;
    kernel.Zeroise();
    std::uint32_t base = 0;
    if (!ObeSegmentStats::RunDataMinerReport(&content, &base)) return false;
    const auto index = [&](KernelString name) { return base + name; };

    kernel.m_stringCount = 7;
    for (const char* name : kKernelStrings) kernel.m_strings += std::string(name) + "\n";
    const std::uint64_t allocated = AllocatedMemory();
    const std::uint64_t committed = FreeListMemory();
    kernel.m_kernelCount = 1;
    kernel.m_kernelFiles = row(Hux::FormatString8("%u\t%u\t%u\t%u\t%u\t%u", index(kVekMemory), index(kNone),
                                                  index(kNone), index(kNone), 1u, index(kVekMemory)));
    kernel.m_kernelMemory =
        row(Hux::FormatString8("%u\t%u\t%u\t%llu\t%u\t%u", index(kTotal), index(kVekMemory), 0u,
                               static_cast<unsigned long long>(allocated), 0u, 0u));
    kernel.m_kernelCategoryCount = 4;
    kernel.m_kernelCategories =
        row(Hux::FormatString8("%u\t%llu\t%u\t%u\n", index(kTotal),
                               static_cast<unsigned long long>(allocated), 0u, 0u)) +
        row(Hux::FormatString8("%u\t%llu\t%llu\t%llu\n", index(kFreeList),
                               static_cast<unsigned long long>(allocated),
                               static_cast<unsigned long long>(committed),
                               static_cast<unsigned long long>(FreeListBlockCount()))) +
        row(Hux::FormatString8("%u\t%llu\t%u\t%u\n", index(kHistory),
                               static_cast<unsigned long long>(HistoryTotalMemory()), 0u, 0u)) +
        row(Hux::FormatString8("%u\t%llu\t%u\t%u", index(kActiveEntity),
                               static_cast<unsigned long long>(ActiveEntityMemory()), 0u, 0u));
    content += kernel;
    return true;
}

bool WriteDataMinerReport(std::ofstream& file, const DataMinerFileContent& content) {
    if (!file.is_open()) return false;
    // Every segment row has its details; a count beyond them would read what is not there.
    if (content.m_segmentCount < 0 || std::size_t(content.m_segmentCount) > content.m_segmentDetails.size())
        return false;
    for (std::int32_t i = 0; i < content.m_segmentCount; ++i) {
        if (!content.m_segmentDetails[i]) return false;
    }
    const auto count = [](std::int32_t value) { return std::to_string(value); };
    line(file, "[File Header]");
    line(file, count(content.m_headerCount));
    file << content.m_header;
    line(file, "[String Table]");
    line(file, count(content.m_stringCount));
    file << content.m_strings;
    line(file, "[Segments: segmentname filename filepath filetype loaded]");
    line(file, count(content.m_segmentCount));
    file << content.m_segments;
    for (std::int32_t i = 0; i < content.m_segmentCount; ++i) {
        const DataMinerSegmentDetails& details = *content.m_segmentDetails[i];
        line(file, "[Metatypes: metatype category allocns allocbytes userbytes]");
        line(file, count(i));
        line(file, count(details.m_metatypeCount));
        file << details.m_metatypes;
        line(file,
             "[Collections: metatype offset collectiontype filepath allocns allocbytes userbytes usedbytes]");
        line(file, count(i));
        line(file, count(details.m_collectionCount));
        file << details.m_collections;
    }
    line(file, "[VEK: name filename filepath filetype loaded category]");
    line(file, count(content.m_kernelCount));
    line(file, content.m_kernelFiles);
    line(file, "[VEK: name category allocns allocbytes userbytes mysize]");
    line(file, count(content.m_kernelCount));
    line(file, content.m_kernelMemory);
    line(file, "[VEK: category allocbytes totalbytes blocks]");
    line(file, count(content.m_kernelCategoryCount));
    line(file, content.m_kernelCategories);
    return file.good();
}

}  // namespace qrx
