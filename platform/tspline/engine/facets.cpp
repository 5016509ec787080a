#include "platform/tspline/engine/facets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>

namespace tsengine {

namespace {

using V = std::array<double, 3>;
using P2 = std::array<double, 2>;

constexpr double kEps = 1e-9;

V sub(const V& a, const V& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V cross(const V& a, const V& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const V& a, const V& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const V& a) { return std::sqrt(dot(a, a)); }

/// Cubic Bernstein values and their first two derivatives at x.
struct Basis {
    std::array<double, 4> b, d1, d2;
    explicit Basis(double x) {
        const double y = 1 - x;
        b = {y * y * y, 3 * x * y * y, 3 * x * x * y, x * x * x};
        d1 = {-3 * y * y, 3 * y * y - 6 * x * y, 6 * x * y - 3 * x * x, 3 * x * x};
        d2 = {6 * y, -12 * y + 6 * x, 6 * y - 12 * x, 6 * x};
    }
};

/// A point of a patch with its derivatives to the second order, Cartesian.
struct Jet {
    V p, du, dv, duu, duv, dvv;
};

Jet jetOf(const Patch& patch, double u, double v) {
    const Basis bu(u), bv(v);
    std::array<double, 4> h{}, hu{}, hv{}, huu{}, huv{}, hvv{};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t k = 0; k < 4; ++k) {
                const double q = patch.points[r * 4 + c][k];
                h[k] += bu.b[c] * bv.b[r] * q;
                hu[k] += bu.d1[c] * bv.b[r] * q;
                hv[k] += bu.b[c] * bv.d1[r] * q;
                huu[k] += bu.d2[c] * bv.b[r] * q;
                huv[k] += bu.d1[c] * bv.d1[r] * q;
                hvv[k] += bu.b[c] * bv.d2[r] * q;
            }
    Jet j;
    const double w = h[3];
    for (std::size_t k = 0; k < 3; ++k) {
        j.p[k] = h[k] / w;
        j.du[k] = (hu[k] - hu[3] * j.p[k]) / w;
        j.dv[k] = (hv[k] - hv[3] * j.p[k]) / w;
    }
    for (std::size_t k = 0; k < 3; ++k) {
        j.duu[k] = (huu[k] - 2 * hu[3] * j.du[k] - huu[3] * j.p[k]) / w;
        j.dvv[k] = (hvv[k] - 2 * hv[3] * j.dv[k] - hvv[3] * j.p[k]) / w;
        j.duv[k] = (huv[k] - hu[3] * j.dv[k] - hv[3] * j.du[k] - huv[3] * j.p[k]) / w;
    }
    return j;
}

/// The products of the two bases at a point of a patch, by point of the patch (u fastest): what its point and
/// first derivatives weigh each control point by.
struct Weights {
    std::array<double, 16> b, du, dv;
};

Weights weightsAt(double u, double v) {
    const Basis bu(u), bv(v);
    Weights w;
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c) {
            w.b[r * 4 + c] = bu.b[c] * bv.b[r];
            w.du[r * 4 + c] = bu.d1[c] * bv.b[r];
            w.dv[r * 4 + c] = bu.b[c] * bv.d1[r];
        }
    return w;
}

/// A point of a patch with its first derivatives, Cartesian: `jetOf`'s, to the last bit.
Jet tangentsOf(const Patch& patch, const Weights& w) {
    std::array<double, 4> h{}, hu{}, hv{};
    for (std::size_t i = 0; i < 16; ++i)
        for (std::size_t k = 0; k < 4; ++k) {
            const double q = patch.points[i][k];
            h[k] += w.b[i] * q;
            hu[k] += w.du[i] * q;
            hv[k] += w.dv[i] * q;
        }
    Jet j{};
    for (std::size_t k = 0; k < 3; ++k) {
        j.p[k] = h[k] / h[3];
        j.du[k] = (hu[k] - hu[3] * j.p[k]) / h[3];
        j.dv[k] = (hv[k] - hv[3] * j.p[k]) / h[3];
    }
    return j;
}

/// The patch of a square that holds (s, t) of the square, and where in it.
const Patch* patchAt(const FacePatches& face, std::uint32_t sector, double s, double t, double& u,
                     double& v) {
    const Patch* best = nullptr;
    for (const Patch& p : face.patches)
        if (p.sector == sector && s >= p.u0 - kEps && s <= p.u1 + kEps && t >= p.v0 - kEps &&
            t <= p.v1 + kEps) {
            best = &p;
            break;
        }
    if (!best) return nullptr;
    u = std::clamp((s - best->u0) / (best->u1 - best->u0), 0.0, 1.0);
    v = std::clamp((t - best->v0) / (best->v1 - best->v0), 0.0, 1.0);
    return best;
}

struct Sampled {
    V point{}, normal{};
    double k1 = 0, k2 = 0;
};

/// The point of a square at (s, t) with its unit normal and principal curvatures.
std::optional<Sampled> sampleAt(const FacePatches& face, std::uint32_t sector, double s, double t) {
    double u = 0, v = 0;
    const Patch* patch = patchAt(face, sector, s, t, u, v);
    if (!patch) return std::nullopt;
    Jet j = jetOf(*patch, u, v);
    V n = cross(j.du, j.dv);
    if (norm(n) <= 1e-14 * std::max(1.0, dot(j.du, j.du) + dot(j.dv, j.dv))) {
        // A collapsed side: the normal of a point just inside.
        const Jet in = jetOf(*patch, u + (0.5 - u) * 1e-6, v + (0.5 - v) * 1e-6);
        n = cross(in.du, in.dv);
        const V p = j.p;
        j = in;
        j.p = p;
    }
    const double len = norm(n);
    Sampled out;
    out.point = j.p;
    if (len > 0) out.normal = {n[0] / len, n[1] / len, n[2] / len};
    const double E = dot(j.du, j.du), F = dot(j.du, j.dv), G = dot(j.dv, j.dv);
    const double L = dot(j.duu, out.normal), M = dot(j.duv, out.normal), N = dot(j.dvv, out.normal);
    const double det = E * G - F * F;
    if (det > 0) {
        const double H = (E * N - 2 * F * M + G * L) / (2 * det), K = (L * N - M * M) / det;
        const double root = std::sqrt(std::max(0.0, H * H - K));
        out.k1 = H + root;
        out.k2 = H - root;
    }
    return out;
}

/// The sorted distinct bounds of a square's patches along one direction, and the largest count of segments
/// each span needs.
std::vector<std::pair<double, std::uint32_t>> spans(const FacePatches& face, std::uint32_t sector,
                                                    bool alongU,
                                                    const std::function<std::uint32_t(const Patch&)>& need) {
    std::set<double> bounds;
    for (const Patch& p : face.patches)
        if (p.sector == sector) {
            bounds.insert(alongU ? p.u0 : p.v0);
            bounds.insert(alongU ? p.u1 : p.v1);
        }
    // Merge bounds closer than the tolerance of knot lines.
    std::vector<double> b;
    for (const double x : bounds)
        if (b.empty() || x - b.back() > kEps) b.push_back(x);
    std::vector<std::pair<double, std::uint32_t>> out;
    for (std::size_t i = 0; i + 1 < b.size(); ++i) {
        std::uint32_t n = 1;
        for (const Patch& p : face.patches)
            if (p.sector == sector) {
                const double lo = alongU ? p.u0 : p.v0, hi = alongU ? p.u1 : p.v1;
                if (lo <= b[i] + kEps && hi >= b[i + 1] - kEps) n = std::max(n, need(p));
            }
        out.push_back({b[i], n});
    }
    if (!b.empty()) out.push_back({b.back(), 0});
    return out;
}

/// Samples of [0, 1] from the spans, with at least `least` segments in all.
std::vector<double> samplesOf(std::vector<std::pair<double, std::uint32_t>> spans, std::uint32_t least) {
    std::uint32_t total = 0;
    for (const auto& s : spans) total += s.second;
    if (total < least && total > 0) {
        const std::uint32_t scale = (least + total - 1) / total;
        for (auto& s : spans) s.second *= scale;
    }
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < spans.size(); ++i)
        for (std::uint32_t k = 0; k < spans[i].second; ++k)
            out.push_back(spans[i].first + (spans[i + 1].first - spans[i].first) * k / spans[i].second);
    if (!spans.empty()) out.push_back(spans.back().first);
    return out;
}

