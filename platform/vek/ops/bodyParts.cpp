/*
 * Relinks lumps between bodies and deletes parts of them. Joining, splitting and deleting a part
 * follow one order: cells are removed while the body is still as it was, the topology changes, and
 * a HandEdit is told what happened and finished last. Filling voids needs no HandEdit; it picks
 * shells by the sign of their volume and finds the lumps inside by testing a point of each.
 */
#include "platform/vek/ops/bodyParts.h"

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/engine/locator.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/orientation.h"
#include "platform/vek/ops/transform.h"
#include "platform/vek/ops/wires.h"

namespace VEK::ops {
namespace {

// A negative volume means that the faces look inwards. Such a shell is a void only if another
// shell of the lump has a positive volume; alone, it bounds endless material, and the result is
// empty.
std::vector<SHELL*> voids_of(const LUMP* lump) {
    std::vector<SHELL*> voids;
    bool isBounded = false;
    for (SHELL* shell : lump->shells()) {
        const double volume = enclosed_volume(shell->faces());
        isBounded = isBounded || volume > 0;
        if (volume < 0) voids.push_back(shell);
    }
    return isBounded ? voids : std::vector<SHELL*>();
}

/// Deletes a void, and the lumps of the same body that lie in it.
void fill(SHELL* cavity) {
    std::vector<LUMP*> islands = lumps_of(body_of(cavity));
    engine::Locator material;
    material.add_walls(cavity->faces());
    // Strikes from the list what must survive. The walls of a void have their material outside it,
    // so a lump whose point is in that material lies beyond the void. A lump without a point is
    // spared too.
    std::erase_if(islands, [&](const LUMP* lump) {
        const std::optional<gp_Pnt> point = point_of(lump);
        return lump == cavity->lump() || !point ||
               engine::guarded([&] { return material.is_inside(*point); });
    });
    for (LUMP* island : islands) kill_tree(island);
    kill_tree(cavity);
}

}  // namespace

SHELL* add_shell(BODY* body) {
    const StreamScope scope(body);
    LUMP* lump = create<LUMP>();
    SHELL* shell = create<SHELL>();
    lump->add_shell(shell);
    body->add_lump(lump);
    return shell;
}

void combine(BODY* target, BODY* source) {
    require_alive(target);
    require_alive(source);
    require(target != source);
    // Lumps are stored in the frame of their body. Equal transforms can stay, as the target's then
    // fits both; otherwise both are baked before any lump moves.
    if (target->transform() != source->transform()) {
        bake_transform(target);
        bake_transform(source);
    }
    remove_cells(target);
    remove_cells(source);
    engine::HandEdit edit(target);
    for (LUMP* lump : source->lumps()) target->add_lump(lump);
    edit.merge(target, source);
    edit.finish();
}

std::vector<BODY*> separate(BODY* body) {
    require_alive(body);
    const StreamScope scope(body);
    std::vector<BODY*> parts{body};
    // The loop counts on this list to stay as it is while lumps leave the body.
    const Children<LUMP> lumps = body->lumps();
    if (lumps.size() > 1) remove_cells(body);
    engine::HandEdit edit(body);
    for (std::size_t i = 1; i < lumps.size(); ++i) {
        BODY* part = parts.emplace_back(create<BODY>());
        part->set_transform(body->transform());
        part->add_lump(lumps[i]);
        edit.split(body, part);
    }
    edit.finish();
    return parts;
}

void remove_voids(ENTITY* entity) {
    require_alive(entity);
    require(entity->kind() == EntityKind::kBody || entity->kind() == EntityKind::kLump,
            error::kWrongEntityType);
    for (LUMP* lump : lumps_of(entity)) {
        // Filling a void of an earlier lump may have deleted this one, if it lay inside.
        if (!lump->alive()) continue;
        for (SHELL* cavity : voids_of(lump)) {
            if (lump->body()) remove_cells(lump->body());
            fill(cavity);
        }
    }
}

void delete_entity(ENTITY* entity) {
    require_alive(entity);
    if (auto* attrib = entity_cast<ATTRIB>(entity)) return attrib->remove();
    const EntityKind kind = entity->kind();
    const bool isPart = kind == EntityKind::kLump || kind == EntityKind::kShell ||
                        kind == EntityKind::kFace || kind == EntityKind::kWire;
    // An edge whose owner is itself free is deleted through that owner, so that the owner does not
    // stay behind without it.
    if (kind == EntityKind::kEdge && entity->owner() && !entity->owner()->is_owned())
        return kill_tree(entity->owner());
    if (auto* edge = entity_cast<EDGE>(entity); edge && edge->coedge() && edge->coedge()->wire()) {
        return kill_tree(unhook_wire_edge(edge));
    }
    require(isPart || !entity->is_owned());

    // Looked up before the deletion, after which the entity can no longer lead to its body. A free
    // part has none, and needs no regrouping.
    BODY* body = isPart ? body_of(entity) : nullptr;
    if (body) remove_cells(body);
    kill_tree(entity);
    if (!body) return;
    engine::HandEdit edit(body);
    edit.regroup();
    edit.finish();
}

}  // namespace VEK::ops
