#include "platform/tspline/engine/extraction.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <tuple>

#include "platform/tspline/engine/facets.h"
#include "platform/tspline/engine/gridFaces.h"
#include "platform/tspline/engine/star.h"

namespace tsengine {

namespace {

// ---------------------------------------------------------------------------------------------------------------
// A face's own index space: its first corner at (0, 0), its first side along +s, turning left at each corner.

struct FaceFrame {
    std::vector<std::uint32_t> links;
    std::vector<std::array<double, 2>> start;  ///< where each link starts
    std::vector<int> dir;                      ///< 0 +s, 1 +t, 2 -s, 3 -t
    double width = 0, height = 0;
};

constexpr std::array<std::array<int, 2>, 4> kDirs{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

FaceFrame frameOf(const Mesh& mesh, std::uint32_t face) {
    FaceFrame frame;
    frame.links = mesh.faceLinks(face);
    std::array<double, 2> at{0, 0};
    int dir = 0;
    for (std::size_t i = 0; i < frame.links.size(); ++i) {
        const Link& link = mesh.links[frame.links[i]];
        if (i > 0 && link.corner) dir = (dir + 1) % 4;
        frame.start.push_back(at);
        frame.dir.push_back(dir);
        const double step = mesh.edges[link.edge].interval;
        at[0] += step * kDirs[static_cast<std::size_t>(dir)][0];
        at[1] += step * kDirs[static_cast<std::size_t>(dir)][1];
        if (dir == 0) frame.width += step;
        if (dir == 1) frame.height += step;
    }
    return frame;
}

// A rotation by quarter turns, then a shift: where a face's own coordinates lie in the chart.
struct Placement {
    std::uint32_t face;
    int rot;
    double tx, ty;
    int hops;
};

std::array<double, 2> rotate(int rot, const std::array<double, 2>& p) {
    switch (rot & 3) {
        case 0:
            return p;
        case 1:
            return {-p[1], p[0]};
        case 2:
            return {-p[0], -p[1]};
        default:
            return {p[1], -p[0]};
    }
}

std::array<double, 2> place(const Placement& at, const std::array<double, 2>& p) {
    const auto r = rotate(at.rot, p);
    return {r[0] + at.tx, r[1] + at.ty};
}

// An edge of the chart, along s (horizontal) or t (vertical).
struct Segment {
    double level;        ///< t of a horizontal segment, s of a vertical one
    double from, to;     ///< its extent along the other parameter, from < to
    bool barrier;        ///< a border or crease: rays stop here
    int faceSide;        ///< +1 when its face lies on the side of larger level
    std::uint32_t link;  ///< the mesh link
    /// Laid down by a face that the chart had laid down before at another place or turn (round a star).
    bool copy;
};

struct PlacedVertex {
    std::uint32_t vertex;
    std::array<double, 2> at;
    int hops;
    std::uint32_t link;  ///< an outgoing link of the vertex in the face that first laid it here
    int dir;             ///< the chart's direction of that link
};

using Knots = std::array<double, 5>;

// Why the blending functions at a vertex need not sum to one (see `sumsAreRational`): a T-junction, whose
// lines change the functions of the vertices whose rays count them too; or another vertex that the rules
// leave to the rational form.
constexpr std::uint8_t kAtTJunction = 1, kAtIrregular = 2;
// A crease's free end: its other knot lines end there as at T-junctions, which matters only where they meet
// those of an end across them.
constexpr std::uint8_t kAtCreaseEnd = 4;

// A blending function of the chart: a grip with its two local knot vectors.
struct Blend {
    Hpoint point;
    Knots s, t;
};

class Chart {
public:
    Chart(const Mesh& mesh, const GripIndex& grips, std::vector<FaceFrame>& frames,
          const std::vector<std::uint8_t>& stars, const std::vector<std::uint8_t>& unsummed, bool oddValence,
          std::uint32_t face, int depth)
        : mesh_(&mesh), grips_(&grips), frames_(frames), stars_(stars), unsummed_(unsummed) {
        // Where every inner vertex has four edges the chart runs across creases too: the faces on both sides
        // of a crease then see the functions that run past its ends, however far round its ends the way
        // between them is. Round a vertex of another valence the faces do not tile the plane, and the chart
        // keeps to one side of each crease (near stars the faces that part are subdivided).
        acrossCreases_ = !oddValence;
        build(face, depth, acrossCreases_);
        if (starMet_) {
            walkRing(face);
            walkAll_ = walked_.empty();
            if (walkAll_) {
                farther_.assign(vertices_.size(), false);
                for (std::size_t n = 0; n < vertices_.size(); ++n)
                    for (const PlacedVertex& other : vertices_)
                        if (other.vertex == vertices_[n].vertex && other.hops < vertices_[n].hops)
                            farther_[n] = true;
            }
        }
    }

    /// The chart on a mesh that differs from the one it was made on in the grips' points alone: the places,
    /// segments and rays stand, and the functions take the grips of `mesh`.
    void rebind(const Mesh& mesh, const GripIndex& grips) {
        mesh_ = &mesh;
        grips_ = &grips;
    }

    /// Whether the face has a star for a corner, or an n-gon lies within `hops` faces. The n-gons are found
    /// across the mesh's edges, as the chart runs, and not among the faces placed: round a star a face that
    /// would cover a place already taken is left out of the chart, yet its corners' functions reach ours.
    bool nearIrregular(int hops) const {
        const std::uint32_t face = placed_.front().face;
        for (const std::uint32_t v : mesh_->faceVertices(face))
            if (stars_[v]) return true;
        std::set<std::uint32_t> seen{face};
        std::vector<std::uint32_t> ring{face};
        for (int hop = 0; hop <= hops; ++hop) {
            std::vector<std::uint32_t> next;
            for (const std::uint32_t f : ring) {
                if (mesh_->cornerCount(f) != 4) return true;
                if (hop == hops) continue;
                for (const std::uint32_t l : mesh_->faceLinks(f)) {
                    const Link& link = mesh_->links[l];
                    if (link.twin == kNone || (mesh_->edges[link.edge].crease && !acrossCreases_)) continue;
                    const std::uint32_t other = mesh_->links[link.twin].face;
                    if (seen.insert(other).second) next.push_back(other);
                }
            }
            ring = std::move(next);
        }
        return false;
    }

    /// The blending functions of the vertices within `hops` faces; false when a ray left the chart.
    /// `summed` tells whether the rules promise that they sum to one: not where one of them belongs to a
    /// vertex of `unsummed` or counts a line that ends at one, nor where they meet the free ends of creases
    /// that run across each other.
    bool blends(int hops, double width, double height, std::vector<Blend>& out, std::vector<GripNeed>* needs,
                bool& summed) const {
        summed = true;
        ends_.clear();
        for (const PlacedVertex& pv : vertices_) {
            if (pv.hops > hops) continue;
            // Round a face whose ring is a plain grid only the grid's functions reach it: another vertex
            // here is a copy that the chart laid down on its way round a star.
            if (!walked_.empty() && !walked_[static_cast<std::size_t>(&pv - vertices_.data())].inRing)
                continue;
            // Elsewhere a vertex that the chart laid down at several places reaches the face from the nearest
            // of them: the others are copies laid down on the way round a star.
            if (walkAll_ && farther_[static_cast<std::size_t>(&pv - vertices_.data())]) continue;
            const std::size_t before = out.size(), endsBefore = ends_.size();
            bool loose = false;
            if (!blendsOf(pv, width, height, out, needs, loose)) return false;
            if (out.size() == before) {
                ends_.resize(endsBefore);
                continue;
            }
            if (loose || (unsummed_[pv.vertex] & (kAtTJunction | kAtIrregular))) summed = false;
            if (unsummed_[pv.vertex] & kAtCreaseEnd) ends_.push_back(pv.vertex);
        }
        if (summed && endsAcross()) summed = false;
        return true;
    }

private:
    const FaceFrame& frame(std::uint32_t face) const {
        if (frames_[face].links.empty()) frames_[face] = frameOf(*mesh_, face);
        return frames_[face];
    }

    // Places the faces within `depth` of `face`.
    void build(std::uint32_t face, int depth, bool acrossCreases) {
        std::set<std::tuple<std::uint32_t, int, long long, long long>> seen;
        std::deque<Placement> queue{{face, 0, 0.0, 0.0, 0}};
        auto key = [](const Placement& p) {
            return std::make_tuple(p.face, p.rot & 3, std::llround(p.tx * 1e6), std::llround(p.ty * 1e6));
        };
        seen.insert(key(queue.front()));
        std::map<std::tuple<std::uint32_t, long long, long long>, std::size_t> vertexAt;
        // Where each face was first laid down: round a star a face met again at another place or turn is a
        // copy.
        std::map<std::uint32_t, std::tuple<int, long long, long long>> firstAt;
        std::set<std::pair<long long, long long>> spots;
        // Round a star the faces do not tile the plane: once one is met, a face that would cover a place
        // already taken is left out, so that rays behind the star see one sheet.
        bool& starMet = starMet_;
        std::vector<std::array<double, 4>> taken;
        while (!queue.empty()) {
            const Placement at = queue.front();
            queue.pop_front();
            const FaceFrame& fr = frame(at.face);
            {
                const auto a = place(at, {0, 0}), b = place(at, {fr.width, fr.height});
                const std::array<double, 4> box{std::min(a[0], b[0]), std::min(a[1], b[1]),
                                                std::max(a[0], b[0]), std::max(a[1], b[1])};
                if (!starMet)
                    for (std::uint32_t l = fr.links.front(), n = 0; n < fr.links.size();
                         ++n, l = mesh_->links[l].next)
                        if (stars_[mesh_->links[l].tail]) starMet = true;
                if (starMet) {
                    bool covered = false;
                    for (const auto& t : taken)
                        if (std::min(t[2], box[2]) - std::max(t[0], box[0]) > kEps &&
                            std::min(t[3], box[3]) - std::max(t[1], box[1]) > kEps) {
                            covered = true;
                            break;
                        }
                    if (covered) continue;
                }
                taken.push_back(box);
            }
            placed_.push_back(at);
            const auto where =
                std::make_tuple(at.rot & 3, std::llround(at.tx * 1e6), std::llround(at.ty * 1e6));
            const bool copy = !firstAt.try_emplace(at.face, where).second && firstAt[at.face] != where;
            const std::size_t n = fr.links.size();
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint32_t l = fr.links[i];
                const Link& link = mesh_->links[l];
                const auto a = place(at, fr.start[i]);
                const auto b = place(at, i + 1 < n ? fr.start[i + 1] : fr.start[0]);
                addSegment(a, b, l, copy);
                const auto vkey =
                    std::make_tuple(link.tail, std::llround(a[0] * 1e6), std::llround(a[1] * 1e6));
                const auto spot = std::make_pair(std::llround(a[0] * 1e6), std::llround(a[1] * 1e6));
                if (const auto it = vertexAt.find(vkey); it == vertexAt.end()) {
                    // Round a star another vertex may come to a place already held: the first stays.
                    if (!spots.insert(spot).second && starMet) {
                    } else {
                        vertexAt[vkey] = vertices_.size();
                        vertices_.push_back({link.tail, a, at.hops, l, (fr.dir[i] + at.rot) & 3});
                        sides_.emplace_back();
                    }
                } else {
                    vertices_[it->second].hops = std::min(vertices_[it->second].hops, at.hops);
                }
                if (const auto it = vertexAt.find(vkey); it != vertexAt.end() && !copy) {
                    // The two sides of the face at the vertex, in the chart's directions, and the quarter
                    // round the vertex that the face lies in.
                    auto& known = sides_[it->second];
                    const std::uint32_t back = mesh_->links[mesh_->prev(l)].twin;
                    const int d = (fr.dir[i] + at.rot) & 3,
                              dBack = (fr.dir[i == 0 ? n - 1 : i - 1] + at.rot + 2) & 3;
                    const auto middle = place(at, {fr.width / 2, fr.height / 2});
                    const std::array<int, 2> quarter{middle[0] > a[0] ? 1 : -1, middle[1] > a[1] ? 1 : -1};
                    known.push_back({l, d, quarter});
                    if (back != kNone) known.push_back({back, dBack, quarter});
                }
                if (at.hops >= depth || link.twin == kNone) continue;
                if (mesh_->edges[link.edge].crease && !acrossCreases) {
                    // A T-junction on a crease whose stem lies on the crease's other side: the stem's line
                    // ends on the crease, so rays along the crease cross it there, on this side as on that.
                    if (!link.corner && mesh_->vertexEdges(link.tail).size() > 2) acrossAt(a, b, l, copy);
                    continue;
                }
                // The neighbour across this link: its twin runs from b to a.
                const std::uint32_t twin = link.twin;
                const std::uint32_t other = mesh_->links[twin].face;
                const FaceFrame& of = frame(other);
                const auto j = static_cast<std::size_t>(std::find(of.links.begin(), of.links.end(), twin) -
                                                        of.links.begin());
                const int chartDir = (fr.dir[i] + at.rot) & 3;
                const int rot = ((chartDir + 2) - of.dir[j] + 8) & 3;
                const auto r = rotate(rot, of.start[j]);
                Placement next{other, rot, b[0] - r[0], b[1] - r[1], at.hops + 1};
                if (seen.insert(key(next)).second) queue.push_back(next);
            }
        }
        auto byLevel = [](const Segment& x, const Segment& y) { return x.level < y.level; };
        std::sort(horizontal_.begin(), horizontal_.end(), byLevel);
        std::sort(vertical_.begin(), vertical_.end(), byLevel);
    }

    void addSegment(const std::array<double, 2>& a, const std::array<double, 2>& b, std::uint32_t l,
                    bool copy) {
        const Link& link = mesh_->links[l];
        const bool barrier = link.twin == kNone || mesh_->edges[link.edge].crease;
        // The face lies to the left of the link.
        if (std::abs(a[1] - b[1]) < std::abs(a[0] - b[0])) {
            const int side = b[0] > a[0] ? +1 : -1;
            horizontal_.push_back({a[1], std::min(a[0], b[0]), std::max(a[0], b[0]), barrier, side, l, copy});
        } else {
            const int side = b[1] > a[1] ? -1 : +1;
            vertical_.push_back({a[0], std::min(a[1], b[1]), std::max(a[1], b[1]), barrier, side, l, copy});
        }
    }

    // A line of no length across the segment from a to b, at a: where a line of the other side ends.
    void acrossAt(const std::array<double, 2>& a, const std::array<double, 2>& b, std::uint32_t l,
                  bool copy) {
        if (std::abs(a[1] - b[1]) < std::abs(a[0] - b[0]))
            vertical_.push_back({a[0], a[1], a[1], false, 0, l, copy});
        else
            horizontal_.push_back({a[1], a[0], a[0], false, 0, l, copy});
    }

    struct Walked {
        bool known = false;
        double d1 = 0, d2 = 0;
        bool loose = false;
        std::vector<std::uint32_t> ends;  ///< the free crease ends of the lines it counted
    };
    struct RingVertex {
        bool inRing = false;
        std::array<Walked, 4> rays;  ///< +s, -s, +t, -t
    };

    struct Ray {
        bool escaped = false;
        bool outward = false;           ///< the vertex lies on a barrier that faces away from the ray
        double k1 = 0, k2 = 0;          ///< the first two crossings
        std::uint32_t keyLink = kNone;  ///< for an outward ray, the barrier link that keys the tangent grip
        bool loose = false;             ///< a line it counts ends at a T-junction
        bool copied = false;            ///< a crossing it counts is shown only by copies
    };

    // Where the border turns inward at a vertex (a face missing beside faces that go on), a ray that runs
    // along the border has the surface beside it: it crosses the lines ahead as inside, rather than stop.
    // Seen across the ray, the vertex has a border segment and an inner one.
    bool concaveCorner(const PlacedVertex& pv, int axis) const {
        const auto& across = axis == 0 ? vertical_ : horizontal_;
        const double p = pv.at[static_cast<std::size_t>(axis)];
        const double q = pv.at[static_cast<std::size_t>(1 - axis)];
        bool border = false, inner = false;
        for (auto it = from(across, p - 2 * kEps); it != across.end() && it->level <= p + 2 * kEps; ++it) {
            const Segment& s = *it;
            if (std::abs(s.level - p) > kEps || q < s.from - kEps || q > s.to + kEps) continue;
            if (mesh_->links[s.link].twin == kNone) border = true;
            if (!s.barrier) inner = true;
        }
        return border && inner;
    }

    // The segments along `axis` 0 (vertical) or 1 that hold `q` across them, in their order: the rays from
    // the vertices of one line share them.
    const std::vector<Segment>& across(int axis, double q) const {
        const auto [it, added] = across_.try_emplace({axis, q});
        if (added)
            for (const Segment& s : axis == 0 ? vertical_ : horizontal_)
                if (!(q < s.from - kEps || q > s.to + kEps)) it->second.push_back(s);
        return it->second;
    }

    // The first segment at or above a level.
    static std::vector<Segment>::const_iterator from(const std::vector<Segment>& segs, double level) {
        return std::lower_bound(segs.begin(), segs.end(), level,
                                [](const Segment& s, double x) { return s.level < x; });
    }

    // The ray as the chart gives it, and where the face's ring is a plain grid as the vertex's own line runs
    // in the mesh: round a star the chart lays faces down again in other places and turned, and a ray
    // that runs on past the ring may read those. The chart's value stands where the two agree.
    Ray cast(const PlacedVertex& pv, int axis, int sign) const {
        const std::size_t endsBefore = ends_.size();
        Ray ray = castChart(pv, axis, sign);
        if (!walkAll_ && walked_.empty()) return ray;
        if (&pv < vertices_.data() || &pv >= vertices_.data() + vertices_.size()) return ray;
        const auto n = static_cast<std::size_t>(&pv - vertices_.data());
        const std::size_t r = static_cast<std::size_t>(2 * axis + (sign > 0 ? 0 : 1));
        if (ray.outward) return ray;
        const Walked w = walked_.empty() ? walkFrom(n, axis + (sign > 0 ? 0 : 2)) : walked_[n].rays[r];
        if (!w.known) {
            // A crossing that only faces laid down again elsewhere show is no line of the vertex's own: the
            // face is left to the subdivision.
            if (ray.copied) ray.escaped = true;
            return ray;
        }
        const double p = pv.at[static_cast<std::size_t>(axis)];
        // Where the chart meets a line of the walk, its value stands, to the last bit.
        const bool first = !ray.escaped && std::abs(ray.k1 - (p + sign * w.d1)) <= kEps;
        const bool second = first && std::abs(ray.k2 - (p + sign * w.d2)) <= kEps;
        if (second) return ray;
        const double k1 = first ? ray.k1 : p + sign * w.d1, k2 = p + sign * w.d2;
        ends_.resize(endsBefore);
        ends_.insert(ends_.end(), w.ends.begin(), w.ends.end());
        Ray walked;
        walked.k1 = k1;
        walked.k2 = k2;
        walked.loose = w.loose;
        return walked;
    }

    // The edges of a vertex, turning round its fan from `ref`, whose direction is `refDir`: a quarter turn
    // for each face that has the vertex for a corner, a half for one whose side it parts. Empty where the
    // turns of a closed fan do not make a whole one (a star).
    struct Spoke {
        std::uint32_t edge;
        std::uint32_t other;   ///< the vertex at its other end
        std::uint32_t onward;  ///< a link whose tail is `other`, in a face of the edge
        int onwardDir;         ///< that link's direction
        int dir;
        double interval;
    };
    struct Fan {
        std::vector<Spoke> spokes;
        /// The links whose faces the vertex parts, with the direction into the face.
        std::vector<std::pair<std::uint32_t, int>> parted;
    };
    Fan fanAt(std::uint32_t ref, int refDir) const {
        const Mesh& m = *mesh_;
        Fan fan;
        bool closed = false;
        const std::vector<std::uint32_t> links = m.fanOf(ref, &closed);
        std::vector<int> turn(links.size());
        int angle = 0, refAngle = 0, total = 0;
        bool seen = false;
        for (std::size_t k = 0; k < links.size(); ++k) {
            const int span = m.links[links[k]].corner ? 1 : 2;
            if (k > 0) angle -= span;
            turn[k] = angle;
            total += span;
            if (links[k] == ref) refAngle = angle, seen = true;
        }
        if (!seen || (closed && total != 4) || total > 4) return fan;
        const auto dirOf = [&](int a) { return ((refDir + a - refAngle) % 4 + 4) % 4; };
        for (std::size_t k = 0; k < links.size(); ++k) {
            const Link& l = m.links[links[k]];
            const std::uint32_t next = l.next;
            const int d = dirOf(turn[k]);
            fan.spokes.push_back({l.edge, m.head(links[k]), next, (d + (m.links[next].corner ? 1 : 0)) & 3, d,
                                  m.edges[l.edge].interval});
            if (!l.corner) fan.parted.emplace_back(links[k], dirOf(turn[k] + 1));
        }
        if (!closed) {
            const std::uint32_t in = m.prev(links.front());
            const int d = dirOf(turn.front() + (m.links[links.front()].corner ? 1 : 2));
            fan.spokes.push_back(
                {m.links[in].edge, m.links[in].tail, in, (d + 2) & 3, d, m.edges[m.links[in].edge].interval});
        }
        return fan;
    }

    // A ray walked along the mesh: the crossings so far, each at the distance it lies from the vertex.
    struct Walk {
        std::array<double, 2> d{};
        std::size_t met = 0;
        double reached = 0, last = 0;
        Walked out;
    };

    // An end of a line that a crossing counts.
    void lineEnd(Walk& w, std::uint32_t v) const {
        if (unsummed_[v] & kAtTJunction) w.out.loose = true;
        if (unsummed_[v] & kAtCreaseEnd) w.out.ends.push_back(v);
    }

    // Counts a crossing of lines that end at `ends` (a barrier: the ray stops there).
    void crossing(Walk& w, bool barrier, std::initializer_list<std::uint32_t> ends) const {
        for (const std::uint32_t v : ends) lineEnd(w, v);
        if (w.met == 0 && barrier) {
            w.d = {w.reached, w.reached};
            w.met = 2;
        } else {
            w.d[w.met++] = w.reached;
        }
    }

    // Walks on from a vertex whose edges `fan` gives in the ray's directions, heading `heading`, by the
    // rule: along the vertex's own line; where the line stops at a face that a T-junction parts, across
    // the face to its opposite side, and on through the face beyond or along the line from the vertex met
    // there; each vertex passed whose edges cross the line, and each side crossed, a crossing; a border or a
    // crease there a barrier; behind a star the interval the ray came with again. False where the walk
    // meets what it cannot read (a creased star, a fan that does not turn once round, no face ahead).
    bool walkOn(Walk& w, Fan fan, int heading) const {
        const Mesh& m = *mesh_;
        auto star = [&](std::uint32_t v) { return stars_[v] && !m.onCrease(v); };
        for (int guard = 0; guard < 256; ++guard) {
            if (fan.spokes.empty()) return false;
            const Spoke* ahead = nullptr;
            for (const Spoke& sp : fan.spokes)
                if (sp.dir == heading) ahead = &sp;
            if (ahead) {
                const std::uint32_t x = ahead->other;
                w.reached += ahead->interval;
                w.last = ahead->interval;
                if (star(x)) {
                    crossing(w, false, {x});
                    while (w.met < 2) {
                        w.reached += w.last;
                        crossing(w, false, {});
                    }
                    return true;
                }
                if (stars_[x]) return false;
                Fan next = fanAt(ahead->onward, ahead->onwardDir);
                bool across = false, barrier = false;
                std::vector<std::uint32_t> ends;
                for (const Spoke& sp : next.spokes)
                    if (((sp.dir - heading) & 1) != 0) {
                        across = true;
                        barrier = barrier || m.isBarrier(sp.edge);
                        ends.push_back(sp.other);
                    }
                if (across) {
                    crossing(w, barrier, {x});
                    for (const std::uint32_t v : ends) lineEnd(w, v);
                }
                if (w.met >= 2) return true;
                fan = std::move(next);
                continue;
            }
            std::uint32_t into = kNone;
            for (const auto& [l, d] : fan.parted)
                if (d == heading) into = l;
            if (into == kNone) return false;
            // Across the faces whose sides the ray meets inside them.
            double offset = 0;
            for (int hop = 0;; ++hop) {
                if (hop > 64) return false;
                const std::uint32_t face = m.links[into].face;
                const FaceFrame& fr = frame(face);
                const auto i = static_cast<std::size_t>(std::find(fr.links.begin(), fr.links.end(), into) -
                                                        fr.links.begin());
                if (i == fr.links.size()) return false;
                const int di = fr.dir[i], far = (di + 2) & 3;
                const std::size_t ca = static_cast<std::size_t>(di & 1), ha = 1 - ca;
                std::array<double, 2> p = fr.start[i];
                p[0] += offset * kDirs[static_cast<std::size_t>(di)][0];
                p[1] += offset * kDirs[static_cast<std::size_t>(di)][1];
                std::size_t j = fr.links.size();
                double u = 0;
                for (std::size_t k = 0; k < fr.links.size(); ++k) {
                    if (fr.dir[k] != far) continue;
                    const double along = (p[ca] - fr.start[k][ca]) * kDirs[static_cast<std::size_t>(far)][ca];
                    if (along > -kEps && along < m.edges[m.links[fr.links[k]].edge].interval - kEps) {
                        j = k, u = along;
                        break;
                    }
                }
                if (j == fr.links.size()) return false;
                const std::uint32_t lj = fr.links[j];
                const double len = m.edges[m.links[lj].edge].interval;
                w.last = std::abs(fr.start[j][ha] - p[ha]);
                w.reached += w.last;
                if (u <= kEps) {
                    // A vertex of the far side, which the face has not for a corner: the ray goes on from it.
                    if (m.links[lj].corner) return false;
                    const std::uint32_t before = m.prev(lj);
                    crossing(w, m.isBarrier(m.links[lj].edge) || m.isBarrier(m.links[before].edge),
                             {m.links[lj].tail, m.head(lj), m.links[before].tail});
                    if (w.met >= 2) return true;
                    fan = fanAt(lj, (heading + 1) & 3);
                    break;
                }
                crossing(w, m.isBarrier(m.links[lj].edge), {m.links[lj].tail, m.head(lj)});
                if (w.met >= 2) return true;
                into = m.links[lj].twin;
                if (into == kNone) return false;
                offset = len - u;
            }
        }
        return false;
    }

    // Walks on from the tail of link `l` along it, heading `heading`, and gives the ray if it ends.
    Walked walkAlong(Walk& w, std::uint32_t l, int heading) const {
        const Mesh& m = *mesh_;
        Fan start;
        const std::uint32_t onward = m.links[l].next;
        start.spokes.push_back({m.links[l].edge, m.head(l), onward,
                                (heading + (m.links[onward].corner ? 1 : 0)) & 3, heading,
                                m.edges[m.links[l].edge].interval});
        if (!walkOn(w, std::move(start), heading)) return {};
        return ended(w);
    }

    static Walked ended(Walk& w) {
        w.out.known = true;
        w.out.d1 = w.d[0];
        w.out.d2 = w.d[1];
        return w.out;
    }

    // The ray of a vertex of the chart in direction `dir` (0 +s, 1 +t, 2 -s, 3 -t), walked from the faces
    // that laid it down. A star's own lines are those of the faces that laid it down in the quarter round it
    // that faces the chart's face (both quarters on a side where the star lies level with the face's middle)
    // and agree; behind it the ray repeats the interval of its line on the other side. The faces of the other
    // quarters lay the star's edges down in other directions (round a star of three faces one edge takes
    // two), and which of them the chart lays down first depends on the order in which it meets them: a face
    // and its mirror image had read a star's lines off different quarters, and one of them had been left to
    // the subdivision where the other was not.
    Walked walkFrom(std::size_t n, int dir) const {
        const PlacedVertex& pv = vertices_[n];
        const Mesh& m = *mesh_;
        Walk w;
        if (stars_[pv.vertex]) {
            if (m.onCrease(pv.vertex)) return {};
            const FaceFrame& own = frame(placed_.front().face);
            std::array<int, 2> facing{};
            for (std::size_t a = 0; a < 2; ++a) {
                const double towards = (a == 0 ? own.width : own.height) / 2 - pv.at[a];
                facing[a] = std::abs(towards) <= kEps ? 0 : towards > 0 ? 1 : -1;
            }
            std::array<std::uint32_t, 4> side{kNone, kNone, kNone, kNone};
            std::array<bool, 4> clash{};
            for (const auto& [l, d, quarter] : sides_[n]) {
                if ((facing[0] != 0 && quarter[0] != facing[0]) ||
                    (facing[1] != 0 && quarter[1] != facing[1]))
                    continue;
                const auto k = static_cast<std::size_t>(d);
                if (side[k] != kNone && side[k] != l) clash[k] = true;
                side[k] = l;
                for (std::size_t o = 0; o < 4; ++o)
                    if (o != k && side[o] == l) clash[k] = clash[o] = true;
            }
            const auto k = static_cast<std::size_t>(dir), back = static_cast<std::size_t>((dir + 2) & 3);
            if (clash[k]) return {};
            if (side[k] != kNone) return walkAlong(w, side[k], dir);
            if (side[back] == kNone || clash[back]) return {};
            const double d = m.edges[m.links[side[back]].edge].interval;
            w.d = {d, 2 * d};
            return ended(w);
        }
        if (!walkOn(w, fanAt(pv.link, pv.dir), dir)) return {};
        return ended(w);
    }

    // Walks from `at` along +axis (sign +1) or -axis (sign -1); axis 0 is s.
    //
    // A crease is a knot line of multiplicity three: the line and the lines of its tangent grips a vanishing
    // distance to each side, which end on the lines across its ends. So a crease segment at a level counts
    // wherever it holds the ray's point, its ends included: at the vertex itself it makes the functions
    // clamped to both sides, and ahead it stops the ray. Segments at one level are judged together, so a
    // ray that meets a crease at one of its vertices stops there, and one that runs along a crease crosses
    // only the lines across it. Where a crease turns, its vertex is clamped both ways; the functions on the
    // inner side of the turn then do not sum to one, and the rational form divides by their sum.
    Ray castChart(const PlacedVertex& pv, int axis, int sign) const {
        const double p = pv.at[static_cast<std::size_t>(axis)];
        const double q = pv.at[static_cast<std::size_t>(1 - axis)];
        // Only the segments across the ray's line count below.
        const auto& segs = across(axis, q);
        Ray ray;
        // On a barrier through the vertex whose face lies behind the ray.
        for (auto it = from(segs, p - 2 * kEps); it != segs.end() && it->level <= p + 2 * kEps; ++it) {
            const Segment& s = *it;
            if (std::abs(s.level - p) > kEps || q < s.from - kEps || q > s.to + kEps || !s.barrier) continue;
            // A crease has a face on both sides, whether or not the chart holds the other one.
            const std::uint32_t behind = s.faceSide == -sign ? s.link : mesh_->links[s.link].twin;
            if (behind == kNone) continue;
            ray.outward = true;
            const bool atTail = mesh_->links[behind].tail == pv.vertex;
            if (atTail || ray.keyLink == kNone) ray.keyLink = gripKey(behind, atTail);
        }
        if (ray.outward && concaveCorner(pv, axis)) ray.outward = false;
        // The lines ahead in the order of their distance (the segments lie by level), up to the second.
        std::array<std::pair<double, bool>, 2> levels{};
        std::array<bool, 2> genuine{};
        std::size_t met = 0;
        auto counted = [&](const Segment& s) {
            const std::uint32_t a = mesh_->links[s.link].tail, b = mesh_->head(s.link);
            if ((unsummed_[a] | unsummed_[b]) & kAtTJunction) ray.loose = true;
            for (const std::uint32_t v : {a, b})
                if (unsummed_[v] & kAtCreaseEnd) ends_.push_back(v);
        };
        auto meet = [&](const Segment& s) {
            if (q < s.from - kEps || q > s.to + kEps) return false;
            const double d = (s.level - p) * sign;
            if (d <= kEps) return false;
            if (met > 0 && d - levels[met - 1].first <= kEps) {
                levels[met - 1].second = levels[met - 1].second || s.barrier;
                genuine[met - 1] = genuine[met - 1] || !s.copy;
                counted(s);
                return false;
            }
            if (met == 2 || (met == 1 && levels[0].second)) return true;
            genuine[met] = !s.copy;
            levels[met++] = {d, s.barrier};
            counted(s);
            return false;
        };
        if (sign > 0) {
            for (auto it = from(segs, p); it != segs.end(); ++it)
                if (meet(*it)) break;
        } else {
            for (auto it = from(segs, p + 2 * kEps); it != segs.begin();)
                if (meet(*--it)) break;
        }
        if (met == 0) {
            ray.escaped = true;
            return ray;
        }
        ray.k1 = p + sign * levels[0].first;
        ray.copied = !genuine[0];
        if (levels[0].second) {
            ray.k2 = ray.k1;
            return ray;
        }
        if (met < 2) {
            ray.escaped = true;
            return ray;
        }
        ray.k2 = p + sign * levels[1].first;
        ray.copied = ray.copied || !genuine[1];
        return ray;
    }

    // A ray depends on the chart alone: each is cast once, and asked again it gives what it met as before,
    // the free crease ends that it counted included.
    struct CastRay {
        Ray ray;
        std::vector<std::uint32_t> ends;
        bool done = false;
    };
    Ray rayOf(const PlacedVertex& pv, int axis, int sign) const {
        if (&pv < vertices_.data() || &pv >= vertices_.data() + vertices_.size()) return cast(pv, axis, sign);
        if (rays_.size() != vertices_.size()) rays_.assign(vertices_.size(), {});
        CastRay& c = rays_[static_cast<std::size_t>(&pv - vertices_.data())]
                          [static_cast<std::size_t>(2 * axis + (sign > 0 ? 0 : 1))];
        if (!c.done) {
            const std::size_t before = ends_.size();
            c.ray = cast(pv, axis, sign);
            c.ends.assign(ends_.begin() + static_cast<std::ptrdiff_t>(before), ends_.end());
            c.done = true;
        } else {
            ends_.insert(ends_.end(), c.ends.begin(), c.ends.end());
        }
        return c.ray;
    }

    const PlacedVertex* vertexNear(const std::array<double, 2>& at) const {
        for (const PlacedVertex& pv : vertices_)
            if (std::abs(pv.at[0] - at[0]) <= kEps && std::abs(pv.at[1] - at[1]) <= kEps) return &pv;
        return nullptr;
    }

    // The central grip at a chart point: a vertex there, else along the edge that passes through it.
    std::optional<Hpoint> centralAt(const std::array<double, 2>& at) const {
        if (const PlacedVertex* pv = vertexNear(at))
            return mesh_->grips[mesh_->vertices[pv->vertex].grip].point;
        for (int axis = 0; axis < 2; ++axis) {
            const auto& segs = axis == 0 ? vertical_ : horizontal_;
            const double p = at[static_cast<std::size_t>(axis)], q = at[static_cast<std::size_t>(1 - axis)];
            for (const Segment& s : segs) {
                if (std::abs(s.level - p) > kEps || q < s.from - kEps || q > s.to + kEps) continue;
                const Link& link = mesh_->links[s.link];
                const Hpoint& a = mesh_->grips[mesh_->vertices[link.tail].grip].point;
                const Hpoint& b = mesh_->grips[mesh_->vertices[mesh_->head(s.link)].grip].point;
                // The link runs from `from` to `to` or back; find which end is its tail.
                std::array<double, 2> tailAt{};
                tailAt[static_cast<std::size_t>(axis)] = p;
                const double f = (q - s.from) / (s.to - s.from);
                const bool forward =
                    vertexNear({axis == 0 ? p : s.from, axis == 0 ? s.from : p}) &&
                    vertexNear({axis == 0 ? p : s.from, axis == 0 ? s.from : p})->vertex == link.tail;
                Hpoint out{};
                for (std::size_t c = 0; c < 4; ++c)
                    out[c] = forward ? a[c] + f * (b[c] - a[c]) : b[c] + f * (a[c] - b[c]);
                return out;
            }
        }
        return std::nullopt;
    }

    // A tangent grip derived from the line inward: zero curvature at the end.
    static double smartRatio(double d1, double d2) { return d2 <= 0 ? 1.0 / 3.0 : d1 / (2 * d1 + d2); }

    bool blendsOf(const PlacedVertex& pv, double width, double height, std::vector<Blend>& out,
                  std::vector<GripNeed>* needs, bool& loose) const {
        const Ray sPlus = rayOf(pv, 0, +1), sMinus = rayOf(pv, 0, -1);
        const Ray tPlus = rayOf(pv, 1, +1), tMinus = rayOf(pv, 1, -1);
        loose = sPlus.loose || sMinus.loose || tPlus.loose || tMinus.loose;
        const double s = pv.at[0], t = pv.at[1];
        // One direction's knot vectors: the central grip's, and on a barrier the tangent grip's, for each
        // side of it that has a face. A crease is a border to both sides: there the central grip has a
        // clamped function on each side (together one function with a triple knot) and a tangent grip on
        // each.
        struct Piece {
            Knots knots;
            bool tangent = false;
            bool escaped = false;  ///< a ray it is made of left the chart
            int inward = 0;        ///< for a tangent, +1 or -1 along the parameter
            double d1 = 0, d2 = 0;
            std::uint32_t key = kNone;
        };
        struct Dir {
            std::array<Piece, 4> pieces;
            std::size_t count = 0;
            std::size_t tangents = 0;
            void add(const Piece& p) {
                pieces[count++] = p;
                tangents += p.tangent;
            }
        };
        auto direction = [](const Ray& plus, const Ray& minus, double p) {
            Dir d;
            // A face beyond the barrier on the side of larger values, then of smaller ones.
            if (minus.outward) {
                d.add({{p, p, p, p, plus.k1}, false, plus.escaped});
                d.add({{p, p, p, plus.k1, plus.k2},
                       true,
                       plus.escaped,
                       +1,
                       plus.k1 - p,
                       plus.k2 - plus.k1,
                       minus.keyLink});
            }
            if (plus.outward) {
                d.add({{minus.k1, p, p, p, p}, false, minus.escaped});
                d.add({{minus.k2, minus.k1, p, p, p},
                       true,
                       minus.escaped,
                       -1,
                       p - minus.k1,
                       minus.k1 - minus.k2,
                       plus.keyLink});
            }
            if (!plus.outward && !minus.outward)
                d.add({{minus.k2, minus.k1, p, plus.k1, plus.k2}, false, plus.escaped || minus.escaped});
            return d;
        };
        const Dir ds = direction(sPlus, sMinus, s);
        const Dir dt = direction(tPlus, tMinus, t);
        auto reaches = [](const Knots& k, double size) {
            return k[4] - k[0] > kEps && k[4] > kEps && k[0] < size - kEps;
        };
        auto wanted = [&](const Piece& a, const Piece& b) {
            return reaches(a.knots, width) && reaches(b.knots, height);
        };
        for (std::size_t i = 0; i < ds.count; ++i)
            for (std::size_t j = 0; j < dt.count; ++j)
                if (wanted(ds.pieces[i], dt.pieces[j]) && (ds.pieces[i].escaped || dt.pieces[j].escaped))
                    return false;

        const Mesh& m = *mesh_;
        const Hpoint p0 = m.grips[m.vertices[pv.vertex].grip].point;
        auto mix = [](const Hpoint& a, const Hpoint& b, double f) {
            Hpoint r{};
            for (std::size_t c = 0; c < 4; ++c) r[c] = a[c] + f * (b[c] - a[c]);
            return r;
        };
        auto inwardPoint = [&](const Piece& d, int axis) -> std::optional<Hpoint> {
            std::array<double, 2> at = pv.at;
            at[static_cast<std::size_t>(axis)] += d.inward * d.d1;
            return centralAt(at);
        };
        // A stored grip that is not smart stands; a smart or missing one is derived. Either way the need is
        // reported, so that finishing an edit can keep the grips in step with the mesh.
        auto resolve = [&](GripRole role, std::uint32_t key,
                           const std::optional<Hpoint>& derived) -> std::optional<Hpoint> {
            if (needs) needs->push_back({pv.vertex, role, key, derived});
            const std::uint32_t g = grips_->find(role, key);
            if (g != kNone && !m.grips[g].smart) return m.grips[g].point;
            return derived;
        };
        auto tangentGrip = [&](const Piece& d, int axis) -> std::optional<Hpoint> {
            const auto p1 = inwardPoint(d, axis);
            return resolve(GripRole::kTangent, d.key,
                           p1 ? std::optional(mix(p0, *p1, smartRatio(d.d1, d.d2))) : std::nullopt);
        };
        auto twistGrip = [&](const Piece& a, const Piece& b) -> std::optional<Hpoint> {
            // The tensor product of the two derived tangents.
            std::optional<Hpoint> derived;
            std::array<double, 2> diag = pv.at;
            diag[0] += a.inward * a.d1;
            diag[1] += b.inward * b.d1;
            const auto ps = inwardPoint(a, 0), pt = inwardPoint(b, 1);
            const auto pst = centralAt(diag);
            if (ps && pt) {
                const double x = smartRatio(a.d1, a.d2), y = smartRatio(b.d1, b.d2);
                Hpoint twist{};
                for (std::size_t c = 0; c < 4; ++c) {
                    const double q = pst ? (*pst)[c] : (*ps)[c] + (*pt)[c] - p0[c];
                    twist[c] = p0[c] + x * ((*ps)[c] - p0[c]) + y * ((*pt)[c] - p0[c]) +
                               x * y * (q - (*ps)[c] - (*pt)[c] + p0[c]);
                }
                derived = twist;
            }
            // One twist to each corner of a face at the vertex: where barriers meet it from more than one
            // quarter, each quarter's twist takes the key of its face's side along t.
            const std::uint32_t key =
                ds.tangents == 1 && dt.tangents == 1 ? a.key : quarterKey(pv, a.inward, b.inward, a.key);
            return resolve(GripRole::kTwist, key, derived);
        };
        // Each tangent grip once, for every piece of the other direction that it is paired with.
        std::array<std::optional<Hpoint>, 4> sTangent, tTangent;
        for (std::size_t i = 0; i < ds.count; ++i)
            for (std::size_t j = 0; j < dt.count; ++j) {
                const Piece &a = ds.pieces[i], &b = dt.pieces[j];
                if (!wanted(a, b)) continue;
                std::optional<Hpoint> grip;
                if (!a.tangent && !b.tangent) {
                    grip = p0;
                } else if (a.tangent && !b.tangent) {
                    if (!sTangent[i]) sTangent[i] = tangentGrip(a, 0);
                    grip = sTangent[i];
                } else if (!a.tangent && b.tangent) {
                    if (!tTangent[j]) tTangent[j] = tangentGrip(b, 1);
                    grip = tTangent[j];
                } else {
                    grip = twistGrip(a, b);
                }
                if (!grip) return false;
                out.push_back({*grip, a.knots, b.knots});
            }
        return true;
    }

    // The key of the side along t at the vertex of the face that lies on side `sSide` of it along s and
    // towards `tSide` along t; across a crease whose other face the chart does not hold, its twin's.
    // `fallback` where there is none.
    std::uint32_t quarterKey(const PlacedVertex& pv, int sSide, int tSide, std::uint32_t fallback) const {
        const double p = pv.at[0], q = pv.at[1];
        std::uint32_t twinKey = kNone;
        for (auto it = from(vertical_, p - 2 * kEps); it != vertical_.end() && it->level <= p + 2 * kEps;
             ++it) {
            const Segment& seg = *it;
            if (std::abs(seg.level - p) > kEps) continue;
            const bool runs = tSide > 0 ? std::abs(seg.from - q) <= kEps && seg.to > q + kEps
                                        : std::abs(seg.to - q) <= kEps && seg.from < q - kEps;
            if (!runs) continue;
            if (seg.faceSide == sSide) return gripKey(seg.link, mesh_->links[seg.link].tail == pv.vertex);
            const std::uint32_t twin = mesh_->links[seg.link].twin;
            if (seg.barrier && twin != kNone) twinKey = gripKey(twin, mesh_->links[twin].tail == pv.vertex);
        }
        return twinKey != kNone ? twinKey : fallback;
    }

    // Where the face and the eight round it are quads whose corners are plain (inner, of four edges, no
    // T-junction or crease) or, outside the face, stars: the sixteen vertices of that grid, with their rays
    // along their own lines, which run straight on through plain vertices and, behind a star, repeat the
    // interval they came with. A ray whose line meets any other vertex is left to the chart.
    void walkRing(std::uint32_t face) {
        const Mesh& m = *mesh_;
        auto plain = [&](std::uint32_t v) {
            bool closed = false;
            return m.vertexLinks(v, &closed).size() == 4 && closed && !m.isTJunction(v) && !m.onCrease(v);
        };
        auto star = [&](std::uint32_t v) { return stars_[v] && !m.onCrease(v); };
        // The corners of the quad whose link `l` is, from its tail.
        auto quad = [&](std::uint32_t l, std::array<std::uint32_t, 4>& q) {
            if (l == kNone) return false;
            const std::uint32_t g = m.links[l].face;
            if (m.faceLinks(g).size() != 4 || m.cornerCount(g) != 4) return false;
            for (std::size_t k = 0; k < 4; ++k, l = m.links[l].next) q[k] = m.links[l].tail;
            return true;
        };
        auto nth = [&](std::uint32_t l, int n) {
            for (; n > 0; --n) l = m.links[l].next;
            return l;
        };
        auto twin = [&](std::uint32_t l) { return l == kNone ? kNone : m.links[l].twin; };
        const std::vector<std::uint32_t> fl = m.faceLinks(face);
        if (fl.size() != 4 || m.cornerCount(face) != 4) return;
        for (const std::uint32_t l : fl)
            if (twin(l) == kNone) return;
        // g[i][j]: i along s, j along t; the face is the cell (1, 1).
        std::array<std::array<std::uint32_t, 4>, 4> g{};
        std::array<std::uint32_t, 4> q{};
        std::array<std::uint32_t, 4> near{};  // the links of the four neighbours across the face's sides
        for (std::size_t k = 0; k < 4; ++k) near[k] = twin(fl[k]);
        if (!quad(near[0], q)) return;
        g[2][1] = q[0], g[1][1] = q[1], g[1][0] = q[2], g[2][0] = q[3];
        if (!quad(near[1], q)) return;
        g[2][2] = q[0], g[3][1] = q[2], g[3][2] = q[3];
        if (q[1] != g[2][1]) return;
        if (!quad(near[2], q)) return;
        g[1][2] = q[0], g[2][3] = q[2], g[1][3] = q[3];
        if (q[1] != g[2][2]) return;
        if (!quad(near[3], q)) return;
        g[0][2] = q[2], g[0][1] = q[3];
        if (q[0] != g[1][1] || q[1] != g[1][2]) return;
        // The diagonal faces, each found across a side of a neighbour and checked against the other.
        if (!quad(twin(nth(near[0], 1)), q) || q[1] != g[1][1] || q[2] != g[0][1]) return;
        g[0][0] = q[3];
        if (!quad(twin(nth(near[0], 3)), q) || q[1] != g[2][0] || q[3] != g[3][1]) return;
        g[3][0] = q[2];
        if (!quad(twin(nth(near[1], 3)), q) || q[1] != g[3][2] || q[3] != g[2][3]) return;
        g[3][3] = q[2];
        if (!quad(twin(nth(near[2], 3)), q) || q[1] != g[1][3] || q[3] != g[0][2]) return;
        g[0][3] = q[2];
        std::set<std::uint32_t> distinct;
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t j = 0; j < 4; ++j) {
                const std::uint32_t v = g[i][j];
                const bool corner = (i == 1 || i == 2) && (j == 1 || j == 2);
                if (!distinct.insert(v).second || !(plain(v) || (!corner && star(v)))) return;
            }
        // The grid's lines, in the face's own coordinates.
        const auto interval = [&](std::uint32_t l) { return m.edges[m.links[l].edge].interval; };
        const std::array<double, 4> ss{-interval(nth(near[3], 1)), 0, interval(fl[0]),
                                       interval(fl[0]) + interval(nth(near[1], 1))};
        const std::array<double, 4> ts{-interval(nth(near[0], 1)), 0, interval(fl[1]),
                                       interval(fl[1]) + interval(nth(near[2], 1))};
        // The interval from w on along the line that came from u, and the vertex it reaches (kNone behind a
        // star, where the interval repeats); false where the line meets another kind of vertex.
        auto step = [&](std::uint32_t& u, std::uint32_t& w, double& d, bool& loose) {
            if (w == kNone) return true;
            if (star(w)) {
                u = w, w = kNone;
                return true;
            }
            if (!plain(w)) return false;
            const std::vector<std::uint32_t> fan = m.vertexLinks(w);
            std::size_t k = 0;
            while (k < 4 && m.head(fan[k]) != u) ++k;
            if (k == 4) return false;
            const std::uint32_t out = fan[(k + 2) % 4];
            u = w, w = m.head(out), d = m.edges[m.links[out].edge].interval;
            if (unsummed_[w] & kAtTJunction) loose = true;
            return true;
        };
        // The rays of g[i][j] along one direction: along the grid's line while it runs on through plain
        // vertices, then by the mesh past the grid's border. A star met on the way ends the line there.
        auto ray = [&](std::size_t i, std::size_t j, int axis, int sign) {
            Walked out;
            const auto& lines = axis == 0 ? ss : ts;
            auto vertexAt = [&](std::size_t k) { return axis == 0 ? g[k][j] : g[i][k]; };
            std::size_t k = axis == 0 ? i : j;
            // Behind the grid's line: where the vertex's own line comes from, for a ray that leaves the
            // grid at once.
            const std::size_t back = sign > 0 ? k - 1 : k + 1;
            const bool backOnGrid = sign > 0 ? k > 0 : k < 3;
            std::uint32_t u = backOnGrid ? vertexAt(back) : kNone, w = vertexAt(k);
            double last = backOnGrid ? std::abs(lines[k] - lines[back]) : 0, reached = 0;
            std::array<double, 2> d{};
            bool onGrid = true;
            for (std::size_t met = 0; met < 2; ++met) {
                onGrid = onGrid && (sign > 0 ? k < 3 : k > 0) && (met == 0 || !star(w));
                if (onGrid) {
                    const std::size_t next = sign > 0 ? k + 1 : k - 1;
                    last = std::abs(lines[next] - lines[k]);
                    u = w, w = vertexAt(next), k = next;
                    if (unsummed_[w] & kAtTJunction) out.loose = true;
                } else if (!step(u, w, last, out.loose)) {
                    // A vertex of another kind: the walk goes on from it by the mesh.
                    if (met == 0) return out;
                    std::uint32_t from = kNone;
                    for (const std::uint32_t l : m.vertexLinks(u))
                        if (m.head(l) == w) from = l;
                    if (from == kNone) return out;
                    const int heading = axis + (sign > 0 ? 0 : 2);
                    Walk rest;
                    rest.d = d;
                    rest.met = met - 1;
                    rest.reached = reached - last;
                    rest.out.loose = out.loose;
                    const Walked walked = walkAlong(rest, from, heading);
                    return walked.known ? walked : out;
                }
                reached += last;
                d[met] = reached;
            }
            out.known = true;
            out.d1 = d[0];
            out.d2 = d[1];
            return out;
        };
        std::vector<RingVertex> ring(vertices_.size());
        std::size_t found = 0;
        for (std::size_t i = 0; i < 4; ++i)
            for (std::size_t j = 0; j < 4; ++j)
                for (std::size_t n = 0; n < vertices_.size(); ++n) {
                    const PlacedVertex& pv = vertices_[n];
                    if (pv.vertex != g[i][j] || std::abs(pv.at[0] - ss[i]) > 1e-6 ||
                        std::abs(pv.at[1] - ts[j]) > 1e-6)
                        continue;
                    RingVertex& r = ring[n];
                    r.inRing = true;
                    for (int axis = 0; axis < 2; ++axis)
                        for (const int sign : {+1, -1})
                            r.rays[static_cast<std::size_t>(2 * axis + (sign > 0 ? 0 : 1))] =
                                ray(i, j, axis, sign);
                    ++found;
                    break;
                }
        if (found == 16) walked_ = std::move(ring);
    }

