/*
 * Saves surfaces to files, on request or through a switchable log, and traces them for debugging.
 * The log keeps one flag and one path for the whole process, so each logged surface goes to the
 * path set last.
 */
#include "qrx/TSpline/surfaceFile.h"

#include "platform/tspline/lock.h"

namespace TSWrapper {

namespace {
struct Log {
    bool on = false;
    std::wstring path;
};

Log& log() {
    // Never deleted, so the settings stay usable while other static objects are destroyed at exit.
    static auto* settings = new Log;
    return *settings;
}

// Bytes follow the size of the value: 0xE9 is below 0x800 and gives 0xC3 0xA9.
std::string utf8(const std::wstring& text) {
    std::string out;
    for (const wchar_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}
}  // namespace

void LoggingEnable(bool on, const std::wstring& path) {
    log().on = on;
    log().path = path;
}

bool LoggingEnabled() { return log().on; }

void LogSurface(const tspline::Surface* surface) {
    // With logging on but an empty path, `SaveSurface` returns without writing.
    if (log().on) SaveSurface(surface, log().path);
}

void SaveSurface(const tspline::Surface* surface, const std::wstring& path) {
    if (!surface || !surface->instance.exists() || path.empty()) return;
    const tsplines_Stream stream = tsplines_createFileStream(utf8(path).c_str(), true);
    if (stream && !tsplines_isStreamBad(stream)) {
        const tspline::ChainLock read(surface->instance);
        if (read.surface()) tsplines_save_TSplineSurface(stream, read.surface());
    }
    // Also reached for a stream that reports itself bad, which still has to be destroyed.
    if (stream) tsplines_destroyStream(stream);
}

void TraceSurface(const tspline::Surface* surface) {
    if (!surface || !surface->instance.exists()) return;
    const tspline::ChainLock read(surface->instance);
    tsdebug_traceTSpline(read.surface());
}

}  // namespace TSWrapper
