#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/vek/engine/commit.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/ops/local/taper.h"

// Between the graph and the local operations. Call these inside `api_call`.
namespace VEK::ops::local {

/// The input entity at which a local operation failed.
struct Blame : error_info {
    ENTITY* entity = nullptr;
    /// For a surface that folds: where it does so first, and at what offset if that is known.
    std::optional<position> where;
    double distance = 0;
};

/// A body as a subject, in its own space.
/// Fails with `error::kNullInput` or `error::kWrongEntityType`.
Subject subject_of(const BODY* body);

/// The bodies of `faces`, each with its share of them. Fails for an empty list, and for a face in no body.
/// Fails with `error::kBadArgument` or `error::kUnsupported`.
std::vector<std::pair<BODY*, std::vector<FACE*>>> by_body(std::span<FACE* const> faces);
/// The one body of `faces`.
/// Fails with `error::kBadArgument`.
BODY* common_body(std::span<FACE* const> faces);

/// Fails with `error::kUnsupported`.
std::vector<TopoDS_Face> pieces_of(std::span<FACE* const> faces);
/// Fails with `error::kUnsupported`.
std::vector<TopoDS_Edge> pieces_of(std::span<EDGE* const> edges);

/// Runs `algorithm` inside a guard. A failure carries a `Blame`: the entity of `body` that its culprit
/// belongs to, or else `suspect`. `placement` leads from the body's own shapes to those that the algorithm
/// works on.
/// Fails with `error::kFacesCross`.
void run_blaming(const BODY* body, ENTITY* suspect, const std::function<void()>& algorithm,
                 const engine::Provenance& placement = {});

/// Applies the pending transform of `body`, and makes it hold what `algorithm` makes of it.
/// Fails with `error::kBadArgument`, `error::kInvalidResult` or `error::kUnsupported`.
void edit(BODY* body, ENTITY* suspect, const std::function<engine::Result(const Subject&)>& algorithm,
          const engine::CommitOptions& options = {});

/// Gives each of `faces`, which may be of several bodies, the surface that `change_of` makes of it.
void tweak_faces(std::span<FACE* const> faces, const std::function<SurfaceChanges(FACE*)>& change_of);

/// One change for all the pieces of `face`.
/// Fails with `error::kUnsupported`.
SurfaceChanges for_pieces(const FACE* face, const SurfaceChange& change);

/// `motion` must neither scale nor reflect.
/// Fails with `error::kBadArgument` or `error::kUnsupported`.
SurfaceChanges moved(const FACE* face, const transf& motion);

/// The taper of `face` that holds those of `fixed` that are its own. A face without any turns about their
/// level, if they have one.
/// Fails with `error::kTaperEdgeTooSteep`, `error::kTaperImpossible`, `error::kTaperWithoutHinge` or
/// `error::kUnsupported`.
SurfaceChange taper_holding(FACE* face, std::span<EDGE* const> fixed, const Taper& taper);

}  // namespace VEK::ops::local