    static constexpr double kEps = 1e-9;
    const Mesh* mesh_;
    const GripIndex* grips_;
    std::vector<FaceFrame>& frames_;
    const std::vector<std::uint8_t>& stars_;
    const std::vector<std::uint8_t>& unsummed_;
    bool acrossCreases_ = true;
    /// Whether the chart met a star as it was laid down.
    bool starMet_ = false;
    /// By vertex of the chart, where the face's ring is a plain grid (else empty).
    std::vector<RingVertex> walked_;
    /// Where the ring is no plain grid: every vertex's rays are walked as the chart asks for them.
    bool walkAll_ = false;
    /// In that case, by vertex of the chart, whether the chart laid the same vertex down nearer the face.
    std::vector<bool> farther_;
    /// A link along a side of a face that laid a vertex down, with its direction in the chart and the quarter
    /// round the vertex that the face lies in (the signs along s and t).
    struct SideAt {
        std::uint32_t link;
        int dir;
        std::array<int, 2> quarter;
    };
    /// By vertex of the chart, the sides of the faces that laid it down there (not those of copies).
    std::vector<std::vector<SideAt>> sides_;
    std::vector<Placement> placed_;
    std::vector<PlacedVertex> vertices_;
    std::vector<Segment> horizontal_, vertical_;
    /// The free crease ends that the functions of a face met, while `blends` runs.
    mutable std::vector<std::uint32_t> ends_;
    mutable std::vector<std::array<CastRay, 4>> rays_;
    mutable std::map<std::pair<int, double>, std::vector<Segment>> across_;

