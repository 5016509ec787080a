#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/tspline/engine/extraction.h"

namespace tsengine {

/// The faces within `rings` of the faces, through shared vertices, the faces themselves included.
std::set<std::uint32_t> ringsAround(const Mesh& m, const std::vector<std::uint32_t>& faces, int rings);

/// Extracts the faces near stars and the n-gons: two steps of subdivision, then a patch per sub-face, which
/// is the B-spline patch where its corners are ordinary and a cap at a star. Where the intervals of the faces
/// taking part are not all one, each step is knot insertion at the middle of every interval (Catmull-Clark's
/// rule for a star's own point and an n-gon's points), the B-spline patches are those of the sub-faces'
/// intervals, and a star's cap meets at the point that further steps settle to. The faces beside them that
/// take the ordinary rule give them their curves along shared sides and their points at shared corners, so
/// T-junctions, creases, borders and other intervals near a star or an n-gon leave the surface closed. A
/// T-junction on a side that such a face shares with another of them cuts the face in two for the
/// subdivision, and the cut runs on across the faces beyond while they are such faces too; an n-gon has a
/// square for each link, T-junctions included. False with `why` where such a cut would end on a side of an
/// n-gon. An n-gon alone (its sides all borders, no other face at its corners) has border curves as a lone
/// quad's and a Coons patch per corner.
/// `structure`, where given, is that of the extraction asking (see `extractOrdinary`).
bool extractIrregular(const Mesh& mesh, const std::vector<std::uint32_t>& faces, Extraction& out,
                      std::string& why, std::unique_ptr<ExtractionStructure::Kept>* structure = nullptr);

}  // namespace tsengine
