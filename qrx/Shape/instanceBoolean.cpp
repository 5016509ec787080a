/*
 * Gathers placed bodies into groups by id and runs one kernel boolean per group against a shared
 * target. ComputeBoolean drives this: BuildInstances copies the first body of each id and collects
 * the transforms, then the groups run in turn, so a later group meets the target as the earlier
 * ones left it. Tag managers are swapped between instances and groups, and DropGroups undoes those
 * swaps for a build that was not run. The free functions also set, find and remove the mark that
 * keeps entities from being joined.
 */
#include "qrx/Shape/instanceBoolean.h"

#include <set>

#include "platform/vek/api/drawingBoolean.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/annoScope.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/displayKinds.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/profiles/cutView.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

namespace qrx {

bool compute_instance_boolean(ObeRef<QRxPartition> partition, InstanceBoolean_InputPkt& group,
                              QRxBODY& target, Bool_type type, bool sections, bool /*unused*/,
                              std::vector<InstanceBoolean_OutputPkt>& results, bool combineFaces) {
    const std::size_t count = group.instanceNumbers.size();
    if (group.body.IsNULL() || target.IsNULL() || count == 0) return false;
    // Both lists are read by the index of the instance numbers, so a shorter one would be read
    // past its end.
    if (group.transforms.size() < count || group.applicationData.size() < count) return false;
    const QRxSetActivePartition scope(partition);
    drawing_manager_input_data input{xqrx::GetPointer(group.body)};
    for (std::size_t i = 0; i < count; ++i) {
        input.instances.push_back(
            {make_transf(group.transforms[i]), group.instanceNumbers[i], group.applicationData[i]});
    }
    const ENTITY_LIST faces(xqrx::GetPointers(group.importantFaces));

    KAPI_DRAWING_BOOLEAN boolean;
    boolean.set_allow_combine_tool_and_blank_faces(combineFaces).ignore();
    // An empty face list is passed as null. The sections flag has no effect unless the group is a
    // sheet too.
    const outcome computed =
        boolean.compute_sections(input, xqrx::GetPointer(target), faces.empty() ? nullptr : &faces,
                                 to_kernel_bool_type(type), sections && group.sheet);
    VEK::vek_array<drawing_boolean_instance_result> records;
    boolean.get_result(records).ignore();
    for (const drawing_boolean_instance_result& record : records) {
        results.push_back({group.groupId, record.number, record.application_data, record.effective,
                           make_matrix3d(record.placement), record.faces_left, record.blank});
    }
    return computed.ok();
}

HuxResult set_no_combine_attrib(const ObeVector<QRxENTITY>& entities, const bool& value) {
    if (entities.empty()) return {};
    const QRxSetActivePartition scope(entities);
    return result_from_outcome(
        KAPI_LEGACY::set_non_combinable(ENTITY_LIST(xqrx::GetPointers(entities)), value));
}

bool find_no_combine_attrib(const QRxENTITY& entity) {
    bool marked = false;
    // A failed query counts as no mark.
    return KAPI_CLEAN_TOPOLOGY::is_non_combinable(xqrx::GetPointer(entity), marked).ok() && marked;
}

void remove_no_combine_attrib(const QRxENTITY& entity) {
    if (entity.IsNULL()) return;
    const QRxSetActivePartition scope(entity);
    KAPI_CLEAN_TOPOLOGY::unset_non_combinable(xqrx::GetPointer(entity)).ignore();
}

void remove_no_combine_attrib(const ObeVector<QRxENTITY>& entities) {
    for (const QRxENTITY& entity : entities) remove_no_combine_attrib(entity);
}

}  // namespace qrx

QRxInstanceBoolean::~QRxInstanceBoolean() {
    // A build moves managers from instances into groups, so both lists are deleted. Each instance
    // needs a manager of its own: one pointer added twice would be deleted twice.
    for (const qrx::InstanceBoolean_BodyPkt& instance : instances_) delete instance.tagManager;
    for (const qrx::InstanceBoolean_InputPkt& group : groups_) delete group.tagManager;
}

void QRxInstanceBoolean::AddInstance(std::int32_t groupId, QRxBODY& body, bool sheet, GqGeMatrix3d& transform,
                                     ObeVector<QRxFACE> importantFaces, void* applicationData,
                                     QRxTagManager* tagManager) {
    instances_.push_back(
        {groupId, body, sheet, transform, std::move(importantFaces), applicationData, tagManager});
}

void QRxInstanceBoolean::AddImportantFaces(ObeVector<QRxFACE> faces) {
    importantFaces_.insert(importantFaces_.end(), faces.begin(), faces.end());
}

