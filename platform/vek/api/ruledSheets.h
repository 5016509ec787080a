#pragma once

#include <span>

#include "platform/vek/api/annotations.h"
#include "platform/vek/math/box.h"
#include "platform/vek/model/safePointer.h"
#include "platform/vek/model/sheetDefinitions.h"

// The sheets are new bodies in the default stream.
namespace VEK {

/// A sheet of straight lines from a chain of coedges.
class KAPI_EXTEND_SHEET_RULED : public KAPI_ANNO_INTERFACE {
public:
    /// Distances along the lines. The sheet is as wide as they differ, and goes backwards where they descend.
    struct extent {
        double from;
        double to;
    };

    explicit KAPI_EXTEND_SHEET_RULED(ruled_extension_type type) : definition_{type} {}

    outcome set_coedges(std::span<COEDGE* const> coedges);
    outcome set_vector(const unit_vector& direction);
    outcome set_angle(double angle);
    outcome get_extension_sheet(const extent& range, BODY*& sheet);

private:
    RuledDefinition definition_;
};

/// Sheets that run from the boundary of a part, which lies inside a mould box, to the walls of that box.
class KAPI_RUNOFF : public KAPI {
public:
    using Ruling = VEK::Ruling;

    /// Unless `join_pieces`, the pieces can only be built one by one.
    KAPI_RUNOFF(const box& mould, bool join_pieces) : mould_(mould), join_pieces_(join_pieces) {}

    /// Each gives the index of the new piece. The coedges form one chain.
    outcome add_radiate(std::span<COEDGE* const> coedges, std::span<const Ruling> rulings, int& piece);
    outcome add_extrusion(std::span<COEDGE* const> coedges, const vector& direction, int& piece);
    outcome add_tangential_extension(std::span<COEDGE* const> coedges, int& piece);
    /// Fails for faces that curve away from their tangents.
    outcome add_surface_extension(std::span<COEDGE* const> coedges, int& piece);
    outcome add_corner(const VERTEX* vertex, const vector& first, const vector& second, int& piece);

    outcome build_sheet(BODY*& sheet);
    outcome build_sheet(int piece, BODY*& sheet);
    /// Appends those of the sheet that was last built with the piece; fails without one.
    outcome get_outer_coedges(int piece, vek_array<COEDGE*>& coedges) const;
    /// `fraction` runs from 0 to 1 along the piece.
    outcome get_ruling(int piece, double fraction, Ruling& ruling) const;

    const box& get_mold_box() const { return mould_; }
    int n_pieces() const { return static_cast<int>(pieces_.size()); }

private:
    outcome add(RunoffPiece::Kind kind, std::span<COEDGE* const> coedges, std::span<const Ruling> rulings,
                int& piece);
    const RunoffPiece& piece_at(int index) const;

    box mould_;
    bool join_pieces_;
    vek_array<RunoffPiece> pieces_;
    /// For each piece.
    vek_array<safe_entity_ptr> sheets_;
};

}  // namespace VEK

using VEK::KAPI_EXTEND_SHEET_RULED;
using VEK::KAPI_RUNOFF;
