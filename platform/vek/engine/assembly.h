#pragma once

#include <TopoDS_Face.hxx>

#include "platform/vek/engine/provenance.h"

class BRepTools_ReShape;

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

/// What the replacements that one of the engine's repair tools has recorded make of the parts of `input`.
Provenance provenance_of(BRepTools_ReShape& changes, const TopoDS_Shape& input);

}  // namespace VEK::engine
