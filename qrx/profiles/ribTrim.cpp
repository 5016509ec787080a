/*
 * Builds a rib's tool from sketch profiles, fuses profiles and tool into an assembly body, splits
 * that against the part into cells and keeps the cells that make the rib. The four per-feature
 * entry points share run_feature_trim and differ in how they build the tool; trim_tool_body runs
 * its own sequence, with optional piercing points and the blank's cells. Named marks link the
 * steps: tool faces and open profile ends are marked before their body is fused, split pieces
 * inherit the marks, and the cell selection reads them. Marking must therefore precede fusing, and
 * stripping must follow the selection.
 */
#include "qrx/profiles/ribTrim.h"

#include <algorithm>
#include <array>
#include <numbers>
#include <optional>

#include "platform/gqge/arc3d.h"
#include "platform/gqge/matrix3d.h"
#include "platform/vek/api/attrib.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/intersectors.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/namedAttrib.h"
#include "platform/vek/model/options.h"
#include "platform/vek/model/topology.h"
#include "qrx/analysis/mass/massProperties.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/attributes/quickTrack.h"
#include "qrx/attributes/unfoldKinds.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/detail/sweepCalls.h"
#include "qrx/construction/wires.h"
#include "qrx/graphs/cellGraph.h"
#include "qrx/profiles/detail/ribProfile.h"
#include "qrx/profiles/ribProfile.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/profiles/split.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/kernelPoints.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/historyGuards.h"
#include "qrx/session/modelerVersion.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using xqrx::GetPointer;
using xqrx::MakeCurrency;

constexpr const char* kSource = "ribtrim";

// The third value tells apart failures that share a code: 0xE01200FE with 652 is a stage-one graph
// without edges, with 660 one without cells. Keep each value distinct when adding a failure.
constexpr HuxError kToolWithoutLump{kSource, 0xE0120144, 551};
constexpr HuxError kPiercedToolWithoutLump{kSource, 0xE0120144, 603};
constexpr HuxError kGraphWithoutEdge{kSource, 0xE01200FE, 652};
constexpr HuxError kGraphWithoutCell{kSource, 0xE01200FE, 660};
constexpr HuxError kNoSharedCell{kSource, 0xE01200FE, 679};
constexpr HuxError kNoToolCell{kSource, 0xE01200FE, 762};
constexpr HuxError kToolGraphEmpty{kSource, 0xE01200FE, 823};
constexpr HuxError kNoToolOnlyCell{kSource, 0xE01200FE, 829};
constexpr HuxError kNullCell{kSource, 0xE0120144, 840};
constexpr HuxError kCellWithoutEdges{kSource, 0xE01200FE, 868};
constexpr HuxError kNoFirstKindCell{kSource, 0xE01200FE, 1115};
constexpr HuxError kNoCellChosen{kSource, 0xE01200FE, 1178};
constexpr HuxError kNothingToKeep{kSource, 0xE01200FE, 1195};
constexpr HuxError kDraftOutOfRange{kSource, 0xE0120101, 1311};
constexpr HuxError kAsymmetricDraftOutOfRange{kSource, 0xE0120101, 1532};
constexpr HuxError kNoStageOneCells{kSource, 0xE0120144, 1749};
constexpr HuxError kNoBlankCells{kSource, 0xE0120144, 1754};
constexpr HuxError kNoCellOutsideBlank{kSource, 0xE01200FE, 1775};

/// What differs between the entry points: the lines of the failure that stands for "no tool cell outside the
/// part" and of the warning that no kept cell has material where the boolean needs it, and whether the
/// regularisation always runs under the old kernel version.
struct EntryPoint {
    // Replaces both failures of check_tool_only_cells, so a caller sees the value of its own entry
    // point and not 823 or 829.
    HuxError noToolOnlyCell;
    HuxWarning noMaterial;
    bool alwaysOldRegularise;
};

// Only the revolve entry sets the last field, so its part is regularised the old way whatever
// modeler version is set. kAsymmetric serves the asymmetric extrusion and the asymmetric revolve
// alike, so their failures carry the same values.
constexpr EntryPoint kGeneral{{kSource, 0xE0120144, 2328}, {kSource, 0xA0120178, 0}, false};
constexpr EntryPoint kExtrusion{{kSource, 0xE0120144, 1874}, {kSource, 0xA0120178, 1945}, false};
constexpr EntryPoint kRevolve{{kSource, 0xE0120144, 2512}, {kSource, 0xA0120178, 2582}, true};
constexpr EntryPoint kAsymmetric{{kSource, 0xE0120144, 2042}, {kSource, 0xA0120178, 2112}, false};

/// The largest draft, either way, that a rib's tool may have.
constexpr double kMaxDraftAngle = std::numbers::pi / 2 - 1e-6;
/// The radius of the ray from an open profile end, and of the discs that pierce a tool.
constexpr double kEndRayRadius = 0.001;
constexpr double kPiercingRadius = 0.001;

/// On the faces of the tool body: where its material lies after the fusions.
constexpr char kOpenProfileMark[] = "OPEN_PROFILE";
/// On the free end vertices of open profiles: 2 where the end's outward ray hits the part, 1 where it misses.
constexpr char kEndMark[] = "INTERSECTION";
constexpr std::int32_t kEndRayHit = 2;
constexpr std::int32_t kEndRayMissed = 1;
/// Copied to split pieces, all kept in a merge, left alone by a transform, copied with the entity.
constexpr VEK::NamedActions kMarkActions{.split = VEK::ga_split_action::kCopy,
                                         .merge = VEK::ga_merge_action::kKeepAll,
                                         .transform = VEK::ga_trans_action::kIgnore,
                                         .copy = VEK::ga_copy_action::kCopy};

constexpr QRxModelerVersion kFirstCurrentRegularise(8);

using Profiles = ObeVector<QRxBODY>;

// ---------------------------------------------------------------------------------------------------------------
// Marks and fusions

/// The cells of a run, in insertion order and each once.
using CellList = std::vector<CELL*>;

// A linear search, which lets the list stay a plain vector in insertion order. The cost grows with
// the product of the two lists where one is tested against another.
bool holds(const CellList& cells, const CELL* cell) { return std::ranges::find(cells, cell) != cells.end(); }

void add_once(CellList& cells, CELL* cell) {
    if (!holds(cells, cell)) cells.push_back(cell);
}

// The mixed option is needed because wire profiles are fused with bodies that have faces. The
// first body is merged into the second, so the result is found in `blank`.
HuxResult fuse(BODY* tool, BODY* blank, BOOL_TYPE type) {
    KAPI_BOOLEAN boolean;
    boolean.set_allow_mixed_wire_and_face(true);
    boolean.set_legacy_single_sided_sheet_behavior(true);
    return result_from_outcome(boolean.do_full_boolean(tool, blank, type));
}

