/*
 * Judges whether a face can serve as a weld face and whether one weld component passes through a
 * hole of the other, beside small queries on faces that carry component marks. IsValidWeldFace
 * gathers the edges that could cut the candidate, imprints them one by one on a sheet copy of it,
 * and looks for edges that the sheet did not have before. IsAComponentThroughAHoleCase finds the
 * hole edges of both bodies, then compares the intersection edges of their union before and after
 * the hole is patched. Integer marks, which copies carry along, lead from a copied edge back to
 * its original.
 */
#include "qrx/Shape/weldFaces.h"

#include <algorithm>
#include <cmath>

#include "platform/gqge/matrix3d.h"
#include "platform/hux/messages.h"
#include "platform/vek/api/attrib.h"
#include "platform/vek/api/builder.h"
#include "platform/vek/api/copy.h"
#include "platform/vek/api/imprint.h"
#include "platform/vek/api/tolerance.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/intermittentWeld.h"
#include "qrx/Shape/weldPaths.h"
#include "qrx/Shape/weldTracking.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/holePatches.h"
#include "qrx/construction/rayTests.h"
#include "qrx/construction/wires.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/results.h"
#include "qrx/session/scratchPartitions.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

/// Handles once each, in the order they came: the kernel's entity order, which a rebuild repeats.
template <class Handle>
class Ordered {
public:
    // Keeps the first position of an entity that is already held and returns false for the repeat.
    // The search is linear, so the cost of filling a set grows with the square of its size. Adding
    // may move the storage, so never add to a set inside a loop over that same set.
    bool add(const Handle& entity) {
        if (contains(entity)) return false;
        entities_.push_back(entity);
        return true;
    }
    bool contains(const Handle& entity) const {
        return std::ranges::find(entities_, entity) != entities_.end();
    }
    bool empty() const { return entities_.empty(); }
    std::size_t size() const { return entities_.size(); }
    auto begin() const { return entities_.begin(); }
    auto end() const { return entities_.end(); }
    const ObeVector<Handle>& all() const { return entities_; }

private:
    ObeVector<Handle> entities_;
};

using EdgeSet = Ordered<QRxEDGE>;

ObeRef<QRxPartition> scratch() { return QRxScratchPartition::GetScratchPartition(); }

ObeVector<QRxEDGE> edges_at(const QRxVERTEX& vertex) {
    ObeVector<QRxEDGE> edges;
    get_all_edges(vertex, edges);
    return edges;
}

ObeVector<QRxVERTEX> vertices_of(const QRxEDGE& edge) {
    ObeVector<QRxVERTEX> vertices;
    get_all_vertices(edge, vertices);
    return vertices;
}

bool component_face(const QRxFACE& face) {
    return doesEntityContainComponentAttribute(face, 1) || doesEntityContainComponentAttribute(face, 2);
}

int progenitor_of(const QRxEDGE& edge) {
    std::vector<int> values;
    HasWeldMark(edge, WeldName::kCompProgenitorEdge, &values);
    return values.empty() ? -1 : values.front();
}

/// The first edge of `set` that carries the progenitor value, and is not in `skip`.
QRxEDGE with_progenitor(const EdgeSet& set, int value, const EdgeSet* skip = nullptr,
                        const EdgeSet* skipToo = nullptr) {
    // progenitor_of gives -1 for an edge without the mark. If negative values went on to the loop,
    // one unmarked edge would be taken for the twin of any other unmarked edge.
    if (value < 0) return {};
    for (const QRxEDGE& edge : set) {
        if ((skip && skip->contains(edge)) || (skipToo && skipToo->contains(edge))) continue;
        if (progenitor_of(edge) == value) return edge;
    }
    return {};
}

GqGeVector3d tangent_at(const QRxEDGE& edge, const QRxVERTEX& vertex) {
    return edge_param_direction(edge, edge_param(edge, get_position(vertex)));
}

