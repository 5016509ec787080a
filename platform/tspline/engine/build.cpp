#include "platform/tspline/engine/build.h"

#include <cmath>
#include <limits>
#include <map>
#include <numbers>

#include <Eigen/Dense>

namespace tsengine {

namespace {

// No primitive makes more elements than this; counts beyond it would overflow the ids.
constexpr std::uint64_t kMaxFaces = 1u << 24;

bool positive(double x) { return std::isfinite(x) && x > 0; }

Hpoint homogeneous(const std::array<double, 3>& p) { return {p[0], p[1], p[2], 1.0}; }

// A grid of quads; a periodic direction closes on itself. `central(i, j)` places the grip of vertex (i, j).
Mesh grid(std::uint32_t nu, std::uint32_t nv, bool periodicU, bool periodicV,
          const std::function<std::array<double, 3>(std::uint32_t, std::uint32_t)>& central) {
    Mesh mesh;
    const std::uint32_t cu = periodicU ? nu : nu + 1, cv = periodicV ? nv : nv + 1;
    for (std::uint32_t j = 0; j < cv; ++j)
        for (std::uint32_t i = 0; i < cu; ++i) mesh.addVertex(homogeneous(central(i, j)));
    auto at = [&](std::uint32_t i, std::uint32_t j) { return (j % cv) * cu + (i % cu); };
    for (std::uint32_t j = 0; j < nv; ++j)
        for (std::uint32_t i = 0; i < nu; ++i)
            mesh.addFace({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, {true, true, true, true},
                         {1, 1, 1, 1});
    return mesh;
}

// The values of the cubic B-spline basis on `knots` at x (the last span closed).
std::vector<double> basisAt(const std::vector<double>& knots, double x) {
    const std::size_t count = knots.size() - 4;
    std::vector<double> out(count, 0.0);
    for (std::size_t i = 0; i < count; ++i) {
        std::array<double, 4> n{};
        for (std::size_t s = 0; s < 4; ++s) {
            const double a = knots[i + s], b = knots[i + s + 1];
            const bool last = b == knots.back() && a < b;
            n[s] = (a <= x && (x < b || (last && x == b))) ? 1.0 : 0.0;
        }
        for (std::size_t d = 1; d <= 3; ++d)
            for (std::size_t s = 0; s + d <= 3; ++s) {
                const double l = knots[i + s + d] - knots[i + s];
                const double r = knots[i + s + d + 1] - knots[i + s + 1];
                n[s] = (l > 0 ? (x - knots[i + s]) / l * n[s] : 0.0) +
                       (r > 0 ? (knots[i + s + d + 1] - x) / r * n[s + 1] : 0.0);
            }
        out[i] = n[0];
    }
    return out;
}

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
    const Eigen::VectorXd x = a.fullPivLu().solve(b);
    return {x.data(), x.data() + n};
}

}  // namespace

std::array<double, 3> Frame::map(const std::array<double, 3>& p) const {
    std::array<double, 3> out{};
    for (std::size_t k = 0; k < 3; ++k) out[k] = origin[k] + p[0] * x[k] + p[1] * y[k] + p[2] * z[k];
    return out;
}

double ringFactor(std::uint32_t n) { return (2 + std::cos(2 * std::numbers::pi / n)) / 3; }

std::vector<std::vector<double>> clampedLimitWeights(const std::vector<double>& intervals) {
    const std::size_t n = intervals.size();
    std::vector<double> knots(4, 0.0);
    double t = 0;
    std::vector<double> at{0.0};
    for (std::size_t j = 0; j < n; ++j) {
        t += intervals[j];
        at.push_back(t);
        if (j + 1 < n) knots.push_back(t);
    }
    knots.insert(knots.end(), 4, t);
    // The control points as combinations of the centrals.
    std::vector<std::vector<double>> control(n + 3, std::vector<double>(n + 1, 0.0));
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
    if (nu < 1 || nv < 1 || std::uint64_t{nu} * nv > kMaxFaces || !positive(x1 - x0) || !positive(y1 - y0))
        return std::nullopt;
    // Derived end tangents reproduce a line: the centrals at even steps make the square exactly.
    return grid(nu, nv, false, false, [&](std::uint32_t i, std::uint32_t j) {
        return frame.map({x0 + (x1 - x0) * i / nu, y0 + (y1 - y0) * j / nv, 0.0});
    });
}

std::optional<Mesh> buildCylinder(const Frame& frame, double radius, double height, std::uint32_t around,
                                  std::uint32_t along) {
    if (around < 3 || along < 1 || std::uint64_t{around} * along > kMaxFaces || !positive(radius) ||
        !positive(height))
        return std::nullopt;
    const double ring = radius / ringFactor(around);
    return grid(around, along, true, false, [&](std::uint32_t i, std::uint32_t j) {
        const double a = 2 * std::numbers::pi * i / around;
        return frame.map({ring * std::cos(a), ring * std::sin(a), height * j / along});
    });
}

std::optional<Mesh> buildSphere(const Frame& frame, double radius, std::uint32_t around,
                                std::uint32_t poleToPole) {
    if (around < 3 || poleToPole < 2 || std::uint64_t{around} * poleToPole > kMaxFaces || !positive(radius))
        return std::nullopt;
    // Along a meridian the limits of the centrals must lie on the circle: solve for the profile.
    const auto weights = clampedLimitWeights(std::vector<double>(poleToPole, 1.0));
    std::vector<double> rho(poleToPole + 1), z(poleToPole + 1);
    const double k = ringFactor(around);
    for (std::uint32_t j = 0; j <= poleToPole; ++j) {
        const double phi = -std::numbers::pi / 2 + std::numbers::pi * j / poleToPole;
        rho[j] = j == 0 || j == poleToPole ? 0.0 : radius * std::cos(phi) / k;
        z[j] = j == 0 ? -radius : j == poleToPole ? radius : radius * std::sin(phi);
    }
    const auto rhoC = solve(weights, rho), zC = solve(weights, z);
    return grid(around, poleToPole, true, false, [&](std::uint32_t i, std::uint32_t j) {
        const double a = 2 * std::numbers::pi * i / around;
        const double r = j == 0 || j == poleToPole ? 0.0 : rhoC[j];
        return frame.map({r * std::cos(a), r * std::sin(a), zC[j]});
    });
}

std::optional<Mesh> buildTorus(const Frame& frame, double minor, double major, std::uint32_t around,
                               std::uint32_t tube) {
    if (around < 3 || tube < 3 || std::uint64_t{around} * tube > kMaxFaces || !positive(minor) ||
        !positive(major) || !(major > minor))
        return std::nullopt;
    const double k1 = ringFactor(around), k2 = ringFactor(tube);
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
    return blockSurface(nu, nv, nw, [&](int i, int j, int k) {
        return frame.map({low[0] + (high[0] - low[0]) * i / nu, low[1] + (high[1] - low[1]) * j / nv,
                          low[2] + (high[2] - low[2]) * k / nw});
    });
}

std::optional<Mesh> buildQuadball(const Frame& frame, double radius, std::uint32_t n) {
    if (n < 1 || 6 * std::uint64_t{n} * n > kMaxFaces || !positive(radius)) return std::nullopt;
    const int half = static_cast<int>(n);
    (void)half;
    return blockSurface(n, n, n, [&](int i, int j, int k) {
        std::array<double, 3> p{2.0 * i / n - 1, 2.0 * j / n - 1, 2.0 * k / n - 1};
        const double len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (double& c : p) c *= radius / len;
        return frame.map(p);
    });
}

std::optional<Mesh> fromNurbs(const Nurbs& nurbs, std::string* why) {
    auto refuse = [why](const char* text) -> std::optional<Mesh> {
        if (why) *why = text;
        return std::nullopt;
    };
    struct Lines {
        std::vector<double> at;    // distinct knots
        std::vector<bool> crease;  // of each interior line
    };
    auto linesOf = [](const std::vector<double>& knots, std::uint32_t count, Lines& lines) {
        if (knots.size() != count + 4 || count < 4) return false;
        for (std::size_t i = 1; i < knots.size(); ++i)
            if (!(knots[i] >= knots[i - 1]) || !std::isfinite(knots[i])) return false;
        for (std::size_t i = 1; i < 4; ++i)
            if (knots[i] != knots[0] || knots[knots.size() - 1 - i] != knots.back()) return false;
        if (knots[4] == knots[0] || knots[knots.size() - 5] == knots.back()) return false;
        std::size_t i = 3;
        lines.at.push_back(knots[0]);
        lines.crease.push_back(false);
        for (i = 4; i < knots.size() - 4;) {
            std::size_t m = 1;
            while (i + m < knots.size() - 4 && knots[i + m] == knots[i]) ++m;
            if (m != 1) return false;
            lines.at.push_back(knots[i]);
            lines.crease.push_back(false);
            i += m;
        }
        lines.at.push_back(knots.back());
        lines.crease.push_back(false);
        return true;
    };
    Lines lu, lv;
    if (!linesOf(nurbs.uKnots, nurbs.uCount, lu) || !linesOf(nurbs.vKnots, nurbs.vCount, lv))
        return refuse("a NURBS surface that is not a clamped bicubic of simple interior knots");
    if (nurbs.poles.size() != std::size_t{nurbs.uCount} * nurbs.vCount ||
        (!nurbs.weights.empty() && nurbs.weights.size() != nurbs.poles.size()))
        return refuse("the poles and weights do not match the knots");
    const auto nu = static_cast<std::uint32_t>(lu.at.size() - 1),
               nv = static_cast<std::uint32_t>(lv.at.size() - 1);
    auto pole = [&](std::uint32_t i, std::uint32_t j) {
        const std::size_t at = std::size_t{j} * nurbs.uCount + i;
        const double w = nurbs.weights.empty() ? 1.0 : nurbs.weights[at];
        const auto& p = nurbs.poles[at];
        return Hpoint{p[0] * w, p[1] * w, p[2] * w, w};
    };
    // Vertex line a takes the pole row a + 1 inside, the end rows at the borders.
    auto row = [](std::uint32_t a, std::uint32_t lines, std::uint32_t count) {
        return a == 0 ? 0u : a == lines ? count - 1 : a + 1;
    };
    Mesh mesh;
    for (std::uint32_t b = 0; b <= nv; ++b)
        for (std::uint32_t a = 0; a <= nu; ++a) {
            const std::uint32_t id = mesh.addVertex({0, 0, 0, 1});
            mesh.grips[mesh.vertices[id].grip].point =
                pole(row(a, nu, nurbs.uCount), row(b, nv, nurbs.vCount));
        }
    auto at = [&](std::uint32_t a, std::uint32_t b) { return b * (nu + 1) + a; };
    for (std::uint32_t b = 0; b < nv; ++b)
        for (std::uint32_t a = 0; a < nu; ++a) {
            const double du = lu.at[a + 1] - lu.at[a], dv = lv.at[b + 1] - lv.at[b];
            mesh.addFace({at(a, b), at(a + 1, b), at(a + 1, b + 1), at(a, b + 1)}, {true, true, true, true},
                         {du, dv, du, dv});
        }
    // The tangent and twist grips of the border vertices, keyed as the extraction looks them up.
    auto key = [&](std::uint32_t v, std::uint32_t n1, std::uint32_t n2) {
        for (const auto& [t, h] : {std::pair{v, n1}, std::pair{v, n2}, std::pair{n1, v}, std::pair{n2, v}}) {
            if (t == kNone || h == kNone) continue;
            const std::uint32_t l = mesh.findLink(t, h);
            if (l != kNone && mesh.isBarrier(mesh.links[l].edge)) return gripKey(l, t == v);
        }
        return kNone;
    };
    auto neighbour = [&](std::uint32_t a, std::uint32_t b, int da, int db) {
        const long x = static_cast<long>(a) + da, y = static_cast<long>(b) + db;
        if (x < 0 || y < 0 || x > static_cast<long>(nu) || y > static_cast<long>(nv)) return kNone;
        return at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    for (std::uint32_t b = 0; b <= nv; ++b)
        for (std::uint32_t a = 0; a <= nu; ++a) {
            const std::uint32_t v = at(a, b);
            const bool uEnd = a == 0 || a == nu, vEnd = b == 0 || b == nv;
            const std::uint32_t pu = row(a, nu, nurbs.uCount), pv = row(b, nv, nurbs.vCount);
            const std::uint32_t tu = a == 0 ? 1 : nurbs.uCount - 2, tv = b == 0 ? 1 : nurbs.vCount - 2;
            const std::uint32_t uKey = key(v, neighbour(a, b, 0, -1), neighbour(a, b, 0, 1));
            const std::uint32_t vKey = key(v, neighbour(a, b, -1, 0), neighbour(a, b, 1, 0));
            // The surface's own second rows: not smart, so that the patches stay the NURBS.
            if (uEnd) mesh.grips[mesh.addGrip(v, GripRole::kTangent, uKey, pole(tu, pv))].smart = false;
            if (vEnd) mesh.grips[mesh.addGrip(v, GripRole::kTangent, vKey, pole(pu, tv))].smart = false;
            if (uEnd && vEnd) mesh.grips[mesh.addGrip(v, GripRole::kTwist, uKey, pole(tu, tv))].smart = false;
        }
    return mesh;
}

}  // namespace tsengine
