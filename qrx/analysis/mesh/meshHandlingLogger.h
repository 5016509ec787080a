#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

/// Counts and timings of mesh imports, appended to two text files. Everything here does nothing unless
/// MESHLOG was 1 when the library was loaded.
class QRxMeshHandlingLogger {
public:
    /// From a number of triangles to the number of pieces that have it.
    using Tally = std::map<std::size_t, std::size_t>;

    static bool IsMeshDumpEnabled();
    /// Starts the sums of a new import.
    static void ResetLogger();

    /// The time that the mesh library takes to separate.
    static void StartHXTSeparate();
    static void FinishHXTSeparate();
    /// The time of everything after that.
    static void StartTlvSeparate();
    static void FinishTlvSeparate();
    /// The time of mapping the pieces back to the input.
    static void StartHXTFindNearest();
    static void FinishHXTFindNearest();
    static void AppendTriangleCount(std::uint32_t count);
    static void AppendIgnoredTriangleCount(std::uint32_t count);

    /// The sums, as the summary for one imported file.
    static void WriteLog(const std::wstring& fileName);
    /// The start of a mesh, the end of its separation, and its pieces.
    static void DumpSeparatedData(const std::wstring& name, int count);
    static void DumpSeparatedData();
    static void DumpSeparatedData(const Tally& kept, std::size_t total, const Tally& dropped,
                                  std::size_t droppedTotal);
};
