#pragma once

#include <optional>
#include <vector>

#include "platform/vek/api/facet.h"
#include "platform/vek/math/transf.h"

/// A triangle mesh in flat arrays, which start as zeros. A node's number is its index plus a base. Writing
/// outside the arrays does nothing, and reading there gives zeros.
class TRANS_MESH {
public:
    TRANS_MESH() = default;
    /// A negative count throws `std::bad_alloc`.
    TRANS_MESH(int triangleCount, int nodeCount, int indexBase);

    int get_num_nodes() const { return static_cast<int>(nodes_.size() / 3); }
    int get_num_triangles() const { return static_cast<int>(triangles_.size() / 3); }
    /// Three coordinates for each node.
    const double* get_nodes() const { return nodes_.data(); }
    /// Three coordinates for each triangle.
    const double* get_normals() const { return normals_.data(); }
    /// Three node numbers for each triangle.
    const int* get_triangles() const { return triangles_.data(); }

    void get_node(int number, VEK::position& point) const;
    /// Fills three corners.
    bool get_triangle(int triangle, VEK::position* corners) const;
    /// Of the triangle with these node numbers; not of length one where it has no area.
    void get_normal(int a, int b, int c, VEK::vector& normal) const;

    void set_node(int index, const VEK::position& point);
    void set_normal(int triangle, const VEK::vector& normal);
    void set_triangle_node_index(int triangle, int corner, int index);

private:
    bool has_triangle(int triangle) const { return triangle >= 0 && triangle < get_num_triangles(); }
    bool has_node(int number) const;

    std::vector<double> nodes_;
    std::vector<int> triangles_;
    std::vector<double> normals_;
    int base_ = 0;
};

/// Collects the output of `KAPI_FACET::facet_entity` into a mesh whose faces share their nodes.
class TRANS_MESH_MANAGER : public MESH_MANAGER {
public:
    /// `refinement` holds for every face, unless it is null.
    explicit TRANS_MESH_MANAGER(REFINEMENT* refinement = nullptr, int indexBase = 0);

    /// Null before the first output.
    const TRANS_MESH* get_mesh() const { return mesh_ ? &*mesh_ : nullptr; }
    /// Moves the nodes that arrive from now on; null for none.
    virtual void set_transform(const VEK::transf* transform);

    void* null_node_id() override { return VEK::node_id(-1); }
    void check_applicable_refinement(ENTITY*, VEK::surface_type, REFINEMENT*& refinement) override;
    void announce_counts(int polygons, int nodes, int corners) override;
    void announce_indexed_polynode(int polygon, int corner, void* node) override;
    void end_indexed_polygon(int polygon) override;
    void begin_global_mesh_output(ENTITY*) override { mesh_.reset(); }
    int need_global_indexed_polygons() override { return 1; }
    int need_precount_of_global_indexed_polygons() override { return 1; }
    void* announce_global_node(int index, VERTEX*, const VEK::position& point) override;
    void* announce_global_node(int index, EDGE*, const VEK::position& point, double) override;
    void* announce_global_node(int index, FACE*, const VEK::position& point, const VEK::par_pos&) override;

private:
    void* add_node(int index, const VEK::position& point);

    VEK::refinement_use refinement_;
    std::optional<TRANS_MESH> mesh_;
    std::optional<VEK::transf> transform_;
    int base_;
};
