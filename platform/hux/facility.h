#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/os/modules.h"

/// Gives the texts of the result codes whose bits 16 to 27 hold its number. It is registered while it lives.
class HuxFacility {
public:
    HuxFacility(std::uint16_t number, std::wstring_view name);
    HuxFacility(const HuxFacility&) = delete;
    HuxFacility& operator=(const HuxFacility&) = delete;
    virtual ~HuxFacility();

    /// Returns the length of the text, which is copied, terminated, only when it fits into `capacity`.
    virtual std::uint16_t GetMessageText(std::uint16_t code, wchar_t* buffer,
                                         std::uint16_t capacity) const = 0;

    /// Null when there is none.
    static const HuxFacility* Find(std::uint16_t number);

    std::uint16_t Number() const { return number_; }
    const std::wstring& Name() const { return name_; }

protected:
    /// Answers `GetMessageText` with `text`.
    static std::uint16_t CopyText(std::wstring_view text, wchar_t* buffer, std::uint16_t capacity);

private:
    std::uint16_t number_;
    std::wstring name_;
};

namespace Hux {

/// Makes a resource module the facility `number`. Each of its lines is a code's last four hexadecimal
/// digits, a blank and the text. The module must stay loaded until it is unregistered.
void RegisterDataFileLibrary(HMODULE module, std::uint16_t number, std::wstring_view name);
void UnregisterDataFileLibrary(HMODULE module);

/// The text of a result code; empty when its facility is absent or has none.
std::wstring ResultText(std::uint32_t code);

}  // namespace Hux
