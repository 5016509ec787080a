/*
 * Recognises the blends of a body and rebuilds them with new radii, while one `Work` object
 * carries the state from stage to stage. Propagation starts a fresh `Work` from the seeds, finds
 * the sequences and exposes those within the requested reach. `prepare` strips the blends into
 * `bare`, `compute` rebuilds them from there into `result`, and `commit` writes that result to the
 * body; each of the three fails with `kBadState` if the stage before it has left nothing. The pick
 * queries share this `Work`, so a query on a face of another body replaces it, together with all
 * that was prepared.
 */
#include "platform/vek/api/reblend.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include <BRep_Tool.hxx>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/reblend.h"

namespace VEK {
namespace {

using Reach = ops::BlendSequence::Reach;

// The result is an upper bound with which `propagate_blend_graph` compares the reach of each
// sequence. Every mode other than the first two gives `Dependent`.
Reach reach_of(KAPI_REBLEND::propagate_mode mode) {
    using enum KAPI_REBLEND::propagate_mode;
    return mode == kSequences ? Reach::Seed : mode == kAcrossVertexBlends ? Reach::Corner : Reach::Dependent;
}

/// The parameter of the face's own surface that follows the engine's `cross` on one of its pieces.
blend_face::direction_type direction_of(const FACE* face, const TopoDS_Face& piece,
                                        ops::CrossParameter cross) {
    if (cross == ops::CrossParameter::None) return blend_face::kNoDirection;
    const gp_Pnt2d uv = engine::any_point(piece).uv;
    const Handle(Geom_Surface) geometry = BRep_Tool::Surface(piece);
    const bool in_u = cross == ops::CrossParameter::U;
    // The piece and the face's equation may have different parameters, so the direction across the
    // blend is taken as a vector in space and compared with both derivatives of the equation at
    // the same point.
    const vector across = engine::from_engine(geometry->DN(uv.X(), uv.Y(), in_u, !in_u));
    const surface& equation = *face->equation();
    const par_pos at = equation.param(engine::from_engine(geometry->Value(uv.X(), uv.Y())));
    // The absolute value ignores which way a parameter runs. If `across` is (0, 0, 2) and the unit
    // derivatives are (1, 0, 0) along U and (0, 0, -1) along V, the alignments are 0 and 2, which
    // gives `kAlongV`; a tie does too.
    const auto alignment = [&](int order_u, int order_v) {
        return std::abs(dot(normalise(equation.derivative(at, order_u, order_v)), across));
    };
    return alignment(1, 0) > alignment(0, 1) ? blend_face::kAlongU : blend_face::kAlongV;
}

}  // namespace

/// All that is known of one body. It lies in the body's own space, whose radii are `scale` times smaller.
struct KAPI_REBLEND::Work {
    // The recogniser's callback keeps `this` and reads `index`, so a `Work` must stay at its
    // address. Members are initialised in the order of their declaration, so `shape` and `index`
    // have to stay ahead of `recogniser`.
    Work(BODY* of, FR_CHAMFER_DETECTOR* detector)
        : body(of),
          shape(engine::shape_of(of)),
          index(of),
          scale(of->transform().scaling()),
          recogniser(shape, [this, detector](const TopoDS_Face& face) {
              return detector && detector->is_chamfer(index.face(face));
          }) {}

    bool is_blend(const FACE* face) const {
        return std::ranges::any_of(engine::pieces_of(face),
                                   [&](const TopoDS_Face& f) { return recogniser.is_blend(f); });
    }

    // A face that consists of several pieces is listed once, at the place of its first piece.
    // Radii leave the body's space here: with a `scale` of 2, a size of 3 is exposed as 6, and
    // `compute` divides 6 by 2 to get 3 again.
    blend_sequence expose(const ops::BlendSequence& found) {
        const auto face_of = [&](const TopoDS_Face& piece) {
            return piece.IsNull() ? nullptr : index.face(piece);
        };
        blend_sequence sequence{{}, face_of(found.start_corner), face_of(found.end_corner)};
        for (const TopoDS_Face& piece : found.faces) {
            if (std::ranges::count(sequence.faces, face_of(piece)) == 0)
                sequence.faces.push_back(face_of(piece));
        }
        if (found.profile == ops::BlendProfile::Round) {
            sequence.radius_function = &radii.emplace_back(
                scale * found.size.at(0.0), scale * found.size.at(1.0), found.size.is_constant());
        }
        return sequence;
    }

    // Compares the body's present faces, in order, with those of the shape taken when this `Work`
    // was built. `IsEqual` also compares location and orientation, so a moved or reversed face
    // counts as a change, as does a different number of faces.
    void require_unchanged() const {
        require_alive(body);
        const auto same = [](const TopoDS_Face& a, const TopoDS_Face& b) { return a.IsEqual(b); };
        require(std::ranges::equal(engine::faces_in(engine::shape_of(body)), engine::faces_in(shape), same),
                error::kBadState);
    }

    BODY* body;
    TopoDS_Shape shape;
    engine::EntityIndex index;
    double scale;
    ops::BlendRecogniser recogniser;
    std::optional<blend_face> face_data;

