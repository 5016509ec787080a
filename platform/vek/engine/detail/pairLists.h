#pragma once

#include <BOPDS_Iterator.hxx>
#include <BOPDS_Tools.hxx>

namespace VEK::engine {

/// The pairs of shapes of two kinds whose boxes meet, which the engine's intersector takes from `iterator` in
/// its step for those kinds: a step may drop the pairs that need no look before it runs.
inline BOPDS_VectorOfPair& pairs_of(BOPDS_Iterator& iterator, TopAbs_ShapeEnum one, TopAbs_ShapeEnum other) {
    struct Lists : BOPDS_Iterator {
        static BOPDS_VectorOfPair& of(BOPDS_Iterator& pairs, int kinds) {
            return (pairs.*&Lists::myLists)(kinds);
        }
    };
    return Lists::of(iterator, BOPDS_Tools::TypeToInteger(one, other));
}

}  // namespace VEK::engine
