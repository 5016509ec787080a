/*
 * Turns a thin solid into sheets that run halfway through its walls. Rays shot through the
 * material pair each face with those that are its offsets, and one leading side is then chosen for
 * each wall, thin walls first. That side is offset by half the thickness along with the walls that
 * it meets, which gives one sheet. Sheets with too small a share of the area are dropped, and the
 * rest are fused into one shape whose provenance leads back to the solid's faces.
 */
#include "platform/vek/ops/local/midSurface.h"

#include <IntCurvesFace_ShapeIntersector.hxx>
#include <Precision.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/edgeLength.h"
#include "platform/vek/engine/fuse.h"
#include "platform/vek/ops/local/detail/assembly.h"
#include "platform/vek/ops/local/localErrors.h"
#include "platform/vek/ops/local/offset.h"

namespace VEK::ops::local {
namespace {

/// How much the thickness of one wall may vary; fitted offsets are no better.
constexpr double kEvenness = 1e-4;

/// A face of the solid, and the faces across the material that are its offsets.
struct Side {
    // Faces are known by their index in the network. `partners` maps such an index to the
    // thickness between the two faces.
    std::vector<gp_Pnt> samples;
    double area = 0, perimeter = 0;
    std::set<int> neighbours;
    std::map<int, double> partners;

    // The thinnest and thickest distance to a partner. There must be at least one, as the
    // iterators are dereferenced unchecked.
    UvRange thickness() const {
        const auto [thin, thick] =
            std::ranges::minmax_element(partners, {}, [](const auto& partner) { return partner.second; });
        return {thin->second, thick->second};
    }
};

class Walls {
public:
    Walls(const Subject& solid, double limit)
        : m_solid(solid), m_network(solid, {}), m_sides(m_network.faces.size()), m_limit(limit) {
        // The order matters: the rays need the samples and the face index from `measure`, and
        // `choose` needs the partners of every face.
        measure();
        IntCurvesFace_ShapeIntersector rays;
        rays.Load(solid.shape, Precision::Confusion());
        for (int face = 0; face < std::ssize(m_sides); ++face) find_partners(face, rays);
        choose();
    }

    /// One side of each wall.
    const std::vector<int>& leading() const { return m_leading; }
    const Side& side(int face) const { return m_sides[face]; }
    const std::vector<TopoDS_Face>& pieces(int face) const { return m_network.faces[face].pieces; }

    /// The face halfway through its wall, as far as the ends of the wall and the middle of those that it
    /// meets.
    engine::Result halfway(int face) const {
        FaceOffsets offsets;
        for (int other = 0; other < std::ssize(m_sides); ++other) {
            // A neighbour that belongs to another wall moves in by half of its own thickness, so
            // that the sheets of both walls meet in the middle: walls of 2 and 3 move by -1 and
            // -1.5. End faces stay where they are and bound the sheet.
            const bool meets = m_sides[face].neighbours.contains(other) && m_in_wall.contains(other) &&
                               !m_sides[face].partners.contains(other);
            if (other != face && !meets) continue;
            for (const TopoDS_Face& piece : pieces(other))
                offsets.emplace_back(piece, -m_sides[other].thickness().low / 2);
        }
        FitErrors errors;
        return Assembly(FaceNetwork(m_solid, offset_surfaces(offsets, errors)), m_solid.shape)
            .changed_face(pieces(face).front());
    }

private:
    void measure() {
        for (int face = 0; face < std::ssize(m_sides); ++face) {
            for (const TopoDS_Face& piece : pieces(face)) {
                m_face_of[piece] = face;
                m_sides[face].area += engine::area_of(piece);
                std::ranges::copy(points_inside(piece), std::back_inserter(m_sides[face].samples));
            }
        }
        for (const FaceNetwork::Edge& edge : m_network.edges) {
            // An edge with a face on one side only belongs to an open sheet, which has no inside
            // to halve.
            if (edge.right == FaceNetwork::kNone) fail_at(error::kWrongKindOfBody, edge.pieces.front().edge);
            for (const auto& [face, other] :
                 {std::pair(edge.left, edge.right), std::pair(edge.right, edge.left)}) {
                m_sides[face].neighbours.insert(other);
                for (const auto& piece : edge.pieces)
                    m_sides[face].perimeter += engine::length_of(piece.edge);
            }
        }
    }

    void find_partners(int face, IntCurvesFace_ShapeIntersector& rays) {
        const SurfaceField field(surface_of(pieces(face).front()));
        std::set<int> tried;
        for (const gp_Pnt& sample : m_sides[face].samples) {
            // The ray runs against the normal, into the material. It starts a little way in so as
            // not to hit its own face, and reaches just past the limit so that a wall of exactly
            // that thickness counts.
            rays.Perform(gp_Lin(sample, field.foot(sample).normal.Reversed()), kEvenness,
                         m_limit + kEvenness);
            if (rays.NbPnt() == 0) continue;
            const int other = m_face_of[rays.Face(1)];
            if (!tried.insert(other).second) continue;
            const double thickness = rays.WParameter(1);
            const SurfaceField opposite(surface_of(rays.Face(1)));
            // Every sample has to lie at the same depth under the opposite surface, beyond the
            // edges of that face too. For a thickness of 2, a height of -1.99995 passes and
            // -1.9998 does not.
            const auto is_offset = [&](const gp_Pnt& point) {
                return std::abs(opposite.foot(point).height + thickness) < kEvenness;
            };
            // Entered both ways, because the samples of a large face may all miss a small one
            // opposite whose own rays do hit.
            if (std::ranges::all_of(m_sides[face].samples, is_offset))
                m_sides[face].partners[other] = m_sides[other].partners[face] = thickness;
        }
    }

