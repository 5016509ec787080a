/*
 * Works out which regions of space and which sheets a body's faces bound, and attaches a cell
 * entity for each. `FaceSet` numbers the faces and joins their sides across shared edges into
 * boundaries. `solid_cells` turns boundaries into solid cells with their voids, and `plan_cells`
 * adds the 2D cells and puts all of them in a repeatable order. Only plain plans exist until
 * `attach_cells` removes the old cells and creates the new entities.
 */
#include "platform/vek/ops/cells.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <unordered_map>

#include <BRepBndLib.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/locator.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/math/disjointSets.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/namedAttrib.h"
#include "platform/vek/model/walk.h"

namespace VEK::ops {

using namespace engine;

namespace {

/// One side of a face: what a CFACE will be.
struct Side {
    FACE* face;
    // False for the cell behind the face's normal, true for the cell that the normal points into.
    bool reversed;
    friend bool operator==(const Side&, const Side&) = default;
};
using Boundary = std::vector<Side>;

struct CellPlan {
    bool is_solid;
    /// A 2D cell has one.
    std::vector<Boundary> shells;
    // The volume within the outer shell of a solid cell, the area of a 2D cell, or 0 for the
    // unbounded cell.
    double size;
};

/// The faces of a body, numbered, and what lies at their sides.
class FaceSet {
public:
    explicit FaceSet(const BODY* body) {
        for (const SHELL* shell : shells_of(body)) {
            const bool closed = is_closed(shell);
            for (FACE* face : shell->faces()) {
                m_numbers.emplace(face, m_faces.size());
                m_faces.push_back(face);
                // A double-sided face is a sheet only when it has no material on either side. A
                // single-sided one is a sheet when its shell is open, as it then encloses nothing.
                m_is_sheet.push_back(face->double_sided() ? face->sides() == Sides::kDoubleOutside : !closed);
            }
        }
        m_edges = edges_of(body);
    }

    /// The connected boundaries of material: round each edge, the sides that face each other belong together.
    std::vector<Boundary> boundaries() const {
        // Each face has two numbers, its back at 2n and its front at 2n + 1, so face 3 owns 6 and
        // 7. Dividing by two recovers the face, and an odd remainder the front.
        DisjointSets sets(2 * m_faces.size());
        for (const EDGE* edge : m_edges) {
            const Children<COEDGE> ring = edge->coedges();
            // Edges without a curve and edges of wires separate no sides.
            if (!edge->geometry() || !ring.front()->face()) continue;
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const COEDGE* next = ring[(i + 1) % ring.size()];
                // This relies on the ring holding the coedges in order round the edge. With a
                // forward and a reversed coedge, the first step joins the two fronts and the
                // second the two backs. A lone coedge is its own successor, so the front and back
                // of its face are joined round the free edge.
                sets.join(side_number(ring[i]->face(), !ring[i]->reversed()),
                          side_number(next->face(), next->reversed()));
            }
        }
        std::vector<Boundary> found;
        for (const std::vector<std::size_t>& set : sets.groups()) {
            Boundary boundary;
            for (const std::size_t number : set) {
                const Side side{m_faces[number / 2], number % 2 == 1};
                // Sheets take part in the joining but bound no material. The front of a
                // single-sided face is dropped too, as it looks into empty space; a set left with
                // nothing is no boundary.
                if (!m_is_sheet[number / 2] && (!side.reversed || side.face->double_sided()))
                    boundary.push_back(side);
            }
            if (!boundary.empty()) found.push_back(std::move(boundary));
        }
        return found;
    }

    std::vector<Boundary> sheets() const {
        DisjointSets sets(m_faces.size());
        for (const EDGE* edge : m_edges) {
            const Children<COEDGE> ring = edge->coedges();
            // A 2D cell runs on only across an edge with exactly two coedges. A junction of three
            // sheets, a separation edge or a change of origin between blank and tool ends it.
            if (ring.size() != 2 || !edge->geometry() || find_named_attrib(edge, kSeparationLabel)) continue;
            const FACE *a = ring[0]->face(), *b = ring[1]->face();
            if (a && b && is_sheet(a) && is_sheet(b) && origin(a) == origin(b))
                sets.join(m_numbers.at(a), m_numbers.at(b));
        }
        std::vector<Boundary> found;
        for (const std::vector<std::size_t>& set : sets.groups()) {
            // Only sheets are ever joined here, so a set is either all sheets or one single other
            // face, and its first member decides for it.
            if (!m_is_sheet[set.front()]) continue;
            Boundary& sheet = found.emplace_back();
            for (const std::size_t number : set) sheet.push_back({m_faces[number], false});
        }
        return found;
    }

private:
    /// The front of a face is a reversed cell face: the normal points into that cell.
    std::size_t side_number(const FACE* face, bool front) const { return 2 * m_numbers.at(face) + front; }
    bool is_sheet(const FACE* face) const { return m_is_sheet[m_numbers.at(face)]; }
    static std::pair<bool, bool> origin(const FACE* face) {
        return {find_named_attrib(face, kBlankLabel), find_named_attrib(face, kToolLabel)};
    }

