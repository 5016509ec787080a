#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/vek/math/outcome.h"
#include "platform/vek/math/vector.h"
#include "platform/vek/model/errorInfo.h"

// What a failed operation can say beyond its error number. Any entity here may be null.
namespace VEK {

/// An input entity of the operation, or one that was made to describe the error.
class KAPI_RICH_ERROR_ENTITY {
public:
    KAPI_RICH_ERROR_ENTITY(ENTITY* entity = nullptr, bool made_for_error = false)
        : entity_(entity), made_for_error_(made_for_error) {}

    ENTITY* get_entity() const { return entity_; }
    /// Then it lies in the stream of the rich errors, and ends with that.
    bool made_for_error() const { return made_for_error_; }

private:
    ENTITY* entity_;
    bool made_for_error_;
};

struct KAPI_RICH_ERROR_BODY {
    BODY* body = nullptr;
    BODY* get_body() const { return body; }
};

struct KAPI_RICH_ERROR_EDGE {
    EDGE* edge = nullptr;
    EDGE* get_edge() const { return edge; }
};

struct KAPI_RICH_ERROR_VERTEX {
    VERTEX* vertex = nullptr;
    VERTEX* get_vertex() const { return vertex; }
};

class KAPI_RICH_ERROR {
public:
    virtual ~KAPI_RICH_ERROR();
};

/// The rich errors of an operation object. They are only made once they are enabled, are emptied by each
/// computation, and stay empty when it succeeds. The object may outlive their stream, and their entities.
class KAPI_RICH_ERROR_INTERFACE {
public:
    /// Entities that are made to describe an error go into `stream`. Rich errors are off again once that has
    /// ended.
    outcome enable_new_rich_errors(HISTORY_STREAM* stream);

    int num_rich_errors() const { return static_cast<int>(errors_.size()); }
    /// Null for an index out of range.
    const KAPI_RICH_ERROR* get_nth_rich_error(int index) const;

protected:
    KAPI_RICH_ERROR_INTERFACE();
    ~KAPI_RICH_ERROR_INTERFACE();

    bool rich_errors_enabled() const;
    void clear_rich_errors() { errors_.clear(); }
    /// If rich errors are enabled, adds what `describe` returns. It runs as a call of its own with the
    /// errors' stream as the default, so call this after the failed call and not inside it. If it fails,
    /// nothing is added.
    void add_rich_error(const std::function<std::unique_ptr<KAPI_RICH_ERROR>()>& describe);

private:
    HISTORY_STREAM* stream_ = nullptr;
    std::vector<std::unique_ptr<KAPI_RICH_ERROR>> errors_;
};

/// A face, edge or vertex of the input that could not be offset.
class KAPI_OFFSET_RICH_ERROR : public KAPI_RICH_ERROR {
public:
    enum error_kind {
        /// The offset folds over. Only with this are the position and the distance valid.
        kCurvatureTooHigh = 0,
        /// The offsets of the faces round the entity do not meet.
        kNoIntersection = 1,
        /// The offset runs into another part of the result.
        kClash = 2,
        /// The face has no offset, or nothing is left of it.
        kFaceFailed = 3,
    };

    /// `distance` is the largest offset that would work, or 0 where that is not known.
    KAPI_OFFSET_RICH_ERROR(ENTITY* problem, error_kind code, const position& where = {},
                           double distance = 0.0)
        : problem_(problem), code_(code), position_(where), distance_(distance) {}
    ~KAPI_OFFSET_RICH_ERROR() override;

    const KAPI_RICH_ERROR_ENTITY& problem_entity() const { return problem_; }
    error_kind get_error_code() const { return code_; }
    const position& get_position() const { return position_; }
    double get_distance() const { return distance_; }

private:
    KAPI_RICH_ERROR_ENTITY problem_;
    error_kind code_;
    position position_;
    double distance_;
};

/// The base of the errors of all blends.
struct KAPI_EDGE_BLEND_RICH_ERROR : KAPI_RICH_ERROR {
    /// The largest size that would fit between two entities.
    struct distance_record {
        KAPI_RICH_ERROR_BODY first;
        KAPI_RICH_ERROR_BODY second;
        double distance = 0.0;
    };
    enum error_kind { kGeneral = 0, kTooLarge = 1 };

