/*
 * Joins coedges into one chain and evaluates it by a number from 0 to 1. The constructor puts the
 * engine edges end to end, and share_out gives each piece its interval by length, which has to be
 * done again after a change of order. A position on the chain then becomes a piece and a fraction
 * of it, from which points, tangents and face normals come. Stretch maps its own 0 to 1 onto a
 * part of the chain, which on a closed one may run past 1.
 */
#include "platform/vek/ops/loft/strand.h"

#include <algorithm>
#include <cmath>

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/model/loftDefinition.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"

namespace VEK::ops::loft {
namespace {

/// Tangents that differ by less than this angle continue one another.
constexpr double kKink = 1e-5;
/// A step of the parameter that is beyond rounding, and below all else.
constexpr double kNudge = 1e-9;
constexpr int kSamples = 96;

using Pieces = std::vector<StrandPiece>;

// Order, links and flags change together, so use() still gives the coedge's direction; a second
// call restores everything.
void turn_round(Pieces& pieces) {
    std::ranges::reverse(pieces);
    for (StrandPiece& piece : pieces) {
        piece.link = piece.link.reversed();
        piece.against = !piece.against;
    }
}

bool leads_to(const Pieces& before, const Pieces& after) {
    return before.back().link.point(1).Distance(after.front().link.point(0)) < resfit;
}

/// Adds `run` at an end of `chain`, if it fits one either way round.
bool attach(Pieces& chain, Pieces run, bool at_back) {
    const auto fits = [&] { return at_back ? leads_to(chain, run) : leads_to(run, chain); };
    if (!fits()) turn_round(run);
    if (!fits()) return false;
    chain.insert(at_back ? chain.end() : chain.begin(), run.begin(), run.end());
    return true;
}

engine::FacePoint on_face(const Place& place) {
    const StrandPiece& piece = *place.piece;
    require(!piece.face.IsNull(), error::kBadLoftBoundary);
    // The fraction is counted along the use, so for a link that runs against it the number is
    // mirrored: 0.2 becomes 0.8.
    return engine::point_along(piece.face, piece.use(), piece.against ? 1 - place.at : place.at);
}

}  // namespace

TopoDS_Edge StrandPiece::use() const { return engine::reversed_if(against, link.edge()); }

Pieces pieces_along(const COEDGE* coedge) {
    require_alive(coedge);
    engine::Provenance placement;
    const ENTITY* carrier = coedge->face() ? static_cast<const ENTITY*>(coedge->face()) : coedge->edge();
    const std::vector<TopoDS_Face> faces = engine::faces_in(engine::placed_shape_of(carrier, &placement));
    // A mirror leaves a face on the right of what were its coedges.
    const bool mirrored = !faces.empty() && transform_of(coedge).reflects();

    Pieces pieces;
    for (const TopoDS_Edge& source : engine::pieces_of(coedge->edge())) {
        const TopoDS_Shape placed = placement.images(source).front().Oriented(source.Orientation());
        // A reversed coedge and a mirror each turn the edge round; both together cancel.
        const TopoDS_Edge use = engine::reversed_if(coedge->reversed() != mirrored, TopoDS::Edge(placed));
        StrandPiece piece{ChainLink(use), coedge, source};
        for (const TopoDS_Face& face : faces) {
            // IsEqual also compares orientation, so a face matches only by an edge that it uses in
            // this same direction.
            for (const TopoDS_Edge& other : engine::edge_uses_in(face))
                if (other.IsEqual(use)) piece.face = face;
        }
        pieces.push_back(piece);
    }
    if (coedge->reversed() != mirrored) std::ranges::reverse(pieces);
    return pieces;
}

gp_Vec Place::normal() const { return on_face(*this).normal; }

gp_Vec Place::outward() const { return tangent().Crossed(normal()).Normalized() * (piece->against ? -1 : 1); }

double Place::bend(const gp_Vec& velocity) const {
    const engine::FacePoint foot = on_face(*this);
    gp_Pnt point;
    gp_Vec u, v, uu, vv, uv;
    BRep_Tool::Surface(piece->face)->D2(foot.uv.X(), foot.uv.Y(), point, u, v, uu, vv, uv);
    const gp_Vec across = u.Crossed(v);
    // Cramer's rule splits the velocity into a * u + b * v, and the second derivative that way,
    // taken along the normal, is the bend. On a cylinder of radius 2 with the angle as u, unit
    // speed round it gives a = 0.5 and a bend of 2 * 0.25 = 0.5 in size.
    const double a = velocity.Crossed(v).Dot(across) / across.SquareMagnitude();
    const double b = u.Crossed(velocity).Dot(across) / across.SquareMagnitude();
    return (uu * (a * a) + uv * (2 * a * b) + vv * (b * b)).Dot(foot.normal);
}

Strand::Strand(std::span<COEDGE* const> coedges) {
    require(!coedges.empty());
    std::vector<Pieces> runs;
    for (const COEDGE* coedge : coedges) runs.push_back(pieces_along(coedge));
    std::erase_if(runs, [](const Pieces& run) { return run.empty(); });
    if (runs.empty()) {
        point_ = engine::to_engine(coedges[0]->start()->coords() * transform_of(coedges[0]));
        return;
    }

    pieces_ = runs.front();
    runs.erase(runs.begin());
    for (const bool at_back : {true, false}) {
        for (auto run = runs.begin(); run != runs.end();) {
            const bool attached = attach(pieces_, *run, at_back);
            if (attached) runs.erase(run);
            // A success restarts the search, since a run passed over before may fit the new end;
            // erasing has also made the old iterator invalid.
            run = attached ? runs.begin() : run + 1;
        }
    }
    require(runs.empty(), error::kBadLoftSections);
    closed_ = leads_to(pieces_, pieces_);
    share_out();
}

void Strand::share_out() {
    // Running lengths come first and are divided by the total afterwards: edges of length 1 and 3
    // take 0 to 0.25 and 0.25 to 1.
    length_ = 0;
    for (StrandPiece& piece : pieces_) {
        piece.start = length_;
        length_ += GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(piece.link.edge()), resnor);
        piece.end = length_;
    }
    for (StrandPiece& piece : pieces_) {
        piece.start /= length_;
        piece.end /= length_;
    }
}

