/*
 * Divides a body by tools through the stage-one union and the cells it yields. `split_body` does
 * the whole job and copies each solid cell into a body of its own, while the two stage functions
 * and `make_body_from_cell` let a caller take the same steps one at a time. The cells live in the
 * united body, so they must be copied before stage two deletes it. The other functions make disc
 * sheets, imprint faces, follow smooth edges and mark edges against merging.
 */
#include "qrx/profiles/split.h"

#include <array>

#include "platform/hux/messages.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/cells.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/imprint.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/topology.h"
#include "platform/vek/model/entityList.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/primitives.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using xqrx::GetPointer;
using xqrx::MakeCurrency;

constexpr HuxError kNotOneTool{"Split", 0xE0120155, 124};
constexpr HuxError kSingleCell{"Split", 0xE0120155, 153};
constexpr HuxError kNotSplitOnRetry{"Split", 0xE012020A, 208};
constexpr HuxError kNotSplit{"Split", 0xE0120248, 208};

/// Copies of the body and the tool, for a second attempt. Those that are left go with this object.
class Spares {
public:
    Spares() = default;
    Spares(const Spares&) = delete;
    Spares& operator=(const Spares&) = delete;
    ~Spares() {
        for (const QRxBODY& body : bodies_) {
            // A spare that a union has consumed leaves a stale handle here, so the body is asked
            // whether it is alive before it is deleted.
            if (body.IsNotNULL() && GetPointer(body)->alive()) delete_entity(body);
        }
    }

    // Each slot is added before its copy is made, so copies finished before a later failure are
    // already owned and are deleted with this object.
    HuxResult copy(const ObeVector<QRxBODY>& originals, ObeRef<QRxPartition> partition) {
        for (const QRxBODY& original : originals)
            HUX_RETURN_UNLESS_OK(copy_body(original, bodies_.emplace_back(), partition));
        return {};
    }
    const ObeVector<QRxBODY>& bodies() const { return bodies_; }

private:
    ObeVector<QRxBODY> bodies_;
};

HuxResult copy_cells(const QRxCellGraph& cells, ObeVector<QRxBODY>& pieces) {
    for (CELL* cell : cells.vertices()) {
        BODY* piece = nullptr;
        {
            // This scope covers only the copying and the removal of the cell topology; it ends
            // before the faces are merged.
            const QRxCopyMatchedAttributeController matched;
            HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_LEGACY::copy_cell(cell, piece)));
            HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_CTOP::remove(piece)));
        }
        // After a failure the pieces finished so far stay in the list.
        HUX_RETURN_UNLESS_OK(merge_faces_of_type(piece));
        pieces.push_back(MakeCurrency(piece));
    }
    return {};
}

// Cleaning up must not change the outcome of the split, so a failure here only has its messages
// dropped.
void end_quietly(const QRxBODY& body, ObeRef<QRxPartition> partition) {
    HuxResultMessageParent messages;
    if (!split_body_stage2(body, partition).IsOk()) messages.AbortMessages();
}

}  // namespace

HuxResult split_body(const QRxBODY& body, ObeVector<QRxBODY>& tools, ObeVector<QRxBODY>& pieces,
                     ObeRef<QRxPartition> partition, bool retry) {
    const QRxSetActivePartition scope(partition);
    HuxResultMessageParent messages;
    if (body.IsNULL() || tools.size() != 1) return kNotOneTool;
    // Keeps both handles, blank first and tool last, because `tools` is overwritten below and may
    // later name the spares.
    const ObeVector<QRxBODY> inputs{body, tools.front()};
    pieces.clear();
    Spares spares;
    // The copies have to be taken before the union, which changes the body and consumes the tool.
    if (retry) HUX_RETURN_UNLESS_OK(spares.copy(inputs, partition));

    tools = inputs;
    QRxCellGraph cells;
    const HuxResult united = selective_boolean_stage1_nonreg_union(tools, cells, false);
    if (!united.IsOk() && !retry) return united;
    // This counts cells of every kind, whereas the tests below count solids. One solid and one
    // sheet make 2 and pass here, but then give a solid count of 1.
    if (united.IsOk() && cells.vertex_count() < 2) return kSingleCell;

    // A failed union leaves `cells` empty, so its solid count is 0 and it takes this branch as
    // well.
    const bool uses_spares = retry && cells.get_3d_cell_graph().vertex_count() < 2;
    if (uses_spares) {
        if (!united.IsOk()) {
            delete_entity(inputs.back());
            messages.AbortMessages();
        }
        // From here on `tools` names the spares. What the second union or the cleanup does not use
        // up, `Spares` still deletes.
        tools = spares.bodies();
        HUX_RETURN_UNLESS_OK(
            selective_boolean_stage1_nonreg_union(tools, cells, /*prespecifiedCoincidence=*/true));
    }
    const QRxCellGraph solids = cells.get_3d_cell_graph();
    if (solids.vertex_count() < 2) return retry ? kNotSplitOnRetry : kNotSplit;

    // The result is held back so that the cleanup below runs even when a copy fails.
    const HuxResult result = copy_cells(solids, pieces);
    // A body that was united has cells and is ended through stage two; one whose union failed is
    // deleted directly.
    if (united.IsOk()) {
        end_quietly(inputs.front(), partition);
    } else {
        delete_entity(inputs.front());
    }
    if (uses_spares) end_quietly(tools.front(), partition);
    return result;
}

