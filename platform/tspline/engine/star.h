#pragma once

#include <string>
#include <vector>

#include "platform/tspline/engine/extraction.h"

namespace tsengine {

/// Extracts the faces near stars and the n-gons: two steps of subdivision, then a patch per sub-face, which
/// is the B-spline patch where its corners are ordinary and a cap at a star. The faces beside them that take
/// the ordinary rule give them their curves along shared sides and their points at shared corners, so
/// T-junctions, creases, borders and other intervals near a star or an n-gon leave the surface closed. False
/// with `why` where a T-junction lies on a side shared by two such faces or on an n-gon's side. An n-gon
/// alone (its sides all borders, no other face at its corners) has border curves as a lone quad's and a Coons
/// patch per corner.
bool extractIrregular(const Mesh& mesh, const std::vector<std::uint32_t>& faces, Extraction& out,
                      std::string& why);

}  // namespace tsengine
