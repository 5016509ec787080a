#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/tspline/engine/extraction.h"

namespace tsengine {

/// Extracts the faces at stars and the n-gons; false with `why` where it cannot.
bool extractIrregular(const Mesh& mesh, const std::vector<std::uint32_t>& faces, Extraction& out, std::string& why);
/// The limit point of a vertex of an n-gon face.
std::optional<std::array<double, 3>> irregularVertexLimit(const Mesh& mesh, const Extraction& extraction,
                                                          std::uint32_t face, std::uint32_t vertex);

}  // namespace tsengine
