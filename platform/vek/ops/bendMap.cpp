#include "platform/vek/ops/bendMap.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <GeomProjLib.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Ax3.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/foldRecord.h"
#include "platform/vek/ops/functionFit.h"
#include "platform/vek/ops/imprint.h"
#include "platform/vek/ops/primitives.h"

namespace VEK::ops {

using engine::from_engine;
using engine::to_engine;

unit_vector BendFrame::axis() const { return normalise(cross(into, towards_centre)); }

position BendFrame::centre() const { return root + towards_centre * radius; }

bool BendFrame::is_valid() const {
    return std::isfinite(radius) && std::isfinite(angle) && std::isfinite(slope) && radius > resabs &&
           angle > resnor && angle < 2 * std::numbers::pi && perpendicular(into, towards_centre, 1e-9) &&
           std::isfinite(root.x()) && std::isfinite(root.y()) && std::isfinite(root.z());
}

vector BendFrame::local(const position& point) const {
    const vector offset = point - root;
    return {dot(offset, into), dot(offset, towards_centre), dot(offset, axis())};
}

namespace {

/// Of a cone's frame: the apex of the layer that keeps its length, the direction of the root's ruling from
/// it, the normal of the sheet at the root, and the sine of the half angle.
struct Apex {
    position apex;
    unit_vector ruling;
    unit_vector normal;
    double sine;
};

Apex apex_of(const BendFrame& frame) {
    const position apex = frame.centre() - frame.axis() * (frame.radius / frame.slope);
    const vector ruling = frame.root - apex;
    const unit_vector along = normalise(ruling);
    return {apex, along, normalise(cross(along, frame.into)), frame.radius / ruling.len()};
}

/// The fold motion of the half-plane at a turn about the axis, without clamping.
transf cone_motion(const BendFrame& frame, double turn) {
    const Apex apex = apex_of(frame);
    return rotate_transf(-turn * apex.sine, apex.normal, apex.apex) *
           rotate_transf(turn, frame.axis(), frame.centre());
}

/// The turn about the axis of a point before an unfold, the gap of the full circle opposite the zone; none
/// on the axis.
std::optional<double> turn_of(const BendFrame& frame, const position& point) {
    const vector offset = point - frame.centre();
    const double across = dot(offset, -frame.towards_centre);
    const double along = dot(offset, frame.into);
    if (std::hypot(across, along) <= resabs) return {};
    double turn = std::atan2(along, across);
    const double gap = (2 * std::numbers::pi - frame.angle) / 2;
    if (turn < -gap) turn += 2 * std::numbers::pi;
    return turn;
}

}  // namespace

transf BendFrame::motion_at(double s) const {
    const double along = std::clamp(s, 0.0, length());
    if (conical()) return cone_motion(*this, along / radius);
    return translate_transf(into * -along) * rotate_transf(along / radius, axis(), centre());
}

double BendFrame::flat_distance(const position& point) const {
    return radius * turn_of(*this, point).value_or(0);
}

double BendFrame::fold_distance(const position& point) const {
    if (!conical()) return local(point).x();
    const Apex apex = apex_of(*this);
    const vector offset = point - apex.apex;
    return radius * std::atan2(dot(offset, into), dot(offset, apex.ruling)) / apex.sine;
}

std::optional<position> BendFrame::folded(const position& point) const {
    if (conical()) {
        const Apex apex = apex_of(*this);
        const vector offset = point - apex.apex;
        if (std::hypot(dot(offset, apex.ruling), dot(offset, into)) <= resabs) return {};
        const double s = fold_distance(point);
        if (s <= 0) return point;
        const position image = point * cone_motion(*this, std::min(s, length()) / radius);
        // Material at or past the axis has no image.
        const vector from_axis = image - centre();
        if ((from_axis - axis() * dot(from_axis, axis())).len() <= resabs) return {};
        return image;
    }
    const vector at = local(point);
    if (at.x() <= 0) return point;
    if (at.x() >= length()) return point * motion_at(length());
    const double reach = radius - at.y();
    if (reach <= resabs) return {};
    const double turn = at.x() / radius;
    return centre() + (towards_centre * -std::cos(turn) + into * std::sin(turn)) * reach + axis() * at.z();
}

std::optional<position> BendFrame::unfolded(const position& point, bool beyond) const {
    if (beyond) return point * motion_at(length()).inverse();
    if (conical()) {
        const std::optional<double> turn = turn_of(*this, point);
        if (!turn) return {};
        return point * cone_motion(*this, *turn).inverse();
    }
    const vector offset = point - centre();
    const double across = dot(offset, -towards_centre);
    const double along = dot(offset, into);
    const double reach = std::hypot(across, along);
    if (reach <= resabs) return {};
    // The turn is measured so that the gap of the full circle lies opposite the middle of the zone.
    double turn = std::atan2(along, across);
    const double gap = (2 * std::numbers::pi - angle) / 2;
    if (turn < -gap) turn += 2 * std::numbers::pi;
    return root + into * (radius * turn) + towards_centre * (radius - reach) + axis() * dot(offset, axis());
}

BendFrame BendFrame::moved(const transf& motion) const {
    return {root * motion, into * motion, towards_centre * motion, radius, angle, slope};
}

namespace {

constexpr double kOnPlane = 10 * resabs;

enum class Region { kZone, kBeyond, kInvariant };

struct Plane {
    position point;
    unit_vector normal;
    double distance(const position& at) const { return dot(at - point, normal); }
};

Plane start_plane(const BendFrame& frame) { return {frame.root, frame.into}; }

/// Where the zone ends before the map.
Plane end_plane(const BendFrame& frame, BendDirection direction) {
    if (direction == BendDirection::kFold && frame.conical()) {
        // Flat, a cone's zone is a sector about the apex.
        const Apex apex = apex_of(frame);
        return {apex.apex, frame.into * rotate_transf(frame.angle * apex.sine, apex.normal, apex.apex)};
    }
    if (direction == BendDirection::kFold) return {frame.root + frame.into * frame.length(), frame.into};
    if (frame.conical()) {
        const transf turn = rotate_transf(frame.angle, frame.axis(), frame.centre());
        return {frame.root * turn, frame.into * turn};
    }
    const transf end = frame.motion_at(frame.length());
    return {(frame.root + frame.into * frame.length()) * end, frame.into * end};
}

std::vector<position> points_of(const EDGE* edge) {
    std::vector<position> points{edge->start()->coords(), edge->end()->coords()};
    if (const curve* equation = edge->equation()) {
        const interval range = edge->curve_range();
        for (const double fraction : {0.25, 0.5, 0.75})
            points.push_back(equation->evaluate(range.low() + fraction * range.length()));
    }
    return points;
}

bool lies_in(const EDGE* edge, const Plane& plane, const Placement& placed = {}) {
    const double tolerance = kOnPlane + edge->tolerance();
    return std::ranges::all_of(points_of(edge), [&](const position& at) {
        return std::abs(plane.distance(placed ? placed(at, edge) : at)) <= tolerance;
    });
}

/// A plane square to the axis holds its own image: only its boundary moves.
bool is_invariant(const FACE* face, const BendFrame& frame) {
    // The half-planes of a cone's frame move apart as they develop: no face keeps its surface.
    if (frame.conical()) return false;
    const auto* flat = dynamic_cast<const plane*>(face->equation());
    return flat && biparallel(flat->normal(), frame.axis(), 1e-9);
}

std::vector<FACE*> neighbours(const FACE* face, const std::function<bool(const EDGE*)>& blocked) {
    std::vector<FACE*> found;
    for (const LOOP* loop : face->loops()) {
        for (const COEDGE* coedge : loop->coedges()) {
            if (blocked(coedge->edge())) continue;
            for (const COEDGE* other : coedge->edge()->coedges()) {
                if (FACE* next = other->face(); next && next != face) found.push_back(next);
            }
        }
    }
    return found;
}

/// The faces reached from `seeds` across edges that are not `blocked`, passing over invariant faces.
std::vector<FACE*> flood(std::span<FACE* const> seeds, const BendFrame& frame,
                         const std::function<bool(const EDGE*)>& blocked) {
    std::vector<FACE*> reached;
    std::unordered_set<const FACE*> seen;
    std::deque<FACE*> queue;
    for (FACE* seed : seeds) {
        if (seen.insert(seed).second) queue.push_back(seed);
    }
    while (!queue.empty()) {
        FACE* face = queue.front();
        queue.pop_front();
        reached.push_back(face);
        for (FACE* next : neighbours(face, blocked)) {
            if (!is_invariant(next, frame) && seen.insert(next).second) queue.push_back(next);
        }
    }
    return reached;
}

/// Whether a face next to the start plane lies on its far side: the first turn into the bend reaches it.
bool is_past_start(const FACE* face, const BendFrame& frame, const Placement& placed) {
    const position inside = inner_point_of(face);
    const vector at = frame.local(placed ? placed(inside, face) : inside);
    return std::atan2(at.x(), frame.radius - at.y()) > 0;
}

}  // namespace

std::vector<EDGE*> imprint_zones(BODY* body, std::span<const BendFrame> frames, BendDirection direction,
                                 std::optional<std::span<FACE* const>> candidates) {
    std::vector<EDGE*> edges;
    // Named faces are cut only within their own box, so that nothing far away meets the cut.
    box region = from_engine(engine::bounds_of(body));
    if (candidates && !candidates->empty()) {
        region = from_engine(engine::bounds_of(candidates->front()));
        for (const FACE* face : *candidates) region |= from_engine(engine::bounds_of(face));
        const vector margin = (region.high() - region.low()) * 0.05 + vector(1, 1, 1) * (100 * resabs);
        region = box(region.low() - margin, region.high() + margin);
    }
    // A face's box, once: a face that a cut shrank keeps its old box, which still holds it.
    std::unordered_map<const FACE*, box> boxes;
    const auto box_of = [&](const FACE* face) -> const box& {
        auto found = boxes.find(face);
        if (found == boxes.end()) found = boxes.emplace(face, from_engine(engine::bounds_of(face))).first;
        return found->second;
    };
    for (const BendFrame& frame : frames) {
        for (const Plane& cut : {start_plane(frame), end_plane(frame, direction)}) {
            // Only the faces that reach across the plane are cut; the engine need see no other.
            std::vector<FACE*> across;
            const std::vector<FACE*> all = candidates ? std::vector<FACE*>() : faces_of(body);
            for (FACE* face : candidates ? *candidates : std::span<FACE* const>(all)) {
                if (!face->alive()) continue;
                const box& bounds = box_of(face);
                double low = 0, high = 0;
                for (int corner = 0; corner < 8; ++corner) {
                    const position at((corner & 1 ? bounds.high() : bounds.low()).x(),
                                      (corner & 2 ? bounds.high() : bounds.low()).y(),
                                      (corner & 4 ? bounds.high() : bounds.low()).z());
                    const double distance = cut.distance(at);
                    low = corner == 0 ? distance : std::min(low, distance);
                    high = corner == 0 ? distance : std::max(high, distance);
                }
                if (low < -kOnPlane && high > kOnPlane) across.push_back(face);
            }
            const plane support(cut.point, cut.normal);
            const std::optional<par_box> range = range_beyond(support, region);
            if (!range || across.empty()) continue;
            const TopoDS_Face tool = engine::guarded([&] { return engine_face(support, *range); });
            // The engine may refuse a cut that runs into edges of faces it was not handed: then the whole
            // body, which a cut within the named faces' box meets only near them.
            if (!api_call([&] { imprint(body, tool, {.faces = across}); }).ok()) imprint(body, tool);
        }
    }
    // The edges in the planes, those that were there already too; a caller that names the faces to cut has
    // the zone's edges already.
    if (candidates) return edges;
    for (EDGE* edge : edges_of(body)) {
        for (const BendFrame& frame : frames) {
            if (lies_in(edge, start_plane(frame)) || lies_in(edge, end_plane(frame, direction))) {
                edges.push_back(edge);
                break;
            }
        }
    }
    return edges;
}

std::vector<BendSection> bend_sections(const BODY* body, const BendFrame& frame, BendDirection direction,
                                       const Placement& placed) {
    const Plane start = start_plane(frame);
    std::vector<EDGE*> start_edges;
    for (EDGE* edge : edges_of(body)) {
        if (lies_in(edge, start, placed)) start_edges.push_back(edge);
    }
    const auto is_start = [&](const EDGE* edge) {
        return std::ranges::find(start_edges, edge) != start_edges.end();
    };
    std::vector<BendSection> sections;
    std::unordered_map<const FACE*, std::size_t> section_of;
    for (EDGE* edge : start_edges) {
        for (COEDGE* coedge : edge->coedges()) {
            FACE* face = coedge->face();
            if (!face || is_invariant(face, frame) || !is_past_start(face, frame, placed)) continue;
            if (!section_of.contains(face)) {
                const std::size_t index = sections.size();
                sections.emplace_back().members = flood(std::array{face}, frame, is_start);
                for (const FACE* member : sections.back().members) section_of[member] = index;
            }
            BendSection& section = sections[section_of.at(face)];
            if (std::ranges::find(section.seeds, face) == section.seeds.end()) section.seeds.push_back(face);
            if (std::ranges::find(section.start_edges, edge) == section.start_edges.end())
                section.start_edges.push_back(edge);
            section.start_coedges.push_back(coedge);
        }
    }
    (void)direction;
    return sections;
}

namespace {

/// Whether the point lies on the edge itself, not only on its curve's extension.
bool on_edge(const position& point, const EDGE* edge) {
    const curve* equation = edge->equation();
    if (!equation) return false;
    const curve_foot foot = equation->point_perp(point);
    return edge->curve_range().contains(foot.param) &&
           distance(point, foot.point) <= kOnPlane + edge->tolerance();
}

}  // namespace

std::vector<BendSection> picked_sections(std::vector<BendSection> sections,
                                         std::span<const position> points) {
    if (points.empty()) return sections;
    const auto picked = [&](const BendSection& section) {
        return std::ranges::any_of(points, [&](const position& point) {
            return std::ranges::any_of(section.start_edges, [&](const EDGE* edge) {
                return distance(point, edge->start()->coords()) <= kOnPlane ||
                       distance(point, edge->end()->coords()) <= kOnPlane || on_edge(point, edge);
            });
        });
    };
    std::erase_if(sections, [&](const BendSection& section) { return !picked(section); });
    return sections;
}

namespace {

/// Which part of the map each entity of the moving sections takes.
struct Regions {
    std::unordered_map<FACE*, Region> faces;
    std::unordered_map<EDGE*, Region> edges;
    std::unordered_map<VERTEX*, Region> vertices;
    std::vector<FACE*> face_order;
    std::vector<EDGE*> edge_order;
    std::vector<VERTEX*> vertex_order;
};

/// `placed` gives the points of an entity as the map finds them, where earlier steps of a composite map moved
/// them.
Regions regions_of(std::span<const BendSection> sections, const BendFrame& frame, BendDirection direction,
                   const Placement& placed = {}) {
    const Plane start = start_plane(frame);
    const Plane end = end_plane(frame, direction);
    std::vector<FACE*> seeds;
    for (const BendSection& section : sections) std::ranges::copy(section.seeds, std::back_inserter(seeds));
    const auto at_start = [&](const EDGE* edge) { return lies_in(edge, start, placed); };
    const auto at_either = [&](const EDGE* edge) {
        return lies_in(edge, start, placed) || lies_in(edge, end, placed);
    };

    Regions regions;
    for (FACE* face : flood(seeds, frame, at_either)) {
        regions.faces[face] = Region::kZone;
        regions.face_order.push_back(face);
    }
    for (FACE* face : flood(seeds, frame, at_start)) {
        if (regions.faces.try_emplace(face, Region::kBeyond).second) regions.face_order.push_back(face);
    }
    // Edges and vertices go with the faces that move; in either part where they meet, which agree there.
    const auto add_edge = [&](EDGE* edge, Region region) {
        const auto [it, added] = regions.edges.try_emplace(edge, region);
        if (added)
            regions.edge_order.push_back(edge);
        else if (region == Region::kZone)
            it->second = region;
    };
    for (FACE* face : regions.face_order) {
        for (EDGE* edge : edges_of(face)) add_edge(edge, regions.faces.at(face));
    }
    // The faces square to the axis that touch moving material are mapped along their boundary: their edges
    // that no moving face has lie where their points say.
    std::vector<FACE*> invariant;
    for (EDGE* edge : regions.edge_order) {
        for (COEDGE* coedge : edge->coedges()) {
            FACE* face = coedge->face();
            if (face && is_invariant(face, frame) && !regions.faces.contains(face)) {
                regions.faces[face] = Region::kInvariant;
                invariant.push_back(face);
            }
        }
    }
    for (FACE* face : invariant) {
        regions.face_order.push_back(face);
        for (EDGE* edge : edges_of(face)) {
            if (regions.edges.contains(edge)) continue;
            const position inside = inner_point_of(edge);
            const position at = placed ? placed(inside, edge) : inside;
            if (direction == BendDirection::kFold) {
                const double s = frame.local(at).x();
                if (s > kOnPlane)
                    add_edge(edge, s < frame.length() - kOnPlane ? Region::kZone : Region::kBeyond);
            } else if (start.distance(at) > kOnPlane) {
                add_edge(edge, end.distance(at) < -kOnPlane ? Region::kZone : Region::kBeyond);
            }
        }
    }
    for (EDGE* edge : regions.edge_order) {
        for (VERTEX* vertex : {edge->start(), edge->end()}) {
            const auto [it, added] = regions.vertices.try_emplace(vertex, regions.edges.at(edge));
            if (added)
                regions.vertex_order.push_back(vertex);
            else if (regions.edges.at(edge) == Region::kZone)
                it->second = Region::kZone;
        }
    }
    return regions;
}

gp_Trsf to_rigid(const transf& motion) {
    const std::optional<gp_Trsf> rigid = engine::to_similarity(motion);
    require(rigid.has_value(), error::kInvalidResult);
    return *rigid;
}

/// The map of one bend on engine geometry.
class Map {
public:
    Map(const BendFrame& frame, BendDirection direction)
        : m_frame(frame),
          m_direction(direction),
          m_end(frame.motion_at(frame.length())),
          m_rigid(to_rigid(direction == BendDirection::kFold ? m_end : m_end.inverse())) {}

