#pragma once

#include <string>
#include <vector>

#include "platform/tspline/engine/extraction.h"

namespace tsengine {

/// Extracts the faces near stars and the n-gons: two steps of subdivision, then a patch per sub-face, which
/// is the B-spline patch where its corners are ordinary and a cap at a star. Needs even intervals, no
/// T-junctions, borders or creases within three rings; false with `why` where it cannot. An n-gon alone (its
/// sides all borders, no other face at its corners) has border curves as a lone quad's and a Coons patch per
/// corner.
bool extractIrregular(const Mesh& mesh, const std::vector<std::uint32_t>& faces, Extraction& out,
                      std::string& why);

}  // namespace tsengine
