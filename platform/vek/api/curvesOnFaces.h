#pragma once

#include <span>

#include "platform/vek/api/annotations.h"
#include "platform/vek/model/curvesOnFaces.h"

// Operations that lay curves on faces. Their results are new wire bodies, which are the caller's, and their
// inputs stay as they are.
namespace VEK {

/// See `ops::wire_on_faces`. The progenitor of each edge is its face.
class KAPI_WIRE_ON_FACES final : public KAPI_ANNO_INTERFACE {
public:
    KAPI_WIRE_ON_FACES(int count, FACE* const* faces, const par_pos* positions);

    void set_periodic(bool periodic) { periodic_ = periodic; }
    outcome compute(BODY*& wire);

private:
    std::vector<FaceStation> stations_;
    bool periodic_ = false;
};

/// See `ops::parting_lines`.
class KAPI_PARTING_LINE_SPLIT final : public KAPI {
public:
    KAPI_PARTING_LINE_SPLIT(const BODY* body, const unit_vector& direction)
        : body_(body), direction_(direction) {}

    outcome get_parting_lines(vek_array<BODY*>& lines);
    /// Both fail for an edge that is not of the last lines.
    outcome is_fixed_edge(const EDGE* edge, bool& fixed) const;
    outcome get_edge_progenitors(const EDGE* edge, vek_array<ENTITY*>& progenitors) const;

private:
    const BODY* body_;
    unit_vector direction_;
    PartingLines found_;
};

/// See `NormalProjection` and `ops::project_normally`.
class KAPI_NORMAL_PROJECTION final : public KAPI {
public:
    void set_wire_body(const BODY* wire) { request_.wire = wire; }
    /// Forgets the faces of the former body. Without faces of its own, all of the body's take part.
    void set_projection_body(const BODY* body);
    void set_face_of_body(FACE* face);
    void set_keep_normal(bool keep) { request_.one_side = keep; }

    /// Where there are parameters, they say where the point is.
    outcome set_face_helppoint(const FACE* face, const position& point, std::optional<par_pos> uv = {});
    outcome set_wire_helppoint(const EDGE* edge, const position& point, std::optional<double> param = {});
    outcome set_wire_helppoint(const VERTEX* vertex);

    outcome compute();

    /// Null after a failure.
    BODY* get_projection() const { return found_.body; }
    outcome get_progenitor_edge(const EDGE* edge, EDGE*& progenitor) const;
    outcome get_progenitor_face(const EDGE* edge, FACE*& progenitor) const;

private:
    const BODY* body_ = nullptr;
    NormalProjection request_;
    ProjectedWire found_;
};

/// Where two bodies meet, each as it is or swept without end both ways along a direction. A swept face or
/// sheet sweeps its boundary.
class KAPI_SWEEP_INTERSECT final : public KAPI {
public:
    void set_body1(const BODY* body) { inputs_[0].set(body, {}); }
    void set_body2(const BODY* body) { inputs_[1].set(body, {}); }
    void set_sweep1(const BODY* body, const unit_vector& direction) { inputs_[0].set(body, direction); }
    void set_sweep2(const BODY* body, const unit_vector& direction) { inputs_[1].set(body, direction); }
    /// Only the faces that are named take part, where any are.
    void set_face_of_body1(FACE* face) { inputs_[0].faces.push_back(face); }
    void set_face_of_body2(FACE* face) { inputs_[1].faces.push_back(face); }

    outcome compute();
    /// Null where they do not meet.
    BODY* get_intersection() const { return intersection_; }

private:
    struct Input {
        void set(const BODY* new_body, const std::optional<unit_vector>& new_direction);

        const BODY* body = nullptr;
        std::optional<unit_vector> direction;
        std::vector<FACE*> faces;
    };

    Input inputs_[2];
    BODY* intersection_ = nullptr;
};

}  // namespace VEK

using VEK::KAPI_NORMAL_PROJECTION;
using VEK::KAPI_PARTING_LINE_SPLIT;
using VEK::KAPI_SWEEP_INTERSECT;
using VEK::KAPI_WIRE_ON_FACES;
