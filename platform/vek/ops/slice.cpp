/*
 * Intersects two bodies, or a body and a plane, and returns the shared curves and points as a new
 * body. Each input is reduced to an Operand of placed pieces near the common region; both are
 * fused, so that shared geometry becomes shared edges and vertices; a Side then records what lies
 * at each of them. Section picks the edges found on both sides, directs them and hides joints that
 * stem from seams alone. Provenance is carried along through placing and fusing, and a result of
 * null means that nothing meets.
 */
#include "platform/vek/ops/slice.h"

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/connectivity.h"
#include "platform/vek/ops/primitives.h"

namespace VEK::ops {
namespace {

using engine::ShapeMap;
using engine::ShapeSet;

/// The placed faces and wire edges of one side that come near the other.
struct Operand {
    struct Face {
        TopoDS_Face shape;
        const FACE* entity;
    };
    std::vector<Face> faces;
    std::vector<TopoDS_Edge> wire_edges;
    /// The engine edges and vertices that are entities; the rest belong to seams.
    std::vector<TopoDS_Shape> visible;
    // Entities whose pieces went in; section_of passes them on to the commit of the new body.
    std::vector<const ENTITY*> references;
    // Leads from the engine shapes of the body to their placed copies; it stays empty when the
    // body has no transform.
    engine::Provenance placement;

    TopoDS_Shape shape() const {
        TopoDS_Shape all = engine::compound_of(wire_edges);
        for (const Face& face : faces) engine::add_to(all, face.shape);
        return all;
    }
};

box placed_box(const ENTITY* entity) {
    return (engine::from_engine(engine::bounds_of(entity)) * transform_of(entity)).widened(resfit);
}

/// As much of an endless surface as can meet `region`.
std::optional<TopoDS_Face> patch_over(const surface& support, const box& region) {
    const std::optional<par_box> range = range_beyond(support, region);
    if (!range) return {};
    return engine::guarded([&] { return engine_face(support, *range); });
}

Operand operand_of(const BODY* body, const std::optional<std::vector<FACE*>>& chosen, const box& region) {
    Operand operand;
    if (!body->transform().is_identity()) engine::placed_shape_of(body, &operand.placement);
    const auto placed = [&](const TopoDS_Shape& own) {
        // The image gets the orientation of its original back, since the normals and directions
        // read later depend on it.
        return operand.placement.images(own).front().Oriented(own.Orientation());
    };
    const auto take = [&](const ENTITY* entity) {
        operand.references.push_back(entity);
        for (const EDGE* edge : edges_of(entity)) {
            for (const TopoDS_Edge& piece : engine::pieces_of(edge)) operand.visible.push_back(placed(piece));
        }
        for (const VERTEX* vertex : vertices_of(entity)) {
            // The single vertex of a closed edge, such as the start of a full circle, is no real
            // corner. Left out of visible, it can be hidden in the result.
            const bool marks_nothing =
                vertex->edges().size() == 1 && vertex->edge()->start() == vertex->edge()->end();
            if (!marks_nothing) operand.visible.push_back(placed(engine::vertex_of(vertex)));
        }
    };

    for (const FACE* face : chosen.value_or(faces_of(body))) {
        require_alive(face);
        if (is_endless(face)) {
            // The surface is moved first because region is in world space. The patch does not go
            // through take: its rim is where the patch was cut off and no edge of the model.
            const auto patch = patch_over(*transformed(*face->equation(), body->transform()), region);
            if (patch) operand.faces.push_back({engine::reversed_if(face->reversed(), *patch), face});
        } else if (placed_box(face).overlap(region)) {
            take(face);
            for (const TopoDS_Face& piece : engine::pieces_of(face)) {
                operand.faces.push_back({TopoDS::Face(placed(piece)), face});
            }
        }
    }
    // Choosing faces excludes the wires of the body altogether.
    for (const WIRE* wire : chosen ? std::vector<WIRE*>() : wires_of(body)) {
        for (const EDGE* edge : edges_of(wire)) {
            take(edge);
            for (const TopoDS_Edge& piece : engine::pieces_of(edge)) {
                operand.wire_edges.push_back(TopoDS::Edge(placed(piece)));
            }
        }
    }
    return operand;
}

/// One operand after the fuse: what lies at each of its edges.
struct Side {
    Side(const Operand& operand, const engine::Fuse& fuse, const engine::Provenance& provenance);

