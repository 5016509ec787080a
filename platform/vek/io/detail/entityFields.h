#pragma once

#include <type_traits>

#include "platform/vek/model/attrib.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/topology.h"

namespace VEK::io {

/// Whether an entity of the kind `child` can have one of the kind `owner` as the owner in its state.
bool can_own(EntityKind owner, EntityKind child);

template <class Entity>
typename Entity::State& state_of(EntityState& state) {
    return static_cast<typename Entity::State&>(state);
}

template <class Entity>
const typename Entity::State& state_of(const EntityState& state) {
    return static_cast<const typename Entity::State&>(state);
}

/// Null unless `state` is one of an `Entity`.
template <class Entity, class State>
auto* state_if(State& state) {
    using Own = typename Entity::State;
    return dynamic_cast<std::conditional_t<std::is_const_v<State>, const Own, Own>*>(&state);
}

/// The one list of what is stored of each kind of entity, beyond its owner, its attributes and an attribute's
/// own record. It hands the fields of `state`, which may be const, to `visit`.
template <class State, class Visit>
void visit_fields(EntityKind kind, State& state, Visit&& visit) {
    const auto all = [&](auto&... fields) { (visit(fields), ...); };
    switch (kind) {
        case EntityKind::kBody: {
            auto& body = state_of<BODY>(state);
            return all(body.lumps, body.transform);
        }
        case EntityKind::kLump:
            return all(state_of<LUMP>(state).shells);
        case EntityKind::kShell: {
            auto& shell = state_of<SHELL>(state);
            return all(shell.faces, shell.wires);
        }
        case EntityKind::kWire:
            return all(state_of<WIRE>(state).coedges);
        case EntityKind::kFace: {
            auto& face = state_of<FACE>(state);
            return all(face.loops, face.geometry, face.sides, face.reversed, face.shape);
        }
        case EntityKind::kLoop:
            return all(state_of<LOOP>(state).coedges);
        case EntityKind::kCoedge: {
            auto& coedge = state_of<COEDGE>(state);
            return all(coedge.edge, coedge.next, coedge.previous, coedge.geometry, coedge.reversed);
        }
        case EntityKind::kEdge: {
            auto& edge = state_of<EDGE>(state);
            return all(edge.coedges, edge.start, edge.end, edge.geometry, edge.curve_range, edge.tolerance,
                       edge.reversed, edge.shape);
        }
        case EntityKind::kVertex: {
            auto& vertex = state_of<VERTEX>(state);
            return all(vertex.edges, vertex.geometry, vertex.tolerance, vertex.shape);
        }
        case EntityKind::kSurface: {
            auto& geometry = state_of<SURFACE>(state);
            return all(geometry.use_count, geometry.equation);
        }
        case EntityKind::kCurve: {
            auto& geometry = state_of<CURVE>(state);
            return all(geometry.use_count, geometry.equation);
        }
        case EntityKind::kPcurve: {
            auto& geometry = state_of<PCURVE>(state);
            return all(geometry.use_count, geometry.equation);
        }
        case EntityKind::kPoint: {
            auto& point = state_of<POINT>(state);
            return all(point.use_count, point.coords);
        }
        case EntityKind::kAttrib:
        case EntityKind::kOther:
            if (auto* holder = state_if<ATTRIB_CELLS>(state)) all(holder->cells);
            if (auto* cell = state_if<CELL>(state)) all(cell->cshells, cell->cfaces);
            if (auto* cshell = state_if<CSHELL>(state)) all(cshell->cfaces);
            if (auto* cface = state_if<CFACE>(state)) all(cface->face, cface->reversed);
            return;
    }
}

/// Hands each entity that the fields of `state` point to, to `visit`.
template <class Visit>
void visit_links(EntityKind kind, const EntityState& state, Visit&& visit) {
    visit_fields(kind, state, [&]<class Field>(const Field& field) {
        if constexpr (std::is_pointer_v<Field>) {
            if (field) visit(field);
        } else if constexpr (requires { field.begin(); }) {
            for (ENTITY* entity : field) visit(entity);
        }
    });
}

}  // namespace VEK::io
