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
#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/faceIndex.h"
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
    m_own.push_back(m_walls.size());
    m_walls.emplace_back(Wall{face, bounds, nullptr});
    m_bounds.Add(bounds);
}

std::pair<std::size_t, std::size_t> Locator::make_walls(const FACE* face, const Bnd_Box& bounds) {
    const std::size_t first = m_walls.size();
    if (face->double_sided()) return {first, first};
    const std::vector<TopoDS_Face>& pieces = pieces_of(face);
    for (const TopoDS_Face& piece : pieces) m_walls.emplace_back(Wall{piece, bounds, nullptr});
    m_bounds.Add(bounds);
    if (pieces.size() == 1 && face->state().loops.size() > kManyLoops && is_plane(pieces.front()))
        m_walls.back().loops = loop_boxes_of(face);
    return {first, m_walls.size()};
}

void Locator::add_walls(std::span<FACE* const> faces) {
    for (const FACE* face : faces) {
        const auto [first, end] = make_walls(face, bounds_of(face));
        for (std::size_t i = first; i < end; ++i) m_own.push_back(i);
    }
}

void Locator::add_shell(const SHELL* shell) { m_shells.push_back({face_boxes_of(shell), {}}); }

std::pair<std::size_t, std::size_t> Locator::walls_of(Shell& shell, FACE* face, const Bnd_Box& bounds) {
    const auto [found, is_new] = shell.walls.try_emplace(face);
    if (is_new) found->second = make_walls(face, bounds);
    return found->second;
}

void Locator::for_walls(const std::function<bool(const Bnd_Box&)>& meets,
                        const std::function<void(Wall&)>& visit) {
    for (const std::size_t i : m_own) {
        if (meets(m_walls[i].bounds)) visit(m_walls[i]);
    }
    for (Shell& shell : m_shells) {
        face_index_of(*shell.boxes).select(meets, [&](FACE* face, const Bnd_Box& bounds) {
            const auto [first, end] = walls_of(shell, face, bounds);
            for (std::size_t i = first; i < end; ++i) visit(m_walls[i]);
        });
    }
}

void Locator::make_all() {
    for (Shell& shell : m_shells) {
        for (std::size_t i = 0; i < shell.boxes->faces.size(); ++i)
            walls_of(shell, shell.boxes->faces[i], shell.boxes->boxes[i]);
    }
}

