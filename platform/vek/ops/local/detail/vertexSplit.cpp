/*
 * Finds how the faces round a vertex can be shared out among several corners, by cutting their
 * polygon along diagonals. A list of faces that `corner_of` accepts stays whole; any other is cut
 * in two, and both parts are solved in the same way. Results are kept by face list, as different
 * cuts lead to the same parts.
 */
#include "platform/vek/ops/local/detail/vertexSplit.h"

#include <numeric>

namespace VEK::ops::local {
namespace {

/// The search grows with the subsets of the faces.
constexpr int kMostSectors = 10;

using CornerOf = std::function<std::optional<Corner>(const std::vector<int>&)>;

// The count is compared first, so two corners at a cost of 9 beat three at a cost of 1.
std::pair<std::size_t, double> price_of(const std::vector<Corner>& corners) {
    double cost = 0;
    for (const Corner& corner : corners) cost += corner.cost;
    return {corners.size(), cost};
}

/// The faces round a vertex are the corners of a polygon, and each new edge is one of its diagonals.
class Dissection {
public:
    explicit Dissection(const CornerOf& corner_of) : m_corner_of(corner_of) {}

    const std::vector<Corner>& best(const std::vector<int>& sectors) {
        if (const auto known = m_best.find(sectors); known != m_best.end()) return known->second;
        // One corner is the fewest there can be, so no cut is tried once the whole list has a
        // point. An empty answer is remembered too.
        const std::optional<Corner> whole = m_corner_of(sectors);
        return m_best[sectors] = whole ? std::vector{*whole} : best_cut(sectors);
    }

private:
    std::vector<Corner> best_cut(const std::vector<int>& sectors) {
        std::vector<Corner> chosen;
        const int count = static_cast<int>(sectors.size());
        if (count > kMostSectors) return chosen;
        for (int from = 0; from < count; ++from) {
            // The first and last faces are neighbours and make no diagonal: four faces leave 0-2
            // and 1-3, three leave none.
            for (int to = from + 2; to < count - (from == 0 ? 1 : 0); ++to) {
                std::vector<Corner> corners = best({sectors.begin() + from, sectors.begin() + to + 1});
                if (corners.empty()) continue;
                std::vector<int> outer = sectors;
                // Both ends of the diagonal stay in both parts: 0 1 2 3 cut along 0-2 gives 0 1 2
                // and 0 2 3.
                outer.erase(outer.begin() + from + 1, outer.begin() + to);
                const std::vector<Corner>& rest = best(outer);
                if (rest.empty()) continue;
                corners.insert(corners.end(), rest.begin(), rest.end());
                if (chosen.empty() || price_of(corners) < price_of(chosen)) chosen = std::move(corners);
            }
        }
        return chosen;
    }

    const CornerOf& m_corner_of;
    std::map<std::vector<int>, std::vector<Corner>> m_best;
};

}  // namespace

std::vector<Corner> split_vertex(int count, const CornerOf& corner_of) {
    std::vector<int> sectors(count);
    std::iota(sectors.begin(), sectors.end(), 0);
    return Dissection(corner_of).best(sectors);
}

}  // namespace VEK::ops::local
