/*
 * Builds sheets of straight lines that leave a chain of edges or a corner, either over a set
 * distance or as far as the walls of a box. Both ways end in a quilt whose panels are functions of
 * u along the chain and v along the line, which `sheet_of` sews, checks and turns into a body.
 * Those functions refer to the rulings or to the `Runoff` behind them, which must therefore live
 * until the sewing is done. The run-off queries lay the lines again from the piece and keep
 * nothing between calls.
 */
#include "platform/vek/ops/loft/ruled.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/loft/quilt.h"
#include "platform/vek/ops/loft/rulings.h"
#include "platform/vek/ops/stitch.h"

namespace VEK::ops::loft {
namespace {

/// Fractions that are closer than this are one.
constexpr double kSamePlace = 1e-6;

BODY* sheet_of(const Quilt& quilt, std::span<COEDGE* const> coedges) {
    const SewnQuilt sewn = engine::guarded([&] { return sew(quilt, error::kInvalidResult); });
    engine::check(sewn.shape, error::kInvalidResult, {.no_self_intersection = quilt.panels.size() > 1});
    return engine::make_body(sewn.shape, sewn.provenance,
                             {.references = references_of(coedges), .sheet_sides = Sides::kDoubleOutside});
}

/// 1 where the tangent crossed with `axis` points away from the faces, taken over the whole chain, else -1.
double outer_side(const std::vector<Stretch>& stretches, const gp_Vec& axis) {
    double sum = 0;
    for (const Stretch& stretch : stretches) {
        const Place place = stretch.place(0.5);
        if (!place.piece->face.IsNull())
            sum += place.tangent().Crossed(axis).Dot(place.outward()) * (stretch.to - stretch.from);
    }
    // Either no stretch has a face or their votes cancel, so the sense in which the chain runs
    // round `axis` decides.
    if (std::abs(sum) < resabs) sum = stretches.front().strand->area_vector().Dot(axis);
    return sum < 0 ? -1 : 1;
}

Rulings::Wanted direction_of(const RuledDefinition& definition, const std::vector<Stretch>& stretches) {
    const double cosine = std::cos(definition.angle), sine = std::sin(definition.angle);
    const auto turned = [=](const gp_Vec& from, const gp_Vec& towards) {
        return from * cosine + towards * sine;
    };
    if (definition.type == ruled_extension_type::kTangent)
        return [=](const Place& place) { return turned(place.outward(), place.normal()); };
    if (definition.type == ruled_extension_type::kNormal)
        return [=](const Place& place) { return turned(place.normal(), place.outward()); };

    require(!definition.direction.is_zero());
    const gp_Vec axis = engine::to_engine(definition.direction);
    // The side is settled once for the whole chain, so that the direction does not jump over from
    // one edge to the next.
    const auto across = [axis, side = outer_side(stretches, axis)](const Place& place) {
        return place.tangent().Crossed(axis).Normalized() * side;
    };
    if (definition.type == ruled_extension_type::kAcrossVector)
        return [=](const Place& place) { return turned(across(place), axis); };
    // Without a tilt the tangent plays no part, so `across`, which has no direction where the edge
    // runs along the axis, is not evaluated.
    return [=](const Place& place) { return sine == 0 ? axis * cosine : turned(axis, across(place)); };
}

/// The lines of a run-off piece. Use it inside a guard.
class Runoff {
public:
    explicit Runoff(const RunoffPiece& piece) : piece_(piece) {
        for (const Ruling& ruling : piece.rulings)
            require(ruling.point.is_finite() && ruling.direction.is_finite() && !ruling.direction.is_zero());
        if (piece.kind == RunoffPiece::Kind::kCorner) {
            // The directions between these two are blended: opposite ones would cancel half way,
            // and parallel ones would leave the fan without area.
            require(!biparallel(piece.rulings[0].direction, piece.rulings[1].direction, resabs));
            stretches_.push_back({nullptr, 0, 1});
            for (const int end : {0, 1})
                directions_[end] = engine::to_direction(piece.rulings[end].direction);
            return;
        }
        stretches_ = stretches_of(strand_.emplace(piece.coedges));
        if (piece.kind == RunoffPiece::Kind::kRadiate) {
            spread_rulings();
        } else {
            tangents_.emplace(stretches_, strand_->closed(), &Place::outward, error::kInvalidResult);
        }
    }
    // The panels from `quilt` capture this object and the stretches carry a pointer to their
    // strand, so a copy would still refer to the first object.
    Runoff(const Runoff&) = delete;
    Runoff& operator=(const Runoff&) = delete;

    Ruling ruling(double fraction) const {
        // On a closed strand the stretches may start past 0 and run on past 1. If they cover 0.3
        // to 1.3, a fraction of 0.1 is looked up as 1.1.
        if (fraction < stretches_.front().from) fraction += 1;
        std::size_t index = 0;
        while (index + 1 < stretches_.size() && stretches_[index].to < fraction) ++index;
        const Stretch& stretch = stretches_[index];
        return line(index, (fraction - stretch.from) / (stretch.to - stretch.from));
    }

