/*
 * Divides space by faces that may overrun or cross one another, decides which of the resulting
 * cells are material, and builds solids from them. The constructor of Cells does the cutting,
 * records which cell lies on either side of each piece, and then lets the given faces vote on
 * their pieces. The queries read that record and leave it as it is. enclose() chains the steps:
 * cut, choose with material(), build with solids_of(). If the cutting fails, no cell is recorded,
 * so material() is empty and solids_of() returns an empty compound.
 */
#include "platform/vek/ops/local/detail/enclosure.h"

#include <BOPAlgo_BuilderSolid.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <IntTools_Context.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/volumes.h"
#include "platform/vek/ops/local/detail/surfaceField.h"

namespace VEK::ops::local {
namespace {

// Real cells are numbered from 1, so a side of a piece that no cell claims keeps this number by
// default.
constexpr int kOutside = 0;

/// A piece into which the faces have cut each other. Senses are those of its forward form.
struct Piece {
    TopoDS_Face face;
    int behind = kOutside, in_front = kOutside;
    /// How many more of the given faces on it look forward than backward.
    int sense = 0;
    /// How much of it is meant, with the same sign.
    double weight = 0;
    // The number of the face weighed last on this piece; -1 until one is weighed.
    int source = -1;
};

// Adds whatever the cells imply, directly or through others: from {1}, with 1 implying 2 and 2
// implying 0, it makes {0, 1, 2}. A cell is opened only when it is first inserted, so circular
// implications end.
std::set<int> closure(std::set<int> cells, const std::vector<std::vector<int>>& implied) {
    for (std::vector<int> open(cells.begin(), cells.end()); !open.empty();) {
        const int cell = open.back();
        open.pop_back();
        for (int next : implied[cell])
            if (cells.insert(next).second) open.push_back(next);
    }
    return cells;
}

// The vote of a piece is an area. With `is_meant` it is the share of sample points that pass: 10
// of 40 give a quarter of the area of the piece. With witnesses it is `witness_area` for each one
// whose foot falls strictly inside the piece. With neither, the whole piece counts.
double meant_area(const TopoDS_Face& piece, const RoughFace& rough) {
    if (rough.is_meant) {
        const std::vector<gp_Pnt> samples = points_inside(piece);
        if (samples.empty()) return 0;
        return engine::area_of(piece) * double(std::ranges::count_if(samples, rough.is_meant)) /
               double(samples.size());
    }
    if (!rough.witnesses) return engine::area_of(piece);
    const SurfaceField surface(surface_of(piece));
    const BRepTopAdaptor_FClass2d classifier(piece, Precision::Confusion());
    return rough.witness_area * double(std::ranges::count_if(*rough.witnesses, [&](const gp_Pnt& witness) {
               return classifier.Perform(surface.foot(witness).uv) == TopAbs_IN;
           }));
}

/// `face` without the slits that discarded faces have left in it.
TopoDS_Face without_slits(const TopoDS_Face& face, const engine::ShapeSet& given) {
    const auto is_slit = [&](const TopoDS_Shape& wire) {
        return std::ranges::all_of(engine::edges_in(wire), [&](const TopoDS_Edge& edge) {
            return edge.Orientation() == TopAbs_INTERNAL && !given.contains(edge);
        });
    };
    // Wires are copied in the forward form, so that their senses are not composed with that of the
    // face; the face gets its own sense back at the end.
    TopoDS_Shape tidy = face.EmptyCopied().Oriented(TopAbs_FORWARD);
    for (TopoDS_Iterator wire(face.Oriented(TopAbs_FORWARD)); wire.More(); wire.Next())
        if (!is_slit(wire.Value())) engine::add_to(tidy, wire.Value());
    // Where no wire was dropped the original face is returned, not the copy. solids_of() tells by
    // IsSame() whether there is a modification to record.
    return tidy.NbChildren() == face.NbChildren() ? face : TopoDS::Face(tidy.Oriented(face.Orientation()));
}

/// Hides the edges and vertices at which only discarded faces had cut the others.
void hide_cuts(const std::vector<Piece>& boundary, const engine::ShapeSet& given,
               engine::Provenance& provenance) {
    engine::ShapeMap<std::vector<int>> sources;
    for (const Piece& piece : boundary)
        for (const TopoDS_Edge& use : engine::edge_uses_in(piece.face)) sources[use].push_back(piece.source);
    engine::ShapeMap<std::vector<std::multiset<int>>> sides;
    for (const auto& [edge, faces] : sources) {
        // Both uses of the edge come from one source, so it separates nothing that the given faces
        // kept apart.
        if (faces.size() == 2 && faces[0] == faces[1])
            provenance.hide(edge);
        else
            for (TopoDS_Iterator end(edge); end.More(); end.Next())
                sides[end.Value()].emplace_back(faces.begin(), faces.end());
    }
    // A vertex goes when just two remaining edge ends meet there, between the same sources. A
    // closed edge lists its one vertex twice, so it passes this test by itself.
    for (const auto& [vertex, edges] : sides)
        if (edges.size() == 2 && edges[0] == edges[1] && !given.contains(vertex)) provenance.hide(vertex);
}

}  // namespace

struct Cells::Division {
    void read_cells() {
        // A face that is forward in a cell looks out of it, so the cell is behind the piece; a
        // reversed one has the cell in front. The second cell to meet a piece fills in its other
        // side, which relies on `index` finding a face whatever its orientation.
        for (const TopoDS_Shape& cell : maker.regions()) {
            for (TopExp_Explorer face(cell, TopAbs_FACE); face.More(); face.Next()) {
                const auto [entry, is_new] = index.emplace(face.Current(), pieces.size());
                if (is_new) pieces.push_back({TopoDS::Face(face.Current().Oriented(TopAbs_FORWARD))});
                Piece& piece = pieces[entry->second];
                (face.Current().Orientation() == TopAbs_FORWARD ? piece.behind : piece.in_front) = count;
            }
            ++count;
        }
    }

