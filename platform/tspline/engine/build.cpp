/*
 * Builds control meshes for primitives and converts bicubic NURBS surfaces to the same form. Each
 * public builder checks its arguments first and returns nullopt for bad ones; the lattice shapes
 * then go through grid or blockSurface, which number the vertices and wind the faces. Grips are
 * control points, so the round shapes place them off the shape until the limit points at the
 * vertices lie on it: ringFactor corrects closed rings, clampedLimitWeights with solve corrects a
 * meridian, and the quadball iterates. fromNurbs instead keeps the poles as grips: it clamps the
 * open directions, sorts the poles into vertex lines, builds the mesh and fills in the tangent and
 * twist grips that an extraction asks for. No state is kept between calls.
 */
#include "platform/tspline/engine/build.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>

#include <Eigen/Dense>

#include "platform/tspline/engine/extraction.h"

namespace tsengine {

namespace {

// No primitive makes more elements than this; counts beyond it would overflow the ids.
constexpr std::uint64_t kMaxFaces = 1u << 24;

// NaN and infinity fail as well as zero and negatives, so a builder that passes a difference such
// as x1 - x0 also refuses reversed, empty or non-finite ranges.
bool positive(double x) { return std::isfinite(x) && x > 0; }

Hpoint homogeneous(const std::array<double, 3>& p) { return {p[0], p[1], p[2], 1.0}; }

// A grid of quads; a periodic direction closes on itself. `central(i, j)` places the grip of vertex (i, j).
Mesh grid(std::uint32_t nu, std::uint32_t nv, bool periodicU, bool periodicV,
          const std::function<std::array<double, 3>(std::uint32_t, std::uint32_t)>& central) {
    // Vertex (i, j) gets id j * cu + i, because vertices are added row by row to an empty mesh.
    // Callers and `at` rely on this order.
    Mesh mesh;
    // A periodic direction has as many vertex lines as faces, an open one has one more: nu = 4
    // gives 4 columns when periodic and 5 when open.
    const std::uint32_t cu = periodicU ? nu : nu + 1, cv = periodicV ? nv : nv + 1;
    for (std::uint32_t j = 0; j < cv; ++j)
        for (std::uint32_t i = 0; i < cu; ++i) mesh.addVertex(homogeneous(central(i, j)));
    auto at = [&](std::uint32_t i, std::uint32_t j) { return (j % cv) * cu + (i % cu); };
    // Corners run u first, then v, so the face normal follows u cross v: +z for a plane, outward
    // for a ring that turns from x to y while v rises along z.
    for (std::uint32_t j = 0; j < nv; ++j)
        for (std::uint32_t i = 0; i < nu; ++i)
            mesh.addFace({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, {true, true, true, true},
                         {1, 1, 1, 1});
    return mesh;
}

// The values of the cubic B-spline basis on `knots` at x (the last span closed).
std::vector<double> basisAt(const std::vector<double>& knots, double x) {
    // Cubic: each function spans five knots, so there are four fewer functions than knots, and
    // `knots` needs at least five entries.
    const std::size_t count = knots.size() - 4;
    std::vector<double> out(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        std::array<double, 4> n{};
        for (std::size_t s = 0; s < 4; ++s) {
            const double a = knots[i + s], b = knots[i + s + 1];
            // Spans are half open, so at x equal to the final knot every function would be zero.
            // Closing the last non-empty span makes the basis sum to one there too.
            const bool last = b == knots.back() && a < b;
            n[s] = (a <= x && (x < b || (last && x == b))) ? 1.0 : 0.0;
        }
        // Cox-de Boor recursion done in place. s must ascend, since n[s] of degree d reads n[s +
        // 1] while it still holds degree d - 1.
        for (std::size_t d = 1; d <= 3; ++d)
            for (std::size_t s = 0; s + d <= 3; ++s) {
                // A repeated knot gives a span of zero length; its term counts as zero instead of
                // dividing 0 by 0.
                const double l = knots[i + s + d] - knots[i + s];
                const double r = knots[i + s + d + 1] - knots[i + s + 1];
                n[s] = (l > 0 ? (x - knots[i + s]) / l * n[s] : 0.0) +
                       (r > 0 ? (knots[i + s + d + 1] - x) / r * n[s + 1] : 0.0);
            }
        out[i] = n[0];
    }
    return out;
}

// The fraction of the way from an end central to its neighbour at which the derived tangent
// control point sits, for end interval d1 and next interval d2. It equals the ratio of the
// Greville abscissae, d1 / 3 over (2 * d1 + d2) / 3, which is why evenly spaced centrals give a
// straight, evenly run line. Equal intervals give 1/3, as does a single span, passed as d2 = 0.
double smartRatio(double d1, double d2) { return d2 <= 0 ? 1.0 / 3.0 : d1 / (2 * d1 + d2); }

// Solves weights * x = target for each coordinate.
std::vector<double> solve(const std::vector<std::vector<double>>& weights,
                          const std::vector<double>& target) {
    const auto n = static_cast<Eigen::Index>(target.size());
    Eigen::MatrixXd a(n, n);
    Eigen::VectorXd b(n);
    for (Eigen::Index i = 0; i < n; ++i) {
        b(i) = target[static_cast<std::size_t>(i)];
        for (Eigen::Index j = 0; j < n; ++j)
            a(i, j) = weights[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    }
    // Full pivoting needs no symmetry or diagonal dominance of the weights. The system is dense,
    // so the cost grows with the cube of the number of centrals.
    const Eigen::VectorXd x = a.fullPivLu().solve(b);
    return {x.data(), x.data() + n};
}

}  // namespace

// The axes are used as given, without normalising, so their lengths scale the shape. The map is
// affine, and limit points are affine combinations of grips, so mapping the grips maps the surface
// in the same way.
std::array<double, 3> Frame::map(const std::array<double, 3>& p) const {
    std::array<double, 3> out{};
    for (std::size_t k = 0; k < 3; ++k) out[k] = origin[k] + p[0] * x[k] + p[1] * y[k] + p[2] * z[k];
    return out;
}

// How far a closed uniform cubic ring shrinks: with n grips on a circle of radius 1, the limit at
// a vertex is (1, 4, 1) / 6 of three neighbouring grips, at radius (4 + 2 cos(2 pi / n)) / 6. For
// n = 4 that is 2/3, so a limit radius of 1 needs grips at 1.5.
double ringFactor(std::uint32_t n) { return (2 + std::cos(2 * std::numbers::pi / n)) / 3; }

// Row j of the result holds the weights of the n + 1 centrals in the limit point at vertex j of an
// open cubic line with n intervals. `intervals` must not be empty. For {1, 1} the basis at the
// middle knot is 0, 1/4, 1/2, 1/4, 0; with the tangent points spread over the centrals the middle
// row becomes 1/6, 2/3, 1/6, while the end rows pick out the end centrals alone.
std::vector<std::vector<double>> clampedLimitWeights(const std::vector<double>& intervals) {
    const std::size_t n = intervals.size();
    std::vector<double> knots(4, 0.0);
    double t = 0;
    std::vector<double> at{0.0};
    for (std::size_t j = 0; j < n; ++j) {
        t += intervals[j];
        at.push_back(t);
        // The final t is left out here because it goes in four times below, as the clamped end.
        if (j + 1 < n) knots.push_back(t);
    }
    knots.insert(knots.end(), 4, t);
    // The control points as combinations of the centrals.
    std::vector<std::vector<double>> control(n + 3, std::vector<double>(n + 1, 0.0));
    // The n + 3 control points are the first central, its tangent point, the interior centrals,
    // the other tangent point and the last central. Interior central j is therefore control point
    // j + 1.
    control[0][0] = 1;
    const double a0 = smartRatio(intervals[0], n > 1 ? intervals[1] : 0.0);
    control[1][0] = 1 - a0, control[1][1] = a0;
    for (std::size_t j = 1; j < n; ++j) control[j + 1][j] = 1;
    const double a1 = smartRatio(intervals[n - 1], n > 1 ? intervals[n - 2] : 0.0);
    control[n + 1][n] = 1 - a1, control[n + 1][n - 1] = a1;
    control[n + 2][n] = 1;
    std::vector<std::vector<double>> out(n + 1, std::vector<double>(n + 1, 0.0));
    for (std::size_t j = 0; j <= n; ++j) {
        const auto basis = basisAt(knots, at[j]);
        for (std::size_t i = 0; i < basis.size(); ++i)
            for (std::size_t k = 0; k <= n; ++k) out[j][k] += basis[i] * control[i][k];
    }
    return out;
}

std::optional<Mesh> buildPlane(const Frame& frame, double x0, double y0, double x1, double y1,
                               std::uint32_t nu, std::uint32_t nv) {
    // The count is formed in 64 bits, so a product of two large 32-bit numbers cannot wrap round
    // and slip under the limit.
    if (nu < 1 || nv < 1 || std::uint64_t{nu} * nv > kMaxFaces || !positive(x1 - x0) || !positive(y1 - y0))
        return std::nullopt;
    // Derived end tangents reproduce a line: the centrals at even steps make the square exactly.
    return grid(nu, nv, false, false, [&](std::uint32_t i, std::uint32_t j) {
        return frame.map({x0 + (x1 - x0) * i / nu, y0 + (y1 - y0) * j / nv, 0.0});
    });
}

// Makes a single face with one vertex per corner, in the given order. Any corner that is not
// finite or equals its successor, the last one compared with the first, refuses the whole loop;
// corners that coincide without being neighbours are not looked for.
std::optional<Mesh> buildFace(const std::vector<std::array<double, 3>>& corners) {
    const std::size_t n = corners.size();
    if (n < 3 || n > kMaxFaces) return std::nullopt;
    for (std::size_t k = 0; k < n; ++k) {
        const auto& p = corners[k];
        const auto& q = corners[(k + 1) % n];
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) || p == q)
            return std::nullopt;
    }
    Mesh mesh;
    std::vector<std::uint32_t> loop;
    for (const auto& p : corners) loop.push_back(mesh.addVertex(homogeneous(p)));
    mesh.addFace(loop, std::vector<bool>(n, true), std::vector<double>(n, 1.0));
    return mesh;
}

std::optional<Mesh> buildCylinder(const Frame& frame, double radius, double height, std::uint32_t around,
                                  std::uint32_t along) {
    if (around < 3 || along < 1 || std::uint64_t{around} * along > kMaxFaces || !positive(radius) ||
        !positive(height))
        return std::nullopt;
    // Only the ring needs correcting. Along the axis the grips are evenly spaced and the derived
    // end tangents reproduce the straight line, so both ends land at exactly 0 and `height`.
    const double ring = radius / ringFactor(around);
    return grid(around, along, true, false, [&](std::uint32_t i, std::uint32_t j) {
        const double a = 2 * std::numbers::pi * i / around;
        return frame.map({ring * std::cos(a), ring * std::sin(a), height * j / along});
    });
}

// The limit point of each vertex lies on the sphere; between vertices the surface approximates it.
// Each pole is a row of `around` separate vertices at one point, since grid does not merge them.
std::optional<Mesh> buildSphere(const Frame& frame, double radius, std::uint32_t around,
                                std::uint32_t poleToPole) {
    if (around < 3 || poleToPole < 2 || std::uint64_t{around} * poleToPole > kMaxFaces || !positive(radius))
        return std::nullopt;
    // Along a meridian the limits of the centrals must lie on the circle: solve for the profile.
    const auto weights = clampedLimitWeights(std::vector<double>(poleToPole, 1.0));
    // Targets for the meridian's limit points. The radius is divided by the ring factor first,
    // because the turn around the axis shrinks it once more; the height is the same all round a
    // ring and needs no such step. For radius 1, around 4 and poleToPole 2 the middle target is
    // 1.5, and with its weight of 2/3 the solved grip radius is 2.25.
    std::vector<double> rho(poleToPole + 1), z(poleToPole + 1);
    const double k = ringFactor(around);
    for (std::uint32_t j = 0; j <= poleToPole; ++j) {
        const double phi = -std::numbers::pi / 2 + std::numbers::pi * j / poleToPole;
        // The ends are set outright because cos(phi) there rounds to a tiny non-zero value, which
        // would open the pole.
        rho[j] = j == 0 || j == poleToPole ? 0.0 : radius * std::cos(phi) / k;
        z[j] = j == 0 ? -radius : j == poleToPole ? radius : radius * std::sin(phi);
    }
    const auto rhoC = solve(weights, rho), zC = solve(weights, z);
    return grid(around, poleToPole, true, false, [&](std::uint32_t i, std::uint32_t j) {
        const double a = 2 * std::numbers::pi * i / around;
        // Forced to zero again, since the solve may leave rounding noise at the ends, and the
        // pole's vertices have to coincide.
        const double r = j == 0 || j == poleToPole ? 0.0 : rhoC[j];
        return frame.map({r * std::cos(a), r * std::sin(a), zC[j]});
    });
}

std::optional<Mesh> buildTorus(const Frame& frame, double minor, double major, std::uint32_t around,
                               std::uint32_t tube) {
    // major > minor keeps the tube clear of the axis, so the ring has a hole and does not cross
    // itself.
    if (around < 3 || tube < 3 || std::uint64_t{around} * tube > kMaxFaces || !positive(minor) ||
        !positive(major) || !(major > minor))
        return std::nullopt;
    const double k1 = ringFactor(around), k2 = ringFactor(tube);
    // Undoes the shrinkage of both rings. The limit radius is k1 * (a + b * k2 * cos(beta)) =
    // major + minor * cos(beta), so b carries both factors. The height does not vary around the
    // axis, so c carries the tube's factor alone.
    const double a = major / k1, b = minor / (k1 * k2), c = minor / k2;
    return grid(around, tube, true, true, [&](std::uint32_t i, std::uint32_t j) {
        const double alpha = 2 * std::numbers::pi * i / around, beta = 2 * std::numbers::pi * j / tube;
        const double rho = a + b * std::cos(beta);
        return frame.map({rho * std::cos(alpha), rho * std::sin(alpha), c * std::sin(beta)});
    });
}

namespace {
// The surface of a block of cells nu x nv x nw, each side a grid of quads facing out; `place` maps lattice
// points to grips.
Mesh blockSurface(std::uint32_t nu, std::uint32_t nv, std::uint32_t nw,
                  const std::function<std::array<double, 3>(int, int, int)>& place) {
    Mesh mesh;
    // Lattice points on the block's edges and corners belong to two or three sides. Looking them
    // up here gives each a single vertex, which stitches the six grids into one closed surface;
    // ids follow the order of first use.
    std::map<std::array<int, 3>, std::uint32_t> ids;
    auto vertex = [&](int i, int j, int k) {
        const std::array<int, 3> key{i, j, k};
        if (const auto it = ids.find(key); it != ids.end()) return it->second;
        const std::uint32_t id = mesh.addVertex(homogeneous(place(i, j, k)));
        ids[key] = id;
        return id;
    };
    const std::array<int, 3> n{static_cast<int>(nu), static_cast<int>(nv), static_cast<int>(nw)};
    // For each axis and side: the two in-plane axes, ordered so that their cross product points out.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            int a = (axis + 1) % 3, b = (axis + 2) % 3;
            // Axis 0 takes y then z, whose cross product is +x, right for the far side. The near
            // side must face -x, so the two are swapped.
            if (side == 0) std::swap(a, b);
            for (int jb = 0; jb < n[static_cast<std::size_t>(b)]; ++jb)
                for (int ia = 0; ia < n[static_cast<std::size_t>(a)]; ++ia) {
                    auto at = [&](int da, int db) {
                        std::array<int, 3> p{};
                        p[static_cast<std::size_t>(axis)] = side == 0 ? 0 : n[static_cast<std::size_t>(axis)];
                        p[static_cast<std::size_t>(a)] = ia + da;
                        p[static_cast<std::size_t>(b)] = jb + db;
                        return vertex(p[0], p[1], p[2]);
                    };
                    mesh.addFace({at(0, 0), at(1, 0), at(1, 1), at(0, 1)}, {true, true, true, true},
                                 {1, 1, 1, 1});
                }
        }
    return mesh;
}
}  // namespace

