#include "platform/tspline/engine/star.h"

namespace tsengine {

bool extractIrregular(const Mesh&, const std::vector<std::uint32_t>&, Extraction&, std::string& why) {
    why = "faces at stars and n-gons are not extracted";
    return false;
}

std::optional<std::array<double, 3>> irregularVertexLimit(const Mesh&, const Extraction&, std::uint32_t,
                                                          std::uint32_t) {
    return std::nullopt;
}

}  // namespace tsengine
