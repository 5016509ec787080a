/*
 * Turns faces into a flat pattern: it facets them, gives each triangle its true shape along the
 * surface, joins triangles across shared sides and lays the result out in the plane. Triangles are
 * joined within faces first, then the resulting patches are joined by just enough cuts to hold
 * together. The first layout shows which of the other cuts come out narrow; these are closed, and
 * the layout is repeated with them and with the straight, rigid and hole conditions. Each change
 * of twins must be followed by `number_vertices`, because the layout and the frames work with
 * vertex numbers.
 */
#include "platform/vek/ops/flatten/pattern.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/vek/geometry/surfaces.h"
#include "platform/vek/math/disjointSets.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/facet/faceter.h"
#include "platform/vek/ops/flatten/holes.h"

namespace VEK::ops::flatten {
namespace {

constexpr FacetLimits kFineness{.normal_tolerance = 8};
/// Two sides of a cut are joined again where they come closer than this share of the pattern's width.
constexpr double kZipShare = 0.2;
/// A pattern whose area is further off than this share is crumpled, as where a wall keeps both its lids.
constexpr double kMostAreaChange = 0.25;
constexpr int kNone = Pattern::kNone;

[[noreturn]] void blame(error_code number, ENTITY* entity) {
    fail(number, std::make_shared<Culprit>(entity));
}

/// The length of an arc between two near nodes, from how their normals turn.
double bent_chord(const FacetNode& a, const FacetNode& b) {
    // For an arc that turns by t, the length is about chord * (1 + t² / 24). The difference of the
    // unit normals along the chord is about t; its sign drops out in the square. A turn of 0.24
    // lengthens the chord by 0.24 percent.
    const vector chord = b.point - a.point;
    const double turn = dot(b.normal - a.normal, normalise(chord));
    return chord.len() * (1 + turn * turn / 24);
}

/// The distance between two neighbouring nodes along their surface; exact on a circular cylinder or cone,
/// and there also between nodes that are far apart.
double surface_distance(const FACE* face, const FacetNode& a, const FacetNode& b) {
    const auto* round = dynamic_cast<const cone*>(face->equation());
    if (!round || !round->circular()) return bent_chord(a, b);
    const vector chord = b.point - a.point;
    // The surface is given in the body's own space, the nodes in the space where the body is
    // placed.
    const transf placement = transform_of(face);
    const unit_vector axis = round->axis() * placement;
    const auto spoke = [&](const position& point) {
        const vector offset = point - round->centre() * placement;
        return offset - axis * dot(offset, axis);
    };
    const vector first = spoke(a.point), second = spoke(b.point);
    // At the apex the angle has no meaning, and the chord from there runs along a straight line of
    // the cone.
    if (first.is_zero() || second.is_zero()) return chord.len();
    const double half = angle_between(first, second) / 2, sine = round->sine_angle();
    // Unrolling a cone shrinks the angle about its axis by the sine of its half angle. For a
    // cylinder, with sine 0, the limit of the quotient is the half angle itself.
    const double unrolled = sine > 0 ? std::sin(half * sine) / sine : half;
    // Swaps the part of the squared chord that comes from going round the axis for its unrolled
    // length. On a cylinder of radius 1, a quarter turn at one height has a squared chord of 2;
    // adding 4 * (0.617 - 0.5) gives 2.467, the square of pi / 2.
    return std::sqrt(chord.len_sq() +
                     4 * first.len() * second.len() * (unrolled * unrolled - std::pow(std::sin(half), 2)));
}

/// A triangle with sides of these lengths.
RestTriangle triangle_of(const std::array<int, 3>& vertices, double base, double left, double right) {
    // The first corner is at 0, the second at `base` on the x axis and the third above the foot of
    // its height. Sides 4, 3, 5 give foot 0 and the third corner 3i. Lengths that do not fit
    // together give a flat triangle, not a NaN.
    const double foot = (base * base + left * left - right * right) / (2 * base);
    return {vertices, {Flat(), Flat(base), Flat(foot, std::sqrt(std::max(0.0, left * left - foot * foot)))}};
}

// Holds the pattern while it is built, for one call of `flatten`, which moves it out. A side is
// numbered by its triangle and corner: side 7 is the one that starts at corner 1 of triangle 2, so
// `side / 3` finds its triangle and face.
class Flattener {
public:
    explicit Flattener(const Request& request) : request_(request) {
        std::vector<FacetRequest> wanted;
        for (FACE* face : request.faces) wanted.push_back({face, kFineness});
        facets_ = facet_faces(wanted);
        for (const FaceFacets& each : facets_) {
            if (!each.result.ok() || each.triangles.empty()) blame(error::kNotFlattened, each.face);
        }
        // This has to come before the triangles are read, since their corners are taken over in
        // the order they have then.
        turn_faces_alike();
        read_triangles();
    }

