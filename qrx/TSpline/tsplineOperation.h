#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/hux/result.h"
#include "platform/tspline/handle.h"
#include "platform/vek/math/outcome.h"
#include "qrx/Shape/shape.h"
#include "qrx/session/handles.h"
#include "qrx/session/partition.h"

class ObeDatabase;
namespace VEK {
class BODY;
class KAPI_BODY_FROM_T_SPLINE;
}  // namespace VEK
namespace TSWrapper {
class TSplineUndoableTransaction;
}

/// The settings of the kernel bodies of free-form surfaces.
namespace TSWrapper {
/// The partition mode handed to the body builder; only 0, 1 and 2 are passed on.
inline int gBodyPartitionMode = 1;
/// With the environment variable "TSplineSkipCheck" equal to this word, edited surfaces are not rebuilt.
inline std::string gSkipCheckWord = "MARBLE";
}  // namespace TSWrapper

/// One host operation on a free-form body: it makes the kernel bodies that show a surface, and it is the
/// scope of one undoable edit of the body's surface.
class QRxTSpline : public QRxShape {
public:
    /// Opens the undo recording of the body's surface, unless the body is null, the partition is the default
    /// scratch partition or the database already records one.
    QRxTSpline(ObeRef<QRxPartition> partition, const QRxBODY& body, long version, QRxTagManager* tagManager);
    ~QRxTSpline() override;

    void GetAnnotatedEntities(unsigned int, ObeVector<QRxENTITY>&) const override {}
    void GetProgenitors(const QRxENTITY&, std::vector<void*>&) const override {}

    ObeRef<QRxPartition> GetPartition() const { return partition_; }
    const QRxBODY& GetInputBody() const { return input_; }
    const QRxBODY& GetOutputBody() const { return output_; }
    /// Only while a build runs.
    VEK::KAPI_BODY_FROM_T_SPLINE* GetTSFB_KAPI() const;

    /// Makes the output body of the surface's first component, and stores the surface under it. Without
    /// `force`, and with rebuilds switched off, the output body is the input body. Success always has an
    /// output body.
    HuxResult BuildBody(tspline::Surface* surface, bool force);
    /// Makes a body for each component, appended to `newBodies` last first; the tag manager relates them to
    /// `givenBodies`, and `bodyMap` gets its pairs turned round. Compacts the surface's indices.
    HuxResult BuildBodyComponents(ObeDatabase* database, tspline::Surface* surface,
                                  std::vector<QRxBODY>& newBodies, std::vector<QRxBODY>& givenBodies,
                                  std::map<QRxBODY, QRxBODY>& bodyMap);

private:
    /// A new kernel object with the surface set; the outcome of setting it.
    VEK::outcome StartBuild(tspline::Surface* surface);
    /// A body for each component; a failed build is tried again with rich errors, which a second failure
    /// leaves on the kernel object.
    VEK::outcome BuildComponents(std::vector<VEK::BODY*>& bodies);
    void EndBuild();

    ObeRef<QRxPartition> partition_;
    QRxBODY input_;
    QRxBODY output_;
    long version_;
    std::unique_ptr<VEK::KAPI_BODY_FROM_T_SPLINE> builder_;
    std::unique_ptr<TSWrapper::TSplineUndoableTransaction> transaction_;
};

namespace TSWrapper {
/// Renumbers the surface's elements without gaps and finishes the edit.
void CompactSurfaceIndices(ObeDatabase* database, tspline::Surface* surface);
}  // namespace TSWrapper
