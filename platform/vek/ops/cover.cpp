/*
 * Closes loops of edges with new faces, in a bare shape or in a body. The two body-level entries
 * differ only in how they find their loops: both then build the covers, check the result and
 * commit it. Building works on a copy of the shape, in which the images of the loops are looked
 * up. One `Coverer` serves all openings and gathers faces and edge replacements as it goes, so its
 * `result` has to be asked for last.
 */
#include "platform/vek/ops/cover.h"

#include <algorithm>

#include <BRepOffsetAPI_MakeFilling.hxx>
#include <BRepTools_History.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Face.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/geometry/coincidence.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/planarCover.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {
namespace {

// The edges bind the surface by position alone (C0), so it need not run smoothly into neighbouring
// faces. Filling uses a working copy of the wire, and only the surface is kept from it: `cover_on`
// bounds that surface with the loop's own edges.
Handle(Geom_Surface) surface_spanning(const EdgeChain& loop) {
    constexpr int kDegree = 3;
    constexpr int kPointsPerEdge = 30;
    constexpr int kIterations = 2;
    constexpr int kMostDegree = 8;
    constexpr int kMostPatches = 36;
    BRepOffsetAPI_MakeFilling filling(kDegree, kPointsPerEdge, kIterations, /*Anisotropie=*/false,
                                      10 * resabs, 10 * resabs, /*TolAng=*/0.01, /*TolCurv=*/0.1, kMostDegree,
                                      kMostPatches);
    for (const TopoDS_Edge& edge : engine::edges_in(engine::working_copy(loop.wire()).shape)) {
        filling.Add(edge, GeomAbs_C0);
    }
    filling.Build();
    require(filling.IsDone(), error::kFailed);
    return BRep_Tool::Surface(engine::faces_in(filling.Shape()).at(0));
}

/// Makes faces from the loops of a shape that it may alter.
class Coverer {
public:
    // Starts from a face without edges, hangs the loops in it as wires, and leaves it to the fixer
    // to fit them to the surface. The fixer may split the face, so each piece is added by itself.
    void cover_on(const Handle(Geom_Surface) & surface, std::span<const EdgeChain> loops) {
        const BRep_Builder builder;
        TopoDS_Face face;
        builder.MakeFace(face, surface, Precision::Confusion());
        for (const EdgeChain& loop : loops) builder.Add(face, loop.wire());
        ShapeFix_Face fix(face);
        fix.SetContext(changes_);
        fix.SetMaxTolerance(resfit);
        // Left on, this could bound the face by the natural limits of a closed surface, such as a
        // sphere, as well as by the loops.
        fix.FixAddNaturalBoundMode() = 0;
        fix.Perform();
        for (const TopoDS_Face& piece : engine::faces_in(fix.Result())) add(piece, loops);
    }

    // Each pass covers the first loop together with the later ones that share a plane with it,
    // then erases that group, so the list shrinks until it is empty. If of A, B and C only A and C
    // are coplanar, the partition gives A, C, B: the first pass covers A and C, the second B.
    void cover_freely(std::vector<EdgeChain> loops) {
        while (!loops.empty()) {
            const std::optional<gp_Pln> plane = common_plane({loops.begin(), 1});
            // The first loop stays outside the partitioned range, so the predicate can read it
            // while the others move.
            const auto rest =
                std::stable_partition(loops.begin() + 1, loops.end(), [&](const EdgeChain& other) {
                    return plane && common_plane(std::vector{loops[0], other});
                });
            if (plane) {
                // The axis of the plane may point either way. It is turned to the side about which
                // the first loop runs counter-clockwise.
                const bool along = loops[0].area_vector().Dot(plane->Axis().Direction()) > 0;
                const gp_Dir normal =
                    along ? plane->Axis().Direction() : plane->Axis().Direction().Reversed();
                cover_in({plane->Location(), normal}, {loops.begin(), rest});
            } else {
                // Without a plane the predicate held for no other loop, so `rest` is just past the
                // first and this loop is covered alone.
                cover_on(surface_spanning(loops[0]), {loops.begin(), 1});
            }
            loops.erase(loops.begin(), rest);
        }
    }

    void cover_in(const gp_Pln& plane, std::span<const EdgeChain> loops) {
        for (const TopoDS_Face& face : planar_faces(loops, plane)) add(face, loops);
    }

