#pragma once

#include <memory>
#include <vector>

#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>

#include "platform/vek/engine/shapeMaps.h"

// Pairs of faces whose surfaces show, by their equations alone, that the faces meet nowhere but in what they
// share, so that the search for crossings need not intersect them or any of their edges and vertices.
namespace VEK::engine {

/// The faces that use each edge, in the shape whose crossings are sought.
using EdgeFaces = ShapeMap<std::vector<TopoDS_Face>>;

/// Judges pairs of faces of one shape. What a rule needs of a face is found once, for all the pairs that the
/// face is in: a face with a hundred holes meets a hundred walls.
class FaceContacts {
public:
    explicit FaceContacts(const EdgeFaces& users);
    ~FaceContacts();

    /// Whether `a` and `b` meet in nothing but their common edges and vertices, allowing for their
    /// tolerances. False where that cannot be shown cheaply and exactly: then the engine's intersection
    /// decides. Shown for
    ///  - two parallel planes apart, and two faces of one plane whose outlines keep apart and neither of
    ///    which holds a loop of the other;
    ///  - a plane and a cylinder or cone square to it that do not reach it, whose circle in the plane keeps
    ///    off the plane's face, or that end on it in edges they share with it;
    ///  - a cylinder or cone and any face that lies beyond its end, as a ball beyond a round's, where the
    ///    wall ends in edges it shares with that face;
    ///  - a plane and a cylinder along it that keeps off it, or that touches it along edges they share, as a
    ///    round touches the faces it joins;
    ///  - a plane and a sphere apart, or touching it in a vertex they share;
    ///  - a face on a torus and another face apart, as boxes over cells of the torus's parameters show;
    ///  - two faces on planes that cross, where one of them keeps to one side of the line where they cross
    ///  and
    ///    comes to it only along edges of the other, and in straight edges that leave it steeply from the
    ///    other's vertices.
    bool meet_only_where_shared(const TopoDS_Face& a, const TopoDS_Face& b);

    /// Whether `edge` keeps farther from `face` than their tolerances and `margin`. False where it shares a
    /// vertex with the face, and where it cannot be shown cheaply and exactly. Shown for a face on a spline,
    /// whose spans lie in the hulls of their poles, against boxes round pieces of a line, a circle or a
    /// spline: the pieces of spans that come near the edge are halved until they keep off it or lie outside
    /// the face, a few thousand pieces in all. The engine's intersector can take minutes over a straight
    /// edge that runs near a spline of some hundred spans.
    bool keeps_off(const TopoDS_Edge& edge, const TopoDS_Face& face, double margin = 0);

    struct Facts;

private:
    Facts& facts_of(const TopoDS_Face& face);

    const EdgeFaces& m_users;
    ShapeMap<std::unique_ptr<Facts>> m_facts;
};

}  // namespace VEK::engine
