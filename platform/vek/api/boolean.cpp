/*
 * Checks the operands of booleans, imprints, slices and cell selections, hands the work to the ops
 * kernel, and reports each result as an outcome. The tool is used up where a call consumes it;
 * elsewhere the kernel gets a copy of it, its shape, or read access. Cell selection runs in
 * stages: stage one remembers the combined body and a table of which input each cell lies in, and
 * stage two trims that body or copies cells out of it. The legacy functions keep no such object
 * state, though their slice leaves attributes on coedges for a later lookup.
 */
#include "platform/vek/api/boolean.h"

#include "platform/vek/api/detail/making.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/cells.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/imprint.h"
#include "platform/vek/ops/slice.h"

namespace VEK {

using detail::making;
using ops::BooleanKind;

namespace {

struct IntcoedState : EntityState {
    FACE* face = nullptr;
};

/// Names the face that a coedge of a section lies in.
class ATTRIB_INTCOED final : public Rolled<IntcoedState, ATTRIB> {
public:
    // The face goes in through edit() and is read back through state() by
    // get_face_from_intcoed_attrib.
    explicit ATTRIB_INTCOED(FACE* face) { edit().face = face; }
    const char* type_name() const override { return "intcoed"; }
    // The face belongs to the sliced blank and not to the section that carries the note, so a
    // copied section starts without it.
    bool copyable() const override { return false; }
};

// One body cannot play both parts, since in a boolean the tool ends while the blank receives the
// result.
void require_two(const BODY* tool, const BODY* blank) {
    require_alive(tool);
    require_alive(blank);
    require(tool != blank);
}

// Splits one blank with two booleans: an intersection of copies gives the inside, then a
// subtraction on the originals gives the outside. A solid of volume 10 with 3 of it in the tool
// ends as an outside of 7 and an inside of 3.
void chop(BODY* tool, BODY* blank, bool non_regular, BODY*& outside, BODY*& inside) {
    outside = inside = nullptr;
    require_two(tool, blank);
    const StreamScope scope(blank);
    // Lets an open single-sided sheet serve as a cutter, with everything behind its normal
    // counting as inside.
    const ops::BooleanOptions options{.sheets_are_half_spaces = true};
    // Both copies must be taken before the subtraction below, which changes the blank and uses up
    // the tool.
    BODY* common = ops::copy(blank);
    ops::boolean(common, ops::copy(tool),
                 non_regular ? BooleanKind::NonRegularIntersect : BooleanKind::Intersect, options);
    ops::boolean(blank, tool, non_regular ? BooleanKind::NonRegularSubtract : BooleanKind::Subtract, options);
    // An intersection that finds nothing still leaves a body, only without lumps. It is killed
    // here so that the caller sees null instead.
    if (common->lumps().empty()) kill(std::exchange(common, nullptr));
    // The outputs are set once both booleans are through, so after a failure they keep the null
    // from the top.
    outside = blank;
    inside = common;
}

}  // namespace

outcome KAPI_BOOLEAN::set_nomerge_mode(bool no_merge) {
    merge_ = !no_merge;
    return {};
}

outcome KAPI_BOOLEAN::set_legacy_single_sided_sheet_behavior(bool half_spaces) {
    half_spaces_ = half_spaces;
    return {};
}

void KAPI_BOOLEAN::run(BODY* tool, BODY* blank, BOOL_TYPE type) {
    // The cast below goes by number, so BooleanKind must list its kinds in the order of BOOL_TYPE,
    // 0 to 5. Other values are refused first.
    require(type >= BOOL_TYPE::kUnion && type <= BOOL_TYPE::kNonRegularSubtraction);
    blank_changed_ = ops::boolean(blank, tool, static_cast<BooleanKind>(type), {merge_, half_spaces_});
}

outcome KAPI_BOOLEAN::do_full_boolean(BODY* tool, BODY* blank, BOOL_TYPE type) {
    // Reset ahead of the call, so that a failed boolean does not report the change made by an
    // earlier one.
    blank_changed_ = false;
    return recorded_call([&] {
        require_two(tool, blank);
        run(tool, blank, type);
    });
}

outcome KAPI_BOOLEAN::do_imprint(const BODY* tool, BODY* blank) {
    return recorded_call([&] {
        require_two(tool, blank);
        ops::imprint(blank, engine::placed_shape_of(tool), {.references = {tool}});
    });
}

outcome KAPI_BOOLEAN::do_select_imprint(std::span<ENTITY* const> tools, std::span<FACE* const> faces,
                                        vek_array<EDGE*>& new_edges) {
    return recorded_call([&] {
        const std::vector<EDGE*> made = ops::split_faces(faces, tools);
        // Appends, so edges from earlier calls stay in the list; if the split fails, nothing is
        // added.
        new_edges.insert(new_edges.end(), made.begin(), made.end());
    });
}

outcome KAPI_BOOLEAN::do_nonconsuming_boolean(const BODY* tool, BODY* blank, BOOL_TYPE type) {
    blank_changed_ = false;
    return recorded_call([&] {
        // The two may be the same body here, as the kernel consumes a copy of the tool. Hence no
        // require_two.
        require_alive(tool);
        require_alive(blank);
        const StreamScope scope(blank);
        run(ops::copy(tool), blank, type);
    });
}

outcome KAPI_BOOLEAN::do_slice(const BODY* tool, const BODY* blank, BODY*& slice,
                               const std::optional<unit_vector>& normal) {
    // Null afterwards means either a failure or bodies that do not meet; the outcome tells which.
    slice = nullptr;
    return recorded_call([&] { slice = ops::slice(tool, blank, {.normal = normal}); });
}

outcome KAPI_SELECTIVE_BOOLEAN::selective_boolean_stage_one(std::span<BODY* const> bodies, BODY*& combined) {
    // Forgets the previous union first, so that after a failure no old cell can still be looked
    // up.
    combined = combined_ = nullptr;
    membership_.clear();
    return recorded_call([&] {
        require(!bodies.empty());
        std::ranges::for_each(bodies, require_alive);
        const ops::CellMembership membership = ops::selective_stage_one(bodies);
        const std::vector<CELL*> cells = cells_of(bodies.front());
        // The kernel's list runs parallel to the cells of the first body, which by now is the
        // union, so the two are paired by position. A cell lying in the first and third of three
        // bodies gets {true, false, true}, and index 2 then answers true.
        for (std::size_t i = 0; i < cells.size(); ++i) membership_.emplace(cells[i], membership[i]);
        combined = combined_ = bodies.front();
    });
}

outcome KAPI_SELECTIVE_BOOLEAN::cell_inside_body(const CELL* cell, int index, bool& inside) const {
    inside = false;
    const auto entry = membership_.find(cell);
    // A cell that stage one did not list and an index beyond the input bodies are both bad
    // arguments, with inside left false.
    if (entry == membership_.end() || index < 0 || index >= std::ssize(entry->second)) {
        return outcome(error::kBadArgument);
    }
    inside = entry->second[index];
    return {};
}

outcome KAPI_SELECTIVE_BOOLEAN::selective_boolean_stage_two(std::span<CELL* const> cells) {
    return recorded_stage([&] {
        require_alive(combined_);
        ops::selective_stage_two(combined_, cells);
    });
}

outcome KAPI_SELECTIVE_BOOLEAN::selective_boolean_stage_two_multibody(std::span<CELL* const> cells,
                                                                      BODY*& body) {
    body = nullptr;
    // Works on copies and leaves combined_ alone, so several choices of cells can be tried on one
    // union.
    return recorded_stage([&] { body = ops::copy_cells(cells); });
}

outcome KAPI_SELECTIVE_BOOLEAN::separate_blank(BODY* tool, BODY* blank, BODY*& outside, BODY*& inside) {
    return recorded_call([&] { chop(tool, blank, false, outside, inside); });
}

namespace KAPI_LEGACY {

outcome boolean_separate_blank(BODY* tool, BODY* blank, bool non_regular, BODY*& outside, BODY*& inside) {
    return api_call([&] { chop(tool, blank, non_regular, outside, inside); });
}

outcome selective_boolean_stage_one(BODY* blank, BODY* tool) {
    return api_call([&] {
        require_two(tool, blank);
        // The blank comes first because the first body becomes the union. The returned membership
        // is dropped, so cell_inside_body cannot answer for this union.
        ops::selective_stage_one(std::array{blank, tool});
    });
}

outcome selective_boolean_stage_two(BODY* blank, std::span<CELL* const> cells) {
    return api_call([&] {
        require_alive(blank);
        ops::selective_stage_two(blank, cells);
    });
}

outcome copy_cell(CELL* cell, BODY*& body) {
    // Wraps the single pointer as a span of length one.
    return making(body, [&] { return ops::copy_cells({&cell, 1}); });
}

outcome planar_slice(const BODY* body, const position& point, const unit_vector& normal, BODY*& section) {
    return making(section, [&] { return ops::planar_slice(body, point, normal); });
}

bool get_face_from_intcoed_attrib(const COEDGE* coedge, FACE*& face) {
    // A null coedge counts as one without a note. The face argument is written only when the
    // answer is true.
    const ATTRIB_INTCOED* attrib = coedge ? find_attrib<ATTRIB_INTCOED>(coedge) : nullptr;
    if (attrib) face = attrib->state().face;
    return attrib != nullptr;
}

outcome slice(const BODY* tool, const BODY* blank, const std::optional<unit_vector>& normal, BODY*& section) {
    return making(section, [&] {
        AnnotationRecord origins;
        // Recording has to start before the slice, since the progenitors asked for below come from
        // this record.
        origins.start();
        BODY* found = ops::slice(tool, blank, {.normal = normal});
        require(found != nullptr, error::kNotFound);
        for (COEDGE* coedge : coedges_of(found)) {
            for (const Progenitor& origin : origins.progenitors(coedge->edge())) {
                FACE* face = entity_cast<FACE>(origin.entity);
                // An edge of the section can stem from the tool as well, or from something other
                // than a face. Only faces of the blank are noted.
                if (face && body_of(face) == blank) attach<ATTRIB_INTCOED>(coedge, face);
            }
        }
        return found;
    });
}

outcome slice_selected_faces(const BODY* tool, const vek_array<FACE*>* tool_faces, const BODY* blank,
                             const vek_array<FACE*>* blank_faces, BODY*& section) {
    const auto chosen = [](const vek_array<FACE*>* faces) {
        // Null and empty differ: null becomes nullopt and means all faces, while an empty list
        // stays a choice of no faces.
        return faces ? std::optional(*faces) : std::nullopt;
    };
    return making(section, [&] {
        return ops::slice(tool, blank, {chosen(tool_faces), chosen(blank_faces)});
    });
}

}  // namespace KAPI_LEGACY
}  // namespace VEK
