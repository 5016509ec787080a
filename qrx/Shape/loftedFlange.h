#pragma once

#include <cstdint>
#include <vector>

#include "platform/obe/ref.h"
#include "qrx/Shape/loftedFlangeRegions.h"
#include "qrx/Shape/shape.h"

class QRxPartition;

namespace VEK {
class KAPI_dev_loft;
}

/// A sheet-metal flange lofted between two planar profile wires, which stay as they are: die formed, a
/// developable sheet whose rulings join points of parallel tangents, or press braked, in flat facets. The
/// host reads back its regions, bend faces and notch edges.
class QRxLoftedFlange : public QRxShape {
public:
    enum EPressBrakeType : std::int32_t {
        /// The value is the largest chord height of a facet.
        kChordHeight = 0,
        /// The largest facet angle, in radians.
        kFacetAngle = 1,
        /// The largest facet width.
        kFacetWidth = 2,
        /// In a region override, the number of facets; elsewhere as `kFacetAngle` but in degrees.
        kFacetCount = 3,
    };

    /// `value` is the radius of the bends between flat faces that meet at an angle, and `flag` is kept for
    /// the host.
    QRxLoftedFlange(ObeRef<QRxPartition> partition, const QRxWIRE& first, const QRxWIRE& second, double value,
                    bool flag, QRxTagManager* tagManager);
    ~QRxLoftedFlange() override;

    HuxResult SetDieForm();
    HuxResult SetPressBrake(EPressBrakeType type, double value);
    HuxResult SetRegionOverride(int region, double radius, EPressBrakeType type, double value);
    HuxResult SetBendOverrides(int region, int count, double* radii);

    /// `body` gets the new sheet, null after a failure.
    HuxResult compute(QRxBODY& body);
    /// Appends one region per region of the loft. Before `compute` it builds a sheet only for this, and
    /// deletes it again: the faces and entities of those regions are then null, while spans, bends and flags
    /// stay.
    HuxResult GetRegions(std::vector<QRxLoftedFlangeRegion>& regions);
    /// The `index`-th bend face of a region, from 0; null where there is none, or no computed sheet.
    QRxFACE GetBendFace(int region, int index);
    /// Marks the loft's notch entities, and the ends of the chains they make, with the lofted-flange notch
    /// mark. Nothing without a computed sheet.
    void MarkNotchEdges() const;

    ObeRef<QRxPartition> GetPartition() { return partition_; }
    /// Kept for the host; nothing here reads it.
    void set_report_error(bool reportError) { reportError_ = reportError; }
    bool get_fail_to_compute() const { return failToCompute_; }

private:
    VEK::KAPI_dev_loft& loft() const;

    ObeRef<QRxPartition> partition_;
    QRxWIRE first_;
    QRxWIRE second_;
    bool computed_ = false;
    double value_;
    bool flag_;
    bool dieFormed_ = true;
    bool reportError_ = false;
    bool failToCompute_ = false;
};
