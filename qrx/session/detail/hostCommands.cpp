// What the library offers to the host's utility layer for as long as it is loaded.

#include "platform/hux/facility.h"
#include "platform/hux/text.h"
#include "platform/hux/textCommand.h"
#include "platform/vek/api/debug.h"

namespace {

/// The texts of the kernel's error numbers.
class QRxZoduFacility : public HuxFacility {
public:
    QRxZoduFacility() : HuxFacility(kNumber, L"VEK") {}

    std::uint16_t GetMessageText(std::uint16_t code, wchar_t* buffer, std::uint16_t capacity) const override {
        return CopyText(Hux::MakeWideString(VEK::find_err_mess(code)), buffer, capacity);
    }

private:
    static constexpr std::uint16_t kNumber = 20;
} kernel_facility;

class DebugEnableVEKDumpOnFaultCmd : public HuxTextCommand {
public:
    DebugEnableVEKDumpOnFaultCmd()
        : HuxTextCommand(L"EnableVEKDumpOnFault", L"Turns on VEK Dump on Fault flag") {}

    std::wstring Execute(std::wstring_view /*arguments*/) override {
        KAPI_DEBUG::set_fatal_dump(true);
        return L"VEK dump on fault enabled.";
    }
} dump_on_fault_command;

}  // namespace
