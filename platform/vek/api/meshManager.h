#pragma once

#include <cstdint>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/param.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// Receives the faceter's triangles, in the forms that its `need_` answers ask for. They are anticlockwise
/// about the normal of their face, and lie where the body's transform puts them. A node's identifier is
/// whatever the call that announced it returned.
class MESH_MANAGER {
public:
    enum search_order { kFromTheTop = 0, kFromTheFace = 1 };

    /// The two numbers tell the managers of different applications apart.
    explicit MESH_MANAGER(std::uint64_t application_id = 0, std::uint64_t user_id = 0)
        : application_id_(application_id), user_id_(user_id) {}
    MESH_MANAGER(const MESH_MANAGER&) = default;
    MESH_MANAGER& operator=(const MESH_MANAGER&) = default;
    virtual ~MESH_MANAGER();

    std::uint64_t application_id() const { return application_id_; }
    std::uint64_t user_id() const { return user_id_; }

    /// Which refinement holds where a face and its owners have several.
    virtual search_order query_search_order() { return kFromTheFace; }
    virtual void* null_node_id() { return nullptr; }
    /// May replace the refinement that was found for a face, which may be null.
    virtual void check_applicable_refinement(ENTITY* /*face*/, surface_type, REFINEMENT*& /*refinement*/) {}

    /// These enclose each face that is given by indices or by coordinates.
    virtual void begin_mesh_output(ENTITY* /*face*/, ENTITY* /*refinement*/, ENTITY* /*body*/) {}
    virtual void end_mesh_output(ENTITY* /*face*/, ENTITY* /*refinement*/, ENTITY* /*body*/) {}
    virtual void save_mesh_output(ENTITY* /*face*/, ENTITY* /*refinement*/, ENTITY* /*body*/) {}
    /// Comes before the nodes of a face that is given by indices, and before all else if a precount is
    /// needed.
    virtual void announce_counts(int /*polygons*/, int /*nodes*/, int /*corners*/) {}

    // By indices: for each face its nodes, its polygons and its coedges, all counted from 0.

    virtual int need_indexed_polygons() { return 0; }
    virtual void* announce_indexed_node(int /*index*/, const par_pos&, const position&, const unit_vector&) {
        return null_node_id();
    }
    virtual void start_indexed_polygon(int /*polygon*/, int /*corners*/) {}
    virtual void start_shareable_indexed_polygon(int polygon, int corners) {
        start_indexed_polygon(polygon, corners);
    }
    virtual void announce_indexed_polynode(int /*polygon*/, int /*corner*/, void* /*node*/) {}
    virtual void end_indexed_polygon(int /*polygon*/) {}
    virtual int need_edge_indices() { return 0; }
    /// The nodes from `second` to `second_last` were announced one after the other. Both are the null
    /// identifier where the coedge has only its ends.
    virtual void announce_edge_indices(ENTITY* /*coedge*/, void* /*first*/, void* /*second*/,
                                       void* /*second_last*/, void* /*last*/) {}

    // By coordinates: for each face its polygons.

    virtual int need_coordinate_polygons() { return 0; }
    virtual void start_coordinate_polygon(int /*polygon*/, int /*corners*/) {}
    virtual void start_shareable_coordinate_polygon(int polygon, int corners) {
        start_coordinate_polygon(polygon, corners);
    }
    virtual void announce_coordinate_polynode(int /*polygon*/, int /*corner*/, const position&) {}

    // By global indices: the nodes of the whole entity, which its faces share, and then its polygons as
    // above.

    /// These enclose all the output of `KAPI_FACET::facet_entity`, in any form.
    virtual void begin_global_mesh_output(ENTITY*) {}
    virtual void end_global_mesh_output(ENTITY*) {}
    virtual int need_global_indexed_polygons() { return 0; }
    virtual int need_precount_of_global_indexed_polygons() { return 0; }
    virtual void* announce_global_node(int /*index*/, VERTEX*, const position&) { return null_node_id(); }
    virtual void* announce_global_node(int /*index*/, EDGE*, const position&, double /*param*/) {
        return null_node_id();
    }
    virtual void* announce_global_node(int /*index*/, FACE*, const position&, const par_pos&) {
        return null_node_id();
    }

private:
    std::uint64_t application_id_;
    std::uint64_t user_id_;
};

/// For the managers that identify nodes by numbers.
inline void* node_id(std::intptr_t number) { return reinterpret_cast<void*>(number); }
inline int node_number(const void* id) { return static_cast<int>(reinterpret_cast<std::intptr_t>(id)); }

}  // namespace VEK

using VEK::MESH_MANAGER;