    /// `shape` with the faces, which take the place of its wires.
    engine::Result result(const TopoDS_Shape& shape) const {
        engine::Result result{engine::empty_compound()};
        // The old faces must take up the edges that the fixer put in place of theirs, or they
        // would no longer share them with the covers.
        const TopoDS_Shape changed = changes_->Apply(shape);
        result.provenance = engine::Provenance::of(*changes_->History(), shape);
        for (const TopoDS_Face& face : engine::faces_in(changed)) engine::add_to(result.shape, face);
        engine::ShapeSet covered;
        for (const auto& [face, sources] : faces_) {
            engine::add_to(result.shape, face);
            for (const TopoDS_Edge& edge : sources) result.provenance.add_generated(edge, face);
            for (const TopoDS_Edge& edge : engine::edges_in(face)) covered.insert(edge);
        }
        // Visits the edges outside faces. Those that a cover now uses are already in the result
        // with it; the others are kept as wires.
        for (TopExp_Explorer edge(changed, TopAbs_EDGE, TopAbs_FACE); edge.More(); edge.Next()) {
            if (!covered.contains(edge.Current())) engine::add_to(result.shape, edge.Current());
        }
        return result;
    }

private:
    // A new face with the edges of all its loops, holes included, as they were before any
    // replacement. Provenance starts from those.
    struct Cover {
        TopoDS_Face face;
        std::vector<TopoDS_Edge> sources;
    };

    /// Takes `face`, turned so that it runs along the largest of its loops as that loop does.
    void add(TopoDS_Face face, std::span<const EdgeChain> loops) {
        engine::ShapeMap<TopAbs_Orientation> senses;
        for (const TopoDS_Edge& edge : engine::edges_in(face)) senses[edge] = edge.Orientation();
        Cover cover{face};
        // Below zero, so that even a loop whose area vector has no length sets the side. With
        // lengths 4 for a hole and 100 for the outer loop, the outer one decides in either order:
        // it overrides the 4, or the 4 is skipped.
        double largest = -1;
        for (const EdgeChain& loop : loops) {
            // The first edge stands for its loop. The fixer may have replaced it, so its present
            // form is looked up; if the face lacks that, the loop bounds another piece.
            const TopoDS_Edge first = engine::edges_in(changes_->Apply(loop.links[0].edge())).at(0);
            if (!senses.contains(first)) continue;
            for (const ChainLink& link : loop.links) cover.sources.push_back(link.edge());
            if (loop.area_vector().Magnitude() <= largest) continue;
            largest = loop.area_vector().Magnitude();
            cover.face = senses[first] == first.Orientation() ? face : TopoDS::Face(face.Reversed());
        }
        faces_.push_back(std::move(cover));
    }

    // Shared by all covers, so that an edge replaced for one of them is found in its new form by
    // `add` and `result`.
    Handle(ShapeBuild_ReShape) changes_ = new ShapeBuild_ReShape;
    std::vector<Cover> faces_;
};

// The same loops, made of the copy's edges. Each image takes the orientation of its link's edge,
// so that the chain keeps its direction. An edge without an image makes `at` throw.
std::vector<EdgeChain> images_of(const std::vector<EdgeChain>& loops, const engine::Provenance& copy) {
    std::vector<EdgeChain> images;
    for (const EdgeChain& loop : loops) {
        EdgeChain& image = images.emplace_back();
        for (const ChainLink& link : loop.links) {
            image.links.emplace_back(
                TopoDS::Edge(copy.images(link.edge()).at(0).Oriented(link.edge().Orientation())));
        }
    }
    return images;
}

/// Fails unless the loops lie on the surface.
box extent_on(const surface& on, const std::vector<EdgeChain>& loops) {
    box extent;
    for (const EdgeChain& loop : loops) {
        for (const gp_Pnt& point : loop.polygon()) {
            // Tests the points of the loop's polygon, not the stretches between them.
            require(on.test_point_tol(engine::from_engine(point), resfit));
            extent |= engine::from_engine(point);
        }
    }
    return extent;
}

using LoopFinder = std::function<std::vector<EdgeChain>(const TopoDS_Shape&)>;

// The body's topology changes only at the commit, after the covers have been built and checked.
// The transform is baked before the shape is taken, so that the shape includes it.
std::vector<FACE*> cover(BODY* body, const surface* on, const LoopFinder& find) {
    require_alive(body);
    const StreamScope scope(body);
    bake_transform(body);
    const TopoDS_Shape shape = engine::shape_of(body);
    const std::vector<EdgeChain> loops = engine::guarded([&] { return find(shape); });
    // Not a failure: a body without open boundaries simply gets no faces. `cover_wires` has its
    // own finder fail in this case.
    if (loops.empty()) return {};
    const engine::Result result = engine::guarded([&] { return with_covers(shape, {{loops, on}}); });
    engine::check(result.shape, error::kInvalidResult, {.input = shape});

    // New faces are told apart by not being in this list, which relies on the commit keeping the
    // old `FACE` objects.
    const std::vector<FACE*> before = faces_of(body);
    engine::commit(body, result.shape, result.provenance,
                   {.sheet_sides = before.empty() ? std::optional(Sides::kSingle) : std::nullopt});
    std::vector<FACE*> made = faces_of(body);
    std::erase_if(made,
                  [&](FACE* face) { return std::find(before.begin(), before.end(), face) != before.end(); });
    return made;
}

}  // namespace