    std::vector<FACE*> m_faces;
    std::vector<bool> m_is_sheet;
    std::vector<EDGE*> m_edges;
    std::unordered_map<const FACE*, std::size_t> m_numbers;
};

/// The engine faces of a boundary, facing out of its cell, without those that dangle in it.
TopoDS_Shape walls_of(const Boundary& boundary) {
    TopoDS_Shape walls = empty_compound();
    for (const auto& [face, reversed] : boundary) {
        // A face with both sides in the boundary has the same cell all round it, so it adds no
        // volume and is no wall.
        if (face->double_sided() && std::ranges::find(boundary, Side{face, !reversed}) != boundary.end())
            continue;
        for (const TopoDS_Face& piece : pieces_of(face)) add_to(walls, reversed_if(reversed, piece));
    }
    return walls;
}

// A single point on the first face of `inner` decides, which holds only for boundaries that do not
// cross. A face present in both boundaries would put that point on the wall itself, so it counts
// as not enclosed.
bool encloses(const Boundary& outer, const Boundary& inner) {
    const FACE* probe = inner.front().face;
    if (std::ranges::find(outer, probe, &Side::face) != outer.end()) return false;
    Locator locator;
    for (const TopoDS_Face& wall : faces_in(walls_of(outer))) locator.add(wall, loose_bounds(wall));
    const std::optional<FacePoint> point = inner_point(pieces_of(probe).front());
    return locator.is_inside((point ? *point : any_point(pieces_of(probe).front())).point);
}

/// A boundary that encloses volume is the outer shell of a cell. Any other lies in the smallest that encloses
/// it.
std::vector<CellPlan> solid_cells(const std::vector<Boundary>& boundaries) {
    std::vector<CellPlan> cells;
    std::vector<const Boundary*> inner;
    for (const Boundary& boundary : boundaries) {
        // The walls face out of the cell, so an outer shell has positive volume and a void
        // negative. A boundary made only of dangling faces has no walls and goes with the voids.
        if (const double volume = volume_of(walls_of(boundary)); volume > 0) {
            cells.push_back({true, {boundary}, volume});
        } else {
            inner.push_back(&boundary);
        }
    }
    // Ascending size makes the first enclosing cell the smallest: a void inside cells of volume 10
    // and 1000 goes to the one of 10.
    std::ranges::stable_sort(cells, {}, &CellPlan::size);
    // Collects the boundaries that no cell encloses. It joins `cells` only after the search,
    // because its first shell is not an outer shell that `encloses` could test.
    CellPlan unbounded{true, {}, 0};
    for (const Boundary* boundary : inner) {
        const auto host = std::ranges::find_if(
            cells, [&](const CellPlan& cell) { return encloses(cell.shells.front(), *boundary); });
        (host == cells.end() ? unbounded : *host).shells.push_back(*boundary);
    }
    if (!unbounded.shells.empty()) cells.push_back(std::move(unbounded));
    return cells;
}

/// Rounded, so that cells with one corner in common are not ordered by noise.
std::array<double, 3> low_corner(const Boundary& boundary) {
    Bnd_Box bounds;
    for (const Side& side : boundary) BRepBndLib::AddOptimal(shape_of(side.face), bounds, false, false);
    const auto rounded = [](double x) { return std::round(x / (10 * resabs)); };
    const gp_Pnt low = bounds.CornerMin();
    return {rounded(low.X()), rounded(low.Y()), rounded(low.Z())};
}

std::vector<CellPlan> plan_cells(const BODY* body) {
    const FaceSet faces(body);
    std::vector<CellPlan> cells = solid_cells(faces.boundaries());
    for (const Boundary& sheet : faces.sheets()) cells.push_back({false, {sheet}, area_of(walls_of(sheet))});

    std::vector<std::tuple<bool, std::array<double, 3>, double, std::size_t>> keys;
    // False sorts before true, so solid cells come first, then by corner and by size. The index
    // breaks remaining ties and leads back to the plan.
    for (const CellPlan& cell : cells)
        keys.emplace_back(!cell.is_solid, low_corner(cell.shells.front()), cell.size, keys.size());
    std::ranges::sort(keys);
    std::vector<CellPlan> ordered;
    for (const auto& key : keys) ordered.push_back(std::move(cells[std::get<3>(key)]));
    return ordered;
}

std::vector<CFACE*> make_cfaces(const Boundary& boundary) {
    std::vector<CFACE*> cfaces;
    for (const auto& [face, reversed] : boundary) cfaces.push_back(create<CFACE>(face, reversed));
    return cfaces;
}

CELL* make_cell(const CellPlan& plan) {
    if (!plan.is_solid) {
        CELL2D* cell = create<CELL2D>();
        cell->set_cfaces(make_cfaces(plan.shells.front()));
        return cell;
    }
    std::vector<CSHELL*> cshells;
    // The order of the shells is kept, so the outer shell of a bounded cell stays first.
    for (const Boundary& boundary : plan.shells)
        cshells.emplace_back(create<CSHELL>())->set_cfaces(make_cfaces(boundary));
    CELL3D* cell = create<CELL3D>();
    cell->set_cshells(cshells);
    return cell;
}

}  // namespace

void attach_cells(BODY* body) {
    require_alive(body);
    // Planning comes before `remove_cells`, so a failure in it leaves the body with the cells it
    // had.
    const std::vector<CellPlan> plans = guarded([&] { return plan_cells(body); });
    const StreamScope stream(body);
    remove_cells(body);
    std::vector<CELL*> cells;
    for (const CellPlan& plan : plans) cells.push_back(make_cell(plan));
    attach<ATTRIB_CELLS>(body)->set_cells(cells);
}

}  // namespace VEK::ops