/// Adds to `chain` and `excluded` the edges of the copy's loop that run on smoothly from an excluded one.
int ExtendExcludedEdgeChain(VEK::EDGE* copyEdge, EdgeSet& chain, EdgeSet& excluded) {
    // The walk starts at the given edge and goes round its loop one coedge at a time. It needs an
    // excluded neighbour to start from: each edge it takes joins `excluded`, and so becomes the
    // neighbour that the next edge is measured against.
    VEK::COEDGE* first = copyEdge->coedge();
    VEK::COEDGE* current = first;
    bool backward = false;
    bool firstStep = true;
    const GqGeTol tangency(get_resnor(), 1e-12);
    while (current) {
        const QRxEDGE edge = xqrx::MakeCurrency(current->edge());
        // Reaching an edge that is already excluded means that the chain has closed up with
        // another excluded stretch, so there is nothing left to take in this direction.
        if (excluded.contains(edge)) break;
        bool goesOn = false;
        bool counted = false;
        for (const QRxVERTEX& vertex : vertices_of(edge)) {
            const ObeVector<QRxEDGE> two = edges_at(vertex);
            // Only a vertex with exactly two edges, one of them excluded, can carry the chain on.
            // The current edge is not excluded at this point, so the excluded one is its
            // neighbour. With three or more edges there is no single continuation.
            if (two.size() != 2 || (!excluded.contains(two[0]) && !excluded.contains(two[1]))) continue;
            counted = true;
            const GqGeVector3d a = tangent_at(two[0], vertex);
            const GqGeVector3d b = tangent_at(two[1], vertex);
            // A zero tangent has no direction to compare, so it ends the chain instead of counting
            // as smooth. The first vertex that qualifies decides alone; the edge's other vertex is
            // then not looked at.
            goesOn = two[0] != two[1] && a.length() > 0 && b.length() > 0 && a.isParallelTo(b, tangency);
            break;
        }
        if (!counted || !goesOn) break;
        chain.add(edge);
        excluded.add(edge);
        if (firstStep) {
            // The direction is settled once, after the first edge is taken. If the next edge in
            // the loop is an excluded one, the chain came from there and must grow through
            // previous(); otherwise it grows through next().
            backward = current->next() && excluded.contains(xqrx::MakeCurrency(current->next()->edge()));
            firstStep = false;
        }
        current = backward ? current->previous() : current->next();
        // A loop that is smooth all the way round would otherwise be followed past its start.
        if (current == first) break;
    }
    return static_cast<int>(chain.size());
}

