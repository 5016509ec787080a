#pragma once

#include <vector>

#include "platform/vek/engine/detail/succession.h"
#include "platform/vek/model/topology.h"

namespace VEK::engine {

/// A face or a wire of a body, with the shell that it or its ancestor was in, if any.
struct Member {
    ENTITY* entity;
    SHELL* former_shell;
};

/// Makes the members all that `body` holds, in shells by what is connected and in lumps by what encloses
/// what. Their order is kept. `old_lumps` and their shells live on where they can, the earlier before the
/// later. With `connected`, the caller has shown that the members are one connected set.
void group_members(BODY* body, const std::vector<Member>& members, const std::vector<LUMP*>& old_lumps,
                   Succession& succession, bool connected = false);

/// Makes wires of coedges that bound no face, one for each connected set, and turns them to run on from each
/// other. `former_wires[i]` lists the wires that `coedges[i]` descends from.
std::vector<Member> group_wires(const std::vector<COEDGE*>& coedges,
                                const std::vector<std::vector<ENTITY*>>& former_wires,
                                Succession& succession);

}  // namespace VEK::engine
