/*
 * Gives each ancestor one home heir and each heir one entity, and queues the resulting splits and
 * merges until `conclude` fires them and deletes the doomed.
 */
#include "platform/vek/engine/detail/succession.h"

#include "platform/vek/model/attrib.h"

namespace VEK::engine {

std::vector<ENTITY*> Succession::settle(const std::vector<std::vector<ENTITY*>>& ancestors,
                                        ENTITY* (*make)()) {
    // All best claims go in before any lesser one, since `try_emplace` keeps the first home: with
    // {A, B} and {B}, B lives on in heir 1, and heir 0 merges a new piece of B into A.
    for (std::size_t heir = 0; heir < ancestors.size(); ++heir) {
        if (!ancestors[heir].empty()) m_homes.try_emplace(ancestors[heir].front(), heir);
    }
    for (std::size_t heir = 0; heir < ancestors.size(); ++heir) {
        for (const ENTITY* ancestor : ancestors[heir]) m_homes.try_emplace(ancestor, heir);
    }

    std::vector<ENTITY*> entities;
    for (std::size_t heir = 0; heir < ancestors.size(); ++heir) {
        ENTITY* entity = nullptr;
        for (ENTITY* ancestor : ancestors[heir]) {
            ENTITY* share = ancestor;
            if (m_homes.at(ancestor) != heir) {
                share = make();
                m_splits.push_back({ancestor, share});
            }
            if (!entity) {
                entity = share;
                continue;
            }
            m_merges.push_back({entity, share});
            m_doomed.push_back(share);
        }
        entities.push_back(entity ? entity : make());
    }
    return entities;
}

void Succession::conclude() {
    // Splits go first, as a merge may consume a piece that a split made.
    for (const auto& [original, piece] : m_splits) fire_split(original, piece);
    for (const auto& [survivor, doomed] : m_merges) fire_merge(survivor, doomed);
    kill(m_doomed);
}

}  // namespace VEK::engine
