/*
 * Reads and writes single on/off preferences in the registry, opening the key anew on each call
 * and dropping the messages a failure leaves.
 */
#include "qrx/sheetmetal/preferenceSwitch.h"

#include "platform/hux/messages.h"
#include "platform/hux/registry.h"
#include "platform/hux/util.h"

namespace qrx {

bool read_sheet_metal_switch(const wchar_t* name) {
    HuxResultMessageParent messages;
    HuxScopedKey key;
    bool on = false;
    if (HuxUtil::GetSheetMetalPreferencesKey(key.Receive(), /*create=*/true).IsOk() &&
        !HuxPref_Reg::Read(key, name, on).IsOk()) {
        // Reached only if the key opened but the value could not be read; storing the default lets
        // later reads find it.
        on = true;
        HuxPref_Reg::Write(key, name, on);
    }
    messages.AbortMessages();
    return on;
}

void write_sheet_metal_switch(const wchar_t* name, bool on) {
    HuxResultMessageParent messages;
    HuxScopedKey key;
    if (HuxUtil::GetSheetMetalPreferencesKey(key.Receive(), /*create=*/true).IsOk())
        HuxPref_Reg::Write(key, name, on);
    messages.AbortMessages();
}

}  // namespace qrx