    bool folds() const { return m_direction == BendDirection::kFold; }
    const gp_Trsf& rigid() const { return m_rigid; }
    /// What lies beyond the zone moves by this.
    transf rigid_motion() const { return folds() ? m_end : m_end.inverse(); }

    gp_Pnt image(const gp_Pnt& point, Region region) const {
        if (region == Region::kBeyond) return point.Transformed(m_rigid);
        const position at = from_engine(point);
        if (region == Region::kInvariant) {
            // Invariant faces span the parts; their points go where they lie.
            const std::optional<position> moved =
                folds() ? m_frame.folded(at)
                        : m_frame.unfolded(at, end_plane(m_frame, m_direction).distance(at) > 0);
            require(moved.has_value(), error::kUnsupported);
            return to_engine(*moved);
        }
        const std::optional<position> moved = folds() ? zone_folded(at) : m_frame.unfolded(at, false);
        require(moved.has_value(), error::kUnsupported);
        return to_engine(*moved);
    }

    /// The motion of the tangent frame at a point of the zone, before the map.
    transf motion_at(const position& point, Region region) const {
        if (region == Region::kBeyond) return folds() ? m_end : m_end.inverse();
        if (folds()) return m_frame.motion_at(m_frame.fold_distance(point));
        if (m_frame.conical()) return m_frame.motion_at(m_frame.flat_distance(point)).inverse();
        const std::optional<position> flat = m_frame.unfolded(point, false);
        return m_frame.motion_at(flat ? m_frame.local(*flat).x() : 0).inverse();
    }

