#pragma once

#include <limits>

#include "platform/gqge/matrix3d.h"
#include "qrx/Shape/shape.h"
#include "qrx/construction/booleans.h"
#include "qrx/session/historyGuards.h"

namespace qrx {

/// One placed body.
struct InstanceBoolean_BodyPkt {
    /// Instances with one id share the body and the sheet flag of the first.
    std::int32_t groupId = 0;
    QRxBODY body;
    /// The body is made double-sided.
    bool sheet = false;
    GqGeMatrix3d transform;
    ObeVector<QRxFACE> importantFaces;
    void* applicationData = nullptr;
    QRxTagManager* tagManager = nullptr;
};

/// The instances of one id.
struct InstanceBoolean_InputPkt {
    std::int32_t groupId = 0;
    /// A copy, which the boolean consumes.
    QRxBODY body;
    bool sheet = false;
    /// Counted from 1.
    ObeVector<std::uint32_t> instanceNumbers;
    std::vector<GqGeMatrix3d> transforms;
    ObeVector<QRxFACE> importantFaces;
    std::vector<void*> applicationData;
    QRxTagManager* tagManager = nullptr;
};

/// What became of one instance.
struct InstanceBoolean_OutputPkt {
    std::int32_t groupId = 0;
    std::uint32_t instanceNumber = 0;
    void* applicationData = nullptr;
    /// Whether it changed the target's point set.
    bool effective = false;
    GqGeMatrix3d transform;
    /// How many of its faces, or of the group's important ones, the target has now.
    std::int32_t facesLeft = 0;
    /// The target's kernel body.
    void* target = nullptr;
};

/// Combines the instances of one group with `target`, and appends their results. With `sections`, a sheet
/// group divides the target's material. `combineFaces` merges faces of both that lie on one surface. False
/// where nothing was done.
bool compute_instance_boolean(ObeRef<QRxPartition> partition, InstanceBoolean_InputPkt& group,
                              QRxBODY& target, Bool_type type, bool sections, bool unused,
                              std::vector<InstanceBoolean_OutputPkt>& results, bool combineFaces);

/// An entity with this mark is never joined with its neighbours. Null entities are passed over.
HuxResult set_no_combine_attrib(const ObeVector<QRxENTITY>& entities, const bool& value);
bool find_no_combine_attrib(const QRxENTITY& entity);
void remove_no_combine_attrib(const QRxENTITY& entity);
void remove_no_combine_attrib(const ObeVector<QRxENTITY>& entities);

}  // namespace qrx

/// What an instance boolean tells the host.
class QRxInstanceBooleanApplicationInterface {
public:
    virtual ~QRxInstanceBooleanApplicationInterface() = default;

    /// `count` instances have been taken into their groups, this one last.
    virtual void InstanceGathered(unsigned count, void* applicationData) = 0;
    /// With the data of the group's first instance.
    virtual void BeforeGroupBoolean(void* applicationData, QRxBODY& groupBody) = 0;
    virtual void BeginBoolean(QRxBODY& target) = 0;
    /// Empty where the group has failed.
    virtual void GroupResults(std::vector<qrx::InstanceBoolean_OutputPkt>& results) = 0;
};

/// Combines many placed instances of a few bodies with one target. The bodies stay as they are.
///
/// The operation owns the tag managers of its instances. Each group is annotated through that of its last
/// one.
class QRxInstanceBoolean : public QRxShape {
public:
    /// `application` may be null.
    explicit QRxInstanceBoolean(QRxInstanceBooleanApplicationInterface* application)
        : application_(application) {}
    ~QRxInstanceBoolean() override;

    void AddInstance(std::int32_t groupId, QRxBODY& body, bool sheet, GqGeMatrix3d& transform,
                     ObeVector<QRxFACE> importantFaces, void* applicationData, QRxTagManager* tagManager);
    void AddInstance(qrx::InstanceBoolean_BodyPkt& packet) { instances_.push_back(packet); }
    /// The operation keeps these, and does not read them.
    void AddImportantFaces(ObeVector<QRxFACE> faces);

    /// Gathers the instances into groups, in the order of their first members, and returns how many there
    /// are.
    std::uint64_t BuildInstances();
    /// Builds the groups and runs each as `qrx::compute_instance_boolean` does. False only without instances:
    /// a group that fails is told by its empty results.
    bool ComputeBoolean(ObeRef<QRxPartition> partition, QRxBODY& target, qrx::Bool_type type, bool sections,
                        bool unused, bool combineFaces);
    /// Appends the stored results. A compute stores none: its results reach the host through `GroupResults`.
    void GetResults(std::vector<qrx::InstanceBoolean_OutputPkt>& results) const {
        results.insert(results.end(), results_.begin(), results_.end());
    }

private:
    void OutputResults(std::vector<qrx::InstanceBoolean_OutputPkt>& results) {
        results_.insert(results_.end(), results.begin(), results.end());
    }
    void StartGroup(const qrx::InstanceBoolean_BodyPkt& first);
    void Gather(qrx::InstanceBoolean_BodyPkt& instance);
    void DropGroups();
    void CreateZIDAnnotation(QRxTagManager* tagManager);
    void DeleteZIDAnnotation();

    ObeRef<QRxPartition> partition_;
    QRxInstanceBooleanApplicationInterface* application_;
    std::uint32_t gathered_ = std::numeric_limits<std::uint32_t>::max();
    ObeVector<QRxFACE> importantFaces_;
    std::vector<qrx::InstanceBoolean_BodyPkt> instances_;
    std::vector<qrx::InstanceBoolean_InputPkt> groups_;
    /// The groups' bodies, whose partition may have been cleared by the time that they are dropped.
    std::vector<QRxSafeENTITY> copies_;
    std::vector<qrx::InstanceBoolean_OutputPkt> results_;
};