engine::Result with_covers(const TopoDS_Shape& shape, const std::vector<Opening>& openings) {
    const engine::Result copy = engine::working_copy(shape);
    Coverer coverer;
    for (const auto& [loops, on] : openings) {
        const std::vector<EdgeChain> images = images_of(loops, copy.provenance);
        // Loops on a given plane go the planar way, where one may become a hole in another's face.
        // The extent is measured on the original loops, which lie where their images do.
        if (!on) {
            coverer.cover_freely(images);
        } else if (const GeomAdaptor_Surface given(engine::to_engine(*on, extent_on(*on, loops)));
                   given.GetType() == GeomAbs_Plane) {
            coverer.cover_in(given.Plane(), images);
        } else {
            coverer.cover_on(given.Surface(), images);
        }
    }
    engine::Result result = coverer.result(copy.shape);
    // The second step starts from the copy. Chained after the first, it leads from the edges of
    // `shape` to the new faces.
    result.provenance = copy.provenance.then(result.provenance);
    return result;
}

std::vector<Opening> openings_of(const std::vector<EdgeChain>& loops, const engine::EntityIndex& index,
                                 const std::function<bool(const FACE*)>& is_round) {
    // Two nulls count as the same, so all loops without a single surface gather in one opening. A
    // null never matches a surface.
    const auto same = [](const surface* a, const surface* b) {
        return a == b || (a && b && compare_surfaces(*a, *b) != coincidence::none);
    };
    std::vector<Opening> openings;
    for (const EdgeChain& loop : loops) {
        std::vector<const surface*> round;
        for (const ChainLink& link : loop.links) {
            for (const FACE* face : faces_of(index.owner(link.edge()))) {
                if (is_round(face)) round.push_back(face->equation());
            }
        }
        // One odd face is enough to leave the surface open: faces on cylinder, cylinder and plane
        // give null, as does a loop with no chosen face.
        const bool one = !round.empty() && std::ranges::all_of(round, [&](const surface* each) {
            return same(each, round[0]);
        });
        const surface* on = one ? round[0] : nullptr;
        auto opening =
            std::ranges::find_if(openings, [&](const Opening& known) { return same(known.on, on); });
        // The insertion may move the vector's contents, so the iterator is taken anew from it.
        if (opening == openings.end()) opening = openings.insert(opening, {{}, on});
        opening->loops.push_back(loop);
    }
    return openings;
}

std::vector<EdgeChain> open_boundaries_of(const TopoDS_Shape& shape) {
    std::vector<EdgeChain> loops;
    for (const EdgeChain& chain : boundary_of(engine::faces_in(shape))) {
        // The cover has to run along a shared edge against the face that is already there, hence
        // the reversal. Chains that do not close are passed over.
        if (chain.closed()) loops.push_back(chain.reversed());
    }
    return loops;
}

std::vector<FACE*> cover_wires(BODY* body, const surface* on, CoverKind kind) {
    return cover(body, on, [kind](const TopoDS_Shape& shape) {
        std::vector<TopoDS_Edge> edges;
        for (TopExp_Explorer edge(shape, TopAbs_EDGE, TopAbs_FACE); edge.More(); edge.Next()) {
            edges.push_back(TopoDS::Edge(edge.Current()));
        }
        std::vector<EdgeChain> loops = chains_of(edges, EdgeSense::Free);
        // Open chains are dropped but counted. With two closed loops and one open chain, `Any`
        // covers the two, while `PlanarOnly` fails, as it also does when the loops share no plane.
        const std::size_t open = std::erase_if(loops, std::not_fn(&EdgeChain::closed));
        require(!loops.empty() && (kind == CoverKind::Any || (open == 0 && common_plane(loops))));
        return loops;
    });
}

std::vector<FACE*> cover_open_boundaries(BODY* body, const surface* on) {
    return cover(body, on, open_boundaries_of);
}

}  // namespace VEK::ops