    // Whether the free crease ends in `ends_` include creases along both parameters of the chart (or one the
    // chart does not hold).
    bool endsAcross() const {
        bool alongS = false, alongT = false;
        for (const std::uint32_t v : ends_) {
            std::uint32_t edge = kNone;
            for (const std::uint32_t l : mesh_->vertexLinks(v))
                if (mesh_->edges[mesh_->links[l].edge].crease) edge = mesh_->links[l].edge;
            bool found = false;
            for (const auto* segs : {&horizontal_, &vertical_})
                for (const Segment& seg : *segs)
                    if (mesh_->links[seg.link].edge == edge) {
                        (segs == &horizontal_ ? alongS : alongT) = true;
                        found = true;
                    }
            if (!found) return true;
            if (alongS && alongT) return true;
        }
        return false;
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Bernstein form of one cubic B-spline piece.

// The piece of the basis function on knots k that lives on span `span`, evaluated anywhere.
double basisPiece(const Knots& k, int span, double x) {
    std::array<double, 4> n{};
    for (std::size_t i = 0; i < 4; ++i) n[i] = static_cast<int>(i) == span ? 1.0 : 0.0;
    for (std::size_t d = 1; d <= 3; ++d)
        for (std::size_t i = 0; i + d <= 3; ++i) {
            const double l = k[i + d] - k[i];
            const double r = k[i + d + 1] - k[i + 1];
            const double a = l > 0 ? (x - k[i]) / l * n[i] : 0.0;
            const double b = r > 0 ? (k[i + d + 1] - x) / r * n[i + 1] : 0.0;
            n[i] = a + b;
        }
    return n[0];
}

// The four Bernstein coefficients of the basis function on [a, b], which lies inside one knot span.
std::array<double, 4> bernstein(const Knots& k, double a, double b) {
    const double mid = 0.5 * (a + b);
    int span = -1;
    for (int i = 0; i < 4; ++i)
        if (k[static_cast<std::size_t>(i)] <= mid && mid < k[static_cast<std::size_t>(i) + 1]) span = i;
    if (span < 0) return {0, 0, 0, 0};
    std::array<double, 4> y{};
    for (int j = 0; j < 4; ++j) y[static_cast<std::size_t>(j)] = basisPiece(k, span, a + (b - a) * j / 3.0);
    // The inverse of the Bernstein values at 0, 1/3, 2/3, 1.
    return {y[0], (-5 * y[0] + 18 * y[1] - 9 * y[2] + 2 * y[3]) / 6.0,
            (2 * y[0] - 9 * y[1] + 18 * y[2] - 5 * y[3]) / 6.0, y[3]};
}

std::vector<double> cuts(const std::vector<Blend>& blends, bool alongS, double size) {
    std::vector<double> out{0.0, size};
    for (const Blend& b : blends)
        for (const double x : alongS ? b.s : b.t)
            if (x > 1e-9 && x < size - 1e-9) out.push_back(x);
    std::sort(out.begin(), out.end());
    std::vector<double> unique;
    for (const double x : out)
        if (unique.empty() || x - unique.back() > 1e-9) unique.push_back(x);
    unique.back() = size;
    return unique;
}

// The patches of a face from its blending functions. `defect` takes the largest distance from one of the sum
// of the functions, over the Bezier coefficients of every patch: where they sum to one, every coefficient of
// the sum is one.
FacePatches regularFace(const std::vector<Blend>& blends, double width, double height, double& defect) {
    FacePatches out;
    defect = 0;
    out.live = true;
    const auto su = cuts(blends, true, width), tv = cuts(blends, false, height);
    for (std::size_t j = 0; j + 1 < tv.size(); ++j)
        for (std::size_t i = 0; i + 1 < su.size(); ++i) {
            Patch patch;
            patch.u0 = su[i] / width, patch.u1 = su[i + 1] / width;
            patch.v0 = tv[j] / height, patch.v1 = tv[j + 1] / height;
            std::array<double, 16> sum{};
            for (const Blend& b : blends) {
                const auto bs = bernstein(b.s, su[i], su[i + 1]);
                const auto bt = bernstein(b.t, tv[j], tv[j + 1]);
                for (std::size_t r = 0; r < 4; ++r) {
                    if (bt[r] == 0) continue;
                    for (std::size_t c = 0; c < 4; ++c) {
                        const double f = bs[c] * bt[r];
                        if (f == 0) continue;
                        sum[r * 4 + c] += f;
                        for (std::size_t k = 0; k < 4; ++k) patch.points[r * 4 + c][k] += f * b.point[k];
                    }
                }
            }
            for (const double x : sum) defect = std::max(defect, std::abs(x - 1));
            out.patches.push_back(patch);
        }
    return out;
}

}  // namespace

GripIndex::GripIndex(const Mesh& mesh) {
    for (std::uint32_t g = 0; g < mesh.grips.size(); ++g) {
        const Grip& grip = mesh.grips[g];
        if (grip.live && grip.role != GripRole::kCentral && grip.key != kNone)
            sorted_.emplace_back((std::uint64_t{static_cast<std::uint8_t>(grip.role)} << 32) | grip.key, g);
    }
    std::sort(sorted_.begin(), sorted_.end());
}

std::uint32_t GripIndex::find(GripRole role, std::uint32_t key) const {
    if (key == kNone) return kNone;
    const std::uint64_t k = (std::uint64_t{static_cast<std::uint8_t>(role)} << 32) | key;
    const auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::pair{k, std::uint32_t{0}});
    return it != sorted_.end() && it->first == k ? it->second : kNone;
}

std::array<double, 4> bernsteinOf(const std::array<double, 5>& knots, double a, double b) {
    return bernstein(knots, a, b);
}

namespace {

// Whether everything but the grips' points is as it was; marks the vertices whose grips moved, with the ends
// of the border links that key a moved tangent or twist grip.
bool sameButPoints(const Mesh& a, const Mesh& b, std::vector<std::uint8_t>& moved) {
    if (a.vertices.size() != b.vertices.size() || a.edges.size() != b.edges.size() ||
        a.faces.size() != b.faces.size() || a.links.size() != b.links.size() ||
        a.grips.size() != b.grips.size())
        return false;
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        const Vertex &x = a.vertices[i], &y = b.vertices[i];
        if (x.live != y.live || x.link != y.link || x.grip != y.grip) return false;
    }
    for (std::size_t i = 0; i < a.edges.size(); ++i) {
        const Edge &x = a.edges[i], &y = b.edges[i];
        if (x.live != y.live || x.link != y.link || x.interval != y.interval || x.crease != y.crease)
            return false;
    }
    for (std::size_t i = 0; i < a.faces.size(); ++i)
        if (a.faces[i].live != b.faces[i].live || a.faces[i].link != b.faces[i].link) return false;
    for (std::size_t i = 0; i < a.links.size(); ++i) {
        const Link &x = a.links[i], &y = b.links[i];
        if (x.live != y.live || x.tail != y.tail || x.next != y.next || x.edge != y.edge ||
            x.face != y.face || x.twin != y.twin || x.corner != y.corner)
            return false;
    }
    moved.assign(a.vertices.size(), 0);
    for (std::size_t i = 0; i < a.grips.size(); ++i) {
        const Grip &x = a.grips[i], &y = b.grips[i];
        if (x.live != y.live || x.vertex != y.vertex || x.role != y.role || x.key != y.key ||
            x.smart != y.smart)
            return false;
        if (!x.live || x.point == y.point) continue;
        if (x.vertex < moved.size()) moved[x.vertex] = 1;
        if (x.role != GripRole::kCentral && gripKeyLink(x.key) < a.links.size()) {
            const Link& l = a.links[gripKeyLink(x.key)];
            if (l.tail < moved.size()) moved[l.tail] = 1;
            if (l.next < a.links.size() && a.links[l.next].tail < moved.size())
                moved[a.links[l.next].tail] = 1;
        }
    }
    return true;
}

bool samePatches(const FacePatches& a, const FacePatches& b) {
    if (a.live != b.live || a.patches.size() != b.patches.size()) return false;
    for (std::size_t i = 0; i < a.patches.size(); ++i) {
        const Patch &x = a.patches[i], &y = b.patches[i];
        if (x.u0 != y.u0 || x.u1 != y.u1 || x.v0 != y.v0 || x.v1 != y.v1 || x.sector != y.sector ||
            x.points != y.points)
            return false;
    }
    return true;
}

// Where the rules leave the sum of the blending functions free, so that only the rational form's division by
// it makes the surface: at T-junctions (whose lines may meet those of others), at a star whose edges have
// unequal intervals (behind a star a ray repeats the interval it came with), at a corner where a border turns
// inward, and where a crease turns (the functions on its inner side overlap). Everywhere else the functions
// of an ordinary face sum to one, and where they do not they are wrong.
std::uint8_t sumsAreRational(const Mesh& mesh, std::uint32_t v, bool star) {
    if (!mesh.vertices[v].live) return 0;
    if (mesh.isTJunction(v)) return kAtTJunction;
    if (mesh.onBorder(v) && mesh.vertexFaces(v).size() >= 3) return kAtIrregular;
    const auto fan = mesh.vertexLinks(v);
    if (star)
        for (const std::uint32_t l : fan)
            if (mesh.edges[mesh.links[l].edge].interval != mesh.edges[mesh.links[fan[0]].edge].interval)
                return kAtIrregular;
    std::size_t creased = 0;
    for (const std::uint32_t l : fan) creased += mesh.edges[mesh.links[l].edge].crease;
    if (creased == 1 && !mesh.onBorder(v)) return kAtCreaseEnd;
    return creased == 2 && mesh.creaseTurns(v) ? kAtIrregular : 0;
}

// Whether a face has a corner where creases turn or meet.
bool atCreaseTurn(const Mesh& mesh, std::uint32_t face) {
    for (const std::uint32_t v : mesh.faceVertices(face))
        if (mesh.creaseTurns(v)) return true;
    return false;
}

// How far a patch's normal may turn between neighbouring points of its grid (an eighth of the patch apart)
// before it counts as folded: well over a right angle, where the faces beside such corners that do not
// fold turn by two radians at most.
constexpr double kFoldTurn = 2.2;

// How far the normals of two faces may part across an edge from a corner where the border turns inward,
// within a quarter of the edge from it. Refining settles to one tangent plane there, but the subdivision's
// caps at a border vertex of three faces or more do not share one, and on curved surfaces they part by up to
// 0.75 rad close to the corner (flat ones: a few hundredths); beyond what the caps give elsewhere (half a
// radian beside stars cut by T-junctions), such a surface is wrong.
constexpr double kInwardCornerTurn = 0.5;

// How far from one a sum of blending functions may be, in rounding.
constexpr double kUnityTolerance = 1e-9;

// The faces whose patches part from a neighbour's along an edge they share (nine points an edge, within
// `kMeetTolerance` of the surface's size). Edges between two faces of a plain grid meet by construction and
// are not looked at; nor are faces left without patches. Grips of weights that are not all positive, such as
// those of one homogeneous coordinate alone that exact insertion extracts, make no surface to look at. The
// rules near stars and creases are shown to close on the shapes that they were reasoned for; a layout that
// they miss would otherwise give a torn surface as a success.
constexpr double kMeetTolerance = 1e-9;

// Whether the squares of an n-gon meet along its spokes: the spoke from the middle of side k to the centre is
// (1, t) of square k and (t, 1) of square k + 1, a square to each link (a T-junction on a side starts one).
// The subdivision that makes them meets there by construction on the layouts it was reasoned for; among
// creases and uneven intervals it has parted them by a hundredth of the size.
bool spokesMeet(const Mesh& mesh, std::uint32_t face, const FacePatches& patches, double tolerance) {
    const auto n = static_cast<std::uint32_t>(mesh.faceLinks(face).size());
    for (std::uint32_t k = 0; k < n; ++k)
        for (int i = 0; i <= 8; ++i) {
            const double t = i / 8.0;
            const auto a = evaluateFace(patches, 1, t, k), b = evaluateFace(patches, t, 1, (k + 1) % n);
            if (!a || !b) return false;
            for (std::size_t c = 0; c < 3; ++c)
                if (!(std::abs((*a)[c] - (*b)[c]) <= tolerance)) return false;
        }
    return true;
}

std::vector<std::uint32_t> partedFaces(const Mesh& mesh, const Extraction& ex,
                                       const std::vector<bool>& grid) {
    std::vector<std::uint32_t> parted;
    double size = 0;
    for (const Grip& g : mesh.grips) {
        if (!g.live) continue;
        if (!(g.point[3] > 0)) return parted;
        for (std::size_t k = 0; k < 3; ++k) size = std::max(size, std::abs(g.point[k] / g.point[3]));
    }
    const double tolerance = kMeetTolerance * std::max(size, 1e-3);
    for (std::uint32_t e = 0; e < mesh.edges.size(); ++e) {
        if (!mesh.edges[e].live) continue;
        const std::uint32_t l = mesh.edges[e].link, twin = mesh.links[l].twin;
        if (twin == kNone) continue;
        const std::uint32_t f = mesh.links[l].face, g = mesh.links[twin].face;
        if (grid[f] && grid[g]) continue;
        if (ex.faces[f].patches.empty() || ex.faces[g].patches.empty()) continue;
        if (!meetAlong(mesh, ex, l, tolerance)) parted.insert(parted.end(), {f, g});
    }
    for (std::uint32_t f = 0; f < mesh.faces.size(); ++f)
        if (mesh.faces[f].live && mesh.cornerCount(f) != 4 && !ex.faces[f].patches.empty() &&
            !spokesMeet(mesh, f, ex.faces[f], tolerance))
            parted.push_back(f);
    return parted;
}

// The faces within two rings of a corner where the border turns inward (a border vertex of three faces or
// more, as round a hole cut in a grid). The ordinary rule gives such a vertex one function, which cannot be
// clamped across the border on the faces beside it and run on where the faces go on: the functions there,
// and those whose rays stop on the border's lines, leave the faces' derivatives across the border at nought
// and fold the surface. Two rings out every function that reaches a face is an ordinary one. These faces
// are subdivided, whose border rules turn smoothly round such a corner.
std::vector<bool> nearInwardCorners(const Mesh& mesh) {
    std::vector<bool> out(mesh.faces.size(), false);
    std::vector<std::uint32_t> at;
    for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v)
        if (mesh.vertices[v].live && mesh.onBorder(v)) {
            const auto faces = mesh.vertexFaces(v);
            if (faces.size() >= 3) at.insert(at.end(), faces.begin(), faces.end());
        }
    if (at.empty()) return out;
    for (const std::uint32_t f : ringsAround(mesh, at, 2)) out[f] = true;
    return out;
}