/// A point of a square's boundary with its place along the boundary, counter-clockwise from (0, 0): side k
/// covers [k, k + 1).
struct BoundaryPoint {
    V point;
    P2 at;
    double place;
};

}  // namespace

bool folds(const Patch& patch, double turn) {
    constexpr int kSteps = 8;
    // Below this share of the patch's largest derivative a derivative is taken for zero: along a side
    // whose cross derivative vanishes (a border whose last two rows of grips coincide, as on a row just
    // extruded) what is left of it is rounding, whose cross product with the other points anywhere.
    constexpr double kVanishing = 1e-9;
    static const std::vector<Weights> kGrid = [] {
        std::vector<Weights> out;
        for (int j = 0; j <= kSteps; ++j)
            for (int i = 0; i <= kSteps; ++i)
                out.push_back(weightsAt(static_cast<double>(i) / kSteps, static_cast<double>(j) / kSteps));
        return out;
    }();
    std::array<Jet, (kSteps + 1) * (kSteps + 1)> jets{};
    double largest = 0;
    for (std::size_t k = 0; k < jets.size(); ++k) {
        jets[k] = tangentsOf(patch, kGrid[k]);
        largest = std::max({largest, norm(jets[k].du), norm(jets[k].dv)});
    }
    std::array<std::optional<V>, (kSteps + 1) * (kSteps + 1)> normals{};
    for (std::size_t k = 0; k < jets.size(); ++k) {
        const Jet& jet = jets[k];
        const V n = cross(jet.du, jet.dv);
        const double length = norm(n);
        if (!(norm(jet.du) > kVanishing * largest) || !(norm(jet.dv) > kVanishing * largest)) continue;
        if (!(length > 1e-12 * norm(jet.du) * norm(jet.dv)) || !std::isfinite(length)) continue;
        normals[k] = V{n[0] / length, n[1] / length, n[2] / length};
    }
    // Each normal against the next one along its row and its column, past points without one: a fold
    // along a line of the grid where a derivative vanishes has its two sides turned against each other.
    const double least = std::cos(turn);
    for (int j = 0; j <= kSteps; ++j)
        for (int i = 0; i <= kSteps; ++i) {
            const auto& a = normals[static_cast<std::size_t>(j * (kSteps + 1) + i)];
            if (!a) continue;
            for (const auto& [di, dj] : {std::pair{1, 0}, std::pair{0, 1}}) {
                int x = i + di, y = j + dj;
                while (x <= kSteps && y <= kSteps && !normals[static_cast<std::size_t>(y * (kSteps + 1) + x)])
                    x += di, y += dj;
                if (x > kSteps || y > kSteps) continue;
                if (dot(*a, *normals[static_cast<std::size_t>(y * (kSteps + 1) + x)]) < least) return true;
            }
        }
    return false;
}

