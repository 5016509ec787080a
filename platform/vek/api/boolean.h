#pragma once

#include <optional>
#include <span>
#include <unordered_map>

#include "platform/vek/api/annotations.h"
#include "platform/vek/math/vector.h"

namespace VEK {

/// The last three keep the faces that have material on both sides, or on neither.
enum class BOOL_TYPE {
    kUnion = 0,
    kIntersection = 1,
    kSubtraction = 2,
    kNonRegularUnion = 3,
    kNonRegularIntersection = 4,
    kNonRegularSubtraction = 5,
};

/// What the caller knows of how two bodies touch.
enum class bool_prespec_coin { kUnknown = 0, kFacesCoincide = 2, kBodiesOnlyTouch = 5 };

class KAPI_BOOLEAN : public KAPI_ANNO_INTERFACE {
public:
    /// Both are hints that change no result: the kernel finds coincidences itself, and always takes bodies
    /// that mix wires and faces.
    outcome set_prespec_coin(bool_prespec_coin) { return {}; }
    outcome set_allow_mixed_wire_and_face(bool) { return {}; }
    /// Leaves faces on one surface apart where the bodies meet.
    outcome set_nomerge_mode(bool no_merge);
    /// Makes a single-sided open sheet the half-space behind its normal.
    outcome set_legacy_single_sided_sheet_behavior(bool half_spaces);

    /// Leaves the result in `blank`; `tool` ends.
    outcome do_full_boolean(BODY* tool, BODY* blank, BOOL_TYPE type);
    /// The same with a copy of the tool.
    outcome do_nonconsuming_boolean(const BODY* tool, BODY* blank, BOOL_TYPE type);
    /// Splits the faces and edges of `blank` where `tool` meets them. The tool stays as it is.
    outcome do_imprint(const BODY* tool, BODY* blank);
    /// Splits only `faces`, where the faces and edges in `tools` meet them, and adds the edges that this
    /// makes across them to `new_edges`.
    outcome do_select_imprint(std::span<ENTITY* const> tools, std::span<FACE* const> faces,
                              vek_array<EDGE*>& new_edges);
    /// Whether the last boolean changed the blank's point set.
    bool get_blank_changed() const { return blank_changed_; }

    /// A new wire body of where the two meet, or null. Its wires run anticlockwise about `normal`, where
    /// given.
    outcome do_slice(const BODY* tool, const BODY* blank, BODY*& slice,
                     const std::optional<unit_vector>& normal = {});

private:
    void run(BODY* tool, BODY* blank, BOOL_TYPE type);

    bool merge_ = true;
    bool half_spaces_ = false;
    bool blank_changed_ = false;
};

/// Unites bodies into cells, of which the caller keeps some.
class KAPI_SELECTIVE_BOOLEAN : public KAPI_ANNO_INTERFACE {
public:
    /// The first body becomes the cellular union, and the others end.
    outcome selective_boolean_stage_one(std::span<BODY* const> bodies, BODY*& combined);
    /// Whether a cell lies in what was the body at `index`.
    outcome cell_inside_body(const CELL* cell, int index, bool& inside) const;
    /// Keeps only these cells in the cellular body.
    outcome selective_boolean_stage_two(std::span<CELL* const> cells);
    /// A new body of copies of these cells. The cellular body stays usable.
    outcome selective_boolean_stage_two_multibody(std::span<CELL* const> cells, BODY*& body);

    /// Cuts `blank` in two by `tool`, which ends. `outside` is `blank` itself, perhaps empty; `inside` is a
    /// new body, or null where nothing lies in the tool.
    outcome separate_blank(BODY* tool, BODY* blank, BODY*& outside, BODY*& inside);

private:
    BODY* combined_ = nullptr;
    std::unordered_map<const CELL*, std::vector<bool>> membership_;
};

namespace KAPI_LEGACY {

/// As `KAPI_SELECTIVE_BOOLEAN::separate_blank`; `non_regular` keeps the tool's sheets and the faces inside
/// material.
outcome boolean_separate_blank(BODY* tool, BODY* blank, bool non_regular, BODY*& outside, BODY*& inside);

/// Makes `blank` the cellular union of both, and labels its faces by where they come from.
outcome selective_boolean_stage_one(BODY* blank, BODY* tool);
/// Keeps only these cells, and removes the cells and labels.
outcome selective_boolean_stage_two(BODY* blank, std::span<CELL* const> cells);
/// A new body of a copy of one cell.
outcome copy_cell(CELL* cell, BODY*& body);

/// A new wire body of where a plane cuts `body`; null where it misses.
outcome planar_slice(const BODY* body, const position& point, const unit_vector& normal, BODY*& section);
/// Whether `slice` has noted a face on the coedge, and that face.
bool get_face_from_intcoed_attrib(const COEDGE* coedge, FACE*& face);
/// As `KAPI_BOOLEAN::do_slice`, but fails where the bodies do not meet. Each coedge that runs across a face
/// of `blank` gets an attribute that names the face; it is neither copied nor saved.
outcome slice(const BODY* tool, const BODY* blank, const std::optional<unit_vector>& normal, BODY*& section);
/// A null list stands for all faces of its body. `section` is null where they do not meet.
outcome slice_selected_faces(const BODY* tool, const vek_array<FACE*>* tool_faces, const BODY* blank,
                             const vek_array<FACE*>* blank_faces, BODY*& section);

}  // namespace KAPI_LEGACY
}  // namespace VEK

using VEK::BOOL_TYPE;
using VEK::KAPI_BOOLEAN;
using VEK::KAPI_SELECTIVE_BOOLEAN;