    Pattern flatten() {
        std::vector<Cut> cuts = join_within_faces();
        join_into_tree(cuts);
        number_vertices();
        // This first layout is free of conditions. It serves to measure the open cuts, to tell
        // holes from the outline and to give a result if nothing else is asked for.
        lay_flat({});
        // What is left in the list are the cuts to close; requested seams, cuts that unroll a cone
        // and wide cuts stay open.
        std::erase_if(cuts,
                      [&](const Cut& cut) { return cut.is_seam || unrolls_cone(cut) || !is_narrow(cut); });
        for (const Cut& cut : cuts) close(cut);
        number_vertices();
        // The frames hold vertex numbers, so they can only be made once the cuts are closed and
        // the vertices numbered again.
        std::vector<Frame> frames;
        for (const auto& run : runs_of(request_.straight)) frames.push_back(straight_frame(run));
        for (const auto& run : runs_of(request_.rigid)) frames.push_back(rigid_frame(run));
        const std::vector<RestTriangle> fillings =
            request_.fill_holes ? hole_fillings() : std::vector<RestTriangle>();
        if (!cuts.empty() || !frames.empty() || !fillings.empty()) lay_flat(frames, fillings);
        // Straight runs are only pulled straight by stiff springs, so the outcome is measured
        // here.
        for (const auto& run : runs_of(request_.straight)) check_straight(run);
        // Fillings are in neither area. A flat area of 80 for a true one of 100 passes, 70 does
        // not.
        require(std::abs(flat_area() / true_area() - 1) < kMostAreaChange, error::kNotFlattened);
        return std::move(pattern_);
    }

private:
    using Welds = std::pair<int, int>;

    /// Pairs of sides that are one in space, along an edge or a seam, between the same two patches.
    struct Cut {
        std::vector<std::pair<int, int>> pairs;
        // A patch is named by one of its triangles, so the name also serves as an index into the
        // faces and into a later `DisjointSets`.
        std::array<std::size_t, 2> patches;
        bool is_seam = false;
        double length = 0;
    };

    // Nodes with the same weld are one point in space, even if they belong to different faces. The
    // two sides that meet along an edge have the same pair in opposite order.
    Welds welds(int side) const { return {corners_[side]->weld, corners_[Pattern::next(side)]->weld}; }
    vector step(int side) const { return corners_[Pattern::next(side)]->point - corners_[side]->point; }
    Flat flat_start(int side) const { return pattern_.vertices[pattern_.start(side)].flat; }

    /// Double-sided faces need not agree with their neighbours.
    void turn_faces_alike() {
        // For each edge, the direction in which the first placed face to use it runs along it,
        // after any turning.
        std::map<const EDGE*, bool> senses;
        std::vector<bool> placed(facets_.size());
        std::size_t index = 0;
        const auto shared = [&](const FaceFacets& each) {
            return std::ranges::find_if(
                each.coedges, [&](const CoedgeNodes& use) { return senses.contains(use.coedge->edge()); });
        };
        // Each round places one face that shares an edge with those already placed; the first is
        // taken as it is. The search starts again from the front each time, because a face passed
        // over before may have a placed neighbour now.
        for (std::size_t count = 0; count < facets_.size(); ++count) {
            while (count > 0 && (placed[index] || shared(facets_[index]) == facets_[index].coedges.end())) {
                if (++index == facets_.size())
                    blame(error::kFacesNotConnected,
                          facets_[std::ranges::find(placed, false) - placed.begin()].face);
            }
            FaceFacets& each = facets_[std::exchange(index, 0)];
            placed[&each - facets_.data()] = true;
            const auto use = shared(each);
            // Faces that agree run along their common edge in opposite directions. If this one
            // runs the same way as its neighbour, it has to be turned.
            const bool turned =
                use != each.coedges.end() && senses[use->coedge->edge()] == use->coedge->reversed();
            for (const CoedgeNodes& own : each.coedges)
                senses.emplace(own.coedge->edge(), own.coedge->reversed() != turned);
            if (!turned) continue;
            // Swapping two corners reverses the triangle. The normals of the nodes stay as they
            // are.
            for (auto& triangle : each.triangles) std::swap(triangle[1], triangle[2]);
        }
    }

