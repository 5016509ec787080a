#include "qrx/session/preferences.h"

#include "platform/hux/localeSwitch.h"
#include "platform/hux/messages.h"
#include "platform/hux/util.h"

namespace {

constexpr std::wstring_view kZoduKey = L"Zodu";
constexpr std::wstring_view kUseMultithreadedVek = L"Use-Multithreaded-VEK";

bool open_key(HKEY parent, std::wstring_view path, HuxScopedKey& key) {
    return HuxPref_Reg::OpenKey(parent, path, HuxPref_Reg::kReadWrite, key.Receive()).IsOk();
}

bool open_or_create_key(HKEY parent, std::wstring_view path, HuxScopedKey& key) {
    return open_key(parent, path, key) || HuxPref_Reg::CreateKey(parent, path, key.Receive()).IsOk();
}

void transfer_block(HKEY root, bool (*open)(HKEY, std::wstring_view, HuxScopedKey&), HuxRegPersist& block,
                    HuxResult (HuxRegPersist::*transfer)(HKEY)) {
    const HuxLocaleEnglishSwitch english;
    HuxResultMessageParent messages;
    HuxScopedKey preferences, zodu;
    if (open(root, HuxUtil::GetSystemPreferencesKeyString(), preferences) &&
        open(preferences, kZoduKey, zodu))
        (block.*transfer)(zodu);
    messages.AbortMessages();
}

}  // namespace

template <class Transfer>
HuxResult QRxZoduPreferences::TransferValues(HKEY key, Transfer transfer) {
    HUX_RETURN_UNLESS_OK(transfer(L"Dump-Zodu-Debug", dump_zodu_debug_));
    HUX_RETURN_UNLESS_OK(transfer(L"Do-Botherware", do_botherware_));
    HUX_RETURN_UNLESS_OK(transfer(L"Persist-Deltas", persist_deltas_));
    HUX_RETURN_UNLESS_OK(transfer(L"Lop-Tolerant-Hot", lop_tolerant_hot_));
    HUX_RETURN_UNLESS_OK(transfer(L"Res-Near-Tangent", res_near_tangent_));
    if (!HuxPref_Reg::Exists(key, kUseMultithreadedVek)) return {};
    return transfer(kUseMultithreadedVek, use_multithreaded_vek_);
}

HuxResult QRxZoduPreferences::Read(HKEY key) {
    return TransferValues(
        key, [key](std::wstring_view name, auto& value) { return HuxPref_Reg::Read(key, name, value); });
}

HuxResult QRxZoduPreferences::Write(HKEY key) {
    return TransferValues(
        key, [key](std::wstring_view name, auto value) { return HuxPref_Reg::Write(key, name, value); });
}

void QRxPreferences::ReadPreferences(HKEY root) {
    transfer_block(root, open_key, zodu_, &HuxRegPersist::Read);
}

void QRxPreferences::WritePreferences(HKEY root) {
    transfer_block(root, open_or_create_key, zodu_, &HuxRegPersist::Write);
}

QRxPreferences* QRxUtil::GetPreferences() {
    static QRxPreferences preferences;
    return &preferences;
}
