#pragma once

#include <string>

/// What a delay-load routine tells its hooks.
enum class HuxDelayLoadNotification : unsigned {
    kStart = 0,
    kBeforeLoadingLibrary = 1,
    kBeforeFindingProcedure = 2,
    kLibraryNotLoaded = 3,
    kProcedureNotFound = 4,
    kEnd = 5,
};

struct HuxDelayLoadInfo {
    const char* library;
    const char* procedure;
};

/// Binds the procedures of one library's delay-loaded imports.
struct HuxDelayLoader {
    std::wstring name;
    bool alerts_on_failure;
};

namespace HuxSharedDelayLoader {

/// The address of the procedure that is being looked for; null when it is absent or none is. Our libraries
/// are linked directly, so it is always among those already loaded.
void* DelayLoadHook(HuxDelayLoadNotification notification, const HuxDelayLoadInfo& info,
                    const HuxDelayLoader& loader);

}  // namespace HuxSharedDelayLoader
