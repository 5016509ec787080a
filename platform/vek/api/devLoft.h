#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

/// How the regions of a press-braked loft are cut into flat facets.
struct KAPI_dev_loft_facet_control {
    /// The radius of the bends between flat faces that meet at an angle; 0 leaves sharp edges.
    double value = 0;
    /// Facets in each region; above 0 it overrides `mode`.
    std::int32_t count = 0;
    /// 0: `limit` is the largest chord height, 1: the largest facet angle in degrees, 2: the largest width.
    std::int32_t mode = 1;
    double limit = 360.0;
    /// Kept for the host.
    bool flag = false;
};

/// A piece of a profile coedge, as fractions of its edge's parameter range.
struct KAPI_dev_loft_span_piece {
    COEDGE* coedge = nullptr;
    double start = 0;
    double end = 0;
};

struct KAPI_dev_loft_span {
    std::int32_t piece_count = 0;
    const KAPI_dev_loft_span_piece* pieces = nullptr;
    /// 1 for a faceted span.
    std::int32_t kind = 0;
};

struct KAPI_dev_loft_face {
    FACE* face = nullptr;
    /// The face's edge, or vertex, on each profile's plane.
    ENTITY* first = nullptr;
    ENTITY* second = nullptr;
    /// Where the sheet is cut open; either may be null.
    ENTITY* first_notch = nullptr;
    ENTITY* second_notch = nullptr;
    /// Negative for a flat face.
    double value = -1;
};

/// The faces between one smooth stretch, or corner, of each profile; every region has faces. Between closed
/// profiles a stretch that runs on across the first profile's start is one region, the first.
struct KAPI_dev_loft_region {
    KAPI_dev_loft_span first;
    KAPI_dev_loft_span second;
    std::int32_t face_count = 0;
    const KAPI_dev_loft_face* faces = nullptr;
};

/// A developable sheet between two planar wires, which stay as they are. Die formed, its rulings join points
/// of parallel tangents; press braked, each region between profile corners is cut into flat facets. Flat
/// faces that meet at an angle are joined by cylindrical bends of the control's radius. The profiles are
/// chains of straight and circular edges, open or closed. In parallel planes each turns one way, or turns
/// back only where the other does; in planes that are not parallel each keeps to one side of the line where
/// the planes meet, and the rulings join points whose tangent lines meet that line at one point (die formed,
/// two arcs rule a fitted spline there). Between closed profiles the sheet is cut open along the ruling that
/// starts nearest the first profile's start; its two sides are the notches of the faces there.
///
/// The sheet takes the profiles' pending transform.
///
/// Failures: 109000 a profile that is no such planar wire, or profiles of bodies with different transforms;
/// 109002 one plane, or planes that are not parallel where a profile reaches the line where they meet, the
/// profiles turn back at different places, or the rulings would fold; 109003 one profile open and the other
/// closed, or open ones that do not start and end facing the same ways; 109005 a facet control of another
/// mode, a value that is not positive or a negative radius; 109009 in parallel planes, a profile that turns
/// back where the other does not, or round more than once; 109010 a sheet that is not sound; 109012 a bend
/// wider than the faces it joins, or one asked for where corners of both profiles meet beside a curved face.
class KAPI_dev_loft : public KAPI {
public:
    KAPI_dev_loft();
    ~KAPI_dev_loft() override;

    /// Both check the profiles at once, and keep them and their planes.
    outcome create_die_formed(WIRE* first, WIRE* second, const KAPI_dev_loft_facet_control& control);
    outcome create_press_break(WIRE* first, WIRE* second, const KAPI_dev_loft_facet_control& control);
    /// For one region, by its index in `get_regions`.
    outcome set_facet_control(int region, const KAPI_dev_loft_facet_control& control);
    /// The radii of a region's bends, in order; `count` values are read.
    outcome set_radius_overrides(int region, int count, const double* radii);

    /// A new sheet in the default stream. It can run again, and each run makes a new body.
    outcome build_body(BODY*& body);
    /// The regions of the last body built, which stay valid until the next build or the object's end. Fails
    /// before a build, and after a failed one.
    outcome get_regions(int& count, const KAPI_dev_loft_region*& regions) const;

    const position& first_plane_point() const { return first_point_; }
    const unit_vector& first_plane_normal() const { return first_normal_; }
    const position& second_plane_point() const { return second_point_; }
    const unit_vector& second_plane_normal() const { return second_normal_; }
    /// False where the second profile runs against the first: its spans are then followed backwards.
    bool same_sense() const { return same_sense_; }

private:
    outcome define(WIRE* first, WIRE* second, const KAPI_dev_loft_facet_control& control, bool pressBrake);

    WIRE* first_ = nullptr;
    WIRE* second_ = nullptr;
    bool press_brake_ = false;
    KAPI_dev_loft_facet_control control_;
    std::map<int, KAPI_dev_loft_facet_control> region_controls_;
    std::map<int, std::vector<double>> radii_;
    position first_point_;
    unit_vector first_normal_;
    position second_point_;
    unit_vector second_normal_;
    bool same_sense_ = true;
    bool built_ = false;

    std::vector<KAPI_dev_loft_region> regions_;
    std::vector<std::vector<KAPI_dev_loft_span_piece>> pieces_;
    std::vector<std::vector<KAPI_dev_loft_face>> faces_;
};

}  // namespace VEK

using VEK::KAPI_dev_loft;
using VEK::KAPI_dev_loft_face;
using VEK::KAPI_dev_loft_facet_control;
using VEK::KAPI_dev_loft_region;
