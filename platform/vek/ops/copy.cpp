#include "platform/vek/ops/copy.h"

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/detail/reshape.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {

using namespace engine;

namespace {

class Copier {
public:
    explicit Copier(std::span<const ENTITY* const> roots) : m_parts(roots) {
        const TopoDS_Shape shape = m_parts.shape();
        m_shapes = guarded([&] { return working_copy(shape); }).provenance;
    }

    std::vector<ENTITY*> copy(std::span<const ENTITY* const> roots) {
        std::vector<ENTITY*> twins;
        for (const ENTITY* root : roots) twins.push_back(copy_any(root));
        // Rings were filled in the order of the walk.
        for (const EDGE* edge : m_parts.edges) twin_of(edge)->set_coedges(twins_of(edge->coedges()));
        for (const VERTEX* vertex : m_parts.vertices)
            twin_of(vertex)->reorder_edges(twins_of(vertex->edges()));
        return twins;
    }

    /// Pairs what was made beside the copier, such as cells, with its original.
    void pair(const ENTITY* original, ENTITY* twin) {
        m_copies.emplace(original, twin);
        m_order.push_back(original);
    }

    /// Attributes are paired only where all of an entity's were copied.
    void copy_attributes() {
        const CopyMap copy_of = [&](const ENTITY* original) { return twin_of(original); };
        for (const ENTITY* original : m_order) {
            ENTITY* twin = twin_of(original);
            // One at a time: `copy_of` pairs the attributes that are copied so far.
            engine::HandEdit edit;
            edit.copy(original, twin, copy_of);
            edit.finish();
            if (original->attribs().size() != twin->attribs().size()) continue;
            for (std::size_t i = 0; i < twin->attribs().size(); ++i)
                m_copies.emplace(original->attribs()[i], twin->attribs()[i]);
        }
    }

    void annotate() const {
        if (!AnnotationRecord::any_is_on()) return;
        engine::HandEdit edit;
        for (const ENTITY* original : m_order) {
            const EntityKind kind = original->kind();
            if (kind != EntityKind::kFace && kind != EntityKind::kEdge && kind != EntityKind::kVertex)
                continue;
            edit.descend(twin_of(original), {{Role::Copy, const_cast<ENTITY*>(original)}});
        }
        edit.finish();
    }

    const Copies& copies() const { return m_copies; }

private:
    template <class Entity>
    Entity* twin_of(const Entity* original) const {
        const auto found = m_copies.find(original);
        return found == m_copies.end() ? nullptr : static_cast<Entity*>(found->second);
    }

    /// Of those that were copied.
    template <class Entity>
    std::vector<Entity*> twins_of(const Children<Entity>& originals) const {
        std::vector<Entity*> twins;
        for (const Entity* original : originals) {
            if (Entity* twin = twin_of(original)) twins.push_back(twin);
        }
        return twins;
    }

    template <class Entity>
    Entity* copy_of(const Entity* original) {
        if (!original) return nullptr;
        if (Entity* known = twin_of(original)) return known;
        Entity* twin = create<Entity>();
        pair(original, twin);
        fill(*twin, *original);
        return twin;
    }

    template <class Entity>
    std::vector<Entity*> copies_of(const Children<Entity>& originals) {
        std::vector<Entity*> twins;
        for (const Entity* original : originals) twins.push_back(copy_of(original));
        return twins;
    }

    template <class First, class... Rest>
    ENTITY* copy_as(const ENTITY* original) {
        if (const First* typed = entity_cast<First>(original)) return copy_of(typed);
        if constexpr (sizeof...(Rest) > 0) return copy_as<Rest...>(original);
        fail(error::kWrongEntityType);
    }

    ENTITY* copy_any(const ENTITY* original) {
        return copy_as<BODY, LUMP, SHELL, WIRE, FACE, LOOP, EDGE, VERTEX, SURFACE, CURVE, PCURVE, POINT>(
            original);
    }

    void fill(BODY& twin, const BODY& original) {
        twin.set_lumps(copies_of(original.lumps()));
        twin.set_transform(original.transform());
    }

    void fill(LUMP& twin, const LUMP& original) { twin.set_shells(copies_of(original.shells())); }

    void fill(SHELL& twin, const SHELL& original) {
        twin.set_faces(copies_of(original.faces()));
        twin.set_wires(copies_of(original.wires()));
    }

    void fill(WIRE& twin, const WIRE& original) { twin.set_coedges(copies_of(original.coedges())); }
    void fill(LOOP& twin, const LOOP& original) { twin.set_coedges(copies_of(original.coedges())); }

    void fill(FACE& twin, const FACE& original) {
        twin.set_loops(copies_of(original.loops()));
        twin.set_geometry(copy_of(original.geometry()));
        twin.set_reversed(original.reversed());
        twin.set_sides(original.sides());
        if (const auto shape = original.shape()) {
            twin.set_shape(std::make_shared<FaceShape>(images_of(shape->pieces, m_shapes), shape->bounds));
        }
    }

    void fill(COEDGE& twin, const COEDGE& original) {
        twin.set_edge(copy_of(original.edge()));
        twin.set_reversed(original.reversed());
        twin.set_geometry(copy_of(original.geometry()));
    }

    void fill(EDGE& twin, const EDGE& original) {
        VERTEX* start = copy_of(original.start());
        twin.set_vertices(start, copy_of(original.end()));
        twin.set_geometry(copy_of(original.geometry()));
        twin.set_reversed(original.reversed());
        twin.set_curve_range(original.curve_range());
        twin.set_tolerance(original.tolerance());
        if (original.shape()) {
            auto shape = std::make_shared<EdgeShape>(*original.shape());
            shape->pieces = images_of(shape->pieces, m_shapes);
            twin.set_shape(std::move(shape));
        }
    }

    void fill(VERTEX& twin, const VERTEX& original) {
        twin.set_geometry(copy_of(original.geometry()));
        twin.set_tolerance(original.tolerance());
        if (const auto shape = original.shape()) {
            twin.set_shape(std::make_shared<VertexShape>(VertexShape{image_of(shape->vertex, m_shapes)}));
        }
    }

    void fill(POINT& twin, const POINT& original) { twin.set_coords(original.coords()); }

    template <class Self, class Equation>
    void fill(EquationEntity<Self, Equation>& twin, const EquationEntity<Self, Equation>& original) {
        twin.set_equation(original.shared_equation());
    }

    Parts m_parts;
    Provenance m_shapes;
    Copies m_copies;
    std::vector<const ENTITY*> m_order;
};

/// Gives the copy of a body the same cells.
void copy_cells_of(const BODY* original, BODY* twin, Copier& copier) {
    const auto copy_cfaces = [&](const Children<CFACE>& cfaces) {
        std::vector<CFACE*> twins;
        for (const CFACE* cface : cfaces) {
            twins.push_back(
                create<CFACE>(static_cast<FACE*>(copier.copies().at(cface->face())), cface->reversed()));
            copier.pair(cface, twins.back());
        }
        return twins;
    };
    std::vector<CELL*> cells;
    for (const CELL* cell : cells_of(original)) {
        if (const auto* solid = entity_cast<CELL3D>(cell)) {
            std::vector<CSHELL*> cshells;
            for (const CSHELL* cshell : solid->cshells()) {
                cshells.emplace_back(create<CSHELL>())->set_cfaces(copy_cfaces(cshell->cfaces()));
                copier.pair(cshell, cshells.back());
            }
            static_cast<CELL3D*>(cells.emplace_back(create<CELL3D>()))->set_cshells(cshells);
        } else {
            static_cast<CELL2D*>(cells.emplace_back(create<CELL2D>()))
                ->set_cfaces(copy_cfaces(cell->state().cfaces));
        }
        copier.pair(cell, cells.back());
    }
    attach<ATTRIB_CELLS>(twin)->set_cells(cells);
}

}  // namespace

ENTITY* copy_entity(const ENTITY* original, const CopyOptions& options) {
    require_alive(original);
    Copier copier({&original, 1});
    ENTITY* twin = copier.copy({&original, 1}).front();
    if (const auto* body = entity_cast<BODY>(original)) {
        if (has_cells(body)) copy_cells_of(body, static_cast<BODY*>(twin), copier);
    } else {
        transform(twin, transform_of(original));
    }
    if (options.attributes) copier.copy_attributes();
    copier.annotate();
    if (options.map) {
        for (const auto& [from, to] : copier.copies()) (*options.map)[from] = to;
    }
    return twin;
}

BODY* copy_faces(std::span<FACE* const> faces) {
    std::ranges::for_each(faces, require_alive);
    std::vector<const ENTITY*> rest(faces.begin(), faces.end());
    BODY* all = create<BODY>();
    while (!rest.empty()) {
        const transf placement = transform_of(rest.front());
        const auto others = std::ranges::stable_partition(
            rest, [&](const ENTITY* face) { return transform_of(face) == placement; });
        const std::span<const ENTITY* const> alike(rest.begin(), others.begin());

        Copier copier(alike);
        BODY* part = create<BODY>();
        SHELL* shell = add_shell(part);
        for (ENTITY* twin : copier.copy(alike)) {
            auto* face = static_cast<FACE*>(twin);
            if (face->sides() == Sides::kDoubleInside) face->set_sides(Sides::kDoubleOutside);
            shell->add_face(face);
        }
        copier.copy_attributes();
        copier.annotate();
        transform(part, placement);
        combine(all, part);
        rest.erase(rest.begin(), others.begin());
    }
    regroup(all);
    return all;
}

}  // namespace VEK::ops