/// Unites without regularising, so that wires and sheets stay where they lie inside the blank.
HuxResult fuse_into(BODY* tool, BODY* blank) {
    // The option is set for this one fusion and put back when the scope ends, so the plain unions
    // of the profiles among themselves run without it.
    const VEK::OptionScope allFreeEdges(VEK::KAPI_LEGACY::all_free_edges_option, 1);
    return fuse(tool, blank, BOOL_TYPE::kNonRegularUnion);
}

// Finds the vertex to mark, which must be the free one. A lone coedge has two free ends, so the
// coordinates decide. In a longer chain the free vertex is the one with a single edge: for the
// first coedge that is its start, while the last coedge starts at a vertex shared by two edges and
// so gives its end. Only a null coedge gives false.
bool find_open_end_vertex(const COEDGE* coedge, const VEK::position& end, VERTEX*& vertex) {
    if (!coedge) return false;
    if (coedge->previous() == coedge && coedge->next() == coedge) {
        vertex = coedge->start()->coords() == end ? coedge->start() : coedge->end();
    } else {
        vertex = coedge->start()->edges().size() == 1 ? coedge->start() : coedge->end();
    }
    return true;
}

/// Marks one end of an open wire with whether its outward ray meets the part.
HuxResult mark_open_end(const COEDGE* coedge, const VEK::position& end, const VEK::unit_vector& outwards,
                        BODY* part, bool markEnds, bool& found) {
    // The ray is cast even when no mark is wanted; the distances are not used, only whether there
    // was a hit. An empty hit list is stored as 1 and a non-empty one as 2, so an end with no mark
    // at all stays distinguishable from both results.
    std::vector<ENTITY*> hits;
    std::vector<double> distances;
    const std::array<ENTITY*, 1> targets{part};
    HUX_RETURN_UNLESS_OK(result_from_outcome(
        KAPI_INTERSECT_TEST::ray_test(end, outwards, kEndRayRadius, 0, targets, hits, distances)));
    VERTEX* vertex = nullptr;
    found = find_open_end_vertex(coedge, end, vertex);
    if (!found || !markEnds) return {};
    const std::int32_t value = hits.empty() ? kEndRayMissed : kEndRayHit;
    return result_from_outcome(KAPI_GENERIC_NAMED_ATTRIB::add(vertex, kEndMark, value, kMarkActions));
}

/// Marks the free ends of each open profile, then unites every profile into the first, which is handed back.
HuxResult mark_open_profile_ends(Profiles& profiles, BODY* part, BODY*& united, bool markEnds) {
    // All ends are tested before any profile is united, because afterwards a former free end may
    // be shared with another profile and its wire can no longer be walked on its own. The rays
    // also meet the part before anything has been imprinted.
    for (const QRxBODY& profile : profiles) {
        WIRE* wire = qrxVEK::get_first_wire(GetPointer(profile));
        // A closed wire has no free end, so it gets no marks and can never cause a cell to be
        // rejected by touches_open_end. It is still united with the others below.
        if (!wire || is_wire_closed(wire)) continue;
        // The wire may hand out a coedge in the middle of the chain, so the walk goes back to the
        // first and then on to the last. A coedge that is its own neighbour marks the end of an
        // open chain; on a closed wire this walk would not stop, which is why closed wires are
        // skipped first.
        COEDGE* start = wire->coedge();
        while (start && start->previous() != start) start = start->previous();
        COEDGE* finish = start;
        while (finish && finish->next() != finish) finish = finish->next();
        if (!start) return {};

        bool found = false;
        // The start direction points into the wire, so it is negated to look outwards; the end
        // direction already points out. For a line from (0,0,0) to (10,0,0) the rays run along -x
        // from the first point and along +x from the second.
        HUX_RETURN_UNLESS_OK(mark_open_end(start, start->start()->coords(),
                                           -qrxVEK::coedge_start_direction(start), part, markEnds, found));
        if (!found) return {};
        HUX_RETURN_UNLESS_OK(mark_open_end(finish, finish->end()->coords(),
                                           qrxVEK::coedge_end_direction(finish), part, markEnds, found));
        if (!found) return {};
    }
    // The first profile is the target of every union, so its body carries the whole set
    // afterwards. With a single profile the loop does nothing and that profile is handed back
    // unchanged.
    united = GetPointer(profiles.front());
    for (std::size_t i = 1; i < profiles.size(); ++i) {
        BODY* wire = GetPointer(profiles[i]);
        if (const HuxResult joined = fuse(wire, united, BOOL_TYPE::kUnion); joined.IsError()) {
            delete_entity(profiles[i]);
            return joined;
        }
    }
    return {};
}

/// The tool must have material before it meets the assembly; its faces are marked so that the cells it
/// bounds can be told after the fusions.
HuxResult mark_tool_faces(BODY* tool, const HuxError& withoutLump) {
    // A null tool and one without a lump fail alike, with the error the caller supplies, so that
    // the plain and the pierced route can be told apart. The value 0 put on each face means
    // nothing; select_trim_cells looks only for the name. Since the mark is copied on a split, the
    // pieces into which the assembly cuts a tool face all keep it.
    if (!tool || !qrxVEK::get_first_lump(tool)) return withoutLump;
    VEK::vek_array<FACE*> faces;
    KAPI_QUERY::get_faces(tool, faces);
    for (FACE* face : faces) {
        HUX_RETURN_UNLESS_OK(result_from_outcome(
            KAPI_GENERIC_NAMED_ATTRIB::add(face, kOpenProfileMark, std::int32_t{0}, kMarkActions)));
    }
    return {};
}

// The wires go in first and the tool second, in two separate fusions. The tool faces are marked
// between them, just before they can be cut, so the mark lands on tool faces only and not on faces
// the assembly already had.
HuxResult imprint_profiles_into_assembly(Profiles& profiles, BODY* part, BODY* tool, BODY* assembly,
                                         bool markEnds) {
    BODY* wires = nullptr;
    HUX_RETURN_UNLESS_OK(mark_open_profile_ends(profiles, part, wires, markEnds));
    HUX_RETURN_UNLESS_OK(fuse_into(wires, assembly));
    HUX_RETURN_UNLESS_OK(mark_tool_faces(tool, kToolWithoutLump));
    return fuse_into(tool, assembly);
}

