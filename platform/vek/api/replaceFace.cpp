/*
 * Replaces faces of a body by copies of other faces, through one shared routine, `replace`, and
 * two interfaces. `KAPI_REPLACE_FACE` handles the faces of several bodies in one call and can
 * merge the new faces at once. `KAPI_REPLACEFACE` works on one blank in three phases, which
 * `phases_done_` keeps in order: the first does the replacement and stores the new faces, the
 * second checks the blank, and the third merges those faces with their neighbours. Failures reach
 * its caller as `Status` values.
 */
#include "platform/vek/api/replaceFace.h"

#include "platform/vek/api/detail/localInputs.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/math/shortLists.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/local/bodyEdit.h"
#include "platform/vek/ops/local/localErrors.h"
#include "platform/vek/ops/local/replaceFaces.h"
#include "platform/vek/ops/regularise.h"
#include "platform/vek/ops/transform.h"

namespace VEK {
namespace {

namespace local = ops::local;
using Status = KAPI_LEGACY::KAPI_REPLACEFACE::Status;

/// A private number for the status `kOutgoingFaceRemains`.
constexpr error_code kUnconsumedFace = 97090;

template <class Entity>
void add_new(std::vector<Entity*>& list, const std::vector<Entity*>& more) {
    for (Entity* entity : more) append_once(list, entity);
}

// All or nothing: an entity that is deleted or of another type becomes null in `typed`, and a
// single null refuses the whole call before `list` is touched.
template <class Entity>
bool add_listed(std::vector<Entity*>& list, const ENTITY_LIST& entities) {
    std::vector<Entity*> typed;
    for (ENTITY* entity : entities)
        typed.push_back(entity->alive() ? dynamic_cast<Entity*>(entity) : nullptr);
    if (is_listed(typed, nullptr)) return false;
    add_new(list, typed);
    return true;
}

/// The faces where they lie, for use on `blank`, whose own transform has been applied.
TopoDS_Shape tool_of(const std::vector<FACE*>& faces, engine::Provenance& placement,
                     engine::CommitOptions& options) {
    std::vector<TopoDS_Shape> shapes;
    for (FACE* face : faces) {
        require_alive(face);
        engine::Provenance placed;
        shapes.push_back(engine::placed_shape_of(face, &placed));
        placement.add(placed.as(Role::Copy));
        options.references.push_back(face);
    }
    return engine::compound_of(shapes);
}

// `KAPI_REPLACE_FACE` fills only the first two lists; empty `sides` choose the plain replacement
// and skip the check for remaining faces.
struct Replacement {
    std::vector<FACE*> outgoing, incoming, sides;
    bool fixed_sides = false, may_remain = false;
};

/// Returns the faces that stand where the outgoing ones stood.
std::vector<FACE*> replace(BODY* blank, const Replacement& what) {
    // The record has to start before the edit, since the new faces are found below from the
    // progenitors noted in it.
    AnnotationRecord record;
    record.start();
    // The blank's transform is applied first so that its geometry and the placed copies of the
    // tool faces share one space.
    ops::bake_transform(blank);
    engine::Provenance placement;
    engine::CommitOptions options;
    const TopoDS_Shape incoming = tool_of(what.incoming, placement, options),
                       sides = tool_of(what.sides, placement, options);
    local::edit(
        blank, what.outgoing.front(),
        [&](const local::Subject& subject) {
            const std::vector<TopoDS_Face> outgoing = local::pieces_of(what.outgoing);
            const engine::Result result =
                what.sides.empty()
                    ? local::replace_faces(subject, outgoing, incoming)
                    : local::replace_within(subject.shape, outgoing, incoming, sides, what.fixed_sides);
            // Chains the two histories, from a tool face to its placed copy and from there to the
            // result, so that new faces can be traced to the faces the caller gave.
            return engine::Result{result.shape, placement.then(result.provenance)};
        },
        options);
    require(what.sides.empty() || what.may_remain || std::ranges::none_of(what.outgoing, &FACE::alive),
            kUnconsumedFace);

    std::vector<FACE*> made = faces_of(blank);
    // Keeps the faces that descend from an outgoing face or from one of the tool faces, which
    // `tool_of` has listed in `options.references`. Other faces of the blank drop out.
    std::erase_if(made, [&](const FACE* face) {
        return std::ranges::none_of(record.progenitors(face), [&](const Progenitor& from) {
            return is_listed(what.outgoing, from.entity) || is_listed(options.references, from.entity);
        });
    });
    return made;
}

void merge_with_neighbours(const std::vector<FACE*>& faces) {
    for (FACE* face : faces)
        if (face->alive()) ops::regularise(face, {.remove_inner_faces = false});
}

// Errors without a case of their own are reported as `kFacesCross`, so that status is also the
// general failure.
Status status_of(const outcome& result) {
    switch (result.error_number()) {
        case 0:
            return Status::kDone;
        case error::kNullInput:
        case error::kDeletedEntity:
            return Status::kNotReady;
        case error::kNotFound:
            return Status::kNothingEnclosed;
        case error::kEdgeUnsolvable:
        case error::kVertexUnsolvable:
            return Status::kFacesDoNotMeet;
        case error::kOffsetCollapses:
            return Status::kNoMaterialLeft;
        case kUnconsumedFace:
            return Status::kOutgoingFaceRemains;
        default:
            return Status::kFacesCross;
    }
}

}  // namespace

outcome KAPI_REPLACE_FACE::add_tool_faces(int count, FACE* const* faces, int) {
    return brief_call([&] { add_new(tool_faces_, detail::live_entities(count, faces)); });
}

outcome KAPI_REPLACE_FACE::add_faces(int count, FACE* const* faces) {
    return brief_call([&] { add_new(faces_, detail::live_entities(count, faces)); });
}

outcome KAPI_REPLACE_FACE::compute(bool, outcome* blend_result) {
    if (blend_result) *blend_result = {};
    return recorded_call([&] {
        require(!tool_faces_.empty());
        // Faces are grouped by body, and each body gets its own replacement with the same tool
        // faces. Faces on two bodies thus make two replacements within one recorded call.
        for (const auto& [body, outgoing] : local::by_body(faces_)) {
            const std::vector<FACE*> made = replace(body, {outgoing, tool_faces_});
            if (merge_) merge_with_neighbours(made);
        }
    });
}

namespace KAPI_LEGACY {

bool KAPI_REPLACEFACE::set_blank_body(BODY* body) {
    // A refused body also clears the one set before, so the first phase then answers `kNotReady`.
    blank_ = body && body->alive() ? body : nullptr;
    return blank_;
}

bool KAPI_REPLACEFACE::add_outgoing_faces(const ENTITY_LIST& faces) { return add_listed(outgoing_, faces); }
bool KAPI_REPLACEFACE::add_incoming_faces(const ENTITY_LIST& faces) { return add_listed(incoming_, faces); }
bool KAPI_REPLACEFACE::add_side_faces(const ENTITY_LIST& faces) { return add_listed(sides_, faces); }
bool KAPI_REPLACEFACE::add_side_edges(const ENTITY_LIST& edges) { return add_listed(side_edges_, edges); }

int KAPI_REPLACEFACE::compute_phase1() {
    // Starting again closes the later phases until this one has succeeded.
    phases_done_ = 0;
    if (!blank_) return kNotReady;
    if (outgoing_.empty() || incoming_.empty()) return kNoFaces;
    const auto is_of_blank = [&](const ENTITY* entity) {
        return entity->alive() && body_of(entity) == blank_;
    };
    if (!std::ranges::all_of(outgoing_, is_of_blank) || !std::ranges::all_of(side_edges_, is_of_blank))
        return kFaceNotOfBlank;

    // The blank's own side faces are the neighbours that a replacement adjusts anyway.
    Replacement what{outgoing_, incoming_, sides_, fixed_sides_, may_remain_};
    // If all the side faces belong to the blank, none is left and the outgoing faces are replaced
    // whole.
    std::erase_if(what.sides, is_of_blank);
    const Status status = status_of(recorded_call([&] { new_faces_ = replace(blank_, what); }));
    if (status == kDone) phases_done_ = 1;
    return status;
}

int KAPI_REPLACEFACE::compute_phase2() {
    // A failure here leaves the count at 1, so the phase can be called again; after a success it
    // is out of turn.
    if (phases_done_ != 1 || !blank_ || !blank_->alive()) return kNotReady;
    phases_done_ = 2;
    return kDone;
}

int KAPI_REPLACEFACE::compute_phase3() {
    if (phases_done_ != 2) return kNotReady;
    // The count moves on before the merge, so a failed merge cannot be repeated without a new
    // first phase.
    phases_done_ = 3;
    return status_of(recorded_stage([&] { merge_with_neighbours(new_faces_); }));
}

}  // namespace KAPI_LEGACY
}  // namespace VEK
