#pragma once

#include <array>
#include <cstdio>
#include <string_view>

#include "platform/vek/api/facet.h"
#include "platform/vek/math/transf.h"

namespace VEK {

/// Writes what `KAPI_FACET::facet_entity` gives it as STL, whatever the locale. Several entities share a file
/// when only the first has a header and only the last a footer; in the binary format that header must then be
/// at the start of the file, where the footer counts the triangles.
class STL_MESH_MANAGER final : public MESH_MANAGER {
public:
    enum output_format { kBinary = 0, kText = 1 };

    /// `refinement` holds for every face, unless it is null.
    explicit STL_MESH_MANAGER(REFINEMENT* refinement) : refinement_(refinement) {}

    void set_output_format(output_format format) { format_ = format; }
    /// Under a mirror the triangles are turned over, and so still face outwards.
    void set_transform(const transf& transform) { transform_ = transform; }
    void write_header_information(bool on) { writes_header_ = on; }
    void write_footer_information(bool on) { writes_footer_ = on; }
    void set_output_file(std::FILE* file) { file_ = file; }

    int number_triangles_output() const { return triangles_; }
    /// Whether something could not be written.
    bool failed() const { return failed_; }

    void check_applicable_refinement(ENTITY*, surface_type, REFINEMENT*& refinement) override;
    int need_precount_of_global_indexed_polygons() override { return 1; }
    int need_coordinate_polygons() override { return 1; }
    void announce_counts(int polygons, int nodes, int corners) override;
    void announce_coordinate_polynode(int polygon, int corner, const position& point) override;
    void end_global_mesh_output(ENTITY*) override;

private:
    void write(std::string_view bytes);
    void write_triangle();
    void patch_count();

    refinement_use refinement_;
    output_format format_ = kText;
    transf transform_;
    bool writes_header_ = true;
    bool writes_footer_ = true;
    std::FILE* file_ = nullptr;
    std::array<position, 3> corners_;
    int triangles_ = 0;
    bool failed_ = false;
};

}  // namespace VEK
