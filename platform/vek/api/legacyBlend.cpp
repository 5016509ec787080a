/*
 * Describes blends by attributes on edges and vertices, and later reads these back to build the
 * geometry. The setters split the edges into smooth sequences and attach to each edge a share of
 * one common blend object, with the fractions of the sequence at which the edge starts and ends.
 * Making or previewing regroups the edges by that object, turns each sequence the way its blend
 * was marked and takes in the vertex attributes, before the ops do the work. A variable radius
 * goes through law_of first, which restates it as a size at fractions of the sequence.
 */
#include "platform/vek/api/legacyBlend.h"

#include <algorithm>
#include <cmath>

#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>

#include "platform/vek/api/detail/blendAttribs.h"
#include "platform/vek/api/detail/blendInputs.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/blend/blendErrors.h"

namespace VEK::KAPI_LEGACY {
namespace {

using namespace VEK::detail;
using ops::EdgeSequence;
using ops::SequenceBlend;
using ops::SizeLaw;

// Gives null for a null or dead entity as well as for one without such an attribute. It takes the
// last one found, so it relies on find_attribs listing them from oldest to newest.
template <class Attrib>
Attrib* newest(const ENTITY* entity) {
    const std::vector<Attrib*> attribs =
        entity && entity->alive() ? find_attribs<Attrib>(entity) : std::vector<Attrib*>();
    return attribs.empty() ? nullptr : attribs.back();
}

/// The edge's newest blend that `wanted` accepts, or null.
template <class Predicate>
const BlendShare* share_of(const EDGE* edge, Predicate wanted) {
    // The loop goes on after a match, because a later attribute is a newer one. A newer blend of
    // another kind does not hide an accepted one: after a round and then a chamfer, a query for
    // rounds still finds the round.
    const BlendShare* share = nullptr;
    if (!edge || !edge->alive()) return share;
    for (const ATTRIB_EDGE_BLEND* attrib : find_attribs<ATTRIB_EDGE_BLEND>(edge)) {
        if (wanted(std::string_view(attrib->type_name()))) share = &attrib->share();
    }
    return share;
}

// The edges share one blend object, and blends_of and sequence_with later group them by its
// address. The fractions belong to the edge's own start and end, so an edge that runs against the
// second half of its sequence gets 1 and 0.5, in that order.
void mark(const SequenceBlend& marked, const char* type_name) {
    const auto blend = std::make_shared<const ops::EdgeBlend>(marked.blend);
    for (EDGE* edge : marked.sequence.edges()) {
        const std::array fractions{marked.sequence.fraction_at(edge, 0.0),
                                   marked.sequence.fraction_at(edge, 1.0)};
        attach<ATTRIB_EDGE_BLEND>(edge, type_name, BlendShare{blend, fractions});
    }
}

// Fails when the edges fall into several smooth sequences, since a calibration curve or a variable
// size runs along just one.
EdgeSequence only_sequence(const ENTITY_LIST& edges) {
    const std::vector<EdgeSequence> sequences = ops::smooth_sequences(edges_to_blend(edges));
    require(sequences.size() == 1, error::kBlendChainNotSmooth);
    return sequences.front();
}

std::unique_ptr<curve> curve_of(const EdgeSequence::Link& link) {
    // The edge's range replaces the copy's own, and has to be set before the curve is turned, as
    // it is given in parameters of the unturned equation. The curve is turned when just one of
    // link and edge is reversed; two reversals cancel out.
    std::unique_ptr<curve> path = link.edge->equation()->make_copy();
    path->unlimit();
    path->limit(link.edge->curve_range());
    if (link.reversed != link.edge->reversed()) path->negate();
    return path;
}

std::unique_ptr<curve> curve_along(const EdgeSequence& sequence) {
    if (sequence.links.size() == 1) {
        std::unique_ptr<curve> path = curve_of(sequence.links.front());
        // Without its limits the curve may start elsewhere than the edge does, which law_of makes
        // up for by subtracting the share at the edge's start.
        if (path->periodic()) path->unlimit();
        return path;
    }
    return engine::guarded([&] {
        GeomConvert_CompCurveToBSplineCurve joined;
        for (const EdgeSequence::Link& link : sequence.links) {
            const std::unique_ptr<curve> part = curve_of(link);
            const engine::EngineCurveSpan span = engine::to_engine(*part, part->param_range());
            const Handle(Geom_BoundedCurve) trimmed =
                new Geom_TrimmedCurve(span.geometry, span.first, span.last);
            // The last argument prefers the end of what is joined so far when a part fits at both
            // ends, as the last part of a closed sequence does. Otherwise the spline could start
            // with the wrong edge.
            require(joined.Add(trimmed, resfit, true), error::kBlendChainNotSmooth);
        }
        const Handle(Geom_Curve) spline = joined.BSplineCurve().get();
        engine::CurveSpan whole =
            engine::to_equation(spline, spline->FirstParameter(), spline->LastParameter());
        whole.equation->limit(whole.range);
        return std::move(whole.equation);
    });
}

outcome make_radius(var_radius definition, std::unique_ptr<var_radius>& radius) {
    return catch_failure([&] {
        // Places and radii pair up by index. Their values and order are not looked at here, and a
        // failure leaves `radius` as it was.
        require(!definition.radii.empty() && definition.places.size() == definition.radii.size());
        radius = std::make_unique<var_radius>(std::move(definition));
    });
}

outcome make_param_radius(var_radius::transition between, std::span<const double> params,
                          std::span<const double> radii, std::unique_ptr<var_radius>& radius) {
    return make_radius({var_radius::basis::kCurveParameter,
                        between,
                        {params.begin(), params.end()},
                        {radii.begin(), radii.end()}},
                       radius);
}

SizeLaw law_of(const var_radius& radius, const EdgeSequence& sequence, const curve& calibration) {
    // Indexed by the value of var_radius::transition, so the entries must keep the order of that
    // enumeration.
    constexpr SizeLaw::Transition kTransitions[] = {SizeLaw::Transition::Linear, SizeLaw::Transition::Spline,
                                                    SizeLaw::Transition::Eased};
    const interval range = calibration.param_range();
    const double length = calibration.length(range.low(), range.high());
    const auto share_before = [&](double t) { return calibration.length(range.low(), t) / length; };
    // The range of a periodic curve need not start where its edge does.
    const double origin =
        share_before(calibration.param(sequence.links.front().start()->coords(), range.low()));
    std::vector<SizeLaw::Station> stations;
    for (std::size_t i = 0; i < radius.radii.size(); ++i) {
        double fraction = radius.places[i];
        if (radius.places_are == var_radius::basis::kCurveParameter)
            fraction = share_before(fraction) - origin;
        // On a closed sequence a place before the start counts from the end. If the sequence
        // starts at 0.25 of the curve's length, a place at 0.1 gives -0.15 and so 0.85. The
        // tolerance keeps a place that rounding puts a hair before the start from jumping to the
        // end.
        if (fraction < -resabs && sequence.is_closed()) fraction += 1;
        stations.push_back({fraction, radius.radii[i]});
    }
    return checked(sequence.law_through(stations, kTransitions[std::size_t(radius.between)]));
}

outcome mark_vertex(VERTEX* vertex, ops::BlendCorner corner) {
    return brief_call([&] {
        require_alive(vertex);
        attach<ATTRIB_VERTEX_BLEND>(vertex, corner);
    });
}

// For edges that has_face_face_blend has accepted: the newest attribute is used without a check
// for null.
const BlendShare& share_of(const EDGE* edge) { return newest<ATTRIB_EDGE_BLEND>(edge)->share(); }

/// The whole sequence of the variable blend that `member` belongs to.
EdgeSequence sequence_with(EDGE* member) {
    // The smooth continuation can run on past the blend, so edges without a blend or with another
    // blend object are dropped. The test for a blend must come first, as share_of needs one.
    std::vector<EDGE*> edges = ops::smooth_continuation(member, true, true).edges();
    std::erase_if(edges, [&](const EDGE* edge) {
        return !has_face_face_blend(edge) || share_of(edge).blend != share_of(member).blend;
    });
    // The smaller fraction gives the place of an edge whichever way it runs: 0.5 for both {0.5, 1}
    // and {1, 0.5}.
    std::ranges::sort(edges, {}, [](const EDGE* edge) { return std::ranges::min(share_of(edge).fractions); });
    EdgeSequence sequence;
    double covered = 0.0;
    for (EDGE* edge : edges) {
        sequence.links.push_back({edge, share_of(edge).is_reversed()});
        covered += std::abs(share_of(edge).fractions[1] - share_of(edge).fractions[0]);
    }
    // The remaining edges must still cover the whole sequence that the size was laid along. If an
    // edge over a quarter of it has lost the blend, 0.75 is covered and the call fails.
    require(covered > 1 - resfit, error::kBlendChainNotSmooth);
    return sequence;
}

SequenceBlend blend_along(EdgeSequence sequence) {
    const EdgeSequence::Link first = sequence.links.front();
    // Start and end, left and right of a blend are meant in the direction in which it was marked,
    // and the regrouped sequence may run the other way. `first` is a copy, so it still names the
    // same edge after the reversal.
    if (first.reversed != share_of(first.edge).is_reversed()) sequence.reverse();
    SequenceBlend planned{sequence, *share_of(first.edge).blend};
    const auto plan_end = [](ops::EdgeBlend::End& end, const EdgeSequence::Link& link, bool at_start) {
        const auto* corner = newest<ATTRIB_VERTEX_BLEND>(at_start ? link.start() : link.end());
        // The larger of the blend's setback and the edge's own counts. Index 0 is the edge's own
        // start, so the start of the sequence reads index 1 when its first link is reversed.
        // Without a vertex blend both setbacks are dropped below.
        const double setback = std::max(end.setback, share_of(link.edge).setbacks[at_start == link.reversed]);
        end = corner ? ops::EdgeBlend::End{.setback = setback, .corner = corner->corner()}
                     : ops::EdgeBlend::End();
    };
    plan_end(planned.blend.start, sequence.links.front(), true);
    plan_end(planned.blend.end, sequence.links.back(), false);
    return planned;
}

std::vector<SequenceBlend> blends_of(const ENTITY_LIST& entities) {
    std::vector<EDGE*> waiting;
    for (ENTITY* entity : entities) {
        // Listed entities without an edge blend, such as the vertices from get_blend_graph, are
        // passed over rather than refused.
        if (has_face_face_blend(entity)) waiting.push_back(entity_cast<EDGE>(entity));
    }
    require(!waiting.empty(), error::kNothingToBlend);
    std::vector<SequenceBlend> blends;
    while (!waiting.empty()) {
        const ops::EdgeBlend& blend = *share_of(waiting.front()).blend;
        std::vector<EDGE*> alike = waiting;
        std::erase_if(alike, [&](const EDGE* edge) { return share_of(edge).blend.get() != &blend; });
        // A constant blend can be made on the listed edges alone. A variable one has its size tied
        // to the whole sequence, so sequence_with fetches its other edges too, whether they are
        // listed or not.
        const bool constant = blend.size.is_constant() && blend.right_size.value_or(blend.size).is_constant();
        const EdgeSequence sequence =
            constant ? ops::smooth_sequences(alike).front() : sequence_with(alike.front());
        // Edges of the same blend that this sequence does not reach keep waiting, and a later pass
        // makes another sequence of them.
        std::erase_if(waiting, [&](const EDGE* edge) { return sequence.find(edge); });
        blends.push_back(blend_along(sequence));
    }
    return blends;
}

// Takes off older blend attributes along with the newest, from the edges and from their end
// vertices. It must run after blends_of has planned the whole list, since two blends may meet at a
// vertex and both need its corner. The plans hold copies, so they outlive the attributes.
void consume_attribs(const SequenceBlend& blend) {
    for (const EDGE* edge : blend.sequence.edges()) {
        for (const ENTITY* owner : std::initializer_list<const ENTITY*>{edge, edge->start(), edge->end()}) {
            for (ATTRIB_BLEND* attrib : find_attribs<ATTRIB_BLEND>(owner)) attrib->remove();
        }
    }
}

}  // namespace

outcome set_const_blends(const ENTITY_LIST& edges, double radius, blend_how how, cross_section_forms form) {
    const bool circular = form == cross_section_forms::kCircular;
    return brief_call([&] {
        const ops::EdgeBlend blend{
            .profile = circular ? ops::BlendProfile::Round : ops::BlendProfile::CurvatureContinuous,
            .size = checked(radius),
            .roll_on_edges = how == blend_how::kRollOnEdges};
        // Each sequence gets its own blend object from `mark`, even though the values are the
        // same, which keeps the sequences apart when they are regrouped.
        for (const EdgeSequence& sequence : ops::smooth_sequences(edges_to_blend(edges))) {
            mark({sequence, blend},
                 circular ? ATTRIB_EDGE_BLEND::kRound : ATTRIB_EDGE_BLEND::kCurvatureContinuous);
        }
    });
}

outcome set_const_chamfers(const ENTITY_LIST& edges, double left, double right) {
    // Zeros for the end distances leave the chamfer constant, since those count only when both are
    // positive.
    return set_velmora_chamfer(edges, left, right, 0.0, 0.0);
}

outcome set_velmora_chamfer(const ENTITY_LIST& edges, double left, double right, double left_at_end,
                            double right_at_end) {
    return brief_call([&] {
        const std::vector<EDGE*> given = edges_to_blend(edges);
        for (const EdgeSequence& sequence : ops::smooth_sequences(given)) {
            SequenceBlend chamfer{sequence};
            // Left and right refer to the first edge in the caller's order, which need not be the
            // first link of the sequence.
            const EDGE* first =
                *std::ranges::find_if(given, [&](const EDGE* edge) { return sequence.find(edge); });
            shape_chamfer(chamfer, first, {left, right, left_at_end, right_at_end});
            // Relies on shape_chamfer having set right_size. A chamfer that varies on either side
            // gets the other name, so get_const_chamfer_distances does not report it.
            const bool constant = chamfer.blend.size.is_constant() && chamfer.blend.right_size->is_constant();
            mark(chamfer, constant ? ATTRIB_EDGE_BLEND::kChamfer : ATTRIB_EDGE_BLEND::kVariableChamfer);
        }
    });
}

outcome curve_from_smooth_edges(const ENTITY_LIST& edges, CURVE*& calibration, EDGE*& start_edge,
                                EDGE*& end_edge) {
    return api_call([&] {
        const EdgeSequence sequence = only_sequence(edges);
        calibration = create<CURVE>(curve_along(sequence));
        // For a single edge, or a sequence with one link, both outputs are the same edge.
        start_edge = sequence.links.front().edge;
        end_edge = sequence.links.back().edge;
    });
}

outcome limit_curve(CURVE* free_curve, const interval& range) {
    return brief_call([&] {
        require_alive(free_curve);
        require(!free_curve->is_owned());
        // The new range is tried on a copy, so a failure leaves the curve with its old equation.
        std::unique_ptr<curve> limited = free_curve->equation().make_copy();
        limited->unlimit();
        limited->limit(range);
        free_curve->set_equation(std::move(limited));
    });
}

outcome make_param_variable_radius(std::span<const double> params, std::span<const double> radii,
                                   std::unique_ptr<var_radius>& radius) {
    return make_param_radius(var_radius::transition::kLinear, params, radii, radius);
}

outcome make_param_slope_variable_radius(std::span<const double> params, std::span<const double> radii,
                                         std::unique_ptr<var_radius>& radius) {
    return make_param_radius(var_radius::transition::kLevelEnds, params, radii, radius);
}

outcome make_positions_variable_radius(const CURVE* calibration, std::span<const position> points,
                                       std::span<const double> radii, std::unique_ptr<var_radius>& radius) {
    return catch_failure([&] {
        require_alive(calibration);
        std::vector<double> params;
        // Gives one parameter for each point, so a number of points that differs from that of the
        // radii fails in make_radius.
        for (const position& point : points) params.push_back(calibration->equation().param(point));
        check_outcome(make_param_radius(var_radius::transition::kSpline, params, radii, radius));
    });
}

outcome make_two_ends_radius(double left_start, double left_end, double right_start, double right_end,
                             std::unique_ptr<var_radius>& left, std::unique_ptr<var_radius>& right) {
    // Places that are fractions of the length need no calibration: law_of takes them as they
    // stand. From 1 to 3, the radius is 2 halfway.
    const auto from_to = [](double start, double end) {
        return std::make_unique<var_radius>(var_radius{
            var_radius::basis::kFractionOfLength, var_radius::transition::kLinear, {0.0, 1.0}, {start, end}});
    };
    left = from_to(left_start, left_end);
    right = from_to(right_start, right_end);
    return {};
}

outcome set_adv_blends(const ENTITY_LIST& edges, std::unique_ptr<var_radius> left,
                       std::unique_ptr<var_radius> right, const CURVE* calibration, double start_setback,
                       double end_setback) {
    return brief_call([&] {
        require_alive(calibration);
        require(left != nullptr, error::kNullInput);
        SequenceBlend round{only_sequence(edges)};
        // Places given as parameters are read on the calibration curve, so it has to run along
        // these same edges, as the one from curve_from_smooth_edges does.
        round.blend.size = law_of(*left, round.sequence, calibration->equation());
        if (right) round.blend.right_size = law_of(*right, round.sequence, calibration->equation());
        round.blend.start.setback = start_setback;
        round.blend.end.setback = end_setback;
        mark(round, ATTRIB_EDGE_BLEND::kVariableRound);
    });
}

outcome set_vertex_blend(VERTEX* vertex) { return mark_vertex(vertex, ops::BlendCorner::Patch); }

outcome set_auto_vertex_blend(VERTEX* vertex) { return mark_vertex(vertex, ops::BlendCorner::RollingBall); }

outcome set_blend_setback(EDGE* edge, bool at_start, double setback) {
    return brief_call([&] {
        require(has_face_face_blend(edge), error::kNothingToBlend);
        // Zero is accepted, but takes back just the edge's own setback: blend_along still uses the
        // blend's if that is larger.
        require(std::isfinite(setback) && setback >= 0, error::kBadBlendSize);
        newest<ATTRIB_EDGE_BLEND>(edge)->set_setback(at_start, setback);
    });
}

bool is_blend_attrib(const ATTRIB* attrib) { return entity_cast<ATTRIB_BLEND>(attrib) != nullptr; }

bool has_face_face_blend(const ENTITY* entity) { return newest<ATTRIB_EDGE_BLEND>(entity) != nullptr; }

double get_const_round_radius(const EDGE* edge) {
    const BlendShare* share = share_of(edge, [](std::string_view name) {
        return name == ATTRIB_EDGE_BLEND::kRound || name == ATTRIB_EDGE_BLEND::kCurvatureContinuous;
    });
    return share ? share->blend->size.at(0.0) : 0.0;
}

void get_const_chamfer_distances(const EDGE* edge, double& left, double& right) {
    const BlendShare* share =
        share_of(edge, [](std::string_view name) { return name == ATTRIB_EDGE_BLEND::kChamfer; });
    if (!share) return;
    left = share->blend->size.at(0.0);
    right = share->blend->right_size->at(0.0);
    // The blend keeps the distances for the direction of the sequence. On an edge that runs
    // against it, 2 and 5 are returned as 5 and 2.
    if (share->is_reversed()) std::swap(left, right);
}

void get_variable_radius_end_radii(const EDGE* edge, double& start, double& end) {
    const BlendShare* share =
        share_of(edge, [](std::string_view name) { return name == ATTRIB_EDGE_BLEND::kVariableRound; });
    if (!share) return;
    // The fractions are already in the edge's own order, so nothing is swapped. A separate right
    // radius is not reported.
    start = share->blend->size.at(share->fractions[0]);
    end = share->blend->size.at(share->fractions[1]);
}

outcome get_blend_graph(ENTITY* entity, ENTITY_LIST& graph) {
    return catch_failure([&] {
        require_alive(entity);
        // Collected apart from `graph`, so that entities the caller already has there are not
        // walked from.
        ENTITY_LIST found;
        const auto add_marked = [&](const auto& candidates) {
            for (ENTITY* candidate : candidates) {
                if (newest<ATTRIB_BLEND>(candidate)) found.add(candidate);
            }
        };
        add_marked(std::array{entity});
        // The list is also the queue, and grows while it is walked; the walk ends because `add`
        // does not list an entity twice. A vertex without an attribute still leads on to its
        // edges, though it is not listed itself.
        for (int i = 0; i < found.count(); ++i) {
            for (VERTEX* vertex : vertices_of(found[i])) {
                add_marked(vertex->edges());
                add_marked(std::array{vertex});
            }
        }
        graph.add_all(found);
    });
}

outcome fix_blends(const ENTITY_LIST& entities, bool preserve_features, bool& consumed_faces) {
    const ops::BlendOptions options{preserve_features};
    // Declared outside the call, because the plans are needed after a failure to find out which of
    // the blends do not fit.
    std::vector<SequenceBlend> blends;
    const outcome result = api_call([&] {
        blends = blends_of(entities);
        // The attributes go only once the plans have been read from them, and before the bodies
        // change.
        std::ranges::for_each(blends, consume_attribs);
        consumed_faces = ops::blend_bodies(blends, options).consumed_faces;
    });
    // Without plans the failure came from the input itself, and there is nothing to examine.
    if (result.ok() || blends.empty()) return result;
    const std::vector<ops::Misfit> misfits = misfits_after(result, blends, options);
    return misfits.empty() ? result : ops::outcome_of(misfits, blends);
}

outcome make_blend(const ENTITY_LIST& entities, bool preserve_features, const BODY* body) {
    // An empty list passes this test and then fails in fix_blends, as there is nothing to blend.
    if (body &&
        std::ranges::any_of(entities, [&](const ENTITY* entity) { return body_of(entity) != body; })) {
        return outcome(error::kBadArgument);
    }
    bool consumed_faces = false;
    return fix_blends(entities, preserve_features, consumed_faces);
}

outcome preview_blends(const ENTITY_LIST& edges, BODY*& preview, ENTITY_LIST& failed) {
    std::vector<SequenceBlend> blends;
    // Reads the attributes without consuming them, so the same edges can still go to fix_blends.
    const outcome result = api_call([&] { preview = ops::preview_blends(blends = blends_of(edges), {}); });
    if (result.ok() || blends.empty()) return result;
    for (const ops::Misfit& misfit : misfits_after(result, blends, {}))
        failed.add_all(blends[misfit.index].sequence.edges());
    // The indices of the misfits refer to the full list, so it may shrink only after they have
    // been used. Testing the first edge is enough, since a misfit adds the edges of its whole
    // sequence.
    std::erase_if(blends,
                  [&](const SequenceBlend& blend) { return failed.contains(blend.sequence.links[0].edge); });
    return blends.empty() ? result : api_call([&] { preview = ops::preview_blends(blends, {}); });
}

}  // namespace VEK::KAPI_LEGACY
