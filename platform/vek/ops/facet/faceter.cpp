/*
 * Turns faces into triangle meshes that match along common edges, by dividing an engine edge once
 * and letting its faces read the same stations. Requests first become pieces, with a track on each
 * border they use; then rounds of meshing divide the borders, build a piece's outline and have its
 * patch fill it. A tangled or folded mesh adds stations to borders, which sends the pieces on
 * those borders through another round. When a round adds none, the pieces of a face are joined,
 * moved by its transform and numbered.
 */
#include "platform/vek/ops/facet/faceter.h"

#include <deque>
#include <numeric>

#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/facet/patch.h"
#include "platform/vek/ops/measure/extremes.h"

namespace VEK::ops {
namespace {

using engine::from_engine;
using engine::is_reversed;
using facet::Outline;
using facet::Patch;

constexpr double kDefaultToleranceShare = 1e-3;
constexpr int kMostUntanglings = 24;
// From this round on a folded mesh is kept as it is, whereas a tangled one has no triangles to
// keep.
constexpr int kMostUnfoldings = 6;
/// A side can be the cause of a tangle within so many of its own lengths.
constexpr double kTangleReach = 1.5;
/// Ends of edges at one vertex are one corner when they lie within this share of the parameter range.
constexpr double kSameCorner = 1e-3;

/// A node on an engine edge.
struct Station {
    double t;
    position point;
    int weld;
};

struct Piece;

/// An engine edge, which is divided once for all its faces.
struct Border {
    struct Track {
        Piece* piece;
        /// Null on a plane.
        Handle(Geom2d_Curve) path;

        par_pos uv(const Station& station) const;
    };

    TopoDS_Edge edge;
    std::vector<Track> tracks;
    /// Ascending; empty until a face asks for them.
    std::vector<Station> stations;
};

/// The use of a border by a piece, in the direction that has the piece on its left in the parameters.
struct Use {
    Border* border;
    // An index, because `tracks` grows while later faces are added and a pointer into it could be
    // left behind.
    std::size_t track;
    bool reversed;
    /// The outline's corners along it.
    std::vector<int> corners;

    const Station& station(std::size_t i) const {
        return border->stations[reversed ? border->stations.size() - 1 - i : i];
    }
    par_pos uv(std::size_t i) const { return border->tracks[track].uv(station(i)); }
    std::size_t last() const { return border->stations.size() - 1; }
};

/// An engine face.
struct Piece {
    Piece(const TopoDS_Face& face, const FacetLimits& limits) : face(face), patch(face, limits) {}

