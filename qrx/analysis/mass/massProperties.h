#pragma once

#include "platform/gqge/matrix3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

// Accuracies are relative, and the density is 1.
namespace qrx {

/// How much `body_mass_pr` computes. Any other level computes nothing, and succeeds.
enum MassPropertyLevel { kAllMassProperties = 0, kVolumeAndCentre = 1, kVolumeOnly = 2 };

/// The arrays have three entries. `moments` are about the axes through the origin, `products` are the
/// tensor's elements yz, xz and xy, and `principal` are the ascending moments about `axes` through the
/// centre. Asking for them fails for a body that is inside out. A failure makes `volume` 0.
HuxResult body_mass_pr(const QRxBODY& body, int level, double accuracy, double& volume, GqGePoint3d& cog,
                       double* const principal, double* const moments, double* const products,
                       GqGeVector3d* const axes, double& achieved);

/// The area of all faces of the entity; a double-sided face counts once.
HuxResult entity_area(const QRxENTITY& entity, double accuracy, double& area, double& achieved);

/// The torsion constant of a planar face, and the greatest shear stress, with its place, for a unit twist and
/// shear modulus. A positive `maxRefinements` limits how often the mesh is refined.
HuxResult face_torsion(const QRxFACE& face, double accuracy, double& constant, double& peakShear,
                       GqGePoint3d& peakPlace, double& achieved, int maxRefinements);

/// Both return the area; 0, with the origin as the centroid, when it cannot be measured.
double planar_face_property(const QRxFACE& face, GqGePoint3d& centroid);
double planar_face_property_legacy(const QRxFACE& face, GqGePoint3d& centroid);

/// The section properties of coplanar faces, up to the first that cannot be measured; returns their area.
///
/// They are taken in `frame`, a rigid one, or without `useFrame` in the principal frame of the first face.
/// `moments` (x, y, polar) and `product` are about its origin. `principal` and `radii` (first, second, polar)
/// are about the centroid, and `angle` turns the frame's x axis into `firstAxis`. `spare` is not used.
double planar_faces_properties(const ObeVector<QRxFACE>& faces, double* const principal,
                               double* const moments, double& product, double* const radii,
                               GqGeVector3d& firstAxis, GqGeVector3d& secondAxis, double& angle,
                               double& spare, GqGePoint3d& centroid, const double& accuracy, bool useFrame,
                               const GqGeMatrix3d& frame);

/// The plane of a wire. Fails for one that is twisted or straight.
HuxResult wire_plane_pr(QRxWIRE wire, GqGePoint3d& point, GqGeVector3d& normal);

/// The mean of the entity's vertices and, when there are fewer than three, the middles of its curved edges.
GqGePoint3d average_point(const QRxENTITY& entity);

}  // namespace qrx
