#pragma once

#include <vector>

#include "platform/gqge/plane.h"
#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/obe/ref.h"
#include "qrx/Shape/shape.h"

class QRxPartition;

// The tool bodies of sheet-metal features, each swept in place from a profile that the host drew: the host
// finds the solid in the profile body it passed in. Profile and path handles are not owned.

/// Revolves the profile about an axis, for a bend.
class QRxBendBody : public QRxShape {
public:
    QRxBendBody(QRxTagManager* tagManager, const QRxBODY& profile, const GqGeVector3d& axisDirection,
                const GqGePoint3d& axisPoint, double angle);
    ~QRxBendBody() override;
    HuxResult CreateToolBody();

private:
    double angle_;
    GqGeVector3d axisDirection_;
    GqGePoint3d axisPoint_;
    QRxBODY profile_;
};

/// Extrudes the profile by `distance` along `direction`; a negative distance goes the other way.
class QRxBendRelief : public QRxShape {
public:
    QRxBendRelief(QRxTagManager* tagManager, const QRxBODY& profile, const GqGeVector3d& direction,
                  double distance);
    ~QRxBendRelief() override;
    HuxResult CreateToolBody();

private:
    double distance_;
    GqGeVector3d direction_;
    QRxBODY profile_;
};

/// The same extrusion, for the extension of a bend trim.
class QRxBendTrimExtension : public QRxShape {
public:
    QRxBendTrimExtension(QRxTagManager* tagManager, const QRxBODY& profile, const GqGeVector3d& direction,
                         double distance);
    ~QRxBendTrimExtension() override;
    HuxResult CreateToolBody();

private:
    double distance_;
    GqGeVector3d direction_;
    QRxBODY profile_;
};

/// Sweeps the profile along a path wire, for the bend of a C-flange. It records no annotations.
class QRxCFlangeBendBody : public QRxShape {
public:
    QRxCFlangeBendBody(QRxTagManager* tagManager, const QRxBODY& profile, const QRxBODY& path);
    ~QRxCFlangeBendBody() override;
    HuxResult CreateToolBody();

private:
    QRxBODY profile_;
    QRxBODY path_;
};

namespace qrx {

/// A double-sided rectangle of `width` by `height` about the plane's point, square to its normal, in the
/// partition; `body` stays null where the kernel could not make it.
void make_planar_face_body(const GqGePlane& plane, double width, double height, QRxBODY& body,
                           ObeRef<QRxPartition> partition);

/// One wire body, which may branch, of copies of the edges, joined where their ends meet. Nothing for no
/// edges; `body` is null where the kernel could not join them.
void make_branching_wires(const std::vector<QRxEDGE>& edges, QRxBODY& body);

}  // namespace qrx
