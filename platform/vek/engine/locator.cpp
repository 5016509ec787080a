#include "platform/vek/engine/locator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <Precision.hxx>
#include <gp_Pln.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/engine/shapeMaps.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"

namespace VEK::engine {
namespace {

constexpr std::size_t kAimedRays = 8;
constexpr int kScatteredRays = 64;
/// A ray that meets a face at a smaller cosine than this may as well have missed it.
constexpr double kGrazing = 1e-3;
/// A plane with more loops than this is met by a ray with only the loops near where the ray crosses it: the
/// engine's classifier of points on a face walks every loop when it is made.
constexpr std::size_t kManyLoops = 32;
/// A volume enclosed by walls, as a share of the cube on their box's diagonal, whose sign is beyond doubt.
constexpr double kClearVolume = 1e-4;

/// The k-th of `kScatteredRays` directions that are spread evenly and follow no axis.
gp_Dir scattered_direction(int k) {
    const double z = 1 - (2 * ((k * 27) % kScatteredRays) + 1.0) / kScatteredRays;
    const double turn = 2 * std::numbers::pi * std::numbers::phi * (k + 1);
    const double across = std::sqrt(1 - z * z);
    return {across * std::cos(turn), across * std::sin(turn), z};
}

}  // namespace

Locator::Locator() = default;
Locator::Locator(Locator&&) noexcept = default;
Locator::~Locator() = default;

void Locator::add(const TopoDS_Face& face, const Bnd_Box& bounds) {
    Wall& wall = m_walls.emplace_back(Wall{face, bounds, nullptr});
    if (!bounds.IsVoid() && !bounds.IsOpen())
        wall.corners.emplace(bounds.CornerMin().XYZ(), bounds.CornerMax().XYZ());
    m_bounds.Add(bounds);
}

void Locator::add_walls(std::span<FACE* const> faces) {
    m_walls.reserve(m_walls.size() + faces.size());
    for (const FACE* face : faces) {
        if (face->double_sided()) continue;
        const std::vector<TopoDS_Face>& pieces = pieces_of(face);
        for (const TopoDS_Face& piece : pieces) add(piece, bounds_of(face));
        if (pieces.size() == 1 && face->state().loops.size() > kManyLoops && is_plane(pieces.front()))
            m_walls.back().loops = loop_boxes_of(face);
    }
}

bool Locator::is_inside(const gp_Pnt& point, const std::optional<gp_Pnt>& aim) {
    if (m_walls.empty()) return false;
    if (const gp_Vec way = aim ? gp_Vec(point, *aim) : gp_Vec(); way.Magnitude() >= Precision::Confusion()) {
        if (const auto behind = meets_from_behind(gp_Lin(point, way), 1.01 * way.Magnitude())) return *behind;
    }
    Bnd_Box at;
    at.Add(point);
    std::vector<std::pair<double, std::size_t>> nearest;
    const auto distance = [&](const Wall& wall) {
        if (!wall.corners) return wall.bounds.Distance(at);
        double square = 0;
        for (int k = 1; k <= 3; ++k) {
            const double c = point.Coord(k);
            const double out =
                std::max({wall.corners->first.Coord(k) - c, c - wall.corners->second.Coord(k), 0.0});
            square += out * out;
        }
        return std::sqrt(square);
    };
    nearest.reserve(m_walls.size());
    for (std::size_t i = 0; i < m_walls.size(); ++i) nearest.emplace_back(distance(m_walls[i]), i);
    const std::size_t aimed = std::min(kAimedRays, nearest.size());
    std::partial_sort(nearest.begin(), nearest.begin() + aimed, nearest.end());

    for (std::size_t k = 0; k < aimed; ++k) {
        const std::optional<FacePoint>& target = Locator::target(m_walls[nearest[k].second]);
        if (!target) continue;
        const gp_Vec aim(point, target->point);
        if (aim.Magnitude() < Precision::Confusion()) continue;
        if (const auto behind = meets_from_behind(gp_Lin(point, aim), 1.01 * aim.Magnitude())) return *behind;
    }
    for (int k = 0; k < kScatteredRays; ++k) {
        const gp_Lin ray(point, scattered_direction(k));
        if (const auto behind = meets_from_behind(ray, Precision::Infinite())) return *behind;
    }
    fail(error::kFailed);
}

bool Locator::is_on(const gp_Pnt& point, double tolerance) {
    // Two rays through the point, of which one at least crosses the surface that it lies on.
    for (int k = 0; k < 2; ++k) {
        const gp_Lin ray(point, scattered_direction(k));
        for (Wall& wall : m_walls) {
            const double reach = std::max(tolerance, BRep_Tool::Tolerance(wall.face));
            Bnd_Box near = wall.bounds;
            near.Enlarge(reach);
            if (near.IsOut(point)) continue;
            std::unique_ptr<IntCurvesFace_Intersector> part;
            const IntCurvesFace_Intersector& met = hits(wall, ray, -reach, reach, part);
            if (met.IsDone() && met.NbPnt() > 0) return true;
        }
    }
    return false;
}

bool Locator::is_unbounded() {
    if (m_walls.empty()) return false;
    if (m_bounds.IsOpen()) return true;
    // Each wall has material behind it and none in front, so the walls enclose the volume of the material
    // where it is bounded, and minus the volume of what it leaves out where it reaches everywhere. That needs
    // no ray, and the engine's intersector can miss a face from afar.
    TopoDS_Shape walls = empty_compound();
    for (const Wall& wall : m_walls) add_to(walls, wall.face);
    const double enclosed = volume_of(walls);
    const double size = std::sqrt(m_bounds.SquareExtent());
    if (std::abs(enclosed) > kClearVolume * size * size * size) return enclosed < 0;
    return is_inside(m_bounds.CornerMax().Translated(gp_Vec(0.37, 0.53, 0.71) * size));
}

std::optional<bool> Locator::meets_from_behind(const gp_Lin& ray, double reach) {
    Bnd_Box path;
    path.Add(ray.Location());
    path.Add(ray.Location().Translated(gp_Vec(ray.Direction()) * reach));

    double first = reach + 1;
    std::optional<bool> behind;
    for (Wall& wall : m_walls) {
        if (wall.bounds.IsOut(path) || wall.bounds.IsOut(ray)) continue;
        std::unique_ptr<IntCurvesFace_Intersector> part;
        const IntCurvesFace_Intersector& met = hits(wall, ray, 0, reach, part);
        for (int i = 1; met.IsDone() && i <= met.NbPnt(); ++i) {
            const double distance = met.WParameter(i);
            if (distance > first + Precision::Confusion()) continue;
            const double cosine =
                normal_at(wall.face, {met.UParameter(i), met.VParameter(i)}) * ray.Direction();
            const bool clean = met.State(i) == TopAbs_IN && std::abs(cosine) > kGrazing &&
                               distance < first - Precision::Confusion();
            behind = clean ? std::optional(cosine > 0) : std::nullopt;
            first = std::min(first, distance);
        }
    }
    return behind;
}

const std::optional<FacePoint>& Locator::target(Wall& wall) {
    // Any point of a plane of many loops will do, as a ray aimed there is met as any other: one within its
    // first loop is found without walking the others.
    if (!wall.target) {
        wall.target = inner_point(
            wall.loops ? with_loops(wall.face, *wall.loops, loops_near(*wall.loops, Bnd_Box())) : wall.face);
    }
    return *wall.target;
}

IntCurvesFace_Intersector& Locator::hits(Wall& wall, const gp_Lin& ray, double from, double to,
                                         std::unique_ptr<IntCurvesFace_Intersector>& part) {
    if (wall.loops) {
        // A plane meets a line that does not lie in it once, and a point of the face there lies within a
        // loop only where it lies within the loop's box.
        const gp_Pln plane = BRepAdaptor_Surface(wall.face, /*R=*/false).Plane();
        const double across = gp_Vec(plane.Axis().Direction()) * gp_Vec(ray.Direction());
        const double off = gp_Vec(plane.Location(), ray.Location()) * gp_Vec(plane.Axis().Direction());
        if (std::abs(across) > kGrazing) {
            Bnd_Box crossing;
            crossing.Add(ray.Location().Translated(gp_Vec(ray.Direction()) * (-off / across)));
            crossing.Enlarge(Precision::Confusion());
            part = std::make_unique<IntCurvesFace_Intersector>(
                with_loops(wall.face, *wall.loops, loops_near(*wall.loops, crossing)),
                Precision::Confusion());
            part->Perform(ray, from, to);
            return *part;
        }
    }
    IntCurvesFace_Intersector& met = intersector(wall);
    met.Perform(ray, from, to);
    return met;
}

IntCurvesFace_Intersector& Locator::intersector(Wall& wall) {
    if (!wall.intersector)
        wall.intersector = std::make_unique<IntCurvesFace_Intersector>(wall.face, Precision::Confusion());
    return *wall.intersector;
}

}  // namespace VEK::engine
