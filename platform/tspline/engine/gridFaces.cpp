#include "platform/tspline/engine/gridFaces.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace tsengine {

namespace {

constexpr int kReach = 3;

// A face seen as a cell of the grid: its face and the link that is its bottom side (along +s).
struct Cell {
    std::uint32_t face = kNone;
    std::uint32_t bottom = kNone;
    explicit operator bool() const { return face != kNone; }
};

class Walker {
public:
    explicit Walker(const Mesh& m) : m_(m) {}
    std::uint32_t next(std::uint32_t l, int times = 1) const {
        for (int i = 0; i < times; ++i) l = m_.links[l].next;
        return l;
    }
    std::uint32_t right(const Cell& c) const { return next(c.bottom, 1); }
    std::uint32_t top(const Cell& c) const { return next(c.bottom, 2); }
    std::uint32_t left(const Cell& c) const { return next(c.bottom, 3); }
    // The neighbour across a side, or none across a border or crease.
    Cell across(std::uint32_t side, int bottomSteps) const {
        const Link& l = m_.links[side];
        if (l.twin == kNone || m_.edges[l.edge].crease) return {};
        const std::uint32_t t = l.twin;
        return {m_.links[t].face, next(t, bottomSteps)};
    }
    Cell rightOf(const Cell& c) const { return c ? across(right(c), 1) : Cell{}; }
    Cell leftOf(const Cell& c) const { return c ? across(left(c), 3) : Cell{}; }
    Cell above(const Cell& c) const { return c ? across(top(c), 0) : Cell{}; }
    Cell below(const Cell& c) const { return c ? across(c.bottom, 2) : Cell{}; }
    double width(const Cell& c) const { return m_.edges[m_.links[c.bottom].edge].interval; }
    double height(const Cell& c) const { return m_.edges[m_.links[right(c)].edge].interval; }

private:
    const Mesh& m_;
};

// One direction of the grid around the face: line positions -3..4 (index + 3), and the border lines.
struct Axis {
    std::array<double, 8> x{};
    int low = -kReach - 1;  ///< the border line at or below 0, or below the reach
    int high = kReach + 2;  ///< the border line at or above 1, or above the reach
    double at(int i) const { return x[static_cast<std::size_t>(i + kReach)]; }
};

struct Function {
    int line;
    bool tangent;
    std::array<double, 5> knots;
    int inward;  ///< for a tangent, +1 or -1
    double d1, d2;
};

// The blending functions of one direction that reach the face's span [x(0), x(1)], by the rule that rays
// record the first two lines they cross and a border pads with its value.
struct Functions {
    std::array<Function, 8> items;
    std::size_t count = 0;
    void push_back(const Function& f) {
        if (count < items.size()) items[count] = f;
        ++count;
    }
    std::size_t size() const { return count; }
    const Function& operator[](std::size_t i) const { return items[i]; }
};

bool functions(const Axis& a, Functions& out) {
    const double lo = a.at(0), hi = a.at(1);
    for (int i = std::max(a.low, -1); i <= std::min(a.high, 2); ++i) {
        const bool outMinus = i == a.low, outPlus = i == a.high;
        double m1 = 0, m2 = 0, p1 = 0, p2 = 0;
        if (!outMinus) {
            m1 = a.at(i - 1);
            if (i - 1 == a.low)
                m2 = m1;
            else if (i - 2 >= -kReach)
                m2 = a.at(i - 2);
            else
                return false;
        }
        if (!outPlus) {
            p1 = a.at(i + 1);
            if (i + 1 == a.high)
                p2 = p1;
            else if (i + 2 <= kReach + 1)
                p2 = a.at(i + 2);
            else
                return false;
        }
        const double p = a.at(i);
        auto reaches = [&](const std::array<double, 5>& k) {
            return k[4] - k[0] > 1e-9 && k[4] > lo + 1e-9 && k[0] < hi - 1e-9;
        };
        if (outMinus) {
            const std::array<double, 5> c{p, p, p, p, p1}, t{p, p, p, p1, p2};
            if (reaches(c)) out.push_back({i, false, c, 0, 0, 0});
            if (reaches(t)) out.push_back({i, true, t, +1, p1 - p, p2 - p1});
        } else if (outPlus) {
            const std::array<double, 5> c{m1, p, p, p, p}, t{m2, m1, p, p, p};
            if (reaches(c)) out.push_back({i, false, c, 0, 0, 0});
            if (reaches(t)) out.push_back({i, true, t, -1, p - m1, m1 - m2});
        } else {
            const std::array<double, 5> c{m2, m1, p, p1, p2};
            if (reaches(c)) out.push_back({i, false, c, 0, 0, 0});
        }
    }
    return true;
}

double smartRatio(double d1, double d2) { return d2 <= 0 ? 1.0 / 3.0 : d1 / (2 * d1 + d2); }

// Grids repeat the same few functions on every span: the coefficients depend only on the knots as seen from
// the span, so they are kept by those, exactly, in a small table of the thread.
std::array<double, 4> cachedBernstein(const std::array<double, 5>& knots, double a, double b) {
    struct Slot {
        std::array<double, 6> key{};
        std::array<double, 4> value{};
        bool used = false;
    };
    thread_local std::array<Slot, 1024> table{};
    std::array<double, 6> key{};
    for (std::size_t i = 0; i < 5; ++i) key[i] = knots[i] - a;
    key[5] = b - a;
    std::size_t h = 1469598103934665603ull;
    for (const double k : key) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &k, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    // Whole numbers leave the low bits of a double empty: fold the high ones down before taking a slot.
    h ^= h >> 29;
    h ^= h >> 47;
    Slot& slot = table[h % table.size()];
    // The shifted knots are exact differences only where they are the same doubles, so a hit is checked whole
    // and gives what the same shifted knots would give.
    if (slot.used && slot.key == key) return slot.value;
    const std::array<double, 5> shifted{key[0], key[1], key[2], key[3], key[4]};
    slot = {key, bernsteinOf(shifted, 0.0, key[5]), true};
    return slot.value;
}

}  // namespace