    const BendFrame& frame() const { return m_frame; }

private:
    /// The zone's formula, carried a little past its ends so that points within tolerance of them agree.
    std::optional<position> zone_folded(const position& point) const {
        if (m_frame.conical()) return m_frame.folded(point);
        const vector at = m_frame.local(point);
        const double reach = m_frame.radius - at.y();
        if (reach <= resabs) return {};
        const double turn = at.x() / m_frame.radius;
        return m_frame.centre() +
               (m_frame.towards_centre * -std::cos(turn) + m_frame.into * std::sin(turn)) * reach +
               m_frame.axis() * at.z();
    }

    BendFrame m_frame;
    BendDirection m_direction;
    transf m_end;
    gp_Trsf m_rigid;
};

/// How a face's parameter curves follow its new surface.
enum class TraceRule {
    kKeep,     ///< The new surface has the old one's parameters.
    kProject,  ///< A plane: the curves are projected anew from the edges.
    kAffine,   ///< An affine change of parameters.
    kRefit,    ///< A surface of parameters of its own: the curves are projected onto it from the new edges.
};

struct AffineUV {
    double a11 = 1, a12 = 0, b1 = 0;
    double a21 = 0, a22 = 1, b2 = 0;
    gp_Pnt2d operator()(const gp_Pnt2d& uv) const {
        return {a11 * uv.X() + a12 * uv.Y() + b1, a21 * uv.X() + a22 * uv.Y() + b2};
    }
};

struct FaceImage {
    Handle(Geom_Surface) surface;
    TraceRule rule = TraceRule::kKeep;
    AffineUV affine;
    bool fitted = false;
};

struct Trace {
    TopoDS_Face face;
    TopoDS_Edge use;  ///< As the face holds it.
    Handle(Geom2d_Curve) curve;
    double first = 0;
    double last = 0;
};

gp_Dir to_dir(const unit_vector& v) { return {v.x(), v.y(), v.z()}; }

/// One bend of a composite map: its map and the part of it that each entity takes.
struct Step {
    const Map* map;
    const Regions* regions;
};

/// The parts of the steps that an entity takes, in the order of the steps.
struct Part {
    std::size_t step;
    Region region;
};
using Parts = std::vector<Part>;

class Mapper {
public:
    /// `restored` are the faces whose fold records give back their surface.
    Mapper(std::span<const Step> steps, const std::unordered_map<const FACE*, Handle(Geom_Surface)>& restored)
        : m_steps(steps), m_restored(restored) {}

