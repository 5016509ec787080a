/*
 * Unites several bodies while keeping the walls between them, tells for each resulting cell which
 * of the bodies it lies in, and later cuts such a body down to chosen cells. `selective_stage_one`
 * records the faces of the operands first, then turns the first body into the union, traces the
 * united faces back and spreads the answers from cell to cell. It leaves name labels on faces for
 * the time between the stages. `selective_stage_two` takes cells of one body, rebuilds that body
 * from their faces and strips the labels. `copy_cells` runs the second stage on a copy, so the
 * source keeps its cells.
 */
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/namedAttrib.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/boolean.h"
#include "platform/vek/ops/cells.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {

using namespace engine;

namespace {

constexpr NamedActions kLabelActions{.split = ga_split_action::kCopy, .merge = ga_merge_action::kKeepOne};

// The two names used for one operand role. `member` marks faces around its material; `hollow` is
// added to `member` where the faces enclose a void instead.
struct Labels {
    std::string_view member;
    std::string_view hollow;
};
/// For the blank and for the tool.
constexpr Labels kLabels[] = {{kBlankLabel, kBlankVoidLabel}, {kToolLabel, kToolVoidLabel}};

void strip_labels(const BODY* body) {
    for (FACE* face : faces_of(body)) {
        for (const auto& [member, hollow] : kLabels) {
            remove_named_attribs(face, member);
            remove_named_attribs(face, hollow);
        }
    }
}

// Does nothing where the face already has the name, so a face reached from two cells or two tools
// carries it once.
void label(FACE* face, std::string_view name) {
    if (!find_named_attrib(face, name))
        attach<ATTRIB_GEN_NAME>(face, std::string(name), NamedValue(), kLabelActions);
}

/// Knows, after the operands were united, what each of them had at each face.
class Origins {
public:
    // Must run before the union: the map is filled from untouched operands, and only then does the
    // record start to follow what becomes of their faces.
    explicit Origins(std::span<BODY* const> bodies) {
        for (std::size_t body = 0; body < bodies.size(); ++body) {
            for (const SHELL* shell : shells_of(bodies[body])) {
                const bool closed = is_closed(shell);
                for (const FACE* face : shell->faces()) {
                    // A single-sided face in an open shell encloses nothing, so it is stored as a
                    // sheet with air on both sides. In a closed shell its own sides stand.
                    const Sides sides =
                        face->double_sided() || closed ? face->sides() : Sides::kDoubleOutside;
                    m_originals[face] = {body, sides, face->geometry()->shared_equation(), face->reversed()};
                }
            }
        }
        m_record.start();
    }

    bool is_from(const FACE* face, std::size_t body) const { return original_of(face, body) != nullptr; }

    /// Whether `body` had material on the cell's side of a face. None for a face that is not from it.
    std::optional<bool> had_material(const CFACE* cface, std::size_t body) const {
        const Original* original = original_of(cface->face(), body);
        if (!original) return {};
        if (original->sides != Sides::kSingle) return original->sides == Sides::kDoubleInside;
        const FacePoint at = guarded([&] { return any_point(pieces_of(cface->face()).front()); });
        // The union may have turned the face round, so its present normal is compared with the
        // recorded equation. If both point the same way and the original was not reversed,
        // material lay behind the face, and the cell with the unreversed cface gets true.
        const bool opposed =
            dot(original->equation->point_normal(from_engine(at.point)), from_engine(at.normal)) < 0;
        return (opposed != original->reversed) == cface->reversed();
    }

private:
    struct Original {
        std::size_t body;
        Sides sides;
        std::shared_ptr<const surface> equation;
        bool reversed;
    };

    // Tries the face itself and then what it was modified from. A face merged from two operands
    // has an original in each, hence the test on `body`.
    const Original* original_of(const FACE* face, std::size_t body) const {
        std::vector<const ENTITY*> candidates{face};
        for (const Progenitor& progenitor : m_record.progenitors(face)) {
            if (progenitor.role == Role::Modified) candidates.push_back(progenitor.entity);
        }
        for (const ENTITY* candidate : candidates) {
            const auto found = m_originals.find(candidate);
            if (found != m_originals.end() && found->second.body == body) return &found->second;
        }
        return nullptr;
    }

    std::unordered_map<const ENTITY*, Original> m_originals;
    AnnotationRecord m_record;
};

/// Which cells lie in `body`. A face of that body tells for the cells at its sides; any other face has the
/// same answer on both sides, which is no where one side is air.
std::vector<bool> cells_in(const std::vector<CELL*>& cells, const Origins& origins, std::size_t body) {
    std::vector<bool> inside(cells.size());
    // For faces that are not from `body`, the solid cells that touch them. Such a face does not
    // separate inside from outside, so the loop below passes through it; faces of `body` have no
    // entry and stop it.
    std::unordered_map<const FACE*, std::vector<std::size_t>> across;
    std::vector<std::size_t> pending;
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        const std::vector<CFACE*> cfaces = cells[cell]->cfaces();
        const auto is_own = [&](const CFACE* cface) { return origins.is_from(cface->face(), body); };
        const auto own = std::ranges::find_if(cfaces, is_own);
        if (entity_cast<CELL2D>(cells[cell])) {
            inside[cell] = std::ranges::all_of(cfaces, is_own);
            continue;
        }
        // One face of `body` settles the whole cell. A cell without any starts as outside and can
        // still be reached from a neighbour.
        inside[cell] = own != cfaces.end() && *origins.had_material(*own, body);
        if (inside[cell]) pending.push_back(cell);
        for (const CFACE* cface : cfaces) {
            if (!is_own(cface)) across[cface->face()].push_back(cell);
        }
    }
    for (std::size_t next = 0; next < pending.size(); ++next) {
        for (const CFACE* cface : cells[pending[next]]->cfaces()) {
            for (const std::size_t neighbour : across[cface->face()]) {
                if (!inside[neighbour]) pending.push_back(neighbour);
                inside[neighbour] = true;
            }
        }
    }
    return inside;
}

