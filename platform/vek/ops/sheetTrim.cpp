/*
 * Supplies the building blocks for cutting sheets with a tool body. It floods faces into groups
 * that end at barrier edges, enlarges a one-face tool, tells on which side of the tool a face
 * leaves a shared edge, and merges faces again across chosen edges. The contact test judges an
 * edge by one point, so the edges must already be split where they enter or leave the tool.
 * Comparisons with the tool are made in world space.
 */
#include "platform/vek/ops/sheetTrim.h"

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/distance.h"
#include "platform/vek/ops/orientation.h"
#include "platform/vek/ops/primitives.h"

namespace VEK::ops {
namespace {

// The point goes back into the body's own space, where the face is evaluated. The normal returns
// through transform_normal, because under an uneven scaling a normal does not map as a direction
// does.
unit_vector placed_normal(const FACE* face, const position& point) {
    const transf placement = transform_of(face);
    return transform_normal(normal_at(face, point * placement.inverse()), placement);
}

}  // namespace

std::vector<std::vector<FACE*>> face_groups(const BODY* body, const ENTITY_LIST& barriers) {
    std::vector<std::vector<FACE*>> groups;
    std::unordered_set<const FACE*> placed;
    for (FACE* seed : faces_of(body)) {
        // A face that an earlier flood has reached belongs to that group and starts none of its
        // own.
        if (!placed.insert(seed).second) continue;
        std::vector<FACE*>& group = groups.emplace_back(1, seed);
        // The group is its own work queue: it grows while the loop runs, so it is walked by index,
        // as growth would invalidate iterators. The placed set keeps a face from entering twice
        // and so ends the flood.
        for (std::size_t i = 0; i < group.size(); ++i) {
            for (const EDGE* edge : edges_of(group[i])) {
                if (barriers.contains(edge)) continue;
                std::ranges::copy_if(faces_of(edge), std::back_inserter(group),
                                     [&](const FACE* face) { return placed.insert(face).second; });
            }
        }
    }
    return groups;
}

BODY* extended_tool(const BODY* tool, std::span<BODY* const> blanks) {
    const std::vector<FACE*> faces = faces_of(tool);
    if (faces.size() != 1 || faces.front()->equation()->as<spline>()) return nullptr;
    box region;
    for (const BODY* blank : blanks)
        region |= engine::from_engine(engine::bounds_of(blank)) * blank->transform();
    // The support is moved into world space, where region was gathered, so the new body needs no
    // transform.
    const std::unique_ptr<surface> support = transformed(*faces.front()->equation(), tool->transform());
    const std::optional<par_box> range = range_beyond(*support, region);
    if (!range) return nullptr;

    FACE* face = face_on(*support, range);
    // Direction and sides are carried over because contacts_of reads front and back from the face
    // normal.
    if (faces.front()->reversed()) reverse_face(face);
    face->set_sides(faces.front()->sides());
    BODY* extended = create<BODY>();
    add_shell(extended)->add_face(face);
    return extended;
}

std::vector<ToolContact> contacts_of(const COEDGE* coedge, const BODY* tool, double tolerance) {
    constexpr double kOffCentre = 0.4321;
    constexpr double kTangentAngle = 1e-6;
    const EDGE& edge = *coedge->edge();
    if (!edge.equation() || !coedge->face()) return {};
    const double t = edge.curve_range().interpolate(kOffCentre);
    const position point = edge.equation()->evaluate(t) * transform_of(coedge);
    const unit_vector tangent = edge.equation()->evaluate_tangent(t) * transform_of(coedge);
    // Normal x coedge direction points into the face. The curve's tangent has the coedge's
    // direction when both reversal flags agree, since two reversals cancel out.
    const vector inwards = cross(placed_normal(coedge->face(), point),
                                 coedge->reversed() == edge.reversed() ? tangent : -tangent);

    const double reach = 2 * std::max({tolerance, edge.tolerance(), resabs});
    const auto passes_through = [&](const ENTITY* part) {
        const box bounds = engine::from_engine(engine::bounds_of(part)) * tool->transform();
        // The box test comes first and spares the costlier search for the nearest point on parts
        // that are far off.
        return bounds.contains(point, reach) && is_equal(nearest_point(part, point).point, point, reach);
    };
    std::vector<ToolContact> contacts;
    for (FACE* face : faces_of(tool)) {
        if (!passes_through(face)) continue;
        // With a tool normal of +z, a face that leaves the edge along +z gives 1 and is outside;
        // along -z it gives -1 and is inside. A value below 1e-6 in size means that the face runs
        // along the tool, whatever the sign.
        const double rise = dot(inwards, placed_normal(face, point));
        const ToolRelation side = rise > 0 ? ToolRelation::kOutside : ToolRelation::kInside;
        contacts.push_back({face, std::abs(rise) < kTangentAngle ? ToolRelation::kAlong : side});
    }
    for (const WIRE* wire : wires_of(tool)) {
        for (EDGE* wire_edge : edges_of(wire)) {
            // A wire has no front or back, so its contacts are always kAlong.
            if (passes_through(wire_edge)) contacts.push_back({wire_edge, ToolRelation::kAlong});
        }
    }
    return contacts;
}

bool lies_on_tool(const EDGE* edge, const BODY* tool, double tolerance) {
    // After an imprint an edge lies on the tool wholly or not at all, so that one point tells.
    return edge->coedge() && !contacts_of(edge->coedge(), tool, tolerance).empty();
}

void merge_across(BODY* body, const ENTITY_LIST& edges) {
    engine::Provenance requests;
    for (const EDGE* edge : edges_of(body)) {
        // Walking the body's own edges means that entries of the list that have left the body are
        // never touched. Merging needs exactly two coedges: at one there is no partner, and at
        // three or more the edge still separates sheets.
        if (!edges.contains(edge) || edge->coedges().size() != 2) continue;
        for (const TopoDS_Edge& piece : engine::pieces_of(edge)) requests.hide(piece);
        for (const VERTEX* vertex : vertices_of(edge)) requests.hide(engine::vertex_of(vertex));
    }
    engine::commit(body, engine::whole_patch(body), requests);
}

}  // namespace VEK::ops