/// The profile edges keep their own edges in the tool while it is pierced and merged.
HuxResult imprint_profile_wires_into_tool(BODY* wires, BODY* tool) {
    // The temporary attribute goes on the edges before the fusion, since later there would be no
    // telling profile edges from the tool's own. remove_temporary_no_merge_marks takes it off
    // again in finish_part, which only trim_tool_body asks for.
    ObeVector<QRxEDGE> edges;
    get_all_edges(MakeCurrency(wires), edges);
    for (const QRxEDGE& edge : edges) add_attrib<QRxUFTemporaryNoMergeAttribDef>(GetPointer(edge), true);
    return fuse_into(wires, tool);
}

// Takes the tool after the wires have been imprinted and the discs subtracted, so the check for a
// lump sees what piercing left and the marks go on the faces as they are then. The profiles travel
// inside the tool here and need no fusion of their own.
HuxResult imprint_tool_body_into_assembly(BODY* tool, BODY* assembly) {
    HUX_RETURN_UNLESS_OK(mark_tool_faces(tool, kPiercedToolWithoutLump));
    return fuse_into(tool, assembly);
}

// ---------------------------------------------------------------------------------------------------------------
// Cells

struct TrimGraphs {
    // `all` is the whole stage-one graph, kept for the blank's cells; `tool` is its component
    // labelled as in the tool, less the sheet cells. The cell selection works on `tool` alone.
    QRxCellGraph all;
    QRxCellGraph tool;
};

enum class CellKind { kToolOnly = 0, kBlankOnly = 1, kShared = 2 };

bool in_tool(const QRxCellGraph& graph, const CELL* cell) {
    return graph.get_vertex_kind(cell, QRxCellGraph::kInTool) != 0;
}
bool in_blank(const QRxCellGraph& graph, const CELL* cell) {
    return graph.get_vertex_kind(cell, QRxCellGraph::kInBlank) != 0;
}

// The two labels are independent flags: a cell with both is shared, one with a single flag belongs
// to that side only, and a cell with neither falls into no kind and is never returned.
CellList collect_cells_by_label(const QRxCellGraph& graph, CellKind kind) {
    CellList cells;
    for (CELL* cell : graph.vertices()) {
        const bool tool = in_tool(graph, cell), blank = in_blank(graph, cell);
        if ((kind == CellKind::kToolOnly && tool && !blank) ||
            (kind == CellKind::kBlankOnly && !tool && blank) || (kind == CellKind::kShared && tool && blank))
            cells.push_back(cell);
    }
    return cells;
}

/// Stage one of the part with the assembly, which it consumes, and the graph of the tool's solid cells.
HuxResult build_trim_cell_graph(BODY* part, QRxBODY& assembly, TrimGraphs& graphs) {
    HUX_RETURN_UNLESS_OK(selective_boolean_stage1(part, GetPointer(assembly), graphs.all));
    // An empty graph is not reported here. The tool graph then stays empty as well, and
    // choose_cells turns that into the entry point's own failure.
    if (graphs.all.empty()) return {};
    // Stage one has used up the assembly body, so the handle is cleared before any later return
    // can leave it pointing at a body that is gone.
    assembly = QRxBODY();
    if (graphs.all.edge_count() == 0) return kGraphWithoutEdge;
    std::vector<CELL*> cells;
    graphs.all.get_vertex_entities(cells, false);
    if (cells.empty()) return kGraphWithoutCell;
    // Without a cell that lies in both bodies the two do not overlap, and there is nothing to trim
    // against.
    if (collect_cells_by_label(graphs.all, CellKind::kShared).empty()) return kNoSharedCell;

    QRxCellGraph::copy_component(graphs.all, QRxCellGraph::kInTool, 1, graphs.tool);
    if (graphs.tool.empty()) return kNoToolCell;
    // Only solid cells can be rib material, so two-dimensional cells are gathered into a graph of
    // their own and taken away. The difference goes to a separate graph and is then assigned, so
    // the operand is not overwritten while it is read.
    std::vector<CELL*> sheets;
    for (CELL* cell : graphs.tool.vertices()) {
        if (is_CELL2D(cell)) sheets.push_back(cell);
    }
    if (!sheets.empty()) {
        const QRxCellGraph sheetGraph = create_graph_from_cells(sheets, true);
        QRxCellGraph solids;
        graphs.tool.graph_difference(sheetGraph, solids, false);
        graphs.tool = solids;
    }
    return {};
}

// Tells an empty graph from one whose cells all lie in the blank too. A rib needs at least one
// tool cell outside the blank, or it would add nothing.
HuxResult check_tool_only_cells(const QRxCellGraph& tool) {
    if (tool.empty()) return kToolGraphEmpty;
    if (collect_cells_by_label(tool, CellKind::kToolOnly).empty()) return kNoToolOnlyCell;
    return {};
}

/// The faces of a cell and the edges of those faces, each once; with `withVertices` also their vertices.
HuxResult gather_cell_boundary(CELL* cell, bool withVertices, bool withFaces, ENTITY_LIST& entities) {
    if (!cell) return kNullCell;
    ENTITY_LIST faces;
    get_cell_faces(cell, faces);
    for (ENTITY* face : faces) {
        VEK::vek_array<EDGE*> edges;
        // The edges are added before the faces so that the count below tests edges alone: a cell
        // whose faces have none fails even though it has faces. The list keeps one entry for an
        // edge shared by two faces.
        HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_QUERY::get_edges(face, edges)));
        for (EDGE* edge : edges) entities.add(edge);
    }
    if (entities.count() == 0) return kCellWithoutEdges;
    if (withFaces) entities.add_all(faces);
    if (withVertices) {
        for (ENTITY* face : faces) {
            VEK::vek_array<VERTEX*> vertices;
            HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_QUERY::get_vertices(face, vertices)));
            for (VERTEX* vertex : vertices) entities.add(vertex);
        }
    }
    return {};
}

/// The cells of the tool graph, last vertex first, at an entity whose first face-kind mark is the kind asked.
HuxResult collect_cells_by_face_kind(const QRxCellGraph& tool, CellList& cells, bool withVertices,
                                     bool wantFirstKind) {
    cells.clear();
    const std::int32_t wanted = wantFirstKind ? 1 : 2;
    for (CELL* cell : tool.vertices()) {
        // The kind mark may sit on a face, on an edge or, when asked for, on a vertex of the cell,
        // so one mark anywhere on the boundary is enough. A cell with marks of both kinds appears
        // in the list of each kind, and select_trim_cells then drops it.
        ENTITY_LIST entities;
        HUX_RETURN_UNLESS_OK(gather_cell_boundary(cell, withVertices, /*withFaces=*/true, entities));
        const bool marked = std::ranges::any_of(entities, [&](ENTITY* entity) {
            const AttribPair<QRxFaceKindAttribDef> kind = find_attrib<QRxFaceKindAttribDef>(entity);
            return kind.second && kind.second->kind == wanted;
        });
        if (marked) add_once(cells, cell);
    }
    return {};
}

