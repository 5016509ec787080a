/*
 * Collects the pcurves of a face's loops, moves them by whole periods until they join up, and
 * measures the parameter window they cover. Each loop is first recorded and then passed to one
 * Adjuster, whose window and flags carry over from loop to loop, so the order of the loops
 * matters: later ones are aligned to the window of those before. The window is read after the last
 * loop. A face without a surface still yields its records, but its pcurves stay unmoved, `low` and
 * `high` are left as they were and both flags come out false.
 */
#include "qrx/queries/adjustedPcurves.h"

#include <cmath>

#include "platform/vek/api/splineForms.h"
#include "platform/vek/model/topology.h"
#include "qrx/session/conversions.h"

using VEK::par_axis;
using xqrx::GetPointer;

namespace qrx {
namespace {

constexpr double kMargin = 0.01;

// The two lists run in parallel: a coedge without a pcurve still adds a null entry, so that one
// index serves both. Releasing the pointer hands the pcurve over to the record.
LoopAndPCurves record_of(LOOP* loop) {
    LoopAndPCurves record{loop};
    for (COEDGE* coedge : loop->coedges()) {
        record.coedges.push_back(coedge);
        record.pcurves.push_back(xqrx::MakeCurrency(KAPI_LEGACY::pcurve_from_coedge(coedge).release()));
    }
    return record;
}

/// Joins up the pcurves of one loop after another, and gathers the window round them.
class Adjuster {
public:
    explicit Adjuster(const VEK::surface& surface) : surface_(surface) {}

    void adjust(const LoopAndPCurves& record) {
        std::optional<VEK::par_pos> start, end;
        VEK::par_box loop_window;
        for (std::size_t i = 0; i < record.coedges.size(); ++i) {
            VEK::pcurve* pcurve = GetPointer(record.pcurves[i]);
            if (!pcurve) {
                // A coedge without a pcurve adds just the parameters of its start point to the
                // window. `end` stays as it was, so the next pcurve is joined to the last one
                // before the gap.
                loop_window |= surface_.param(record.coedges[i]->start()->coords(), end);
                continue;
            }
            const VEK::interval range = pcurve->param_range();
            // The join has to come before the ends and the bound are read, as they must describe
            // the moved pcurve. The loop's first pcurve finds no `end` and stays where it is.
            if (end) join(*pcurve, *end);
            if (!start) start = pcurve->evaluate(range.low());
            end = pcurve->evaluate(range.high());
            loop_window |= pcurve->bound();
            has_pcurves_ = true;
        }
        // With a period of 360, a loop that runs once round ends 360 from its start, which is more
        // than 180. One such loop clears the flag for the whole face.
        if (start && (exceeds_half_a_turn((*end - *start).du, par_axis::u) ||
                      exceeds_half_a_turn((*end - *start).dv, par_axis::v)))
            closed_ = false;
        window_ |= align(record, loop_window);
    }

    VEK::par_box window() const {
        return {side(par_axis::u, window_.u_range()), side(par_axis::v, window_.v_range())};
    }
    bool closed() const { return closed_; }
    bool shifted() const { return shifted_; }

private:
    // A period of zero marks an axis that does not repeat, where no jump counts.
    bool exceeds_half_a_turn(double jump, par_axis axis) const {
        return surface_.param_period(axis) > 0 && std::abs(jump) > surface_.param_period(axis) / 2;
    }

    /// At a pole the angle jumps by right, so only whole turns are made up.
    void join(VEK::pcurve& pcurve, const VEK::par_pos& previous_end) {
        const VEK::par_vec jump = previous_end - pcurve.evaluate(pcurve.param_range().low());
        const auto whole_turns = [&](double gap, par_axis axis) {
            // With a period of 360, a gap of 350 has the remainder -10 and gives a shift of 360,
            // while a gap of 100 gives none. The test also keeps a zero period away from
            // std::remainder, which would return NaN.
            return exceeds_half_a_turn(gap, axis) ? gap - std::remainder(gap, surface_.param_period(axis))
                                                  : 0;
        };
        const VEK::par_vec shift(whole_turns(jump.du, par_axis::u), whole_turns(jump.dv, par_axis::v));
        if (shift == VEK::par_vec()) return;
        pcurve.shift(shift);
        shifted_ = true;
    }

    /// Each loop's pcurves are continuous, but two loops can lie whole turns apart, as the two rims of a
    /// cylinder's side do when traced from either side of the seam: a later loop moves by whole turns to the
    /// first one's, so that the window spans the face once.
    VEK::par_box align(const LoopAndPCurves& record, const VEK::par_box& loop_window) {
        // The first loop with a window sets the place for the others, and there is nothing to
        // align without two windows.
        if (window_.empty() || loop_window.empty()) return loop_window;
        const auto whole_turns = [&](par_axis axis, const VEK::interval& face, const VEK::interval& loop) {
            const double period = surface_.param_period(axis);
            // With a period of 360, a face window centred on 180 and a loop running from -360 to
            // 0, the middles are 360 apart, so the loop moves by one turn to 0 to 360.
            return period > 0 ? period * std::round((face.mid() - loop.mid()) / period) : 0;
        };
        const VEK::par_vec shift(whole_turns(par_axis::u, window_.u_range(), loop_window.u_range()),
                                 whole_turns(par_axis::v, window_.v_range(), loop_window.v_range()));
        if (shift == VEK::par_vec()) return loop_window;
        for (const auto& copy : record.pcurves) {
            if (VEK::pcurve* pcurve = GetPointer(copy)) pcurve->shift(shift);
        }
        shifted_ = true;
        return {loop_window.low() + shift, loop_window.high() + shift};
    }

    VEK::interval side(par_axis axis, VEK::interval range) const {
        const double period = surface_.param_period(axis);
        if (range.empty()) range = surface_.param_range(axis);
        // Where no loop had a pcurve, the window comes from single points or the surface's range,
        // so it is stretched to a full period: a lone point at 30 with a period of 360 becomes 30
        // to 390.
        if (!has_pcurves_ && range.bounded()) range |= range.low() + period;
        if (range.bounded()) range = range.widened(kMargin * range.length());
        // Clipping comes after the widening, so the margin cannot leave the surface's range on an
        // axis without a period. A periodic axis may run past its range.
        return period > 0 ? range : range & surface_.param_range(axis);
    }

    const VEK::surface& surface_;
    VEK::par_box window_;
    bool has_pcurves_ = false;
    bool closed_ = true;
    bool shifted_ = false;
};

}  // namespace

bool get_adjusted_pcurves(const QRxFACE& face, std::vector<LoopAndPCurves>& loops, GqGePoint2d& low,
                          GqGePoint2d& high, bool* closedLoops, bool* shifted) {
    if (face.IsNULL()) return false;
    const VEK::surface* surface = GetPointer(face)->equation();
    std::optional<Adjuster> adjuster;
    if (surface) adjuster.emplace(*surface);
    for (LOOP* loop : GetPointer(face)->loops()) {
        // Records already in `loops` are kept and not adjusted; the pcurves of the new one are
        // moved in place.
        loops.push_back(record_of(loop));
        if (adjuster) adjuster->adjust(loops.back());
    }
    if (closedLoops) *closedLoops = adjuster && adjuster->closed();
    if (shifted) *shifted = adjuster && adjuster->shifted();
    if (adjuster) {
        low = to_gqge(adjuster->window().low());
        high = to_gqge(adjuster->window().high());
    }
    return true;
}

}  // namespace qrx
