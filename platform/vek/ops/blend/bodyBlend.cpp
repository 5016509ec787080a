/*
 * Takes blends asked for on edges of the graph, has them made on the engine's shapes and brings
 * the faces back. Blends are grouped by body, and `blended` turns each group into chains of engine
 * edges in model space without changing the body. What follows depends on the caller: a commit to
 * the body, a separate sheet for a preview, or just the error number where trials look for
 * misfits. Indices into the caller's list are kept throughout, so that results and misfits can be
 * matched to what was asked.
 */
#include "platform/vek/ops/blend/bodyBlend.h"

#include <algorithm>

#include <TopoDS.hxx>

#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/errorInfo.h"
#include "platform/vek/model/evaluate.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/detail/adjacency.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/transform.h"

namespace VEK::ops {
namespace {

/// The blends of one body, by their indices.
struct Group {
    BODY* body;
    std::vector<std::size_t> members;
};

// Bodies come in the order of their first blend, and members ascend: blends on bodies A, B, A give
// A {0, 2} and B {1}. The first link's edge decides the body for its whole sequence.
std::vector<Group> by_body(std::span<const SequenceBlend> blends) {
    require(!blends.empty());
    std::vector<Group> groups;
    for (std::size_t i = 0; i < blends.size(); ++i) {
        std::ranges::for_each(blends[i].sequence.edges(), require_alive);
        BODY* body = body_of(blends[i].sequence.links.front().edge);
        require(body != nullptr, error::kBlendEdgeNotManifold);
        auto group = std::ranges::find(groups, body, &Group::body);
        // `insert` may move the vector's storage, so the iterator it returns has to replace the
        // old one.
        if (group == groups.end()) group = groups.insert(group, {body});
        group->members.push_back(i);
    }
    return groups;
}

/// The blended shape of the group's body, where that lies in model space.
BlendResult blended(const Group& group, std::span<const SequenceBlend> blends, const BlendOptions& options) {
    engine::Provenance placement;
    const TopoDS_Shape shape = engine::placed_shape_of(group.body, &placement);
    std::vector<EdgeBlend> placed;
    for (const std::size_t i : group.members) {
        std::vector<TopoDS_Edge>& chain = placed.emplace_back(blends[i].blend).chain;
        for (const auto& [edge, reversed] : blends[i].sequence.links) {
            const std::vector<TopoDS_Edge>& pieces = engine::pieces_of(edge);
            // A reversed link needs its pieces in the opposite order and each one turned round, or
            // the chain would not run on from piece to piece.
            for (const TopoDS_Edge& piece : reversed ? blend::reversed(pieces) : pieces) {
                chain.push_back(TopoDS::Edge(placement.images(piece).front().Oriented(piece.Orientation())));
            }
        }
    }
    return blend_edges(shape, placed, options);
}

void commit_group(const Group& group, const BlendResult& result, BlendedFaces& made) {
    // Gathered before `commit`, as the corners name vertices that the blends replace, and the old
    // faces are asked afterwards whether they are still alive.
    const engine::EntityIndex before(group.body);
    const std::vector<FACE*> old_faces = faces_of(group.body);
    engine::commit(group.body, result.shape, result.provenance);

    const engine::EntityIndex after(group.body);
    const auto entities_of = [&](const std::vector<TopoDS_Face>& pieces) {
        std::vector<FACE*> faces;
        for (const TopoDS_Face& piece : pieces) {
            FACE* face = after.face(piece);
            if (face && std::ranges::count(faces, face) == 0) faces.push_back(face);
        }
        return faces;
    };
    // `blended` placed the blends in the order of `members`: with members {0, 2},
    // `result.faces[1]` belongs to `of_sequence[2]`.
    for (std::size_t k = 0; k < group.members.size(); ++k)
        made.of_sequence[group.members[k]] = entities_of(result.faces[k]);
    for (const BlendResult::Corner& corner : result.corners) {
        for (FACE* face : entities_of(corner.faces))
            made.at_vertex.emplace_back(face, before.vertex(corner.vertex));
    }
    made.consumed_faces |= !std::ranges::all_of(old_faces, &FACE::alive);
}

// A trial whose shapes are dropped; 0 means that all groups went through. An interrupt is thrown
// on, since it says nothing about the blends.
error_code error_of(std::span<const SequenceBlend> blends, const BlendOptions& options) {
    try {
        for (const Group& group : by_body(blends)) blended(group, blends, options);
        return 0;
    } catch (const Failure& failure) {
        if (failure.error_number() == error::kInterrupted) throw;
        return failure.error_number();
    }
}

/// A setback needs every blend at its vertex.
SequenceBlend without_setbacks(SequenceBlend blend) {
    blend.blend.start.setback = blend.blend.end.setback = 0.0;
    return blend;
}

}  // namespace

BlendedFaces blend_bodies(std::span<const SequenceBlend> blends, const BlendOptions& options) {
    BlendedFaces made;
    made.of_sequence.resize(blends.size());
    for (const Group& group : by_body(blends)) {
        // The result of `blended` lies in model space, so the body's transform must go into its
        // shape first, or it would apply to the result a second time.
        bake_transform(group.body);
        commit_group(group, blended(group, blends, options), made);
    }
    return made;
}

BODY* preview_blends(std::span<const SequenceBlend> blends, const BlendOptions& options) {
    BODY* preview = nullptr;
    for (const Group& group : by_body(blends)) {
        BODY* sheet = sheet_of_blends(blended(group, blends, options));
        preview ? combine(preview, sheet) : void(preview = sheet);
    }
    return preview;
}

std::vector<Misfit> find_misfits(std::span<const SequenceBlend> blends, const BlendOptions& options) {
    std::vector<Misfit> misfits;
    std::vector<std::size_t> indices;
    std::vector<SequenceBlend> others;
    for (std::size_t i = 0; i < blends.size(); ++i) {
        if (const error_code error = error_of(std::array{without_setbacks(blends[i])}, options)) {
            misfits.push_back({i, error});
        } else {
            indices.push_back(i);
            others.push_back(blends[i]);
        }
    }
    // Once the misfits are out, the rest may already fit together, which ends the search. Without
    // misfits that trial is skipped, as the caller has seen the whole list fail.
    if (others.empty() || (!misfits.empty() && error_of(others, options) == 0)) return misfits;

    std::vector<SequenceBlend> fitting;
    // Grows a set that works together: if 1 clashes with 0, the trials are {0}, {0, 1} and {0, 2},
    // and 1 is reported. An earlier blend thus wins over a later one.
    for (const std::size_t i : indices) {
        fitting.push_back(blends[i]);
        if (const error_code error = error_of(fitting, options)) {
            misfits.push_back({i, error});
            fitting.pop_back();
        }
    }
    return misfits;
}

outcome outcome_of(std::span<const Misfit> misfits, std::span<const SequenceBlend> blends) {
    const auto info = std::make_shared<edge_error_info>();
    for (const Misfit& misfit : misfits) {
        for (EDGE* edge : blends[misfit.index].sequence.edges()) {
            if (edge->alive()) info->edges.add(edge);
        }
        info->no_preview |=
            misfit.error == error::kBlendEdgeNotManifold || misfit.error == error::kBlendEdgeNotSharp;
    }
    if (const EDGE* edge = entity_cast<EDGE>(info->edges[0])) {
        // `point_at` answers in the body's own coordinates; the transform takes the point to model
        // space.
        info->where = point_at(edge, edge->param_range().mid()) * transform_of(edge);
    }
    return outcome(misfits.front().error, info);
}

BODY* sheet_of_blends(const BlendResult& result) {
    TopoDS_Shape faces = engine::empty_compound();
    for (const std::vector<TopoDS_Face>& of_blend : result.faces)
        engine::add_to(faces, engine::compound_of(of_blend));
    for (const BlendResult::Corner& corner : result.corners)
        engine::add_to(faces, engine::compound_of(corner.faces));
    return engine::make_body(faces, {}, {.sheet_sides = Sides::kDoubleOutside});
}

}  // namespace VEK::ops