// A failed search counts as no mark, so the caller sees one answer for both cases.
bool has_named_mark(ENTITY* entity, const char* name) {
    ATTRIB_GEN_NAME* found = nullptr;
    return KAPI_GENERIC_NAMED_ATTRIB::find(entity, name, found).ok() && found;
}

/// Whether the cell reaches an open profile end whose ray had the asked result.
bool touches_open_end(CELL* cell, bool wantHit) {
    ENTITY_LIST faces;
    get_cell_faces(cell, faces);
    std::vector<VERTEX*> vertices;
    for (ENTITY* face : faces) {
        // If the vertices of a face cannot be had, the search stops there and the vertices found
        // so far decide the answer.
        VEK::vek_array<VERTEX*> found;
        if (!KAPI_QUERY::get_vertices(face, found).ok()) break;
        vertices.insert(vertices.end(), found.begin(), found.end());
    }
    const std::int32_t wanted = wantHit ? kEndRayHit : kEndRayMissed;
    return std::ranges::any_of(vertices, [&](VERTEX* vertex) {
        // All marks are read instead of the first, because a merge keeps the marks of both
        // vertices. A vertex that joins an end with value 2 and an end with value 1 therefore
        // matches either question.
        VEK::vek_array<ATTRIB_GEN_NAME*> marks;
        KAPI_GENERIC_NAMED_ATTRIB::find(vertex, marks).ignore();
        return std::ranges::any_of(marks, [&](const ATTRIB_GEN_NAME* mark) {
            const auto* value = std::get_if<std::int32_t>(&mark->value());
            return mark->name() == kEndMark && value && *value == wanted;
        });
    });
}

/// The cells at kind-1 marks that are not at kind-2 marks, lie at the tool's faces and reach no end whose
/// ray missed the part.
HuxResult select_trim_cells(const CellList& firstKind, const CellList& secondKind, CellList& chosen) {
    if (firstKind.empty()) return kNoFirstKindCell;
    CellList rejected;
    // Three tests run in turn. With first-kind cells A, B and C and second-kind cell B, where all
    // lie at tool faces and C reaches an end whose ray missed, B is skipped, C is rejected and A
    // alone is chosen. When nothing survives, the call fails with kNoCellChosen.
    for (CELL* cell : firstKind) {
        if (holds(secondKind, cell) || holds(rejected, cell)) continue;
        ENTITY_LIST boundary;
        HUX_RETURN_UNLESS_OK(
            gather_cell_boundary(cell, /*withVertices=*/false, /*withFaces=*/true, boundary));
        if (std::ranges::none_of(boundary,
                                 [](ENTITY* entity) { return has_named_mark(entity, kOpenProfileMark); }))
            continue;
        // An end whose ray misses the part has nothing to stop the rib there, so a cell reaching
        // it is open on that side. When the ends were left unmarked this test is false for each
        // cell.
        if (touches_open_end(cell, /*wantHit=*/false)) {
            rejected.push_back(cell);
        } else if (!holds(secondKind, cell)) {
            add_once(chosen, cell);
        }
    }
    return chosen.empty() ? HuxResult(kNoCellChosen) : HuxResult();
}

/// Whether a chosen cell has material where the rib's boolean needs it.
bool has_needed_material(const QRxCellGraph& tool, const CellList& chosen, Bool_type type) {
    // One fitting cell is enough. A union needs tool material outside the blank, since material
    // inside it adds nothing; an intersection or a subtraction needs an overlap. Other types find
    // no cell, and the caller then returns its warning.
    return std::ranges::any_of(chosen, [&](const CELL* cell) {
        if (!tool.contains(cell)) return false;
        const bool inTool = in_tool(tool, cell), inBlank = in_blank(tool, cell);
        if (type == kUnion) return inTool && !inBlank;
        if (type == kIntersection || type == kSubtraction) return inTool && inBlank;
        return false;
    });
}

HuxResult add_blank_cells(const QRxCellGraph& all, CellList& chosen, bool skipAdding) {
    if (all.empty()) return kNoStageOneCells;
    QRxCellGraph blank;
    QRxCellGraph::copy_component(all, QRxCellGraph::kInBlank, 1, blank);
    if (blank.empty()) return kNoBlankCells;
    // The count is taken before the loop because the loop itself makes the list longer. If 3 cells
    // were chosen and 1 is also in the blank, 1 differs from 3 and the call succeeds; if all 3 are
    // in the blank, the rib has no cell of its own and the call fails. The check also runs with
    // `skipAdding`, which only keeps the blank's cells out of the list.
    const std::size_t chosenBefore = chosen.size();
    std::size_t alreadyChosen = 0;
    for (CELL* cell : blank.vertices()) {
        if (holds(chosen, cell))
            ++alreadyChosen;
        else if (!skipAdding)
            chosen.push_back(cell);
    }
    return alreadyChosen == chosenBefore ? HuxResult(kNoCellOutsideBlank) : HuxResult();
}

HuxResult keep_trim_cells(BODY* part, const CellList& chosen) {
    // An empty list is refused up front, as stage two keeps the listed cells and would have none
    // to keep.
    if (chosen.empty()) return kNothingToKeep;
    std::vector<ENTITY*> entities;
    collect_entities_recurse(part, entities);
    // The face-kind marks have served their purpose once the cells are chosen, so they come off
    // before stage two and do not pass to the finished part.
    for (ENTITY* entity : entities) ribprofile::remove_face_kind_attribs(entity);
    ENTITY_LIST cells;
    for (CELL* cell : chosen) cells.add(cell);
    return selective_boolean_stage2(MakeCurrency(part), cells, true);
}

// Removes every generic named attribute from the faces and vertices, not just the two names used
// here, so a mark under another name does not survive a trim either. Edges are not visited. A null
// part is accepted, since the entry points call this on their failure paths too.
void strip_named_attributes(BODY* part) {
    if (!part) return;
    const auto strip = [](ENTITY* entity) {
        VEK::vek_array<ATTRIB_GEN_NAME*> marks;
        KAPI_GENERIC_NAMED_ATTRIB::find(entity, marks).ignore();
        for (const ATTRIB_GEN_NAME* mark : marks)
            KAPI_GENERIC_NAMED_ATTRIB::remove(entity, mark->name().c_str()).ignore();
    };
    VEK::vek_array<FACE*> faces;
    KAPI_QUERY::get_faces(part, faces);
    for (FACE* face : faces) strip(face);
    VEK::vek_array<VERTEX*> vertices;
    KAPI_QUERY::get_vertices(part, vertices);
    for (VERTEX* vertex : vertices) strip(vertex);
}