double turnAcross(const Mesh& mesh, const Extraction& extraction, std::uint32_t link, double from, double to,
                  int samples) {
    const std::uint32_t twin = mesh.links[link].twin;
    if (twin == kNone) return 0;
    // The unit normal of a link's face at share t of the link.
    auto normal = [&](std::uint32_t l, double t) -> std::optional<V> {
        const std::uint32_t f = mesh.links[l].face;
        if (mesh.cornerCount(f) != 4) return std::nullopt;
        const auto a = facePosition(mesh, f, mesh.links[l].tail), b = facePosition(mesh, f, mesh.head(l));
        if (!a || !b) return std::nullopt;
        const double u = (*a)[0] + t * ((*b)[0] - (*a)[0]), v = (*a)[1] + t * ((*b)[1] - (*a)[1]);
        for (const Patch& p : extraction.faces[f].patches) {
            if (u < p.u0 - 1e-12 || u > p.u1 + 1e-12 || v < p.v0 - 1e-12 || v > p.v1 + 1e-12) continue;
            const Jet jet = tangentsOf(p, weightsAt(std::clamp((u - p.u0) / (p.u1 - p.u0), 0.0, 1.0),
                                                    std::clamp((v - p.v0) / (p.v1 - p.v0), 0.0, 1.0)));
            const V n = cross(jet.du, jet.dv);
            const double length = norm(n);
            if (!(length > 1e-12 * norm(jet.du) * norm(jet.dv)) || !std::isfinite(length))
                return std::nullopt;
            return V{n[0] / length, n[1] / length, n[2] / length};
        }
        return std::nullopt;
    };
    double worst = 0;
    for (int k = 0; k < samples; ++k) {
        const double t = samples == 1 ? from : from + (to - from) * k / (samples - 1);
        const auto a = normal(link, t), b = normal(twin, 1 - t);
        if (a && b) worst = std::max(worst, std::acos(std::clamp(dot(*a, *b), -1.0, 1.0)));
    }
    return worst;
}