void Strand::reverse() {
    turn_round(pieces_);
    share_out();
}

Place Strand::place(double at, double inside) const {
    // The nudge only chooses the piece; the fraction below comes from `at` itself. At 1 on a
    // closed strand, an `inside` of 0.9 gives the end of the last piece, and 1.1 the start of the
    // first.
    double probe = at + std::clamp(inside - at, -kNudge, kNudge);
    const double turns = closed_ ? std::floor(probe) : 0;
    probe -= turns;
    // The search leaves out the last piece, so that the end of an open strand falls on it and not
    // past the vector.
    const auto piece = std::partition_point(pieces_.begin(), pieces_.end() - 1,
                                            [&](const StrandPiece& each) { return each.end <= probe; });
    return {&*piece, (at - turns - piece->start) / (piece->end - piece->start)};
}

double Strand::nearest(const gp_Pnt& point) const {
    double best = 0;
    double distance = point.Distance(this->point(0));
    const auto offer = [&](double at, double reach) {
        if (reach >= distance) return;
        best = at;
        distance = reach;
    };
    for (const StrandPiece& piece : pieces_) offer(piece.end, point.Distance(piece.link.point(1)));
    if (distance >= resfit) {
        for (const StrandPiece& piece : pieces_) {
            const auto& [curve, first, last] = piece.link.span();
            const GeomAPI_ProjectPointOnCurve foot(point, curve, std::min(first, last),
                                                   std::max(first, last));
            if (foot.NbPoints() == 0) continue;
            // `first` may exceed `last`, and the quotient still holds: from 5 to 1, a foot at 4
            // gives 0.25.
            offer(std::lerp(piece.start, piece.end, (foot.LowerDistanceParameter() - first) / (last - first)),
                  foot.LowerDistance());
        }
    }
    // The seam of a closed strand has two numbers; 0 stands for both, so that stations can be
    // compared.
    return closed_ && best > 1 - kNudge ? 0 : best;
}

std::vector<double> Strand::corners(bool kinks_only) const {
    std::vector<double> found;
    for (std::size_t i = closed_ ? 0 : 1; i < pieces_.size(); ++i) {
        const StrandPiece& before = pieces_[(i + pieces_.size() - 1) % pieces_.size()];
        const bool kink = before.link.tangent(1).Angle(pieces_[i].link.tangent(0)) > kKink;
        if (kink || (!kinks_only && before.coedge != pieces_[i].coedge)) found.push_back(pieces_[i].start);
    }
    return found;
}

