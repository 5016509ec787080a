#pragma once

#include <algorithm>

#include <BOPDS_DS.hxx>
#include <BOPDS_Iterator.hxx>
#include <BOPDS_Tools.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>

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

/// How far beyond the tolerances of the edges and faces as given a step must show a pair apart before it
/// drops it: the fuzzy value, and the loosest vertex that `data` holds, those that the intersector made in
/// its steps so far included, as a vertex that an edge came to share may have grown.
inline double drop_margin(const BOPDS_DS& data, double fuzz) {
    double loosest = 0;
    for (int i = 0; i < data.NbShapes(); ++i) {
        if (data.ShapeInfo(i).ShapeType() == TopAbs_VERTEX)
            loosest = std::max(loosest, BRep_Tool::Tolerance(TopoDS::Vertex(data.Shape(i))));
    }
    return fuzz + loosest;
}

}  // namespace VEK::engine
