#pragma once

#include <string>
#include <string_view>

/// A command of the host's debug console. It is registered while it lives.
class HuxTextCommand {
public:
    HuxTextCommand(std::wstring_view name, std::wstring_view help);
    HuxTextCommand(const HuxTextCommand&) = delete;
    HuxTextCommand& operator=(const HuxTextCommand&) = delete;
    virtual ~HuxTextCommand();

    /// Returns the reply.
    virtual std::wstring Execute(std::wstring_view arguments) = 0;

    /// Null when there is none.
    static HuxTextCommand* Find(std::wstring_view name);

    const std::wstring& Name() const { return name_; }
    const std::wstring& Help() const { return help_; }

private:
    std::wstring name_;
    std::wstring help_;
};
