/*
 * Runs the faceter on a list of faces and hands the nodes, triangles and edge runs of each face to
 * the sink. `compute` filters the faces, runs the faceter and ends in `output`, which sends the
 * faces one by one through `output_face`. The results stay in `faceter_` and `faces_`, so `output`
 * can run again without new faceting. Refinement settings have to be made before `compute`.
 */
#include "qrx/analysis/faceting/facetWrapper.h"

#include "platform/vek/model/safePointer.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "qrx/session/conversions.h"
#include "qrx/session/results.h"

using xqrx::MakeCurrency;

namespace qrx {
namespace {

using facet_vertex = KAPI_FACET_ENTITY::facet_vertex;
using Answer = KAPI_FACET_ENTITY::callback_outcome;

// Caps the edges of a facet and also scales the corner count given to `SetCounts`, which would be
// wrong if facets could have more corners.
constexpr int kCorners = 3;

/// Passes one face on to the sink, in the sink's own node numbers.
class sfe_output final : public KAPI_FACET_ENTITY::face_output {
public:
    sfe_output(QrxTriMesh& sink, std::size_t facets) : sink_(sink), facets_(facets) {}

    // Node i of the face must arrive as the i-th one, because `id` looks up `ids_` by node index.
    // If the sink already holds 10 nodes and numbers them in order, index 0 maps to 10. With 4
    // nodes and 2 facets the counts are 4, 6 and 4.
    Answer output_facet_vertices(std::size_t count, facet_vertex** nodes) override {
        sink_.SetCounts(count, kCorners * facets_, count);
        for (const facet_vertex* node : std::span(nodes, count)) {
            const VEK::par_pos uv = node->get_param();
            ids_.push_back(sink_.AddNode(node->get_index(), to_gqge(node->get_position()),
                                         to_gqge(node->get_normal()), {uv.u, uv.v}));
        }
        return KAPI_FACET_ENTITY::kContinue;
    }

    Answer output_facet(std::size_t count, facet_vertex** corners) override {
        for (int k = 0; k < static_cast<int>(count); ++k) sink_.AddNodeUse(facet_, k, id(*corners[k]));
        ++facet_;
        return KAPI_FACET_ENTITY::kContinue;
    }

    // Five nodes pass on 0, 1, 3 and 4; with three, the middle one is both second and second last.
    // With two, `inner` gives `kNoNode`, as positions 1 and 0 would be the ends themselves.
    void output_edge(EDGE* edge, const std::vector<facet_vertex>& nodes) const {
        if (nodes.size() < 2) return;
        const auto inner = [&](std::size_t i) {
            return nodes.size() > 2 ? id(nodes[i]) : QrxTriMesh::kNoNode;
        };
        sink_.AddEdge(MakeCurrency(edge), id(nodes.front()), inner(1), inner(nodes.size() - 2),
                      id(nodes.back()));
    }

private:
    int id(const facet_vertex& node) const { return ids_[node.get_index()]; }

    QrxTriMesh& sink_;
    std::size_t facets_;
    int facet_ = 0;
    std::vector<int> ids_;
};

}  // namespace

void QRxFACET::set_global_refinement(double surfaceTolerance, double normalTolerance, double maxEdgeLength,
                                     bool approximateSurface) {
    faceter_.set_max_facet_edge_count(kCorners).ignore();
    faceter_.set_true_surface(!approximateSurface).ignore();
    faceter_.set_tol(surfaceTolerance).ignore();
    faceter_.set_normal_tol(normalTolerance).ignore();
    if (maxEdgeLength != 0) faceter_.set_max_edge_length(maxEdgeLength).ignore();
}

void QRxFACET::set_refinement(QRxENTITY entity, double gridAspectRatio) {
    if (gridAspectRatio != 0)
        faceter_.set_grid_aspect_ratio(gridAspectRatio, xqrx::GetPointer(entity)).ignore();
}

HuxResult QRxFACET::compute(const ObeVector<QRxFACE>& faces) {
    faces_.clear();
    for (const QRxFACE& face : faces) {
        if (VEK::safe_entity_ptr(xqrx::GetPointer(face)).ptr()) faces_.push_back(xqrx::GetPointer(face));
    }
    // An array of `FACE*` can't be passed as one of `ENTITY*`, so each pointer is converted into a
    // second list.
    const std::vector<ENTITY*> entities(faces_.begin(), faces_.end());
    // `sfe_output` starts with an empty `ids_` for each face, so the node indices must start again
    // from 0 there.
    outcome result = faceter_.set_index_mode(KAPI_FACET_ENTITY::kIndicesPerFace);
    if (result.ok()) result = faceter_.set_data(entities.size(), entities.data());
    if (result.ok()) result = faceter_.compute();
    const HuxResult delivered = output();
    // An error of the faceter takes precedence over one met while delivering.
    return result.ok() ? delivered : result_from_outcome(result);
}

HuxResult QRxFACET::output() {
    outcome result;
    for (auto face = faces_.begin(); face != faces_.end() && result.ok(); ++face) result = output_face(*face);
    return result_from_outcome(result);
}

outcome QRxFACET::output_face(FACE* face) {
    if (!sink_) return outcome(VEK::error::kNullInput);
    sink_->BeginEntity(MakeCurrency(face));
    std::size_t facets = 0;
    // The count is needed before the results, since the first callback already reports it to the
    // sink.
    faceter_.get_num_facets(face, facets).ignore();
    sfe_output receiver(*sink_, facets);
    if (outcome result = faceter_.get_face_results(face, receiver); !result.ok()) return result;
    std::vector<facet_vertex> nodes;
    // Edges come after the nodes, whose sink numbers they look up. An edge is reported once for
    // each of its coedges, so a sink may get it repeatedly.
    for (const COEDGE* coedge : VEK::coedges_of(face)) {
        if (outcome result = faceter_.get_coedge_results(coedge, nodes); !result.ok()) return result;
        receiver.output_edge(coedge->edge(), nodes);
    }
    sink_->EndEntity(MakeCurrency(face));
    return {};
}

}  // namespace qrx