/// Returns the tag managers of groups that were never run to their instances, and deletes the body copies
/// that no boolean has consumed.
void QRxInstanceBoolean::DropGroups() {
    // Gather passes the managers through the group, so each ends up one instance further on: A, B,
    // C become null, A, B, with C in the group. Swapping in reverse order gives C, B and A back to
    // their instances and leaves the group with null.
    for (qrx::InstanceBoolean_InputPkt& group : groups_) {
        std::vector<QRxTagManager**> holders;
        for (qrx::InstanceBoolean_BodyPkt& instance : instances_) {
            if (instance.groupId == group.groupId) holders.push_back(&instance.tagManager);
        }
        // Instances added since the build match the id but were not gathered. They stand last, so
        // cutting the list to the gathered count leaves them out.
        holders.resize(group.instanceNumbers.size());
        for (auto holder = holders.rbegin(); holder != holders.rend(); ++holder)
            std::swap(group.tagManager, **holder);
    }
    groups_.clear();
    for (const QRxSafeENTITY& copy : std::exchange(copies_, {})) {
        if (copy.IsNotNULL()) qrx::delete_entity(copy.GetEntity());
    }
}

void QRxInstanceBoolean::StartGroup(const qrx::InstanceBoolean_BodyPkt& first) {
    // The group is appended before the copy is tried, so a failed copy still leaves a group for
    // Gather to fill. Its null body then makes compute_instance_boolean return false without
    // results.
    qrx::InstanceBoolean_InputPkt& group = groups_.emplace_back();
    group.groupId = first.groupId;
    group.sheet = first.sheet;
    if (!qrx::copy_body(first.body, group.body, partition_).IsOk()) return;
    copies_.emplace_back(group.body);
    if (group.sheet) qrx::make_body_2d(group.body);
    if (qrx::find_attrib_def<QRxCutBodyIDAttribDef>(group.body)) {
        std::vector<ENTITY*> entities;
        collect_entities_recurse(xqrx::GetPointer(group.body), entities);
        std::ranges::for_each(entities, QRxCutViewUtil::StripCutBodyIDAttributes);
    }
}

void QRxInstanceBoolean::Gather(qrx::InstanceBoolean_BodyPkt& instance) {
    // StartGroup must have run for this id just before, since the last group is the one filled.
    qrx::InstanceBoolean_InputPkt& group = groups_.back();
    group.transforms.push_back(instance.transform);
    group.importantFaces.insert(group.importantFaces.end(), instance.importantFaces.begin(),
                                instance.importantFaces.end());
    group.instanceNumbers.push_back(static_cast<std::uint32_t>(group.transforms.size()));
    group.applicationData.push_back(instance.applicationData);
    // The group ends up with the manager of its last instance, while the one it held before is
    // parked in this instance and stays owned.
    std::swap(group.tagManager, instance.tagManager);
    ++gathered_;
    if (application_) application_->InstanceGathered(gathered_, instance.applicationData);
}

std::uint64_t QRxInstanceBoolean::BuildInstances() {
    if (instances_.empty()) return 0;
    const QRxSetActivePartition scope(partition_);
    // The managers have to be back with their instances before they are gathered again.
    DropGroups();
    gathered_ = 0;
    std::set<std::int32_t> seen;
    // Ids 7, 3, 7 give group 7 with the first and third instances, then group 3 with the second.
    for (auto first = instances_.begin(); first != instances_.end(); ++first) {
        if (!seen.insert(first->groupId).second) continue;
        StartGroup(*first);
        for (auto instance = first; instance != instances_.end(); ++instance) {
            if (instance->groupId == first->groupId) Gather(*instance);
        }
    }
    return groups_.size();
}

void QRxInstanceBoolean::CreateZIDAnnotation(QRxTagManager* tagManager) {
    if (!tagManager) return;
    SetAnnoAgent(nullptr, kBooleanAgent);
    SetTagManager(tagManager);
}

void QRxInstanceBoolean::DeleteZIDAnnotation() {
    // The agent goes before the manager. Deleting a null manager does nothing, so this also runs
    // after a group without one.
    DestroyAnnoAgent();
    delete GetTagManager();
    SetTagManager(nullptr);
}

bool QRxInstanceBoolean::ComputeBoolean(ObeRef<QRxPartition> partition, QRxBODY& target, qrx::Bool_type type,
                                        bool sections, bool unused, bool combineFaces) {
    partition_ = partition;
    const QRxSetActivePartition scope(partition_);
    if (BuildInstances() == 0) return false;
    if (application_) application_->BeginBoolean(target);
    for (qrx::InstanceBoolean_InputPkt& group : groups_) {
        if (application_) application_->BeforeGroupBoolean(group.applicationData.front(), group.body);
        // The group gives up its pointer, so the destructor cannot delete the manager a second
        // time.
        CreateZIDAnnotation(std::exchange(group.tagManager, nullptr));
        {
            // The inner block ends this scope before DeleteZIDAnnotation deletes the manager that
            // it was given.
            const QRxAnnoScopeCtrl annotation(this, GetTagManager());
            if (GetTagManager()) GetTagManager()->ResetAttribTagCallbacks();
            std::vector<qrx::InstanceBoolean_OutputPkt> results;
            // The return value is not used: a group that fails does not stop those after it.
            qrx::compute_instance_boolean(partition_, group, target, type, sections, unused, results,
                                          combineFaces);
            if (application_) application_->GroupResults(results);
            HandOverAnnotatedEntities();
        }
        DeleteZIDAnnotation();
    }
    // With the groups cleared first, DropGroups has no managers to hand back and only deletes the
    // copies that are left.
    groups_.clear();
    DropGroups();
    return true;
}