    TopoDS_Face face;
    Patch patch;
    std::vector<Use> uses;
    /// For each corner of the outline.
    std::vector<Station> stations;
    facet::PatchMesh mesh;
    bool is_meshed = false;
};

// A plane has no path, so its parameters come from the point and `t` is ignored; elsewhere `t`
// alone counts. Callers that fill in just `t` therefore rely on a path.
par_pos Border::Track::uv(const Station& station) const {
    if (!path) return piece->patch.plane_param(station.point);
    const gp_Pnt2d at = path->Value(station.t);
    return {at.X(), at.Y()};
}

double distance_to_line(const position& point, const position& a, const position& b) {
    // The cross product is the area on the chord, so dividing by the chord gives the height: for a
    // chord from (0,0,0) to (4,0,0) and the point (1,3,0), 12 / 4 = 3. When a closed edge brings
    // both ends together there is no line, and the distance to the point stands in.
    return is_equal(a, b) ? distance(point, a) : cross(point - a, b - a).len() / distance(a, b);
}

/// How many sides the part of an edge between two parameters needs, for itself and for its faces.
double steps_along(const Border& border, const BRepAdaptor_Curve& curve, const facet::SideLimits& limits,
                   double from, double to) {
    std::array<gp_Pnt, 2> ends;
    std::array<gp_Vec, 2> tangents;
    curve.D1(from, ends[0], tangents[0]);
    curve.D1(to, ends[1], tangents[1]);
    const position a = from_engine(ends[0]), b = from_engine(ends[1]);
    const auto sag_at = [&](double share) {
        return distance_to_line(from_engine(curve.Value(std::lerp(from, to, share))), a, b);
    };
    double sag = sag_at(0.5);
    // An arc strays farthest at its middle, but an S-shaped curve can cross its chord there and
    // show no sag, so other curves are also tried at the quarters.
    if (curve.GetType() != GeomAbs_Circle) sag = std::max({sag, sag_at(0.25), sag_at(0.75)});
    double turn = angle_between(from_engine(tangents[0]), from_engine(tangents[1]));
    for (const Border::Track& track : border.tracks) {
        if (!track.path) continue;
        const auto normal_at = [&](double t) { return track.piece->patch.sample(track.uv({t})).normal; };
        turn = std::max(turn, angle_between(normal_at(from), normal_at(to)));
    }
    return limits.steps(sag, turn, distance(a, b));
}

std::vector<double> divide_edge(const Border& border, const BRepAdaptor_Curve& curve) {
    constexpr int kLeastProbes = 16, kProbesPerSpan = 3;
    facet::SideLimits limits = border.tracks.front().piece->patch.line_limits();
    for (const Border::Track& track : border.tracks) limits &= track.piece->patch.line_limits();
    // A spline can bend in any of its spans, so the probes grow with the knots: 10 knots give 30
    // probes, while 4 would give 12 and are raised to 16.
    const int spans = curve.GetType() == GeomAbs_BSplineCurve ? curve.NbKnots() : 1;
    const interval range(curve.FirstParameter(), curve.LastParameter());
    require(range.length() < Precision::Infinite(), error::kUnsupported);
    std::vector<double> params =
        facet::divide(range, std::max(kLeastProbes, kProbesPerSpan * spans),
                      [&](double from, double to) { return steps_along(border, curve, limits, from, to); });
    // As one side, a shallow arc would leave no area between itself and its chord.
    if (params.size() == 2 &&
        distance_to_line(from_engine(curve.Value(range.mid())), from_engine(curve.Value(range.low())),
                         from_engine(curve.Value(range.high()))) > resabs) {
        params.insert(params.begin() + 1, range.mid());
    }
    return params;
}

/// A pole is divided where the lines of its patch's grid end on it.
std::vector<double> divide_pole(const Border& border) {
    const Border::Track& track = border.tracks.front();
    double first = 0, last = 0;
    BRep_Tool::Range(border.edge, first, last);
    const par_pos start = track.uv({first}), end = track.uv({last});
    const bool along_u = std::abs(end.u - start.u) > std::abs(end.v - start.v);
    std::vector<double> params = {first, last};
    for (const double line : track.piece->patch.grid_lines(along_u ? 0 : 1)) {
        // The share tells where the grid line cuts the pole: from u = 0 to 6, the line at 1.5 has
        // the share 0.25, and an edge range of 0 to 8 then gives the parameter 2.
        const double share =
            along_u ? (line - start.u) / (end.u - start.u) : (line - start.v) / (end.v - start.v);
        if (share > kSameCorner && share < 1 - kSameCorner) params.push_back(std::lerp(first, last, share));
    }
    // The ends were put in first, and a pole that runs against its parameter meets the lines from
    // last to first; stations must ascend.
    std::ranges::sort(params);
    return params;
}

/// Builds the outline of a piece from its uses, whose ends meet only within the tolerance of their vertices.
class Outliner {
public:
    explicit Outliner(Piece& piece) : piece_(piece) {}

    Outline run() {
        piece_.stations.clear();
        par_box range;
        // The size is taken from starts and halfway points, because a closed edge can end where it
        // starts and its two ends would span nothing.
        for (const Use& use : piece_.uses) range |= par_box(use.uv(0), use.uv(use.last() / 2));
        size_ = range.high() - range.low();
        // The starts come before the rest, because the end of a use is matched with the start of
        // another that may come later in the list.
        for (Use& use : piece_.uses) add_start(use);
        for (Use& use : piece_.uses) add_rest(use);
        return std::move(outline_);
    }

private:
    int add_corner(const Use& use, std::size_t i) {
        outline_.corners.push_back({use.uv(i), use.station(i).weld});
        piece_.stations.push_back(use.station(i));
        return static_cast<int>(outline_.corners.size()) - 1;
    }

