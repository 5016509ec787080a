/*
 * Gathers the timings and triangle counts of mesh imports in one set of sums and appends reports
 * to two text files. ResetLogger zeroes the sums, the Start and Finish pairs and the Append calls
 * add to them while meshes are separated, and WriteLog prints them. DumpSeparatedData writes its
 * progress text at once and does not touch the sums. One switch, read during static
 * initialization, governs it all.
 */
#include "qrx/analysis/mesh/meshHandlingLogger.h"

#include <cstdio>
#include <ctime>

#include "platform/hux/text.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "qrx/analysis/mesh/detail/switches.h"

using Hux::FormatString8;

namespace {

constexpr const char* kSummaryFile = "c:\\MeshImportFile.txt";
constexpr const char* kProgressFile = "c:\\MeshImport.txt";

const bool g_enabled = qrx::detail::is_switched_on("MESHLOG");

// Adds up the time between Start and Finish over any number of pairs. A Start without a Finish
// adds nothing, because the next Start overwrites `started`.
struct Stopwatch {
    void Start() {
        if (g_enabled) started = QueryPerformanceCounter();
    }
    void Finish() {
        // The cast comes before the division, which would otherwise drop the fraction: 3000 ticks
        // at 10000 per second add 0.3.
        if (g_enabled)
            seconds += static_cast<double>(QueryPerformanceCounter() - started) / QueryPerformanceFrequency();
    }

    std::int64_t started = 0;
    double seconds = 0;
};

// Shared by the whole process and changed without a lock, so calls must not overlap between
// threads.
struct {
    Stopwatch separation;
    Stopwatch post_handling;
    Stopwatch mapping;
    std::size_t triangles = 0;
    std::size_t ignored_triangles = 0;
} g_sums;

void Append(const char* path, const std::string& text) {
    // Opening and closing the file for each text means that what was logged so far is on file even
    // if the import stops later. If the file can't be opened, the text is dropped silently.
    if (std::FILE* file = g_enabled ? std::fopen(os::native_path(path).c_str(), "a+") : nullptr) {
        // The text is written as it is, so a percent sign in a mesh name has no effect here.
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
}

std::string TimeOfDay() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The numbers are not padded, so five past nine reads 9:5:0. The newline ends the line that
    // the caller began.
    return FormatString8("%d:%d:%d\n", local.tm_hour, local.tm_min, local.tm_sec);
}

}  // namespace

bool QRxMeshHandlingLogger::IsMeshDumpEnabled() { return g_enabled; }

void QRxMeshHandlingLogger::ResetLogger() {
    if (!g_enabled) return;
    // The `started` marks may stay, since each Start sets its own anew.
    g_sums.separation.seconds = g_sums.post_handling.seconds = g_sums.mapping.seconds = 0;
    g_sums.triangles = g_sums.ignored_triangles = 0;
}

void QRxMeshHandlingLogger::StartHXTSeparate() { g_sums.separation.Start(); }
void QRxMeshHandlingLogger::FinishHXTSeparate() { g_sums.separation.Finish(); }
void QRxMeshHandlingLogger::StartTlvSeparate() { g_sums.post_handling.Start(); }
void QRxMeshHandlingLogger::FinishTlvSeparate() { g_sums.post_handling.Finish(); }
// Mesh separation runs this stopwatch inside the post handling one, so its time is contained in
// that sum and the three must not be added up.
void QRxMeshHandlingLogger::StartHXTFindNearest() { g_sums.mapping.Start(); }
void QRxMeshHandlingLogger::FinishHXTFindNearest() { g_sums.mapping.Finish(); }

void QRxMeshHandlingLogger::AppendTriangleCount(std::uint32_t count) {
    if (g_enabled) g_sums.triangles += count;
}

void QRxMeshHandlingLogger::AppendIgnoredTriangleCount(std::uint32_t count) {
    if (g_enabled) g_sums.ignored_triangles += count;
}

// Prints everything summed since the last ResetLogger, which may cover several separated meshes,
// and leaves the sums as they are.
void QRxMeshHandlingLogger::WriteLog(const std::wstring& fileName) {
    Append(kSummaryFile,
           FormatString8("\n\n\n\nSummary of Import this Mesh File: %s \n\n"
                         "Total Triangle Count         = %zu\n"
                         "Total Triangle Count Ignored = %zu\n\n"
                         "Time count at HXT separate      = %f\n"
                         "Time count at Tlv post handling = %f\n"
                         "Time count at Mapping triangles = %f\n\n",
                         HuxText::ToUtf8(fileName).c_str(), g_sums.triangles, g_sums.ignored_triangles,
                         g_sums.separation.seconds, g_sums.post_handling.seconds, g_sums.mapping.seconds));
}

void QRxMeshHandlingLogger::DumpSeparatedData(const std::wstring& name, int count) {
    Append(kProgressFile, FormatString8("New mesh component = %s; imported meshes count = %i \n\n",
                                        HuxText::ToUtf8(name).c_str(), count) +
                              "Start separating sub meshes time: \t\t\t\t" + TimeOfDay());
}

void QRxMeshHandlingLogger::DumpSeparatedData() {
    Append(kProgressFile, "Finish separate sub meshes time: \t\t\t\t" + TimeOfDay());
}

// The tallies are listed by rising triangle count. The totals are printed as passed, not summed
// from the tallies; the separation passes a `total` that also includes the dropped triangles.
void QRxMeshHandlingLogger::DumpSeparatedData(const Tally& kept, std::size_t total, const Tally& dropped,
                                              std::size_t droppedTotal) {
    std::string text;
    for (const auto& [triangles, pieces] : kept) {
        text += FormatString8("Triangle Count on this mesh = %zu, Sub mesh Count = %zu\n", triangles, pieces);
    }
    text += FormatString8("Total Triangle Count on sub meshes = %zu\n", total);
    for (const auto& [triangles, pieces] : dropped) {
        text += FormatString8("Triangle count on this Ignored mesh = %zu, Sub mesh Count = %zu\n", triangles,
                              pieces);
    }
    text += FormatString8("Total Triangle Count on all ignored meshes = %zu\n", droppedTotal);
    Append(kProgressFile, text + "Finish pre process sub meshes time:\t\t\t\t" + TimeOfDay());
}