std::optional<Mesh> buildBox(const Frame& frame, const std::array<double, 3>& low,
                             const std::array<double, 3>& high, std::uint32_t nu, std::uint32_t nv,
                             std::uint32_t nw) {
    if (nu < 1 || nv < 1 || nw < 1 ||
        2 * (std::uint64_t{nu} * nv + std::uint64_t{nv} * nw + std::uint64_t{nu} * nw) > kMaxFaces)
        return std::nullopt;
    for (std::size_t k = 0; k < 3; ++k)
        if (!positive(high[k] - low[k])) return std::nullopt;
    // The lattice points become the grips themselves; unlike the sphere builders, nothing here
    // moves them so that the limit points reach the box.
    return blockSurface(nu, nv, nw, [&](int i, int j, int k) {
        return frame.map({low[0] + (high[0] - low[0]) * i / nu, low[1] + (high[1] - low[1]) * j / nv,
                          low[2] + (high[2] - low[2]) * k / nw});
    });
}

std::optional<Mesh> buildQuadball(const Frame& frame, double radius, std::uint32_t n) {
    if (n < 1 || 6 * std::uint64_t{n} * n > kMaxFaces || !positive(radius)) return std::nullopt;
    // The cube's lattice pushed onto the sphere gives the targets; the grips are then moved until the limit
    // points, (n^2 v + 4 sum of neighbours + sum of diagonals) / (n (n + 5)) at every closed fan of quads,
    // lie on them.
    Mesh mesh = blockSurface(n, n, n, [&](int i, int j, int k) {
        std::array<double, 3> p{2.0 * i / n - 1, 2.0 * j / n - 1, 2.0 * k / n - 1};
        // Never zero: blockSurface asks for points on the cube's surface alone, where at least one
        // coordinate is -1 or 1.
        const double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (double& c : p) c *= radius / len;
        return p;
    });
    const std::size_t count = mesh.vertices.size();
    // Targets and neighbour lists are taken before any grip moves. In a quad, the link from v
    // leads to a neighbour and the head of the next link is the corner diagonally opposite v.
    std::vector<std::array<double, 3>> target(count);
    std::vector<std::vector<std::uint32_t>> near(count), diagonal(count);
    for (std::uint32_t v = 0; v < count; ++v) {
        const Hpoint& g = mesh.grips[mesh.vertices[v].grip].point;
        target[v] = {g[0], g[1], g[2]};
        for (const std::uint32_t l : mesh.vertexLinks(v)) {
            near[v].push_back(mesh.head(l));
            diagonal[v].push_back(mesh.head(mesh.links[l].next));
        }
    }
    // The weights sum to one, as k * k + 4 * k + k = k * (k + 5). The cube's eight corners have k
    // = 3, its other vertices k = 4.
    auto limitOf = [&](std::uint32_t v) {
        const double k = static_cast<double>(near[v].size());
        std::array<double, 3> sum{};
        for (std::size_t c = 0; c < 3; ++c) {
            sum[c] = k * k * mesh.grips[mesh.vertices[v].grip].point[c];
            for (const std::uint32_t w : near[v]) sum[c] += 4 * mesh.grips[mesh.vertices[w].grip].point[c];
            for (const std::uint32_t w : diagonal[v]) sum[c] += mesh.grips[mesh.vertices[w].grip].point[c];
            sum[c] /= k * (k + 5);
        }
        return sum;
    };
    // Each round adds the remaining error of the limit point to its grip. With n = 1 the limit is
    // (9 + 4 - 1) / 24 = 1/2 of the grip, so the grips go through 1, 1.5 and 1.75 times the target
    // towards 2. The tolerance is close to rounding level, so the round cap also serves to end the
    // loop; the grips reached by then are used.
    for (int round = 0; round < 4000; ++round) {
        double worst = 0;
        // All steps are worked out before any is applied, so each limit in a round is taken from
        // the same set of grips.
        std::vector<std::array<double, 3>> step(count);
        for (std::uint32_t v = 0; v < count; ++v) {
            const auto limit = limitOf(v);
            for (std::size_t c = 0; c < 3; ++c) {
                step[v][c] = target[v][c] - limit[c];
                worst = std::max(worst, std::abs(step[v][c]));
            }
        }
        if (worst <= 1e-15 * radius) break;
        for (std::uint32_t v = 0; v < count; ++v)
            for (std::size_t c = 0; c < 3; ++c) mesh.grips[mesh.vertices[v].grip].point[c] += step[v][c];
    }
    // The frame comes last, so the iteration and its tolerance work in the sphere's own
    // coordinates around the origin.
    for (Grip& g : mesh.grips) {
        const auto p = frame.map({g.point[0], g.point[1], g.point[2]});
        g.point = {p[0], p[1], p[2], 1.0};
    }
    return mesh;
}