Mesher::Mesher(const Mesh& mesh, const Extraction& extraction, double tolerance)
    : mesh_(mesh), extraction_(extraction), tolerance_(tolerance) {}

std::uint32_t Mesher::segmentsOf(const Patch& patch) const {
    // The second derivative of a cubic Bezier is at most 6 times its largest second difference of control
    // points, and a chord of step h stays within M h^2 / 8 of a curve whose second derivative is at most M;
    // the twist of a cell, at most 9 times its largest mixed difference, bends its diagonal by up to 2 M_uv
    // h^2 / 8.
    auto at = [&](std::size_t r, std::size_t c) {
        const Hpoint& h = patch.points[r * 4 + c];
        return V{h[0] / h[3], h[1] / h[3], h[2] / h[3]};
    };
    double along = 0, twist = 0;
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 2; ++c) {
            along = std::max(along, norm(sub(sub(at(r, c + 2), at(r, c + 1)), sub(at(r, c + 1), at(r, c)))));
            along = std::max(along, norm(sub(sub(at(c + 2, r), at(c + 1, r)), sub(at(c + 1, r), at(c, r)))));
        }
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            twist =
                std::max(twist, norm(sub(sub(at(r + 1, c + 1), at(r + 1, c)), sub(at(r, c + 1), at(r, c)))));
    const double bound = 6 * along + 2 * 9 * twist;
    const double n = std::ceil(std::sqrt(bound / (8 * tolerance_)));
    return static_cast<std::uint32_t>(std::clamp(std::isfinite(n) ? n : 1.0, 1.0, double(kMaxSegments)));
}

namespace {
/// Where fraction f of a link's edge, in the link's direction, lies in a square of its face: for a face of
/// four corners in its square, for an n-gon in the square of the link's corner (f up to 1/2) or of the next
/// corner.
struct LinkPlace {
    std::uint32_t sector;
    P2 at;
};
}  // namespace

const std::vector<Mesher::Sample>& Mesher::edgeSamples(std::uint32_t edge) {
    if (const auto it = edges_.find(edge); it != edges_.end()) return it->second;
    std::vector<Sample>& out = edges_[edge];
    const std::uint32_t link = mesh_.edges[edge].link;
    const std::uint32_t face = mesh_.links[link].face;
    if (face >= extraction_.faces.size() || extraction_.faces[face].patches.empty()) return out;
    const FacePatches& patches = extraction_.faces[face];
    std::function<LinkPlace(double)> place;
    std::uint32_t need = 1;
    if (mesh_.cornerCount(face) == 4) {
        const auto a = facePosition(mesh_, face, mesh_.links[link].tail);
        const auto b = facePosition(mesh_, face, mesh_.head(link));
        if (!a || !b) return out;
        place = [a = *a, b = *b](double f) {
            return LinkPlace{0, {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f}};
        };
        const bool alongU = std::abs((*a)[1] - (*b)[1]) <= kEps;
        const double fixed = alongU ? (*a)[1] : (*a)[0];
        const double length = std::abs(alongU ? (*b)[0] - (*a)[0] : (*b)[1] - (*a)[1]);
        for (const Patch& p : patches.patches) {
            const double f0 = alongU ? p.v0 : p.u0, f1 = alongU ? p.v1 : p.u1;
            if (std::abs(f0 - fixed) > kEps && std::abs(f1 - fixed) > kEps) continue;
            const double width = (alongU ? p.u1 - p.u0 : p.v1 - p.v0) / length;
            need = std::max(need, static_cast<std::uint32_t>(std::ceil(segmentsOf(p) / width - 1e-9)));
        }
    } else {
        const auto loop = mesh_.faceLinks(face);
        const auto k = static_cast<std::uint32_t>(std::find(loop.begin(), loop.end(), link) - loop.begin());
        const auto next = static_cast<std::uint32_t>((k + 1) % loop.size());
        place = [k, next](double f) {
            return f <= 0.5 ? LinkPlace{k, {2 * f, 0}} : LinkPlace{next, {0, 2 * (1 - f)}};
        };
        for (const Patch& p : patches.patches)
            if ((p.sector == k && p.v0 <= kEps) || (p.sector == next && p.u0 <= kEps))
                need = std::max(need,
                                static_cast<std::uint32_t>(std::ceil(
                                    2 * segmentsOf(p) / (p.sector == k ? p.u1 - p.u0 : p.v1 - p.v0) - 1e-9)));
    }
    // Even, so that the middle, where n-gons split their sides, is a sample.
    const std::uint32_t n = std::min<std::uint32_t>(2 * ((need + 1) / 2), 4 * kMaxSegments);
    for (std::uint32_t i = 0; i <= n; ++i) {
        const double f = double(i) / n;
        const LinkPlace at = place(f);
        const auto s = sampleAt(patches, at.sector, at.at[0], at.at[1]);
        if (!s) {
            out.clear();
            return out;
        }
        out.push_back({s->point, f});
    }
    return out;
}