    /// A panel for each stretch and each wall that it reaches. It refers to this.
    Quilt quilt(const box& mould) const {
        Quilt quilt{.closed_in_u = strand_ && strand_->closed()};
        for (std::size_t index = 0; index < stretches_.size(); ++index) {
            const std::vector<double> cuts = wall_changes(index, mould);
            for (std::size_t i = 1; i < cuts.size(); ++i)
                quilt.panels.push_back(panel(index, cuts[i - 1], cuts[i], mould));
        }
        return quilt;
    }

private:
    struct Exit {
        int wall = 0;
        double distance = std::numeric_limits<double>::infinity();
    };

    static Exit exit_of(const Ruling& line, const box& mould) {
        require(mould.contains(line.point, resabs));
        Exit nearest;
        for (int axis = 0; axis < 3; ++axis) {
            const double speed = line.direction[axis];
            if (std::abs(speed) < resnor) continue;
            const double distance =
                ((speed > 0 ? mould[axis].high() : mould[axis].low()) - line.point[axis]) / speed;
            // Walls are numbered 2 * axis, plus 1 for the high one. From the origin in a box from
            // -1 to 1, the direction (0.6, 0.8, 0) reaches the x wall after 1.67 and the y wall
            // after 1.25, so it leaves through wall 3. The margin lets the lower axis win a tie,
            // so that rounding does not decide between walls met together.
            if (distance < nearest.distance - resnor) nearest = {2 * axis + (speed > 0), distance};
        }
        require(std::isfinite(nearest.distance));
        return nearest;
    }

    /// The directions turn abruptly at each ruling, so that a stretch ends there.
    void spread_rulings() {
        require(!piece_.rulings.empty());
        for (const Ruling& ruling : piece_.rulings) {
            const double at = strand_->nearest(engine::to_engine(ruling.point));
            // On a closed strand the rulings repeat with each turn, so that `radiating` finds one
            // on both sides of a place near the seam, also beyond 1.
            for (const int turn : strand_->closed() ? std::vector{-1, 0, 1, 2} : std::vector{0})
                directions_[at + turn] = engine::to_direction(ruling.direction);
        }
        if (piece_.rulings.size() == 1) return;
        for (const auto& [at, direction] : directions_) {
            const auto cut = std::ranges::find_if(stretches_, [at = at](const Stretch& stretch) {
                return at > stretch.from + kSamePlace && at < stretch.to - kSamePlace;
            });
            if (cut == stretches_.end()) continue;
            // With a ruling at 0.3, a stretch from 0 to 1 becomes 0 to 0.3 and 0.3 to 1. The
            // exchange shortens the old stretch and hands its former end to the new one.
            const Stretch rest{cut->strand, at, std::exchange(cut->to, at)};
            stretches_.insert(cut + 1, rest);
        }
    }

    // Blends linearly between the rulings on either side and keeps the outermost direction beyond
    // them. At 0.2, between rulings at 0.1 and 0.5, the second has a share of a quarter. The blend
    // is not a unit vector; `line` normalises it.
    gp_Vec radiating(double at) const {
        const auto after = directions_.upper_bound(at);
        if (after == directions_.begin()) return after->second;
        const auto before = std::prev(after);
        if (after == directions_.end()) return before->second;
        const double share = (at - before->first) / (after->first - before->first);
        return before->second * (1 - share) + after->second * share;
    }

    // `at` runs from 0 to 1 within the stretch, which is what `tangents_` takes, whereas
    // `radiating` wants a place on the whole strand.
    Ruling line(std::size_t index, double at) const {
        const Stretch& stretch = stretches_[index];
        const gp_Vec direction =
            tangents_ ? (*tangents_)(index, at) : radiating(std::lerp(stretch.from, stretch.to, at));
        return {strand_ ? engine::from_engine(stretch.point(at)) : piece_.rulings[0].point,
                normalise(engine::from_engine(direction))};
    }

    std::vector<double> wall_changes(std::size_t index, const box& mould) const {
        constexpr int kSteps = 64;
        const auto wall = [&](double at) { return exit_of(line(index, at), mould).wall; };
        std::vector<double> cuts{0};
        for (int step = 0; step < kSteps; ++step) {
            const double end = (step + 1.0) / kSteps;
            // Near a corner of the box one step may cross several walls, so the search goes on
            // from the far side of each change until it is on the wall of the step's end.
            for (double low = 1.0 * step / kSteps; wall(low) != wall(end);) {
                const int before = wall(low);
                double high = end;
                while (high - low > resmch / 100)
                    (wall((low + high) / 2) == before ? low : high) = (low + high) / 2;
                // A change too close to the last cut or to the end is dropped, since it would make
                // a panel with next to no width.
                if (high > cuts.back() + kSamePlace && high < 1 - kSamePlace) cuts.push_back(high);
                low = high;
            }
        }
        cuts.push_back(1);
        return cuts;
    }

