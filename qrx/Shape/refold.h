#pragma once

#include <cstdint>
#include <vector>

#include "platform/gqge/array.h"
#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/obe/ref.h"
#include "platform/vek/math/vector.h"
#include "qrx/Shape/shape.h"
#include "qrx/session/geometryHandles.h"

class QRxPartition;
namespace VEK {
class KAPI_BEND;
}

/// A bend to refold, given by its frame as the kernel's bend takes it.
struct RefoldBend {
    double firstDirection[3];
    double secondDirection[3];
    double point[3];
    double firstValue;
    /// Not read by the refold.
    double furtherValue;
    double secondValue;
    std::int32_t pointCount;
    const double (*points)[3];
};

/// A bend to refold, given by a flat bend face and the edge on the side that stays.
struct RefoldInfo {
    QRxFACE face;
    QRxEDGE edge;
    /// Not read by the refold.
    std::uint64_t further = 0;
};

/// One kernel bend over a body, which the part owns.
class QRxRefoldBendPart : public QRxShape {
public:
    QRxRefoldBendPart(const QRxBODY& body, QRxTagManager* tagManager);
    ~QRxRefoldBendPart() override;

    void set_from_unbend(bool fromUnbend) { fromUnbend_ = fromUnbend; }
    void set_detect_selfint(bool detect) { detectSelfIntersection_ = detect; }
    bool get_detect_selfint() const { return detectSelfIntersection_; }

    void set_bend(const QRxFACE& face, const QRxEDGE& edge);
    void set_bend(const VEK::unit_vector& first, double firstValue, const VEK::position& point,
                  const VEK::unit_vector& second, double secondValue, int count, VEK::position* points);
    void set_bend_values(const GqGeVector3d& first, double firstValue, const GqGePoint3d& point,
                         const GqGeVector3d& second, double secondValue,
                         GqArray<GqGePoint3d, GqArrayMemCopyReallocator<GqGePoint3d>>& points);
    /// With self-intersection detection a result whose faces cross fails with 0xE0120209.
    HuxResult compute();

    void get_zero_radius_edges(std::vector<QRxENTITY>& edges);
    void get_imprint_edges(std::vector<QRxENTITY>& edges);
    /// The face and edge of `faces` nearest to a plane where a bend would begin, and the point of the edge
    /// nearest to it; null and the origin where there is none.
    /// The pieces of the body with the bend of `face` between `first` and `second` taken out, as new bodies;
    /// true when `bodies` then holds more than one (what the caller put there counts). With `withZone` the
    /// zone's material follows.
    bool get_bend_cycle_bodies(const QRxFACE& face, const QRxEDGE& first, const QRxEDGE& second,
                               std::vector<QRxBODY>& bodies, bool withZone);
    void get_nearest_entities_at_virtual_junction(QRxplane& plane, const QRxBODY& body,
                                                  const std::vector<QRxFACE>& faces, QRxFACE& face,
                                                  QRxEDGE& edge, GqGePoint3d& point);

private:
    VEK::KAPI_BEND* bend() const;

    QRxBODY body_;
    std::vector<VEK::position> keptPoints_;
    bool fromUnbend_ = false;
    bool detectSelfIntersection_ = true;
};

/// Refolds a flat pattern along its bends, regularises it and applies its pending transform.
class QRxRefold {
public:
    QRxRefold(const ObeRef<QRxPartition>& partition, QRxBODY& body, const std::vector<RefoldBend>& bends,
              QRxTagManager* tagManager);
    QRxRefold(const ObeRef<QRxPartition>& partition, QRxBODY& body, const std::vector<RefoldInfo>& infos,
              QRxTagManager* tagManager);
    QRxRefold(const QRxRefold&) = default;
    QRxRefold& operator=(const QRxRefold&) = default;
    virtual ~QRxRefold() = default;

    void set_from_unbend(bool fromUnbend) { fromUnbend_ = fromUnbend; }
    void set_detect_selfint(bool detect) { detectSelfIntersection_ = detect; }
    bool get_detect_selfint() const { return detectSelfIntersection_; }

    HuxResult compute();

    /// As the bend part's, on a part of its own.
    bool get_bend_cycle_bodies(const QRxFACE& face, const QRxEDGE& first, const QRxEDGE& second,
                               std::vector<QRxBODY>& bodies, bool withZone);
    void get_nearest_entities_at_virtual_junction(QRxplane& plane, const QRxBODY& body,
                                                  const std::vector<QRxFACE>& faces, QRxFACE& face,
                                                  QRxEDGE& edge, GqGePoint3d& point);

private:
    ObeRef<QRxPartition> partition_;
    QRxBODY body_;
    std::vector<RefoldBend> bends_;
    std::vector<RefoldInfo> infos_;
    QRxTagManager* tagManager_;
    bool fromUnbend_ = false;
    bool detectSelfIntersection_ = false;
};