std::vector<bool> gridFaces(const Mesh& m) {
    const auto nv = m.vertices.size(), nf = m.faces.size();
    // Counted over the links, without walking fans: how many leave each vertex, and whether any of them, or
    // of those that arrive, lies on a border; a crease or a T-junction spoils the vertex.
    std::vector<std::uint8_t> leaving(nv, 0), border(nv, 0), spoilt(nv, 0);
    for (std::uint32_t l = 0; l < m.links.size(); ++l) {
        const Link& link = m.links[l];
        if (!link.live) continue;
        const std::uint32_t head = m.links[link.next].tail;
        leaving[link.tail] = static_cast<std::uint8_t>(std::min(255, leaving[link.tail] + 1));
        if (link.twin == kNone) border[link.tail] = border[head] = 1;
        if (!link.corner || m.edges[link.edge].crease) spoilt[link.tail] = spoilt[head] = 1;
    }
    std::vector<bool> bad(nf, true);
    for (std::uint32_t f = 0; f < nf; ++f) {
        if (!m.faces[f].live) continue;
        std::uint32_t l = m.faces[f].link, n = 0;
        bool ok = true;
        do {
            const std::uint32_t v = m.links[l].tail;
            ok = ok && !spoilt[v] && (border[v] ? leaving[v] <= 2 : leaving[v] == 4);
            l = m.links[l].next;
        } while (l != m.faces[f].link && ++n < 5);
        bad[f] = !ok || n != 3;
    }
    // Three rings through shared vertices: the rays of the vertices that reach a face go that far.
    std::vector<std::uint8_t> badVertex(nv);
    for (int ring = 0; ring < kReach; ++ring) {
        std::fill(badVertex.begin(), badVertex.end(), 0);
        for (std::uint32_t l = 0; l < m.links.size(); ++l)
            if (m.links[l].live && bad[m.links[l].face]) badVertex[m.links[l].tail] = 1;
        for (std::uint32_t l = 0; l < m.links.size(); ++l)
            if (m.links[l].live && badVertex[m.links[l].tail]) bad[m.links[l].face] = true;
    }
    std::vector<bool> out(nf, false);
    for (std::uint32_t f = 0; f < nf; ++f) out[f] = m.faces[f].live && !bad[f];
    return out;
}