    struct Fitted {
        FACE* face;
        /// Its surface before the map, the step whose zone fitted it, and the rigid motion of the steps
        /// after.
        Handle(Geom_Surface) source;
        std::size_t step;
        gp_Trsf after;
        transf motion_after;
    };
    const std::vector<Fitted>& fitted_faces() const { return m_fitted; }

    template <class Entity>
    Parts parts_of(Entity* entity) const {
        Parts parts;
        for (std::size_t i = 0; i < m_steps.size(); ++i) {
            const auto& found = regions_for(*m_steps[i].regions, entity);
            const auto it = found.find(const_cast<std::remove_const_t<Entity>*>(entity));
            if (it != found.end()) parts.push_back({i, it->second});
        }
        return parts;
    }

    Parts parts_of_entity(const ENTITY* entity) const {
        if (const auto* face = entity_cast<FACE>(entity)) return parts_of(face);
        if (const auto* edge = entity_cast<EDGE>(entity)) return parts_of(edge);
        if (const auto* vertex = entity_cast<VERTEX>(entity)) return parts_of(vertex);
        return {};
    }

    /// The image of a point through the parts, in order.
    gp_Pnt image(gp_Pnt point, const Parts& parts) const {
        for (const Part& part : parts) point = m_steps[part.step].map->image(point, part.region);
        return point;
    }

    /// The motion of the tangent frame at a point, through the parts in order.
    transf motion_at(position point, const Parts& parts) const {
        transf motion;
        for (const Part& part : parts) {
            // The frame's own motion carries the point on: it is the image in the zone, and stays defined
            // where a signature point of a face that spans the zone lies past it.
            const transf step = m_steps[part.step].map->motion_at(point, part.region);
            motion = motion * step;
            point = point * step;
        }
        return motion;
    }

    engine::Result run(const TopoDS_Shape& shape) {
        engine::Result copy = engine::working_copy(shape, /*share_geometry=*/false);
        const auto image_of = [&](const TopoDS_Shape& original) {
            return copy.provenance.images(original).at(0);
        };

        std::vector<std::pair<TopoDS_Face, FaceImage>> faces;
        std::vector<std::pair<TopoDS_Face, Parts>> face_parts;
        for (FACE* face : ordered(&Regions::face_order)) {
            const Parts parts = parts_of(face);
            const auto restored = m_restored.find(face);
            for (const TopoDS_Face& piece : engine::pieces_of(face)) {
                const TopoDS_Face target = TopoDS::Face(image_of(piece));
                if (restored != m_restored.end()) {
                    // A plane's curves are projected anew: its fit may have had parameters of its own.
                    const bool flat = !Handle(Geom_Plane)::DownCast(restored->second).IsNull();
                    FaceImage image{restored->second, flat ? TraceRule::kProject : TraceRule::kKeep, {}};
                    if (const std::optional<gp_Trsf> after = rigid_after(parts, 1))
                        image.surface = Handle(Geom_Surface)::DownCast(image.surface->Transformed(*after));
                    faces.emplace_back(target, image);
                } else {
                    faces.emplace_back(target, image_of_face(target, parts));
                    if (faces.back().second.fitted && (m_fitted.empty() || m_fitted.back().face != face))
                        m_fitted.push_back({face, BRep_Tool::Surface(target), parts.front().step,
                                            rigid_after(parts, 1).value_or(gp_Trsf()),
                                            motion_after(parts, 1)});
                }
                face_parts.emplace_back(target, parts);
            }
        }
        std::vector<std::pair<TopoDS_Edge, Parts>> edges;
        for (EDGE* edge : ordered(&Regions::edge_order)) {
            const Parts parts = parts_of(edge);
            for (const TopoDS_Edge& piece : engine::pieces_of(edge))
                edges.emplace_back(TopoDS::Edge(image_of(piece)), parts);
        }
        engine::ShapeSet touched;
        for (const auto& [edge, parts] : edges) touched.insert(edge);
        for (const auto& [face, image] : faces) {
            for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) touched.insert(it.Current());
        }
        const std::vector<Trace> traces = traces_of(copy.shape, touched);

        BRep_Builder builder;
        for (VERTEX* vertex : ordered(&Regions::vertex_order)) {
            const TopoDS_Vertex target = TopoDS::Vertex(image_of(engine::vertex_of(vertex)));
            builder.UpdateVertex(target, image(BRep_Tool::Pnt(target), parts_of(vertex)),
                                 BRep_Tool::Tolerance(target));
        }
        std::unordered_map<const TopoDS_TShape*, Parts> edge_parts;
        for (const auto& [edge, parts] : edges) edge_parts[edge.TShape().get()] = parts;
        // Seams are no EDGE, and go with their face where it moves.
        for (const auto& [face, parts] : face_parts) {
            Parts moving;
            std::ranges::copy_if(parts, std::back_inserter(moving),
                                 [](const Part& part) { return part.region != Region::kInvariant; });
            if (moving.empty()) continue;
            for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next())
                edge_parts.try_emplace(it.Current().TShape().get(), moving);
        }
        for (const TopoDS_Shape& shape_of_edge : touched) {
            const TopoDS_Edge edge = TopoDS::Edge(shape_of_edge);
            const auto found = edge_parts.find(edge.TShape().get());
            renew_curve(edge, found == edge_parts.end() ? Parts{} : found->second);
        }
        std::unordered_map<const TopoDS_TShape*, const FaceImage*> images;
        for (const auto& [face, image] : faces) {
            if (image.surface)
                builder.UpdateFace(face, image.surface, TopLoc_Location(), BRep_Tool::Tolerance(face));
            images[face.TShape().get()] = &image;
        }
        for (const Trace& trace : traces) {
            const auto found = images.find(trace.face.TShape().get());
            attach(trace, found == images.end() ? nullptr : found->second, traces);
        }
        for (const TopoDS_Shape& edge : touched) {
            BRepLib::SameParameter(TopoDS::Edge(edge), kSameParameter);
        }
        return copy;
    }