bool Locator::is_inside(const gp_Pnt& point, const std::optional<gp_Pnt>& aim) {
    if (const gp_Vec way = aim ? gp_Vec(point, *aim) : gp_Vec(); way.Magnitude() >= Precision::Confusion()) {
        if (const auto behind = meets_from_behind(gp_Lin(point, way), 1.01 * way.Magnitude())) return *behind;
    }
    // The walls whose boxes lie nearest, of those added one by one and of each shell.
    std::vector<std::pair<double, std::size_t>> nearest;
    for (const std::size_t i : m_own) nearest.emplace_back(distance_to(m_walls[i].bounds, point), i);
    for (Shell& shell : m_shells) {
        std::size_t found = 0;
        face_index_of(*shell.boxes).nearest(point, [&](FACE* face, const Bnd_Box& bounds, double distance) {
            const auto [first, end] = walls_of(shell, face, bounds);
            for (std::size_t i = first; i < end; ++i) nearest.emplace_back(distance, i);
            found += end - first;
            return found < kAimedRays;
        });
    }
    if (nearest.empty()) return false;
    const std::size_t aimed = std::min(kAimedRays, nearest.size());
    std::partial_sort(nearest.begin(), nearest.begin() + aimed, nearest.end());

    for (std::size_t k = 0; k < aimed; ++k) {
        const std::optional<gp_Pnt> target = aim_from(m_walls[nearest[k].second], point);
        if (!target) continue;
        const gp_Vec aim(point, *target);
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
    make_all();
    // Two rays through the point, of which one at least crosses the surface that it lies on.
    for (int k = 0; k < 2; ++k) {
        const gp_Lin ray(point, scattered_direction(k));
        for (Wall& wall : m_walls) {
            const double reach = std::max(tolerance, BRep_Tool::Tolerance(wall.face));
            Bnd_Box near = wall.bounds;
            near.Enlarge(reach);
            if (near.IsOut(point)) continue;
            const IntCurvesFace_Intersector& met = hits(wall, ray, -reach, reach);
            if (met.IsDone() && met.NbPnt() > 0) return true;
        }
    }
    return false;
}

bool Locator::is_unbounded() {
    make_all();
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
    const auto meets = [&](const Bnd_Box& bounds) { return !bounds.IsOut(path) && !bounds.IsOut(ray); };
    for_walls(meets, [&](Wall& wall) {
        const IntCurvesFace_Intersector& met = hits(wall, ray, 0, reach);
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
    });
    return behind;
}

std::optional<gp_Pnt> Locator::aim_from(Wall& wall, const gp_Pnt& point) {
    // On a plane of many loops, the foot of the point where the face holds it: the way there is short, and
    // crosses few other walls, where the way to a point far off in a large plate crosses many.
    if (wall.loops) {
        if (const std::optional<gp_Pnt2d> foot =
                elementary_parameters(BRepAdaptor_Surface(wall.face, /*R=*/false), point)) {
            const gp_Pnt at = BRep_Tool::Surface(wall.face)->Value(foot->X(), foot->Y());
            if (near_part(wall, at).ClassifyUVPoint(*foot) == TopAbs_IN) return at;
        }
    }
    const std::optional<FacePoint>& target = Locator::target(wall);
    return target ? std::optional(target->point) : std::nullopt;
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

IntCurvesFace_Intersector& Locator::hits(Wall& wall, const gp_Lin& ray, double from, double to) {
    if (wall.loops) {
        // A plane meets a line that does not lie in it once, and a point of the face there lies within a
        // loop only where it lies within the loop's box.
        const gp_Pln plane = BRepAdaptor_Surface(wall.face, /*R=*/false).Plane();
        const double across = gp_Vec(plane.Axis().Direction()) * gp_Vec(ray.Direction());
        const double off = gp_Vec(plane.Location(), ray.Location()) * gp_Vec(plane.Axis().Direction());
        if (std::abs(across) > kGrazing) {
            IntCurvesFace_Intersector& met =
                near_part(wall, ray.Location().Translated(gp_Vec(ray.Direction()) * (-off / across)));
            met.Perform(ray, from, to);
            return met;
        }
    }
    IntCurvesFace_Intersector& met = intersector(wall);
    met.Perform(ray, from, to);
    return met;
}

IntCurvesFace_Intersector& Locator::near_part(Wall& wall, const gp_Pnt& at) {
    // Where no box of a loop left out comes within reach, the loops kept are all that are near; any more of
    // them, kept for a point before, leave the face the same there.
    const double moved = std::max({std::abs(at.X() - wall.near_at.X()), std::abs(at.Y() - wall.near_at.Y()),
                                   std::abs(at.Z() - wall.near_at.Z())});
    if (wall.near_part && moved + Precision::Confusion() < wall.clear) return *wall.near_part;
    Bnd_Box zone;
    zone.Add(at);
    zone.Enlarge(Precision::Confusion());
    std::vector<std::size_t> near = loops_near(*wall.loops, zone);
    if (!wall.near_part || near != wall.near) {
        wall.near_part = std::make_unique<IntCurvesFace_Intersector>(with_loops(wall.face, *wall.loops, near),
                                                                     Precision::Confusion());
        wall.near = std::move(near);
    }
    wall.near_at = at;
    wall.clear = Precision::Infinite();
    std::size_t next = 0;
    for (std::size_t i = 0; i < wall.loops->boxes.size(); ++i) {
        if (next < wall.near.size() && wall.near[next] == i) {
            ++next;
            continue;
        }
        double xmin = 0, ymin = 0, zmin = 0, xmax = 0, ymax = 0, zmax = 0;
        wall.loops->boxes[i].Get(xmin, ymin, zmin, xmax, ymax, zmax);
        wall.clear = std::min(wall.clear, std::max({xmin - at.X(), at.X() - xmax, ymin - at.Y(),
                                                    at.Y() - ymax, zmin - at.Z(), at.Z() - zmax}));
    }
    return *wall.near_part;
}

IntCurvesFace_Intersector& Locator::intersector(Wall& wall) {
    if (!wall.intersector)
        wall.intersector = std::make_unique<IntCurvesFace_Intersector>(wall.face, Precision::Confusion());
    return *wall.intersector;
}

}  // namespace VEK::engine
