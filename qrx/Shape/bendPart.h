#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gqge/array.h"
#include "platform/gqge/plane.h"
#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "qrx/Shape/shape.h"

namespace VEK {
class KAPI_BEND;
class KAPI_UNBEND;
}  // namespace VEK
class QRxAnnoScopeCtrl;
class QRxBendPart;
class BendPart;

using QRxBendPoints = GqArray<GqGePoint3d, GqArrayMemCopyReallocator<GqGePoint3d>>;

/// Bends a body about a line: the first two points fix where, `u` and `v` how. Both sides can be bent, each
/// by half the second value, by bending again from the bend lines that the first pass makes.
class QRxBendPart : public QRxShape {
public:
    QRxBendPart(const QRxBODY& body, long version, bool* callerFlag, QRxTagManager* tagManager);
    ~QRxBendPart() override;

    void set_bend(GqGeVector3d u, GqGeVector3d v, double first, double second, bool bothSides, bool modeFlag,
                  const QRxBendPoints& points);
    void set_report_error(bool reportError);
    /// With the report-error flag clear a failure is a success, and only `get_fail_to_compute` tells it.
    HuxResult compute();
    bool get_fail_to_compute() const;

    /// For a kernel bend made elsewhere, which stays its maker's.
    void postCreate(VEK::KAPI_BEND* bend);
    void postCompute(bool succeeded);
    void postDestroy();

private:
    friend class BendPart;

    std::unique_ptr<BendPart> state_;
    std::unique_ptr<QRxAnnoScopeCtrl> scope_;
};

/// Unbends a body: by its bend faces with their start and end edges, or by a frame.
class QRxUnbendPart : public QRxShape {
public:
    QRxUnbendPart(const QRxBODY& body, QRxTagManager* tagManager);
    ~QRxUnbendPart() override;

    void set_unbend(GqGePoint3d p, GqGeVector3d a, GqGeVector3d b, double first, double second,
                    const QRxBendPoints& points);
    /// By cylindrical bend faces, the edges where they meet what stays and those where they end, and the
    /// radius of the layer that keeps its length.
    void set_unbend(std::vector<QRxFACE> faces, std::vector<QRxEDGE> edges1, std::vector<QRxEDGE> edges2,
                    double value);
    void set_for_refold(bool forRefold);
    HuxResult compute();
    bool get_fail_to_compute() const { return failed_; }

    /// Append.
    void get_bend_center_planes(std::vector<GqGePlane>& planes) const;
    /// `plane` is left as it is for a face of no unbend.
    void get_bend_center_planes(const QRxFACE& face, GqGePlane& plane) const;
    void get_junction_edges(const QRxFACE& face, std::vector<QRxEDGE>& first,
                            std::vector<QRxEDGE>& second) const;
    void get_junction_edges(const unsigned long long& index, std::vector<QRxEDGE>& first,
                            std::vector<QRxEDGE>& second) const;
    std::vector<QRxFACE> get_unbent_faces() const;

private:
    VEK::KAPI_UNBEND* unbend() const;

    QRxBODY body_;
    bool report_ = true;
    bool failed_ = false;
    std::unique_ptr<VEK::KAPI_UNBEND> kernelUnbend_;
};