/// The edges of the faces that could cut the candidate: all but those at the given edges and vertices, and
/// those that run on smoothly from them. Leaves no marks and no copies.
bool CollectWeldFaceCheckEdges(const ObeVector<QRxFACE>& faces, const ObeVector<QRxEDGE>& edges,
                               const ObeVector<QRxVERTEX>& vertices, EdgeSet& result) {
    EdgeSet own;
    EdgeSet copied;
    ObeVector<QRxENTITY> copies;
    // Runs on each way out once marking has begun. An edge enters `own` before it is marked, so an
    // edge whose marking failed is covered too.
    const auto clean_up = [&] {
        for (const QRxENTITY& copy : copies) delete_entity(copy);
        for (const QRxEDGE& edge : own)
            stripGenericAttributesOnEntByName(edge, weld_name(WeldName::kCompProgenitorEdge));
    };
    int visits = 0;
    for (const QRxFACE& face : faces) {
        ObeVector<QRxEDGE> faceEdges;
        get_all_edges(face, faceEdges);
        for (const QRxEDGE& edge : faceEdges) {
            own.add(edge);
            // The counter rises on each visit, also for an edge met before, so the values are
            // unique but may have gaps. Two faces of four edges that share one edge use up 0 to 7,
            // and the shared edge keeps the value of its first visit.
            const int count = visits++;
            if (HasWeldMark(edge, WeldName::kCompProgenitorEdge)) continue;
            if (!MarkWeldEntity(edge, WeldName::kCompProgenitorEdge, count).IsOk()) {
                clean_up();
                return false;
            }
        }
        // Each face is copied by itself, after its edges are marked, so that the copied edges
        // carry the same values. In the body a corner may join edges of several faces; in the copy
        // it joins just those of this face, which the two-edge test of ExtendExcludedEdgeChain
        // depends on.
        QRxENTITY copy;
        if (!copy_single_ent(face, copy, GqGeMatrix3d(), scratch()).IsOk() || copy.IsNULL()) {
            clean_up();
            return false;
        }
        copies.push_back(copy);
        ObeVector<QRxEDGE> copyEdges;
        get_all_edges(copy, copyEdges);
        for (const QRxEDGE& edge : copyEdges) copied.add(edge);
    }

    // Excluding goes by vertex: an edge that merely touches an end of a given edge is left out as
    // well, and so is the given edge itself, since it lies at its own vertices.
    EdgeSet excluded;
    for (const QRxEDGE& edge : edges) {
        for (const QRxVERTEX& vertex : vertices_of(edge)) {
            for (const QRxEDGE& at : edges_at(vertex)) excluded.add(at);
        }
    }
    for (const QRxVERTEX& vertex : vertices) {
        for (const QRxEDGE& at : edges_at(vertex)) excluded.add(at);
    }
    // The candidates for a smooth continuation: edges of the faces that touch an excluded edge but
    // are not yet excluded themselves.
    EdgeSet neighbours;
    for (const QRxEDGE& x : excluded) {
        for (const QRxVERTEX& vertex : vertices_of(x)) {
            for (const QRxEDGE& at : edges_at(vertex)) {
                if (own.contains(at) && !excluded.contains(at)) neighbours.add(at);
            }
        }
    }
    EdgeSet excludedCopies;
    if (!neighbours.empty()) {
        for (const QRxEDGE& x : excluded) {
            // An excluded edge that belongs to none of the faces got no value above and finds no
            // twin here, so it starts no chain.
            const QRxEDGE twin = with_progenitor(copied, progenitor_of(x));
            if (twin.IsNotNULL()) excludedCopies.add(twin);
        }
    }
    EdgeSet visited;
    std::optional<EdgeSet> rest;
    for (const QRxEDGE& n : neighbours) {
        // An edge shared by two faces has a copy in each, both with the same value. Passing over
        // the visited and the excluded copies makes the search return one that has not been dealt
        // with.
        const QRxEDGE c = with_progenitor(copied, progenitor_of(n), &visited, &excludedCopies);
        if (c.IsNULL()) continue;
        EdgeSet chain;
        ExtendExcludedEdgeChain(GetPointer(c), chain, excludedCopies);
        visited.add(c);
        for (const QRxEDGE& link : chain) {
            // The chain holds copies, while the caller needs originals. For the starting copy the
            // original is already at hand as `n`; the other links are traced back by their value.
            if (link == c) {
                excluded.add(n);
                continue;
            }
            // The list of edges still in play is built when a chain first goes beyond its starting
            // edge, and is then kept. It may later hold edges that have been excluded meanwhile;
            // adding those again changes nothing.
            if (!rest) {
                rest.emplace();
                for (const QRxEDGE& edge : own) {
                    if (!excluded.contains(edge)) rest->add(edge);
                }
            }
            const QRxEDGE original = with_progenitor(*rest, progenitor_of(link));
            if (original.IsNotNULL()) excluded.add(original);
        }
    }
    // The marks are needed until the last link is traced, so the cleaning comes after the loops.
    // The results are originals and outlive the deleted copies.
    clean_up();
    for (const QRxEDGE& edge : own) {
        if (!excluded.contains(edge)) result.add(edge);
    }
    return true;
}

bool has_weld_body_mark(const QRxEDGE& edge) {
    return get_generic_info_attrib(edge, weld_name(WeldName::kWeldBody));
}

}  // namespace

