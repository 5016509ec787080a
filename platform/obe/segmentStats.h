#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

/// What the memory report holds of one segment: a row for each kind of object in it, and one for each
/// collection. Rows are tab-separated numbers, names given as indices into the report's strings.
struct DataMinerSegmentDetails {
    std::int32_t m_metatypeCount = 0;
    std::string m_metatypes;
    std::int32_t m_collectionCount = 0;
    std::string m_collections;
};

/// The memory report's content, which the framework and the libraries that keep memory of their own each
/// fill and add up. Each text is a run of rows that end in a line end, with the count of its rows.
class DataMinerFileContent {
public:
    std::int32_t m_headerCount = 0;
    std::string m_header;
    std::int32_t m_stringCount = 0;
    /// The names, each followed by a line end.
    std::string m_strings;
    std::int32_t m_segmentCount = 0;
    std::string m_segments;
    std::int32_t m_kernelCount = 0;
    std::string m_kernelFiles;
    std::string m_kernelMemory;
    std::int32_t m_kernelCategoryCount = 0;
    std::string m_kernelCategories;
    /// One for each segment, in the order of the segment rows.
    std::vector<std::shared_ptr<const DataMinerSegmentDetails>> m_segmentDetails;

    /// Empties every part.
    void Zeroise();
    /// Adds the counts, and appends the texts and the segments' details. The other part's names follow this
    /// one's, so its indices must already count from this one's number of strings.
    DataMinerFileContent& operator+=(const DataMinerFileContent& other);
};

/// The framework's own part of the memory report.
class ObeSegmentStats {
public:
    /// Fills `content` with a header, the names, a row for each segment (name, file name, file path, file
    /// type, loaded) and, for each segment, a row for each kind of object in it (kind, category, count,
    /// bytes, bytes that the objects ask for) and none for collections, which the framework does not keep.
    /// `base` gets the number of names, from which another part's indices start. False, with `content` as it
    /// was, for a null argument.
    static bool RunDataMinerReport(DataMinerFileContent* content, std::uint32_t* base);
};
