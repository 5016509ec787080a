#pragma once

#include <span>
#include <utility>
#include <vector>

#include <TopoDS_Shape.hxx>

namespace VEK {
class BODY;
class EDGE;
class ENTITY;
class FACE;
}  // namespace VEK

namespace VEK::ops {

struct ImprintOptions {
    /// Where not empty, only these faces of the body are met. Their neighbours' edges follow.
    std::vector<FACE*> faces;
    /// How far apart two things can be and still meet, beyond their own tolerances.
    double tolerance = 0.0;
    /// Entities whose engine shapes are in the tool, so that they can be named as progenitors.
    std::vector<const ENTITY*> references;
};

/// Splits the faces and edges of `body` where the faces, edges and vertices of `tool` meet them. A curve that
/// ends inside a face becomes a slit. Returns the body's edges that lie on the tool afterwards, new and old.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kNullInput`, `error::kUnsupported`,
/// `error::kWrongEntityType` or 18001.
std::vector<EDGE*> imprint(BODY* body, const TopoDS_Shape& tool, const ImprintOptions& options = {});

/// Imprints faces and edges of other bodies on `faces`, which may be of several bodies. Returns the edges
/// that are new, and no pieces of old ones.
/// Fails with `error::kBadArgument`, `error::kNullInput` or `error::kWrongEntityType`.
std::vector<EDGE*> split_faces(std::span<FACE* const> faces, std::span<ENTITY* const> tools);

/// What two bodies have in common after they were imprinted on each other; `first` is of the first body.
struct Overlaps {
    std::vector<std::pair<FACE*, FACE*>> faces;
    std::vector<std::pair<EDGE*, EDGE*>> edges;
};

/// Imprints two bodies on each other. Both stay, and share nothing.
/// Fails with `error::kBadArgument`, `error::kInvalidResult`, `error::kNullInput`, `error::kUnsupported`,
/// `error::kWrongEntityType` or 18001.
Overlaps imprint_each_other(BODY* first, BODY* second, double tolerance = 0.0);

}  // namespace VEK::ops
