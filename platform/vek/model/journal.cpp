/*
 * Appends a line to an open file for each ending call that passes an optional filter. Path, filter
 * and file are process-wide and guarded by one mutex, while an atomic flag tells whether the file
 * is open. `journal_call` gets no name from its caller: it walks its own stack and takes the first
 * symbol that holds "KAPI_".
 */
#include "platform/vek/model/journal.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <regex.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/os/paths.h"
#include "platform/vek/model/apiCall.h"

namespace VEK {
namespace {

/// A compiled regular expression.
class Filter {
public:
    Filter(const std::string& text, bool excluding) : pattern(text), exclude(excluding) {
        require(regcomp(&compiled_, text.c_str(), REG_EXTENDED | REG_NOSUB) == 0);
    }
    // `compiled_` owns memory that the destructor frees, so a copy would free it twice.
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;
    ~Filter() { regfree(&compiled_); }

    // For the pattern "BODY", the name "KAPI_BODY" passes without `exclude` and is dropped with
    // it.
    bool passes(const std::string& name) const {
        return (regexec(&compiled_, name.c_str(), 0, nullptr, 0) == 0) != exclude;
    }

    const std::string pattern;
    const bool exclude;

private:
    regex_t compiled_;
};

std::mutex g_mutex;
std::string g_path;
std::unique_ptr<Filter> g_filter;
std::unique_ptr<std::FILE, int (*)(std::FILE*)> g_file{nullptr, std::fclose};
/// Lets a call pass without the lock while the journal is off.
std::atomic<bool> g_enabled = false;

std::string function_at(const void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_sname) return "?";
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, nullptr), std::free);
    const std::string signature = name ? name.get() : info.dli_sname;
    // Cuts off the parameters: "VEK::KAPI_X(int)" becomes "VEK::KAPI_X".
    return signature.substr(0, signature.find('('));
}

/// The innermost of the kernel's interface functions on the stack.
std::string running_call() {
    std::array<void*, 16> frames;
    const int count = backtrace(frames.data(), frames.size());
    // Frames run from the innermost outwards, so the first match is the innermost; beyond 16
    // frames the name is "?".
    for (int i = 0; i < count; ++i) {
        if (const std::string name = function_at(frames[i]); name.find("KAPI_") != std::string::npos)
            return name;
    }
    return "?";
}

}  // namespace

outcome KAPI_JOURNAL::enable(bool append) {
    const std::lock_guard lock(g_mutex);
    const std::string path =
        g_path.empty() ? os::temporary_folder() + "/kernel.journal" : os::native_path(g_path);
    // Any file already open is closed here, even if the new one cannot be opened; the journal is
    // then off.
    g_file.reset(std::fopen(path.c_str(), append ? "a" : "w"));
    g_enabled = g_file != nullptr;
    return outcome(g_file ? 0 : error::kFile);
}

void KAPI_JOURNAL::disable() {
    const std::lock_guard lock(g_mutex);
    g_enabled = false;
    g_file.reset();
}

bool KAPI_JOURNAL::is_enabled() { return g_enabled; }

void KAPI_JOURNAL::set_path(std::string path) {
    const std::lock_guard lock(g_mutex);
    g_path = std::move(path);
}

std::string KAPI_JOURNAL::get_path() {
    const std::lock_guard lock(g_mutex);
    return g_path;
}

outcome KAPI_JOURNAL::set_regex_filter(const std::string& pattern, bool exclude) {
    const std::lock_guard lock(g_mutex);
    // The new filter is compiled before the assignment, so a pattern that fails leaves the old
    // filter in force.
    return catch_failure([&] { g_filter = std::make_unique<Filter>(pattern, exclude); });
}

void KAPI_JOURNAL::disable_regex_filter() {
    const std::lock_guard lock(g_mutex);
    g_filter.reset();
}

std::string KAPI_JOURNAL::get_regex_filter(bool& exclude) {
    const std::lock_guard lock(g_mutex);
    exclude = g_filter && g_filter->exclude;
    return g_filter ? g_filter->pattern : std::string();
}

void journal_call(error_code result) {
    if (!g_enabled) return;
    const std::string name = running_call();
    const std::lock_guard lock(g_mutex);
    // `disable` may have closed the file since the unlocked test above.
    if (!g_file || (g_filter && !g_filter->passes(name))) return;
    std::fprintf(g_file.get(), "%s -> %d\n", name.c_str(), result);
    // Lines already written survive a later crash of the process.
    std::fflush(g_file.get());
}

}  // namespace VEK