// Whether a vertex inside the surface is where a crease ends, turns or meets another, other than two lines
// that cross. The ordinary rule clamps the functions of such a vertex along their whole reach, past the
// crease's end, and bends the surface across the edges that go on from it; refining with the crease rules
// settles to a surface that is bent along the crease alone.
bool creaseKnot(const Mesh& mesh, std::uint32_t v) {
    if (!mesh.vertices[v].live || mesh.onBorder(v)) return false;
    const auto fan = mesh.vertexLinks(v);
    std::size_t creased = 0;
    for (const std::uint32_t l : fan) creased += mesh.edges[mesh.links[l].edge].crease;
    if (creased == 1) return true;
    return mesh.creaseTurns(v) && !(creased == 4 && fan.size() == 4);
}

// The faces within two rings of such a vertex, which its functions reach: they are subdivided with the
// crease rules. Where the knots do not close, none: the ordinary rule tells which faces want repair.
std::vector<bool> nearCreaseKnots(const Mesh& mesh) {
    std::vector<bool> out(mesh.faces.size(), false);
    std::vector<std::uint32_t> ends;
    for (std::uint32_t e = 0; e < mesh.edges.size(); ++e)
        if (mesh.edges[e].live && mesh.edges[e].crease)
            for (const std::uint32_t v : mesh.edgeVertices(e)) ends.push_back(v);
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    std::vector<std::uint32_t> at;
    for (const std::uint32_t v : ends)
        if (creaseKnot(mesh, v)) {
            const auto faces = mesh.vertexFaces(v);
            at.insert(at.end(), faces.begin(), faces.end());
        }
    if (at.empty() || !mesh.knotsBalanced()) return out;
    for (const std::uint32_t f : ringsAround(mesh, at, 1)) out[f] = true;
    return out;
}