/// A body of one shell and one lump round a free face, built by hand.
outcome MakeSheetBodyFromFace(VEK::FACE* face, VEK::BODY*& body) {
    // Works from the inside out: face into shell, shell into lump, lump into body. Each step runs
    // only if the one before succeeded, and the first failure is what the caller gets.
    VEK::SHELL* shell = nullptr;
    VEK::LUMP* lump = nullptr;
    outcome step = KAPI_BREP::add_shell(shell);
    if (step.ok()) step = KAPI_BREP::set_face(shell, face);
    if (step.ok()) step = KAPI_BREP::add_lump(lump);
    if (step.ok()) step = KAPI_BREP::set_shell(lump, shell);
    if (step.ok()) step = KAPI_BREP::add_body(body);
    if (step.ok()) step = KAPI_BREP::set_lump(body, lump);
    return step;
}

namespace {

/// A double-sided sheet of a copy of the face, where its body places it.
HuxResult sheet_of(const QRxFACE& face, QRxBODY& sheet) {
    VEK::FACE* copy = nullptr;
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_COPY().copy_face(GetPointer(face), copy)));
    const QRxENTITY owner = find_owning_entity(face);
    // This way out reports success with a null sheet, so a caller has to test the sheet as well as
    // the result.
    if (!copy || !is_BODY(owner)) return {};
    VEK::BODY* body = nullptr;
    const outcome built = MakeSheetBodyFromFace(copy, body);
    // The handle is set before the outcome is checked, so that the caller can delete a body whose
    // building stopped halfway.
    sheet = xqrx::MakeCurrency(body);
    HUX_RETURN_UNLESS_OK(result_from_outcome(built));
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_TOPT::convert_to_double_sided_sheet(body)));
    // The copied face lies in its body's own coordinates. Applying the body's transform puts the
    // sheet in the common space, where the wires of other bodies are placed too.
    VEK::transf placement;
    if (VEK::kapi_get_transform(static_cast<VEK::BODY*>(GetPointer(owner)), placement).ok() &&
        !placement.is_identity())
        HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_EUCLIDEAN_TRANSFORM::apply_transform(body, placement)));
    return {};
}

// Boxes that merely touch count as overlapping: x ranges 0 to 5 and 5 to 9 pass. An empty box
// overlaps nothing.
bool boxes_overlap(const BBox& a, const BBox& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    return a.maximum.x >= b.minimum.x && a.minimum.x <= b.maximum.x && a.maximum.y >= b.minimum.y &&
           a.minimum.y <= b.maximum.y && a.maximum.z >= b.minimum.z && a.minimum.z <= b.maximum.z;
}

// The inner box may stick out by up to get_resabs() on each side, so two equal boxes hold each
// other in spite of rounding.
bool box_holds(const BBox& outer, const BBox& inner) {
    const double tolerance = get_resabs();
    return !outer.isEmpty() && !inner.isEmpty() && outer.minimum.x <= inner.minimum.x + tolerance &&
           outer.minimum.y <= inner.minimum.y + tolerance && outer.minimum.z <= inner.minimum.z + tolerance &&
           outer.maximum.x >= inner.maximum.x - tolerance && outer.maximum.y >= inner.maximum.y - tolerance &&
           outer.maximum.z >= inner.maximum.z - tolerance;
}

/// Whether an edge finds one of the known intersection edges by its "intersectionEdge" values.
bool is_known(const QRxEDGE& edge, const ObeVector<QRxEDGE>& known) {
    ObeVector<QRxENTITY> matches;
    return findOriginalEntInBody(edge, ObeVector<QRxENTITY>(known.begin(), known.end()), matches,
                                 weld_name(WeldName::kIntersectionEdge));
}

double total_length(const QRxBODY& wire) {
    ObeVector<QRxEDGE> edges;
    get_all_edges(wire, edges);
    return getTotalEdgeLength(edges);
}

