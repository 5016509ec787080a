#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/vek/api/edgeBlend.h"
#include "platform/vek/math/interval.h"

// The older way to blend: attributes on edges and vertices describe the blends, and a later call makes them.
// An edge can have several, of which the newest counts. They roll with history and are not saved.
namespace VEK {

enum class cross_section_forms { kCircular = 6, kCurvatureContinuous = 7 };

/// A radius along the calibration curve of a variable blend.
struct var_radius {
    enum class basis { kCurveParameter, kFractionOfLength };
    enum class transition { kLinear, kSpline, kLevelEnds };

    basis places_are;
    transition between;
    std::vector<double> places;
    std::vector<double> radii;
};

namespace KAPI_LEGACY {

outcome set_const_blends(const ENTITY_LIST& edges, double radius, blend_how how, cross_section_forms form);
/// Left and right are those of the first edge of each smooth sequence.
outcome set_const_chamfers(const ENTITY_LIST& edges, double left, double right);
/// Where both are positive, the last two distances are those at the end of each sequence.
outcome set_velmora_chamfer(const ENTITY_LIST& edges, double left, double right, double left_at_end,
                            double right_at_end);

/// A free curve along edges that form one smooth sequence, in their body's own space. For a single edge it is
/// that edge's curve, with the edge's sense and, unless it is periodic, its range.
outcome curve_from_smooth_edges(const ENTITY_LIST& edges, CURVE*& calibration, EDGE*& start_edge,
                                EDGE*& end_edge);
/// Gives a free curve another range.
outcome limit_curve(CURVE* free_curve, const interval& range);

outcome make_param_variable_radius(std::span<const double> params, std::span<const double> radii,
                                   std::unique_ptr<var_radius>& radius);
/// A smooth radius, whose slope is zero at the first and the last parameter.
outcome make_param_slope_variable_radius(std::span<const double> params, std::span<const double> radii,
                                         std::unique_ptr<var_radius>& radius);
outcome make_positions_variable_radius(const CURVE* calibration, std::span<const position> points,
                                       std::span<const double> radii, std::unique_ptr<var_radius>& radius);
outcome make_two_ends_radius(double left_start, double left_end, double right_start, double right_end,
                             std::unique_ptr<var_radius>& left, std::unique_ptr<var_radius>& right);

/// A variable round along the edges of `calibration`, which is not needed afterwards. With a `right` radius
/// the centre of the section keeps a different distance from either face, and the section is a conic.
outcome set_adv_blends(const ENTITY_LIST& edges, std::unique_ptr<var_radius> left,
                       std::unique_ptr<var_radius> right, const CURVE* calibration, double start_setback,
                       double end_setback);

/// The blends at the vertex are joined by a patch.
outcome set_vertex_blend(VERTEX* vertex);
/// They are joined by a ball where one fits and no setback is given, else by a patch.
outcome set_auto_vertex_blend(VERTEX* vertex);
/// Fails for an edge without a blend. A setback only counts at a vertex that has a vertex blend.
outcome set_blend_setback(EDGE* edge, bool at_start, double setback);

bool is_blend_attrib(const ATTRIB* attrib);
/// Whether it is an edge with a blend between its faces.
bool has_face_face_blend(const ENTITY* entity);
/// These give 0, or leave their outputs alone, for an edge without such a blend. Start and end, left and
/// right are the edge's own.
double get_const_round_radius(const EDGE* edge);
void get_const_chamfer_distances(const EDGE* edge, double& left, double& right);
void get_variable_radius_end_radii(const EDGE* edge, double& start, double& end);

/// Adds the edges and vertices with blend attributes that are connected to `entity` through such edges.
outcome get_blend_graph(ENTITY* entity, ENTITY_LIST& graph);

/// Makes the blends of the listed edges, in place, and consumes their attributes; after a failure those are
/// still there. A variable blend is made along all its edges. `consumed_faces` tells whether faces vanished
/// under the blends.
outcome fix_blends(const ENTITY_LIST& entities, bool preserve_features, bool& consumed_faces);
/// `fix_blends` for edges that must lie in `body`, if that is given.
outcome make_blend(const ENTITY_LIST& entities, bool preserve_features, const BODY* body);
/// A new sheet body of those blends of the edges that can be made; the edges of the others go into `failed`.
outcome preview_blends(const ENTITY_LIST& edges, BODY*& preview, ENTITY_LIST& failed);

}  // namespace KAPI_LEGACY
}  // namespace VEK