// The vertices where faces meet only at the vertex: `closed` those where a fan of them closes round it,
// `open` those whose fans all end on the border.
struct FanMeetings {
    std::vector<std::uint32_t> closed, open;
};

// The limit rules read the fan that a vertex names, so that where fans meet the other fans' faces, and the
// vertex's mirror image, took another shape there. Fans that all end on the border (pieces that touch at a
// vertex) each have the shape they have apart; where one closes round the vertex the surface has none.
FanMeetings fanMeetings(const Mesh& mesh) {
    const std::size_t n = mesh.links.size();
    std::vector<std::uint32_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0u);
    const auto find = [&](std::uint32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    // A fan runs on counter-clockwise from a link to the next link out of the twin, and ends open at a link
    // that has no twin.
    std::vector<char> open(n, 0);
    for (std::uint32_t l = 0; l < n; ++l) {
        if (!mesh.links[l].live) continue;
        const std::uint32_t twin = mesh.links[l].twin;
        if (twin == kNone)
            open[l] = 1;
        else
            parent[find(l)] = find(mesh.links[twin].next);
    }
    for (std::uint32_t l = 0; l < n; ++l)
        if (open[l]) open[find(l)] = 1;
    std::vector<std::uint32_t> first(mesh.vertices.size(), kNone);
    std::vector<char> several(mesh.vertices.size(), 0), closed(mesh.vertices.size(), 0);
    for (std::uint32_t l = 0; l < n; ++l) {
        if (!mesh.links[l].live) continue;
        const std::uint32_t v = mesh.links[l].tail, fan = find(l);
        if (first[v] == kNone)
            first[v] = fan;
        else if (first[v] != fan)
            several[v] = 1;
        if (!open[fan]) closed[v] = 1;
    }
    FanMeetings out;
    for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v)
        if (several[v]) (closed[v] ? out.closed : out.open).push_back(v);
    return out;
}