void remove_temporary_no_merge_marks(BODY* part) {
    // The edges are collected first and changed afterwards, so that no attribute is removed while
    // the scan is still walking over them. The scan covers all tracked marks and not just those of
    // the part; the last statement then strips the part itself.
    std::vector<QRxEDGE> edges;
    NMxQuickTrackMgr::scan_attributes(
        QRxUFTemporaryNoMergeAttribDef::GetMetaStatic(),
        [&](ATTRIB_CUSTOM* mark) { edges.push_back(MakeCurrency(VEK::entity_cast<EDGE>(mark->owner()))); });
    for (const QRxEDGE& edge : edges) remove_no_merge_attribute(edge);
    QTHandler<QRxUFTemporaryNoMergeAttribDef>::strip(MakeCurrency(part));
}

void finish_part(BODY* part, bool alwaysOldRegularise, bool removeTemporaryMarks) {
    // The marks that stop edges from merging go first, or the regularisation and the clean-up
    // below would still meet them.
    if (removeTemporaryMarks) remove_temporary_no_merge_marks(part);
    // The current behaviour needs a version that is set and is at least 8. A set version of 7, no
    // set version at all, or an entry point that insists on the old way each give the old
    // regularisation.
    const bool current = !alwaysOldRegularise && QRxSetModelerVersionBase::IsModelerVersionSet() &&
                         QRxSetModelerVersionBase::ModelerVersion() >= kFirstCurrentRegularise;
    regularise_entity(part, /*underVersion7=*/!current);
    strip_named_attributes(part);
    KAPI_CLEAN_TOPOLOGY::clean(part).ignore();
}

// ---------------------------------------------------------------------------------------------------------------
// Tool bodies

SweepOptions rib_sweep_options() {
    // The sweep makes double-sided sheets, not solids, so that an open profile can be swept as
    // well as a closed one. Extrusions and revolves start from these same options and add only
    // their draft or angle.
    SweepOptions options;
    options.set_draft_gap_type(SweepOptions::kNaturalGap);
    options.set_solid(false);
    options.set_double_sided(true);
    return options;
}

HuxResult sweep_profile_along_vector(const QRxBODY& profile, const GqGeVector3d& vector, double draftAngle,
                                     QRxBODY& swept) {
    SweepOptions options = rib_sweep_options();
    // A draft that is not valid is left out without an error and the sweep runs undrafted. Callers
    // that must refuse such a value check it beforehand.
    if (is_valid_draft_angle(draftAngle)) options.set_draft_angle(draftAngle);
    BODY* body = nullptr;
    HUX_RETURN_UNLESS_OK(extrude_by_vector(GetPointer(profile), vector, options, body));
    swept = MakeCurrency(body);
    return {};
}

/// Adds a profile's piece to the tool; `stop` where the tool has nothing left.
HuxResult unite_into_tool(const QRxBODY& piece, QRxBODY& tool, bool& stop) {
    // The first piece becomes the tool as it is; later ones are united into it. A null tool after
    // the union sets `stop`, and the builders then return success with that null tool, which the
    // entry points report as kToolWithoutLump.
    if (tool.IsNULL()) {
        tool = piece;
        return {};
    }
    HUX_RETURN_UNLESS_OK(boolean(piece, tool, kUnion));
    stop = tool.IsNULL();
    return {};
}

/// The double-sided sheet of a copy of `face`, which dies with the body it lies in.
HuxResult sheet_of_face(const QRxFACE& face, ObeRef<QRxPartition> partition, QRxBODY& sheet) {
    QRxENTITY copy;
    HUX_RETURN_UNLESS_OK(copy_single_ent(face, copy, GqGeMatrix3d::kIdentity, partition));
    BODY* made = nullptr;
    // The sheet is made from a copy so that the caller can delete the outline body, and the
    // original face with it, without losing the sheet.
    const std::array<FACE*, 1> faces{VEK::entity_cast<FACE>(GetPointer(copy))};
    KAPI_CONSTRUCT::sheet_from_faces(faces, made).ignore();
    delete_entity(copy);
    sheet = MakeCurrency(made);
    return make_body_2d(sheet);
}

/// Covers a closed outline in its plane; `covered` is false where no face with a surface came out.
HuxResult cover_outline(const QRxBODY& outline, QRxFACE& face, bool& covered) {
    ObeVector<QRxFACE> faces;
    HUX_RETURN_UNLESS_OK(cover_wires(outline, QRxsurface(), faces));
    // A missing face or surface is reported through `covered` and not as a failure, so each caller
    // decides whether to stop or go on.
    covered = !faces.empty() && get_surface_equation(faces.front()).IsNotNULL();
    if (covered) face = faces.front();
    return {};
}

/// The planar sheet of a profile's offset outline: one region, or the ring between two outlines.
HuxResult planar_rib_sheet(const Profiles& outlines, ObeRef<QRxPartition> partition, QRxBODY& sheet,
                           bool& stop) {
    if (outlines.size() == 1) {
        QRxFACE face;
        bool covered = false;
        HUX_RETURN_UNLESS_OK(cover_outline(outlines.front(), face, covered));
        if (!covered) {
            stop = true;
            return {};
        }
        HUX_RETURN_UNLESS_OK(sheet_of_face(face, partition, sheet));
        delete_entity(outlines.front());
        return {};
    }
    // Any count other than one or two leaves the sheet null with success, and build_rib_tool_body
    // then skips that profile.
    if (outlines.size() != 2) return {};
    std::array<QRxFACE, 2> faces;
    std::array<double, 2> areas{};
    for (std::size_t i = 0; i < 2; ++i) {
        bool covered = false;
        HUX_RETURN_UNLESS_OK(cover_outline(outlines[i], faces[i], covered));
        if (!covered) {
            stop = true;
            return {};
        }
        GqGePoint3d centroid;
        areas[i] = planar_face_property_legacy(faces[i], centroid);
    }
    // The offset may lie inside or outside the profile, so the areas decide which region is cut
    // from which. With areas 100 and 64 the second is subtracted from the first and a ring of 36
    // remains; the other way round would leave nothing.
    const std::size_t larger = areas[0] > areas[1] ? 0 : 1;
    bool changed = false;
    HUX_RETURN_UNLESS_OK(
        subtract(outlines[1 - larger], outlines[larger], changed, false, false, false, true));
    ObeVector<QRxFACE> ring;
    get_all_faces(outlines[larger], ring);
    if (ring.empty() || get_surface_equation(ring.front()).IsNULL()) {
        stop = true;
        return {};
    }
    HUX_RETURN_UNLESS_OK(sheet_of_face(ring.front(), partition, sheet));
    delete_entity(outlines[larger]);
    return {};
}

