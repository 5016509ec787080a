/*
 * Gives endless planar faces a rectangular boundary for a while and takes it off again. The
 * constructors swap each such face for a framed copy, noting the frame's edges in `m_edges` and
 * the swap in `m_framing`. `remove` knows the framed pieces by those edges, so it has to be called
 * on the object that framed them.
 */
#include "platform/vek/ops/detail/frames.h"

#include <BRepBuilderAPI_MakePolygon.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/ops/detail/reshape.h"
#include "platform/vek/ops/primitives.h"

namespace VEK::ops {

using namespace engine;

namespace {

/// Runs with the face on its left.
TopoDS_Wire frame_of(const TopoDS_Face& face, const TopoDS_Shape& other) {
    for (const TopoDS_Face& part : faces_in(other))
        require(!loose_bounds(part).IsOpen(), error::kUnsupported);
    const std::unique_ptr<surface> plane = to_equation(face);
    const box region =
        from_engine(loose_bounds(compound_of(edges_in(face)))) | from_engine(loose_bounds(other));
    // The plane may pass far from everything in `region`, so the box also takes in the foot of its
    // middle on the plane, or that of the origin where the region is empty.
    const par_box range =
        range_beyond(*plane,
                     region | box(plane->point_perp(region.empty() ? position() : region.mid()).point))
            .value();
    const auto corner = [&](double u, double v) { return to_engine(plane->evaluate({u, v})); };
    const par_pos low = range.low(), high = range.high();
    BRepBuilderAPI_MakePolygon frame(corner(low.u, low.v), corner(high.u, low.v), corner(high.u, high.v),
                                     corner(low.u, high.v), /*Close=*/true);
    // The corners run counterclockwise in the parameters. A reversed face or a left-handed plane
    // turns that round, and both together cancel out.
    return reversed_if(is_reversed(face) != plane->left_handed_uv(), frame.Wire());
}

}  // namespace

Frames::Frames(Patch& patch, const TopoDS_Shape& other) {
    for (auto& [face, sides] : patch.faces) face = add_frame(face, other);
}

Frames::Frames(Excerpt& excerpt, const TopoDS_Shape& other) {
    excerpt.substitute([&](const TopoDS_Face& face) { return add_frame(face, other); });
}

TopoDS_Face Frames::add_frame(const TopoDS_Face& face, const TopoDS_Shape& other) {
    if (!is_plane(face) || !(face.Infinite() || face.NbChildren() == 0)) return face;
    const TopoDS_Wire frame = frame_of(face, other);
    for (const TopoDS_Edge& edge : edges_in(frame)) m_edges.insert(edge);
    TopoDS_Face finite = TopoDS::Face(face.EmptyCopied());
    add_to(finite, frame);
    for (TopoDS_Iterator part(face); part.More(); part.Next()) add_to(finite, part.Value());
    m_framing.add_modified(face, finite);
    return finite;
}

TopoDS_Face Frames::framed(const TopoDS_Face& face) const { return image_of(face, m_framing); }

void Frames::remove(Patch& pieces, Provenance& provenance) const {
    // Without frames no face was swapped, so `provenance` already starts from the original ones.
    if (m_edges.empty()) return;
    const auto is_framed = [&](const TopoDS_Shape& shape) {
        return std::ranges::any_of(edges_in(shape),
                                   [&](const TopoDS_Edge& edge) { return m_edges.contains(edge); });
    };
    Provenance unframing;
    for (auto& [face, sides] : pieces.faces) {
        if (!is_framed(face)) continue;
        TopoDS_Face endless = TopoDS::Face(face.EmptyCopied());
        for (TopoDS_Iterator part(face); part.More(); part.Next()) {
            // Where a circle cuts the plane, the disc has no frame edge and was skipped above,
            // while the piece around it loses the frame and keeps the circle as a hole.
            if (!is_framed(part.Value())) add_to(endless, part.Value());
        }
        // A face with holes has children, so only this mark lets `add_frame` see that it has no
        // end.
        endless.Infinite(true);
        unframing.add_modified(face, endless);
        face = endless;
    }
    // The order follows the faces: original to framed, framed to piece, piece to endless piece.
    provenance = m_framing.then(provenance).then(unframing);
}

}  // namespace VEK::ops