std::vector<std::uint32_t> closedFansAmongOthers(const Mesh& mesh) { return fanMeetings(mesh).closed; }

}  // namespace

/// The structure of a mesh as extracting it found it. The charts hold the frames and the flags of the
/// vertices by reference, so they live here with them.
struct ExtractionStructure::Kept {
    enum class Rule : std::uint8_t { kUnknown, kChart, kIrregular };
    Mesh mesh;
    std::vector<bool> grid, inward, creaseKnots;
    std::vector<FaceFrame> frames;
    std::vector<std::uint8_t> stars, unsummed;
    bool oddValence = false;
    std::vector<Rule> rule;
    std::vector<std::unique_ptr<Chart>> charts;
    std::vector<std::uint32_t> torn;

    explicit Kept(const Mesh& m)
        : mesh(m),
          grid(gridFaces(m)),
          inward(nearInwardCorners(m)),
          creaseKnots(nearCreaseKnots(m)),
          frames(m.faces.size()),
          rule(m.faces.size(), Rule::kUnknown),
          charts(m.faces.size()),
          torn(closedFansAmongOthers(m)) {}
    /// What an extraction without a structure learnt on its way.
    Kept(const Mesh& m, std::vector<bool> grid, std::vector<bool> inward, std::vector<bool> creaseKnots,
         std::vector<FaceFrame> frames, std::vector<std::uint8_t> stars, std::vector<std::uint8_t> unsummed,
         bool oddValence, std::vector<Rule> rule, std::vector<std::unique_ptr<Chart>> charts,
         std::vector<std::uint32_t> torn)
        : mesh(m),
          grid(std::move(grid)),
          inward(std::move(inward)),
          creaseKnots(std::move(creaseKnots)),
          frames(std::move(frames)),
          stars(std::move(stars)),
          unsummed(std::move(unsummed)),
          oddValence(oddValence),
          rule(std::move(rule)),
          charts(std::move(charts)),
          torn(std::move(torn)) {}
};

ExtractionStructure::ExtractionStructure() = default;
ExtractionStructure::~ExtractionStructure() = default;

