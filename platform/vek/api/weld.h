#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/vek/api/annotations.h"
#include "platform/vek/math/box.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/entityList.h"

namespace VEK {

/// The base of the weld objects: the faces of the two sides that a weld joins. A face added twice counts
/// once. `compute` makes a new body and leaves the components as they are, or fails.
class KAPI_WELDMENT : public KAPI_ANNO_INTERFACE {
public:
    /// Side 1 for `first`, else side 2.
    outcome add_face(FACE* face, bool first);
    /// Forgets the faces of both sides.
    void clear_faces();

protected:
    const std::array<std::vector<FACE*>, 2>& faces() const { return faces_; }

private:
    std::array<std::vector<FACE*>, 2> faces_;
};

/// A fillet weld in the corners where the faces of side 1 meet those of side 2.
class KAPI_FILLET_WELD final : public KAPI_WELDMENT {
public:
    /// 0 flat, 1 convex, 2 concave.
    enum fillet_weld_contour_shape : int { kFlat = 0, kConvex = 1, kConcave = 2 };

    outcome set_preview(bool preview);
    outcome set_contour_shape(int shape);
    outcome set_leg_length(double length, bool first);
    /// Stands for legs of throat x sqrt 2 on both sides.
    outcome set_throat(double throat);
    /// From the middle of the chord between the toes to the middle of the weld's face.
    outcome set_contour_offset(double offset);
    /// Runs start at their end nearer to it.
    outcome set_reference_point(const position& point);
    /// Where the other side's face is a sheet, which has no front, the corner that `direction` points into.
    outcome set_orientation(const position& point, const vector& direction);

    outcome set_intermittent_weld(bool intermittent);
    /// At most this many pieces along each run; none at 0.
    outcome set_intermittent_max_segments_count(int count);
    outcome set_intermittent_weld_length(double length);
    outcome set_intermittent_gap_length(double length);

    /// A planar sheet across the corner, on which the weld ends; null for none.
    outcome set_termination_sheet(BODY* sheet, bool first);
    /// How far short of its sheet the weld ends.
    outcome set_termination_offset(double offset, bool first);
    /// How much of each run is welded, where above 0.
    outcome set_max_weld_length(double length);

    /// `weld` is a new body in the default stream, or null after a failure.
    outcome compute(BODY*& weld);

    /// Of the last successful compute: the start of the first run, and the direction from there across the
    /// corner into the face of a side.
    outcome get_orientation(position& point, vector& direction, bool first) const;
    outcome get_orientation_for_preview(position& point, vector& direction) const;
    /// The length of corner that is welded.
    outcome get_total_length(double& length) const;
    /// The lumps of the weld, and the corner edges that it follows.
    outcome get_segments_count(int& lumps, int& edges) const;
    /// The intermittent pieces of full length, and those that the end of a run cut short.
    outcome get_intermittent_segments_counts(int& full, int& shortened) const;

private:
    bool preview_ = false;
    int contour_ = kFlat;
    std::array<double, 2> legs_{};
    double throat_ = 0;
    double contour_offset_ = 0;
    position reference_;
    std::optional<vector> orientation_;
    bool intermittent_ = false;
    int max_count_ = 0;
    double piece_length_ = 0;
    double gap_ = 0;
    std::array<BODY*, 2> terminations_{};
    std::array<double, 2> termination_offsets_{};
    double max_length_ = 0;

    struct Outputs {
        position start;
        std::array<vector, 2> legs;
        double length = 0;
        int lumps = 0;
        int edges = 0;
        int full = 0;
        int shortened = 0;
    };
    Outputs outputs_;
};

/// A groove weld: the material that fills the gap between the faces of side 1 and those of side 2.
class KAPI_GROOVE_WELD final : public KAPI_WELDMENT {
public:
    /// Closes the inner loops of the side's faces before filling.
    outcome fill_holes_1(bool fill);
    outcome fill_holes_2(bool fill);
    /// Fills between coaxial cylinders, across their radii.
    outcome use_thicken(bool radial);
    /// The fill direction; zero for the one across the gap from side 1 towards side 2.
    outcome set_direction(const vector& direction);
    /// Merges the faces of the result that lie on one surface.
    outcome merge_faces(bool merge);

    /// A side that is full-face is filled over all of it; one that is not, only where the other side's
    /// projection covers it. `weld` is a new body in the default stream, or null after a failure.
    outcome compute(bool full_face_1, bool full_face_2, BODY*& weld);

private:
    std::array<bool, 2> fill_holes_{};
    bool radial_ = false;
    vector direction_;
    bool merge_ = false;
};

namespace KAPI_LEGACY {
/// Drops the edges of no length from the wires of a body, and joins their neighbours; nothing else changes.
outcome clean_wire(BODY* body);
/// Appends, in their order, the entities that lie wholly on the side of the plane opposite its normal: cells
/// and faces by their faces, wires by their edges.
outcome get_entities_below_plane(const ENTITY_LIST& entities, const position& root, const unit_vector& normal,
                                 ENTITY_LIST& below);

// Each makes a new free face on all of the face's surface that the box reaches, with the face's sense; the
// face itself stays as it is.
namespace KAPI_REPLACEFACE {
outcome extend_cone_face(const FACE* face, const box& region, FACE*& extended);
outcome extend_sphere_face(const FACE* face, const box& region, FACE*& extended);
/// `faces` gets the one face.
outcome extend_torus_face(const FACE* face, const box& region, ENTITY_LIST& faces);
}  // namespace KAPI_REPLACEFACE
}  // namespace KAPI_LEGACY

}  // namespace VEK

using VEK::KAPI_FILLET_WELD;
using VEK::KAPI_GROOVE_WELD;
using VEK::KAPI_WELDMENT;
