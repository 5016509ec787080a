#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/param.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

namespace ops {
struct FacetNode;
}

/// Facets entities and keeps the result, which can be read face by face, and as often as wanted. Faces that
/// are faceted together fit together. Refinements that are attached to them do not count.
class KAPI_FACET_ENTITY {
public:
    /// A node of a face. It is valid until the next `compute`.
    class facet_vertex {
    public:
        facet_vertex(const ops::FacetNode& node, int index) : node_(&node), index_(index) {}

        /// From 0 in each face.
        int get_index() const { return index_; }
        position get_position() const;
        unit_vector get_normal() const;
        par_pos get_param() const;

    private:
        const ops::FacetNode* node_;
        int index_;
    };

    enum callback_outcome { kContinue = 0, kAbort = 2 };

    /// Hears of a face, of its nodes, and of each triangle, which is anticlockwise about the face's normal.
    class face_output {
    public:
        virtual ~face_output();
        virtual callback_outcome output_face(FACE*) { return kContinue; }
        virtual callback_outcome output_facet_vertices(std::size_t /*count*/, facet_vertex**) {
            return kContinue;
        }
        virtual callback_outcome output_facet(std::size_t count, facet_vertex** corners) = 0;
    };

    static constexpr int kIndicesPerFace = 1;

    KAPI_FACET_ENTITY();
    KAPI_FACET_ENTITY(std::size_t count, ENTITY* const* entities);
    /// A copy has the settings and the result.
    KAPI_FACET_ENTITY(const KAPI_FACET_ENTITY&);
    KAPI_FACET_ENTITY& operator=(const KAPI_FACET_ENTITY&);
    ~KAPI_FACET_ENTITY();

    /// Drops the last result.
    outcome set_data(std::size_t count, ENTITY* const* entities);
    /// Only `kIndicesPerFace`, which is the default.
    outcome set_index_mode(int mode);
    /// At least 3. The facets are always triangles.
    outcome set_max_facet_edge_count(int count);
    /// Whether a surface's approximation is not good enough. The nodes are always on the true one.
    outcome set_true_surface(bool on);

    // The bounds of `FacetLimits`, for the faces of `entity`, or without one for all. The nearest owner's
    // hold.
    outcome set_tol(double tolerance, const ENTITY* entity = nullptr);
    outcome set_normal_tol(double degrees, const ENTITY* entity = nullptr);
    outcome set_max_edge_length(double length, const ENTITY* entity = nullptr);
    outcome set_grid_aspect_ratio(double ratio, const ENTITY* entity = nullptr);

    /// Where a face fails, that is the outcome, and the results of the others can still be read.
    outcome compute();

    outcome get_num_facets(const FACE* face, std::size_t& count) const;
    outcome get_num_vertices(const FACE* face, std::size_t& count) const;
    /// Fails if `output` aborts.
    outcome get_face_results(const FACE* face, face_output& output) const;
    /// The nodes along a coedge, in its direction; none where it has no curve. Those between the ends have
    /// consecutive indices.
    outcome get_coedge_results(const COEDGE* coedge, std::vector<facet_vertex>& nodes) const;

private:
    struct State;

    std::unique_ptr<State> state_;
};

}  // namespace VEK

using VEK::KAPI_FACET_ENTITY;
