/*
 * Logs the hooks called on a tag manager and gathers the progenitors of each face. Switching on,
 * switching off and getting annotations are logged and then passed to the base class; the stage
 * and processing hooks only record. The longer processing overloads forward to the shortest of
 * their name, so one call from outside adds one entry. Face records arrive by two routes, as
 * annotation entities or by querying the shape, and both fill the same map.
 */
#include "tests/support/model/recordingTagManager.h"

#include <algorithm>

#include "qrx/Shape/shape.h"

namespace test {

// Takes an `int`, so a test can also pass a number for which the enumeration has no name.
RecordingTagManager::RecordingTagManager(int interfaceType)
    : QRxTagManager(/*taggingVersion=*/1), type_(static_cast<EAnnoInterfaceType>(interfaceType)) {}

std::vector<QRxFACE> RecordingTagManager::FacesFrom(const QRxEntityHandle& progenitor) const {
    std::vector<QRxFACE> found;
    for (const auto& [face, records] : faces) {
        const auto names = [&](const Progenitor& record) {
            // Compares identity, not geometry. A face with several matching records is still
            // listed once.
            return record.entity == xqrx::GetPointer(progenitor);
        };
        if (std::any_of(records.begin(), records.end(), names)) found.push_back(face);
    }
    return found;
}

void RecordingTagManager::SetComputeStage(QRxComputeStageId stage) {
    calls.push_back("Stage" + std::to_string(stage));
}

void RecordingTagManager::AnnotationsOn(std::uint32_t flags) {
    calls.push_back("On");
    QRxTagManager::AnnotationsOn(flags);
}

void RecordingTagManager::AnnotationsOff(const ObeVector<QRxENTITY>& entities) {
    calls.push_back("Off");
    // Replaces the list of the previous call; the bodies overload below does the same, storing
    // them as entities.
    switchedOff.assign(entities.begin(), entities.end());
    QRxTagManager::AnnotationsOff(entities);
}

void RecordingTagManager::AnnotationsOff(const ObeVector<QRxBODY>& bodies) {
    calls.push_back("Off");
    switchedOff.assign(bodies.begin(), bodies.end());
    QRxTagManager::AnnotationsOff(bodies);
}

void RecordingTagManager::GetAnnotations(ObeVector<QRxENTITY>& annotations) {
    calls.push_back("Get");
    QRxTagManager::GetAnnotations(annotations);
}

void RecordingTagManager::ProcessAnnotations(const ObeVector<QRxENTITY>& annotations) {
    calls.push_back("Annotations");
    for (const QRxENTITY& handle : annotations) {
        // A cast to a reference, so an entity of another type throws `std::bad_cast` instead of
        // being skipped.
        const auto& annotation = dynamic_cast<const ANNOTATION&>(*xqrx::GetPointer(handle));
        if (annotation.annotated()->kind() != VEK::EntityKind::kFace) continue;
        // A face that is annotated again keeps only the latest progenitors; faces from earlier
        // calls stay in the map.
        faces[xqrx::MakeCurrency(annotation.annotated())].assign(annotation.progenitors().begin(),
                                                                 annotation.progenitors().end());
    }
}

void RecordingTagManager::ProcessAnnotations(const ObeVector<QRxENTITY>& annotations, double, const QRxBODY&,
                                             bool) {
    // The extra arguments are ignored, and the log entry is made by the overload called here.
    ProcessAnnotations(annotations);
}

void RecordingTagManager::ProcessAnnotations(const ObeVector<QRxENTITY>& annotations, double, const QRxBODY&,
                                             ObeVector<QRxFACE>&, bool) {
    ProcessAnnotations(annotations);
}

void RecordingTagManager::ProcessAnnotatedEntities(const QRxShape& operation) {
    calls.push_back("Entities");
    ObeVector<QRxENTITY> annotated;
    operation.GetAnnotatedEntities(KAPI_ANNO::kFaces, annotated);
    for (const QRxENTITY& face : annotated) {
        std::vector<void*> records;
        operation.GetProgenitors(face, records);
        // Empties any earlier records of this face. The reference stays good because a `std::map`
        // does not move its elements.
        std::vector<Progenitor>& copies = faces[face] = {};
        // The records come as untyped pointers and are copied by value, so the map does not depend
        // on the operation's storage.
        for (const void* record : records) copies.push_back(*static_cast<const Progenitor*>(record));
    }
}

void RecordingTagManager::ProcessAnnotatedEntities(const QRxShape& operation, double, const QRxBODY&, bool) {
    ProcessAnnotatedEntities(operation);
}

void RecordingTagManager::ProcessAnnotatedEntities(const QRxShape& operation, ObeVector<QRxBODY>&,
                                                   ObeVector<QRxBODY>&) {
    ProcessAnnotatedEntities(operation);
}

void RecordingTagManager::ProcessAnnotatedEntities(const QRxShape& operation, ObeVector<QRxBODY>&,
                                                   ObeVector<QRxBODY>&, BodyPairs&) {
    ProcessAnnotatedEntities(operation);
}

void RecordingTagManager::GetProgenitorCreator(void*& creator) const {
    // The conversion to the base must come before the one to `void*`: with two bases the creator
    // part may sit at another address than the object, and a receiver can only cast back to the
    // exact type stored. The const_cast is needed because this method is const and `create` is
    // not.
    creator = static_cast<progenitor_data_creator*>(const_cast<RecordingTagManager*>(this));
}

}  // namespace test
