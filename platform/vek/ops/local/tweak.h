#pragma once

#include <span>

#include <gp_Trsf.hxx>

#include "platform/vek/engine/provenance.h"
#include "platform/vek/ops/local/orientedSurface.h"

// The one local operation: faces get new surfaces, and their neighbours are extended or trimmed on their own.
// Everything in this folder that works on engine shapes runs inside a guard, and returns a checked result.
namespace VEK::ops::local {

/// An engine shape, and which of its edges and vertices only divide the pieces of one face or edge.
struct Subject {
    TopoDS_Shape shape;
    engine::ShapeSet hidden;

    /// The subject that `result` has made of this one.
    Subject after(const engine::Result& result) const;
};

/// The new surface of a face, and roughly where it takes the points of the old one: that chooses among the
/// branches of an intersection.
struct SurfaceChange {
    /// Null where the surface has shrunk to nothing, as a round does under a larger offset.
    OrientedSurface surface;
    /// Along the old normal, before the motion.
    double offset = 0;
    gp_Trsf motion;
    /// How far a fitted surface lies from the exact one.
    double fit_error = 0;
};

/// By engine face. The pieces of one face take the change of the first that has one.
using SurfaceChanges = engine::ShapeMap<SurfaceChange>;

/// `subject` with the changed surfaces. Where its topology can stay it does. Otherwise vertices split, faces
/// that are overtaken vanish, and faces that now cross trim each other, which only a solid allows. Tangent
/// faces that an offset parts are joined by a new face along their normal, as is the free border of a sheet.
///
/// Fails with the numbers of localErrors.h, and with `error::kOffsetCollapses` when no material is left.
engine::Result tweak(const Subject& subject, const SurfaceChanges& changes);

/// Fails where the tweak that made `result` has joined tangent faces by a new one.
void require_no_vents(const engine::Result& result);

/// Moves `faces` rigidly.
SurfaceChanges moved(std::span<const TopoDS_Face> faces, const gp_Trsf& motion);

}  // namespace VEK::ops::local