    ~KAPI_EDGE_BLEND_RICH_ERROR() override;

    error_code error_number = 0;
    std::optional<position> where;
    error_kind kind = kGeneral;
    /// Only with `kTooLarge`.
    std::optional<distance_record> distance;
};

/// The bodies are sheets of the faces on either side.
struct KAPI_EDGE_BLEND_EDGE_RICH_ERROR : KAPI_EDGE_BLEND_RICH_ERROR {
    ~KAPI_EDGE_BLEND_EDGE_RICH_ERROR() override;

    KAPI_RICH_ERROR_BODY left;
    KAPI_RICH_ERROR_BODY right;
    /// The input edge; where there is no single one, `edge_wire` shows the edges.
    KAPI_RICH_ERROR_EDGE highlighted_edge;
    KAPI_RICH_ERROR_BODY edge_wire;
};

struct KAPI_EDGE_BLEND_VERTEX_RICH_ERROR : KAPI_EDGE_BLEND_RICH_ERROR {
    ~KAPI_EDGE_BLEND_VERTEX_RICH_ERROR() override;

    KAPI_RICH_ERROR_VERTEX highlighted_vertex;
    KAPI_RICH_ERROR_EDGE highlighted_edge;
    KAPI_RICH_ERROR_BODY vertex_wire;
};

struct KAPI_EDGE_BLEND_ENT_ENT_RICH_ERROR : KAPI_EDGE_BLEND_RICH_ERROR {
    ~KAPI_EDGE_BLEND_ENT_ENT_RICH_ERROR() override;

    KAPI_RICH_ERROR_BODY left;
    KAPI_RICH_ERROR_BODY right;
};

struct KAPI_EDGE_BLEND_FULLROUND_RICH_ERROR : KAPI_EDGE_BLEND_RICH_ERROR {
    ~KAPI_EDGE_BLEND_FULLROUND_RICH_ERROR() override;

    KAPI_RICH_ERROR_BODY left;
    KAPI_RICH_ERROR_BODY right;
    KAPI_RICH_ERROR_BODY middle;
};

/// A face whose surface is unusable.
class KAPI_FACE_SURFACE_RICH_ERROR : public KAPI_RICH_ERROR {
public:
    explicit KAPI_FACE_SURFACE_RICH_ERROR(FACE* face) : face_(face) {}
    ~KAPI_FACE_SURFACE_RICH_ERROR() override;

    FACE* get_face() const { return face_; }

private:
    FACE* face_;
};

struct KAPI_BODY_FROM_T_SPLINE_FACE_SURFACE_RICH_ERROR : KAPI_FACE_SURFACE_RICH_ERROR {
    using KAPI_FACE_SURFACE_RICH_ERROR::KAPI_FACE_SURFACE_RICH_ERROR;
    ~KAPI_BODY_FROM_T_SPLINE_FACE_SURFACE_RICH_ERROR() override;
};

struct KAPI_BODY_FROM_T_SPLINE_EDGE_CURVE_RICH_ERROR : KAPI_RICH_ERROR {
    ~KAPI_BODY_FROM_T_SPLINE_EDGE_CURVE_RICH_ERROR() override;

    EDGE* edge = nullptr;
};

struct KAPI_BODY_FROM_T_SPLINE_SELF_INTERSECTION_RICH_ERROR : KAPI_RICH_ERROR {
    ~KAPI_BODY_FROM_T_SPLINE_SELF_INTERSECTION_RICH_ERROR() override;

    ENTITY* first = nullptr;
    ENTITY* second = nullptr;
    /// The edges and vertices in which they meet.
    ENTITY_LIST intersections;
};

namespace KAPI_LEGACY {

/// Appends the edges of the outcome's `edge_error_info`. Without one the flags are false.
outcome get_edges_from_outcome(const outcome& result, ENTITY_LIST& edges, bool& no_preview, position& where,
                               bool& where_is_valid);

}  // namespace KAPI_LEGACY
}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::KAPI_OFFSET_RICH_ERROR;
using VEK::KAPI_RICH_ERROR;
using VEK::KAPI_RICH_ERROR_ENTITY;
using VEK::KAPI_RICH_ERROR_INTERFACE;