    void read_triangles() {
        std::map<Welds, EDGE*> edges;
        for (const FaceFacets& each : facets_) {
            for (const auto& [coedge, nodes] : each.coedges) {
                // Neighbouring nodes along an edge are kept as an unordered pair, so that sides
                // running either way find the edge.
                for (std::size_t i = 1; i < nodes.size(); ++i)
                    edges[std::minmax(each.nodes[nodes[i - 1]].weld, each.nodes[nodes[i]].weld)] =
                        coedge->edge();
            }
            // The original vertex is put down under the weld of the face's nearest node, from
            // where `number_vertices` takes it.
            for (VERTEX* vertex : vertices_of(each.face)) {
                const position point = vertex->coords() * transform_of(vertex);
                const auto node = std::ranges::min_element(
                    each.nodes, {}, [&](const FacetNode& n) { return distance(n.point, point); });
                originals_[node->weld] = vertex;
            }
            for (const auto& [a, b, c] : each.triangles)
                add_triangle(each.face, {&each.nodes[a], &each.nodes[b], &each.nodes[c]});
        }
        pattern_.sides.resize(corners_.size());
        for (int side = 0; side < std::ssize(corners_); ++side) {
            const auto [from, to] = welds(side);
            if (const auto edge = edges.find(std::minmax(from, to)); edge != edges.end())
                pattern_.sides[side].edge = edge->second;
        }
    }

    void add_triangle(FACE* face, const std::array<const FacetNode*, 3>& nodes) {
        // Facets at a pole can have two corners at one point; they have no area and would make a
        // side of length zero.
        if (std::set{nodes[0]->weld, nodes[1]->weld, nodes[2]->weld}.size() < 3) return;
        const auto length = [&](int a, int b) { return surface_distance(face, *nodes[a], *nodes[b]); };
        // The vertex numbers stay empty until `number_vertices` fills them in.
        pattern_.triangles.push_back(triangle_of({}, length(0, 1), length(0, 2), length(1, 2)));
        pattern_.faces.push_back(face);
        corners_.insert(corners_.end(), nodes.begin(), nodes.end());
    }

    /// A face has two nodes for each point of a seam, and many for a pole.
    bool lies_within_face(int side, int other, const std::map<int, std::set<const FacetNode*>>& nodes) const {
        if (pattern_.sides[side].edge || pattern_.faces[side / 3] != pattern_.faces[other / 3]) return false;
        // Compares the nodes themselves, not their welds: the two borders of a seam meet in space
        // but have separate nodes, and must not be joined here.
        const auto agrees = [&](int a, int b) { return corners_[a] == corners_[b]; };
        const auto is_pole = [&](int corner) {
            return std::ranges::count_if(nodes.at(corners_[corner]->weld), [&](const FacetNode* node) {
                       const auto& own =
                           std::ranges::find(facets_, pattern_.faces[side / 3], &FaceFacets::face)->nodes;
                       // The set holds nodes of several faces, so only those inside this face's
                       // own array are counted.
                       return node >= own.data() && node < own.data() + own.size();
                   }) > 2;
        };
        const int end = Pattern::next(side);
        const bool at_start = agrees(side, Pattern::next(other)), at_end = agrees(end, other);
        // A side normally has to agree at both ends. At a pole the nodes differ from one triangle
        // to the next though the surface runs through, so there it is enough that the other end
        // agrees.
        return (at_start && at_end) || (at_start && is_pole(end)) || (at_end && is_pole(side));
    }