bool gridFace(const Mesh& m, const GripIndex& grips, std::uint32_t f, FacePatches& out,
              std::vector<GripNeed>& needs) {
    const Walker w(m);
    const Cell face{f, m.faces[f].link};
    // Column and row lines from walking along the face's row and column.
    auto axis = [&](auto forward, auto backward, auto size) {
        Axis a;
        a.x[kReach] = 0;
        a.x[kReach + 1] = size(face);
        Cell c = face;
        for (int k = 1; k <= kReach; ++k) {
            c = forward(c);
            if (!c) {
                a.high = k;
                for (int j = k + 1; j <= kReach + 1; ++j) a.x[static_cast<std::size_t>(j + kReach)] = a.at(k);
                break;
            }
            a.x[static_cast<std::size_t>(k + 1 + kReach)] = a.at(k) + size(c);
        }
        c = face;
        for (int k = 0; k < kReach; ++k) {
            c = backward(c);
            if (!c) {
                a.low = -k;
                for (int j = -k - 1; j >= -kReach; --j) a.x[static_cast<std::size_t>(j + kReach)] = a.at(-k);
                break;
            }
            a.x[static_cast<std::size_t>(-k - 1 + kReach)] = a.at(-k) - size(c);
        }
        return a;
    };
    const Axis su =
        axis([&](const Cell& c) { return w.rightOf(c); }, [&](const Cell& c) { return w.leftOf(c); },
             [&](const Cell& c) { return w.width(c); });
    const Axis sv = axis([&](const Cell& c) { return w.above(c); }, [&](const Cell& c) { return w.below(c); },
                         [&](const Cell& c) { return w.height(c); });
    Functions fu, fv;
    if (!functions(su, fu) || !functions(sv, fv)) return false;
    // The cells around the face, and the vertices at the grid points -1..2.
    std::array<std::array<Cell, 3>, 3> cells{};
    for (int b = -1; b <= 1; ++b) {
        Cell row = b == 0 ? face : b < 0 ? w.below(face) : w.above(face);
        cells[1][static_cast<std::size_t>(b + 1)] = row;
        cells[0][static_cast<std::size_t>(b + 1)] = w.leftOf(row);
        cells[2][static_cast<std::size_t>(b + 1)] = w.rightOf(row);
    }
    auto cell = [&](int a, int b) -> Cell {
        if (a < -1 || a > 1 || b < -1 || b > 1) return {};
        return cells[static_cast<std::size_t>(a + 1)][static_cast<std::size_t>(b + 1)];
    };
    auto vertexAt = [&](int i, int j) -> std::uint32_t {
        if (const Cell c = cell(i, j)) return m.links[c.bottom].tail;
        if (const Cell c = cell(i - 1, j)) return m.links[w.right(c)].tail;
        if (const Cell c = cell(i, j - 1)) return m.links[w.left(c)].tail;
        if (const Cell c = cell(i - 1, j - 1)) return m.links[w.top(c)].tail;
        return kNone;
    };
    auto central = [&](int i, int j) -> std::optional<Hpoint> {
        const std::uint32_t v = vertexAt(i, j);
        if (v == kNone) return std::nullopt;
        return m.grips[m.vertices[v].grip].point;
    };
    // The key of a tangent grip: the border link at the vertex on the inner side, the one leaving the vertex
    // where there is one. A link of the window that ends at the vertex leads to it: on a straight border the
    // next border link goes on along the same line.
    auto canonical = [&](std::uint32_t link, std::uint32_t vertex) -> std::uint32_t {
        if (m.links[link].tail == vertex) return gripKey(link, true);
        std::uint32_t x = m.links[link].next;
        for (std::size_t guard = 0; m.links[x].twin != kNone && guard <= m.links.size(); ++guard)
            x = m.links[m.links[x].twin].next;
        if (m.vertexLinks(vertex).size() == 2) return gripKey(x, true);
        return gripKey(link, false);
    };
    auto uKey = [&](const Function& f, int j) -> std::uint32_t {
        const int i = f.line;
        const std::uint32_t v = vertexAt(i, j);
        if (f.inward > 0) {
            if (const Cell c = cell(i, j - 1)) return canonical(w.left(c), v);
            if (const Cell c = cell(i, j)) return canonical(w.left(c), v);
        } else {
            if (const Cell c = cell(i - 1, j)) return canonical(w.right(c), v);
            if (const Cell c = cell(i - 1, j - 1)) return canonical(w.right(c), v);
        }
        return kNone;
    };
    auto vKey = [&](const Function& f, int i) -> std::uint32_t {
        const int j = f.line;
        const std::uint32_t v = vertexAt(i, j);
        if (f.inward > 0) {
            if (const Cell c = cell(i, j)) return canonical(c.bottom, v);
            if (const Cell c = cell(i - 1, j)) return canonical(c.bottom, v);
        } else {
            if (const Cell c = cell(i - 1, j - 1)) return canonical(w.top(c), v);
            if (const Cell c = cell(i, j - 1)) return canonical(w.top(c), v);
        }
        return kNone;
    };
    auto mix = [](const Hpoint& a, const Hpoint& b, double t) {
        Hpoint r{};
        for (std::size_t c = 0; c < 4; ++c) r[c] = a[c] + t * (b[c] - a[c]);
        return r;
    };
    auto resolve = [&](std::uint32_t vertex, GripRole role, std::uint32_t key,
                       const std::optional<Hpoint>& derived) -> std::optional<Hpoint> {
        needs.push_back({vertex, role, key, derived});
        const std::uint32_t g = grips.find(role, key);
        if (g != kNone && !m.grips[g].smart) return m.grips[g].point;
        return derived;
    };
    std::array<std::array<double, 4>, 8> bu{}, bv{};
    if (fu.size() > 8 || fv.size() > 8) return false;
    for (std::size_t k = 0; k < fu.size(); ++k) bu[k] = cachedBernstein(fu[k].knots, su.at(0), su.at(1));
    for (std::size_t k = 0; k < fv.size(); ++k) bv[k] = cachedBernstein(fv[k].knots, sv.at(0), sv.at(1));
    // The grips of each pair of functions, then the patch as the product of the two directions.
    std::array<std::array<Hpoint, 8>, 8> grip{};
    for (std::size_t a = 0; a < fu.size(); ++a)
        for (std::size_t b = 0; b < fv.size(); ++b) {
            const Function &x = fu[a], &y = fv[b];
            const std::uint32_t v = vertexAt(x.line, y.line);
            const auto p0 = central(x.line, y.line);
            if (v == kNone || !p0) return false;
            std::optional<Hpoint> g;
            if (!x.tangent && !y.tangent) {
                g = p0;
            } else if (x.tangent && !y.tangent) {
                const auto p1 = central(x.line + x.inward, y.line);
                g = resolve(v, GripRole::kTangent, uKey(x, y.line),
                            p1 ? std::optional(mix(*p0, *p1, smartRatio(x.d1, x.d2))) : std::nullopt);
            } else if (!x.tangent && y.tangent) {
                const auto p1 = central(x.line, y.line + y.inward);
                g = resolve(v, GripRole::kTangent, vKey(y, x.line),
                            p1 ? std::optional(mix(*p0, *p1, smartRatio(y.d1, y.d2))) : std::nullopt);
            } else {
                const auto ps = central(x.line + x.inward, y.line), pt = central(x.line, y.line + y.inward);
                const auto pst = central(x.line + x.inward, y.line + y.inward);
                std::optional<Hpoint> derived;
                if (ps && pt && pst) {
                    const double s = smartRatio(x.d1, x.d2), t = smartRatio(y.d1, y.d2);
                    Hpoint twist{};
                    for (std::size_t c = 0; c < 4; ++c)
                        twist[c] = (*p0)[c] + s * ((*ps)[c] - (*p0)[c]) + t * ((*pt)[c] - (*p0)[c]) +
                                   s * t * ((*pst)[c] - (*ps)[c] - (*pt)[c] + (*p0)[c]);
                    derived = twist;
                }
                g = resolve(v, GripRole::kTwist, uKey(x, y.line), derived);
            }
            if (!g) return false;
            grip[a][b] = *g;
        }
    std::array<std::array<Hpoint, 4>, 8> rows{};  // for each u function, its v sum at each row
    for (std::size_t a = 0; a < fu.size(); ++a)
        for (std::size_t r = 0; r < 4; ++r)
            for (std::size_t b = 0; b < fv.size(); ++b) {
                const double f = bv[b][r];
                if (f == 0) continue;
                for (std::size_t k = 0; k < 4; ++k) rows[a][r][k] += f * grip[a][b][k];
            }
    Patch patch;
    for (std::size_t a = 0; a < fu.size(); ++a)
        for (std::size_t r = 0; r < 4; ++r)
            for (std::size_t c = 0; c < 4; ++c) {
                const double f = bu[a][c];
                if (f == 0) continue;
                for (std::size_t k = 0; k < 4; ++k) patch.points[r * 4 + c][k] += f * rows[a][r][k];
            }
    out = FacePatches{};
    out.live = true;
    out.patches.push_back(patch);
    for (int j = -1; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i)
            if (const std::uint32_t v = vertexAt(i, j); v != kNone) out.reach[out.reachCount++] = v;
    return true;
}

}  // namespace tsengine