/// The hole edges that the outer loops of one body's faces show: closed boundaries inside the outer one.
bool FindHoleEdgesInOuterLoops(const ObeVector<QRxLOOP>& loops, const BBox& otherBox,
                               bool useIntersectionEdges, const ObeVector<QRxEDGE>& known,
                               ObeVector<QRxEDGE>& holes) {
    // Sorts the loops' edges into shared and free ones, chains copies of the free ones into wires,
    // and takes the closed wires other than the outermost as holes. `holes` may already have
    // entries from the caller, and these count in the early and the last return value.
    HuxResultMessageParent messages;
    EdgeSet interior;
    EdgeSet boundary;
    for (const QRxLOOP& loop : loops) {
        ObeVector<QRxEDGE> edges;
        get_all_edges(loop, edges);
        for (const QRxEDGE& edge : edges) {
            if (!is_boundary_edge(edge)) {
                interior.add(edge);
            } else if (!useIntersectionEdges || !is_known(edge, known)) {
                boundary.add(edge);
            }
        }
    }
    // Without a shared edge or without a free one the loops show no further hole, so the answer
    // rests on what the caller already had.
    if (interior.empty() || boundary.empty()) return !holes.empty();
    ObeVector<QRxEDGE> copies;
    int index = 0;
    for (const QRxEDGE& edge : boundary) {
        QRxENTITY copy;
        // The index is marked on the original before it is copied. The wire's edge then carries
        // it, and the search further down can get back to the original.
        if (!MarkWeldEntity(edge, WeldName::kBoundaryEdgeTracking, index++).IsOk() ||
            !copy_single_ent(edge, copy, GqGeMatrix3d(), scratch()).IsOk() || copy.IsNULL()) {
            messages.AbortMessages();
            return false;
        }
        copies.push_back(xqrx::MakeCurrency(static_cast<VEK::EDGE*>(GetPointer(copy))));
    }
    ObeVector<QRxBODY> wires;
    if (!make_bodies_from_edges(copies, wires, scratch()).IsOk()) {
        messages.AbortMessages();
        return false;
    }
    ObeVector<QRxBODY> closed;
    // With useIntersectionEdges `closed` stays empty and this function adds no holes.
    if (wires.size() >= 2 && !useIntersectionEdges) {
        for (const QRxBODY& wire : wires) {
            if (is_closed_wire(wire)) closed.push_back(wire);
        }
    }
    // One closed wire has to be the outer boundary, so a hole needs at least two.
    if (closed.size() >= 2) {
        // The outer boundary is the wire whose box holds all the others', else the longest.
        std::size_t outer = 0;
        bool holdsAll = false;
        for (std::size_t i = 0; i < closed.size() && !holdsAll; ++i) {
            holdsAll = std::ranges::all_of(closed, [&](const QRxBODY& other) {
                return other == closed[i] || box_holds(get_entity_box(closed[i]), get_entity_box(other));
            });
            if (holdsAll) outer = i;
        }
        if (!holdsAll) {
            // For lengths 20, 50 and 30 the choice moves from the first wire to the second and
            // stays there, which leaves the first and the third as possible holes.
            for (std::size_t i = 1; i < closed.size(); ++i) {
                if (total_length(closed[i]) > total_length(closed[outer])) outer = i;
            }
        }
        const ObeVector<QRxENTITY> candidates(boundary.begin(), boundary.end());
        for (std::size_t i = 0; i < closed.size(); ++i) {
            // A hole that the other body's box does not reach cannot have that body passing
            // through it.
            if (i == outer || total_length(closed[i]) <= 0 ||
                !boxes_overlap(get_entity_box(closed[i]), otherBox))
                continue;
            ObeVector<QRxEDGE> edges;
            get_all_edges(closed[i], edges);
            ObeVector<QRxENTITY> matches;
            // One edge stands for the whole hole, so the first edge of the wire is enough to
            // trace.
            if (!edges.empty() && findOriginalEntInBody(edges.front(), candidates, matches,
                                                        weld_name(WeldName::kBoundaryEdgeTracking)))
                holes.push_back(xqrx::MakeCurrency(static_cast<VEK::EDGE*>(GetPointer(matches.front()))));
        }
    }
    return !holes.empty();
}