namespace {

// The subdivision near stars and crease ends reads the central grips alone, and takes over faces whose
// charts listed tangent and twist grips: those stay listed only where a face that keeps its patches reads
// them, so that the host offers no grip that moves nothing. The order of the needs is kept. Only a complete
// extraction is trimmed: one that failed keeps what its faces asked for, and finishing keeps those grips.
void keepNeedsOfTheirFaces(Extraction& out) {
    std::size_t listed = 0;
    std::vector<std::uint32_t> faces;
    for (std::uint32_t f = 0; f < out.faces.size(); ++f)
        if (out.faces[f].needsEnd > out.faces[f].needsBegin) {
            listed += out.faces[f].needsEnd - out.faces[f].needsBegin;
            faces.push_back(f);
        }
    if (listed == out.needs.size()) return;
    std::sort(faces.begin(), faces.end(), [&](std::uint32_t a, std::uint32_t b) {
        return out.faces[a].needsBegin < out.faces[b].needsBegin;
    });
    std::vector<GripNeed> kept;
    kept.reserve(listed);
    for (const std::uint32_t f : faces) {
        FacePatches& face = out.faces[f];
        const auto begin = static_cast<std::uint32_t>(kept.size());
        kept.insert(kept.end(), out.needs.begin() + face.needsBegin, out.needs.begin() + face.needsEnd);
        face.needsBegin = begin;
        face.needsEnd = static_cast<std::uint32_t>(kept.size());
    }
    out.needs = std::move(kept);
}

Extraction extractFrom(const Mesh& mesh, bool gridShortcut, const std::vector<bool>* only,
                       const Predecessor* before, bool irregularToo = true,
                       std::unique_ptr<ExtractionStructure::Kept>* structure = nullptr, bool shapes = true) {
    // A border is a barrier already: a crease flag on a border edge adds nothing to the surface. The rules
    // near stars, crease ends and corners read the flags, so they see a mesh without such flags.
    for (std::uint32_t e = 0; e < mesh.edges.size(); ++e)
        if (mesh.edges[e].live && mesh.edges[e].crease && mesh.edgeOnBorder(e)) {
            Mesh plain = mesh;
            for (std::uint32_t k = e; k < plain.edges.size(); ++k)
                if (plain.edges[k].live && plain.edgeOnBorder(k)) plain.edges[k].crease = false;
            return extractFrom(plain, gridShortcut, only, before, irregularToo, structure, shapes);
        }
    // Pieces that touch at a vertex, each fan of which ends on the border, take the shape they have apart:
    // the rules near stars, crease ends and corners read the one fan that the vertex names, so that a corner
    // where the border turns inward, welded to a corner of another piece, lost its rule where the vertex
    // named the other's fan, and mirror images came out apart. Each fan gets a vertex of its own, with the
    // same grips, and the patches and needs name the vertex again.
    // A structure learnt on this mesh's has none of them.
    std::vector<std::uint8_t> same;
    const bool structureHolds = structure && *structure && sameButPoints(mesh, (*structure)->mesh, same);
    FanMeetings meetings;
    if (!structureHolds) meetings = fanMeetings(mesh);
    if (const std::vector<std::uint32_t>& open = meetings.open; !open.empty()) {
        Mesh apart = mesh;
        std::vector<std::uint32_t> vertexOf(mesh.vertices.size());
        std::iota(vertexOf.begin(), vertexOf.end(), 0u);
        for (const std::uint32_t v : open)
            for (const std::uint32_t w : apart.splitFans(v, true)) {
                vertexOf.resize(std::max<std::size_t>(vertexOf.size(), w + 1), kNone);
                vertexOf[w] = v;
            }
        Extraction out = extractFrom(apart, gridShortcut, only, before, irregularToo, structure);
        for (FacePatches& face : out.faces)
            for (std::uint32_t k = 0; k < face.reachCount; ++k) face.reach[k] = vertexOf[face.reach[k]];
        for (GripNeed& need : out.needs)
            if (need.vertex != kNone) need.vertex = vertexOf[need.vertex];
        return out;
    }
    // Where a mesh of this one's structure was extracted before, what it found stands: the rule of each
    // face, and each chart with its rays.
    using Rule = ExtractionStructure::Kept::Rule;
    ExtractionStructure::Kept* known = nullptr;
    if (structure) {
        if (!structureHolds) *structure = std::make_unique<ExtractionStructure::Kept>(mesh);
        known = structure->get();
    }
    Extraction out;
    out.faces.resize(mesh.faces.size());
    std::vector<FaceFrame> ownFrames(known ? 0 : mesh.faces.size());
    std::vector<FaceFrame>& frames = known ? known->frames : ownFrames;
    std::vector<std::uint32_t> irregular;
    constexpr int kReach = 3;
    const GripIndex grips(mesh);
    const std::vector<bool> ownGrid = known          ? std::vector<bool>{}
                                      : gridShortcut ? gridFaces(mesh)
                                                     : std::vector<bool>(mesh.faces.size(), false);
    const std::vector<bool>& grid = known ? known->grid : ownGrid;
    // Which vertices are stars, and which have functions that need not sum to one, found when the first
    // face takes the general rule.
    std::vector<std::uint8_t> ownStars, ownUnsummed;
    bool ownOddValence = false;
    std::vector<std::uint8_t>& stars = known ? known->stars : ownStars;
    std::vector<std::uint8_t>& unsummed = known ? known->unsummed : ownUnsummed;
    bool& oddValence = known ? known->oddValence : ownOddValence;
    // Without a structure, the rule of each face and its chart are kept for the subdivision's trial.
    std::vector<Rule> ownRule(known ? 0 : mesh.faces.size(), Rule::kUnknown);
    std::vector<std::unique_ptr<Chart>> ownCharts(known ? 0 : mesh.faces.size());
    // Faces of a plain grid whose grips stayed keep their patches, and bring their needs along in order.
    std::vector<std::uint8_t> moved;
    // The faces that the ordinary rule failed, with why: the subdivision near stars may take them on.
    std::vector<std::pair<std::uint32_t, const char*>> failed;
    const Extraction* old = before && before->mesh && before->patches && before->patches->complete() &&
                                    before->patches->faces.size() == mesh.faces.size() &&
                                    sameButPoints(mesh, *before->mesh, moved)
                                ? before->patches
                                : nullptr;
    auto unmoved = [&](const FacePatches& face) {
        if (face.reachCount == 0 || face.patches.empty()) return false;
        for (std::uint32_t k = 0; k < face.reachCount; ++k)
            if (moved[face.reach[k]]) return false;
        return true;
    };
    const std::vector<bool> ownInward = known ? std::vector<bool>{} : nearInwardCorners(mesh);
    const std::vector<bool> ownCreaseKnots = known ? std::vector<bool>{} : nearCreaseKnots(mesh);
    const std::vector<bool>& inward = known ? known->inward : ownInward;
    const std::vector<bool>& creaseKnots = known ? known->creaseKnots : ownCreaseKnots;
    std::optional<bool> balanced;  // whether the knots close, found when first asked
    // A vertex where fans that close round it meet others has no one shape: its faces get no patches. The
    // rules near stars read one fan round each vertex, and the faces that they take on round a star may reach
    // such a vertex, so on such a surface they are not asked at all.
    const std::vector<std::uint32_t>& torn = known ? known->torn : meetings.closed;
    std::vector<bool> atTorn(mesh.faces.size(), false);
    for (const Link& l : mesh.links)
        if (l.live && std::binary_search(torn.begin(), torn.end(), l.tail)) atTorn[l.face] = true;
    for (std::uint32_t f = 0; f < mesh.faces.size(); ++f) {
        if (!mesh.faces[f].live || (only && (f >= only->size() || !(*only)[f])) || atTorn[f]) continue;
        if (inward[f] || creaseKnots[f]) {
            irregular.push_back(f);
            continue;
        }
        if (grid[f] && old && unmoved(old->faces[f])) {
            const FacePatches& kept = old->faces[f];
            out.faces[f] = kept;
            out.faces[f].needsBegin = static_cast<std::uint32_t>(out.needs.size());
            out.needs.insert(out.needs.end(), old->needs.begin() + kept.needsBegin,
                             old->needs.begin() + kept.needsEnd);
            out.faces[f].needsEnd = static_cast<std::uint32_t>(out.needs.size());
            continue;
        }
        const auto needsBegin = static_cast<std::uint32_t>(out.needs.size());
        if (grid[f] && gridFace(mesh, grips, f, out.faces[f], out.needs)) {
            out.faces[f].needsBegin = needsBegin;
            out.faces[f].needsEnd = static_cast<std::uint32_t>(out.needs.size());
            continue;
        }
        // The walk may have listed grips before it gave up; the general rule lists its own.
        out.needs.resize(needsBegin);
        // The patches of the functions of a chart; false where a ray left it.
        auto fromChart = [&](const Chart& chart) {
            std::vector<Blend> blends;
            std::vector<GripNeed> needs;
            bool summed = true;
            if (!chart.blends(kReach, frames[f].width, frames[f].height, blends, &needs, summed))
                return false;
            // A ring of few faces can wrap round in a chart and lay a crease of another part of the surface
            // at a vertex's place: the vertex then took it as its own, with a tangent grip keyed to a link of
            // other vertices. Such a chart is no picture of the face. (On knots that do not close the charts
            // misplace vertices anyway, and the faces fail as they do.)
            if (!balanced) balanced = mesh.knotsBalanced();
            for (std::size_t k = 0; *balanced && k < needs.size(); ++k) {
                const GripNeed& need = needs[k];
                const std::uint32_t l = gripKeyLink(need.key);
                if (need.role == GripRole::kTangent &&
                    (need.key % 2 == 0 ? mesh.links[l].tail : mesh.head(l)) != need.vertex)
                    return false;
            }
            double defect = 0;
            FacePatches made = regularFace(blends, frames[f].width, frames[f].height, defect);
            // Functions that should sum to one and do not are wrong: the face gets no patches.
            if (summed && defect > kUnityTolerance) {
                failed.emplace_back(f, "the blending functions of a face do not sum to one");
                return true;
            }
            out.needs.insert(out.needs.end(), needs.begin(), needs.end());
            out.faces[f] = std::move(made);
            out.faces[f].needsBegin = needsBegin;
            out.faces[f].needsEnd = static_cast<std::uint32_t>(out.needs.size());
            return true;
        };
        if (known && known->rule[f] == Rule::kIrregular) {
            irregular.push_back(f);
            continue;
        }
        if (known && known->rule[f] == Rule::kChart) {
            known->charts[f]->rebind(mesh, grips);
            if (fromChart(*known->charts[f])) continue;
        }
        bool done = false;
        for (int depth = 2 * kReach; depth <= 8 * kReach && !done; depth += kReach) {
            if (stars.empty()) {
                stars.assign(mesh.vertices.size(), 0);
                unsummed.assign(mesh.vertices.size(), 0);
                for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v) {
                    stars[v] = mesh.isStar(v) ? 1 : 0;
                    unsummed[v] = sumsAreRational(mesh, v, stars[v] != 0);
                    // A vertex of another valence than four inside the surface, creased or not.
                    if (mesh.vertices[v].live && !mesh.onBorder(v) && !mesh.isTJunction(v) &&
                        mesh.vertexLinks(v).size() != 4)
                        oddValence = true;
                }
            }
            auto chart = std::make_unique<Chart>(mesh, grips, frames, stars, unsummed, oddValence, f, depth);
            // Where the surface has stars the charts keep to one side of each crease, and the faces at a
            // crease's turn or junction would part: they are subdivided as the faces round a star are. The
            // functions of a face's ring reach two faces past it, so an n-gon three faces off (round a
            // corner of the ring) bends their rays too.
            if (chart->nearIrregular(3) || (oddValence && atCreaseTurn(mesh, f))) {
                irregular.push_back(f);
                (known ? known->rule : ownRule)[f] = Rule::kIrregular;
                done = true;
                break;
            }
            if (!fromChart(*chart)) continue;
            done = true;
            (known ? known->rule : ownRule)[f] = Rule::kChart;
            (known ? known->charts : ownCharts)[f] = std::move(chart);
        }
        if (!done) failed.emplace_back(f, "a ray of a face's blending functions found no end");
    }
    // On knots that close round every face, a face that the ordinary rule fails (creases meet in a way that
    // its rays do not resolve) is subdivided as the faces near a star are. Knots that do not close are left
    // failed: they want repair.
    if (irregularToo && !failed.empty() && mesh.knotsBalanced())
        for (const auto& [f, why] : failed) irregular.push_back(f);
    if (!irregular.empty() && irregularToo && torn.empty()) {
        std::unique_ptr<ExtractionStructure::Kept> learnt;
        if (!known)
            learnt = std::make_unique<ExtractionStructure::Kept>(
                mesh, grid, inward, creaseKnots, frames, stars, unsummed, oddValence, std::move(ownRule),
                std::move(ownCharts), torn);
        std::string why;
        if (!extractIrregular(mesh, irregular, out, why, known ? structure : &learnt)) out.failure = why;
        if (out.complete()) keepNeedsOfTheirFaces(out);
    }
    if (!torn.empty()) out.failure = "faces meet only at a vertex that other faces close round";
    for (const auto& [f, why] : failed)
        if (out.faces[f].patches.empty() && out.complete()) out.failure = why;
    // The tests of shape below are for a surface; the weights of blending functions have none.
    if (irregularToo && shapes && out.complete()) {
        // Faces that part are wrong: they get no patches.
        const std::vector<std::uint32_t> parted = partedFaces(mesh, out, grid);
        if (!parted.empty())
            out.failure = "the faces on either side of an edge, or the squares of an n-gon, do not meet";
        for (const std::uint32_t f : parted) out.faces[f].patches.clear();
    }
    if (irregularToo && shapes && out.complete()) {
        // On coarse grids the border rules round a corner where the border turns inward can fold the faces
        // beside it: those faces are wrong, and get no patches.
        for (std::uint32_t f = 0; f < out.faces.size(); ++f) {
            if (!inward[f]) continue;
            auto& patches = out.faces[f].patches;
            if (std::none_of(patches.begin(), patches.end(),
                             [](const Patch& p) { return folds(p, kFoldTurn); }))
                continue;
            out.failure = "the surface folds beside a corner where the border turns inward";
            patches.clear();
        }
    }
    if (irregularToo && shapes && out.complete() &&
        std::find(inward.begin(), inward.end(), true) != inward.end()) {
        for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v) {
            if (!mesh.vertices[v].live || !mesh.onBorder(v)) continue;
            const auto faces = mesh.vertexFaces(v);
            if (faces.size() < 3) continue;
            bool bent = false;
            for (const std::uint32_t l : mesh.vertexLinks(v))
                bent = bent || (!mesh.edges[mesh.links[l].edge].crease &&
                                turnAcross(mesh, out, l, 1.0 / 64, 0.25, 16) > kInwardCornerTurn);
            if (!bent) continue;
            out.failure = "the surface bends at a corner where the border turns inward";
            for (const std::uint32_t f : faces) out.faces[f].patches.clear();
        }
    }
    out.patchStart.assign(out.faces.size() + 1, 0);
    for (std::size_t f = 0; f < out.faces.size(); ++f)
        out.patchStart[f + 1] = out.patchStart[f] + static_cast<std::uint32_t>(out.faces[f].patches.size());
    out.changed.assign(out.faces.size(), 1);
    if (before && before->patches)
        for (std::size_t f = 0; f < out.faces.size() && f < before->patches->faces.size(); ++f)
            out.changed[f] = samePatches(out.faces[f], before->patches->faces[f]) ? 0 : 1;
    return out;
}

}  // namespace

Extraction extract(const Mesh& mesh, bool gridShortcut, const std::vector<bool>* only) {
    return extractFrom(mesh, gridShortcut, only, nullptr);
}

Extraction extractOrdinary(const Mesh& mesh, const std::vector<bool>* only) {
    return extractFrom(mesh, true, only, nullptr, false);
}

