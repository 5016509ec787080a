#pragma once

#include <span>

#include "platform/vek/api/check.h"
#include "platform/vek/api/kapi.h"
#include "platform/vek/math/array.h"
#include "platform/vek/math/constants.h"

// Stitching and repair, all in the same BODY.
namespace VEK {

/// Joins the open edges of a body that lie within a tolerance of each other, and turns faces round until they
/// agree.
class KAPI_HEAL_STITCH : public KAPI {
public:
    enum result_kind {
        kFailed = 0,
        kClosed = 1,
        kNothingOpen = 2,
        kPartlyStitched = 3,
        kNothingStitched = 4,
        kLumpsIntersect = 5
    };

    struct unstitched_edge {
        EDGE* edge;
        /// The open edge that runs closest along it, or null.
        EDGE* partner;
        double gap;
    };

    /// A `tolerance` of 0 means `resfit`.
    KAPI_HEAL_STITCH(BODY* body, double tolerance)
        : body_(body), tolerance_(tolerance == 0 ? resfit : tolerance) {}

    /// Clear: only edges that coincide are joined. Set by default.
    void set_make_tedges(bool make) { make_tolerant_ = make; }
    /// With `curved`, faces on one cone, sphere or torus are merged afterwards, and with `edges` their edges
    /// too. `keep_all` forbids both.
    void set_merge_faces(bool curved, bool keep_all, bool edges) {
        merge_curved_ = curved && !keep_all;
        merge_edges_ = edges;
    }
    /// A stitch whose lumps would cross then changes nothing, and has the kind `kLumpsIntersect`.
    void set_lump_lump_intersection_check(bool check) { check_lumps_ = check; }

    outcome do_stitch(result_kind& kind);
    /// Null unless the stitch has succeeded.
    BODY* get_stitch_result() const { return stitched_ ? body_ : nullptr; }
    /// Appends each edge that is still open once, as an edge or as a partner within `reach`.
    outcome get_unstitched_edges(double reach, vek_array<unstitched_edge>& edges) const;

private:
    BODY* body_;
    double tolerance_;
    bool make_tolerant_ = true;
    bool merge_curved_ = false;
    bool merge_edges_ = false;
    bool check_lumps_ = false;
    bool stitched_ = false;
};

/// Finds and mends the faults of a body's loops, edges and tolerances.
class KAPI_REPAIR : public KAPI {
public:
    explicit KAPI_REPAIR(BODY* body) : body_(body) {}

    /// The widest gap that may be bridged by a tolerance.
    void set_max_gap_tol(double gap) { most_gap_ = gap; }
    /// Details that are smaller than this may be dropped.
    void set_surface_repair_tol(double tolerance) { precision_ = tolerance; }

    /// Both lists are replaced. Warnings are what is legal but suspect.
    outcome check(vek_array<CKEN>& problems, vek_array<CKEN>& warnings) const;
    /// Of these faces or, without any, of the whole body.
    outcome repair(std::span<FACE* const> faces = {});

private:
    BODY* body_;
    double most_gap_ = 10 * resfit;
    double precision_ = resabs;
};

namespace KAPI_HEAL {

/// Repairs, simplifies and stitches. A `tolerance` that is not positive means `resfit`.
outcome heal(BODY* body, double tolerance);
/// Makes the faces of a shell agree, and a closed shell that is no void face outwards.
outcome fix_shell_orient(SHELL* shell);

}  // namespace KAPI_HEAL

// The legacy healer runs in stages. Its stitches close gaps up to `hh_max_stitch_tol_option`, or `resfit`.
namespace KAPI_LEGACY {

/// Applies the body's pending transform.
outcome heal_body_initialize(BODY* body);
/// Repairs a body whose faces are not sound.
outcome heal_body_preprocess(BODY* body);
outcome heal_body_do_stitch(BODY* body);
outcome heal_body_do_simplify(BODY* body);
/// Simplifies, stitches, and makes the edges exact where it can.
outcome heal_body_do_heal(BODY* body);
/// Turns the closed shells outwards.
outcome heal_body_postprocess(BODY* body);
/// Gives edges and vertices the tolerances that they need; with `orient` it also makes neighbours agree.
outcome heal_body_make_tolerant(BODY* body, bool orient);
/// These three only test their input: convexity is never stored, every edge has its parameter curves, and the
/// healer leaves nothing on a body.
outcome heal_body_fix_edge_convexity(BODY* body);
outcome heal_body_add_pcurves(BODY* body);
outcome heal_body_cleanup(BODY* body);

/// Stitches, and with `orient` turns the closed shells outwards. Without `make_tolerant` only edges that
/// coincide are joined.
outcome heal_body_do_full_stitch(BODY* body, bool make_tolerant, bool orient);
/// The candidate that runs closest along `edge`, within `reach`; `partner` is null where there is none.
outcome get_stitching_info(EDGE* edge, double reach, std::span<EDGE* const> candidates, EDGE*& partner,
                           double& gap);
/// Moves tolerant edges and vertices to where their faces really meet, if they do.
outcome detolerize_edges(BODY* body);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::KAPI_HEAL_STITCH;
using VEK::KAPI_REPAIR;
