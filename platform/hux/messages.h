#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class HuxResult;

/// Something that explains a message. Diagnoses derive from it.
class HuxMessageDetail {
public:
    virtual ~HuxMessageDetail() = default;
};

/// What building a failure or a warning leaves for the host to show.
struct HuxMessage {
    std::uint64_t id;
    std::string source;
    std::uint32_t code;
    std::uint32_t line;
    std::vector<std::wstring> arguments;
    std::vector<std::shared_ptr<HuxMessageDetail>> details;
};

/// The calling thread's pending messages, oldest first.
namespace HuxMessages {

/// Only this many stay pending, the newest, so that a host that never reads them loses no memory.
inline constexpr std::size_t kCapacity = 1024;

/// Hands over the pending messages and forgets them.
std::vector<HuxMessage> Take();

/// The message of `result`, or null when it is no longer pending. Valid until the messages next change.
HuxMessage* Find(const HuxResult& result);

}  // namespace HuxMessages

/// Stands for the messages that this thread posts while it lives. They stay pending unless aborted.
class HuxResultMessageParent {
public:
    HuxResultMessageParent();
    HuxResultMessageParent(const HuxResultMessageParent&) = delete;
    HuxResultMessageParent& operator=(const HuxResultMessageParent&) = delete;

    bool HasPendingMessages() const;

    /// Discards the messages posted since this scope began, with their details.
    void AbortMessages();

private:
    std::uint64_t last_id_before_;
};
