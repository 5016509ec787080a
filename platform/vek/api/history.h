#pragma once

#include <cstdint>
#include <memory>

#include "platform/vek/math/array.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/fwd.h"

// Where a call here takes a stream, null means the default one, unless it says otherwise. Each refuses a
// stream that has been cleared, and none can be interrupted.

namespace VEK {

class Bracket;

namespace KAPI_HISTORY {

/// A new stream, at a mark. It does not become the default.
outcome create(HISTORY_STREAM*& stream);
/// Ends `stream`, which must not be null, and frees its entities. With `keep_entities` the live ones go to
/// the default stream first.
outcome clear(HISTORY_STREAM* stream, bool keep_entities = false);

/// Makes `stream` the model of one document, whose entities no call that runs in another document's stream
/// can change (`HISTORY_STREAM::seal`).
outcome seal(HISTORY_STREAM* stream);

/// The calling thread's default stream: null if it has none, unless `make_if_none`.
outcome get_default(HISTORY_STREAM*& stream, bool make_if_none = false);
/// Null leaves the thread without one.
outcome set_default(HISTORY_STREAM* stream);
outcome get_history_from_entity(const ENTITY* entity, HISTORY_STREAM*& stream);

/// Whether nothing has changed since the last mark or roll; false on failure.
outcome at_mark(bool& at_mark, HISTORY_STREAM* stream = nullptr);
/// Closes the open delta. With nothing open `state` is null, whatever `skip_if_empty` says.
outcome set_mark(DELTA_STATE*& state, HISTORY_STREAM* stream = nullptr, bool skip_if_empty = true);
/// The state of the last mark or roll.
outcome get_mark(DELTA_STATE*& state, HISTORY_STREAM* stream = nullptr);
outcome get_state_id(const DELTA_STATE* state, std::int32_t& id);
/// Succeeds with a null state for an unknown id.
outcome get_state_from_id(std::int32_t id, DELTA_STATE*& state, HISTORY_STREAM* stream = nullptr);
/// Undoes the open delta and goes to `state`. A null stream means that of the state.
outcome roll_to_mark(HISTORY_STREAM* stream, DELTA_STATE* state, int& states_crossed);

/// Moves the live entities of `other`, which must not be null, into the default stream, pointers kept.
/// `state` is that stream's current state: the move stays in its open delta.
outcome merge(HISTORY_STREAM* other, DELTA_STATE*& state);
/// Makes one state, with the id of the later, of two states and those between. A null stream means that of
/// the states. States that branch off between them are dropped with `prune_branches`, and fail the call
/// without it. The records are always compressed.
outcome merge_delta_states(DELTA_STATE* first, DELTA_STATE* second, HISTORY_STREAM* stream = nullptr,
                           bool prune_branches = true, bool compress = true);

/// The live entities, oldest first; with `unowned_only`, just those that nothing owns or uses.
outcome get_active_entities(HISTORY_STREAM* stream, bool unowned_only, vek_array<ENTITY*>& entities);

/// Undoes all that the thread does between `nop_begin` and `nop_end`, in every stream. Brackets nest.
class NOP_Operator {
public:
    NOP_Operator();
    /// Ends a bracket that is still open.
    ~NOP_Operator();

    /// Fails if the bracket is open already.
    outcome nop_begin();
    /// Fails if it is not open.
    outcome nop_end();

private:
    std::unique_ptr<Bracket> bracket_;
};

}  // namespace KAPI_HISTORY

/// The tags by which entities are found again after a roll or a load.
namespace KAPI_OBJECT_ID {

/// An entity without a tag is given one if `assign` is set; otherwise the call succeeds with -1.
outcome get_id(const ENTITY* entity, std::int32_t& id, bool assign = true);
/// Fails while the entity is not in the model.
outcome lookup(std::int32_t id, ENTITY*& entity, HISTORY_STREAM* stream = nullptr);

}  // namespace KAPI_OBJECT_ID

/// The net change of a stream's faces since one of its states.
class KAPI_MODIFIED_ENTITIES {
public:
    explicit KAPI_MODIFIED_ENTITIES(const DELTA_STATE* since) : since_(since) {}

    outcome set_face_request(bool created, bool changed, bool deleted);
    /// A face counts as changed also when only its loops, edges or vertices have changed.
    outcome compute();

    /// Each fails before `compute`, and for faces that were not requested.
    outcome get_created_faces(vek_array<FACE*>& faces) const { return hand_out(created_, faces); }
    outcome get_changed_faces(vek_array<FACE*>& faces) const { return hand_out(changed_, faces); }
    outcome get_deleted_faces(vek_array<FACE*>& faces) const { return hand_out(deleted_, faces); }

private:
    struct Request {
        bool wanted = false;
        vek_array<FACE*> faces;
    };

    outcome hand_out(const Request& request, vek_array<FACE*>& faces) const;

    const DELTA_STATE* since_;
    bool computed_ = false;
    Request created_;
    Request changed_;
    Request deleted_;
};

namespace KAPI_LEGACY {

/// Undoes the open delta.
outcome abort_delta_state(HISTORY_STREAM* stream = nullptr);
/// The oldest state, before any change that the stream knows of.
outcome get_empty_root_delta_state(HISTORY_STREAM* stream, DELTA_STATE*& root);
/// The bodies that the one delta of `state` created and deleted.
outcome find_delta_state_created_and_deleted_bodies(const DELTA_STATE* state, vek_array<BODY*>& created,
                                                    vek_array<BODY*>& deleted);

/// Whether the entity is a surface, a curve, a parameter curve or a point.
bool is_geometry_entity(const ENTITY* entity);
/// Deletes the geometry of the list that nothing uses; given a stream, only what lies in that one.
outcome cleanup_unowned_geometry_and_history(const ENTITY_LIST& geometry, HISTORY_STREAM* stream = nullptr);
outcome get_active_custom_attributes(HISTORY_STREAM* stream, vek_array<ATTRIB_CUSTOM*>& attribs);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_HISTORY = VEK::KAPI_HISTORY;
namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
namespace KAPI_OBJECT_ID = VEK::KAPI_OBJECT_ID;
using VEK::KAPI_MODIFIED_ENTITIES;
