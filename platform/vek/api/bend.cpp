/*
 * Folds flat material of a body about given bends, and unfolds bent material again. Both
 * directions collect `bend_frame`s from explicit values, faces or flat-bend records and apply them
 * in `compute`, where `map_outwards` orders them and maps their sections from the outermost bend
 * inwards. An unbend made for a refold leaves a flat-bend record on the faces it flattened, from
 * which a later fold rebuilds the bend and then removes the record. Results are gathered in locals
 * and stored once the recorded call has succeeded, so the getters describe the last successful
 * `compute`.
 */
#include "platform/vek/api/bend.h"

#include <algorithm>
#include <functional>
#include <numbers>
#include <optional>
#include <unordered_map>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/flatBend.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bendMap.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/imprint.h"
#include "platform/vek/ops/primitives.h"
#include "platform/vek/ops/sharpBend.h"
#include "platform/vek/ops/transform.h"

namespace VEK {

namespace {

ops::BendFrame frame_of(const bend_frame& bend) {
    return {bend.root, bend.into, bend.towards_centre, bend.radius, bend.angle, bend.slope};
}

bend_frame make_bend(const unit_vector& into, double radius, const position& root,
                     const unit_vector& towards_centre, double angle, std::uint64_t count,
                     const position* points) {
    bend_frame bend{into, radius, root, towards_centre, angle, {}};
    // With null `points` the list stays empty, whatever `count` says.
    if (points) bend.points.assign(points, points + count);
    return bend;
}

/// Bends further out go first, while those nearer the side that stays have not moved them yet.
std::vector<std::size_t> outwards_order(const std::vector<bend_frame>& bends) {
    std::vector<std::size_t> order(bends.size());
    std::vector<int> depth(bends.size(), 0);
    for (std::size_t i = 0; i < bends.size(); ++i) {
        order[i] = i;
        for (std::size_t j = 0; j < bends.size(); ++j) {
            // The depth of a bend is the number of other bends whose frame puts its root at a
            // local x above `resabs`. If bend 1 lies beyond bend 0, and bend 2 beyond both, the
            // depths are 0, 1, 2 and the order is 2, 1, 0. The sort is stable, so bends of equal
            // depth keep the order in which they were set.
            if (i != j && frame_of(bends[j]).local(bends[i].root).x() > resabs) ++depth[i];
        }
    }
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
    return order;
}

/// The outward normal of a flat face.
std::optional<unit_vector> flat_normal(const FACE* face) {
    const auto* flat = dynamic_cast<const plane*>(face->equation());
    if (!flat) return {};
    return face->reversed() ? -flat->normal() : flat->normal();
}

/// The surface type of a cone's bend in a flat-bend record, as the unfold writes it.
constexpr int kConeBend = 2;

/// A cone's bend from its flat-bend record. Flat, its zone is a sector: the extent planes meet along the
/// normal through the apex at the sector's angle, which is the turn times the sine of the half angle. The
/// layer that keeps its length lies where its distance from that line times the half angle's tangent exceeds
/// the inner radius by as much as it lies from the inner face.
std::optional<bend_frame> cone_from_record(FACE* face, const EDGE* edge, const unit_vector& normal,
                                           const flat_bend_record& record) {
    const position mid = edge->equation()->evaluate(edge->curve_range().mid());
    const double to_first = std::abs(dot(mid - record.first_point, record.first_normal));
    const double to_second = std::abs(dot(mid - record.second_point, record.second_normal));
    // The extent plane nearer the edge's middle is the side that stays, and a tie goes to the
    // first. The choice decides which way the bend runs, so the other plane's point and normal
    // become `other` and `onward`.
    const bool first_stays = to_first <= to_second;
    const position stay = first_stays ? record.first_point : record.second_point;
    const unit_vector into = first_stays ? record.first_normal : record.second_normal;
    const position other = first_stays ? record.second_point : record.first_point;
    const unit_vector onward = first_stays ? record.second_normal : record.first_normal;
    // Both extent normals point into the zone, so parallel planes have a dot product of -1 and a
    // sector of 0, which is no cone and is refused below. The clamp keeps a rounding error such as
    // -1.0000001 from turning the arc cosine into NaN.
    const double sector = std::acos(std::clamp(-dot(into, onward), -1.0, 1.0));
    // A sector of 0.5 with a turn of 1 gives a sine of 0.5, thus a half angle of 30 degrees and a
    // tangent of about 0.577. A sine of 1 or more has no half angle, and close to 1 the division
    // below would blow up.
    const double sine = sector / record.angle;
    if (sector <= resnor || sine >= 1 - resnor) return {};
    const double tangent = sine / std::sqrt(1 - sine * sine);
    // Where the junction lines meet on the face: its apex.
    const vector along_cross = cross(normal, into);
    if (along_cross.len() <= resnor || !perpendicular(onward, normal, 1e-9)) return {};
    const unit_vector ruling_line = normalise(along_cross);
    // The edge's middle, moved square onto the plane that stays. From here the ruling line runs
    // within both that plane and the face.
    const position on_face = mid - into * dot(mid - stay, into);
    const double denominator = dot(ruling_line, onward);
    // The ruling line is parallel to the other extent plane, so the two never meet and there is no
    // apex.
    if (std::abs(denominator) <= resnor) return {};
    const position face_apex = on_face + ruling_line * (dot(other - on_face, onward) / denominator);
    const vector from_apex = on_face - face_apex;
    if (from_apex.len() <= resabs) return {};
    // Only the part of the recorded direction that is square to `into` counts, so that `towards`
    // lies in the plane that stays. If nothing is left, the side of the centre is unknown.
    const vector across = record.towards_centre - into * dot(record.towards_centre, into);
    if (across.len() <= resnor) return {};
    const unit_vector towards = normalise(across);
    // The distance from the apex times the tangent is the radius of the layer that keeps its
    // length. At a distance of 10 with a tangent of 0.577 that is 5.77, and an inner radius of 5
    // leaves a depth of 0.77.
    const double neutral_depth = from_apex.len() * tangent - record.inner_radius;
    if (neutral_depth <= -resabs) return {};
    double inner_offset = 0;
    // A normal that points away from the centre marks the outer face. The inner one then lies a
    // whole thickness further on, which is the depth divided by the k factor; without a k factor
    // the thickness cannot be found.
    if (dot(normal, towards) < 0) {
        if (record.k_factor <= resnor) return {};
        inner_offset = neutral_depth / record.k_factor;
    }
    // Apex and root move by the same vector, from the face onto the layer that keeps its length,
    // so the ruling between them keeps its direction.
    const vector shift = towards * (inner_offset - neutral_depth);
    const position root = on_face + shift;
    const position apex = face_apex + shift;
    const unit_vector ruling = normalise(root - apex);
    // The axis starts at the apex and leans from the ruling towards the centre by the half angle.
    // The sine and its matching cosine weigh two unit vectors that are square to each other, so
    // the sum has unit length already.
    const unit_vector axis = normalise(ruling * std::sqrt(1 - sine * sine) + towards * sine);
    // The root dropped square onto the axis; its distance from there is the bend's radius at the
    // root.
    const position foot = apex + axis * dot(root - apex, axis);
    const double radius = distance(foot, root);
    if (radius <= resabs) return {};
    const unit_vector to_axis = normalise(foot - root);
    bend_frame bend{into, radius, root, to_axis, record.angle, {}, {face}};
    // The axis points away from the apex, the way the cone widens. The slope is therefore positive
    // if the radius grows along the cross product of `into` and `to_axis`, and negative if it
    // shrinks that way.
    bend.slope = tangent * (dot(axis, cross(into, to_axis)) > 0 ? 1 : -1);
    return bend;
}

/// The bend that a flat-bend record describes, the extent plane nearer `edge` staying.
std::optional<bend_frame> frame_from_record(FACE* face, const EDGE* edge, const flat_bend_record& record) {
    const std::optional<unit_vector> normal = flat_normal(face);
    // Every refusal here and below gives an empty result, which `set_bend` reports as
    // `kUnsupported`.
    if (!normal || !edge->equation() || record.angle <= resnor) return {};
    if (record.surface_type == kConeBend) return cone_from_record(face, edge, *normal, record);
    const position mid = edge->equation()->evaluate(edge->curve_range().mid());
    const double to_first = std::abs(dot(mid - record.first_point, record.first_normal));
    const double to_second = std::abs(dot(mid - record.second_point, record.second_normal));
    const bool first_stays = to_first <= to_second;
    const position stay = first_stays ? record.first_point : record.second_point;
    const unit_vector into = first_stays ? record.first_normal : record.second_normal;
    const position other = first_stays ? record.second_point : record.first_point;
    const double length = std::abs(dot(other - stay, into));
    // Flat, the zone is as long as the arc it came from, so its length divided by the turn gives
    // the radius of the layer that keeps its length: a length of 3 and a turn of 1.5 give a radius
    // of 2.
    const double radius = length / record.angle;
    const vector across = record.towards_centre - into * dot(record.towards_centre, into);
    // The layer that keeps its length cannot lie inside the inner face, so a smaller radius means
    // that the record and its planes do not agree.
    if (across.len() <= resnor || radius <= record.inner_radius - resabs) return {};
    const unit_vector towards = normalise(across);
    // The layer that keeps its length lies radius - inner radius from the inner face, away from the centre.
    const double neutral_depth = radius - record.inner_radius;
    double inner_offset = 0;
    if (dot(*normal, towards) < 0) {
        // The outer face: the inner one lies a thickness towards the centre.
        if (record.k_factor <= resnor) return {};
        inner_offset = neutral_depth / record.k_factor;
    }
    const position on_face = mid - into * dot(mid - stay, into);
    // The root lies on the layer that keeps its length, whichever face the record was read from.
    // With a radius of 3, an inner radius of 2 and a k factor of 0.5, the depth is 1 and the
    // thickness 2: from the inner face the root moves 1 away from the centre, from the outer face
    // 1 towards it.
    const position root = on_face + towards * (inner_offset - neutral_depth);
    bend_frame bend{into, radius, root, towards, record.angle, {}, {face}};
    // A strip of no inner radius folds back into a sharp edge.
    if (record.inner_radius <= resabs) {
        if (record.k_factor <= resnor) return {};
        bend.sharp = true;
        // Without an inner radius the depth equals the radius, so the radius divided by the k
        // factor is the thickness.
        bend.thickness = radius / record.k_factor;
    }
    return bend;
}

/// Whether the section's material, reached from its seeds, holds one of the faces.
bool holds_any(const ops::BendSection& section, const std::vector<FACE*>& faces) {
    return std::ranges::any_of(
        section.members, [&](const FACE* member) { return std::ranges::find(faces, member) != faces.end(); });
}

void require_valid(const std::vector<bend_frame>& bends) {
    require(!bends.empty(), error::kBadArgument);
    for (const bend_frame& bend : bends) require(frame_of(bend).is_valid(), error::kBadArgument);
}

/// Maps each bend's sections, the outermost bend first, in one pass: each bend's sections are found on the
/// body as it was, after `before_sections` for every bend. A failure undoes all of it with the call.
void map_outwards(BODY* body, const std::vector<bend_frame>& bends, ops::BendDirection direction,
                  bool refuse_crossings,
                  const std::function<void(std::span<const ops::BendFrame>)>& before_sections,
                  const std::function<void(std::size_t, const std::vector<ops::BendSection>&,
                                           const ops::MappedZone&)>& after_map) {
    require_alive(body);
    require_valid(bends);
    // The sections and the zones are worked out on the body's geometry, so its transform has to be
    // applied before the first of them.
    ops::bake_transform(body);
    const std::vector<std::size_t> order = outwards_order(bends);
    if (before_sections) {
        std::vector<ops::BendFrame> frames;
        for (const std::size_t index : order) frames.push_back(frame_of(bends[index]));
        // The frames are passed in mapping order, not in the order in which the bends were set.
        before_sections(frames);
    }
    std::vector<ops::BendStep> steps;
    for (const std::size_t index : order) {
        const bend_frame& bend = bends[index];
        const ops::BendFrame frame = frame_of(bend);
        // The function outlives this turn of the loop. It copies `frame`, which is local to the
        // turn, but may refer to `bend`, which belongs to the caller's list and lasts until
        // `map_steps` returns.
        const auto sections = [body, &bend, frame, direction](const ops::Placement& placed) {
            std::vector<ops::BendSection> found =
                ops::picked_sections(ops::bend_sections(body, frame, direction, placed), bend.points);
            if (!bend.faces.empty())
                std::erase_if(
                    found, [&](const ops::BendSection& section) { return !holds_any(section, bend.faces); });
            // A bend that picks no section fails the whole call, even if other bends have theirs;
            // this also covers sections dropped just above for holding none of the bend's faces.
            require(!found.empty(), ops::kNoBendSection);
            return found;
        };
        steps.push_back({frame, sections, {}});
    }
    const std::vector<ops::MappedZone> zones =
        ops::map_steps(body, direction, steps, {.refuse_crossings = refuse_crossings});
    // Zones come back in mapping order, so `order[i]` turns a position there into the index of the
    // bend as the caller set it.
    for (std::size_t i = 0; i < order.size(); ++i) after_map(order[i], zones[i].sections, zones[i]);
}

}  // namespace

KAPI_BEND::KAPI_BEND(BODY* body) : body_(body) {}

KAPI_BEND::~KAPI_BEND() = default;

outcome KAPI_BEND::imprint_detail_edges(const plane& cutter, std::span<FACE* const> faces,
                                        vek_array<EDGE*>& edges) {
    return recorded_call([&] {
        require_alive(body_);
        // No faces means nothing to imprint, which is a success.
        if (faces.empty()) return;
        std::ranges::for_each(faces, require_alive);
        ops::bake_transform(body_);
        // The cutting plane is limited to a patch that reaches beyond the body's bounds, as the
        // engine needs a finite face as its tool. Without such a patch the call fails.
        const std::optional<par_box> range =
            ops::range_beyond(cutter, engine::from_engine(engine::bounds_of(body_)));
        require(range.has_value());
        const TopoDS_Face tool = engine::guarded([&] { return ops::engine_face(cutter, *range); });
        std::ranges::copy(ops::imprint(body_, tool, {.faces = {faces.begin(), faces.end()}}),
                          std::back_inserter(edges));
    });
}

void KAPI_BEND::set_bend(const unit_vector& into, double radius, const position& root,
                         const unit_vector& towards_centre, double angle, std::uint64_t count,
                         const position* points) {
    // The values are taken unchecked; an invalid frame shows up when `compute` fails with
    // `kBadArgument`.
    bends_.push_back(make_bend(into, radius, root, towards_centre, angle, count, points));
}

outcome KAPI_BEND::set_bend(FACE* face, EDGE* edge, bool from_unbend) {
    return brief_call([&] {
        require_alive(face);
        require_alive(edge);
        const std::optional<flat_bend_record> record = find_flat_bend_record(face);
        require(record.has_value(), error::kNotFound);
        const std::optional<bend_frame> bend = frame_from_record(face, edge, *record);
        // The members are changed after the last check, so a refused face leaves the bends set so
        // far as they were.
        require(bend.has_value(), error::kUnsupported);
        from_unbend_ = from_unbend;
        bends_.push_back(*bend);
    });
}

namespace {

/// A block that stands for the half-space in front of the plane through `edge` that holds the face's normal
/// there, on the face's side: it reaches `reach` from the plane every way.
BODY* half_space_at(const FACE* face, const EDGE* edge, double reach) {
    const auto* line = dynamic_cast<const straight*>(edge->equation());
    require(line != nullptr, error::kBadArgument);
    const position at = edge->equation()->evaluate(edge->curve_range().mid());
    const unit_vector along = line->direction();
    const unit_vector normal = face->equation()->point_normal(at);
    unit_vector into = normalise(cross(along, normal));
    // The sign of the cross product depends on which way the edge runs, so it is set by a point
    // inside the face instead.
    if (dot(ops::inner_point_of(face) - at, into) < 0) into = -into;
    // The block begins at x = 0, so that one of its sides lands on the plane through the edge,
    // with x turned into the face and y along the edge.
    BODY* block = ops::solid_block({0, -reach, -reach}, {reach, reach, reach});
    ops::transform(block, coordinate_transf(at, into, along));
    return block;
}

}  // namespace

outcome KAPI_BEND::get_bend_cycles(FACE* face, EDGE* first, EDGE* second, ENTITY_LIST& bodies,
                                   bool with_zone) const {
    std::vector<BODY*> found;
    const outcome result = api_call([&] {
        require_alive(body_);
        require_alive(face);
        require_alive(first);
        require_alive(second);
        // Null and dead inputs are ruled out above, and here those of another body, whose zone
        // would cut this one at an unrelated place.
        require(body_of(face) == body_ && body_of(first) == body_ && body_of(second) == body_,
                error::kBadArgument);
        // The blocks must reach past the body from wherever the edges lie on it. A diagonal of 9
        // gives a reach of 40, and the added 1 keeps the blocks from vanishing for a tiny body.
        const double reach = 4 * (engine::from_engine(engine::bounds_of(body_)).diagonal().len() + 1);
        BODY* zone = half_space_at(face, first, reach);
        // The overlap of the two half-spaces is the slab between the planes through both edges,
        // which is the bend's zone.
        ops::boolean(zone, half_space_at(face, second, reach), ops::BooleanKind::Intersect);
        BODY* rest = ops::copy(body_);
        // The subtraction gets a copy as its tool, because `zone` itself is still needed below,
        // either to cut out the material or to be deleted.
        BODY* cut = ops::copy(zone);
        ops::boolean(rest, cut, ops::BooleanKind::Subtract);
        found = ops::separate(rest);
        if (with_zone) {
            BODY* material = ops::copy(body_);
            ops::boolean(material, zone, ops::BooleanKind::Intersect);
            // The material inside the zone comes last, after the separate pieces outside it. The
            // object's own body is not cut, since each boolean works on a copy of it.
            found.push_back(material);
        } else {
            ops::delete_entity(zone);
        }
    });
    // The caller's list is filled after the call has succeeded, so it holds no bodies of a failed
    // one.
    if (result.ok()) {
        for (BODY* body : found) bodies.add(body);
    }
    return result;
}

outcome KAPI_BEND::get_nearest_entities_at_virtual_junction(const plane& junction, const BODY* body,
                                                            const ENTITY_LIST& faces, FACE*& face,
                                                            EDGE*& edge, position& point) {
    return brief_call([&] {
        face = nullptr;
        edge = nullptr;
        point = {};
        double nearest = 0;
        for (ENTITY* entity : faces) {
            auto* candidate = entity_cast<FACE>(entity);
            // Entities that are not faces are skipped, and so are faces of other bodies if a body
            // is given.
            if (!candidate || (body && body_of(candidate) != body)) continue;
            for (EDGE* boundary : edges_of(candidate)) {
                // Each edge is judged by one point inside it, not by its nearest point, and that
                // point is also what the caller gets.
                const position at = ops::inner_point_of(boundary);
                const double apart = std::abs(dot(at - junction.root_point(), junction.normal()));
                // An edge must be nearer by more than `resabs` to replace the one found before, so
                // among equals the first in the list wins. If no edge is found, the call succeeds
                // with null outputs.
                if (!face || apart < nearest - resabs) {
                    nearest = apart;
                    face = candidate;
                    edge = boundary;
                    point = at;
                }
            }
        }
    });
}

outcome KAPI_BEND::compute(bool detect_self_intersection) {
    std::vector<Section> sections;
    std::vector<EDGE*> imprinted;
    const auto before_sections = [&](std::span<const ops::BendFrame> frames) {
        // This assigns rather than appends, which is why the one-by-one loop below saves the
        // earlier edges.
        imprinted = ops::imprint_zones(body_, frames);
    };
    const auto after_map = [&](std::size_t index, const std::vector<ops::BendSection>& found,
                               const ops::MappedZone& zone) {
        // A refold uses its records up.
        if (!bends_[index].faces.empty())
            std::ranges::for_each(zone.faces, [](FACE* face) { remove_flat_bend_record(face); });
        // Tags count from 1 across all bends, in mapping order: if the outermost bend has two
        // sections, they get 1 and 2, and the next bend starts at 3.
        for (const ops::BendSection& section : found)
            sections.push_back({static_cast<int>(sections.size()) + 1, section.start_coedges});
    };
    std::vector<EDGE*> sharp_edges;
    const outcome result = recorded_call([&] {
        // With no bends this test holds too, and `map_outwards` then refuses the empty list.
        if (std::ranges::none_of(bends_, &bend_frame::sharp)) {
            map_outwards(body_, bends_, ops::BendDirection::kFold, detect_self_intersection, before_sections,
                         after_map);
        } else {
            // A strip that folds into a sharp edge is no map: the bends go one at a time, outwards.
            require_valid(bends_);
            ops::bake_transform(body_);
            for (const std::size_t index : outwards_order(bends_)) {
                const bend_frame& bend = bends_[index];
                if (bend.sharp) {
                    // `fold_sharp` works from one flat face of the strip. A bend from a flat-bend
                    // record carries that face, while one set by explicit values has none.
                    require(!bend.faces.empty(), error::kBadArgument);
                    const ops::FoldedSharpJunction folded =
                        ops::fold_sharp(body_, frame_of(bend), bend.thickness, bend.faces.front());
                    sharp_edges.insert(sharp_edges.end(), folded.edges.begin(), folded.edges.end());
                    continue;
                }
                // Each call of `map_outwards` replaces `imprinted` with the edges of its single
                // bend. The earlier ones are set aside and put back in front, so the list ends up
                // covering every mapped bend.
                std::vector<EDGE*> before = std::move(imprinted);
                map_outwards(body_, {bend}, ops::BendDirection::kFold, detect_self_intersection,
                             before_sections,
                             [&](std::size_t, const std::vector<ops::BendSection>& found,
                                 const ops::MappedZone& zone) { after_map(index, found, zone); });
                imprinted.insert(imprinted.begin(), before.begin(), before.end());
            }
            // The mapping above sees one bend at a time and the sharp folds are not mapped at all,
            // so the finished body is tested as a whole. A test that gives no answer counts as a
            // failure.
            if (detect_self_intersection) {
                const std::optional<std::vector<engine::ShapePair>> crossing =
                    engine::crossings(engine::shape_of(body_));
                require(crossing.has_value() && crossing->empty(), ops::kSelfCrossingBend);
            }
        }
        if (mode_ == 0) {
            // The last in the order is the innermost bend. In mode 0 the whole body is moved by
            // the inverse of that bend's motion at its full length, which changes where the body
            // ends up and not its shape. The list cannot be empty here, as both branches have
            // checked it.
            const ops::BendFrame nearest = frame_of(bends_[outwards_order(bends_).back()]);
            ops::transform(body_, nearest.motion_at(nearest.length()).inverse());
        }
    });
    // After a failure the results of the previous `compute` stay in place.
    if (result.ok()) {
        sections_ = std::move(sections);
        imprint_edges_ = std::move(imprinted);
        zero_radius_edges_ = std::move(sharp_edges);
    }
    return result;
}

void KAPI_BEND::get_bend_section_tags(vek_array<int>& tags) const {
    for (const Section& section : sections_) tags.push_back(section.tag);
}

void KAPI_BEND::get_bend_plane_coedges(int tag, ENTITY_LIST& coedges) const {
    for (const Section& section : sections_) {
        // An unknown tag adds nothing.
        if (section.tag == tag) coedges.add_all(section.coedges);
    }
}

void KAPI_BEND::get_imprint_edges(ENTITY_LIST& edges) const {
    for (EDGE* edge : imprint_edges_) {
        // Later operations on the body may have ended some of these edges since `compute` stored
        // them.
        if (edge->alive()) edges.add(edge);
    }
}

void KAPI_BEND::get_zero_radius_edges(ENTITY_LIST& edges) const {
    for (EDGE* edge : zero_radius_edges_) {
        if (edge->alive()) edges.add(edge);
    }
}

KAPI_UNBEND::KAPI_UNBEND(BODY* body) : body_(body) {}

KAPI_UNBEND::~KAPI_UNBEND() = default;

void KAPI_UNBEND::set_unbend(const unit_vector& into, double radius, const position& root,
                             const unit_vector& towards_centre, double angle, std::uint64_t count,
                             const position* points) {
    bends_.push_back(make_bend(into, radius, root, towards_centre, angle, count, points));
}

namespace {

/// The plane through a straight edge of a flat face, square to it, its normal into the face.
std::optional<std::pair<position, unit_vector>> extent_of(const EDGE* edge, const FACE* face,
                                                          const plane& flat) {
    if (!dynamic_cast<const straight*>(edge->equation())) return {};
    const position at = edge->start()->coords();
    const vector along = edge->end()->coords() - at;
    if (along.len() <= resabs) return {};
    unit_vector normal = normalise(cross(along, flat.normal()));
    // The direction of the edge is arbitrary, so a point inside the face decides which normal
    // points into it. `cone_from_record` and `frame_from_record` rely on both extent normals
    // pointing into the zone.
    if (dot(ops::inner_point_of(face) - at, normal) < 0) normal = -normal;
    return std::pair{at, normal};
}

/// The record that a refold by face reads, for an unbent zone whose faces had the given radii about the axis.
std::optional<flat_bend_record> record_of(const ops::MappedZone& zone, const bend_frame& bend,
                                          const std::unordered_map<const FACE*, double>& radii) {
    const FACE* inner = nullptr;
    double least = 0, most = 0;
    for (const FACE* face : zone.faces) {
        const auto found = radii.find(face);
        // Faces that were not round about the axis, such as those on the sides of the sheet, have
        // no radius and do not count.
        if (found == radii.end()) continue;
        if (!inner || found->second < least) {
            inner = face;
            least = found->second;
        }
        // The least radius belongs to the inner face and the greatest to the outer one, so their
        // difference is the thickness of the sheet.
        most = std::max(most, found->second);
    }
    const auto* flat = inner ? dynamic_cast<const plane*>(inner->equation()) : nullptr;
    // A single radius gives no thickness, and the k factor below would divide by zero.
    if (!flat || most - least <= resabs || zone.start_edges.empty() || zone.end_edges.empty()) return {};
    // The junctions also have edges on the outer face and the sides; the record wants the planes
    // through those on the inner face.
    const auto on_inner = [&](const std::vector<EDGE*>& edges) -> const EDGE* {
        for (const EDGE* edge : edges) {
            if (std::ranges::any_of(edge->coedges(),
                                    [&](const COEDGE* coedge) { return coedge->face() == inner; }))
                return edge;
        }
        return nullptr;
    };
    const EDGE* start = on_inner(zone.start_edges);
    const EDGE* end = on_inner(zone.end_edges);
    const auto first = start ? extent_of(start, inner, *flat) : std::nullopt;
    const auto second = end ? extent_of(end, inner, *flat) : std::nullopt;
    if (!first || !second) return {};
    // The inner face faces the centre.
    const unit_vector towards = inner->reversed() ? -flat->normal() : flat->normal();
    // The k factor places the bend's radius between the two faces: radii of 2 and 4 with a bend
    // radius of 3 give 0.5. A refold reverses this, as the depth of 1 divided by 0.5 gives the
    // thickness of 2 again.
    return flat_bend_record{first->first,
                            first->second,
                            second->first,
                            second->second,
                            least,
                            bend.angle,
                            (bend.radius - least) / (most - least),
                            true,
                            towards,
                            /*surface_type=*/1};
}

}  // namespace

outcome KAPI_UNBEND::compute(bool detect_self_intersection) {
    // One entry for each bend, at the bend's own index, so that an index means the same in
    // `unbent_` as in `bends_`.
    std::vector<Unbent> unbent(bends_.size());
    // The radii of the cylinders about each unbend's axis, which the zones lose.
    std::unordered_map<const FACE*, double> radii;
    const auto after_map = [&](std::size_t index, const std::vector<ops::BendSection>&,
                               const ops::MappedZone& zone) {
        unbent[index] = {zone.start_edges, zone.end_edges, zone.faces};
        if (!for_refold_) return;
        if (const std::optional<flat_bend_record> record = record_of(zone, bends_[index], radii)) {
            // Every face of the zone gets the same record, so a refold can start from either side
            // of the sheet; `frame_from_record` tells the inner face from the outer by its normal.
            for (FACE* face : zone.faces) set_flat_bend_record(face, *record);
        }
    };
    const outcome result = recorded_call([&] {
        // The radii have to be read before the mapping, which makes these faces flat. A missing or
        // dead body is only skipped here, and `map_outwards` then reports it.
        if (for_refold_ && body_ && body_->alive()) {
            ops::bake_transform(body_);
            for (const FACE* face : faces_of(body_)) {
                const auto* round = dynamic_cast<const cone*>(face->equation());
                if (!round || !round->cylinder()) continue;
                for (const bend_frame& bend : bends_) {
                    const ops::BendFrame frame = frame_of(bend);
                    const vector offset = round->centre() - frame.centre();
                    // The face must share the bend's axis, not just its direction. The cross
                    // product with the unit axis has the length of the offset square to it, so a
                    // centre that is shifted along the axis still fits.
                    if (biparallel(round->axis(), frame.axis(), 1e-9) &&
                        cross(offset, frame.axis()).len() <= 1e-5)
                        radii[face] = round->major_axis().len();
                }
            }
        }
        // Unfolding needs no zones imprinted beforehand, hence the empty function.
        map_outwards(body_, bends_, ops::BendDirection::kUnfold, detect_self_intersection, {}, after_map);
    });
    if (result.ok()) unbent_ = std::move(unbent);
    return result;
}

outcome KAPI_UNBEND::set_unbend(const ENTITY_LIST& faces, const ENTITY_LIST& start_edges,
                                const ENTITY_LIST& end_edges, double radius) {
    return brief_call([&] {
        std::vector<FACE*> zone;
        for (ENTITY* entity : faces) {
            if (auto* face = entity_cast<FACE>(entity)) zone.push_back(face);
        }
        require(!zone.empty() && !start_edges.empty(), error::kBadArgument);
        // The first face fixes the axis and the radius for the whole zone, so the faces should
        // belong to one bend.
        const auto* round = dynamic_cast<const cone*>(zone.front()->equation());
        require(round && round->cylinder(), error::kUnsupported);
        // The start edges that bound the zone's faces; the others are the host's, of the roll's start face.
        const auto bounds_zone = [&](const EDGE* edge) {
            return std::ranges::any_of(edge->coedges(), [&](const COEDGE* coedge) {
                return std::ranges::find(zone, coedge->face()) != zone.end();
            });
        };
        const EDGE* start = nullptr;
        for (ENTITY* entity : start_edges) {
            const auto* edge = entity_cast<EDGE>(entity);
            // The first straight edge that bounds the zone serves as the start, where the turn is
            // zero.
            if (edge && bounds_zone(edge) && dynamic_cast<const straight*>(edge->equation())) {
                start = edge;
                break;
            }
        }
        require(start != nullptr, error::kUnsupported);
        const position at = start->equation()->evaluate(start->curve_range().mid());
        const vector offset = at - round->centre();
        // The foot on the axis level with the start edge's middle, so that `towards` comes out
        // square to the axis.
        const position on_axis = round->centre() + round->axis() * dot(offset, round->axis());
        const unit_vector towards = normalise(on_axis - at);
        unit_vector into = normalise(cross(round->axis(), towards));
        if (dot(ops::inner_point_of(zone.front()) - at, into) < 0) into = -into;
        // The zone reaches as far round the axis as its faces and end edges do.
        double turn = 0;
        const auto reach = [&](const position& point) {
            const vector from = point - on_axis;
            // The angle about the axis, 0 at the start edge and growing along `into`. A point a
            // quarter turn on gives pi / 2, while one three quarters on comes out as -pi / 2 and
            // is raised to 3 pi / 2.
            double angle = std::atan2(dot(from, into), dot(from, -towards));
            // The small margin keeps a point on the start edge that rounding has put just below 0
            // from counting as a full turn.
            if (angle < -1e-9) angle += 2 * std::numbers::pi;
            turn = std::max(turn, angle);
        };
        for (const FACE* face : zone) {
            for (const VERTEX* vertex : vertices_of(face)) reach(vertex->coords());
        }
        for (ENTITY* entity : end_edges) {
            // End edges add their inner points to the vertices of the faces, provided that they
            // bound the zone.
            if (const auto* edge = entity_cast<EDGE>(entity); edge && bounds_zone(edge))
                reach(ops::inner_point_of(edge));
        }
        // A radius of zero or less asks for the face's own radius.
        const double layer = radius > resabs ? radius : round->major_axis().len();
        // The root lies on the chosen layer, straight out from the axis towards the start edge:
        // for a face of radius 4 and a layer of 3, it is 3 from the axis and 1 inside the face.
        // The edge's middle and the faces then pick the section in `compute`.
        bends_.push_back({into, layer, on_axis - towards * layer, towards, turn, {at}, zone});
    });
}

bool KAPI_UNBEND::get_center_plane(std::size_t index, plane& centre) const {
    if (index >= bends_.size()) return false;
    const ops::BendFrame frame = frame_of(bends_[index]);
    // The plane halfway along the flattened zone, square to the direction in which it unrolls. It
    // follows from the bend alone, so it is there before `compute`.
    centre = plane(frame.root + frame.into * (frame.length() / 2), frame.into);
    return true;
}

bool KAPI_UNBEND::get_center_plane(const FACE* face, plane& centre) const {
    for (std::size_t i = 0; i < unbent_.size(); ++i) {
        // The faces are known only from a successful `compute`, so before that no face is found
        // and the result is false.
        if (std::ranges::find(unbent_[i].faces, face) != unbent_[i].faces.end())
            return get_center_plane(i, centre);
    }
    return false;
}

void KAPI_UNBEND::get_junction_edges(std::size_t index, ENTITY_LIST& first, ENTITY_LIST& second) const {
    // An index out of range, or any index before the first successful `compute`, adds nothing.
    if (index >= unbent_.size()) return;
    first.add_all(unbent_[index].first);
    second.add_all(unbent_[index].second);
}

void KAPI_UNBEND::get_junction_edges(const FACE* face, ENTITY_LIST& first, ENTITY_LIST& second) const {
    for (std::size_t i = 0; i < unbent_.size(); ++i) {
        // The search does not stop at the first match, so a face that several unbends share adds
        // the edges of each.
        if (std::ranges::find(unbent_[i].faces, face) != unbent_[i].faces.end())
            get_junction_edges(i, first, second);
    }
}

void KAPI_UNBEND::get_unbent_faces(ENTITY_LIST& faces) const {
    for (const Unbent& unbent : unbent_) faces.add_all(unbent.faces);
}

}  // namespace VEK