Extraction extractOrdinary(const Mesh& mesh, std::unique_ptr<ExtractionStructure::Kept>& structure,
                           const std::vector<bool>* only) {
    // The extraction that asks is reading the structure still: one of another mesh is left as it is.
    std::vector<std::uint8_t> moved;
    if (structure && !sameButPoints(mesh, structure->mesh, moved)) return extractOrdinary(mesh, only);
    return extractFrom(mesh, true, only, nullptr, false, &structure);
}

Extraction extract(const Mesh& mesh, ExtractionStructure& structure, const std::vector<bool>* only) {
    return extractFrom(mesh, true, only, nullptr, true, &structure.kept_);
}

Extraction extractBlending(const Mesh& mesh, ExtractionStructure& structure, const std::vector<bool>* only) {
    return extractFrom(mesh, true, only, nullptr, true, &structure.kept_, false);
}

Extraction extract(const Mesh& mesh, const Predecessor& before) {
    return extractFrom(mesh, true, nullptr, &before);
}

std::array<double, 3> evaluatePatch(const Patch& patch, double u, double v) {
    auto cubic = [](double x, std::size_t i) {
        const double y = 1 - x;
        switch (i) {
            case 0:
                return y * y * y;
            case 1:
                return 3 * x * y * y;
            case 2:
                return 3 * x * x * y;
            default:
                return x * x * x;
        }
    };
    Hpoint h{};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t c = 0; c < 4; ++c) {
            const double f = cubic(u, c) * cubic(v, r);
            for (std::size_t k = 0; k < 4; ++k) h[k] += f * patch.points[r * 4 + c][k];
        }
    return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
}

std::optional<std::array<double, 3>> evaluateFace(const FacePatches& face, double u, double v,
                                                  std::uint32_t sector) {
    for (const Patch& p : face.patches)
        if (p.sector == sector && u >= p.u0 - 1e-12 && u <= p.u1 + 1e-12 && v >= p.v0 - 1e-12 &&
            v <= p.v1 + 1e-12)
            return evaluatePatch(p, std::clamp((u - p.u0) / (p.u1 - p.u0), 0.0, 1.0),
                                 std::clamp((v - p.v0) / (p.v1 - p.v0), 0.0, 1.0));
    return std::nullopt;
}

std::optional<std::array<double, 2>> facePosition(const Mesh& mesh, std::uint32_t face,
                                                  std::uint32_t vertex) {
    if (!mesh.exists(face, Kind::kFace)) return std::nullopt;
    const FaceFrame fr = frameOf(mesh, face);
    for (std::size_t i = 0; i < fr.links.size(); ++i)
        if (mesh.links[fr.links[i]].tail == vertex)
            return std::array<double, 2>{fr.width > 0 ? fr.start[i][0] / fr.width : 0,
                                         fr.height > 0 ? fr.start[i][1] / fr.height : 0};
    return std::nullopt;
}

namespace {

// Where a link runs in its face's squares: from `a` to `b` in a face of four corners; else along side `side`
// of an n-gon of `sides` sides.
struct LinkPlace {
    std::uint32_t face = kNone;
    bool quad = false;
    std::optional<std::array<double, 2>> a, b;
    std::uint32_t side = 0, sides = 0;
};

LinkPlace placeOf(const Mesh& mesh, std::uint32_t link) {
    LinkPlace out;
    out.face = mesh.links[link].face;
    out.quad = mesh.cornerCount(out.face) == 4;
    if (out.quad) {
        out.a = facePosition(mesh, out.face, mesh.links[link].tail);
        out.b = facePosition(mesh, out.face, mesh.head(link));
        return out;
    }
    const auto links = mesh.faceLinks(out.face);
    out.side = static_cast<std::uint32_t>(std::find(links.begin(), links.end(), link) - links.begin());
    out.sides = static_cast<std::uint32_t>(links.size());
    return out;
}

std::optional<std::array<double, 3>> pointAt(const Extraction& extraction, const LinkPlace& at, double t) {
    const FacePatches& face = extraction.faces[at.face];
    if (at.quad) {
        if (!at.a || !at.b) return std::nullopt;
        const auto& a = *at.a;
        const auto& b = *at.b;
        return evaluateFace(face, a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]));
    }
    // An n-gon's side i: the first half along v = 0 of square i, the second back along u = 0 of square i + 1.
    if (t <= 0.5) return evaluateFace(face, 2 * t, 0, at.side);
    return evaluateFace(face, 0, 2 * (1 - t), (at.side + 1) % at.sides);
}

}  // namespace

std::optional<std::array<double, 3>> pointAlongLink(const Mesh& mesh, const Extraction& extraction,
                                                    std::uint32_t link, double t) {
    return pointAt(extraction, placeOf(mesh, link), t);
}

bool meetAlong(const Mesh& mesh, const Extraction& extraction, std::uint32_t link, double tolerance) {
    const LinkPlace ours = placeOf(mesh, link), theirs = placeOf(mesh, mesh.links[link].twin);
    for (int k = 0; k <= 8; ++k) {
        const auto p = pointAt(extraction, ours, k / 8.0), q = pointAt(extraction, theirs, 1 - k / 8.0);
        if (!p || !q) return false;
        for (std::size_t c = 0; c < 3; ++c)
            if (!(std::abs((*p)[c] - (*q)[c]) <= tolerance)) return false;
    }
    return true;
}

std::optional<std::array<double, 3>> vertexLimit(const Mesh& mesh, const Extraction& extraction,
                                                 std::uint32_t vertex) {
    for (const std::uint32_t f : mesh.vertexFaces(vertex)) {
        if (f >= extraction.faces.size() || extraction.faces[f].patches.empty()) continue;
        if (mesh.cornerCount(f) != 4) {
            const auto loop = mesh.faceVertices(f);
            const auto at = std::find(loop.begin(), loop.end(), vertex);
            if (at != loop.end())
                if (const auto p = evaluateFace(extraction.faces[f], 0, 0,
                                                static_cast<std::uint32_t>(at - loop.begin())))
                    return p;
            continue;
        }
        if (const auto at = facePosition(mesh, f, vertex))
            return evaluateFace(extraction.faces[f], (*at)[0], (*at)[1]);
    }
    return std::nullopt;
}

namespace {
// Gauss-Legendre nodes on [0, 1].
constexpr std::array<double, 6> kNodes{0.033765242898423975, 0.16939530676686776, 0.38069040695840156,
                                       0.61930959304159844,  0.83060469323313224, 0.96623475710157603};
constexpr std::array<double, 6> kWeights{0.085662246189585178, 0.18038078652406930, 0.23395696728634552,
                                         0.23395696728634552,  0.18038078652406930, 0.085662246189585178};

// The cubic Bernstein polynomials at x and their derivatives.
void bernstein(double x, std::array<double, 4>& b, std::array<double, 4>& d) {
    const double y = 1 - x;
    b = {y * y * y, 3 * x * y * y, 3 * x * x * y, x * x * x};
    d = {-3 * y * y, 3 * y * y - 6 * x * y, 6 * x * y - 3 * x * x, 3 * x * x};
}

// The point and its two partial derivatives.
void derivatives(const Patch& patch, double u, double v, std::array<double, 3>& p, std::array<double, 3>& du,
                 std::array<double, 3>& dv) {
    std::array<double, 4> bu, dbu, bv, dbv;
    bernstein(u, bu, dbu);
    bernstein(v, bv, dbv);
    Hpoint h{}, hu{}, hv{};
    for (std::size_t r = 0; r < 4; ++r) {
        Hpoint row{}, rowU{};
        for (std::size_t c = 0; c < 4; ++c)
            for (std::size_t k = 0; k < 4; ++k) {
                row[k] += bu[c] * patch.points[r * 4 + c][k];
                rowU[k] += dbu[c] * patch.points[r * 4 + c][k];
            }
        for (std::size_t k = 0; k < 4; ++k) {
            h[k] += bv[r] * row[k];
            hu[k] += bv[r] * rowU[k];
            hv[k] += dbv[r] * row[k];
        }
    }
    for (std::size_t k = 0; k < 3; ++k) {
        p[k] = h[k] / h[3];
        du[k] = (hu[k] - p[k] * hu[3]) / h[3];
        dv[k] = (hv[k] - p[k] * hv[3]) / h[3];
    }
}

// Gauss-Legendre nodes of the rule of five points on [0, 1], which with the six above tells how far those are
// from the integral.
constexpr std::array<double, 5> kNodes5{0.046910077030668004, 0.23076534494715845, 0.5, 0.76923465505284155,
                                        0.95308992296933200};
constexpr std::array<double, 5> kWeights5{0.11846344252809454, 0.23931433524968324, 0.28444444444444444,
                                          0.23931433524968324, 0.11846344252809454};

// A cell [u0, u1] x [v0, v1] of a patch with the integral of f(p, n) over it by 6 x 6 Gauss points, n the
// normal du x dv, that of `size(p, n)`, which sets what error is small there, and how far the rule of 5 x 5
// points gives another value.
struct Cell {
    double u0, u1, v0, v1;
    double value = 0, scale = 0, error = 0;
};

template <class F, class S>
Cell integrateCell(const Patch& patch, double u0, double u1, double v0, double v1, F& f, S& size) {
    Cell cell{u0, u1, v0, v1};
    const double du0 = u1 - u0, dv0 = v1 - v0;
    const auto at = [&](double u, double v) {
        std::array<double, 3> p{}, du{}, dv{};
        derivatives(patch, u0 + du0 * u, v0 + dv0 * v, p, du, dv);
        const std::array<double, 3> n{du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2],
                                      du[0] * dv[1] - du[1] * dv[0]};
        return std::pair{f(p, n), size(p, n)};
    };
    for (std::size_t i = 0; i < kNodes.size(); ++i)
        for (std::size_t j = 0; j < kNodes.size(); ++j) {
            const auto [value, scale] = at(kNodes[i], kNodes[j]);
            cell.value += kWeights[i] * kWeights[j] * value;
            cell.scale += kWeights[i] * kWeights[j] * scale;
        }
    double coarse = 0;
    for (std::size_t i = 0; i < kNodes5.size(); ++i)
        for (std::size_t j = 0; j < kNodes5.size(); ++j)
            coarse += kWeights5[i] * kWeights5[j] * at(kNodes5[i], kNodes5[j]).first;
    cell.value *= du0 * dv0;
    cell.scale *= du0 * dv0;
    cell.error = std::abs(cell.value - coarse * du0 * dv0);
    return cell;
}

// Both rules are exact on polynomials of the degrees that the volume of a polynomial patch asks, and converge
// fast on the area's root wherever the normal keeps clear of 0, but not on a patch that bends sharply or on a
// rational one. There the cell of the largest error is quartered until the errors add up to a share of the
// patch's size. A patch that folds, where the root has a kink along a curve, stops after `kMostSplits`.
constexpr double kPatchTolerance = 1e-10;
constexpr int kMostSplits = 256;

template <class F, class S>
double integrate(const Extraction& extraction, F&& f, S&& size) {
    const auto less = [](const Cell& a, const Cell& b) { return a.error < b.error; };
    double total = 0;
    std::vector<Cell> cells;
    for (const FacePatches& face : extraction.faces)
        for (const Patch& patch : face.patches) {
            cells.assign(1, integrateCell(patch, 0, 1, 0, 1, f, size));
            double error = cells[0].error;
            const double allowed = kPatchTolerance * cells[0].scale;
            for (int split = 0; split < kMostSplits && error > allowed; ++split) {
                std::pop_heap(cells.begin(), cells.end(), less);
                const Cell worst = cells.back();
                cells.pop_back();
                error -= worst.error;
                const double um = (worst.u0 + worst.u1) / 2, vm = (worst.v0 + worst.v1) / 2;
                for (const auto& [u0, u1, v0, v1] :
                     {std::array{worst.u0, um, worst.v0, vm}, std::array{um, worst.u1, worst.v0, vm},
                      std::array{worst.u0, um, vm, worst.v1}, std::array{um, worst.u1, vm, worst.v1}}) {
                    cells.push_back(integrateCell(patch, u0, u1, v0, v1, f, size));
                    error += cells.back().error;
                    std::push_heap(cells.begin(), cells.end(), less);
                }
            }
            for (const Cell& cell : cells) total += cell.value;
        }
    return total;
}

double length(const std::array<double, 3>& n) { return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]); }
}  // namespace

double patchVolume(const Extraction& extraction) {
    return integrate(
        extraction,
        [](const std::array<double, 3>& p, const std::array<double, 3>& n) {
            return (p[0] * n[0] + p[1] * n[1] + p[2] * n[2]) / 3.0;
        },
        [](const std::array<double, 3>& p, const std::array<double, 3>& n) {
            return length(p) * length(n) / 3.0;
        });
}

double patchArea(const Extraction& extraction) {
    const auto area = [](const std::array<double, 3>&, const std::array<double, 3>& n) { return length(n); };
    return integrate(extraction, area, area);
}

}  // namespace tsengine