/// A swept piece of the tool from a copy of a profile; both ways, half the vector each, for both sides.
HuxResult swept_rib_piece(const QRxBODY& copy, ETerminationType termination, const GqGeVector3d& vector,
                          double draftAngle, ObeRef<QRxPartition> partition, QRxBODY& piece) {
    // For both sides the total length stays that of the vector: (0,0,10) gives one sweep by
    // (0,0,5) and one by (0,0,-5), united at the sketch. Each half starts at the sketch with the
    // same draft. Each sweep gets its own copy of the wire.
    if (termination != ETerminationType::kBothSides)
        return sweep_profile_along_vector(copy, vector, draftAngle, piece);
    QRxBODY second;
    HUX_RETURN_UNLESS_OK(copy_body(copy, second, partition, true, true));
    QRxBODY back;
    HuxResult step = sweep_profile_along_vector(copy, vector / 2, draftAngle, piece);
    if (!step.IsError()) step = sweep_profile_along_vector(second, -vector / 2, draftAngle, back);
    if (!step.IsError()) step = boolean(back, piece, kUnion);
    if (step.IsError()) delete_entity(second);
    return step;
}

struct RibToolRequest {
    ETerminationType termination;
    EImprintDirectionEnum imprintDirection;
    GqGeVector3d direction;
    const GqGePlane* plane;
    double offset;
    double draftAngle;
};

HuxResult build_rib_tool_body(const Profiles& profiles, QRxBODY& part, QRxBODY& tool,
                              const RibToolRequest& request, ObeRef<QRxPartition> partition) {
    // The draft is measured in radians and limited to just under a quarter turn either way, for
    // the planar route too, although only the swept route uses it.
    if (std::abs(request.draftAngle) > kMaxDraftAngle) return kDraftOutOfRange;
    const Profiles own(profiles);
    for (const QRxBODY& profile : own) {
        QRxBODY copy;
        // The tool is built from copies because the profiles themselves are still needed: they are
        // imprinted after the tool exists.
        HUX_RETURN_UNLESS_OK(copy_body(profile, copy, partition, true, true));
        QRxBODY piece;
        bool stop = false;
        if (request.imprintDirection == EImprintDirectionEnum::kSwept) {
            HUX_RETURN_UNLESS_OK(swept_rib_piece(copy, request.termination, request.direction,
                                                 request.draftAngle, partition, piece));
        } else {
            // The outline is not extended to a box, so the empty box fills both box parameters and
            // neither is used. An open profile gives one outline and a closed one gives two, which
            // is what planar_rib_sheet tells apart.
            const BBox none;
            Profiles outlines;
            ObeVector<GqGePoint3d> first, second, starts, ends;
            HUX_RETURN_UNLESS_OK(create_offset_profile(
                request.plane, false, request.offset, request.termination == ETerminationType::kBothSides,
                request.imprintDirection == EImprintDirectionEnum::kPlanarFlipped, false, none, copy,
                outlines, part, first, second, starts, ends, none, false));
            HUX_RETURN_UNLESS_OK(planar_rib_sheet(outlines, partition, piece, stop));
            if (stop) return {};
            if (piece.IsNULL()) continue;
        }
        HUX_RETURN_UNLESS_OK(unite_into_tool(piece, tool, stop));
        if (stop) return {};
    }
    return {};
}

GqGeMatrix3d rotation_about(double angle, const GqGePoint3d& axisPoint, const GqGeVector3d& axisDirection) {
    return GqGeMatrix3d::rotation(angle, axisDirection, axisPoint);
}

/// Revolves each profile by `angle` and turns the piece back by `turnBack`.
HuxResult build_revolved_pieces(const Profiles& profiles, const GqGePoint3d& axisPoint,
                                const GqGeVector3d& axisDirection, double angle, double turnBack,
                                ObeRef<QRxPartition> partition, QRxBODY& tool) {
    SweepOptions options = rib_sweep_options();
    options.set_revolve_angle(angle);
    const Profiles own(profiles);
    for (const QRxBODY& profile : own) {
        QRxBODY copy;
        HUX_RETURN_UNLESS_OK(copy_body(profile, copy, partition, true, true));
        BODY* revolved = nullptr;
        HUX_RETURN_UNLESS_OK(revolve_profile(GetPointer(copy), axisPoint, axisDirection, options, revolved));
        const QRxBODY piece = MakeCurrency(revolved);
        if (turnBack != 0)
            HUX_RETURN_UNLESS_OK(transform_body(rotation_about(-turnBack, axisPoint, axisDirection), piece));
        bool stop = false;
        HUX_RETURN_UNLESS_OK(unite_into_tool(piece, tool, stop));
        if (stop) return {};
    }
    return {};
}

HuxResult build_revolved_tool_body(const Profiles& profiles, ETerminationType termination,
                                   const GqGePoint3d& axisPoint, const GqGeVector3d& axisDirection,
                                   double angle, ObeRef<QRxPartition> partition, QRxBODY& tool) {
    // The sweep runs one way from the sketch, so both-sided revolves are centred afterwards: 90
    // degrees covers 0 to 90, and turning back by 45 makes it -45 to 45. Any other termination
    // leaves the piece where it was swept.
    const double turnBack = termination == ETerminationType::kBothSides ? angle / 2 : 0.0;
    return build_revolved_pieces(profiles, axisPoint, axisDirection, angle, turnBack, partition, tool);
}

HuxResult build_asymmetric_revolved_tool_body(const Profiles& profiles, const GqGePoint3d& axisPoint,
                                              const GqGeVector3d& axisDirection, double firstAngle,
                                              double secondAngle, bool firstAngleFirst,
                                              ObeRef<QRxPartition> partition, QRxBODY& tool) {
    // One sweep by the sum replaces two sweeps and a union. With angles 30 and 50 the piece covers
    // 0 to 80; turned back by the first angle it runs from -30 to 50, otherwise from -50 to 30.
    return build_revolved_pieces(profiles, axisPoint, axisDirection, firstAngle + secondAngle,
                                 firstAngleFirst ? firstAngle : secondAngle, partition, tool);
}

