#pragma once

#include <span>
#include <vector>

#include "platform/vek/model/fwd.h"
#include "platform/vek/ops/edgeChain.h"

// Chains of coedges as functions, where their bodies' transforms put them. Use them inside a guard.
namespace VEK::ops::loft {

/// One engine edge of a chain.
struct StrandPiece {
    ChainLink link;
    const COEDGE* coedge;
    /// The edge as its body holds it.
    TopoDS_Edge source;
    /// On the coedge's left; null for a wire.
    TopoDS_Face face;
    /// Whether the link runs against the coedge.
    bool against = false;
    double start = 0;
    double end = 1;

    /// The placed edge, running as the coedge does.
    TopoDS_Edge use() const;
};

/// The pieces of one coedge, in its direction.
/// Fails with `error::kUnsupported`.
std::vector<StrandPiece> pieces_along(const COEDGE* coedge);

/// A place on a piece.
struct Place {
    const StrandPiece* piece;
    double at;

    gp_Pnt point() const { return piece->link.point(at); }
    gp_Vec tangent() const { return piece->link.tangent(at); }
    /// These three are of the coedge's face, and fail where there is none.
    /// Fails with `error::kBadLoftBoundary`.
    gp_Vec normal() const;
    /// In the face's tangent plane, square to the edge and away from the face.
    gp_Vec outward() const;
    /// How fast the face turns towards its normal, moving with `velocity`.
    /// Fails with `error::kBadLoftBoundary`.
    double bend(const gp_Vec& velocity) const;
};

/// A chain from 0 to 1, of which each edge takes its share by length. A closed one repeats.
class Strand {
public:
    /// The coedges may come in any order and direction; the chain runs as the first does.
    /// Fails with `error::kBadArgument` or `error::kBadLoftSections`.
    explicit Strand(std::span<COEDGE* const> coedges);

    bool is_point() const { return pieces_.empty(); }
    bool closed() const { return closed_; }
    double length() const { return length_; }
    const std::vector<StrandPiece>& pieces() const { return pieces_; }

    gp_Pnt point(double at) const { return is_point() ? point_ : place(at, at).point(); }
    /// At a joint, on the piece that lies towards `inside`.
    Place place(double at, double inside) const;
    /// A joint wins over what is within `resfit` of it.
    double nearest(const gp_Pnt& point) const;
    /// Where it has a kink, and unless `kinks_only` where two edges meet. The ends of an open one are none.
    std::vector<double> corners(bool kinks_only) const;
    gp_Pnt centre() const;
    /// Along the normal about which it runs counter-clockwise, and about as long as the area it encloses.
    gp_Vec area_vector() const;

    void reverse();

private:
    void share_out();

    std::vector<StrandPiece> pieces_;
    gp_Pnt point_;
    double length_ = 0;
    bool closed_ = false;
};

/// A part of a strand, from 0 to 1.
struct Stretch {
    const Strand* strand;
    double from;
    double to;

    gp_Pnt point(double at) const;
    Place place(double at) const;
    Breaks breaks() const;
    std::vector<TopoDS_Edge> sources() const;
};

/// The stretches between the corners of `strand`.
/// Fails with `error::kEdgeWithoutCurve`.
std::vector<Stretch> stretches_of(const Strand& strand);

/// The edges of the coedges, for a commit to know the progenitors.
std::vector<const ENTITY*> references_of(std::span<COEDGE* const> coedges);

}  // namespace VEK::ops::loft
