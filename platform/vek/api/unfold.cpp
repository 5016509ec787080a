/*
 * Runs the sheet-metal unfold over a body and keeps its findings as notes on the API object.
 * Options set beforehand are only stored. An analysis and a computation share one routine, which
 * clears the old notes, takes out hinted punches, analyses the sheet, writes reports and, for a
 * computation, lays the body flat and tags the bend faces with records. Reports are inserted
 * before the checks that can fail the call, so a failed run still explains itself. Queries such as
 * the bend-cycle filter read what the last run stored. Position tracks and simplification surfaces
 * are attached to faces independently of a run.
 */
#include "platform/vek/api/unfold.h"

#include <algorithm>
#include <functional>

#include "platform/vek/api/positionTrack.h"
#include "platform/vek/geometry/curves.h"
#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/geometryEntities.h"
#include "platform/vek/model/nonMergeable.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/containment.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/faceRemoval.h"
#include "platform/vek/ops/simplification.h"
#include "platform/vek/ops/transform.h"
#include "platform/vek/ops/unfold.h"

namespace VEK {

namespace ufld {

// The report takes over the plane. In the initialiser the parameter hides the member of the same
// name, so the vector is moved from the argument into the member.
junction_report::junction_report(std::uint64_t first, std::uint64_t second, std::unique_ptr<plane> junction,
                                 std::vector<EDGE*> edges)
    : first_id(first), second_id(second), edges(std::move(edges)), plane_(std::move(junction)) {}

junction_report::~junction_report() = default;

// Adds to the caller's list without emptying it first, so several reports can be gathered into one
// list.
void graphic_error_report::get_entities(ENTITY_LIST& list) const { list.add_all(entities); }

void bend_cycle_report::get_cycle_faces(ENTITY_LIST& faces) const { faces.add_all(cycle_faces); }

}  // namespace ufld

namespace {

using ufld::note_id;

/// The plane through a straight junction edge, square to the flat face beside it, its normal towards that
/// face's side of the edge.
std::optional<std::pair<position, unit_vector>> extent_plane(const EDGE* edge, const FACE* face) {
    const auto* flat = dynamic_cast<const plane*>(face->equation());
    if (!flat || !dynamic_cast<const straight*>(edge->equation())) return {};
    const position at = edge->start()->coords();
    const vector along = edge->end()->coords() - at;
    // An edge shorter than the tolerance gives no direction to normalise, so it yields no plane.
    if (along.len() <= resabs) return {};
    // The cross product lies in the face and square to the edge, but its sign depends on which way
    // the edge runs. For an edge from (0,0,0) to (10,0,0) and a normal of (0,0,1) it is (0,-1,0).
    // An inner point at (5,2,0) then gives a dot product of -2, so the normal is flipped to
    // (0,1,0).
    unit_vector normal = normalise(cross(along, flat->normal()));
    if (dot(ops::inner_point_of(face) - at, normal) < 0) normal = -normal;
    return std::pair{at, normal};
}

/// The outward normal of a flat front face, or its opposite where the centre lies behind it.
unit_vector towards_centre_of(const FACE* front, bool centre_on_front) {
    const auto* flat = dynamic_cast<const plane*>(front->equation());
    require(flat != nullptr, error::kInvalidResult);
    // The surface normal is turned over for a reversed face before the side of the centre is
    // applied. A reversed face on a plane with normal (0,0,1) faces (0,0,-1), and a centre behind
    // it gives (0,0,1) again.
    const unit_vector normal = front->reversed() ? -flat->normal() : flat->normal();
    return centre_on_front ? normal : -normal;
}

/// The face's straight edge that is longest, and the one parallel to it that lies farthest from it.
std::optional<std::pair<EDGE*, EDGE*>> junctions_of(const FACE* face) {
    // Only straight edges take part. An edge must beat the longest so far by more than resabs, so
    // the first of several equal edges wins, and one no longer than resabs is never chosen, which
    // keeps the normalisation below defined.
    EDGE* longest = nullptr;
    double most = 0;
    for (EDGE* edge : edges_of(face)) {
        if (!dynamic_cast<const straight*>(edge->equation())) continue;
        const double length = distance(edge->start()->coords(), edge->end()->coords());
        if (length > most + resabs) {
            most = length;
            longest = edge;
        }
    }
    if (!longest) return {};
    const unit_vector along = normalise(longest->end()->coords() - longest->start()->coords());
    EDGE* farthest = nullptr;
    double far = resabs;
    for (EDGE* edge : edges_of(face)) {
        if (edge == longest || !dynamic_cast<const straight*>(edge->equation())) continue;
        const vector other = edge->end()->coords() - edge->start()->coords();
        // Opposite sides of a face may run in opposite directions, so both senses count as
        // parallel.
        if (!biparallel(other, along, 1e-9)) continue;
        const vector offset = edge->start()->coords() - longest->start()->coords();
        // Removing the part of the offset that runs along the longest edge leaves the distance
        // between the two lines. With the longest edge along x from the origin and another
        // starting at (3,4,0), the dot product is 3, (0,4,0) remains, and the edges are 4 apart.
        // As the search starts from resabs, an edge on the same line never qualifies.
        const double apart = (offset - along * dot(offset, along)).len();
        if (apart > far) {
            far = apart;
            farthest = edge;
        }
    }
    if (!farthest) return {};
    return std::pair{longest, farthest};
}

}  // namespace

KAPI_UNFOLD::KAPI_UNFOLD() = default;

KAPI_UNFOLD::~KAPI_UNFOLD() = default;

// The face is kept as the caller's own; a run that works on a copy looks up the copied face
// itself.
void KAPI_UNFOLD::set_alignment(FACE* face, const position& point, const unit_vector& direction) {
    alignment_ = face;
    alignment_point_ = point;
    alignment_direction_ = direction;
}

// Marks are gathered here and turned into faces of the working body when a run builds its request.
void KAPI_UNFOLD::mark_rigid(FACE* face) { rigid_.add(face); }

void KAPI_UNFOLD::mark_deformable(FACE* face) { deformable_.add(face); }

// Exclusion works on the edges listed in junction reports: an edge that borders one of these faces
// is left out of them. It does not keep a bend from being unfolded.
void KAPI_UNFOLD::set_excluded_faces_for_junctions(const std::vector<FACE*>& faces) {
    excluded_.add_all(faces);
}

// Naming bends here also switches off the check that the result lies flat, because the other bends
// are then expected to stay folded.
void KAPI_UNFOLD::set_unfolded_bends(const std::vector<ENTITY*>& bends) { unfolded_.add_all(bends); }

// An id without notes gets one shared empty collection, so the returned reference is valid and a
// lookup does not add an entry to the map.
const ufld::note_collection& KAPI_UNFOLD::get_note_collection(ufld::note_id id) const {
    static const ufld::note_collection kNone;
    const auto found = notes_.find(static_cast<std::int32_t>(id));
    return found == notes_.end() ? kNone : found->second;
}

// The collection takes ownership. A caller that must fill in a report later has to keep its raw
// pointer before handing it over, as the run does for plates and junctions.
void KAPI_UNFOLD::insert_note(ufld::note_id id, std::unique_ptr<ufld::note> note) {
    notes_[static_cast<std::int32_t>(id)].insert(std::move(note));
}

void KAPI_UNFOLD::erase_note(ufld::note_id id, std::size_t index) {
    notes_[static_cast<std::int32_t>(id)].erase(index);
}

outcome KAPI_UNFOLD::compute_extent_planes() const { return {}; }

double KAPI_UNFOLD::measure_thickness(const BODY* body, const FACE* face) {
    double thickness = 0;
    // The outcome is dropped on purpose: a measurement that fails before the assignment shows up
    // to the caller as a thickness of 0.
    trial_call([&] { thickness = ops::measured_thickness(body, face); }).ignore();
    return thickness;
}

outcome KAPI_UNFOLD::delete_graphic_error_reports() {
    notes_[static_cast<std::int32_t>(note_id::graphic_error)].clear();
    return {};
}

FACE* KAPI_UNFOLD::get_align_face(BODY* body, double thickness, const ENTITY_LIST& faces) {
    FACE* found = nullptr;
    // The search runs as a trial, and a failure is ignored, so null covers both a failed search
    // and one that finds no face. Entities that are not faces are passed over.
    trial_call([&] {
        std::vector<FACE*> candidates;
        for (ENTITY* entity : faces) {
            if (auto* face = entity_cast<FACE>(entity)) candidates.push_back(face);
        }
        found = ops::alignment_face(body, thickness, candidates);
    }).ignore();
    return found;
}

void KAPI_UNFOLD::clear_notes() {
    cycles_.clear();
    for (auto& [id, notes] : notes_) {
        // The punch hints are input to a run, not a finding of one. Clearing them here would leave
        // take_out_punches with nothing to do, since a run calls this first.
        if (id != static_cast<std::int32_t>(note_id::punch_face_hint)) notes.clear();
    }
}

// Groups the hinted faces by punch id, removes each group and heals the sheet, then returns the
// punches that were removed with the faces that closed over them. It must run before the analysis,
// which is to see the sheet without its punches.
std::vector<KAPI_UNFOLD::Punch> KAPI_UNFOLD::take_out_punches(BODY* body,
                                                              const std::function<ENTITY*(ENTITY*)>& mapped,
                                                              bool keeps) {
    // The hints' faces by punch, in the order of the hints.
    std::vector<Punch> punches;
    for (const auto* hint : get_note_collection(note_id::punch_face_hint).all<ufld::punch_face_hint>()) {
        FACE* given = hint->get_face();
        // A hint may outlive its face, so a dead or missing one is passed over before it is
        // mapped.
        if (!given || !given->alive()) continue;
        auto* face = entity_cast<FACE>(mapped(given));
        // An entity without a copy maps to itself and so still belongs to another body when the
        // run works on a copy; the body test drops it.
        if (!face || !face->alive() || body_of(face) != body) continue;
        auto punch = std::ranges::find(punches, hint->get_hint_id(), &Punch::id);
        // The insertion can move the vector's storage, so the iterator is taken from its result.
        // Hints with ids 7, 3 and 7 give two punches: 7 with up to two faces, then 3 with one. A
        // face hinted twice for the same punch is kept once.
        if (punch == punches.end()) punch = punches.insert(punches.end(), Punch{hint->get_hint_id(), {}, {}});
        if (std::ranges::find(punch->faces, face) == punch->faces.end()) punch->faces.push_back(face);
    }
    // Each punch is taken out of the sheet by itself, the faces around it closing over where it stood; one
    // that cannot be taken out stays as it is, and is reported.
    for (Punch& punch : punches) {
        // Taken afresh for each punch, so that faces made by healing an earlier punch are not
        // counted as new for a later one.
        const std::vector<FACE*> before = faces_of(body);
        // The neighbours must be gathered before the removal, while the punch's edges still link
        // them to it.
        std::vector<FACE*> around;
        for (const FACE* face : punch.faces) {
            for (const EDGE* edge : edges_of(face)) {
                for (const COEDGE* coedge : edge->coedges()) {
                    FACE* next = coedge->face();
                    if (next && std::ranges::find(punch.faces, next) == punch.faces.end() &&
                        std::ranges::find(around, next) == around.end())
                        around.push_back(next);
                }
            }
        }
        // Each removal has its own call, so one failure is reported and the loop goes on to the
        // next punch instead of failing the run.
        if (!api_call([&] { ops::remove_and_heal(punch.faces); }).ok()) {
            auto report = std::make_unique<ufld::punch_error_report>();
            report->punch_id = punch.id;
            report->faces = punch.faces;
            insert_note(note_id::punch_error, std::move(report));
            // An empty face list marks the punch as not removed; the final erase drops it. The
            // report has already copied the faces.
            punch.faces.clear();
            continue;
        }
        for (FACE* face : around) {
            // Healing may consume a neighbour, so only those still alive are named.
            if (face->alive()) punch.healed.push_back(face);
        }
        // An analysis is taken back: the faces it made go with it, and its reports name only those that stay.
        if (!keeps) continue;
        // A face absent from the earlier list was made by the healing.
        for (FACE* face : faces_of(body)) {
            if (std::ranges::find(before, face) == before.end()) punch.healed.push_back(face);
        }
    }
    std::erase_if(punches, [](const Punch& punch) { return punch.faces.empty(); });
    return punches;
}

// Needs the finished analysis, because the nodes decide which side a healed face belongs to. A
// healed face found in no node is left out, yet its punch still gets a report.
void KAPI_UNFOLD::report_punches(const std::vector<Punch>& punches, const ops::UnfoldAnalysis& analysis) {
    for (const Punch& punch : punches) {
        auto report = std::make_unique<ufld::punch_report>();
        // Going through 32 bits keeps a negative id from being extended to 64 bits: -1 becomes
        // 4294967295.
        report->punch_id = static_cast<std::uint64_t>(static_cast<std::uint32_t>(punch.id));
        for (FACE* face : punch.healed) {
            for (const ops::UnfoldNode& node : analysis.nodes) {
                if (std::ranges::find(node.front, face) != node.front.end())
                    report->front_faces.push_back(face);
                if (std::ranges::find(node.back, face) != node.back.end()) report->back_faces.push_back(face);
            }
        }
        insert_note(note_id::punch, std::move(report));
    }
}

// The model is left as it was, while the notes stay on this object and can be read afterwards.
outcome KAPI_UNFOLD::analyze() { return run(/*lay_flat=*/false); }

outcome KAPI_UNFOLD::compute() { return run(/*lay_flat=*/true); }

// The work goes from punches to analysis to reports, then stops for an analysis or goes on to lay
// the body flat. A failed requirement ends the work and comes back as the outcome; notes inserted
// before it remain.
outcome KAPI_UNFOLD::run(bool lay_flat) {
    clear_notes();
    // An analysis finds what a computation would, and is then taken back whole.
    const auto call = [&](const std::function<void()>& work) {
        return lay_flat ? recorded_call(work) : trial_call(work);
    };
    // Set by the last statement of the work, so it stays null on an early return or a failure.
    BODY* flattened = nullptr;
    const outcome result = call([&] {
        require_alive(body_);
        // With the flat-pattern option a copy is laid flat; the caller's faces name their copies.
        ops::Copies copies;
        BODY* body = body_;
        if (lay_flat && flat_pattern_) body = ops::copy(body_, {.map = &copies});
        // Working in place, it hands every entity back unchanged. Null passes through too, which
        // lets an unset alignment face be mapped without a test.
        const auto mapped = [&](ENTITY* entity) -> ENTITY* {
            if (body == body_ || !entity) return entity;
            const auto found = copies.find(entity);
            return found == copies.end() ? entity : found->second;
        };
        const auto faces_of_list = [&](const ENTITY_LIST& list) {
            std::vector<FACE*> faces;
            for (ENTITY* entity : list) {
                if (auto* face = entity_cast<FACE>(mapped(entity))) faces.push_back(face);
            }
            return faces;
        };
        // The factor callback is asked about faces of the working body, so the methods set for
        // single faces are keyed again by their copies.
        std::unordered_map<const FACE*, bend_deformation_method*> local;
        for (const auto& [face, method] : local_)
            local[static_cast<FACE*>(mapped(const_cast<FACE*>(face)))] = method;
        // Junction edges are tested against this list by pointer, so it has to hold faces of the
        // working body.
        const std::vector<FACE*> excluded = faces_of_list(excluded_);
        ops::bake_transform(body);
        const std::vector<Punch> punches = take_out_punches(body, mapped, /*keeps=*/lay_flat);
        ops::UnfoldRequest request{body, thickness_, static_cast<FACE*>(mapped(alignment_)), {}, {}};
        request.unfolded_bends = faces_of_list(unfolded_);
        request.rigid = faces_of_list(rigid_);
        request.deformable = faces_of_list(deformable_);
        request.zero_radius = zero_radius_;
        // Only the value 2 asks for a refusal; any other setting leaves the flag false.
        request.refuse_non_manifold = nonmanifold_ == 2;
        request.tolerance = legacy_tolerance_ ? ops::kLegacySheetTolerance : ops::kSheetTolerance;
        // A method set for the face comes before the default one. With neither, a
        // default-constructed factor is returned. A null method stored for a face also ends there
        // and does not fall back to the default.
        request.k_factor = [&](FACE* face, int id) {
            const auto found = local.find(face);
            bend_deformation_method* method = found != local.end() ? found->second : default_;
            if (!method) return ops::KFactor{};
            ops::KFactor k;
            // A cone is a ruled bend, which the method answers for apart.
            const auto* round = dynamic_cast<const cone*>(face->equation());
            // A cylinder is held as a cone too, so the type alone does not tell them apart; a
            // cylinder takes the ordinary branch.
            if (round && !round->cylinder()) {
                // The ruled call reports its error through an int, while the factor stores an
                // unsigned value, hence the separate variable.
                int error = 0;
                k.k = method->k_factor_ruled(face, id, error);
                k.error = static_cast<std::uint32_t>(error);
            } else {
                k.k = method->k_factor(face, id, k.error);
            }
            return k;
        };
        ops::UnfoldAnalysis analysis = ops::analyse_unfold(request);
        report_punches(punches, analysis);

        // Counts bends alone, in node order. For the nodes plate, bend, plate, bend, the two bends
        // get orders 0 and 1.
        int bend_order = 0;
        // Runs parallel to the analysis nodes, so that the motions can be filled in by index once
        // the body is flat. The reports belong to the notes; clearing or erasing plate notes
        // before then would leave these pointers dangling.
        std::vector<ufld::plate_report*> plates;
        for (const ops::UnfoldNode& node : analysis.nodes) {
            auto report = std::make_unique<ufld::plate_report>();
            report->type = node.is_bend ? 0 : 1;
            report->plate_id = static_cast<std::uint64_t>(node.id);
            report->front_faces = node.front;
            report->back_faces = node.back;
            if (node.is_bend) {
                report->bend_order = bend_order++;
                report->angle = node.angle;
                report->radius = node.inner_radius;
            }
            plates.push_back(report.get());
            insert_note(note_id::plate, std::move(report));
        }
        for (const ops::UnfoldAnalysis::Cycle& found : analysis.cycles) {
            const std::vector<FACE*>& cycle = found.faces;
            // Both sides of the cycle are kept here for get_bend_cycles, while the note inserted
            // below names the front faces alone.
            cycles_.push_back({found.faces, found.back});
            auto report = std::make_unique<ufld::bend_cycle_report>();
            report->cycle_faces = cycle;
            insert_note(note_id::bend_cycle, std::move(report));
            auto separation = std::make_unique<ufld::separation_failure_report>();
            separation->first_id = static_cast<std::uint64_t>(found.first_id);
            separation->second_id = static_cast<std::uint64_t>(found.second_id);
            separation->faces = cycle;
            insert_note(note_id::separation_failure, std::move(separation));
            auto graphic = std::make_unique<ufld::graphic_error_report>();
            graphic->type = ufld::graphic_error_type::bend_cycle;
            graphic->entities.assign(cycle.begin(), cycle.end());
            insert_note(note_id::graphic_error, std::move(graphic));
        }
        for (const ops::KFactorError& failure : analysis.k_errors) {
            auto report = std::make_unique<ufld::k_factor_error_report>();
            report->id = failure.id;
            report->angle = failure.angle;
            report->thickness = failure.thickness;
            report->inner_radius = failure.inner_radius;
            report->error = failure.error;
            insert_note(note_id::k_factor_error, std::move(report));
            auto graphic = std::make_unique<ufld::graphic_error_report>();
            graphic->type = ufld::graphic_error_type::k_factor;
            // The failure carries a node id rather than an index, so its node is searched for. The
            // graphic report names that node's front faces and stays empty if no node matches.
            for (const ops::UnfoldNode& node : analysis.nodes) {
                if (node.id == failure.id) graphic->entities.assign(node.front.begin(), node.front.end());
            }
            insert_note(note_id::graphic_error, std::move(graphic));
        }
        // Drops an edge when any face that uses it is excluded, even if the face on its other side
        // is not.
        const auto kept = [&](const std::vector<EDGE*>& edges) {
            std::vector<EDGE*> left;
            for (EDGE* edge : edges) {
                if (std::ranges::none_of(edge->coedges(), [&](const COEDGE* coedge) {
                        return std::ranges::find(excluded, coedge->face()) != excluded.end();
                    }))
                    left.push_back(edge);
            }
            return left;
        };
        // Parallel to the analysis's junctions of no radius, one entry for each in the same order.
        // The flat stage finds its report by that index, so no junction may be skipped in this
        // loop.
        std::vector<ufld::junction_report*> zero_reports;
        for (const ops::UnfoldAnalysis::ZeroRadiusJunction& zero : analysis.zero_radius) {
            std::vector<EDGE*> edges = zero.front_edges;
            edges.insert(edges.end(), zero.back_edges.begin(), zero.back_edges.end());
            auto report = std::make_unique<ufld::junction_report>(
                static_cast<std::uint64_t>(zero.first_id), static_cast<std::uint64_t>(zero.second_id),
                std::make_unique<plane>(zero.root, zero.normal), kept(edges));
            report->is_virtual = true;
            // This list holds all the edges, while the report's other edge list has lost those
            // beside excluded faces.
            report->zero_radius_edges = edges;
            zero_reports.push_back(report.get());
            insert_note(note_id::junction, std::move(report));
        }
        // Checked only after the reports exist, so the caller can see which faces caused the
        // refusal. With both kinds of failure present, the bend cycle decides the outcome.
        require(analysis.cycles.empty(), ops::kBendCycle);
        require(analysis.k_errors.empty(), ops::kKFactorFailed);
        // An analysis ends here with success. What follows changes the body or needs it flat.
        if (!lay_flat) return;

        ops::lay_flat(body, analysis);
        // What the walk could not lay flat, a sharp edge held folded or a cone between plates, is no flat
        // pattern; a partial unfold, or one that holds rigid bends, leaves bends folded on purpose.
        if (unfolded_.empty() && analysis.complete() &&
            !ops::lies_flat(body, analysis, thickness_, request.tolerance)) {
            auto graphic = std::make_unique<ufld::graphic_error_report>();
            graphic->type = ufld::graphic_error_type::not_flat;
            for (const ops::UnfoldAnalysis::ZeroRadiusJunction& zero : analysis.zero_radius) {
                // Only the junctions still folded are named as the cause.
                if (zero.laid_flat) continue;
                graphic->entities.insert(graphic->entities.end(), zero.front_edges.begin(),
                                         zero.front_edges.end());
                graphic->entities.insert(graphic->entities.end(), zero.back_edges.begin(),
                                         zero.back_edges.end());
            }
            // With no such junction the graphic note is left out, but the call fails all the same.
            if (!graphic->entities.empty()) insert_note(note_id::graphic_error, std::move(graphic));
            require(false, error::kUnsupported);
        }
        // A junction of no radius laid flat is a strip between its plates, with the records of a flat bend.
        for (std::size_t i = 0; i < analysis.zero_radius.size(); ++i) {
            const ops::UnfoldAnalysis::ZeroRadiusJunction& zero = analysis.zero_radius[i];
            if (!zero.laid_flat) continue;
            ufld::junction_report& report = *zero_reports[i];
            // Once flat, the junction is described by the edges that bound its strip, which
            // replace the front and back edges reported before.
            std::vector<EDGE*> edges = zero.start_edges;
            edges.insert(edges.end(), zero.end_edges.begin(), zero.end_edges.end());
            report.zero_radius_edges = edges;
            report.edges = kept(edges);
            report.front_strip = zero.front_strip;
            report.back_strip = zero.back_strip;
            // Both planes are measured on the front strip, so their normals point inwards, towards
            // each other. A strip must have both; a plain bend further down may go without.
            const auto start = extent_plane(zero.start_edges.front(), zero.front_strip);
            const auto end = extent_plane(zero.end_edges.front(), zero.front_strip);
            require(start && end, error::kInvalidResult);
            // Replaces the plane given at analysis with the one at the start of the strip, so the
            // report matches the flat body.
            report.get_plane() = plane(start->first, start->second);
            // The values are given by position, so they must follow the order of the record's
            // fields. The 0 is the inner radius.
            const flat_bend_record record{start->first,
                                          start->second,
                                          end->first,
                                          end->second,
                                          0,
                                          zero.angle,
                                          zero.k_factor,
                                          zero.inner_on_front,
                                          towards_centre_of(zero.front_strip, zero.inner_on_front),
                                          static_cast<int>(ufld::unfolder_plate_surface_type::plane)};
            for (FACE* face : {zero.front_strip, zero.back_strip}) {
                set_flat_bend_record(face, record);
                if (for_refold_) set_non_combinable(face);
            }
        }
        // The motions are copied after the body is laid flat, and rely on one plate report having
        // been made for each node in node order.
        for (std::size_t i = 0; i < analysis.nodes.size(); ++i) plates[i]->motion = analysis.nodes[i].motion;
        // Plates that lie on one another are reported; the flat pattern stands.
        for (const ops::Interference& found :
             bypass_ ? std::vector<ops::Interference>{} : ops::find_interferences(analysis)) {
            auto report = std::make_unique<ufld::plate_interference_report>();
            report->first_id = static_cast<std::uint64_t>(found.first_id);
            report->second_id = static_cast<std::uint64_t>(found.second_id);
            report->first_outline = found.first_outline;
            report->second_outline = found.second_outline;
            report->overlap = found.overlap;
            insert_note(note_id::plate_interference, std::move(report));
        }
        for (const ops::UnfoldNode& node : analysis.nodes) {
            // From here on the node is taken to have a parent and at least one front face; both
            // are read without a test.
            if (!node.laid_flat) continue;
            std::vector<FACE*> faces = node.front;
            faces.insert(faces.end(), node.back.begin(), node.back.end());
            const FACE* front = node.front.front();
            const std::uint64_t parent_id = static_cast<std::uint64_t>(analysis.nodes[node.parent].id);
            const auto start =
                node.start_edges.empty() ? std::nullopt : extent_plane(node.start_edges.front(), front);
            const auto end =
                node.end_edges.empty() ? std::nullopt : extent_plane(node.end_edges.front(), front);
            // A bend lacking a straight edge at either end gets no record, junctions or centre
            // line, but the unfold goes on.
            if (start && end) {
                const flat_bend_record record{
                    start->first,
                    start->second,
                    end->first,
                    end->second,
                    node.inner_radius,
                    node.angle,
                    node.k_factor,
                    node.centre_on_front,
                    towards_centre_of(front, node.centre_on_front),
                    static_cast<int>(node.frame.conical() ? ufld::unfolder_plate_surface_type::cone
                                                          : ufld::unfolder_plate_surface_type::cylinder)};
                for (FACE* face : faces) {
                    set_flat_bend_record(face, record);
                    // The same mark that add_unfold_non_merge_bend_attrib sets, put on both sides
                    // of the bend.
                    if (for_refold_) set_non_combinable(face);
                }
                // The start plane's normal already points from the parent plate into the bend, so
                // it is used as it is.
                insert_note(note_id::junction, std::make_unique<ufld::junction_report>(
                                                   parent_id, static_cast<std::uint64_t>(node.id),
                                                   std::make_unique<plane>(start->first, start->second),
                                                   kept(node.start_edges)));
                std::vector<std::uint64_t> children;
                for (const ops::UnfoldNode& other : analysis.nodes) {
                    // A parent is an index into the nodes, not an id, so it is resolved before
                    // comparing; negative means no parent.
                    if (other.parent >= 0 && &analysis.nodes[other.parent] == &node)
                        children.push_back(static_cast<std::uint64_t>(other.id));
                }
                // The end plane's normal points back into the bend and is negated, so both
                // junctions face from parent to child. For a bend lying from x = 10 to x = 14, the
                // start normal is +x, and the end normal -x becomes +x. If several nodes follow,
                // the junction names the first; if none does, it carries the id 0.
                insert_note(note_id::junction,
                            std::make_unique<ufld::junction_report>(
                                static_cast<std::uint64_t>(node.id), children.empty() ? 0 : children.front(),
                                std::make_unique<plane>(end->first, -end->second), kept(node.end_edges)));
                if (centre_lines_) {
                    auto report = std::make_unique<ufld::center_line_report>();
                    report->bend_id = static_cast<std::uint64_t>(node.id);
                    // The bend's own id comes first, then its parent, then its children: bend 2
                    // between plates 1 and 3 gives 2, 1, 3.
                    report->plate_ids = {report->bend_id, parent_id};
                    report->plate_ids.insert(report->plate_ids.end(), children.begin(), children.end());
                    for (const FACE* face : node.front) {
                        // A face may have no centre line to give; such a face adds nothing to the
                        // list.
                        if (BODY* line = ops::centre_line_body(face, node))
                            report->front_lines.push_back(line);
                    }
                    for (const FACE* face : node.back) {
                        if (BODY* line = ops::centre_line_body(face, node))
                            report->back_lines.push_back(line);
                    }
                    report->angle = node.angle;
                    report->radius = node.inner_radius;
                    insert_note(note_id::center_line, std::move(report));
                }
            }
        }
        flattened = body;
    });
    // An analysis leaves the result of an earlier computation alone, while a failed computation
    // resets it to null.
    if (lay_flat) result_ = result.ok() ? flattened : nullptr;
    return result;
}

// An existing record keeps its end planes and has its bend values overwritten. Without one, the
// planes are worked out from the face's own edges, which needs a flat face with two parallel
// straight edges.
outcome KAPI_UNFOLD::set_flat_bend_attrib_data(FACE* face, double inner_radius, double angle, double k_factor,
                                               bool centre_on_front, ufld::unfolder_plate_surface_type type) {
    return api_call([&] {
        require_alive(face);
        std::optional<flat_bend_record> record = find_flat_bend_record(face);
        if (!record) {
            // On a flat rectangle of 40 by 6, the first edge of length 40 is paired with the one 6
            // away, and the two normals point at each other across the strip.
            const auto junctions = junctions_of(face);
            require(junctions.has_value(), error::kUnsupported);
            const auto first = extent_plane(junctions->first, face);
            const auto second = extent_plane(junctions->second, face);
            require(first && second, error::kUnsupported);
            // The remaining fields are filled here and below, before the record is written to the
            // face.
            record = flat_bend_record{first->first, first->second, second->first, second->second};
            // A face that the host tags is taken as a front face.
            record->towards_centre = towards_centre_of(face, centre_on_front);
        }
        record->inner_radius = inner_radius;
        record->angle = angle;
        record->k_factor = k_factor;
        record->centre_on_front = centre_on_front;
        record->surface_type = static_cast<int>(type);
        set_flat_bend_record(face, *record);
    });
}

// Each point is swapped together with its normal, and no sign changes, because the ends are only
// named in the other order. Without a record the outputs are left untouched.
outcome KAPI_UNFOLD::get_defm_data_attrib_data(const FACE* face, bool second_first, position& first_point,
                                               unit_vector& first_normal, position& second_point,
                                               unit_vector& second_normal) const {
    const std::optional<flat_bend_record> record = find_flat_bend_record(face);
    if (!record) return outcome(error::kNotFound);
    first_point = second_first ? record->second_point : record->first_point;
    first_normal = second_first ? record->second_normal : record->first_normal;
    second_point = second_first ? record->first_point : record->second_point;
    second_normal = second_first ? record->first_normal : record->second_normal;
    return {};
}

// Replaces the bend-cycle notes with those cycles of the last run that touch a given face or a
// face beside a given edge. No analysis is run, and finding no match still counts as success.
outcome KAPI_UNFOLD::get_bend_cycles(FACE* face, EDGE* first, EDGE* second, bool front, bool back) {
    std::vector<const FACE*> through;
    if (face) through.push_back(face);
    for (const EDGE* edge : {first, second}) {
        if (!edge) continue;
        for (const COEDGE* coedge : edge->coedges()) through.push_back(coedge->face());
    }
    ufld::note_collection& notes = notes_[static_cast<std::int32_t>(note_id::bend_cycle)];
    // Reports from the run or from an earlier query are dropped, so pointers to them must not be
    // kept across this call.
    notes.clear();
    for (const Cycle& cycle : cycles_) {
        const auto holds = [&](const FACE* wanted) {
            return std::ranges::find(cycle.front, wanted) != cycle.front.end() ||
                   std::ranges::find(cycle.back, wanted) != cycle.back.end();
        };
        // One shared face is enough, on either side of the cycle. With no face and no edges given,
        // all the cycles are listed.
        if (!through.empty() && std::ranges::none_of(through, holds)) continue;
        auto report = std::make_unique<ufld::bend_cycle_report>();
        // The flags choose which faces are named, not which cycles match; with both off, a
        // matching cycle still gets an empty report.
        if (front) report->cycle_faces = cycle.front;
        if (back) report->cycle_faces.insert(report->cycle_faces.end(), cycle.back.begin(), cycle.back.end());
        notes.insert(std::move(report));
    }
    return {};
}

namespace {

/// The frames that the unfold puts on faces for the host, named by their cookie.
class unfold_track_def final : public KAPI_LEGACY::ufld_pos_track_attrib_def {
public:
    const char* type_name() const override { return "unfold_pos_track"; }
    // Copies the cookie and the frames along with the object, so a track can still be found by its
    // id after a backup is restored.
    entity_def* copy_for_backup() const override { return new unfold_track_def(*this); }
};

// Shared by all the API objects, so a track set through one can be read or removed through another
// by its id. Numbering starts at 1.
std::int32_t g_next_track = 1;

ATTRIB_CUSTOM* track_of(const FACE* face, std::uint64_t id) {
    for (ATTRIB* attrib : face->attribs()) {
        auto* custom = entity_cast<ATTRIB_CUSTOM>(attrib);
        // Testing for this definition type keeps another custom attribute that happens to carry
        // the same cookie from being taken for a track.
        const auto* track = custom ? dynamic_cast<const unfold_track_def*>(custom->get_def()) : nullptr;
        if (track && static_cast<std::uint64_t>(track->get_cookie()) == id) return custom;
    }
    return nullptr;
}

}  // namespace

outcome KAPI_UNFOLD::set_pos_track_attrib_data(FACE* face, const position& point, std::uint64_t& id) {
    auto* track = new unfold_track_def;
    track->set_cookie(g_next_track);
    // The starting frame is a pure shift to the point, without rotation: a point at (5,0,2) gives
    // a translation by (5,0,2).
    track->set_initial_position(translate_transf(point.as_vector()));
    ATTRIB_CUSTOM* attrib = nullptr;
    const outcome added = KAPI_CUSTOM_ENTITY::add_attrib(face, track, attrib);
    if (!added.ok()) {
        // The definition still belongs to this method when attaching fails, so it is deleted here;
        // after a success it must not be.
        delete track;
        return added;
    }
    // The counter moves on only once the track is attached, so a failure uses up no number and
    // leaves the caller's id unchanged.
    id = static_cast<std::uint64_t>(g_next_track++);
    return {};
}

outcome KAPI_UNFOLD::unset_pos_track_attrib_data(FACE* face, std::uint64_t id) {
    return api_call([&] {
        require_alive(face);
        ATTRIB_CUSTOM* attrib = track_of(face, id);
        // An id that was already removed, or that was set on a different face, is reported as not
        // found.
        require(attrib != nullptr, error::kNotFound);
        attrib->remove();
    });
}

outcome KAPI_UNFOLD::get_pos_track_attrib_data(const FACE* face, std::uint64_t id, transf& moved) const {
    // Tested by hand because this runs outside an API call, and track_of reads the face at once.
    if (!face) return outcome(error::kNullInput);
    const ATTRIB_CUSTOM* attrib = track_of(face, id);
    if (!attrib) return outcome(error::kNotFound);
    // The cast needs no check of its own, since track_of returns only attributes whose definition
    // has this type.
    moved = static_cast<const unfold_track_def*>(attrib->get_def())->get_net_transform();
    return {};
}

outcome KAPI_LEGACY::add_unfold_non_merge_bend_attrib(FACE* face) {
    return api_call([&] {
        require_alive(face);
        set_non_combinable(face);
    });
}

bool KAPI_LEGACY::face_has_unfold_non_merge_bend_attrib(const FACE* face) { return is_non_combinable(face); }

bool KAPI_LEGACY::is_unfold_defm_data_attrib(const ATTRIB* attrib) { return is_flat_bend_record(attrib); }

outcome KAPI_LEGACY::add_unfold_simplification_surface(FACE* face, const SURFACE* surface, const transf& to,
                                                       const transf& from, const par_pos&, const par_pos&) {
    return api_call([&] {
        require_alive(face);
        require_alive(surface);
        // The surface is carried over by the motion that takes one frame to the other. With from
        // shifted by (1,0,0) and to by (4,0,0), it moves by (3,0,0); equal frames leave it in
        // place. The type is qualified because the parameter hides its name.
        std::shared_ptr<const VEK::surface> placed = transformed(surface->equation(), from.inverse() * to);
        // A surface that cannot be transformed gives null, and the face is refused before anything
        // is attached to it.
        require(placed != nullptr, error::kUnsupported);
        ops::set_simplification(face, std::move(placed));
    });
}

outcome KAPI_LEGACY::remove_unfold_simplification_surface(ENTITY* entity) {
    return api_call([&] { ops::remove_simplification(entity); });
}

// A null face gives a null surface, so the caller may pass a face it has not tested.
SURFACE* KAPI_LEGACY::SURFACE_xs::from_face(const FACE* face) { return face ? face->geometry() : nullptr; }

bool KAPI_LEGACY::face_has_unfold_simplification_surface(const FACE* face) {
    return ops::simplification_of(face) != nullptr;
}

}  // namespace VEK