HuxResult build_asymmetric_extruded_tool_body(const Profiles& profiles, const GqGeVector3d& firstDirection,
                                              const GqGeVector3d& secondDirection, double firstDraftAngle,
                                              double secondDraftAngle, ObeRef<QRxPartition> partition,
                                              QRxBODY& tool) {
    // Unlike the symmetric extrusion, an invalid draft is refused here, before
    // sweep_profile_along_vector could drop it and quietly sweep straight.
    if (!is_valid_draft_angle(firstDraftAngle) || !is_valid_draft_angle(secondDraftAngle))
        return kAsymmetricDraftOutOfRange;
    const Profiles own(profiles);
    for (const QRxBODY& profile : own) {
        QRxBODY first, second;
        HUX_RETURN_UNLESS_OK(copy_body(profile, first, partition, true, true));
        HUX_RETURN_UNLESS_OK(copy_body(profile, second, partition, true, true));
        QRxBODY forwards, backwards;
        // The two sides have their own direction and draft, so each needs a sweep from its own
        // copy, and the union makes them one piece before it joins the tool.
        HuxResult step = sweep_profile_along_vector(first, firstDirection, firstDraftAngle, forwards);
        if (!step.IsError())
            step = sweep_profile_along_vector(second, secondDirection, secondDraftAngle, backwards);
        if (!step.IsError()) step = boolean(backwards, forwards, kUnion);
        if (step.IsError()) {
            delete_entity(second);
            return step;
        }
        bool stop = false;
        HUX_RETURN_UNLESS_OK(unite_into_tool(forwards, tool, stop));
        if (stop) return {};
    }
    return {};
}

HuxResult pierce_tool_body_at_points(QRxBODY& tool, const GqGeVector3d& normal,
                                     const std::vector<GqGePoint3d>& points, ObeRef<QRxPartition> partition) {
    for (const GqGePoint3d& point : points) {
        GqGeCircArc3d circle(point, normal, kPiercingRadius);
        // The circle needs a start point to be built as a closed wire, and parameter 0 gives one
        // on the curve. The wire is then covered and made two-dimensional, so that a disc and not
        // a bare loop is subtracted.
        ObeVector<GqGePoint3d> start{circle.evalPoint(0.0)};
        ObeVector<GqGeCurve3d*> curves{&circle};
        QRxBODY disc;
        HUX_RETURN_UNLESS_OK(build_wire(true, start, curves, disc, partition));
        QRxFACE face;
        bool covered = false;
        HUX_RETURN_UNLESS_OK(cover_outline(disc, face, covered));
        // A disc that cannot be covered is deleted and ends the piercing with success; points
        // after it are not pierced.
        if (!covered) {
            delete_entity(disc);
            return {};
        }
        HUX_RETURN_UNLESS_OK(make_body_2d(disc));
        bool changed = false;
        HUX_RETURN_UNLESS_OK(subtract(disc, tool, changed, false, false, false, true));
    }
    return {};
}

// ---------------------------------------------------------------------------------------------------------------
// The run

/// What a trim of a built tool needs to know besides the bodies.
struct TrimRequest {
    // A reference to one of the constants above, which outlive any run.
    const EntryPoint& entry;
    // When false the ends stay unmarked, and no cell is rejected because a ray missed the part.
    bool markEnds;
    // Used only to decide whether the chosen cells matter to the later boolean; the trim keeps the
    // same cells whatever the type.
    Bool_type type;
};

/// Chooses the rib's cells of the stage-one graph: at kind-1 marks, not at kind-2 marks.
HuxResult choose_cells(const TrimGraphs& graphs, const HuxError& noToolOnlyCell, bool kindTwoOnVertices,
                       CellList& chosen) {
    // The precise reason is given up here for the entry point's own failure.
    if (check_tool_only_cells(graphs.tool).IsError()) return noToolOnlyCell;
    CellList firstKind, secondKind;
    // First-kind marks are sought on faces and edges only. Second-kind marks can be sought on
    // vertices as well, which rejects more cells: those that merely touch a marked vertex.
    HUX_RETURN_UNLESS_OK(collect_cells_by_face_kind(graphs.tool, firstKind, false, true));
    HUX_RETURN_UNLESS_OK(collect_cells_by_face_kind(graphs.tool, secondKind, kindTwoOnVertices, false));
    return select_trim_cells(firstKind, secondKind, chosen);
}

/// The sequence of the per-feature entry points once the tool is built.
HuxResult trim_with_tool_body(const QRxBODY& tool, QRxBODY& assembly, BODY* part, Profiles& profiles,
                              const TrimRequest& request) {
    HUX_RETURN_UNLESS_OK(imprint_profiles_into_assembly(profiles, part, GetPointer(tool),
                                                        GetPointer(assembly), request.markEnds));
    TrimGraphs graphs;
    HUX_RETURN_UNLESS_OK(build_trim_cell_graph(part, assembly, graphs));
    CellList chosen;
    HUX_RETURN_UNLESS_OK(choose_cells(graphs, request.entry.noToolOnlyCell, false, chosen));
    // Asked before stage two, so that the warning is returned while no cell has yet been removed.
    if (!has_needed_material(graphs.tool, chosen, request.type)) return request.entry.noMaterial;
    // The part is finished even where stage two failed, so its temporary state does not linger,
    // and the outcome of stage two is what the caller gets.
    const HuxResult kept = keep_trim_cells(part, chosen);
    finish_part(part, request.entry.alwaysOldRegularise, false);
    return kept;
}

/// Clears the handles of the profiles that the run consumed.
void forget_consumed(Profiles& profiles) {
    for (QRxBODY& profile : profiles) {
        // The safe handle reads as null once its entity is gone. This must run after the atomic
        // call has ended, since an undone run brings the consumed profiles back and their handles
        // must then be kept.
        if (QRxSafeENTITY(profile).IsNULL()) profile = QRxBODY();
    }
}

bool has_profiles(const Profiles& profiles) {
    return !profiles.empty() &&
           std::ranges::none_of(profiles, [](const QRxBODY& body) { return body.IsNULL(); });
}

/// Runs a per-feature trim: builds the tool, trims it, and on every exit strips the part's marks and hands
/// the part back through `assembly`. A failure or the warning leaves every body as it was.
template <class Build>
HuxResult run_feature_trim(QRxBODY& assembly, QRxBODY& part, Profiles& profiles, const TrimRequest& request,
                           Build build) {
    if (assembly.IsNULL() || part.IsNULL()) return kToolWithoutLump;
    HuxResult result;
    {
        // The inner block ends the atomic call first and restores the active partition second,
        // both before the handles are tidied below.
        const QRxSetActivePartition scope(PartitionOf(assembly));
        QRxAtomicCall call;
        QRxBODY tool;
        result = build(tool);
        // The builder reports success with a null tool when it stopped early, so the handles are
        // checked again before the fusions use them.
        if (!result.IsError() &&
            (!has_profiles(profiles) || assembly.IsNULL() || part.IsNULL() || tool.IsNULL()))
            result = kToolWithoutLump;
        if (!result.IsError())
            result = trim_with_tool_body(tool, assembly, GetPointer(part), profiles, request);
        strip_named_attributes(GetPointer(part));
        // Only a plain success keeps the changes; the warning is neither an error nor a success
        // here, so it is undone like a failure.
        if (result.IsOk()) call.Kept(result);
    }
    forget_consumed(profiles);
    // Stage one consumes the assembly body, and the trimmed result lives in the part, so both
    // handles end up naming the same body.
    assembly = part;
    return result;
}

}  // namespace