    struct Use {
        engine::Wing wing;
        const FACE* entity;
    };
    /// The pieces of its faces and wire edges.
    TopoDS_Shape shape = engine::empty_compound();
    // For each edge, the face pieces that meet there, with the entity that each piece came from.
    ShapeMap<std::vector<Use>> uses;
    // Pieces and their sub-shapes. After the fuse, shared geometry is the same shape on both
    // sides, so a lookup in the other operand's set tells whether something is common.
    ShapeSet parts;
    ShapeSet visible;
};

Side::Side(const Operand& operand, const engine::Fuse& fuse, const engine::Provenance& provenance) {
    const auto add = [&](const TopoDS_Shape& piece) {
        engine::add_to(shape, piece);
        for (const TopoDS_Shape& part : engine::parts_in(piece)) parts.insert(part);
    };
    for (const Operand::Face& face : operand.faces) {
        for (const TopoDS_Face& piece : fuse.pieces(face.shape)) {
            add(piece);
            // An edge is entered once per use, so one between two pieces of a face has two entries
            // with the same entity.
            for (const TopoDS_Edge& use : engine::edge_uses_in(piece))
                uses[use].push_back({{piece, use}, face.entity});
        }
    }
    for (const TopoDS_Edge& edge : operand.wire_edges) std::ranges::for_each(fuse.pieces(edge), add);
    // The fuse may split an edge, so the marks are passed on to its images; otherwise the pieces
    // of a real edge would pass for seams.
    for (const TopoDS_Shape& original : operand.visible) {
        for (const TopoDS_Shape& image : provenance.images(original)) visible.insert(image);
    }
}

class Section {
public:
    Section(const Side& tool, const Side& blank, const std::optional<unit_vector>& normal)
        : tool_(tool), blank_(blank), normal_(normal) {}

    /// Tells `provenance` to hide the vertices that only seams have made.
    TopoDS_Shape build(engine::Provenance& provenance) const;

private:
    bool lies_within_overlap(const TopoDS_Edge& edge) const;
    TopoDS_Edge directed(const TopoDS_Edge& edge) const;
    /// The faces of both operands that meet in an edge.
    std::set<const FACE*> faces_at(const TopoDS_Edge& edge) const;