    // The distance to the wall is found afresh for each ruling, so v = 1 lies on the wall all
    // along the panel. The function holds its own copy of `mould` but refers to this object.
    Panel panel(std::size_t index, double from, double to, const box& mould) const {
        Panel result{[=, this](double u, double v) {
            const Ruling ruling = line(index, std::lerp(from, to, u));
            return engine::to_engine(ruling.point + ruling.direction * (v * exit_of(ruling, mould).distance));
        }};
        if (!strand_) return result;
        const Stretch& whole = stretches_[index];
        const Stretch part{whole.strand, std::lerp(whole.from, whole.to, from),
                           std::lerp(whole.from, whole.to, to)};
        // Rulings from `tangents_` follow the edge's tangent, which is one degree less smooth than
        // the edge itself.
        result.breaks = tangents_ ? differentiated(part.breaks()) : part.breaks();
        result.sources = part.sources();
        if (piece_.kind == RunoffPiece::Kind::kSurface)
            require_on_surface(result, part.place(0.5).piece->face);
        return result;
    }

    // Straight lines stay on the support only where it is itself straight in their direction, as a
    // plane is. Six sample points decide.
    static void require_on_surface(const Panel& panel, const TopoDS_Face& face) {
        const std::unique_ptr<surface> support = engine::to_equation(face);
        for (const double u : {0.1, 0.5, 0.9}) {
            for (const double v : {0.4, 1.0})
                require(support->test_point_tol(engine::from_engine(panel.point(u, v)), resfit),
                        error::kUnsupported);
        }
    }

    // Only referred to, so the caller's piece must outlive this object.
    const RunoffPiece& piece_;
    /// None at a corner.
    std::optional<Strand> strand_;
    std::vector<Stretch> stretches_;
    std::optional<Rulings> tangents_;
    /// Otherwise the directions at places along the piece.
    std::map<double, gp_Vec> directions_;
};

}  // namespace

BODY* ruled_extension(const RuledDefinition& definition, double distance) {
    require(std::isfinite(distance) && std::abs(distance) > resabs && std::isfinite(definition.angle));
    const Strand strand = engine::guarded([&] { return Strand(definition.coedges); });
    // Declared outside the guard because the panel functions hold a reference to it and are still
    // called in `sheet_of`.
    std::optional<Rulings> rulings;
    Quilt quilt{.closed_in_u = strand.closed()};
    engine::guarded([&] {
        const std::vector<Stretch> stretches = stretches_of(strand);
        rulings.emplace(stretches, strand.closed(), direction_of(definition, stretches),
                        error::kInvalidResult);
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            const auto point = [&rulings, distance, i, stretch = stretches[i]](double u, double v) {
                // A ruling is longer than 1 at a mitre. Where flat extensions meet at a square
                // corner it measures 1.41, so a distance of 10 puts the corner 14.1 away and both
                // outer sides 10 from their edges.
                return stretch.point(u).Translated((*rulings)(i, u) * (v * distance));
            };
            quilt.panels.push_back({point, differentiated(stretches[i].breaks()), stretches[i].sources()});
        }
    });
    return sheet_of(quilt, definition.coedges);
}

BODY* runoff_sheet(std::span<const RunoffPiece> pieces, const box& mould) {
    require(!pieces.empty());
    std::vector<BODY*> sheets;
    for (const RunoffPiece& piece : pieces) {
        // Has to last until `sheet_of` returns, as the panels of the quilt call into it.
        std::optional<Runoff> runoff;
        sheets.push_back(
            sheet_of(engine::guarded([&] { return runoff.emplace(piece).quilt(mould); }), piece.coedges));
    }
    if (sheets.size() > 1) stitch(sheets.front(), std::span(sheets).subspan(1));
    return sheets.front();
}

Ruling runoff_ruling(const RunoffPiece& piece, double fraction) {
    require(fraction >= 0 && fraction <= 1);
    return engine::guarded([&] { return Runoff(piece).ruling(fraction); });
}

// Lays the lines of the piece again and looks for edges of the sheet that pass through the middle
// of each panel's outer side. The match is by position, within `resfit`, so `piece` and `mould`
// have to be those that the sheet was made with.
std::vector<COEDGE*> outer_coedges(const BODY* sheet, const RunoffPiece& piece, const box& mould) {
    std::vector<position> middles;
    engine::guarded([&] {
        const Runoff runoff(piece);
        for (const Panel& panel : runoff.quilt(mould).panels)
            middles.push_back(engine::from_engine(panel.point(0.5, 1)));
    });
    std::vector<COEDGE*> found;
    for (const position& middle : middles) {
        for (COEDGE* coedge : coedges_of(sheet)) {
            const EDGE* edge = coedge->edge();
            if (is_equal(point_at(edge, nearest_param(edge, middle)), middle, resfit))
                found.push_back(coedge);
        }
    }
    return found;
}

void check_runoff(const RunoffPiece& piece, const box& mould) {
    // The quilt is laid and dropped. Folds are not looked for here, since that is done in `sew`.
    engine::guarded([&] { Runoff(piece).quilt(mould); });
}

}  // namespace VEK::ops::loft
