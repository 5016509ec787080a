#pragma once

#include <fstream>

class DataMinerFileContent;

// The host's memory report: the framework's segments, and the kernel's share.
namespace qrx {

/// Adds the framework's part and then the kernel's (its allocator, histories and entities) to `content`.
/// False where the framework's part fails; what it wrote stays.
bool GatherDataMinerData(DataMinerFileContent& content);

/// Writes the content as a sectioned text. False, writing nothing, for a stream without an open file and
/// for a content that counts more segments than it holds the details of; false also where writing failed.
bool WriteDataMinerReport(std::ofstream& file, const DataMinerFileContent& content);

}  // namespace qrx