    /// Whether the face closes a wall that is already known.
    bool is_end(int face) const {
        // In a plate of 100 by 50 by 2 with a limit of 60, two narrow sides pair up at 50. Both
        // touch the top and the bottom, which are partners at 2, so they are ends of that wall and
        // no wall themselves.
        const std::set<int>& neighbours = m_sides[face].neighbours;
        return std::ranges::any_of(neighbours, [&](int side) {
            return m_in_wall.contains(side) &&
                   std::ranges::any_of(m_sides[side].partners, [&](const auto& partner) {
                       return neighbours.contains(partner.first) &&
                              partner.second < m_sides[face].thickness().low - kEvenness;
                   });
        });
    }

    /// Thin walls come first, and of each its larger side. A face with walls of several thicknesses leads
    /// none.
    void choose() {
        std::vector<int> paired;
        for (int face = 0; face < std::ssize(m_sides); ++face)
            if (!m_sides[face].partners.empty() && m_sides[face].thickness().length() < kEvenness)
                paired.push_back(face);
        // Rounding to steps of `kEvenness` lets area decide between walls that differ by no more
        // than a fit: 2 and 2.00003 both give 20000. Thin walls must precede thick ones, as
        // `is_end` looks for thinner walls already found.
        std::ranges::stable_sort(paired, {}, [&](int face) {
            return std::pair(std::round(m_sides[face].thickness().low / kEvenness), -m_sides[face].area);
        });
        for (int face : paired) {
            if (m_in_wall.contains(face) || is_end(face)) continue;
            m_leading.push_back(face);
            m_in_wall.insert(face);
            for (const auto& [partner, thickness] : m_sides[face].partners) m_in_wall.insert(partner);
        }
        for (int face = 0; face < std::ssize(m_sides); ++face) {
            const Side& side = m_sides[face];
            // For a long strip, twice the area over the perimeter is about its width. With a limit
            // of 3, a strip of 100 by 2 gives 400 against 612 and passes as an end; a face of 50
            // by 40 gives 4000 against 540 and fails. If no wall was found, the first face fails
            // whatever its size.
            if (!m_in_wall.contains(face) &&
                (m_leading.empty() || 2 * side.area > m_limit * side.perimeter * (1 + kEvenness)))
                fail_at(error::kWallWithoutPartner, pieces(face).front());
        }
    }

    const Subject& m_solid;
    FaceNetwork m_network;
    std::vector<Side> m_sides;
    double m_limit;
    engine::ShapeMap<int> m_face_of;
    std::vector<int> m_leading;
    std::set<int> m_in_wall;
};

}  // namespace

MidSurface mid_surface(const Subject& solid, double limit, double least_share) {
    const Walls walls(solid, limit);
    double whole = 0;
    for (int face : walls.leading()) whole += walls.side(face).area;

    MidSurface mid;
    std::vector<TopoDS_Shape> sheets;
    for (int face : walls.leading()) {
        // With 1000 of leading area and a least share of 0.05, a wall whose side has 40 is left
        // out.
        if (walls.side(face).area < least_share * whole) continue;
        const TopoDS_Shape sheet = sheets.emplace_back(engine::working_copy(walls.halfway(face).shape).shape);
        if (sheet.NbChildren() == 0) fail_at(error::kOffsetCollapses, walls.pieces(face).front());
        // The sheet is recorded as coming from all the faces of its wall, but the thickness is
        // entered for the leading side alone.
        std::map<int, double> sides = walls.side(face).partners;
        sides[face] = walls.side(face).thickness().low;
        for (const auto& [side, thickness] : sides) {
            mid.sheet.provenance.add_generated(walls.pieces(side).front(), sheet, Role::Offset);
            if (side == face) mid.thickness[walls.pieces(side).front()] = thickness;
        }
    }
    require(!sheets.empty(), error::kWallWithoutPartner);
    std::vector<TopoDS_Face> faces = engine::faces_in(engine::compound_of(sheets));
    if (sheets.size() > 1) {
        const engine::Fuse fuse(sheets);
        // `faces` is emptied as the loop takes over its old contents, and then refilled with the
        // pieces into which the fuse cut them.
        for (const TopoDS_Face& face : std::exchange(faces, {}))
            std::ranges::copy(fuse.pieces(face), std::back_inserter(faces));
        faces = engine::faces_in(engine::compound_of(faces));
        // Without this step the provenance would still lead to the sheets as they were before the
        // fuse.
        mid.sheet.provenance = mid.sheet.provenance.then(fuse.provenance());
    }
    mid.sheet.shape = engine::compound_of(faces);
    engine::check(mid.sheet.shape, error::kFacesCross);
    return mid;
}

}  // namespace VEK::ops::local