/// The hole edges of a body against the other's box: inner loops that the other reaches, and closed
/// boundaries inside the outer one.
ObeVector<QRxEDGE> hole_edges(const QRxBODY& body, const BBox& otherBox, bool useIntersectionEdges,
                              const ObeVector<QRxEDGE>& known) {
    ObeVector<QRxFACE> faces;
    get_all_faces(body, faces);
    ObeVector<QRxLOOP> outer;
    ObeVector<QRxEDGE> holes;
    for (const QRxFACE& face : faces) {
        ObeVector<QRxLOOP> loops;
        get_all_loops(face, loops);
        for (const QRxLOOP& loop : loops) {
            ObeVector<QRxEDGE> edges;
            get_all_edges(loop, edges);
            // A loop goes to the second search if its face has no other loop, if it is external,
            // or if the other body's box misses it. What remains are inner loops within reach,
            // which are holes at once.
            if (loops.size() < 2 || is_loop_external(loop) ||
                !boxes_overlap(get_entity_box(loop), otherBox) || edges.empty()) {
                outer.push_back(loop);
                continue;
            }
            if (!useIntersectionEdges) {
                holes.push_back(edges.front());
                continue;
            }
            // Here each edge that is not a known intersection edge is listed, whereas the branch
            // above lists a single edge for each loop.
            for (const QRxEDGE& edge : edges) {
                if (!is_known(edge, known)) holes.push_back(edge);
            }
        }
    }
    FindHoleEdgesInOuterLoops(outer, otherBox, useIntersectionEdges, known, holes);
    return holes;
}

/// The intersection edges of a union of copies of two bodies; false where it cannot be made.
bool union_edges(const QRxBODY& tool, const QRxBODY& blank, ObeVector<QRxEDGE>& edges) {
    // The union is made of copies, so both inputs stay as they are and can be united again after
    // the patch. The edges found belong to blankCopy, which is left in the scratch partition
    // because the caller still measures them.
    QRxBODY toolCopy;
    QRxBODY blankCopy;
    bool changed = false;
    if (!copy_body(tool, toolCopy, scratch(), true, true).IsOk() ||
        !copy_body(blank, blankCopy, scratch(), true, true).IsOk() ||
        !unite(toolCopy, blankCopy, changed, false, false, false, true).IsOk())
        return false;
    GetComponentIntersectionEdges(blankCopy, edges);
    return true;
}

/// Whether patching the hole changes where the bodies meet: then the other body passes through it.
bool IsHolePassedThrough(const QRxBODY& first, const QRxBODY& second, bool firstHoldsHole,
                         const ObeVector<QRxEDGE>& holes) {
    if (first.IsNULL() || second.IsNULL()) return false;
    HuxResultMessageParent messages;
    // The first union has to come before patch_hole, since the patch changes the holed body itself
    // and not a copy.
    ObeVector<QRxEDGE> before;
    if (!union_edges(first, second, before)) {
        messages.AbortMessages();
        return false;
    }
    const QRxBODY& holed = firstHoldsHole ? first : second;
    const QRxBODY& passing = firstHoldsHole ? second : first;
    if (holes.empty()) return false;
    ObeVector<QRxFACE> faces;
    get_all_faces(holed, faces);
    const std::size_t count = faces.size();
    if (!patch_hole(holes).IsOk()) {
        messages.AbortMessages();
        return false;
    }
    faces.clear();
    get_all_faces(holed, faces);
    // A patch that leaves more faces than there were ends the test with no. An equal or smaller
    // number goes on to the second union.
    if (faces.size() > count) return false;
    ObeVector<QRxEDGE> after;
    if (!union_edges(holed, passing, after)) {
        messages.AbortMessages();
        return false;
    }
    // A pipe with clearance round it shows the idea: it meets the holed plate in 0 edges and the
    // patched plate in 1 or more, so the counts differ. With equal counts the total lengths
    // decide, and a difference within get_resabs() counts as none.
    if (before.size() != after.size()) return true;
    return std::abs(getTotalEdgeLength(before) - getTotalEdgeLength(after)) > get_resabs();
}

}  // namespace

