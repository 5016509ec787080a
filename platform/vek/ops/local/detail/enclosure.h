#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/vek/engine/provenance.h"

namespace VEK::ops::local {

/// A face that is meant to have material behind it, and can reach too far or cross others.
struct RoughFace {
    TopoDS_Face face;
    /// Faces with one number are the pieces of one face.
    int source = 0;
    /// For a face that is far too large: points in the part that is meant, each standing for `witness_area`.
    std::optional<std::vector<gp_Pnt>> witnesses;
    double witness_area = 0;
    /// Whether a point of the face lies in the part that is meant. Where it is given it weighs the pieces
    /// instead of the witnesses, which miss a piece that is small beside the spaces between them.
    std::function<bool(const gp_Pnt&)> is_meant;
    /// The face has moved into the material, so that there is none in front of the part that is meant.
    bool recedes = false;
};

/// The cells into which faces divide space, by number.
class Cells {
public:
    /// `settled` are known not to cross each other.
    Cells(const std::vector<RoughFace>& faces, const std::vector<TopoDS_Face>& settled);
    ~Cells();

    /// The pieces into which the others have cut the given faces in `shape`, whether they bound a cell or
    /// not.
    std::vector<TopoDS_Face> pieces_of(const TopoDS_Shape& shape) const;
    /// The cells on either side of the pieces.
    std::set<int> beside(const std::vector<TopoDS_Face>& pieces) const;
    double area_of(int cell) const;
    /// The cells in `solids`, whose faces were given.
    std::set<int> within(const TopoDS_Shape& solids) const;
    /// The cells that the faces mean to have behind them.
    std::set<int> material() const;

    /// The union of the cells; an empty compound for none. It is not checked.
    engine::Result solids_of(const std::set<int>& cells) const;

private:
    struct Division;
    std::unique_ptr<Division> m_division;
};

/// The solids of the material cells.
engine::Result enclose(const std::vector<RoughFace>& faces, const std::vector<TopoDS_Face>& settled);

/// Points of a square grid over the parameters of `face` that lie inside it; at least one unless it is a
/// sliver.
std::vector<gp_Pnt> points_inside(const TopoDS_Face& face, int per_side = 7);

}  // namespace VEK::ops::local