    // A shape that the cutting left whole has no images and stands for itself.
    std::vector<TopoDS_Shape> images_of(const TopoDS_Shape& shape) const {
        const TopTools_ListOfShape* images = maker.Images().Seek(shape);
        return images ? std::vector<TopoDS_Shape>(images->begin(), images->end()) : std::vector{shape};
    }

    /// The pieces of `face` that bound a cell, each with +1 where its forward form looks as the face does, or
    /// -1.
    std::vector<std::pair<Piece*, int>> bounding_pieces(const TopoDS_Face& face) {
        // The pointers lead into `pieces`, so read_cells() must have finished filling it.
        std::vector<std::pair<Piece*, int>> found;
        for (const TopoDS_Shape& image : images_of(face)) {
            if (!index.contains(image)) continue;
            Piece& piece = pieces[index[image]];
            found.emplace_back(
                &piece, BOPTools_AlgoTools::IsSplitToReverse(piece.face, face, maker.Context()) ? -1 : 1);
        }
        return found;
    }

    // Faces that coincide add up on their shared piece: two that look opposite ways cancel to a
    // sense of 0, and their weights are subtracted. A receding face clears the cell in front of it
    // only where some of the piece is meant.
    void weigh(const RoughFace& rough) {
        for (const auto& [piece, sense] : bounding_pieces(rough.face)) {
            piece->sense += sense;
            const double area = meant_area(piece->face, rough);
            piece->weight += sense * area;
            if (rough.recedes && area > 0) cleared.insert(sense > 0 ? piece->in_front : piece->behind);
            piece->source = rough.source;
        }
    }