    /// Makes patches of the triangles, and returns where those could be joined.
    std::vector<Cut> join_within_faces() {
        std::map<Welds, int> sides;
        std::map<int, std::set<const FacetNode*>> nodes;
        for (int side = 0; side < std::ssize(corners_); ++side) {
            // Two sides that run the same way between the same points mean that more than two
            // triangles meet there, or that their senses do not fit together.
            if (!sides.emplace(welds(side), side).second)
                blame(error::kNotFlattened, pattern_.faces[side / 3]);
            nodes[corners_[side]->weld].insert(corners_[side]);
        }
        DisjointSets patches(pattern_.triangles.size());
        std::vector<std::pair<int, int>> open;
        for (const auto& [ends, side] : sides) {
            const auto twin = sides.find({ends.second, ends.first});
            // A side with nothing opposite stays open for good, and each pair is taken only once,
            // from its lower side.
            if (twin == sides.end() || twin->second < side) continue;
            if (lies_within_face(side, twin->second, nodes)) {
                close({{{side, twin->second}}});
                patches.join(side / 3, twin->second / 3);
            } else {
                open.emplace_back(side, twin->second);
            }
        }

        std::vector<Cut> cuts;
        for (const auto& pair : open) {
            const EDGE* edge = pattern_.sides[pair.first].edge;
            // The patches are looked up only now, after the last join, since an earlier name could
            // have changed by then.
            const std::array joined{patches.find(pair.first / 3), patches.find(pair.second / 3)};
            // Pairs along one edge between the same patches make one cut, so they are closed or
            // left open together.
            auto cut = std::ranges::find_if(cuts, [&](const Cut& known) {
                return known.patches == joined && pattern_.sides[known.pairs[0].first].edge == edge;
            });
            if (cut == cuts.end())
                cut = cuts.insert(cut, {{}, joined, edge && std::ranges::count(request_.seams, edge) > 0});
            cut->pairs.push_back(pair);
            cut->length += step(pair.first).len();
        }
        return cuts;
    }

    void close(const Cut& cut) {
        for (const auto& [side, other] : cut.pairs) {
            pattern_.sides[side].twin = other;
            pattern_.sides[other].twin = side;
        }
    }

    /// Closes just enough of the cuts to hold the patches together, the longest first, and leaves the others.
    void join_into_tree(std::vector<Cut>& cuts) {
        // Requested seams come last, so that one is closed only if nothing else holds its patches
        // together. With lengths 5 and 9 and a seam of 20, the order is 9, 5, 20.
        std::ranges::stable_sort(cuts, {},
                                 [](const Cut& cut) { return std::pair(cut.is_seam, -cut.length); });
        DisjointSets joined(pattern_.triangles.size());
        std::vector<Cut> left;
        for (const Cut& cut : cuts) {
            // A cut whose patches already hang together, among them one within a single patch,
            // would close a ring. It is left for the caller to judge.
            if (joined.find(cut.patches[0]) == joined.find(cut.patches[1])) {
                left.push_back(cut);
            } else {
                joined.join(cut.patches[0], cut.patches[1]);
                close(cut);
            }
        }
        cuts = std::move(left);
    }

    /// However flat a cone is, it is exact only while it stays cut.
    bool unrolls_cone(const Cut& cut) const {
        // Only a cut within one patch unrolls the face itself. The class `cone` covers cylinders
        // too.
        return cut.patches[0] == cut.patches[1] &&
               dynamic_cast<const cone*>(pattern_.faces[cut.patches[0]]->equation());
    }

    double true_area() const {
        double area = 0;
        for (const RestTriangle& triangle : pattern_.triangles) area += triangle.area();
        return area;
    }

    // Triangles that come out turned over count as negative, so a pattern that folds back on
    // itself loses area and fails the comparison with `true_area`.
    double flat_area() const {
        double area = 0;
        for (int side = 0; side < std::ssize(corners_); side += 3)
            area += RestTriangle{{}, {flat_start(side), flat_start(side + 1), flat_start(side + 2)}}.area();
        return area;
    }

    bool is_narrow(const Cut& cut) const {
        const double area = true_area();
        // The area over the cut's length is the mean width beside it. With an area of 400 and a
        // cut of 40, the limit is 0.2 * min(20, 10) = 2.
        const double limit = kZipShare * std::min(std::sqrt(area), area / cut.length);
        return std::ranges::all_of(cut.pairs, [&](const auto& pair) {
            // The two sides run in opposite directions, so the start of one belongs to the end of
            // the other.
            return std::abs(flat_start(pair.first) - flat_start(Pattern::next(pair.second))) < limit &&
                   std::abs(flat_start(pair.second) - flat_start(Pattern::next(pair.first))) < limit;
        });
    }

