#pragma once

#include <TopoDS_Face.hxx>

#include "platform/vek/engine/provenance.h"

namespace VEK {
class FACE;
}

// Engine faces for faces that were put together by hand.
namespace VEK::engine {

/// The face's surface inside its loops, on the engine edges of its EDGEs; all of the surface without loops.
/// A face that goes round its surface still lacks its seam.
TopoDS_Face assembled_face(const FACE* face);

/// A copy of `shape` in which some assembled faces have their seams and pole edges, with each loop running
/// the way that leaves a finite face. Call it inside a guard.
Result completed(const TopoDS_Shape& shape, std::span<const TopoDS_Face> faces);

}  // namespace VEK::engine
