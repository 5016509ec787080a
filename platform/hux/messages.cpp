#include "platform/hux/messages.h"

#include <algorithm>
#include <atomic>
#include <deque>

#include "platform/hux/detail/messageLog.h"
#include "platform/hux/result.h"

namespace {

std::atomic<std::uint64_t> last_id{0};

// Results are still built while a thread ends, by the destructors of other objects.
thread_local bool log_ended = false;

struct Log : std::deque<HuxMessage> {
    ~Log() { log_ended = true; }
};

Log* pending() {
    if (log_ended) return nullptr;
    thread_local Log log;
    return &log;
}

}  // namespace

// A detail's destructor may post messages, so a message always leaves the log before it is destroyed.

std::uint64_t hux::detail::post_message(const char* source, std::uint32_t code, std::uint32_t line) {
    Log* log = pending();
    if (!log) return 0;
    if (log->size() >= HuxMessages::kCapacity) {
        const HuxMessage oldest = std::move(log->front());
        log->pop_front();
    }
    return log->emplace_back(HuxMessage{++last_id, source, code, line}).id;
}

HuxMessage* hux::detail::find_message(std::uint64_t id) {
    Log* log = pending();
    if (!log) return nullptr;
    const auto found = std::ranges::lower_bound(*log, id, {}, &HuxMessage::id);
    return found != log->end() && found->id == id ? &*found : nullptr;
}

std::vector<HuxMessage> HuxMessages::Take() {
    Log* log = pending();
    if (!log) return {};
    std::vector<HuxMessage> taken(std::make_move_iterator(log->begin()), std::make_move_iterator(log->end()));
    log->clear();
    return taken;
}

HuxMessage* HuxMessages::Find(const HuxResult& result) {
    return hux::detail::find_message(result.MessageId());
}

HuxResultMessageParent::HuxResultMessageParent() : last_id_before_(last_id) {}

bool HuxResultMessageParent::HasPendingMessages() const {
    const Log* log = pending();
    return log && !log->empty() && log->back().id > last_id_before_;
}

void HuxResultMessageParent::AbortMessages() {
    while (HasPendingMessages()) {
        const HuxMessage newest = std::move(pending()->back());
        pending()->pop_back();
    }
}