    double gap(int corner, const par_pos& uv) const {
        const par_vec offset = outline_.corners[corner].uv - uv;
        // The offset is measured in shares of the outline's size, added over both parameters: 0.02
        // of 10 in u and 0.002 of 2 in v make 0.003, which is more than `kSameCorner`. The lower
        // bound keeps a flat outline from dividing by zero.
        return std::abs(offset.du) / std::max(size_.du, resmch) +
               std::abs(offset.dv) / std::max(size_.dv, resmch);
    }

    int nearest(const std::vector<int>& corners, const par_pos& uv) const {
        require(!corners.empty(), error::kFailed);
        return std::ranges::min(corners, {}, [&](int corner) { return gap(corner, uv); });
    }

    void add_start(Use& use) {
        std::vector<int>& known = starts_[use.station(0).weld];
        const par_pos uv = use.uv(0);
        // One vertex can need several corners: where a seam meets it, the two sides of the seam
        // lie far apart in the parameters. Uses that start close together share a corner.
        if (known.empty() || gap(nearest(known, uv), uv) > kSameCorner) known.push_back(add_corner(use, 0));
        use.corners = {nearest(known, uv)};
    }

    void add_rest(Use& use) {
        for (std::size_t i = 1; i < use.last(); ++i) use.corners.push_back(add_corner(use, i));
        // The end takes over a corner made by `add_start` and makes none of its own, which closes
        // the loop exactly although the paths meet only roughly.
        use.corners.push_back(nearest(starts_[use.station(use.last()).weld], use.uv(use.last())));
        for (std::size_t i = 0; i < use.last(); ++i)
            outline_.sides.push_back({use.corners[i], use.corners[i + 1]});
        if (!BRep_Tool::Degenerated(use.border->edge)) return;
        for (const int corner : use.corners) outline_.corners[corner].is_pole = true;
    }

    Piece& piece_;
    Outline outline_;
    par_vec size_;
    /// By weld.
    std::unordered_map<int, std::vector<int>> starts_;
};

/// A side of an outline that cuts across a bend of its edge.
struct Shortcut {
    Border* border;
    Station middle;
    double sag;
    double length;
};

std::vector<Shortcut> shortcuts_of(const Piece& piece) {
    std::vector<Shortcut> shortcuts;
    for (const Use& use : piece.uses) {
        if (BRep_Tool::Degenerated(use.border->edge)) continue;
        const BRepAdaptor_Curve curve(use.border->edge);
        for (std::size_t i = 0; i < use.last(); ++i) {
            const Station &a = use.station(i), &b = use.station(i + 1);
            const double t = std::midpoint(a.t, b.t), length = distance(a.point, b.point);
            const Station middle{t, from_engine(curve.Value(t))};
            // The side is straight in the parameters, where it can leave even an edge that is straight.
            const par_pos halfway = use.uv(i) + (use.uv(i + 1) - use.uv(i)) / 2;
            // Only the offset across the side counts: the surface may reach its halfway point
            // sooner or later along the side without straying from the edge.
            const double sag =
                cross(piece.patch.sample(halfway).point - middle.point, normalise(b.point - a.point)).len();
            if (sag > resmch && length > resabs) shortcuts.push_back({use.border, middle, sag, length});
        }
    }
    return shortcuts;
}

/// Gives the nodes of a face their numbers, in the order in which they are asked for.
class FaceAssembler {
public:
    FaceAssembler(FACE* face, std::span<Piece* const> pieces)
        : facets_{face}, placement_(transform_of(face)) {
        for (const Piece* piece : pieces) {
            const int offset = static_cast<int>(nodes_.size());
            add_nodes(*piece);
            // A reversed face and a mirroring transform each turn the triangles over, and together
            // they cancel. Where just one applies, (0, 1, 2) becomes (0, 2, 1).
            const bool turns_over = is_reversed(piece->face) != placement_.reflects();
            for (const auto& [a, b, c] : piece->mesh.triangles)
                facets_.triangles.push_back(
                    {offset + a, offset + (turns_over ? c : b), offset + (turns_over ? b : c)});
            for (const Use& use : piece->uses) {
                std::vector<int> run;
                for (const int corner : use.corners) run.push_back(offset + corner);
                if (is_reversed(piece->face)) std::ranges::reverse(run);
                // A reversed use in a reversed face runs forwards again, so the two flags are
                // compared. An edge that one face uses both ways, as along a seam, keeps a run for
                // each direction.
                runs_[use.reversed != is_reversed(piece->face)][use.border->edge] = std::move(run);
            }
        }
        numbers_.assign(nodes_.size(), kUnnumbered);
    }