namespace {

// One direction of a NURBS surface as vertex lines: the distinct knots of the domain, which lines are creases
// (interior knots of multiplicity 3), and for each line the pole rows of its central grip and of the tangent
// grips on its lower and upper side (kNone where there is none).
struct Lines {
    // Holds one entry per line, plus the closing knot of the period in a periodic direction, so
    // at.size() - 1 is the number of faces across in both cases.
    std::vector<double> at;
    std::vector<bool> crease;
    // Indices into the poles of this direction after clamping, parallel to `crease`.
    std::vector<std::uint32_t> central, lower, upper;
    bool periodic = false;
};

using Row = std::vector<Hpoint>;

// Inserts `knot` once into a clamped or open knot vector, updating every row of poles (Boehm).
void insertKnot(std::vector<double>& knots, std::vector<Row>& rows, double knot) {
    // Finds the span with knots[k] <= knot < knots[k + 1], held within the domain so that
    // inserting the domain's end also works.
    std::size_t k = 3;
    while (k + 1 < knots.size() - 4 && knots[k + 1] <= knot) ++k;
    for (Row& row : rows) {
        Row next(row.size() + 1);
        for (std::size_t i = 0; i <= row.size(); ++i) {
            if (i + 3 <= k) {
                next[i] = row[i];
            } else if (i > k) {
                next[i] = row[i - 1];
            } else {
                // Only three poles are blended. Inserting 3 into knots 0 to 7 gives k = 3 and
                // factors 2/3, 1/3 and 0 for i = 1, 2, 3, so four poles become five. The blend
                // runs on homogeneous coordinates, weight included, which keeps rational surfaces
                // exact.
                const double a = (knot - knots[i]) / (knots[i + 3] - knots[i]);
                for (std::size_t c = 0; c < 4; ++c) next[i][c] = (1 - a) * row[i - 1][c] + a * row[i][c];
            }
        }
        row = std::move(next);
    }
    knots.insert(knots.begin() + static_cast<std::ptrdiff_t>(k + 1), knot);
}

// Clamps both ends of an open knot vector at its domain, dropping the poles outside.
void clamp(std::vector<double>& knots, std::vector<Row>& rows) {
    // For knots 0 to 7 the domain is 3 to 4. After the insertions the first 3 is at index 3 and
    // the last 4 at index 10, so poles 3 to 6 and eight knots remain. An end that already has four
    // equal knots gets no insertion.
    const double lo = knots[3], hi = knots[knots.size() - 4];
    // Compares exactly, so knots that differ by rounding count as different.
    auto multiplicity = [&](double x) { return std::count(knots.begin(), knots.end(), x); };
    while (multiplicity(lo) < 4) insertKnot(knots, rows, lo);
    while (multiplicity(hi) < 4) insertKnot(knots, rows, hi);
    // The poles of the knots before lo and after hi do not reach the domain.
    const auto first = static_cast<std::size_t>(std::find(knots.begin(), knots.end(), lo) - knots.begin());
    const std::size_t last =
        knots.size() - 1 -
        static_cast<std::size_t>(std::find(knots.rbegin(), knots.rend(), hi) - knots.rbegin());
    for (Row& row : rows)
        row = Row(row.begin() + static_cast<std::ptrdiff_t>(first),
                  row.begin() + static_cast<std::ptrdiff_t>(last - 3));
    knots = std::vector<double>(knots.begin() + static_cast<std::ptrdiff_t>(first),
                                knots.begin() + static_cast<std::ptrdiff_t>(last + 1));
}

// Sorts the poles of one direction into vertex lines. Returns nullptr on success, otherwise the
// reason for refusal, in which case `lines` may be partly filled. An open direction must be
// clamped already, because the first and last knots are read as its end lines.
const char* linesOf(const std::vector<double>& knots, std::size_t poles, bool periodic, Lines& lines) {
    for (std::size_t i = 1; i < knots.size(); ++i)
        if (!(knots[i] >= knots[i - 1]) || !std::isfinite(knots[i])) return "knots that do not rise";
    lines.periodic = periodic;
    if (periodic) {
        // One period: poles.size() + 1 simple knots, pole i centred at knot i.
        if (knots.size() != poles + 1 || poles < 3)
            return "a periodic direction needs one more knot than poles";
        for (std::size_t i = 0; i < poles; ++i) {
            if (!(knots[i + 1] > knots[i])) return "a periodic direction with a multiple knot";
            lines.at.push_back(knots[i]);
            lines.crease.push_back(false);
            lines.central.push_back(static_cast<std::uint32_t>(i));
            lines.lower.push_back(kNone), lines.upper.push_back(kNone);
        }
        lines.at.push_back(knots[poles]);
        return nullptr;
    }
    if (knots.size() != poles + 4 || poles < 4) return "a knot vector that does not fit its poles";
    // Next unassigned pole; 0 and 1 already belong to the first line as its central and tangent.
    // With knots 0 0 0 0 1 2 2 2 3 3 3 3 the line at 1 takes pole 2, the crease at 2 takes poles
    // 3, 4 and 5, and the last line takes 6 and 7, which uses up all eight.
    std::uint32_t cursor = 2;
    lines.at.push_back(knots[0]);
    lines.crease.push_back(false);
    lines.central.push_back(0), lines.lower.push_back(kNone), lines.upper.push_back(1);
    for (std::size_t i = 4; i < knots.size() - 4;) {
        std::size_t m = 1;
        while (i + m < knots.size() - 4 && knots[i + m] == knots[i]) ++m;
        lines.at.push_back(knots[i]);
        if (m == 1) {
            lines.crease.push_back(false);
            lines.central.push_back(cursor), lines.lower.push_back(kNone), lines.upper.push_back(kNone);
            cursor += 1;
        } else if (m == 3) {
            // At a triple knot the curve passes through the middle pole and its direction may
            // break there, so the line becomes a crease with a tangent pole of its own on either
            // side.
            lines.crease.push_back(true);
            lines.lower.push_back(cursor), lines.central.push_back(cursor + 1),
                lines.upper.push_back(cursor + 2);
            cursor += 3;
        } else {
            return "an interior knot of multiplicity 2 or more than 3";
        }
        i += m;
    }
    lines.at.push_back(knots.back());
    lines.crease.push_back(false);
    lines.lower.push_back(cursor), lines.central.push_back(cursor + 1), lines.upper.push_back(kNone);
    return nullptr;
}

}  // namespace