    /// The sequences that are exposed come first, in the same order.
    ops::BlendNetwork blends;
    blend_face_network network;
    // The exposed sequences point into this container; a deque leaves its elements in place when
    // another is appended, which a vector would not.
    std::deque<blend_radius_function> radii;
    // The body without its blends. Each computation starts from it, so trying several radii does
    // not build one result upon another.
    std::optional<engine::Result> bare;
    std::optional<engine::Result> result;
};

// Sequences without a radius are skipped, so a position in `functions` need not match one in
// `sequences_`.
void blend_face_network::all_radius_functions(vek_array<blend_radius_function*>& functions) const {
    for (const blend_sequence& sequence : sequences_) {
        if (sequence.radius_function) functions.push_back(sequence.radius_function);
    }
}

KAPI_REBLEND::FR_CHAMFER_DETECTOR::~FR_CHAMFER_DETECTOR() = default;

// The constructor and destructor are defined here, where `Work` is complete, because the
// `unique_ptr` must be able to delete it.
KAPI_REBLEND::KAPI_REBLEND() = default;
KAPI_REBLEND::~KAPI_REBLEND() = default;

// The cache is matched by the address of the body alone. An edit of that body goes unnoticed here
// and is caught by `require_unchanged` at commit.
KAPI_REBLEND::Work& KAPI_REBLEND::work_on(FACE* face) {
    require_alive(face);
    BODY* body = body_of(face);
    require(body != nullptr, error::kBlendNotRemovable);
    if (!work_ || work_->body != body) work_ = std::make_unique<Work>(body, nullptr);
    return *work_;
}

// Builds a `Work` for this one question and discards it. A face without a body, or a failure on
// the way, counts as no blend.
bool KAPI_REBLEND::is_blend_pick_face_no_cache(FACE* face, FR_CHAMFER_DETECTOR* detector) {
    bool is_blend = false;
    catch_failure([&] {
        require_alive(face);
        is_blend = body_of(face) && Work(body_of(face), detector).is_blend(face);
    }).ignore();
    return is_blend;
}

bool KAPI_REBLEND::is_blend_pick_face(FACE* face) {
    bool is_blend = false;
    catch_failure([&] { is_blend = work_on(face).is_blend(face); }).ignore();
    return is_blend;
}

const blend_face* KAPI_REBLEND::get_blend_face_data(FACE* face) {
    const outcome result = catch_failure([&] {
        Work& work = work_on(face);
        const std::vector<TopoDS_Face>& pieces = engine::pieces_of(face);
        const ops::BlendNetwork found = work.recogniser.network_of(pieces);
        require(!found.sequences.empty());
        const auto cross = engine::guarded(
            [&] { return direction_of(face, pieces[0], work.recogniser.cross_parameter(pieces[0])); });
        // The data live inside the current `Work`, so the returned pointer ends with it as well as
        // with the next `emplace`.
        work.face_data.emplace(found.sequences[0].convex ? blend_face::kConvex : blend_face::kConcave, cross);
    });
    return result.ok() ? &*work_->face_data : nullptr;
}

outcome KAPI_REBLEND::add_seed_face(FACE* face) {
    if (std::ranges::count(seeds_, face) == 0) seeds_.push_back(face);
    return catch_failure([&] { require_alive(face); });
}

outcome KAPI_REBLEND::propagate_blend_graph(blend_face_network*& network, propagate_mode mode) {
    network = nullptr;
    return api_call([&] {
        require(!seeds_.empty());
        // A new `Work` takes the body's present shape even if a query has cached an older one.
        // Networks handed out earlier end here.
        work_.reset();
        Work& work = work_on(seeds_.front());
        std::vector<TopoDS_Face> pieces;
        for (const FACE* seed : seeds_) {
            require_alive(seed);
            require(work.is_blend(seed), error::kBlendNotRemovable);
            std::ranges::copy(engine::pieces_of(seed), std::back_inserter(pieces));
        }
        work.blends = work.recogniser.network_of(pieces);
        for (const ops::BlendSequence& sequence : work.blends.sequences) {
            if (sequence.reach <= reach_of(mode)) work.network.sequences_.push_back(work.expose(sequence));
        }
        network = &work.network;
    });
}

outcome KAPI_REBLEND::prepare() {
    return api_call([&] {
        require(work_ && !work_->blends.sequences.empty(), error::kBadState);
        work_->bare = ops::remove_blends(work_->shape, work_->blends);
    });
}

outcome KAPI_REBLEND::compute() {
    return api_call([&] {
        require(work_ && work_->bare, error::kBadState);
        // Clearing the old result first means that after a failed computation `commit` has nothing
        // to write.
        work_->result.reset();
        for (std::size_t i = 0; i < work_->network.sequences_.size(); ++i) {
            const blend_radius_function* radius = work_->network.sequences_[i].radius_function;
            // Index `i` names the same sequence in both lists, as the exposed ones come first in
            // `blends`. A variable radius keeps its recognised size until `set_const_radius` makes
            // it constant.
            if (radius && radius->is_const_radius())
                work_->blends.sequences[i].size = radius->const_radius() / work_->scale;
        }
        work_->result = ops::restore_blends(*work_->bare, work_->blends);
    });
}

outcome KAPI_REBLEND::commit() {
    const outcome committed = recorded_call([&] {
        require(work_ && work_->result, error::kBadState);
        work_->require_unchanged();
        engine::commit(work_->body, work_->result->shape, work_->result->provenance);
    });
    // The seeds and the network go whether the commit succeeded or not, so another attempt starts
    // again from the seeds.
    cancel().ignore();
    return committed;
}

outcome KAPI_REBLEND::cancel() {
    work_.reset();
    seeds_.clear();
    return {};
}

}  // namespace VEK
