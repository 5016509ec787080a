#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/vek/model/entity.h"

namespace VEK::engine {

/// Decides which old entity lives on in which part of a result, and tells the attributes.
class Succession {
public:
    /// The entity for each heir, given the ancestors of each with the best claim first. An ancestor lives on
    /// in the first heir where it has the best claim. Its other heirs get new entities, split off it.
    template <class Entity>
    std::vector<Entity*> settle(const std::vector<std::vector<ENTITY*>>& ancestors) {
        std::vector<Entity*> entities;
        for (ENTITY* entity : settle(ancestors, []() -> ENTITY* { return create<Entity>(); })) {
            entities.push_back(static_cast<Entity*>(entity));
        }
        return entities;
    }

    /// Marks those of `entities` that have no heir for deletion.
    template <class Entities>
    void retire(const Entities& entities) {
        for (ENTITY* entity : entities) {
            if (!m_homes.contains(entity)) m_doomed.push_back(entity);
        }
    }

    /// For a change made by hand: `piece` was split off `original`; `doomed`, out of the graph, merges into
    /// `survivor`; `entity`, out of the graph, is deleted.
    void split(ENTITY* original, ENTITY* piece) { m_splits.push_back({original, piece}); }
    void merge(ENTITY* survivor, ENTITY* doomed) {
        m_merges.push_back({survivor, doomed});
        m_doomed.push_back(doomed);
    }
    void lose(ENTITY* entity) { m_doomed.push_back(entity); }

    /// Fires the splits, then the merges, and deletes what does not live on. Call it when the graph is whole.
    void conclude();

private:
    struct Pair {
        ENTITY* survivor;
        ENTITY* other;
    };

    std::vector<ENTITY*> settle(const std::vector<std::vector<ENTITY*>>& ancestors, ENTITY* (*make)());

    std::unordered_map<const ENTITY*, std::size_t> m_homes;
    std::vector<Pair> m_splits;
    std::vector<Pair> m_merges;
    std::vector<ENTITY*> m_doomed;
};

}  // namespace VEK::engine