    FaceFacets run() {
        // Coedges are numbered before triangles, so that the nodes between their ends can get
        // consecutive numbers; the triangles then number what is left.
        for (COEDGE* coedge : coedges_of(facets_.face)) add_coedge(coedge);
        for (std::array<int, 3>& triangle : facets_.triangles) {
            for (int& corner : triangle) corner = number(corner);
        }
        return std::move(facets_);
    }

private:
    static constexpr int kUnnumbered = -1;

    void add_nodes(const Piece& piece) {
        const engine::ParameterMap map(*facets_.face->equation(), BRep_Tool::Surface(piece.face));
        const bool is_placed = !placement_.is_identity();
        for (std::size_t i = 0; i < piece.mesh.nodes.size(); ++i) {
            const facet::Sample& node = piece.mesh.nodes[i];
            const unit_vector normal = is_reversed(piece.face) ? -node.normal : node.normal;
            // The point comes from the station, not from the surface: the surfaces of faces that
            // meet may agree only within a tolerance, while the station's point is the same for
            // both.
            const position& point = piece.stations[i].point;
            nodes_.push_back({is_placed ? point * placement_ : point,
                              is_placed ? transform_normal(normal, placement_) : normal,
                              map.to_kernel({node.uv.u, node.uv.v}), piece.stations[i].weld});
        }
    }

    int append(int node) {
        facets_.nodes.push_back(nodes_[node]);
        return numbers_[node] = static_cast<int>(facets_.nodes.size()) - 1;
    }

    int number(int node) { return numbers_[node] == kUnnumbered ? append(node) : numbers_[node]; }

    void add_coedge(COEDGE* coedge) {
        std::vector<TopoDS_Edge> edges = engine::pieces_of(coedge->edge());
        if (coedge->reversed()) std::ranges::reverse(edges);
        std::vector<int> nodes;
        for (const TopoDS_Edge& edge : edges) {
            const std::vector<int>& run = runs_[is_reversed(edge) != coedge->reversed()][edge];
            // Looking up a run that was not stored makes an empty one, which shows that no piece
            // uses the edge in this direction.
            require(!run.empty(), error::kFailed);
            nodes.insert(nodes.end(), run.begin() + (nodes.empty() ? 0 : 1), run.end());
        }
        if (nodes.empty()) return;
        nodes.front() = number(nodes.front());
        // The ends may be shared with other coedges, but the nodes between them are numbered
        // without a break: a first coedge of five nodes gets 0, then 1 to 3, then 4, and one that
        // starts where it ended begins with 4 again.
        for (std::size_t i = 1; i + 1 < nodes.size(); ++i) nodes[i] = append(nodes[i]);
        nodes.back() = number(nodes.back());
        facets_.coedges.push_back({coedge, std::move(nodes)});
    }