void GetWeldFaceSetsFromGivenBody(const QRxBODY& body, ObeVector<QRxFACE>& first,
                                  ObeVector<QRxFACE>& second) {
    ObeVector<QRxFACE> faces;
    get_all_faces(body, faces);
    for (const QRxFACE& face : faces) {
        if (doesEntityContainComponentAttribute(face, 1)) first.push_back(face);
        if (doesEntityContainComponentAttribute(face, 2)) second.push_back(face);
    }
}

void get_component_faces_on_edge(const QRxEDGE& edge, ObeVector<QRxFACE>& faces) {
    ObeVector<QRxFACE> round;
    get_ordered_faces_on_edge(edge, round);
    for (const QRxFACE& face : round) {
        if (component_face(face)) faces.push_back(face);
    }
}

void get_component_faces_at_vertex(const QRxVERTEX& vertex, ObeVector<QRxFACE>& faces) {
    // A face that touches two of the vertex's edges is appended once for each of them.
    for (const QRxEDGE& edge : edges_at(vertex)) get_component_faces_on_edge(edge, faces);
}

void get_component_edges_at_vertex(QRxVERTEX vertex, ObeVector<QRxEDGE>& edges) {
    for (const QRxEDGE& edge : edges_at(vertex)) {
        ObeVector<QRxFACE> faces;
        get_all_faces(edge, faces);
        if (std::ranges::any_of(faces, component_face)) edges.push_back(edge);
    }
}

bool isInputFromSameBodies(const ObeVector<QRxFACE>& faces) {
    if (faces.empty()) return true;
    // An unowned first face makes this null or whatever find_owning_entity gives, and the others
    // are simply compared with that.
    const QRxENTITY owner = find_owning_entity(faces.front());
    return std::ranges::all_of(faces, [&](const QRxFACE& face) { return find_owning_entity(face) == owner; });
}

void makeSingleFaceSet(const ObeVector<QRxFACE>& first, const ObeVector<QRxFACE>& second,
                       ObeVector<QRxFACE>& merged) {
    merged.insert(merged.end(), first.begin(), first.end());
    merged.insert(merged.end(), second.begin(), second.end());
}

