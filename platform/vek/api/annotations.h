#pragma once

#include <memory>
#include <span>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/array.h"
#include "platform/vek/model/entity.h"

// Three views of the provenance that the kernel records: the tracking interface of an operation object, the
// agent, and the old global tracking. Each answers until it is started again, and lists only live entities.
namespace VEK {

namespace KAPI_ANNO {

/// What `get_annotated_entities` can be asked for. Any other number lists nothing.
enum annotated_kind : unsigned { kVertices = 3, kEdges = 4, kFaces = 5 };

enum class tracking_type { kPlain = 0, kWithProgenitorData = 1 };

/// Implemented by the host, to note what it needs of a progenitor while that is still as it was.
class progenitor_data_creator {
public:
    virtual ~progenitor_data_creator() = default;
    /// The result goes into `Progenitor::data`, and stays the host's.
    virtual void* create(ENTITY* progenitor) = 0;
};

// Every family of operations describes a progenitor in the same way.
using annotation_data = Progenitor;
using clean_edge_annotation_data = Progenitor;
using distance_field_shell_annotation_data = Progenitor;
using draft_reblend_annotation_data = Progenitor;
using extend_sheet_annotation_data = Progenitor;
using offset_annotation_data = Progenitor;
using solid_sweep_annotation_data = Progenitor;
using sweep_annotation_data = Progenitor;
using unfold_annotation_data = Progenitor;
using wire_on_faces_annotation_data = Progenitor;

}  // namespace KAPI_ANNO

/// An operation object that can be tracked. Its inputs may be set before or after tracking starts; one that
/// was never tracked lists nothing.
class KAPI_ANNO_INTERFACE : public KAPI {
public:
    /// The tracking that the operation supports.
    virtual KAPI_ANNO::tracking_type supported_tracking() const {
        return KAPI_ANNO::tracking_type::kWithProgenitorData;
    }

    /// `creator` may be null, and must live until tracking stops.
    outcome start_tracking(KAPI_ANNO::tracking_type type, KAPI_ANNO::progenitor_data_creator* creator);
    outcome stop_tracking();

    /// Both append. The records belong to the object, and last until it computes or is tracked again.
    outcome get_annotated_entities(unsigned kind, vek_array<ENTITY*>& entities) const;
    outcome get_annotation_data(const ENTITY* entity,
                                vek_array<const KAPI_ANNO::annotation_data*>& data) const;

private:
    AnnotationRecord::Creator progenitor_creator() const override;

    KAPI_ANNO::progenitor_data_creator* creator_ = nullptr;
    bool tracked_ = false;
};

/// What the old tracking reports of one entity. It is in no stream and no model, and lasts until the tracking
/// is started again or cleared.
class ANNOTATION final : public Rolled<EntityState> {
public:
    ANNOTATION(ENTITY* annotated, std::span<const Progenitor> progenitors)
        : annotated_(annotated), progenitors_(progenitors.begin(), progenitors.end()) {}

    const char* type_name() const override { return "annotation"; }
    ENTITY* annotated() const { return annotated_; }
    std::span<const Progenitor> progenitors() const { return progenitors_; }

private:
    ENTITY* annotated_;
    std::vector<Progenitor> progenitors_;
};

namespace KAPI_LEGACY {

/// Records the net effect of all kernel calls between `set_annotation` and `reset_annotation`. One that is
/// bound to an operation object answers for that object's last computation even if it was never switched on.
class anno_agent_xs {
public:
    /// `operation` may be null, and may end before the agent. All operation types are recorded alike.
    anno_agent_xs(const KAPI* operation, int operation_type);

    /// Other than 0: forgets what was recorded and switches on. 0 switches off.
    outcome set_annotation(const int& on);
    outcome reset_annotation();

    /// A sub-annotation is a stretch of work that the host names by itself. From `set_sub_annotation_copy` to
    /// `reset_sub_annotation` the agent answers for that stretch alone, which `process_sub_annotation` ends.
    outcome set_sub_annotation_copy();
    outcome process_sub_annotation();
    outcome reset_sub_annotation();

    /// Both append.
    outcome get_annotated_entities(unsigned kind, ENTITY_LIST& entities) const;
    outcome get_progenitors(const ENTITY* entity, vek_array<Progenitor*>& progenitors) const;

private:
    const AnnotationRecord& source() const;

    AnnotationRecord own_;
    std::unique_ptr<AnnotationRecord> sub_;
    std::shared_ptr<const AnnotationRecord> bound_;
};

/// Starts a new round of the calling thread's tracking. It records the net effect either way, so that
/// `later_stage` only tells what the caller is about.
outcome start_tracking_old_annotations(bool later_stage);
/// Appends an `ANNOTATION` for each entity that the round has made or changed so far.
outcome find_old_annotations(ENTITY_LIST& annotations);
/// Ends the round, if there is one. Its annotations hang on none of the entities, which may be any.
outcome stop_tracking_old_annotations(const ENTITY_LIST& entities);
/// Drops the annotations of the default stream's entities.
outcome clear_old_annotations();

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_ANNO = VEK::KAPI_ANNO;
namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::ANNOTATION;
using VEK::KAPI_ANNO_INTERFACE;
using VEK::Progenitor;
