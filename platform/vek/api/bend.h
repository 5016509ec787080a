#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/array.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

class plane;

/// One bend as the host gives it: `into` points into the bend, `towards_centre` towards its axis, and
/// `root` lies on the layer of radius `radius` that keeps its length; the zone turns through `angle`.
struct bend_frame {
    unit_vector into = x_axis;
    double radius = 0;
    position root;
    unit_vector towards_centre = z_axis;
    double angle = 0;
    /// Positions on the start plane that pick the sections to bend; none picks all.
    std::vector<position> points;
    /// Faces that pick the sections that hold them, and whose flat-bend records the bend uses up.
    std::vector<FACE*> faces;
    /// Not zero for a cone's bend: how the layer's distance from the axis grows along into x towards_centre.
    double slope = 0;
    /// A strip of a sheet of this thickness that folds back into a junction of no radius, from its record.
    bool sharp = false;
    double thickness = 0;
};

/// The steps of bending a body. Bends are given in the body's coordinates before the computation, and are
/// applied outwards from the side that stays: only material on the far side of a bend's start plane, reached
/// from the sections that its points pick, moves. The body keeps its pointers; each bend adds only the edges
/// where its zone begins and ends.
class KAPI_BEND : public KAPI {
public:
    explicit KAPI_BEND(BODY* body);
    ~KAPI_BEND() override;

    /// Imprints a plane on some of the body's faces, and appends their edges that then lie in it.
    outcome imprint_detail_edges(const plane& cutter, std::span<FACE* const> faces, vek_array<EDGE*>& edges);

    /// Adds a bend. `count` points are read from `points`, which may be null when it is 0.
    void set_bend(const unit_vector& into, double radius, const position& root,
                  const unit_vector& towards_centre, double angle, std::uint64_t count,
                  const position* points);
    /// Adds the bend that the flat-bend record of `face` describes: the extent plane nearer `edge` stays.
    /// Fails without a record, leaving the bends as they were.
    outcome set_bend(FACE* face, EDGE* edge, bool from_unbend);
    /// Which side keeps its place. 1: the material before the bends stays and what lies beyond them moves.
    /// 0: the body is then moved back rigidly so that the material just beyond the bend nearest the staying
    /// side keeps its place, and the side before it moves instead. The shape is the same either way.
    void set_mode(int mode) { mode_ = mode; }
    int mode() const { return mode_; }

    /// Bends the body. With `detect_self_intersection` a result whose faces cross fails with 119021 and
    /// changes nothing; a bend that finds no section fails with 119024.
    outcome compute(bool detect_self_intersection);

    /// What the last successful computation bent: one section for each part of the material that moved.
    std::size_t number_of_bend_sections() const { return sections_.size(); }
    void get_bend_section_tags(vek_array<int>& tags) const;
    /// Appends the coedges of the section's edges in the start plane, on the section's faces.
    void get_bend_plane_coedges(int tag, ENTITY_LIST& coedges) const;
    /// Appends the edges that the computation cut where the zones begin and end.
    void get_imprint_edges(ENTITY_LIST& edges) const;
    /// Appends the edges of bends of no radius. Bends given by a frame have a radius.
    void get_zero_radius_edges(ENTITY_LIST& edges) const;
    /// The pieces that the body falls into once the zone of the bend `face` is taken out: the material
    /// between the planes through `first` and through `second` that hold the face's normal there, on the
    /// face's side of each. New bodies in the default stream, appended in a repeatable order; the body stays
    /// as it is. Two pieces where the bend joins two parts; one where they meet elsewhere too, in a cycle of
    /// bends. With `with_zone` the zone's own material follows as one more body. Fails where the edges are
    /// not straight edges of the face.
    outcome get_bend_cycles(FACE* face, EDGE* first, EDGE* second, ENTITY_LIST& bodies, bool with_zone) const;
    /// Of `faces` of `body`, the face and edge nearest to a plane where a bend would begin, and the point of
    /// the edge nearest to it. Null and the origin where `faces` is empty.
    static outcome get_nearest_entities_at_virtual_junction(const plane& junction, const BODY* body,
                                                            const ENTITY_LIST& faces, FACE*& face,
                                                            EDGE*& edge, position& point);

private:
    struct Section {
        int tag;
        std::vector<COEDGE*> coedges;
    };

    BODY* body_;
    bool from_unbend_ = false;
    int mode_ = 1;
    std::vector<bend_frame> bends_;
    std::vector<Section> sections_;
    std::vector<EDGE*> imprint_edges_;
    std::vector<EDGE*> zero_radius_edges_;
};

/// The inverse of `KAPI_BEND`: unbends given by a frame lay the zone flat, and what lies beyond it moves
/// rigidly with the zone's end. The body keeps its pointers and splits nothing.
class KAPI_UNBEND : public KAPI {
public:
    explicit KAPI_UNBEND(BODY* body);
    ~KAPI_UNBEND() override;

    /// An unbend by its frame, as `KAPI_BEND::set_bend` takes it.
    void set_unbend(const unit_vector& into, double radius, const position& root,
                    const unit_vector& towards_centre, double angle, std::uint64_t count,
                    const position* points);
    /// An unbend of cylindrical faces about their axis, from their start edges, where they meet what stays,
    /// to their end edges. `radius` is that of the layer that keeps its length; 0 takes the faces' own.
    /// Fails, adding nothing, where the faces are no cylinders about one axis or no start edge is straight.
    outcome set_unbend(const ENTITY_LIST& faces, const ENTITY_LIST& start_edges, const ENTITY_LIST& end_edges,
                       double radius);
    /// With it each unbent zone keeps a flat-bend record on its faces, as an unfold leaves, so that a refold
    /// by a face and its edge folds it back. The zone's faces must have been cylinders of two radii, the
    /// sheet's two sides; a zone of one side only keeps none.
    void set_for_refold(bool for_refold) { for_refold_ = for_refold; }

    outcome compute(bool detect_self_intersection);

    std::size_t get_unbend_count() const { return bends_.size(); }
    /// The plane square to the sheet through the middle of an unbend's flat zone. False for an index out of
    /// range or a face of no unbend.
    bool get_center_plane(std::size_t index, plane& centre) const;
    bool get_center_plane(const FACE* face, plane& centre) const;
    /// The edges where an unbend's zone began and ended, after the last computation.
    void get_junction_edges(std::size_t index, ENTITY_LIST& first, ENTITY_LIST& second) const;
    void get_junction_edges(const FACE* face, ENTITY_LIST& first, ENTITY_LIST& second) const;
    /// The faces of the zones that lie flat now, in the order of the unbends.
    void get_unbent_faces(ENTITY_LIST& faces) const;

private:
    struct Unbent {
        std::vector<EDGE*> first;
        std::vector<EDGE*> second;
        std::vector<FACE*> faces;
    };

    BODY* body_;
    bool for_refold_ = false;
    std::vector<bend_frame> bends_;
    std::vector<Unbent> unbent_;
};

}  // namespace VEK

using VEK::bend_frame;
using VEK::KAPI_BEND;
using VEK::KAPI_UNBEND;
