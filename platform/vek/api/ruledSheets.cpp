/*
 * Collects the input for ruled extension sheets and runoff pieces and passes it to the `ops::loft`
 * builders. The runoff add functions end in one `add`, which checks a piece before it stores it.
 * Pieces are not removed, so an index that was given out stays valid. `sheets_` runs parallel to
 * `pieces_` and links each piece to the body last built with it, which is why `get_outer_coedges`
 * needs a build first.
 */
#include "platform/vek/api/ruledSheets.h"

#include <algorithm>

#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/loft/ruled.h"

namespace VEK {

outcome KAPI_EXTEND_SHEET_RULED::set_coedges(std::span<COEDGE* const> coedges) {
    definition_.coedges.assign(coedges.begin(), coedges.end());
    return {};
}

outcome KAPI_EXTEND_SHEET_RULED::set_vector(const unit_vector& direction) {
    definition_.direction = direction;
    return {};
}

outcome KAPI_EXTEND_SHEET_RULED::set_angle(double angle) {
    definition_.angle = angle;
    return {};
}

outcome KAPI_EXTEND_SHEET_RULED::get_extension_sheet(const extent& range, BODY*& sheet) {
    sheet = nullptr;
    // Only the difference of the distances counts: {2, 5} and {0, 3} both pass 3, while {5, 2}
    // passes -3. On failure `sheet` stays null.
    return recorded_call([&] { sheet = ops::loft::ruled_extension(definition_, range.to - range.from); });
}

outcome KAPI_RUNOFF::add(RunoffPiece::Kind kind, std::span<COEDGE* const> coedges,
                         std::span<const Ruling> rulings, int& piece) {
    return api_call([&] {
        const RunoffPiece added{kind, {coedges.begin(), coedges.end()}, {rulings.begin(), rulings.end()}};
        // Checked before anything is stored, so a refused piece leaves the lists and the caller's
        // index as they were.
        ops::loft::check_runoff(added, mould_);
        piece = n_pieces();
        pieces_.push_back(added);
        // Keeps both lists equally long, so that one index serves for both. The slot stays empty
        // until the piece is built.
        sheets_.emplace_back();
    });
}

outcome KAPI_RUNOFF::add_radiate(std::span<COEDGE* const> coedges, std::span<const Ruling> rulings,
                                 int& piece) {
    return add(RunoffPiece::Kind::kRadiate, coedges, rulings, piece);
}

outcome KAPI_RUNOFF::add_extrusion(std::span<COEDGE* const> coedges, const vector& direction, int& piece) {
    return add_radiate(coedges, std::array{Ruling{{}, direction}}, piece);
}

outcome KAPI_RUNOFF::add_tangential_extension(std::span<COEDGE* const> coedges, int& piece) {
    return add(RunoffPiece::Kind::kTangent, coedges, {}, piece);
}

outcome KAPI_RUNOFF::add_surface_extension(std::span<COEDGE* const> coedges, int& piece) {
    return add(RunoffPiece::Kind::kSurface, coedges, {}, piece);
}

outcome KAPI_RUNOFF::add_corner(const VERTEX* vertex, const vector& first, const vector& second, int& piece) {
    return catch_failure([&] {
        require_alive(vertex);
        const position point = vertex->coords() * transform_of(vertex);
        // The piece has no coedges, just two rulings from the same transformed point. `add`
        // reports failure by its outcome, which would be lost here without `check_outcome`.
        check_outcome(add(RunoffPiece::Kind::kCorner, {},
                          std::array{Ruling{point, first}, Ruling{point, second}}, piece));
    });
}

const RunoffPiece& KAPI_RUNOFF::piece_at(int index) const {
    require(index >= 0 && index < n_pieces());
    return pieces_[index];
}

outcome KAPI_RUNOFF::build_sheet(BODY*& sheet) {
    sheet = nullptr;
    return recorded_call([&] {
        // Without joining there must be exactly one piece, so this also fails for none.
        require(join_pieces_ || n_pieces() == 1);
        sheet = ops::loft::runoff_sheet(pieces_, mould_);
        // The one body holds all the pieces, so it replaces whatever single sheets were built
        // before.
        std::ranges::fill(sheets_, safe_entity_ptr(sheet));
    });
}

outcome KAPI_RUNOFF::build_sheet(int piece, BODY*& sheet) {
    sheet = nullptr;
    return recorded_call([&] {
        // `piece_at` checks the index, which the next line then uses unchecked.
        sheet = ops::loft::runoff_sheet({&piece_at(piece), 1}, mould_);
        sheets_[piece] = sheet;
    });
}

outcome KAPI_RUNOFF::get_outer_coedges(int piece, vek_array<COEDGE*>& coedges) const {
    return api_call([&] {
        const RunoffPiece& wanted = piece_at(piece);
        const auto* sheet = static_cast<const BODY*>(sheets_[piece].ptr());
        require(sheet != nullptr, error::kBadState);
        // After a joint build every slot holds the same body, so the piece is passed too, to tell
        // whose coedges are wanted.
        std::ranges::copy(ops::loft::outer_coedges(sheet, wanted, mould_), std::back_inserter(coedges));
    });
}

outcome KAPI_RUNOFF::get_ruling(int piece, double fraction, Ruling& ruling) const {
    return api_call([&] { ruling = ops::loft::runoff_ruling(piece_at(piece), fraction); });
}

}  // namespace VEK
