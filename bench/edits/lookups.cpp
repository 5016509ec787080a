// What must not grow with the model: 100,000 entities against 100.

#include <benchmark/benchmark.h>

#include "bench/edits/comparison.h"
#include "bench/edits/part.h"
#include "qrx/construction/primitives.h"
#include "qrx/queries/collection.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/entityTag.h"

namespace bench {
namespace {

/// A block, with its loops, coedges and geometry, has about this many.
constexpr int kEntitiesPerBlock = 100;
// A single lookup is too short for the clock, so a trial times this many in a row.
constexpr int kRepeats = 10000;

template <class Lookup>
double cost_among(int entities, Lookup lookup) {
    Part part(block(1, 1, 1));
    std::vector<QRxEntityTag> tags;
    part.Edit([&] {
        // For 100 entities this makes one block and for 100,000 it makes 1,000. They coincide in
        // space but stay separate bodies.
        for (int made = 0; made < entities; made += kEntitiesPerBlock) {
            ObeVector<QRxCOEDGE> coedges;
            qrx::get_all_coedges(block(1, 1, 1)(part.partition), coedges);
            // A block has 24 coedges, so the large model yields 24,000 tags, more than the 10,000
            // repeats: no tag comes up twice in a trial. The small one goes round its 24.
            for (const QRxCOEDGE& coedge : coedges) tags.emplace_back(part.partition, coedge);
        }
        return HuxResult();
    });
    const auto many = [&] {
        for (int i = 0; i < kRepeats; ++i) lookup(tags[i % tags.size()], part.body);
    };
    // Milliseconds for the whole run become microseconds for one lookup: 2 ms over 10,000 is 0.2
    // us.
    return best_of(20, [&] { return milliseconds(many); }) * 1000 / kRepeats;
}

template <class Lookup>
Row flat_row(const char* name, Lookup lookup) {
    return Row(name, "us", 2, [=] {
        return Comparison{cost_among(100000, lookup), cost_among(100, lookup)};
    });
}

const Row kTag =
    flat_row("a tag lookup, 100,000 entities against 100", [](const QRxEntityTag& tag, const QRxBODY&) {
        // Keeps the compiler from dropping a lookup whose result is not used.
        benchmark::DoNotOptimize(qrx::GetEntityNeutralCurrency(tag));
    });

const Row kScope = flat_row("a partition scope, the same", [](const QRxEntityTag&, const QRxBODY& body) {
    // The scope is closed as the lambda returns, so both ends of it are timed.
    const QRxSetActivePartition scope(body);
});

}  // namespace
}  // namespace bench