gp_Pnt Strand::centre() const {
    gp_XYZ sum;
    for (int i = 0; i < kSamples; ++i) sum += point((i + 0.5) / kSamples).XYZ();
    return sum / kSamples;
}

gp_Vec Strand::area_vector() const {
    const gp_Pnt origin = point(0);
    gp_Vec sum;
    for (int i = 1; i < kSamples; ++i) {
        // Each triangle of the fan adds twice its signed area. An open chain is in effect closed
        // by the chord from its end to its start.
        sum += gp_Vec(origin, point(1.0 * i / kSamples)).Crossed(gp_Vec(origin, point((i + 1.0) / kSamples)));
    }
    return sum / 2;
}

gp_Pnt Stretch::point(double at) const { return strand->is_point() ? strand->point(0) : place(at).point(); }

// Aiming at the middle of the stretch keeps both of its ends on pieces inside it, so a tangent at
// a corner comes from the right side.
Place Stretch::place(double at) const { return strand->place(std::lerp(from, to, at), (from + to) / 2); }

Breaks Stretch::breaks() const {
    Breaks found;
    if (to - from < kNudge) return found;
    const std::vector<StrandPiece>& pieces = strand->pieces();
    const auto velocity = [](const StrandPiece& piece, double at) {
        return piece.link.derivative(at) / (piece.end - piece.start);
    };
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const StrandPiece& piece = pieces[i];
        const StrandPiece& before = pieces[(i + pieces.size() - 1) % pieces.size()];
        Breaks own = piece.link.breaks();
        std::erase_if(own, [](const Break& each) { return each.at <= 0 || each.at >= 1; });
        // Pieces of one circle or ellipse that join at an even speed get no break between them.
        const bool one_conic = before.coedge == piece.coedge &&
                               (piece.link.kind() == GeomAbs_Circle || piece.link.kind() == GeomAbs_Ellipse);
        const bool steady =
            (velocity(before, 1) - velocity(piece, 0)).Magnitude() < resabs * strand->length();
        if (!one_conic || !steady) own.push_back({0, steady ? 1 : 0});
        for (const Break& each : own) {
            double at = std::lerp(piece.start, piece.end, each.at);
            // On a closed strand a break moves to the turn that starts at `from`: for a stretch
            // from 0.75 to 1.25, one at 0.1 becomes 1.1, which is 0.7 of the stretch.
            if (strand->closed()) at -= std::floor(at - from);
            found.push_back({(at - from) / (to - from), each.continuity});
        }
    }
    return found;
}

std::vector<TopoDS_Edge> Stretch::sources() const {
    std::vector<TopoDS_Edge> found;
    for (const StrandPiece& piece : strand->pieces()) {
        // The nudge keeps out a piece that ends exactly at `from`: for a stretch from 0.75 to
        // 1.25, a piece from 0.5 to 0.75 moves on to 1.5 to 1.75.
        const double shift = strand->closed() ? std::floor(piece.end - kNudge - from) : 0;
        if (piece.start - shift < to - kNudge && piece.end - shift > from + kNudge)
            found.push_back(piece.source);
    }
    return found;
}

std::vector<Stretch> stretches_of(const Strand& strand) {
    require(!strand.is_point(), error::kEdgeWithoutCurve);
    std::vector<double> marks = strand.corners(/*kinks_only=*/false);
    // A closed strand with corners starts at the first of them: 0.25 and 0.75 give the stretches
    // 0.25 to 0.75 and 0.75 to 1.25. Otherwise the first stretch starts at 0.
    if (!strand.closed() || marks.empty()) marks.insert(marks.begin(), 0);
    marks.push_back(marks.front() + 1);
    std::vector<Stretch> stretches;
    // The stretches point to `strand`, which must outlive them.
    for (std::size_t i = 1; i < marks.size(); ++i) stretches.push_back({&strand, marks[i - 1], marks[i]});
    return stretches;
}

std::vector<const ENTITY*> references_of(std::span<COEDGE* const> coedges) {
    std::vector<const ENTITY*> edges;
    for (const COEDGE* coedge : coedges) edges.push_back(coedge->edge());
    return edges;
}

}  // namespace VEK::ops::loft