    FaceFacets facets_;
    transf placement_;
    std::vector<FacetNode> nodes_;
    std::vector<int> numbers_;
    /// The nodes along the engine edges that the face uses forwards, and along those that it uses backwards.
    std::array<engine::ShapeMap<std::vector<int>>, 2> runs_;
};

class Faceter {
public:
    std::vector<FaceFacets> run(std::span<const FacetRequest> requests) {
        std::vector<Job> jobs;
        for (const FacetRequest& request : requests) {
            Job& job = jobs.emplace_back(Job{{request.face}});
            work_on(job, [&] { add_pieces(job, own_limits(request)); });
        }
        // A finished piece can be opened again by a neighbour that divides their common edge, so
        // rounds go on until one adds no station. From round `kMostUntanglings` on none can be
        // added, which bounds them.
        for (int round = 0; is_unsettled_; ++round) {
            is_unsettled_ = false;
            for (Job& job : jobs) {
                for (Piece* piece : job.pieces) {
                    if (!piece->is_meshed) work_on(job, [&] { mesh(*piece, round); });
                }
            }
        }
        std::vector<FaceFacets> facets;
        for (Job& job : jobs) {
            // The result replaces the job's facets when it is complete, so a failure here leaves
            // no half-filled lists behind.
            work_on(job, [&] { job.facets = FaceAssembler(job.facets.face, job.pieces).run(); });
            facets.push_back(std::move(job.facets));
        }
        return facets;
    }

private:
    struct Job {
        FaceFacets facets;
        std::vector<Piece*> pieces;
    };

    static void work_on(Job& job, const std::function<void()>& step) {
        if (!job.facets.result.ok()) return;
        try {
            engine::guarded(step);
        } catch (const Failure& failure) {
            // An interruption ends the whole call, while other failures stay with their face.
            if (failure.error_number() == error::kInterrupted) throw;
            job.facets.result = failure.result();
        }
    }

    /// The limits in the space of the face's body.
    FacetLimits own_limits(const FacetRequest& request) {
        FacetLimits limits = request.limits;
        // NaN would pass the comparison below as if it were a tolerance.
        require(!std::isnan(limits.surface_tolerance));
        if (limits.surface_tolerance <= 0) {
            const ENTITY* top = top_owner(request.face);
            const auto [entry, is_new] = diagonals_.try_emplace(top);
            if (is_new) entry->second = Extremes(top).bound().diagonal().len();
            limits.surface_tolerance = kDefaultToleranceShare * entry->second;
        }
        const transf placement = transform_of(request.face);
        // Tolerances are asked for after the transform but applied before it: with a scaling of 2,
        // a tolerance of 0.1 becomes 0.05. A transform that is not a similarity gets a further
        // factor for stretching unequally.
        const double stretch = placement.scaling() * (placement.is_similarity() ? 1 : std::numbers::sqrt3);
        limits.surface_tolerance = std::max(limits.surface_tolerance / stretch, resabs);
        limits.max_edge_length /= stretch;
        return limits;
    }

    void add_pieces(Job& job, const FacetLimits& limits) {
        require(job.facets.face->equation(), error::kFaceWithoutSurface);
        for (const TopoDS_Face& face : engine::pieces_of(job.facets.face)) {
            Piece& piece = pieces_.emplace_back(face, limits);
            job.pieces.push_back(&piece);
            const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
            for (const TopoDS_Edge& edge : engine::edge_uses_in(forward)) {
                Border::Track track{&piece};
                if (!piece.patch.is_plane()) {
                    double first = 0, last = 0;
                    // The edge is passed with its orientation, since on a closed surface the two
                    // uses of a seam have different paths.
                    track.path = BRep_Tool::CurveOnSurface(edge, forward, first, last);
                    require(!track.path.IsNull(), error::kFailed);
                }
                Border& border = borders_[edge];
                border.edge = TopoDS::Edge(edge.Oriented(TopAbs_FORWARD));
                piece.uses.push_back({&border, border.tracks.size(), is_reversed(edge)});
                border.tracks.push_back(track);
            }
        }
    }

    Station station_at(const TopoDS_Vertex& vertex, double t) {
        require(!vertex.IsNull(), error::kUnsupported);
        // A vertex keeps the weld it got first, and the counter moves on just for a new one.
        // Taking the point from the vertex gives edges that meet there the same coordinates, even
        // if their curves end slightly apart.
        const auto [entry, is_new] = vertex_welds_.try_emplace(vertex, next_weld_);
        next_weld_ += is_new;
        return {t, from_engine(BRep_Tool::Pnt(vertex)), entry->second};
    }