// A member cell labels its single-sided faces. A cell that is not a member counts as a void only
// if its first shell consists of double-sided faces alone; then those faces get both names.
void label_solid_cell(const CELL3D* cell, const Labels& labels, bool is_member) {
    const Children<CFACE> outer = cell->cshells().front()->cfaces();
    const auto is_inner = [](const CFACE* cface) { return cface->face()->double_sided(); };
    if (is_member) {
        for (const CFACE* cface : cell->cfaces()) {
            if (!is_inner(cface)) label(cface->face(), labels.member);
        }
    } else if (std::ranges::all_of(outer, is_inner)) {
        for (const CFACE* cface : outer) {
            label(cface->face(), labels.member);
            label(cface->face(), labels.hollow);
        }
    }
}

BODY* common_body(std::span<CELL* const> cells) {
    require(!cells.empty());
    for (const CELL* cell : cells) require_alive(cell);
    BODY* body = cells.front()->body();
    require(std::ranges::all_of(cells, [&](const CELL* cell) { return cell->body() == body; }));
    return body;
}

}  // namespace

// The first body is the blank and becomes the union; the others are tools and share one pair of
// labels. Row i of the result belongs to cell i of `cells_of(blank)`, and column j to `bodies[j]`.
CellMembership selective_stage_one(std::span<BODY* const> bodies) {
    require(!bodies.empty());
    for (BODY* body : bodies) {
        require_alive(body);
        bake_transform(body);
        strip_labels(body);
    }
    BODY* blank = bodies.front();
    const Origins origins(bodies);
    for (BODY* tool : bodies.subspan(1)) boolean(blank, tool, BooleanKind::NonRegularUnite);

    // 2D cells end where the labels change, so the double-sided faces get theirs first.
    for (FACE* face : faces_of(blank)) {
        for (std::size_t body = 0; body < bodies.size(); ++body) {
            if (face->double_sided() && origins.is_from(face, body)) label(face, kLabels[body > 0].member);
        }
    }
    attach_cells(blank);

    const std::vector<CELL*> cells = cells_of(blank);
    CellMembership membership(cells.size());
    for (std::size_t body = 0; body < bodies.size(); ++body) {
        const std::vector<bool> inside = cells_in(cells, origins, body);
        for (std::size_t cell = 0; cell < cells.size(); ++cell) membership[cell].push_back(inside[cell]);
    }
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        const auto* solid = entity_cast<CELL3D>(cells[cell]);
        if (!solid) continue;
        const std::vector<bool>& in = membership[cell];
        label_solid_cell(solid, kLabels[0], in.front());
        // Being in any tool is enough. With three bodies, a row of true, false, true makes the
        // cell a member for the blank and for the tools.
        label_solid_cell(solid, kLabels[1], std::find(in.begin() + 1, in.end(), true) != in.end());
    }
    return membership;
}

// `kept` may be empty, and then no face survives; otherwise its cells must all belong to `body`.
void selective_stage_two(BODY* body, std::span<CELL* const> kept) {
    require_alive(body);
    require(kept.empty() || common_body(kept) == body);
    struct Fate {
        bool material_behind = false;
        bool material_in_front = false;
        bool is_sheet = false;
    };
    std::unordered_map<const FACE*, Fate> fates;
    for (const CELL* cell : kept) {
        for (const CFACE* cface : cell->cfaces()) {
            Fate& fate = fates[cface->face()];
            (entity_cast<CELL2D>(cell) ? fate.is_sheet
             : cface->reversed()       ? fate.material_in_front
                                       : fate.material_behind) = true;
        }
    }

    Patch patch = whole_patch(body, [](const FACE*) { return false; });
    patch.wire_edges.clear();
    patch.lone_vertices.clear();
    for (const FACE* face : patch.old_faces) {
        const Fate fate = fates[face];
        // A face with kept material on both sides is now interior, and one with none on either
        // side borders nothing kept. Both go, unless a kept 2D cell needs the face.
        if (!fate.is_sheet && fate.material_behind == fate.material_in_front) continue;
        for (const TopoDS_Face& piece : pieces_of(face)) {
            // Material only in front means the face points into it, so the piece is reversed to
            // point outwards.
            patch.faces.push_back(
                {reversed_if(fate.material_in_front, piece), fate.is_sheet ? face->sides() : Sides::kSingle});
        }
    }
    commit(body, patch, {});
    strip_labels(body);
}

// Unlike the second stage, this needs at least one cell, since the body to copy is read from the
// cells. The map leads from each given cell to its twin.
BODY* copy_cells(std::span<CELL* const> cells) {
    Copies copies;
    BODY* twin = copy(common_body(cells), {.map = &copies});
    std::vector<CELL*> kept;
    for (const CELL* cell : cells) kept.push_back(static_cast<CELL*>(copies.at(cell)));
    selective_stage_two(twin, kept);
    return twin;
}

}  // namespace VEK::ops
