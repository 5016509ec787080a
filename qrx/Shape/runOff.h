#pragma once

#include <memory>
#include <vector>

#include "platform/gqge/bBox.h"
#include "platform/gqge/vector3d.h"
#include "platform/hux/result.h"
#include "platform/obe/ref.h"
#include "qrx/session/handles.h"

class QRxPartition;

namespace VEK {
class KAPI_RUNOFF;
}

namespace qrx {

/// One straight line of a run-off.
class QRxRULING {
public:
    QRxRULING(const GqGePoint3d& point, const GqGeVector3d& direction)
        : direction_(direction), point_(point) {}

    GqGePoint3d Point() const { return point_; }
    GqGeVector3d Vector() const { return direction_; }

private:
    GqGeVector3d direction_;
    GqGePoint3d point_;
};

/// Builds the sheet that continues the boundary of a part to the walls of a mould box round it. Outputs stay
/// as they are after a failure.
class QRxRUNOFF {
public:
    QRxRUNOFF(const BBox& mouldBox, ObeRef<QRxPartition> partition);
    ~QRxRUNOFF();

    /// Each adds a piece along one chain of coedges, of which null ones are passed over, and gives its index.
    HuxResult add_radiate(const std::vector<QRxCOEDGE>& coedges, const std::vector<QRxRULING>& rulings,
                          int& piece);
    HuxResult add_extrusion(const std::vector<QRxCOEDGE>& coedges, const GqGeVector3d& direction, int& piece);
    HuxResult add_tangent_extension(const std::vector<QRxCOEDGE>& coedges, int& piece);
    /// Fails for faces that curve away from their tangents.
    HuxResult add_surface_extension(const std::vector<QRxCOEDGE>& coedges, int& piece);
    /// The fan between two directions.
    HuxResult add_corner(const QRxVERTEX& vertex, const GqGeVector3d& first, const GqGeVector3d& second,
                         int& piece);

    /// A new body in the partition, of all pieces or of one.
    HuxResult build_sheet(QRxBODY& sheet);
    HuxResult build_sheet(int piece, QRxBODY& sheet);
    /// Appends the coedges on the walls, of the sheet that was last built with the piece.
    HuxResult get_outer_coedges(int piece, std::vector<QRxCOEDGE>& coedges);
    /// `fraction` runs from 0 to 1 along the piece.
    HuxResult get_ruling(int piece, double fraction, QRxRULING& ruling);

    BBox get_mold_box() const;
    int number_of_pieces() const;

private:
    ObeRef<QRxPartition> partition_;
    std::unique_ptr<VEK::KAPI_RUNOFF> runoff_;
};

}  // namespace qrx
