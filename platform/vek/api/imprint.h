#pragma once

#include <span>

#include "platform/vek/api/annotations.h"
#include "platform/vek/model/entityList.h"

// Imprinting splits faces and edges where something meets them, and moves no point. Lists are appended to.
namespace VEK {

/// Imprints two bodies on each other, and tells which of their faces and edges then coincide.
class KAPI_IMPRINT_OVERLAPS : public KAPI {
public:
    KAPI_IMPRINT_OVERLAPS(BODY* first, BODY* second, double tolerance)
        : first_(first), second_(second), tolerance_(tolerance) {}

    outcome imprint_overlaps();

    void get_bodies(BODY*& first, BODY*& second) const;
    /// Entries of one index coincide.
    void get_facepairs(vek_array<FACE*>& first, vek_array<FACE*>& second) const;
    void get_edgepairs(vek_array<EDGE*>& first, vek_array<EDGE*>& second) const;

private:
    BODY* first_;
    BODY* second_;
    double tolerance_;
    vek_array<std::pair<FACE*, FACE*>> faces_;
    vek_array<std::pair<EDGE*, EDGE*>> edges_;
};

/// Imprints the faces of one body on each other where they cross.
class KAPI_IMPRINT_SELFINTS : public KAPI {
public:
    outcome set_coincidence_tolerance(double tolerance);
    outcome add_intersecting_face_pair(FACE* first, FACE* second);

    /// Of the faces in the pairs, or of all. The edges are those in which faces cross, and the vertices their
    /// ends.
    outcome imprint_self_intersections(vek_array<EDGE*>& edges, vek_array<VERTEX*>& vertices);
    outcome imprint_all(BODY* body, vek_array<EDGE*>& edges, vek_array<VERTEX*>& vertices);

    /// Groups the faces that hang together over edges other than these.
    outcome find_face_groups(const BODY* body, std::span<EDGE* const> edges);
    int get_num_groups() const { return static_cast<int>(groups_.size()); }
    outcome get_nth_group(int index, vek_array<FACE*>& faces) const;

private:
    outcome imprint(BODY* body, const vek_array<FACE*>& faces, vek_array<EDGE*>& edges,
                    vek_array<VERTEX*>& vertices);

    double tolerance_ = 0;
    vek_array<FACE*> paired_;
    vek_array<vek_array<FACE*>> groups_;
};

namespace KAPI_LEGACY {

/// Imprints two bodies on each other.
outcome imprint(BODY* first, BODY* second);
/// Imprints `tool`, which stays as it is, on the given faces of `body`; on all of them for none.
outcome imprint_selected_faces(const BODY* tool, BODY* body, std::span<FACE* const> faces);
/// Joins two bodies along their imprints on each other, in `blank`; `tool` ends.
outcome imprint_and_stitch_bodies(BODY* tool, BODY* blank);
/// Imprints what of a wire body lies on the given faces of `body`, within `tolerance` or, where larger, the
/// tolerance of an `auto_resabs` scope; on all of them for none.
outcome imprint_wire_onto_faces(const BODY* wire, BODY* body, std::span<FACE* const> faces, double tolerance);

}  // namespace KAPI_LEGACY
}  // namespace VEK

using VEK::KAPI_IMPRINT_OVERLAPS;
using VEK::KAPI_IMPRINT_SELFINTS;
