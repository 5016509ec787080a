/*
 * Grows a sheet outwards from some of its open edges, by a given distance or by the distance at
 * which they reach another body, and returns the entities that this made. Both entry points check
 * the edges and then share one routine, which can shorten the distance, split the grown faces
 * along the old outlines and reject crossings. New entities are told apart by comparing the
 * sheet's contents before and after. Vertices that coincide are joined separately, by stitching
 * their body.
 */
#include "platform/vek/ops/extendSheet.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/copy.h"
#include "platform/vek/ops/imprint.h"
#include "platform/vek/ops/sheetReach.h"
#include "platform/vek/ops/stitch.h"

namespace VEK::ops {
namespace {

void require_open_edges(const BODY* sheet, std::span<EDGE* const> edges) {
    require(sheet != nullptr, error::kNullInput);
    require(!edges.empty(), kNotAnOpenEdge);
    for (const EDGE* edge : edges) {
        require(edge != nullptr, error::kNullInput);
        require_alive(edge);
        // An open edge has a curve and just one coedge, and that coedge belongs to a face. The
        // count is tested before the single coedge is read.
        require(body_of(edge) == sheet && edge->equation() && edge->coedges().size() == 1 &&
                    edge->coedge()->face(),
                kNotAnOpenEdge);
    }
}

std::vector<ENTITY*> extend(BODY* sheet, std::span<EDGE* const> edges, double distance,
                            const SheetExtension& how) {
    require(std::isfinite(distance) && distance > resabs, kBadDistance);
    if (how.stop_at_own_faces) distance = reach_within(edges, distance);
    // Tested again because the sheet's own faces may have cut the distance down to nothing.
    require(distance > resabs, kBadDistance);
    const std::vector<ENTITY*> before = entity_and_below(sheet);
    std::vector<FACE*> grown;
    std::vector<EDGE*> old_edges;
    for (EDGE* edge : edges) {
        if (std::ranges::find(grown, edge->coedge()->face()) == grown.end())
            grown.push_back(edge->coedge()->face());
        // The copy has to be taken before the edges are extended, since it records where the
        // outline was.
        if (how.new_faces) old_edges.push_back(copy(edge));
    }
    extend_edges(edges, distance, how.extend);
    if (how.new_faces) {
        // The old outlines part each grown face into what it was and what was added.
        std::vector<ENTITY*> tools(old_edges.begin(), old_edges.end());
        split_faces(grown, tools);
        kill(tools);
    }
    if (how.check_crossings) {
        const auto found = engine::guarded([&] { return engine::crossings(engine::shape_of(sheet)); });
        // A check that yields no answer fails in the same way as one that finds a crossing.
        require(found && found->empty(), kExtensionCrosses);
    }
    const std::unordered_set<ENTITY*> old(before.begin(), before.end());
    std::vector<ENTITY*> made;
    for (ENTITY* entity : entity_and_below(sheet)) {
        const EntityKind kind = entity->kind();
        // Loops, coedges and other entities below the sheet may be new too, but they are not
        // reported.
        const bool listed =
            kind == EntityKind::kFace || kind == EntityKind::kEdge || kind == EntityKind::kVertex;
        if (listed && !old.contains(entity)) made.push_back(entity);
    }
    return made;
}

}  // namespace

std::vector<ENTITY*> extend_sheet(BODY* sheet, std::span<EDGE* const> edges, double distance,
                                  const SheetExtension& how) {
    require_open_edges(sheet, edges);
    return extend(sheet, edges, distance, how);
}

std::vector<ENTITY*> extend_sheet_to(BODY* sheet, std::span<EDGE* const> edges, const BODY* termination,
                                     bool unbounded_planes, const SheetExtension& how) {
    require_open_edges(sheet, edges);
    require(termination != nullptr, error::kNullInput);
    require_alive(termination);
    const std::vector<FACE*> targets = faces_of(termination);
    const std::optional<double> reach = reach_to(edges, targets, unbounded_planes);
    // Fails before the sheet is touched.
    require(reach.has_value(), kTerminationMissed);
    return extend(sheet, edges, *reach, how);
}

void merge_listed_vertices(std::span<ENTITY* const> entities) {
    std::vector<VERTEX*> vertices;
    for (ENTITY* entity : entities) {
        require(entity != nullptr && entity->alive(), kVerticesNotMerged);
        if (entity->kind() == EntityKind::kVertex) vertices.push_back(static_cast<VERTEX*>(entity));
    }
    // Finds the body of the first pair of live vertices that coincide within one body, or null if
    // there is no such pair. Skipping dead vertices lets the same test run again after the stitch,
    // which may have merged some away.
    const auto apart = [&] {
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            for (std::size_t j = i + 1; j < vertices.size(); ++j) {
                if (vertices[i]->alive() && vertices[j]->alive() &&
                    body_of(vertices[i]) == body_of(vertices[j]) &&
                    is_equal(vertices[i]->coords(), vertices[j]->coords())) {
                    return body_of(vertices[i]);
                }
            }
        }
        return static_cast<BODY*>(nullptr);
    };
    if (BODY* body = apart()) {
        stitch(body);
        require(apart() == nullptr, kVerticesNotMerged);
    }
}

}  // namespace VEK::ops