HuxResult split_body_stage1(const QRxBODY& body, ObeVector<QRxBODY>& tools, ObeVector<QRxCELL>& cells,
                            ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    if (body.IsNULL() || tools.empty()) return {};
    tools.insert(tools.begin(), body);
    QRxCellGraph graph;
    HUX_RETURN_UNLESS_OK(selective_boolean_stage1_nonreg_union(tools, graph, false));
    // Sheets count here as well, so two sheet cells and no solid pass the test and leave `cells`
    // empty.
    if (graph.vertex_count() < 2) return {};
    cells.clear();
    xqrx::AppendCurrencies(cells, graph.get_3d_cell_graph().vertices());
    return {};
}

HuxResult split_body_stage2(QRxBODY body, ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    // The empty graph keeps no cell. The body is then deleted whether or not this succeeds, and
    // only the outcome of this call is reported.
    const HuxResult result = selective_boolean_stage2(body, QRxCellGraph(), /*regularise=*/true);
    delete_entity(body);
    return result;
}

HuxResult make_body_from_cell(const QRxCELL& cell, QRxBODY& body, ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    if (!is_CELL3D(GetPointer(cell))) return {};
    BODY* copy = nullptr;
    // Unlike `copy_cells`, this neither removes cell topology from the copy nor merges its faces.
    HUX_RETURN_UNLESS_OK(result_from_outcome(KAPI_LEGACY::copy_cell(GetPointer(cell), copy)));
    body = MakeCurrency(copy);
    return {};
}

HuxResult make_bounding_disc(ObeRef<QRxPartition> partition, const GqGePoint3d& centre,
                             const GqGeVector3d& normal, double radius, QRxBODY& disc) {
    disc = {};
    const QRxSetActivePartition scope(partition);
    const QRxFACE face = make_planar_disk(centre, normal, radius, partition, /*makeBody=*/false);
    if (face.IsNULL()) return {};
    BODY* sheet = nullptr;
    const outcome result = KAPI_CONSTRUCT::sheet_from_faces(std::array{GetPointer(face)}, sheet);
    disc = MakeCurrency(sheet);
    // The face was only the input for the sheet, so it goes whether or not the sheet was built.
    delete_entity(face);
    return result_from_outcome(result);
}

HuxResult split_faces(const QRxBODY& tool, const QRxBODY& body, ObeVector<QRxFACE>& faces, bool) {
    const QRxSetActivePartition scope(body);
    return result_from_outcome(
        KAPI_LEGACY::imprint_selected_faces(GetPointer(tool), GetPointer(body), xqrx::GetPointers(faces)));
}

HuxResult split_faces3d(const QRxBODY& wire, const QRxBODY& body, ObeVector<QRxFACE>& faces, bool, bool,
                        double tolerance) {
    const QRxSetActivePartition scope(body);
    // On a body with a single face the selection is ignored, since an empty list stands for all
    // faces and so for that one.
    const auto chosen = faces_of(body).size() > 1 ? xqrx::GetPointers(faces) : std::vector<FACE*>();
    return result_from_outcome(
        KAPI_LEGACY::imprint_wire_onto_faces(GetPointer(wire), GetPointer(body), chosen, tolerance));
}

bool find_face_taper_smooth_edge_seq(const QRxEDGE& edge, ObeVector<QRxEDGE>& edges) {
    const QRxSetActivePartition scope(edge);
    ENTITY_LIST chain;
    const bool found = KAPI_LEGACY::smooth_edge_seq(GetPointer(edge), chain).ok();
    // The chain is appended even when the call fails, with whatever the kernel had put into it.
    xqrx::AppendCurrencies(edges, chain);
    return found;
}

void add_no_merge_attribute(QRxEDGE edge) {
    const QRxSetActivePartition scope(edge);
    KAPI_CLEAN_TOPOLOGY::set_non_mergeable(GetPointer(edge)).ignore();
}

void add_no_merge_attributes(QRxBODY body) {
    for (const QRxEDGE& edge : edges_of(body)) {
        // Starting from false means that a check that fails without giving an answer leaves the
        // edge unmarked.
        bool mergeable = false;
        KAPI_CLEAN_TOPOLOGY::check_mergeable(GetPointer(edge), mergeable, /*ignore_marks=*/false).ignore();
        if (mergeable) add_no_merge_attribute(edge);
    }
}

void remove_no_merge_attribute(QRxEDGE edge) {
    if (!is_no_merge_entity(edge)) return;
    const QRxSetActivePartition scope(edge);
    KAPI_CLEAN_TOPOLOGY::unset_non_mergeable(GetPointer(edge)).ignore();
}

bool is_no_merge_entity(QRxEDGE edge) {
    bool marked = false;
    // A query that fails counts as unmarked, so `remove_no_merge_attribute` then does nothing.
    return KAPI_CLEAN_TOPOLOGY::is_non_mergeable(GetPointer(edge), marked).ok() && marked;
}

}  // namespace qrx