const std::vector<std::array<double, 3>>& Mesher::edge(std::uint32_t edge) {
    if (const auto it = edgePoints_.find(edge); it != edgePoints_.end()) return it->second;
    std::vector<std::array<double, 3>>& out = edgePoints_[edge];
    for (const Sample& s : edgeSamples(edge)) out.push_back(s.point);
    return out;
}

std::optional<FaceMesh> Mesher::face(std::uint32_t face) {
    if (!mesh_.exists(face, Kind::kFace) || face >= extraction_.faces.size() ||
        extraction_.faces[face].patches.empty())
        return std::nullopt;
    const FacePatches& patches = extraction_.faces[face];
    FaceMesh out;
    bool failed = false;
    auto addPoint = [&](std::uint32_t sector, const P2& at, const V* fixed) {
        const auto s = sampleAt(patches, sector, at[0], at[1]);
        if (!s) {
            failed = true;
            return std::uint32_t{0};
        }
        out.positions.push_back(fixed ? *fixed : s->point);
        out.normals.push_back(s->normal);
        out.curvature1.push_back(s->k1);
        out.curvature2.push_back(s->k2);
        return static_cast<std::uint32_t>(out.positions.size() - 1);
    };
    // The samples of a link of this face, in the link's direction, without its last.
    auto linkSamples = [&](std::uint32_t link) {
        const std::uint32_t e = mesh_.links[link].edge;
        std::vector<Sample> s = edgeSamples(e);
        if (mesh_.edges[e].link != link) {
            std::reverse(s.begin(), s.end());
            for (Sample& x : s) x.fraction = 1 - x.fraction;
        }
        return s;
    };
    auto need = [this](const Patch& p) { return segmentsOf(p); };

    // One square: its inner grid, and a zip between the grid's outer ring and the square's boundary.
    auto meshSquare = [&](std::uint32_t sector, const std::vector<BoundaryPoint>& boundary) {
        const std::vector<double> us = samplesOf(spans(patches, sector, true, need), 4);
        const std::vector<double> vs = samplesOf(spans(patches, sector, false, need), 4);
        if (us.size() < 5 || vs.size() < 5 || boundary.size() < 3) {
            failed = true;
            return;
        }
        const std::size_t m = us.size() - 1, n = vs.size() - 1;
        std::vector<std::uint32_t> grid((m - 1) * (n - 1));
        auto node = [&](std::size_t i, std::size_t j) -> std::uint32_t& {
            return grid[(j - 1) * (m - 1) + (i - 1)];
        };
        for (std::size_t j = 1; j < n; ++j)
            for (std::size_t i = 1; i < m; ++i) node(i, j) = addPoint(sector, {us[i], vs[j]}, nullptr);
        for (std::size_t j = 1; j + 1 < n; ++j)
            for (std::size_t i = 1; i + 1 < m; ++i)
                out.quads.push_back({node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)});
        // The ring, counter-clockwise from (1, 1), each node placed where it faces the boundary, so that the
        // zip joins points that lie across from each other. A corner of the ring faces two sides: it comes
        // twice, and the triangle between its two places, which has no area, is left out.
        std::vector<std::pair<std::uint32_t, double>> ring;
        for (std::size_t i = 1; i < m; ++i) ring.push_back({node(i, 1), us[i]});
        for (std::size_t j = 1; j < n; ++j) ring.push_back({node(m - 1, j), 1 + vs[j]});
        for (std::size_t i = m - 1; i >= 1; --i) ring.push_back({node(i, n - 1), 3 - us[i]});
        for (std::size_t j = n - 1; j >= 1; --j) ring.push_back({node(1, j), 4 - vs[j]});
        std::vector<std::pair<std::uint32_t, double>> outer;
        for (const BoundaryPoint& b : boundary) outer.push_back({addPoint(sector, b.at, &b.point), b.place});
        std::size_t i = 0, j = 0;
        const std::size_t no = outer.size(), ni = ring.size();
        auto placeOf = [](const std::vector<std::pair<std::uint32_t, double>>& loop, std::size_t k) {
            return k == loop.size() ? 4 + loop.front().second : loop[k].second;
        };
        auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
            if (a != b && b != c && c != a) out.triangles.push_back({a, b, c});
        };
        while (i < no || j < ni) {
            const std::uint32_t o = outer[i % no].first, r = ring[j % ni].first;
            if (j == ni || (i < no && placeOf(outer, i + 1) <= placeOf(ring, j + 1))) {
                add(o, outer[(i + 1) % no].first, r);
                ++i;
            } else {
                add(o, ring[(j + 1) % ni].first, r);
                ++j;
            }
        }
    };

    const auto links = mesh_.faceLinks(face);
    if (mesh_.cornerCount(face) == 4) {
        std::vector<BoundaryPoint> boundary;
        int side = -1;
        for (const std::uint32_t l : links) {
            if (mesh_.links[l].corner) ++side;
            const auto a = facePosition(mesh_, face, mesh_.links[l].tail);
            const auto b = facePosition(mesh_, face, mesh_.head(l));
            const auto samples = linkSamples(l);
            if (!a || !b || samples.size() < 2) return std::nullopt;
            for (std::size_t k = 0; k + 1 < samples.size(); ++k) {
                const double f = samples[k].fraction;
                const P2 at{(*a)[0] + ((*b)[0] - (*a)[0]) * f, (*a)[1] + ((*b)[1] - (*a)[1]) * f};
                const double along = side == 0   ? at[0]
                                     : side == 1 ? at[1]
                                     : side == 2 ? 1 - at[0]
                                                 : 1 - at[1];
                boundary.push_back({samples[k].point, at, side + std::clamp(along, 0.0, 1.0 - 1e-12)});
            }
        }
        meshSquare(0, boundary);
    } else {
        // An n-gon: a square per corner; the spokes from the sides' middles to the centre are sampled once.
        const std::size_t count = links.size();
        std::uint32_t spoke = 1;
        for (const Patch& p : patches.patches) spoke = std::max(spoke, segmentsOf(p));
        spoke = std::min<std::uint32_t>(std::max<std::uint32_t>(spoke * 2, 4), 4 * kMaxSegments);
        const auto centre = sampleAt(patches, 0, 1, 1);
        if (!centre) return std::nullopt;
        std::vector<std::vector<V>> spokes(count);
        for (std::size_t k = 0; k < count; ++k) {
            const auto samples = linkSamples(links[k]);
            if (samples.size() < 3) return std::nullopt;
            spokes[k].push_back(samples[samples.size() / 2].point);
            for (std::uint32_t j = 1; j < spoke; ++j) {
                const auto s = sampleAt(patches, static_cast<std::uint32_t>(k), 1, double(j) / spoke);
                if (!s) return std::nullopt;
                spokes[k].push_back(s->point);
            }
            spokes[k].push_back(centre->point);
        }
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t before = (k + count - 1) % count;
            std::vector<BoundaryPoint> boundary;
            const auto own = linkSamples(links[k]), previous = linkSamples(links[before]);
            for (std::size_t i = 0; i < own.size() / 2; ++i)
                boundary.push_back(
                    {own[i].point, {2 * own[i].fraction, 0}, std::min(2 * own[i].fraction, 1.0 - 1e-12)});
            for (std::uint32_t j = 0; j < spoke; ++j)
                boundary.push_back({spokes[k][j], {1, double(j) / spoke}, 1 + double(j) / spoke});
            for (std::uint32_t j = 0; j < spoke; ++j)
                boundary.push_back(
                    {spokes[before][spoke - j], {1 - double(j) / spoke, 1}, 2 + double(j) / spoke});
            for (std::size_t i = previous.size() / 2; i + 1 < previous.size(); ++i) {
                const double v = 2 * (1 - previous[i].fraction);
                boundary.push_back({previous[i].point, {0, v}, 3 + std::min(1 - v, 1.0 - 1e-12)});
            }
            meshSquare(static_cast<std::uint32_t>(k), boundary);
        }
    }
    if (failed) return std::nullopt;
    return out;
}

}  // namespace tsengine
