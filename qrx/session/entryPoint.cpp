#include "qrx/session/entryPoint.h"

#include <utility>

#include "platform/hux/facility.h"
#include "platform/hux/text.h"
#include "platform/hux/util.h"
#include "platform/os/debugOutput.h"
#include "platform/os/modules.h"
#include "qrx/session/preferences.h"

namespace {

/// The facility of the library's own result codes, 0xE012xxxx and 0xA012xxxx.
constexpr std::uint16_t kResultFacility = 18;

HMODULE resource_module = nullptr;

bool load_resource_module() {
    resource_module =
        LoadLibraryAsDataFile(Hux::MakeNarrowString(HuxUtil::GetLPResourceDLLPath(L"QRRes.dll")));
    if (!resource_module) {
        OutputDebugStringW(L"QRRes not loaded");
        return false;
    }
    Hux::RegisterDataFileLibrary(resource_module, kResultFacility, L"QrRes");
    return true;
}

void transfer_preferences(void (QRxPreferences::*transfer)(HKEY)) {
    QRxPreferences* preferences = QRxUtil::GetPreferences();
    HuxScopedKey system;
    if (HuxUtil::GetSystemKey(HKEY_CURRENT_USER, system.Receive()).IsOk()) (preferences->*transfer)(system);
}

/// This file is linked last, so the library attaches after its other globals are built, and detaches before
/// they are destroyed.
const struct Attachment {
    Attachment() {
        OutputDebugStringW(L"Qr-Tlv.dll Initializing\n");
        if (HuxUtil::LoadResModule(load_resource_module))
            transfer_preferences(&QRxPreferences::ReadPreferences);
    }

    ~Attachment() {
        OutputDebugStringW(L"Qr-Tlv.dll Terminating\n");
        // After a failed load the preferences are only the defaults, which must not replace the stored ones.
        if (!qrx_is_attached()) return;
        Hux::UnregisterDataFileLibrary(resource_module);
        FreeLibrary(std::exchange(resource_module, nullptr));
        transfer_preferences(&QRxPreferences::WritePreferences);
    }
} attachment;

}  // namespace

bool qrx_is_attached() { return resource_module != nullptr; }

void* qrx_delay_load_hook(HuxDelayLoadNotification notification, const HuxDelayLoadInfo* info) {
    static const HuxDelayLoader loader{.name = L"QrDelayLoader", .alerts_on_failure = true};
    return HuxSharedDelayLoader::DelayLoadHook(notification, *info, loader);
}