    void divide(Border& border) {
        std::vector<Station> stations;
        if (BRep_Tool::Degenerated(border.edge)) {
            for (const double t : divide_pole(border))
                stations.push_back(station_at(TopExp::FirstVertex(border.edge), t));
        } else {
            const BRepAdaptor_Curve curve(border.edge);
            for (const double t : divide_edge(border, curve))
                stations.push_back({t, from_engine(curve.Value(t)), next_weld_++});
            // The ends give up their own welds for those of the vertices, which leaves gaps: from
            // 0 on, five stations take 0 to 4, and two new vertices then replace 0 and 4 by 5 and
            // 6.
            stations.front() = station_at(TopExp::FirstVertex(border.edge), stations.front().t);
            stations.back() = station_at(TopExp::LastVertex(border.edge), stations.back().t);
        }
        border.stations = std::move(stations);
    }

    void mesh(Piece& piece, int round) {
        for (const Use& use : piece.uses) {
            // By now the pieces of the requests have been added, so the division heeds the limits
            // of the faces on the edge.
            if (use.border->stations.empty()) divide(*use.border);
        }
        piece.mesh = piece.patch.mesh(Outliner(piece).run());
        if (!piece.mesh.tangled.empty()) {
            // The piece stays unmeshed for the next round, which comes because `halve_near` has
            // added a station; if there is no side to halve, it fails.
            return require(round < kMostUntanglings && halve_near(piece, piece.mesh.tangled), error::kFailed);
        }
        if (!piece.mesh.folded.empty() && round < kMostUnfoldings && halve_near(piece, piece.mesh.folded))
            return;
        // The mesh lists the outline's corners first, so the nodes after them are inner ones. They
        // get welds of their own, as no other face shares them.
        for (std::size_t i = piece.stations.size(); i < piece.mesh.nodes.size(); ++i)
            piece.stations.push_back({0, piece.mesh.nodes[i].point, next_weld_++});
        piece.is_meshed = true;
    }

    /// Near each corner, halves the side that strays farthest from its edge. Halving all would never part two
    /// edges that touch.
    bool halve_near(const Piece& piece, const std::vector<int>& corners) {
        const std::vector<Shortcut> shortcuts = shortcuts_of(piece);
        std::set<std::size_t> chosen;
        for (const int corner : std::set(corners.begin(), corners.end())) {
            std::optional<std::size_t> worst;
            for (std::size_t i = 0; i < shortcuts.size(); ++i) {
                const Shortcut& cut = shortcuts[i];
                const bool is_near =
                    distance(cut.middle.point, piece.stations[corner].point) < kTangleReach * cut.length;
                if (is_near && (!worst || cut.sag > shortcuts[*worst].sag)) worst = i;
            }
            if (worst) chosen.insert(*worst);
        }
        for (const std::size_t i : chosen) add_station(*shortcuts[i].border, shortcuts[i].middle);
        return !chosen.empty();
    }

    void add_station(Border& border, Station station) {
        const auto place = std::ranges::lower_bound(border.stations, station.t, {}, &Station::t);
        // An edge that the piece uses twice can offer the same middle through both uses.
        if (place->t == station.t) return;
        station.weld = next_weld_++;
        border.stations.insert(place, station);
        // The neighbours must follow, or their outlines would lack the new node and the faces
        // would part along the edge.
        for (const Border::Track& track : border.tracks) track.piece->is_meshed = false;
        is_unsettled_ = true;
    }

    // A deque, because jobs and tracks keep pointers to pieces while more are added.
    std::deque<Piece> pieces_;
    engine::ShapeMap<Border> borders_;
    engine::ShapeMap<int> vertex_welds_;
    std::unordered_map<const ENTITY*, double> diagonals_;
    int next_weld_ = 0;
    bool is_unsettled_ = true;
};

}  // namespace

std::vector<FaceFacets> facet_faces(std::span<const FacetRequest> requests) {
    return Faceter().run(requests);
}

}  // namespace VEK::ops