    /// The entities of all steps, each once, in the order of the steps.
    template <class Entity>
    std::vector<Entity*> ordered(std::vector<Entity*> Regions::*order) const {
        std::vector<Entity*> all;
        std::unordered_set<const Entity*> seen;
        for (const Step& step : m_steps) {
            for (Entity* entity : step.regions->*order) {
                if (seen.insert(entity).second) all.push_back(entity);
            }
        }
        return all;
    }

private:
    static constexpr double kSameParameter = 1e-7;

    static const std::unordered_map<FACE*, Region>& regions_for(const Regions& regions, const FACE*) {
        return regions.faces;
    }
    static const std::unordered_map<EDGE*, Region>& regions_for(const Regions& regions, const EDGE*) {
        return regions.edges;
    }
    static const std::unordered_map<VERTEX*, Region>& regions_for(const Regions& regions, const VERTEX*) {
        return regions.vertices;
    }

    /// The one rigid motion of the parts from `first` on, where each of them is rigid or leaves the surface
    /// as it is; none where there is no such part.
    std::optional<gp_Trsf> rigid_after(const Parts& parts, std::size_t first) const {
        std::optional<gp_Trsf> motion;
        for (std::size_t i = first; i < parts.size(); ++i) {
            if (parts[i].region == Region::kInvariant) continue;
            // A zone after another part would need the surface as that part left it.
            require(parts[i].region == Region::kBeyond, error::kUnsupported);
            const gp_Trsf& rigid = m_steps[parts[i].step].map->rigid();
            motion = motion ? rigid.Multiplied(*motion) : rigid;
        }
        return motion;
    }

    transf motion_after(const Parts& parts, std::size_t first) const {
        transf motion;
        for (std::size_t i = first; i < parts.size(); ++i) {
            if (parts[i].region == Region::kBeyond)
                motion = motion * m_steps[parts[i].step].map->rigid_motion();
        }
        return motion;
    }

    FaceImage image_of_face(const TopoDS_Face& face, const Parts& parts) const {
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        const Part& first = parts.front();
        const Map& map = *m_steps[first.step].map;
        FaceImage image;
        if (first.region == Region::kInvariant) {
            image = {nullptr, TraceRule::kProject, {}};
        } else if (first.region == Region::kBeyond) {
            image = {Handle(Geom_Surface)::DownCast(surface->Transformed(map.rigid())),
                     engine::is_plane(face) ? TraceRule::kProject : TraceRule::kKeep,
                     {}};
        } else if (std::optional<FaceImage> exact = map.folds() ? folded_exactly(map, face, surface)
                                                                : unfolded_exactly(map, face, surface)) {
            image = *exact;
        } else if (std::optional<FaceImage> polar = fitted_about_axis(map, face, surface)) {
            image = *polar;
        } else {
            image = fitted(map, face, surface);
        }
        if (const std::optional<gp_Trsf> after = rigid_after(parts, 1)) {
            const Handle(Geom_Surface) moved = image.surface ? image.surface : surface;
            image.surface = Handle(Geom_Surface)::DownCast(moved->Transformed(*after));
        }
        return image;
    }

    /// A plane along the axis at a constant depth folds into a cylinder about it, with parameters that are an
    /// affine change of the plane's; a plane across the zone turns about the axis.
    std::optional<FaceImage> folded_exactly(const Map& m_map, const TopoDS_Face& face,
                                            const Handle(Geom_Surface) & surface) const {
        const Handle(Geom_Plane) flat = Handle(Geom_Plane)::DownCast(surface);
        if (flat.IsNull()) return {};
        const BendFrame& frame = m_map.frame();
        const gp_Ax3 place = flat->Position();
        const unit_vector normal = from_engine(place.Direction());
        const unit_vector axis = frame.axis();
        if (frame.conical()) return folded_into_cone(frame, normal, from_engine(place.Location()));
        if (biparallel(normal, frame.towards_centre, 1e-9)) {
            const vector origin = frame.local(from_engine(place.Location()));
            const vector x = from_engine(gp_Vec(place.XDirection()));
            const vector y = from_engine(gp_Vec(place.YDirection()));
            const double reach = frame.radius - origin.y();
            if (reach <= resabs) return {};
            // The cylinder's own normal points away from the axis; where the plane's points to it, the
            // parameters turn the other way.
            const bool inward = dot(normal, frame.towards_centre) > 0;
            gp_Ax3 frame3(to_engine(frame.centre()), to_dir(axis), to_dir(-frame.towards_centre));
            if (inward) frame3.YReverse();
            const double sense = inward ? -1 : 1;
            AffineUV uv;
            uv.a11 = sense * dot(x, frame.into) / frame.radius;
            uv.a12 = sense * dot(y, frame.into) / frame.radius;
            uv.b1 = sense * origin.x() / frame.radius;
            uv.a21 = dot(x, axis);
            uv.a22 = dot(y, axis);
            uv.b2 = origin.z();
            return FaceImage{new Geom_CylindricalSurface(frame3, reach), TraceRule::kAffine, uv};
        }
        if (biparallel(normal, frame.into, 1e-9)) {
            const position root = from_engine(place.Location());
            const transf motion = m_map.motion_at(root, Region::kZone);
            return FaceImage{
                new Geom_Plane(m_map.image(place.Location(), Region::kZone), to_dir(normal * motion)),
                TraceRule::kProject,
                {}};
        }
        (void)face;
        return {};
    }

