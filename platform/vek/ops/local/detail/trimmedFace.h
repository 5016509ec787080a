#pragma once

#include <array>
#include <span>
#include <vector>

#include <TopoDS_Edge.hxx>

#include "platform/vek/engine/provenance.h"
#include "platform/vek/ops/local/detail/surfaceField.h"

namespace VEK::ops::local {

/// What the edges of a face do not say about the part of its surface that it covers.
struct Coverage {
    /// The face runs all the way round in u, in v.
    std::array<bool, 2> wraps{};
    /// Poles and apexes in the face.
    std::vector<gp_Pnt> poles;
    /// Points of the face, which tell it from the rest of a surface that is closed both ways.
    std::vector<gp_Pnt> inside;
};

struct TrimmedFace {
    std::vector<TopoDS_Face> pieces;
    /// What the edges wind round the wrong way, turned over.
    std::vector<TopoDS_Face> inverted;
    /// From the given edges and their vertices to those of the pieces.
    engine::Provenance provenance;
    /// The edges bound the pieces exactly: no loop crosses another or is inside out.
    bool regular = true;
    /// The splitter cut the surface along every edge. Where it left some unused, pieces lack the cuts that
    /// those would have made, and none may be the face shrunk to nothing.
    bool cut_along_all = true;
    /// The pieces are bounded by the given edges themselves, not by copies: faces trimmed so by one set of
    /// edges share them.
    bool on_given_edges = false;
};

/// The part of a surface that `boundary` winds round positively. The edges need no order and no parameter
/// curves, and stay as they are; seams are added where the face needs them.
TrimmedFace trim(const SurfaceField& surface, const std::vector<TopoDS_Edge>& boundary, Coverage coverage);

/// A face of the surface, bounded by parameter lines, that reaches about `margin` beyond the points.
TopoDS_Face patch_around(const SurfaceField& surface, const std::vector<gp_Pnt>& points, double margin,
                         const Coverage& coverage);

/// `patch` without the strips of its surface beyond `bounds`, a blind extension, that run on along one of
/// `others`, as the extension beyond the tangent edge of a round goes on in the plane of its neighbour. Such
/// a strip coincides with the other face to within a fit, bounds nothing that the other does not, and takes
/// the engine's fuse minutes, or for ever, to tell apart from it.
TopoDS_Face without_flaps(const TopoDS_Face& patch, const UvBox& bounds,
                          std::span<const SurfaceField* const> others);

/// Points that follow the edges in `shape`, their ends among them.
std::vector<gp_Pnt> outline_of(const TopoDS_Shape& shape);

}  // namespace VEK::ops::local
