#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace VEK {

class ENTITY;

/// How an entity came from one of its progenitors.
enum class Role : std::int32_t {
    Modified = 0,      ///< It is the progenitor or a piece of it: trimmed, merged or with new geometry.
    Generated = 1,     ///< It was made from the progenitor, and no role below says how.
    Side = 2,          ///< It was swept, skinned or ruled from the progenitor.
    StartCap = 3,      ///< The progenitor's image where a sweep or loft starts.
    EndCap = 4,        ///< The progenitor's image where a sweep or loft ends.
    Blend = 5,         ///< It replaces the progenitor, an edge or vertex, or rolls on it, a face.
    Offset = 6,        ///< The progenitor's image at a distance.
    Intersection = 7,  ///< It lies where the progenitor meets another entity.
    Copy = 8,
};

/// The role of an entity towards its progenitor's progenitor.
constexpr Role compose(Role earlier, Role later) {
    return later == Role::Modified || (later == Role::Copy && earlier != Role::Modified) ? earlier : later;
}

/// One step of descent, as an operation reports it.
struct Descent {
    Role role;
    ENTITY* from;
    friend bool operator==(const Descent&, const Descent&) = default;
};

/// What a record holds of a progenitor. It was taken before the change, and the entity may be deleted now.
struct Progenitor {
    Role role;
    ENTITY* entity;
    std::int32_t tag;  ///< The progenitor's tag, or -1 where it had none.
    void* data;        ///< What the record's creator returned for the progenitor.
};

/// The net provenance of everything that the kernel makes or changes on this thread while the record is on.
/// Any number of records can be on at once. A record answers until it is started again.
class AnnotationRecord {
public:
    /// Makes the host's data for a progenitor. Called once for each, before it changes.
    using Creator = std::function<void*(ENTITY*)>;

    AnnotationRecord();
    AnnotationRecord(const AnnotationRecord&) = delete;
    AnnotationRecord& operator=(const AnnotationRecord&) = delete;
    ~AnnotationRecord();

    /// Forgets what was recorded and switches the record on.
    void start(Creator creator = {});
    /// Switches the record on, and keeps what it holds.
    void resume(Creator creator = {});
    void stop();
    bool is_on() const;
    void clear();
    bool empty() const;

    /// The annotated entities that are alive, in the order in which they were first annotated.
    std::vector<ENTITY*> entities() const;
    /// Empty for an entity that is not annotated. Only entities older than the record are progenitors.
    std::span<const Progenitor> progenitors(const ENTITY* entity) const;

    /// Whether any record is on.
    static bool any_is_on();
    /// Tells the records that `progenitor` is about to change, or to have descendants.
    static void announce(ENTITY* progenitor);
    /// One entity with all that it descends from in one change. An entity that survives descends from itself.
    struct Entry {
        ENTITY* entity;
        std::vector<Descent> descents;
    };
    /// Tells the records of one change. The commit does so for every operation.
    static void note(std::span<const Entry> entries);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace VEK
