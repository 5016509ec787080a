#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/vek/api/annotations.h"
#include "qrx/Shape/tagManager.h"

namespace test {

/// A tag manager of any interface type that writes down how it is called, and what it is told of the faces.
class RecordingTagManager : public QRxTagManager, private KAPI_ANNO::progenitor_data_creator {
public:
    explicit RecordingTagManager(int interfaceType);

    /// The names of the hooks, in the order called: "Stage<n>", "On", "Get", "Annotations", "Entities", "Off"
    /// and "Reset". `GetAnnoInterfaceType` and `GetProgenitorCreator` are not listed.
    std::vector<std::string> calls;
    /// The progenitors of each annotated face, as the hooks were handed them. With SDK tracking the `data` of
    /// each is the progenitor itself.
    std::map<QRxFACE, std::vector<Progenitor>> faces;
    /// What the last `AnnotationsOff` was given.
    std::vector<QRxENTITY> switchedOff;

    /// The annotated faces that descend from `progenitor`.
    std::vector<QRxFACE> FacesFrom(const QRxEntityHandle& progenitor) const;

    EAnnoInterfaceType GetAnnoInterfaceType() const override { return type_; }
    void SetComputeStage(QRxComputeStageId stage) override;
    void AnnotationsOn(std::uint32_t flags) override;
    void AnnotationsOff(const ObeVector<QRxENTITY>& entities) override;
    void AnnotationsOff(const ObeVector<QRxBODY>& bodies) override;
    void GetAnnotations(ObeVector<QRxENTITY>& annotations) override;
    void ProcessAnnotations(const ObeVector<QRxENTITY>& annotations) override;
    void ProcessAnnotations(const ObeVector<QRxENTITY>& annotations, double, const QRxBODY&, bool) override;
    void ProcessAnnotations(const ObeVector<QRxENTITY>& annotations, double, const QRxBODY&,
                            ObeVector<QRxFACE>&, bool) override;
    void ProcessAnnotatedEntities(const QRxShape& operation) override;
    void ProcessAnnotatedEntities(const QRxShape& operation, double, const QRxBODY&, bool) override;
    void ProcessAnnotatedEntities(const QRxShape& operation, ObeVector<QRxBODY>&,
                                  ObeVector<QRxBODY>&) override;
    void ProcessAnnotatedEntities(const QRxShape& operation, ObeVector<QRxBODY>&, ObeVector<QRxBODY>&,
                                  BodyPairs&) override;
    void ResetAttribTagCallbacks() override { calls.push_back("Reset"); }
    void GetProgenitorCreator(void*& creator) const override;

private:
    void* create(ENTITY* progenitor) override { return progenitor; }

    EAnnoInterfaceType type_;
};

}  // namespace test
