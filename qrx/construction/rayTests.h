#pragma once

#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// A ray hits faces, and the edges and vertices within `radius` of it: one entity for each crossing, nearest
// first. Hits and their distances from the start are appended; `maximumHits` 0 means all.

/// The base of the small operation objects.
class QRxOperation {
protected:
    QRxOperation() = default;
    virtual ~QRxOperation() = default;
};

/// Fires rays at a body, and keeps how the last one fared.
class QRxRayTestBody : public QRxOperation {
public:
    enum TestResult : std::int32_t { kHit = 0, kNullBody = 1, kMissed = 2, kFailed = 3, kRunning = 4 };

    ~QRxRayTestBody() override = default;

    /// Both answer whether anything was hit.
    bool test(const GqGePoint3d& start, const GqGeVector3d& direction, double radius, int maximumHits,
              const QRxBODY& body, ObeVector<QRxENTITY>& hits, std::vector<double>& parameters);
    /// Writes the first hit, if there is one.
    bool test(const GqGePoint3d& start, const GqGeVector3d& direction, double radius, const QRxBODY& body,
              QRxENTITY& hit, double& parameter);

    const TestResult& GetTestResult() const { return result_; }

private:
    TestResult result_ = kHit;
};

namespace qrx {

/// True for any entity but null: the hits tell the rest.
bool ray_test_entity(const GqGePoint3d& start, const GqGeVector3d& direction, double radius, int maximumHits,
                     const QRxENTITY& entity, ObeVector<QRxENTITY>& hits, std::vector<double>& parameters);
/// The distance of the first hit; -1, with `hit` null, when there is none.
double ray_test_entity(const GqGePoint3d& start, const GqGeVector3d& direction, double radius,
                       const QRxENTITY& entity, QRxENTITY& hit);
/// The same for the ray from `from` through `to`, and on.
double ray_test_entity(const GqGePoint3d& from, const GqGePoint3d& to, double radius, const QRxENTITY& entity,
                       QRxENTITY& hit);
/// Whether the test could be made, hits or not.
bool ray_test_entities(const GqGePoint3d& start, const GqGeVector3d& direction, double radius,
                       int maximumHits, const ObeVector<QRxENTITY>& targets, ObeVector<QRxENTITY>& hits,
                       std::vector<double>& parameters);

/// False for a hole, and for a void.
bool is_loop_external(const QRxLOOP& loop);
bool is_shell_external(const QRxSHELL& shell);

}  // namespace qrx