// Returns the mesh whose grips are the surface's poles, or nullopt with the reason in `why` if
// that is not null. On success `why` is left as it was.
std::optional<Mesh> fromNurbs(const Nurbs& nurbs, std::string* why) {
    auto refuse = [why](const char* text) -> std::optional<Mesh> {
        if (why) *why = text;
        return std::nullopt;
    };
    if (nurbs.poles.size() != std::size_t{nurbs.uCount} * nurbs.vCount ||
        (!nurbs.weights.empty() && nurbs.weights.size() != nurbs.poles.size()))
        return refuse("the poles and weights do not match the knots");
    for (const double w : nurbs.weights)
        if (!(w > 0) || !std::isfinite(w)) return refuse("a weight that is not positive");
    // Homogeneous poles, rows along u.
    std::vector<Row> rows(nurbs.vCount, Row(nurbs.uCount));
    for (std::uint32_t j = 0; j < nurbs.vCount; ++j)
        for (std::uint32_t i = 0; i < nurbs.uCount; ++i) {
            const std::size_t at = std::size_t{j} * nurbs.uCount + i;
            const double w = nurbs.weights.empty() ? 1.0 : nurbs.weights[at];
            const auto& p = nurbs.poles[at];
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                return refuse("a pole that is not finite");
            // Stored premultiplied by the weight, since knot insertion is linear in this form; the
            // grips later take these four numbers unchanged.
            rows[j][i] = {p[0] * w, p[1] * w, p[2] * w, w};
        }
    std::vector<double> uKnots = nurbs.uKnots, vKnots = nurbs.vKnots;
    auto transpose = [](const std::vector<Row>& in) {
        std::vector<Row> out(in.empty() ? 0 : in[0].size(), Row(in.size()));
        for (std::size_t j = 0; j < in.size(); ++j)
            for (std::size_t i = 0; i < in[j].size(); ++i) out[i][j] = in[j][i];
        return out;
    };
    if (!nurbs.uPeriodic) {
        if (uKnots.size() != std::size_t{nurbs.uCount} + 4 || nurbs.uCount < 4)
            return refuse("the u knots do not fit the poles");
        clamp(uKnots, rows);
    }
    // Knot insertion works along rows, so the v direction is clamped on the transposed poles and
    // turned back.
    if (!nurbs.vPeriodic) {
        if (vKnots.size() != std::size_t{nurbs.vCount} + 4 || nurbs.vCount < 4)
            return refuse("the v knots do not fit the poles");
        std::vector<Row> columns = transpose(rows);
        clamp(vKnots, columns);
        rows = transpose(columns);
    }
    Lines lu, lv;
    if (const char* bad = linesOf(uKnots, rows[0].size(), nurbs.uPeriodic, lu)) return refuse(bad);
    if (const char* bad = linesOf(vKnots, rows.size(), nurbs.vPeriodic, lv)) return refuse(bad);
    // Face (a, b) gets id b * nu + a and vertex (a, b) id b * cu + a. The grip search below
    // decodes ids by these rules, so the loops must keep this order.
    const auto nu = static_cast<std::uint32_t>(lu.at.size() - 1),
               nv = static_cast<std::uint32_t>(lv.at.size() - 1);
    const std::uint32_t cu = lu.periodic ? nu : nu + 1, cv = lv.periodic ? nv : nv + 1;
    auto pole = [&](std::uint32_t i, std::uint32_t j) { return rows[j][i]; };
    Mesh mesh;
    for (std::uint32_t b = 0; b < cv; ++b)
        for (std::uint32_t a = 0; a < cu; ++a) {
            const std::uint32_t id = mesh.addVertex({0, 0, 0, 1});
            mesh.grips[mesh.vertices[id].grip].point = pole(lu.central[a], lv.central[b]);
        }
    auto at = [&](std::uint32_t a, std::uint32_t b) { return (b % cv) * cu + (a % cu); };
    for (std::uint32_t b = 0; b < nv; ++b)
        for (std::uint32_t a = 0; a < nu; ++a) {
            // The knot spans become the intervals of the face's edges, in the order of its
            // corners: u, v, u, v.
            const double du = lu.at[a + 1] - lu.at[a], dv = lv.at[b + 1] - lv.at[b];
            mesh.addFace({at(a, b), at(a + 1, b), at(a + 1, b + 1), at(a, b + 1)}, {true, true, true, true},
                         {du, dv, du, dv});
        }
    for (std::uint32_t b = 0; b < cv; ++b)
        for (std::uint32_t a = 0; a < cu; ++a) {
            for (const auto& [t, h] :
                 {std::pair{at(a, b), at(a, b + 1)}, std::pair{at(a, b), at(a + 1, b)}}) {
                const bool vertical = h == at(a, b + 1);
                if ((vertical && (b + 1 >= cv && !lv.periodic)) ||
                    (!vertical && (a + 1 >= cu && !lu.periodic)))
                    continue;
                const bool crease = vertical ? lu.crease[a] : lv.crease[b];
                // A border edge may have its link in one direction only, so both are tried.
                const std::uint32_t l =
                    mesh.findLink(t, h) != kNone ? mesh.findLink(t, h) : mesh.findLink(h, t);
                if (crease && l != kNone) mesh.edges[mesh.links[l].edge].crease = true;
            }
        }
    // The extraction says which tangent and twist grips it looks for; each is the pole beside its vertex on
    // the side of the face that its key's link belongs to.
    const Extraction probe = extract(mesh);
    // The needs were listed before any tangent grip was added, so one may already be filled by the
    // time it is reached; it is then skipped.
    for (const GripNeed& need : probe.needs) {
        if (mesh.findGrip(need.role, need.key) != kNone) continue;
        const Link& link = mesh.links[gripKeyLink(need.key)];
        const std::uint32_t face = link.face, fa = face % nu, fb = face / nu;
        const std::uint32_t a = need.vertex % cu, b = need.vertex / cu;
        // An edge whose two vertices share a column runs along v.
        const bool vertical = mesh.edgeVertices(link.edge)[0] % cu == mesh.edgeVertices(link.edge)[1] % cu;
        // The face lies above or to the right of the vertex when its index is the vertex's own.
        const std::uint32_t uSide = fa == a ? lu.upper[a] : lu.lower[a];
        std::uint32_t vSide = fb == b ? lv.upper[b] : lv.lower[b];
        std::uint32_t pu = lu.central[a], pv = lv.central[b];
        if (need.role == GripRole::kTwist) {
            // A twist grip is one pole away in both directions. A tangent grip moves in one,
            // across the edge of its key: an edge along v steps in u, an edge along u steps in v.
            // On the crease of the eight-pole example, face 1 selects pole 3 and face 2 pole 5.
            pu = uSide, pv = vSide;
        } else if (vertical) {
            pu = uSide;
        } else {
            pv = vSide;
        }
        // Simple interior lines and periodic lines have no side poles, so a need that reaches for
        // one there refuses the whole surface.
        if (pu == kNone || pv == kNone) return refuse("a tangent grip without its pole");
        mesh.grips[mesh.addGrip(need.vertex, need.role, need.key, pole(pu, pv))].smart = false;
    }
    return mesh;
}

}  // namespace tsengine
