#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/gqge/vector3d.h"
#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_MOLD;
}

namespace qrx {

/// One thing that stopped a split, with the entities that it names. Its type is the note kind of
/// `QRxMold::compute`; its value a gap, or -1 where there is none.
struct MoldNote {
    std::uint32_t type = 0;
    double value = 0.0;
    ObeVector<QRxENTITY> entities;
};

using MoldBodySet = std::set<QRxBODY, std::less<QRxBODY>, ObeAllocator<QRxBODY>>;

struct MoldAnalysisResult {
    std::vector<MoldNote> notes;
    /// The bodies of the entities that the notes name, and the base where its check found problems.
    MoldBodySet problemBodies;
    /// Those of them that are copies made in the mould's partition.
    MoldBodySet copiedBodies;
};

/// The library makes no use of it.
struct MoldSplitData {
    std::uint32_t type = 0;
    ObeVector<QRxENTITY> entities;
    std::vector<MoldNote> notes;
};

/// Copies bodies into one partition, and remembers which copy came from which original.
class MoldBodyCopier {
public:
    explicit MoldBodyCopier(const ObeRef<QRxPartition>& target) : target_(target) {}

    void Clear() { map_.clear(); }
    HuxResult CopyBody(const QRxBODY& body, QRxBODY& copy, bool keepMap);
    /// Goes on past a copy that fails, which is left out, and returns the first failure.
    HuxResult CopyBodies(const std::vector<QRxBODY>& bodies, std::vector<QRxBODY>& copies, bool keepMap);
    bool GetOriginal(const QRxENTITY& entity, QRxENTITY& original) const;

private:
    ObeRef<QRxPartition> target_;
    std::map<QRxENTITY, QRxENTITY> map_;
};

/// Copies base, workpiece and the three lists with their maps. It goes on past a copy of a list that fails,
/// and returns the first failure.
HuxResult CopyInputsAndMakeMap(MoldBodyCopier& copier, const QRxBODY& base, const std::vector<QRxBODY>& listA,
                               const std::vector<QRxBODY>& listB, const std::vector<QRxBODY>& listC,
                               const QRxBODY& workpiece, QRxBODY& baseCopy, std::vector<QRxBODY>& listACopies,
                               std::vector<QRxBODY>& listBCopies, std::vector<QRxBODY>& listCCopies,
                               QRxBODY& workpieceCopy, bool keepMap);

/// Adds a note for each problem that a check of the base finds: type 5 for crossing faces or wires, else 6.
void CheckBaseBody(const QRxBODY& base, MoldAnalysisResult& result);

}  // namespace qrx

/// Splits a mould block, the workpiece less the part and the inserts, into core and cavity along a pull, with
/// the run-offs and hole patches as the parting sheet. A failed split explains itself in notes that name what
/// stopped it. The note types: 2 a chain of free sheet edges that end nowhere; 3-48 the kernel's other mould
/// notes by their codes; 502 a boolean that failed; 5 and 6 problems of the base.
class QRxMold : public QRxShape {
public:
    QRxMold(QRxBODY base, int runoffCount, const std::vector<QRxBODY>& runoffs, int holePatchCount,
            const std::vector<QRxBODY>& holePatches, int insertCount, const std::vector<QRxBODY>& inserts,
            QRxBODY workpiece, const GqGeVector3d& pull, double maxFixupTol, std::int32_t version,
            ObeRef<QRxPartition> partition, QRxTagManager* tagManager);
    ~QRxMold() override;

    /// Core and cavity become new bodies in the mould's partition; the inputs stay as they are.
    HuxResult compute(qrx::MoldAnalysisResult& result);

    HuxResult SetBase(const QRxBODY& base);
    HuxResult SetWorkpiece(const QRxBODY& workpiece);
    HuxResult SetPullDirection(const GqGeVector3d& pull);
    HuxResult SetMaxFixupTol(double tolerance);
    HuxResult AddInsert(const QRxBODY& insert);
    HuxResult AddRunoff(const QRxBODY& runoff, const std::vector<QRxEDGE>& edges);
    HuxResult AddHolePatch(const QRxBODY& patch, const std::vector<QRxEDGE>& edges);
    HuxResult RemoveInsert(const QRxBODY& insert);
    HuxResult RemoveRunoff(const QRxBODY& runoff);
    HuxResult RemoveHolePatch(const QRxBODY& patch);

    void GetBase(QRxBODY& base) const { base = base_; }
    void GetWorkpiece(QRxBODY& workpiece) const { workpiece = workpiece_; }
    void GetCore(QRxBODY& core) const { core = core_; }
    void GetCavity(QRxBODY& cavity) const { cavity = cavity_; }
    GqGeVector3d GetPullDirection() const { return pull_; }
    void GetRunoffs(std::vector<QRxENTITY>& runoffs) const;
    void GetHolePatches(std::vector<QRxENTITY>& patches) const;
    void GetInserts(std::vector<QRxENTITY>& inserts) const;

    HuxResult SetMoldActionTypes(VEK::KAPI_MOLD* mould);

private:
    VEK::KAPI_MOLD* CreateKapi(const QRxBODY& base, int runoffCount, const ObeVector<QRxBODY>& runoffs,
                               int holePatchCount, const ObeVector<QRxBODY>& holePatches, int insertCount,
                               const ObeVector<QRxBODY>& inserts, const QRxBODY& workpiece,
                               const GqGeVector3d& pull, double maxFixupTol);
    VEK::KAPI_MOLD* HeldMould() const;
    void AddNoMergeAttribute(const QRxBODY& body);
    void AddNoMergeAttribute(const ObeVector<QRxBODY>& bodies);
    void RemoveNoMergeAttribute(const QRxBODY& body);
    void RemoveNoMergeAttribute(const ObeVector<QRxBODY>& bodies);

    QRxBODY base_;
    QRxBODY workpiece_;
    ObeVector<QRxBODY> runoffs_;
    ObeVector<QRxBODY> holePatches_;
    ObeVector<QRxBODY> inserts_;
    GqGeVector3d pull_;
    double maxFixupTol_;
    ObeRef<QRxPartition> partition_;
    QRxBODY core_;
    QRxBODY cavity_;
    std::int32_t version_;
};
