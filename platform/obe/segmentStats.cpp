#include "platform/obe/segmentStats.h"

#include <map>
#include <string_view>

#include "platform/hux/text.h"
#include "platform/obe/detail/segmentState.h"
#include "platform/obe/metaType.h"

void DataMinerFileContent::Zeroise() { *this = DataMinerFileContent(); }

DataMinerFileContent& DataMinerFileContent::operator+=(const DataMinerFileContent& other) {
    m_headerCount += other.m_headerCount;
    m_header += other.m_header;
    m_stringCount += other.m_stringCount;
    m_strings += other.m_strings;
    m_segmentCount += other.m_segmentCount;
    m_segments += other.m_segments;
    m_kernelCount += other.m_kernelCount;
    m_kernelFiles += other.m_kernelFiles;
    m_kernelMemory += other.m_kernelMemory;
    m_kernelCategoryCount += other.m_kernelCategoryCount;
    m_kernelCategories += other.m_kernelCategories;
    m_segmentDetails.insert(m_segmentDetails.end(), other.m_segmentDetails.begin(),
                            other.m_segmentDetails.end());
    return *this;
}

namespace {

/// The report's names, each once, numbered in the order they were first asked for.
class Strings {
public:
    std::uint32_t operator[](const std::string& name) {
        const auto [at, added] = index_.try_emplace(name, static_cast<std::uint32_t>(index_.size()));
        if (added) text_ += name + "\n";
        return at->second;
    }
    std::uint32_t count() const { return static_cast<std::uint32_t>(index_.size()); }
    const std::string& text() const { return text_; }

private:
    std::map<std::string, std::uint32_t> index_;
    std::string text_;
};

std::string name_of(const ObeSegment& segment) {
    if (segment.Database()) {
        wchar_t guid[HuxGUID::kNameCapacity];
        segment.Guid().GetName(guid);
        return "Document " + HuxText::ToUtf8(guid);
    }
    if (segment.IsBuiltIn()) {
        if (&segment == Obe::TemplateSegment()) return "Template";
        return segment.IsTransacted() ? "Transient (transacted)" : "Transient";
    }
    return segment.IsTransacted() ? "Temporary (transacted)" : "Temporary";
}

struct Usage {
    std::uint32_t count = 0;
    std::size_t bytes = 0;
    std::size_t asked = 0;
};

}  // namespace

bool ObeSegmentStats::RunDataMinerReport(DataMinerFileContent* content, std::uint32_t* base) {
    if (!content || !base) return false;
    Strings strings;
    const std::uint32_t none = strings["(None)"];
    const std::uint32_t objects = strings["Objects"];
    const std::uint32_t untyped = strings["(Untyped)"];
    DataMinerFileContent part;
    part.m_headerCount = 1;
    part.m_header = "1\n";  // the version of the layout
    for (const Obe::detail::SegmentState* state : Obe::detail::SegmentState::All()) {
        const ObeSegment& segment = *state;
        part.m_segments += Hux::FormatString8("%u\t%u\t%u\t%u\t%u\n", strings[name_of(segment)], none, none,
                                              segment.Database() ? 1u : 0u, 1u);
        ++part.m_segmentCount;
        std::map<const ObeMetaType*, Usage> usage;
        segment.ForEachBlock([&](void*, std::size_t size, const ObeMetaType* type) {
            Usage& kind = usage[type];
            ++kind.count;
            kind.bytes += size;
            kind.asked += type ? type->Size() : size;
        });
        auto details = std::make_shared<DataMinerSegmentDetails>();
        for (const auto& [type, kind] : usage) {
            const std::uint32_t name = type ? strings[HuxText::ToUtf8(type->Name())] : untyped;
            details->m_metatypes += Hux::FormatString8("%u\t%u\t%u\t%zu\t%zu\n", name, objects, kind.count,
                                                       kind.bytes, kind.asked);
            ++details->m_metatypeCount;
        }
        part.m_segmentDetails.push_back(std::move(details));
    }
    part.m_stringCount = static_cast<std::int32_t>(strings.count());
    part.m_strings = strings.text();
    *content += part;
    *base = static_cast<std::uint32_t>(content->m_stringCount);
    return true;
}
