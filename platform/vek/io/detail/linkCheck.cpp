#include "platform/vek/io/detail/linkCheck.h"

#include "platform/vek/io/detail/codec.h"
#include "platform/vek/model/attrib.h"
#include "platform/vek/model/topology.h"

namespace VEK::io {
namespace {

/// Longer chains of attributes on attributes can only be cycles.
constexpr int kMaxAttribDepth = 16;

/// Links from the upper entity to the lower, as each side tells them.
class Links {
public:
    void add_told_from_above(const ENTITY* upper, const ENTITY* lower) {
        if (lower) from_above_.emplace_back(upper, lower);
    }
    void add_told_from_below(const ENTITY* upper, const ENTITY* lower) {
        if (upper) from_below_.emplace_back(upper, lower);
    }

    /// Since only live entities tell theirs, this also finds every link to a dead one.
    bool agree() {
        std::sort(from_above_.begin(), from_above_.end());
        std::sort(from_below_.begin(), from_below_.end());
        return from_above_ == from_below_;
    }

private:
    std::vector<std::pair<const ENTITY*, const ENTITY*>> from_above_;
    std::vector<std::pair<const ENTITY*, const ENTITY*>> from_below_;
};

void check_neighbours(const COEDGE& coedge) {
    if (!coedge.owner()) return;
    expect(coedge.edge() != nullptr);
    for (const COEDGE* neighbour : {coedge.next(), coedge.previous()})
        expect(neighbour && neighbour->alive() && neighbour->owner() == coedge.owner());
    if (coedge.loop()) expect(coedge.next()->previous() == &coedge);
}

void check_chain(const ENTITY* attrib) {
    for (int depth = 0; attrib && attrib->kind() == EntityKind::kAttrib; attrib = attrib->owner())
        expect(++depth <= kMaxAttribDepth);
}

}  // namespace

void check_links(const std::vector<ENTITY*>& live) {
    Links links;
    std::vector<ENTITY*> below;
    for (const ENTITY* entity : live) {
        below.clear();
        if (entity->kind() != EntityKind::kAttrib) entity->append_below(below);
        for (const ENTITY* lower : below) links.add_told_from_above(entity, lower);
        for (const ATTRIB* attrib : entity->attribs()) links.add_told_from_above(entity, attrib);

        links.add_told_from_below(entity->raw_state().owner, entity);
        if (entity->kind() == EntityKind::kEdge) {
            for (const COEDGE* user : entity_cast<EDGE>(entity)->coedges())
                links.add_told_from_below(user, entity);
        } else if (entity->kind() == EntityKind::kVertex) {
            for (const EDGE* user : entity_cast<VERTEX>(entity)->edges())
                links.add_told_from_below(user, entity);
        } else if (entity->kind() == EntityKind::kCoedge) {
            check_neighbours(*entity_cast<COEDGE>(entity));
        }
        check_chain(entity);
    }
    expect(links.agree());
}

}  // namespace VEK::io