HuxResult trim_tool_body(QRxBODY& assembly, QRxBODY& part, ObeVector<QRxBODY>& profiles,
                         ETerminationType termination, EImprintDirectionEnum imprintDirection,
                         GqGeVector3d direction, const GqGePlane* plane, double offset, bool markEnds,
                         double vertexSwitch, const std::vector<GqGePoint3d>& points, bool keepBlankOut) {
    if (assembly.IsNULL() || part.IsNULL()) return kToolWithoutLump;
    const ObeRef<QRxPartition> partition = PartitionOf(assembly);
    // Lives longer than the block below, because finish_part looks up the temporary edge marks by
    // a scan near the end of the run.
    const QTHandler<QRxUFTemporaryNoMergeAttribDef> tracking;
    HuxResult result;
    {
        const QRxSetActivePartition scope(partition);
        QRxAtomicCall call;
        BODY* partBody = GetPointer(part);
        QRxBODY tool;
        const RibToolRequest request{termination, imprintDirection, direction, plane, offset, 0.0};
        result = build_rib_tool_body(profiles, part, tool, request, partition);
        if (!result.IsError() && (!has_profiles(profiles) || assembly.IsNULL() || !partBody || tool.IsNULL()))
            result = kToolWithoutLump;
        if (!result.IsError()) {
            // Without points the profiles and the tool enter the assembly one after the other.
            // With points the profiles go into the tool first, the tool is pierced, and only then
            // does it meet the assembly, so the assembly itself is not touched by the discs.
            if (points.empty()) {
                result = imprint_profiles_into_assembly(profiles, partBody, GetPointer(tool),
                                                        GetPointer(assembly), markEnds);
            } else {
                BODY* wires = nullptr;
                result = mark_open_profile_ends(profiles, partBody, wires, markEnds);
                if (!result.IsError()) result = imprint_profile_wires_into_tool(wires, GetPointer(tool));
                if (!result.IsError())
                    result = pierce_tool_body_at_points(tool, direction, points, partition);
                if (!result.IsError())
                    result = imprint_tool_body_into_assembly(GetPointer(tool), GetPointer(assembly));
            }
        }
        TrimGraphs graphs;
        if (!result.IsError()) result = build_trim_cell_graph(partBody, assembly, graphs);
        CellList chosen;
        if (!result.IsError())
            result = choose_cells(graphs, kGeneral.noToolOnlyCell, vertexSwitch < 0.0, chosen);
        // This entry also keeps the blank's cells unless told otherwise, so the result is the
        // blank together with the rib and not the rib alone.
        if (!result.IsError()) result = add_blank_cells(graphs.all, chosen, keepBlankOut);
        if (!result.IsError()) {
            result = keep_trim_cells(partBody, chosen);
            finish_part(partBody, false, true);
        }
        strip_named_attributes(partBody);
        if (result.IsOk()) call.Kept(result);
    }
    forget_consumed(profiles);
    // Here the assembly handle is cleared on success and not pointed at the part, unlike in the
    // per-feature entries.
    if (result.IsOk()) assembly = QRxBODY();
    return result;
}

HuxResult trim_tool_body_for_extrusion(QRxBODY& assembly, QRxBODY& part, ObeVector<QRxBODY>& profiles,
                                       ETerminationType termination, GqGeVector3d direction,
                                       const GqGePlane* plane, double draftAngle, bool markEnds,
                                       Bool_type type) {
    const ObeRef<QRxPartition> partition = PartitionOf(assembly);
    // With the swept direction the plane and the offset are carried along but not read.
    const RibToolRequest request{termination, EImprintDirectionEnum::kSwept, direction, plane, 0.0,
                                 draftAngle};
    return run_feature_trim(assembly, part, profiles, {kExtrusion, markEnds, type}, [&](QRxBODY& tool) {
        return build_rib_tool_body(profiles, part, tool, request, partition);
    });
}

HuxResult trim_tool_body_for_revolve(QRxBODY& assembly, QRxBODY& part, ObeVector<QRxBODY>& profiles,
                                     ETerminationType termination, EImprintDirectionEnum,
                                     const GqGePoint3d& axisPoint, const GqGeVector3d& axisDirection,
                                     double angle, bool markEnds, Bool_type type) {
    const ObeRef<QRxPartition> partition = PartitionOf(assembly);
    // The unnamed direction parameter has no effect; only the termination decides whether the
    // revolve is centred on the sketch.
    return run_feature_trim(assembly, part, profiles, {kRevolve, markEnds, type}, [&](QRxBODY& tool) {
        return build_revolved_tool_body(profiles, termination, axisPoint, axisDirection, angle, partition,
                                        tool);
    });
}

HuxResult trim_tool_body_for_asymmetric_extrusion(QRxBODY& assembly, QRxBODY& part,
                                                  ObeVector<QRxBODY>& profiles, GqGeVector3d firstDirection,
                                                  GqGeVector3d secondDirection, const GqGePlane*,
                                                  double firstDraftAngle, double secondDraftAngle,
                                                  bool markEnds, Bool_type type) {
    const ObeRef<QRxPartition> partition = PartitionOf(assembly);
    // The plane is not needed, since the two vectors alone fix where each side goes; they need not
    // be opposite or equally long.
    return run_feature_trim(assembly, part, profiles, {kAsymmetric, markEnds, type}, [&](QRxBODY& tool) {
        return build_asymmetric_extruded_tool_body(profiles, firstDirection, secondDirection, firstDraftAngle,
                                                   secondDraftAngle, partition, tool);
    });
}

HuxResult trim_tool_body_for_asymmetric_revolve(QRxBODY& assembly, QRxBODY& part,
                                                ObeVector<QRxBODY>& profiles, const GqGePoint3d& axisPoint,
                                                const GqGeVector3d& axisDirection, double firstAngle,
                                                double secondAngle, bool firstAngleFirst, bool markEnds,
                                                Bool_type type) {
    const ObeRef<QRxPartition> partition = PartitionOf(assembly);
    return run_feature_trim(assembly, part, profiles, {kAsymmetric, markEnds, type}, [&](QRxBODY& tool) {
        return build_asymmetric_revolved_tool_body(profiles, axisPoint, axisDirection, firstAngle,
                                                   secondAngle, firstAngleFirst, partition, tool);
    });
}

}  // namespace qrx