    TopoDS_Shape given;
    engine::Volumes maker;
    // One more than the highest cell number, so it is also the size of a table indexed by cell.
    int count = kOutside + 1;
    std::vector<Piece> pieces;
    /// The cells that a face has receded from.
    std::set<int> cleared;
    // The position in `pieces` of each face that bounds a cell.
    engine::ShapeMap<std::size_t> index;
};

Cells::Cells(const std::vector<RoughFace>& faces, const std::vector<TopoDS_Face>& settled)
    : m_division(std::make_unique<Division>()) {
    engine::Volumes& maker = m_division->maker;
    for (const RoughFace& rough : faces) maker.AddArgument(rough.face);
    // The settled faces go in as one argument, because the parts of a single argument are not
    // intersected with each other.
    if (!settled.empty()) maker.AddArgument(engine::compound_of(settled));
    m_division->given = engine::compound_of(maker.Arguments());
    maker.SetNonDestructive(true);
    maker.Perform(engine::progress());
    if (maker.HasErrors()) return;

    m_division->read_cells();
    for (const RoughFace& rough : faces) m_division->weigh(rough);
    // Settled faces are numbered -2, -3 and so on, each a source of its own and distinct from the
    // -1 of an unweighed piece.
    for (int source = -1; const TopoDS_Face& face : settled) m_division->weigh({face, --source});
}

// Defined here, where Division is complete, as the unique_ptr needs for deleting it.
Cells::~Cells() = default;

std::vector<TopoDS_Face> Cells::pieces_of(const TopoDS_Shape& shape) const {
    std::vector<TopoDS_Face> pieces;
    for (const TopoDS_Face& face : engine::faces_in(shape))
        for (const TopoDS_Shape& image : m_division->images_of(face)) pieces.push_back(TopoDS::Face(image));
    return pieces;
}

// Pieces that bound no cell are passed over, and the outside is not reported.
std::set<int> Cells::beside(const std::vector<TopoDS_Face>& pieces) const {
    std::set<int> cells;
    for (const TopoDS_Face& face : pieces)
        if (const auto entry = m_division->index.find(face); entry != m_division->index.end())
            cells.insert(
                {m_division->pieces[entry->second].behind, m_division->pieces[entry->second].in_front});
    cells.erase(kOutside);
    return cells;
}

double Cells::area_of(int cell) const {
    double area = 0;
    for (const Piece& piece : m_division->pieces)
        if (piece.behind == cell || piece.in_front == cell) area += engine::area_of(piece.face);
    return area;
}

// Starts from the cells just behind the skin of the solids and spreads through every piece that is
// not part of the skin. This also reaches inner cells that touch no face of the solids.
std::set<int> Cells::within(const TopoDS_Shape& solids) const {
    std::set<int> lined;
    std::set<const Piece*> skin;
    for (const TopoDS_Face& face : engine::faces_in(solids)) {
        for (const auto& [piece, sense] : m_division->bounding_pieces(face)) {
            lined.insert(sense > 0 ? piece->behind : piece->in_front);
            skin.insert(piece);
        }
    }
    std::vector<std::vector<int>> adjoining(m_division->count);
    for (const Piece& piece : m_division->pieces) {
        if (skin.contains(&piece)) continue;
        adjoining[piece.behind].push_back(piece.in_front);
        adjoining[piece.in_front].push_back(piece.behind);
    }
    return closure(lined, adjoining);
}

// A cell is material where more of the meant faces look out of it than into it. So is whatever lies behind a
// face that looks into material; a cell that would make the outside material is none.
std::set<int> Cells::material() const {
    // A piece adds its weight to the cell behind it and takes it from the one in front. A cell
    // with pieces of 10 and 4 looking out and one of 3 looking in has 11 votes and is a candidate.
    std::vector<double> votes(m_division->count);
    std::vector<std::vector<int>> implied(m_division->count);
    for (const Piece& piece : m_division->pieces) {
        votes[piece.behind] += piece.weight;
        votes[piece.in_front] -= piece.weight;
        if (piece.sense > 0) implied[piece.in_front].push_back(piece.behind);
        if (piece.sense < 0) implied[piece.behind].push_back(piece.in_front);
    }
    // A cleared cell implies the outside, which rules out both the cell and any candidate whose
    // closure reaches it.
    for (int cell : m_division->cleared) implied[cell].push_back(kOutside);
    std::set<int> material;
    for (int cell = kOutside + 1; cell < m_division->count; ++cell)
        if (votes[cell] > 0)
            if (std::set<int> cells = closure({cell}, implied); !cells.contains(kOutside))
                material.merge(cells);
    return material;
}

engine::Result Cells::solids_of(const std::set<int>& cells) const {
    engine::Result result{engine::empty_compound(), {}};
    if (cells.empty()) return result;
    engine::Provenance split, tidied;
    engine::ShapeSet given;
    for (const TopoDS_Shape& part : engine::parts_in(m_division->given)) {
        for (const TopoDS_Shape& image : m_division->images_of(part)) {
            if (!image.IsSame(part)) split.add_modified(part, image);
            given.insert(image);
        }
    }
    std::vector<Piece> boundary;
    TopTools_ListOfShape faces;
    for (const Piece& piece : m_division->pieces) {
        // Only pieces with a chosen cell on exactly one side are skin. Those between two chosen
        // cells vanish, which is what unites the cells.
        if (cells.contains(piece.behind) == cells.contains(piece.in_front)) continue;
        TopoDS_Face& face = boundary.emplace_back(piece).face;
        // The face must look out of the material, so it is turned round when the chosen cell is in
        // front.
        face = engine::reversed_if(cells.contains(piece.in_front), without_slits(piece.face, given));
        if (!face.IsSame(piece.face)) tidied.add_modified(piece.face, face);
        faces.Append(face);
    }
    // The two histories are chained so that a given face leads to its tidied piece, not to the one
    // before slits were removed.
    result.provenance = split.then(tidied);
    hide_cuts(boundary, given, result.provenance);

    BOPAlgo_BuilderSolid solids;
    solids.SetShapes(faces);
    solids.SetAvoidInternalShapes(true);
    solids.Perform(engine::progress());
    // On failure the shape stays an empty compound, though the provenance is already filled in.
    if (!solids.HasErrors()) result.shape = engine::compound_of(solids.Areas());
    return result;
}

engine::Result enclose(const std::vector<RoughFace>& faces, const std::vector<TopoDS_Face>& settled) {
    const Cells cells(faces, settled);
    return cells.solids_of(cells.material());
}

std::vector<gp_Pnt> points_inside(const TopoDS_Face& face, int per_side) {
    UvBox box;
    BRepTools::UVBounds(face, box[0].low, box[0].high, box[1].low, box[1].high);
    const BRepAdaptor_Surface surface(face);
    const BRepTopAdaptor_FClass2d classifier(face, Precision::Confusion());
    std::vector<gp_Pnt> points;
    for (int i = 0; i < per_side * per_side; ++i) {
        // The integer division picks the row and the remainder the column, each sampled at its
        // middle: with 7 per side, point 9 lies at 1.5/7 and 2.5/7 of the ranges.
        const gp_Pnt2d uv(box[0].at((i / per_side + 0.5) / per_side),
                          box[1].at((i % per_side + 0.5) / per_side));
        if (classifier.Perform(uv) == TopAbs_IN) points.push_back(surface.Value(uv.X(), uv.Y()));
    }
    // A narrow or oddly shaped face can slip between the grid points, so a single inner point is
    // sought instead.
    if (points.empty())
        if (const auto inner = engine::inner_point(face)) points.push_back(inner->point);
    return points;
}

}  // namespace VEK::ops::local