    /// Corners that are joined across sides are one vertex. It lies where one of them lay.
    void number_vertices() {
        DisjointSets same(corners_.size());
        // The start of a side is the same vertex as the end of its twin, which is the corner after
        // the twin. The twin's own turn in this loop joins the other end.
        for (int side = 0; side < std::ssize(corners_); ++side)
            if (const int twin = pattern_.sides[side].twin; twin != kNone)
                same.join(side, Pattern::next(twin));
        std::vector<Pattern::Vertex> vertices;
        for (const std::vector<std::size_t>& group : same.groups()) {
            const FacetNode& node = *corners_[group[0]];
            // The old position is read before the group's corners get their new number, and the
            // old list is replaced only at the end. On the first call there are no positions yet.
            const Flat flat = pattern_.vertices.empty() ? Flat() : flat_start(static_cast<int>(group[0]));
            for (const std::size_t corner : group)
                pattern_.triangles[corner / 3].vertices[corner % 3] = static_cast<int>(vertices.size());
            vertices.push_back({node.point, flat, originals_[node.weld]});
        }
        pattern_.vertices = std::move(vertices);
    }

    /// Triangles across the holes, with the lengths that the surface has between their corners: the true ones
    /// where a hole lies in one plane, cylinder or cone.
    std::vector<RestTriangle> hole_fillings() const {
        std::vector<RestTriangle> fillings;
        // Holes are recognised by their area in the plane, so this relies on the first layout.
        for (const std::vector<int>& hole : holes_among(pattern_, boundaries_of(pattern_))) {
            // The corners at the ends of the hole's sides, the other way round, as the filling runs.
            std::vector<int> corners;
            std::vector<position> polygon;
            for (auto side = hole.rbegin(); side != hole.rend(); ++side) {
                corners.push_back(Pattern::next(*side));
                polygon.push_back(corners_[corners.back()]->point);
            }
            const FACE* face = pattern_.faces[hole[0] / 3];
            // Within one face the distance along a cylinder or cone is exact even between far
            // corners. Across several faces only the bent chord can be used.
            const bool one_face =
                std::ranges::all_of(hole, [&](int side) { return pattern_.faces[side / 3] == face; });
            const auto length = [&](int a, int b) {
                const FacetNode &from = *corners_[corners[a]], &to = *corners_[corners[b]];
                return one_face ? surface_distance(face, from, to) : bent_chord(from, to);
            };
            // A hole whose polygon cannot be cut into triangles gives none, and is simply laid out
            // unfilled. The fillings only steer the layout and are not added to the pattern.
            for (const auto& [a, b, c] : triangles_across(polygon)) {
                fillings.push_back(triangle_of(
                    {pattern_.start(corners[a]), pattern_.start(corners[b]), pattern_.start(corners[c])},
                    length(a, b), length(a, c), length(b, c)));
            }
        }
        return fillings;
    }

    void lay_flat(const std::vector<Frame>& frames, const std::vector<RestTriangle>& fillings = {}) {
        auto& vertices = pattern_.vertices;
        // The pins are vertex 0 and the vertex farthest from it in space, which gives the
        // conformal map a long base.
        const auto farthest = std::ranges::max_element(vertices, {}, [&](const Pattern::Vertex& each) {
            return distance(each.folded, vertices[0].folded);
        });
        std::vector<RestTriangle> triangles = pattern_.triangles;
        triangles.insert(triangles.end(), fillings.begin(), fillings.end());
        const std::vector<Flat> points = lay_out(triangles, static_cast<int>(vertices.size()),
                                                 {0, static_cast<int>(farthest - vertices.begin())}, frames);
        // The longest open side lies along x.
        Flat along;
        for (int side = 0; side < std::ssize(corners_); ++side) {
            const Flat flat = points[pattern_.end(side)] - points[pattern_.start(side)];
            if (pattern_.sides[side].twin == kNone && std::abs(flat) > std::abs(along)) along = flat;
        }
        // Also fails for a pattern without any open side, such as a closed shell, which has
        // nothing to align with.
        require(std::abs(along) > resabs, error::kNotFlattened);
        // The factor has length 1, so it turns the points without scaling them: for a side of 3i
        // it is -i, and the side becomes 3.
        for (std::size_t i = 0; i < points.size(); ++i)
            vertices[i].flat = points[i] * std::abs(along) / along;
    }