bool IsValidWeldFace(const QRxFACE& face, const ObeVector<QRxEDGE>& edges,
                     const ObeVector<QRxVERTEX>& vertices, const ObeVector<QRxFACE>& faces, double tolerance,
                     QRxAttributeStripper* stripper) {
    if (faces.empty() || face.IsNULL()) return false;
    // Makes the scratch partition active for the whole check. The scope is declared before the
    // sheet, so it still holds when `answer` deletes the sheet.
    const QRxSetActivePartition scope(scratch());
    EdgeSet cutters;
    if (!CollectWeldFaceCheckEdges(faces, edges, vertices, cutters)) return false;
    QRxBODY sheet;
    // Each return after this point goes through `answer`, which deletes the sheet if one was made.
    const auto answer = [&](bool valid) {
        if (sheet.IsNotNULL()) delete_entity(sheet);
        return valid;
    };
    if (!sheet_of(face, sheet).IsOk() || sheet.IsNULL()) return answer(false);
    // The strip comes before the marking below; the marks that the check relies on are put on a
    // sheet that has already been cleaned.
    if (stripper) stripper->StripAttributes(sheet);
    ObeVector<QRxEDGE> sheetEdges;
    get_all_edges(sheet, sheetEdges);
    // With the copy action on a split, both pieces of a divided boundary edge keep the mark. An
    // imprint that only touches the boundary therefore adds no unmarked edge, while one that runs
    // across the interior does.
    const VEK::NamedActions kept{.split = VEK::ga_split_action::kCopy};
    for (const QRxEDGE& edge : sheetEdges)
        KAPI_GENERIC_NAMED_ATTRIB::add(GetPointer(edge), weld_name(WeldName::kWeldBody), kept).ignore();

    for (const QRxEDGE& edge : cutters) {
        // The edge lies in its own body's coordinates, so its copy takes that body's transform. An
        // edge without a body is copied in place.
        const QRxENTITY owner = find_owning_entity(edge);
        const VEK::transf placement =
            is_BODY(owner) ? static_cast<VEK::BODY*>(GetPointer(owner))->transform() : VEK::transf();
        QRxENTITY copy;
        QRxBODY wire;
        if (!copy_single_ent(edge, copy, make_matrix3d(placement), scratch()).IsOk() || copy.IsNULL() ||
            !make_ewire({xqrx::MakeCurrency(static_cast<VEK::EDGE*>(GetPointer(copy)))}, wire, scratch())
                 .IsOk())
            return answer(false);
        if (stripper) stripper->StripAttributes(wire);
        {
            // The caller's tolerance replaces the kernel's for the imprint alone; the inner braces
            // end it before the sheet is examined.
            const KAPI_LEGACY::auto_resabs checking(tolerance);
            KAPI_LEGACY::imprint_wire_onto_faces(GetPointer(wire), GetPointer(sheet), {}, tolerance).ignore();
        }
        sheetEdges.clear();
        get_all_edges(sheet, sheetEdges);
        // The outcome of the imprint is ignored, and the verdict rests on the edges that the sheet
        // has now. Testing after each wire ends the work at the first cut.
        if (!std::ranges::all_of(sheetEdges, has_weld_body_mark)) return answer(false);
    }
    return answer(true);
}

HuxResult IsAComponentThroughAHoleCase(QRxBODY& first, QRxBODY& second, bool useIntersectionEdges,
                                       const ObeVector<QRxEDGE>& intersectionEdges, bool& firstHoldsHole,
                                       bool& throughHole) {
    // Both answers are reset before any early return, so a case that is turned down reads as no
    // hole.
    firstHoldsHole = false;
    throughHole = false;
    if (first.IsNULL() || second.IsNULL()) return {};
    const QRxSetActivePartition scope(scratch());
    for (const QRxBODY& body : {first, second}) {
        ObeVector<QRxLUMP> lumps;
        get_all_lumps(body, lumps);
        ObeVector<QRxFACE> faces;
        get_all_faces(body, faces);
        // A body in several lumps or without faces is not examined further.
        if (lumps.size() > 1 || faces.empty()) return {};
    }
    const ObeVector<QRxEDGE> known = useIntersectionEdges ? intersectionEdges : ObeVector<QRxEDGE>();
    const auto faces_box = [](const QRxBODY& body) {
        ObeVector<QRxFACE> faces;
        get_all_faces(body, faces);
        BBox box;
        for (const QRxFACE& face : faces) box.extend(get_entity_box(face));
        return box;
    };
    // Both searches run before anything is patched, each against the box round the other body's
    // faces.
    const ObeVector<QRxEDGE> inFirst = hole_edges(first, faces_box(second), useIntersectionEdges, known);
    const ObeVector<QRxEDGE> inSecond = hole_edges(second, faces_box(first), useIntersectionEdges, known);
    // Exactly one body must show a hole. With holes in both or in neither there is no telling
    // which one is passed through, and the answer stays no.
    if (inFirst.empty() == inSecond.empty()) return {};
    throughHole = IsHolePassedThrough(first, second, !inFirst.empty(), inFirst.empty() ? inSecond : inFirst);
    if (throughHole) firstHoldsHole = !inFirst.empty();
    return {};
}

}  // namespace qrx
