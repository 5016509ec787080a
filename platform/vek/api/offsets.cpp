/*
 * Drives the offset, thicken and shell operations of `ops::local`. The setters gather bodies,
 * faces and distances; each `compute` turns them into distances per face or per side and does its
 * work through `KAPI_OFFSET_BASE::run`, which records the call, holds the fit to the error bound
 * and collects rich errors. Most setters only store, so faces of the wrong body are often found
 * only in `compute`, by `walls_of`.
 */
#include "platform/vek/api/offsets.h"

#include "platform/vek/api/detail/offsetRichError.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/local/bodyOffsets.h"
#include "platform/vek/ops/local/localErrors.h"

namespace VEK {

namespace local = ops::local;

namespace {

/// Stores a setting.
template <class Value>
outcome store(Value& field, Value value) {
    field = value;
    return {};
}

/// The faces of `body` that are not open, each at the last distance that is listed for it, or else at
/// `distance`.
local::FaceDistances walls_of(const BODY* body, const std::vector<FACE*>& open, double distance,
                              const local::FaceDistances& listed = {}) {
    require_alive(body);
    // An empty list has no common body to compare, so it skips the test.
    if (!open.empty()) require(local::common_body(open) == body);
    std::unordered_map<FACE*, double> own;
    for (const auto& [face, offset] : listed) {
        require(local::common_body({&face, 1}) == body);
        // Overwrites, so the last entry for a face wins.
        own[face] = offset;
    }
    local::FaceDistances walls;
    // With faces A, B and C, C open, `distance` 2 and A listed at 5, the result is A at 5 and B at
    // 2. A distance listed for an open face has no effect.
    for (FACE* face : faces_of(body))
        if (!is_listed(open, face)) walls.emplace_back(face, own.contains(face) ? own[face] : distance);
    return walls;
}

}  // namespace

// The larger number becomes the one bound: 0.01 and 0.02 give 0.02. If neither is positive, `run`
// skips the check.
outcome KAPI_OFFSET_BASE::set_error(double first, double second) {
    return store(bound_, std::max(first, second));
}

outcome KAPI_OFFSET_BASE::run(const std::function<void(local::FitErrors&)>& work) {
    clear_rich_errors();
    local::FitErrors errors;
    const outcome result = recorded_call([&] {
        work(errors);
        // Tested inside the recorded call, so that too coarse a fit is a failure of the call
        // itself, even though the work was done.
        require(bound_ <= 0 || errors.greatest <= bound_, error::kFitTooCoarse);
    });
    // Kept after a failure too, when they show how far the fit had come.
    max_error_ = errors.greatest;
    min_error_ = errors.least;
    // Not every outcome has a rich error; an empty pointer adds none.
    if (auto error = detail::offset_rich_error(result)) add_rich_error([&] { return std::move(error); });
    return result;
}

outcome KAPI_OFFSET::set_attached(bool attached) { return store(attached_, attached); }
outcome KAPI_OFFSET::set_retain_loops(bool retain) { return store(retain_loops_, retain); }

outcome KAPI_OFFSET::set_body(BODY* body, double distance) {
    return brief_call([&] {
        require_alive(body);
        // Faces listed earlier stay listed; `walls_of` fails if they belong to another body.
        body_ = body;
        body_distance_ = distance;
    });
}

outcome KAPI_OFFSET::set_face(FACE* face, double distance) {
    return brief_call([&] {
        BODY* body = local::common_body({&face, 1});
        // The first face fixes the body if none is set, and later ones must belong to the same
        // body.
        require(!body_ || body_ == body);
        body_ = body;
        // Keeps one entry for each face, which matters because without a body distance the list
        // goes to the operation as it is.
        std::erase_if(faces_, [&](const auto& listed) { return listed.first == face; });
        faces_.emplace_back(face, distance);
    });
}

outcome KAPI_OFFSET::compute() {
    sheet_ = nullptr;
    used_thicken_ = false;
    local::BodyOffset done;
    const outcome result = run([&](local::FitErrors& errors) {
        require(body_);
        // With a body distance all faces of the body move, the listed ones by their own distance;
        // without one, only the listed faces do. For a body at 1 and a face at 3, that face moves
        // by 3 and the others by 1.
        const FaceDistances faces = body_distance_ ? walls_of(body_, {}, *body_distance_, faces_) : faces_;
        done = attached_ ? local::offset_in_place(faces, errors)
                         : local::offset_into_sheet(faces, retain_loops_, errors);
    });
    // `done` may be filled although the bound check failed afterwards, so its values are taken
    // over only after success.
    if (!result.ok()) return result;
    sheet_ = done.sheet;
    used_thicken_ = done.used_thicken;
    return result;
}

outcome KAPI_OFFSET::used_thicken(bool& used) const { return store(used, used_thicken_); }

outcome KAPI_OFFSET::get_sheet(BODY*& sheet) const {
    sheet = sheet_;
    return sheet ? outcome() : outcome(error::kNotFound);
}

outcome KAPI_THICKEN::set_data(BODY* sheet, double distance) {
    sheet_ = sheet;
    return store(distance_, distance);
}

outcome KAPI_THICKEN::set_both(bool both_sides) { return store(both_sides_, both_sides); }
outcome KAPI_THICKEN::set_sheet_metal(bool sheet_metal) { return store(sheet_metal_, sheet_metal); }

outcome KAPI_THICKEN::compute() {
    return run([&](local::FitErrors& errors) {
        // `front` is never negative and `back` never positive. A distance of 4 gives 4 and 0, and
        // -3 gives 0 and -3; on both sides, 4 and -4 alike give 2 and -2.
        const double front = both_sides_ ? std::abs(distance_) / 2 : std::max(distance_, 0.0);
        const double back = both_sides_ ? -front : std::min(distance_, 0.0);
        local::thicken_body(sheet_, front, back, sheet_metal_, errors);
    });
}

outcome KAPI_SHELL::set_body(BODY* body) {
    // These lists name faces of the former body, so faces must be added after the body is set. The
    // default offsets stay.
    open_faces_.clear();
    in_offsets_.clear();
    out_offsets_.clear();
    return store(body_, body);
}

outcome KAPI_SHELL::add_open_face(FACE* face) {
    open_faces_.push_back(face);
    return {};
}

outcome KAPI_SHELL::set_default_in_offset(double offset) { return store(in_offset_, offset); }
outcome KAPI_SHELL::set_default_out_offset(double offset) { return store(out_offset_, offset); }
outcome KAPI_SHELL::set_vent_face_type(vent_face_type type) { return store(vents_, type); }

outcome KAPI_SHELL::set_face_in_data(FACE* face, double offset) {
    // Entries for the same face pile up here; `walls_of` uses the last.
    in_offsets_.emplace_back(face, offset);
    return {};
}

outcome KAPI_SHELL::set_face_out_data(FACE* face, double offset) {
    out_offsets_.emplace_back(face, offset);
    return {};
}

outcome KAPI_SHELL::compute() {
    return run([&](local::FitErrors& errors) {
        // Both lists are built from the same body and open faces, so they hold the same walls and
        // differ only in the distances.
        local::shell_body(walls_of(body_, open_faces_, in_offset_, in_offsets_),
                          walls_of(body_, open_faces_, out_offset_, out_offsets_),
                          vents_ != vent_face_type::kNever, errors);
    });
}

outcome KAPI_DISTANCE_FIELD_SHELL::add_open_face(FACE* face) {
    open_faces_.push_back(face);
    return {};
}

outcome KAPI_DISTANCE_FIELD_SHELL::set_in_offset(double offset) { return store(in_offset_, offset); }
outcome KAPI_DISTANCE_FIELD_SHELL::set_out_offset(double offset) { return store(out_offset_, offset); }

outcome KAPI_DISTANCE_FIELD_SHELL::compute(BODY*& other) {
    other = nullptr;
    // Takes the open faces out of the object, so each run uses them up, even one that fails; the
    // next needs them added again. The offsets stay.
    const std::vector<FACE*> open = std::exchange(open_faces_, {});
    return run([&](local::FitErrors& errors) {
        local::shell_body(walls_of(body_, open, in_offset_), walls_of(body_, open, out_offset_),
                          /*may_add_vents=*/true, errors);
    });
}

outcome KAPI_LEGACY::kapi_offset_set_box(KAPI_OFFSET&, const box&) { return {}; }

outcome KAPI_LEGACY::thicken_sheet(BODY* sheet, double distance, bool both_sides, const position&,
                                   const position&, const bool*) {
    KAPI_THICKEN thicken;
    // The setters only store and cannot fail, so just the outcome of `compute` counts. Its rich
    // errors go with the local object.
    thicken.set_data(sheet, distance).ignore();
    thicken.set_both(both_sides).ignore();
    return thicken.compute();
}

}  // namespace VEK