    const Side& tool_;
    const Side& blank_;
    std::optional<unit_vector> normal_;
};

// True for an edge inside an area where faces of both operands coincide: at least two blank pieces
// meet there, all of them are tool pieces too, and neither operand has a real edge there. On the
// rim of the area some blank piece is not shared, or there is just one, and the edge stays.
bool Section::lies_within_overlap(const TopoDS_Edge& edge) const {
    const auto uses = blank_.uses.find(edge);
    const auto is_common = [&](const Side::Use& use) { return tool_.parts.contains(use.wing.face); };
    return uses != blank_.uses.end() && uses->second.size() > 1 &&
           std::ranges::all_of(uses->second, is_common) && !blank_.visible.contains(edge) &&
           !tool_.visible.contains(edge);
}

TopoDS_Edge Section::directed(const TopoDS_Edge& edge) const {
    const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
    // A direction needs a normal from both sides. An edge from a wire has none, so it keeps its
    // forward direction, unless a given normal stands in for the tool's.
    if (!blank_.uses.contains(edge) || (!normal_ && !tool_.uses.contains(edge))) return forward;
    const auto mean_normal = [&](const Side& side) {
        gp_Vec sum;
        for (const Side::Use& use : side.uses.at(edge))
            sum += engine::point_along(use.wing.face, use.wing.use, 0.5).normal;
        return sum;
    };
    // Edges run along tool normal x blank normal: +z and +x give +y, so an edge that runs along -y
    // is turned round. Only the sign counts, which is why the sums of normals need no scaling.
    const gp_Vec along = (normal_ ? engine::to_engine(*normal_) : mean_normal(tool_)) ^ mean_normal(blank_);
    return engine::reversed_if(along * engine::point_along(forward, 0.5).tangent < 0, forward);
}

// The cutting plane of planar_slice has no entity and enters as null, which compares like any
// other face.
std::set<const FACE*> Section::faces_at(const TopoDS_Edge& edge) const {
    std::set<const FACE*> faces;
    for (const Side* side : {&tool_, &blank_}) {
        if (!side->uses.contains(edge)) continue;
        for (const Side::Use& use : side->uses.at(edge)) faces.insert(use.entity);
    }
    return faces;
}

TopoDS_Shape Section::build(engine::Provenance& provenance) const {
    TopoDS_Shape section = engine::empty_compound();
    ShapeMap<std::vector<TopoDS_Edge>> edges_at;
    for (const TopoDS_Edge& edge : engine::edges_in(blank_.shape)) {
        // An edge in both operands is an intersection edge. Degenerated edges are skipped, as they
        // have no length in space.
        if (!tool_.parts.contains(edge) || BRep_Tool::Degenerated(edge)) continue;
        const bool is_kept = !lies_within_overlap(edge);
        if (is_kept) engine::add_to(section, directed(edge));
        for (const TopoDS_Vertex& vertex : engine::vertices_in(edge)) {
            // The entry is made even when the edge is dropped. The last loop thus knows that the
            // vertex belongs to a common edge and does not add it as a lone point.
            std::vector<TopoDS_Edge>& meeting = edges_at[vertex];
            if (is_kept) meeting.push_back(edge);
        }
    }
    for (const auto& [vertex, edges] : edges_at) {
        const bool is_plain =
            edges.size() == 2 && !tool_.visible.contains(vertex) && !blank_.visible.contains(vertex);
        // Where a plane cuts a cylinder, the circle can be split at the seam. Both halves lie
        // between the same two faces and the vertex is no real one, so it is hidden and the halves
        // can join.
        if (is_plain && faces_at(edges[0]) == faces_at(edges[1])) provenance.hide(vertex);
    }
    // What is left are mere touching points, such as the place where a wire pierces a face.
    for (const TopoDS_Vertex& vertex : engine::vertices_in(blank_.shape)) {
        if (tool_.parts.contains(vertex) && !edges_at.contains(vertex)) engine::add_to(section, vertex);
    }
    return section;
}

BODY* section_of(const Operand& tool, const Operand& blank, const std::optional<unit_vector>& normal) {
    const TopoDS_Shape operands[] = {blank.shape(), tool.shape()};
    // With one side empty there can be no intersection, so the fuse is spared.
    if (operands[0].NbChildren() == 0 || operands[1].NbChildren() == 0) return nullptr;
    const engine::Result section = engine::guarded([&] {
        const engine::Fuse fuse(operands);
        const engine::Provenance fused = fuse.provenance();
        // Both placements are merged before the fuse is chained on, so that history reaches from
        // either body to the section. It must be in the result before build, which adds its hidden
        // vertices there.
        engine::Provenance placement = tool.placement;
        placement.add(blank.placement);
        engine::Result result{.provenance = placement.then(fused).as(Role::Intersection)};
        result.shape =
            Section(Side(tool, fuse, fused), Side(blank, fuse, fused), normal).build(result.provenance);
        return result;
    });
    if (section.shape.NbChildren() == 0) return nullptr;
    engine::CommitOptions options{.references = blank.references};
    std::ranges::copy(tool.references, std::back_inserter(options.references));
    return engine::make_body(section.shape, section.provenance, options);
}

/// The placed box of a body; all of space where a face has no end.
box reach_of(const BODY* body) {
    require_alive(body);
    if (std::ranges::none_of(faces_of(body), is_endless)) return placed_box(body);
    // An unbounded box leaves the limit to the other body: the whole of space intersected with a
    // finite box is that finite box.
    return {interval::whole(), interval::whole(), interval::whole()};
}

}  // namespace

BODY* slice(const BODY* tool, const BODY* blank, const SliceOptions& options) {
    require(tool != blank);
    const box common = reach_of(tool) & reach_of(blank);
    if (common.empty()) return nullptr;
    // Still unbounded means that both bodies have endless faces, and no finite patch would cover
    // their meeting. The test for an empty box comes first, so bodies that are apart simply give
    // null.
    require(common.bounded(), error::kUnsupported);
    return section_of(operand_of(tool, options.tool_faces, common),
                      operand_of(blank, options.blank_faces, common), options.normal);
}

BODY* planar_slice(const BODY* body, const position& point, const unit_vector& normal) {
    const box reach = reach_of(body);
    const std::unique_ptr<plane> cutter = plane::make(point, normal);
    require(cutter != nullptr);
    if (reach.empty()) return nullptr;
    require(reach.bounded(), error::kUnsupported);
    // The plane becomes a one-face operand with no entity, no visible edges and no placement.
    // Passing the normal on makes directed use it in place of the tool's.
    return section_of({.faces = {{*patch_over(*cutter, reach), nullptr}}}, operand_of(body, {}, reach),
                      normal);
}

}  // namespace VEK::ops