    /// The sides along the edges, one of each joined pair, in connected runs.
    std::vector<std::vector<int>> runs_of(const std::vector<EDGE*>& edges) const {
        std::vector<int> sides;
        DisjointSets connected(pattern_.vertices.size());
        for (int side = 0; side < std::ssize(corners_); ++side) {
            const auto& [edge, twin] = pattern_.sides[side];
            // Of a joined pair only the side with the higher number is kept, so that one piece of
            // the edge is not counted twice.
            if (!edge || twin > side || std::ranges::count(edges, edge) == 0) continue;
            sides.push_back(side);
            connected.join(pattern_.start(side), pattern_.end(side));
        }
        std::map<std::size_t, std::vector<int>> by_root;
        // Within a run the sides stand in the order of their numbers, not in the order along the
        // run.
        for (const int side : sides) by_root[connected.find(pattern_.start(side))].push_back(side);
        std::vector<std::vector<int>> runs;
        for (auto& [root, run] : by_root) runs.push_back(std::move(run));
        return runs;
    }

    double rest_length(int side) const {
        const auto& shape = pattern_.triangles[side / 3].shape;
        return std::abs(shape[(side + 1) % 3] - shape[side % 3]);
    }

    // The rest steps lie on one axis with the sides' lengths along the surface. As a frame may
    // only turn as a whole, its stiff springs pull the run into a line.
    Frame straight_frame(const std::vector<int>& run) const {
        Frame frame;
        std::set<int> vertices;
        for (const int side : run) {
            frame.push_back({pattern_.start(side), pattern_.end(side), rest_length(side)});
            vertices.insert({pattern_.start(side), pattern_.end(side)});
        }
        // An open chain of 4 sides has 5 vertices. With only 4 it closes into a ring, which cannot
        // be laid out straight.
        if (vertices.size() <= run.size()) blame(error::kFlatConstraintFailed, pattern_.sides[run[0]].edge);
        return frame;
    }

    void check_straight(const std::vector<int>& run) const {
        // Distances are measured from the line through the run's first side, so a bend shows more
        // the further it is from there.
        const Flat origin = flat_start(run[0]), along = flat_start(Pattern::next(run[0])) - origin;
        for (const int side : run) {
            const double offset =
                ((flat_start(Pattern::next(side)) - origin) / along).imag() * std::abs(along);
            if (std::abs(offset) > std::max(request_.straightness, resfit))
                blame(error::kFlatConstraintFailed, pattern_.sides[side].edge);
        }
    }

    /// The run's plane is seen from the side of its faces' normals.
    Frame rigid_frame(const std::vector<int>& run) const {
        const unit_vector x_direction = normalise(step(run[0]));
        vector normal, upwards;
        for (const int side : run) {
            const vector across =
                cross(x_direction, corners_[Pattern::next(side)]->point - corners_[run[0]]->point);
            // The end farthest from the line through the first side gives the longest product, and
            // so the most reliable direction for the plane.
            if (across.len() > normal.len()) normal = across;
            // Adds up the normals of the triangles beside the run, weighted by area, to choose
            // which of the plane's two sides is up. Their corner order already follows
            // `turn_faces_alike`.
            upwards += cross(step(side), step(Pattern::next(side)));
        }
        // A run that lies on one line has no plane of its own, and any direction square to it will
        // do.
        const unit_vector z_direction = normal.is_zero()
                                            ? any_perpendicular(x_direction)
                                            : normalise(dot(normal, upwards) < 0 ? -normal : normal);
        Frame frame;
        for (const int side : run) {
            // A side that leaves the plane could not keep its shape when laid flat, so the run is
            // refused before the layout.
            if (std::abs(dot(step(side), z_direction)) > resfit)
                blame(error::kFlatConstraintFailed, pattern_.sides[side].edge);
            // The axes are right-handed as seen from above, so the run is laid out with its true
            // shape and not mirrored.
            frame.push_back(
                {pattern_.start(side),
                 pattern_.end(side),
                 {dot(step(side), x_direction), dot(step(side), cross(z_direction, x_direction))}});
        }
        return frame;
    }

    const Request& request_;
    // The corners point into the nodes held here, so this list must not grow or be replaced once
    // the triangles are read.
    std::vector<FaceFacets> facets_;
    /// The node at the start of each side.
    std::vector<const FacetNode*> corners_;
    /// By weld.
    std::map<int, VERTEX*> originals_;
    Pattern pattern_;
};

}  // namespace

Pattern pattern_of(const Request& request) {
    // An empty request is refused here, since the steps that follow count on at least one
    // triangle.
    require(!request.faces.empty());
    std::ranges::for_each(request.faces, require_alive);
    return Flattener(request).flatten();
}

}  // namespace VEK::ops::flatten