    /// A plane of a cone's frame that lies along the sheet folds into a cone about the axis with the zone's
    /// half angle: the one through where it meets the start plane under the root. Its parameter curves are
    /// projected anew.
    static std::optional<FaceImage> folded_into_cone(const BendFrame& frame, const unit_vector& normal,
                                                     const position& on_plane) {
        const Apex apex = apex_of(frame);
        if (!biparallel(normal, apex.normal, 1e-9)) return {};
        const position start = frame.root + apex.normal * dot(on_plane - frame.root, apex.normal);
        const position foot = frame.centre() + frame.axis() * dot(start - frame.centre(), frame.axis());
        const vector radial = start - foot;
        if (radial.len() <= resabs) return {};
        // The first parameter turns with the fold from the start, so that the face's curves stay within one
        // period; the cone's own normal points away from the axis unless the plane's points to it.
        const bool outward = dot(normal, radial) > 0;
        gp_Ax3 place(to_engine(foot), to_dir(outward ? frame.axis() : -frame.axis()),
                     to_dir(normalise(radial)));
        if (!outward) place.YReverse();
        return FaceImage{
            new Geom_ConicalSurface(place, std::atan(outward ? frame.slope : -frame.slope), radial.len()),
            TraceRule::kRefit,
            {}};
    }

    /// A cylinder about the axis unrolls into a plane at a constant depth, and a plane through the axis turns
    /// square to the sheet.
    std::optional<FaceImage> unfolded_exactly(const Map& m_map, const TopoDS_Face& face,
                                              const Handle(Geom_Surface) & surface) const {
        const BendFrame& frame = m_map.frame();
        const unit_vector axis = frame.axis();
        const std::optional<engine::FacePoint> inside = engine::inner_point(face);
        if (!inside) return {};
        const position at = from_engine(inside->point);
        const std::optional<position> flat = frame.unfolded(at, false);
        if (!flat) return {};
        if (frame.conical()) {
            if (std::optional<FaceImage> image = developed_exactly(m_map, face, surface, *inside))
                return image;
        }
        if (const Handle(Geom_CylindricalSurface) round = Handle(Geom_CylindricalSurface)::DownCast(surface);
            !round.IsNull() && !frame.conical()) {
            const gp_Ax1 line = round->Axis();
            const position on_axis = from_engine(line.Location());
            if (!biparallel(from_engine(line.Direction()), axis, 1e-9) ||
                cross(on_axis - frame.centre(), axis).len() > kOnPlane)
                return {};
            // The surface's own normal, not the face's, decides the plane's.
            gp_Pnt point;
            gp_Vec du, dv;
            round->D1(inside->uv.X(), inside->uv.Y(), point, du, dv);
            const vector own = from_engine(du.Crossed(dv));
            const bool outward = dot(own, at - frame.centre()) > 0;
            const position root = frame.root + frame.towards_centre * (frame.radius - round->Radius());
            return FaceImage{new Geom_Plane(to_engine(root),
                                            to_dir(outward ? -frame.towards_centre : frame.towards_centre)),
                             TraceRule::kProject,
                             {}};
        }
        if (const Handle(Geom_Plane) flat_surface = Handle(Geom_Plane)::DownCast(surface);
            !flat_surface.IsNull()) {
            const unit_vector normal = from_engine(flat_surface->Position().Direction());
            const vector offset = at - frame.centre();
            const vector radial = offset - axis * dot(offset, axis);
            if (!perpendicular(normal, axis, 1e-9) || !perpendicular(normal, radial, 1e-9)) return {};
            const transf motion = m_map.motion_at(at, Region::kZone);
            return FaceImage{
                new Geom_Plane(to_engine(*flat), to_dir(normal * motion)), TraceRule::kProject, {}};
        }
        return {};
    }

