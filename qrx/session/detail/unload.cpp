#include "qrx/session/detail/unload.h"

#include <vector>

namespace {

struct Releases : std::vector<std::function<void()>> {
    Releases();
    ~Releases();
};

Releases* pending = nullptr;

Releases::Releases() { pending = this; }
Releases::~Releases() { pending = nullptr; }

/// An unload runs a library's finalisers before its static destructors, while an exit first destroys the
/// statics that were made since the load. So only an unload still finds the list here.
[[gnu::destructor]] void run_releases() {
    while (pending && !pending->empty()) {
        const std::function<void()> release = std::move(pending->back());
        pending->pop_back();
        release();
    }
}

}  // namespace

void qrx::detail::at_unload(std::function<void()> release) {
    static Releases releases;
    releases.push_back(std::move(release));
}