    /// A cone about a cone's axis with the zone's half angle develops into a plane: the one through the image
    /// of a point of the face, square to its image of the surface's normal there, where the face's corners
    /// and middles map into it too.
    std::optional<FaceImage> developed_exactly(const Map& m_map, const TopoDS_Face& face,
                                               const Handle(Geom_Surface) & surface,
                                               const engine::FacePoint& inside) const {
        if (Handle(Geom_ConicalSurface)::DownCast(surface).IsNull()) return {};
        gp_Pnt point;
        gp_Vec du, dv;
        surface->D1(inside.uv.X(), inside.uv.Y(), point, du, dv);
        const gp_Vec own = du.Crossed(dv);
        if (own.Magnitude() <= resnor) return {};
        const position at = from_engine(inside.point);
        const transf motion = m_map.motion_at(at, Region::kZone);
        const position root = from_engine(m_map.image(inside.point, Region::kZone));
        const unit_vector normal = normalise(from_engine(own) * motion);
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);
        for (const double u : {u0, (u0 + u1) / 2, u1}) {
            for (const double v : {v0, (v0 + v1) / 2, v1}) {
                const position there = from_engine(m_map.image(surface->Value(u, v), Region::kZone));
                if (std::abs(dot(there - root, normal)) > resabs) return {};
            }
        }
        return FaceImage{new Geom_Plane(to_engine(root), to_dir(normal)), TraceRule::kProject, {}};
    }

    /// A plane square to a cone's axis, which holds the axis where the face does not, in the distance from
    /// the axis and the turn about it: the image is smooth in those, and in the plane's own parameters it is
    /// not where the axis pierces it. Fitted over the face's edges; their parameter curves are projected
    /// anew.
    std::optional<FaceImage> fitted_about_axis(const Map& m_map, const TopoDS_Face& face,
                                               const Handle(Geom_Surface) & surface) const {
        const BendFrame& frame = m_map.frame();
        const Handle(Geom_Plane) flat = Handle(Geom_Plane)::DownCast(surface);
        if (!frame.conical() || flat.IsNull()) return {};
        const unit_vector normal = from_engine(flat->Position().Direction());
        const unit_vector axis = frame.axis();
        if (!biparallel(normal, axis, 1e-9)) return {};
        const position centre =
            frame.centre() + axis * dot(from_engine(flat->Position().Location()) - frame.centre(), axis);
        const unit_vector out = -frame.towards_centre;
        double rho0 = 0, rho1 = 0, phi0 = 0, phi1 = 0;
        bool any = false;
        const double gap = (2 * std::numbers::pi - frame.angle) / 2;
        for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
            double first, last;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(TopoDS::Edge(it.Current()), first, last);
            if (curve.IsNull()) continue;
            for (int i = 0; i <= 16; ++i) {
                const vector offset = from_engine(curve->Value(first + (last - first) * i / 16)) - centre;
                const double rho = std::hypot(dot(offset, out), dot(offset, frame.into));
                double phi = std::atan2(dot(offset, frame.into), dot(offset, out));
                if (phi < -gap) phi += 2 * std::numbers::pi;
                rho0 = any ? std::min(rho0, rho) : rho;
                rho1 = any ? std::max(rho1, rho) : rho;
                phi0 = any ? std::min(phi0, phi) : phi;
                phi1 = any ? std::max(phi1, phi) : phi;
                any = true;
            }
        }
        if (!any || rho0 <= resabs || rho1 - rho0 <= resabs || phi1 - phi0 <= resnor) return {};
        const double margin_rho = 0.02 * (rho1 - rho0);
        const double margin_phi = 0.02 * (phi1 - phi0);
        rho0 = std::max(rho0 - margin_rho, rho0 / 2);
        rho1 += margin_rho;
        phi0 -= margin_phi;
        phi1 += margin_phi;
        // The parameters run so that the fit's normal is the plane's.
        const bool along_axis = dot(normal, axis) > 0;
        const auto point = [&](double rho, double phi) {
            return m_map.image(to_engine(centre + (out * std::cos(phi) + frame.into * std::sin(phi)) * rho),
                               Region::kZone);
        };
        const SurfaceFunction image =
            along_axis ? SurfaceFunction(point)
                       : SurfaceFunction([&](double phi, double rho) { return point(rho, phi); });
        const Handle(Geom_BSplineSurface) fit = along_axis
                                                    ? fit_surface(image, {rho0, rho1, {}}, {phi0, phi1, {}})
                                                    : fit_surface(image, {phi0, phi1, {}}, {rho0, rho1, {}});
        return FaceImage{Handle(Geom_Surface)(fit), TraceRule::kRefit, {}, /*fitted=*/true};
    }

    /// The exact image of the surface over the face, fitted in its own parameters.
    FaceImage fitted(const Map& m_map, const TopoDS_Face& face, const Handle(Geom_Surface) & surface) const {
        double u0, u1, v0, v1;
        BRepTools::UVBounds(face, u0, u1, v0, v1);

        const double du = 0.02 * (u1 - u0);
        const double dv = 0.02 * (v1 - v0);
        double su0, su1, sv0, sv1;
        surface->Bounds(su0, su1, sv0, sv1);
        const auto widen = [](double low, double high, double margin, double least, double most,
                              bool periodic) {
            // A periodic direction keeps its seam where it was, so that the fit closes up as the face does.
            return periodic ? std::pair{low, high}
                            : std::pair{std::max(low - margin, least), std::min(high + margin, most)};
        };
        const auto [ua, ub] = widen(u0, u1, du, su0, su1, surface->IsUPeriodic());
        const auto [va, vb] = widen(v0, v1, dv, sv0, sv1, surface->IsVPeriodic());
        const SurfaceFunction image = [&](double u, double v) {
            return m_map.image(surface->Value(u, v), Region::kZone);
        };
        const Handle(Geom_BSplineSurface) fit = fit_surface(image, {ua, ub, {}}, {va, vb, {}});
        // The face's parameter curves close up modulo the period, so the fit must have it too.
        if (surface->IsUPeriodic() && std::abs(ub - ua - surface->UPeriod()) < resnor && fit->IsUClosed())
            fit->SetUPeriodic();
        if (surface->IsVPeriodic() && std::abs(vb - va - surface->VPeriod()) < resnor && fit->IsVClosed())
            fit->SetVPeriodic();
        return {Handle(Geom_Surface)(fit), TraceRule::kKeep, {}, /*fitted=*/true};
    }

    void renew_curve(const TopoDS_Edge& edge, const Parts& parts) const {
        if (BRep_Tool::Degenerated(edge)) return;
        double first, last;
        const Handle(Geom_Curve) original = BRep_Tool::Curve(edge, first, last);
        const double tolerance = BRep_Tool::Tolerance(edge);
        auto& curves = static_cast<BRep_TEdge&>(*edge.TShape()).ChangeCurves();
        curves.Clear();
        BRep_Builder builder;
        const TopoDS_Edge forward = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
        if (original.IsNull()) return;
        const bool rigid =
            std::ranges::all_of(parts, [](const Part& part) { return part.region == Region::kBeyond; });
        if (parts.empty()) {
            builder.UpdateEdge(forward, original, tolerance);
            builder.Range(forward, first, last, /*Only3d=*/true);
        } else if (rigid) {
            gp_Trsf motion;
            for (const Part& part : parts) motion = m_steps[part.step].map->rigid().Multiplied(motion);
            builder.UpdateEdge(forward, Handle(Geom_Curve)::DownCast(original->Transformed(motion)),
                               tolerance);
            builder.Range(forward, first, last, /*Only3d=*/true);
        } else {
            const FittedCurve image = fit_curve(
                [&](double t) { return this->image(original->Value(first + t * (last - first)), parts); });
            builder.UpdateEdge(forward, image.curve, tolerance);
            builder.Range(forward, image.first, image.last, /*Only3d=*/true);
        }
        builder.SameParameter(forward, false);
        builder.SameRange(forward, false);
    }

    /// Every use of the touched edges on every face, before anything changes.
    static std::vector<Trace> traces_of(const TopoDS_Shape& shape, const engine::ShapeSet& touched) {
        std::vector<Trace> traces;
        for (TopExp_Explorer faces(shape, TopAbs_FACE); faces.More(); faces.Next()) {
            // Uses as the face's own sense sees them, which is how the builder takes a seam's two curves.
            const TopoDS_Face face = TopoDS::Face(faces.Current().Oriented(TopAbs_FORWARD));
            for (TopExp_Explorer it(face, TopAbs_EDGE); it.More(); it.Next()) {
                const TopoDS_Edge use = TopoDS::Edge(it.Current());
                if (!touched.contains(use)) continue;
                Trace trace{face, use, nullptr, 0, 0};
                trace.curve = BRep_Tool::CurveOnSurface(use, face, trace.first, trace.last);
                traces.push_back(trace);
            }
        }
        return traces;
    }

    static Handle(Geom2d_Curve) affine_image(const Trace& trace, const AffineUV& uv) {
        const Handle(Geom2d_BSplineCurve) spline =
            Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(trace.curve, trace.first, trace.last));
        for (int i = 1; i <= spline->NbPoles(); ++i) spline->SetPole(i, uv(spline->Pole(i)));
        return Handle(Geom2d_Curve)(spline);
    }

    /// Puts a use's parameter curve back on its face, which may have a new surface.
    static void attach(const Trace& trace, const FaceImage* image, const std::vector<Trace>& traces) {
        BRep_Builder builder;
        const TopoDS_Edge& use = trace.use;
        const double tolerance = BRep_Tool::Tolerance(use);
        const TraceRule rule = image ? image->rule : TraceRule::kKeep;
        if (rule == TraceRule::kRefit) {
            double first, last;
            const Handle(Geom_Curve) curve = BRep_Tool::Curve(use, first, last);
            if (curve.IsNull()) return;
            double reached = tolerance;
            const Handle(Geom2d_Curve) trace_curve =
                GeomProjLib::Curve2d(curve, first, last, image->surface, reached);
            require(!trace_curve.IsNull(), error::kFailed);
            builder.UpdateEdge(use, trace_curve, trace.face, tolerance);
            builder.Range(use, trace.face, first, last);
            return;
        }
        if (rule == TraceRule::kProject) {
            if (engine::is_plane(trace.face) && trace.use.Orientation() != TopAbs_REVERSED) {
                BRepLib::BuildPCurveForEdgeOnPlane(use, trace.face);
            } else if (engine::is_plane(trace.face)) {
                BRepLib::BuildPCurveForEdgeOnPlane(TopoDS::Edge(use.Reversed()), trace.face);
            }
            return;
        }
        if (trace.curve.IsNull()) return;
        // A seam has a use each way on one face.
        const Trace* other = nullptr;
        for (const Trace& candidate : traces) {
            if (&candidate != &trace && candidate.face.IsSame(trace.face) && candidate.use.IsSame(use))
                other = &candidate;
        }
        if (other && use.Orientation() == TopAbs_REVERSED) return;
        Handle(Geom2d_Curve) curve = trace.curve;
        double first = trace.first, last = trace.last;
        if (rule == TraceRule::kAffine) {
            curve = affine_image(trace, image->affine);
            first = curve->FirstParameter();
            last = curve->LastParameter();
        }
        if (other) {
            Handle(Geom2d_Curve) second = other->curve;
            if (rule == TraceRule::kAffine) second = affine_image(*other, image->affine);
            builder.UpdateEdge(TopoDS::Edge(use.Oriented(TopAbs_FORWARD)), curve, second, trace.face,
                               tolerance);
        } else {
            builder.UpdateEdge(use, curve, trace.face, tolerance);
        }
        builder.Range(use, trace.face, first, last);
    }

    std::span<const Step> m_steps;
    const std::unordered_map<const FACE*, Handle(Geom_Surface)>& m_restored;
    std::vector<Fitted> m_fitted;
};

void tell_motions(BODY* body, const Mapper& mapper,
                  const std::unordered_map<const ENTITY*, position>& signatures) {
    engine::HandEdit edit(body);
    const auto tell = [&](ENTITY* entity, Parts parts) {
        const transf motion = mapper.motion_at(signatures.at(entity), parts);
        if (!motion.is_identity()) edit.transform_alone(entity, motion);
    };
    for (FACE* face : mapper.ordered(&Regions::face_order)) {
        Parts parts = mapper.parts_of(face);
        for (Part& part : parts) {
            if (part.region == Region::kInvariant) part.region = Region::kZone;
        }
        tell(face, parts);
    }
    for (EDGE* edge : mapper.ordered(&Regions::edge_order)) tell(edge, mapper.parts_of(edge));
    for (VERTEX* vertex : mapper.ordered(&Regions::vertex_order)) tell(vertex, mapper.parts_of(vertex));
    edit.finish();
}

void require_before_axis(const Regions& regions, const BendFrame& frame, BendDirection direction) {
    if (direction == BendDirection::kUnfold) return;
    if (frame.conical()) {
        for (const auto& [vertex, region] : regions.vertices) {
            if (region == Region::kZone)
                require(frame.folded(vertex->coords()).has_value(), error::kUnsupported);
        }
        return;
    }
    for (const auto& [vertex, region] : regions.vertices) {
        if (region == Region::kZone)
            require(frame.local(vertex->coords()).y() < frame.radius - resabs, error::kUnsupported);
    }
}

}  // namespace

std::vector<MappedZone> map_steps(BODY* body, BendDirection direction, std::span<const BendStep> steps,
                                  const BendMapOptions& options) {
    std::vector<MappedZone> zones(steps.size());
    std::vector<Regions> regions;
    std::vector<Map> maps;
    regions.reserve(steps.size());
    maps.reserve(steps.size());
    // The steps already planned are seen through spans and pointers: none of these may grow past its room.
    std::vector<Step> plan;
    plan.reserve(steps.size());
    std::unordered_map<const FACE*, Handle(Geom_Surface)> restored;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const BendStep& step = steps[i];
        require(step.frame.is_valid(), error::kBadArgument);
        // Each step sees the body where the steps before it left it, as a map of its own would.
        const Mapper before(plan, restored);
        const Placement placed = [&](const position& at, const ENTITY* entity) {
            return from_engine(before.image(to_engine(at), before.parts_of_entity(entity)));
        };
        const std::vector<BendSection> sections = step.sections ? step.sections(placed) : step.found;
        if (sections.empty()) continue;
        regions.push_back(regions_of(sections, step.frame, direction, placed));
        maps.emplace_back(step.frame, direction);
        plan.push_back({&maps.back(), &regions.back()});
        const Regions& found = regions.back();
        MappedZone& zone = zones[i];
        zone.sections = sections;
        const Plane end = end_plane(step.frame, direction);
        for (const BendSection& section : sections) {
            for (EDGE* edge : section.start_edges) {
                if (std::ranges::find(zone.start_edges, edge) == zone.start_edges.end())
                    zone.start_edges.push_back(edge);
            }
        }
        for (FACE* face : found.face_order) {
            if (found.faces.at(face) != Region::kZone) continue;
            zone.faces.push_back(face);
            for (EDGE* edge : edges_of(face)) {
                if (lies_in(edge, end, placed) &&
                    std::ranges::find(zone.end_edges, edge) == zone.end_edges.end())
                    zone.end_edges.push_back(edge);
            }
            // A face that the inverse of this map fitted gets its very surface back.
            const std::optional<FoldRecord> record = find_fold_record(face);
            if (record && record->made_by != direction && same_bend(record->frame, step.frame))
                restored.emplace(face, record->source);
        }
        require_before_axis(found, step.frame, direction);
    }
    if (plan.empty()) return zones;
    const Mapper mapper(plan, restored);

    // Where each entity lay decides the motion that its attributes hear.
    std::unordered_map<const ENTITY*, position> signatures;
    for (FACE* face : mapper.ordered(&Regions::face_order)) signatures[face] = inner_point_of(face);
    for (EDGE* edge : mapper.ordered(&Regions::edge_order)) signatures[edge] = inner_point_of(edge);
    for (VERTEX* vertex : mapper.ordered(&Regions::vertex_order)) signatures[vertex] = vertex->coords();

    const TopoDS_Shape shape = engine::shape_of(body);
    Mapper running(plan, restored);
    const engine::Result result = engine::guarded([&] { return running.run(shape); });
    engine::check(result.shape, error::kInvalidResult);
    if (options.refuse_crossings) {
        const std::optional<std::vector<engine::ShapePair>> crossing = engine::crossings(result.shape);
        require(crossing.has_value() && crossing->empty(), kSelfCrossingBend);
    }
    engine::commit(body, result.shape, result.provenance);
    tell_motions(body, mapper, signatures);
    for (const Mapper::Fitted& fitted : running.fitted_faces()) {
        const BendFrame& frame = plan[fitted.step].map->frame();
        set_fold_record(fitted.face,
                        {Handle(Geom_Surface)::DownCast(fitted.source->Transformed(fitted.after)),
                         frame.moved(fitted.motion_after), direction});
    }
    return zones;
}

MappedZone map_sections(BODY* body, const BendFrame& frame, BendDirection direction,
                        std::span<const BendSection> sections, const BendMapOptions& options) {
    const BendStep step{frame, {}, {sections.begin(), sections.end()}};
    return map_steps(body, direction, std::span(&step, 1), options).front();
}

}  // namespace VEK::ops
