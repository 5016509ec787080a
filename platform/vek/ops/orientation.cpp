/*
 * Turns faces round and changes the sides on which they have material. Neighbours are compared
 * through the senses of their two coedges at a shared edge, and faces are gathered into sheets by
 * walking from neighbour to neighbour. Making a body single-sided builds on that: sheets are first
 * made consistent, then turned by the sign of their volume, then turned again where nesting makes
 * them voids. Changes to a body's faces go through a hand edit, which is regrouped once the faces
 * have their final sides, and then finished.
 */
#include "platform/vek/ops/orientation.h"

#include "platform/vek/engine/check.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/entityShapes.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/engine/guard.h"
#include "platform/vek/engine/handEdit.h"
#include "platform/vek/engine/locator.h"
#include "platform/vek/engine/probe.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/history.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/bodyParts.h"
#include "platform/vek/ops/connectivity.h"
#include "platform/vek/ops/wires.h"

namespace VEK::ops {
namespace {

bool is_single(const FACE* face) { return face->sides() == Sides::kSingle; }

/// The coedge of the one face that `coedge`'s face must agree with at its edge, or null.
COEDGE* sole_neighbour(const COEDGE* coedge) {
    // Where three faces meet, two others remain and the answer is null, so a sheet ends at such an
    // edge. A seam can give a coedge of the same face.
    std::vector<COEDGE*> others = coedge->edge()->coedges();
    std::erase_if(others, [&](const COEDGE* other) {
        return other == coedge || !other->face() || other->face()->sides() == Sides::kDoubleInside;
    });
    return others.size() == 1 && coedge->edge()->equation() ? others.front() : nullptr;
}

/// The sets of faces that hang together over plain edges, each made to agree with its leading face.
std::vector<std::vector<FACE*>> oriented_sheets(ENTITY* entity) {
    std::vector<FACE*> faces = faces_of(entity);
    std::erase_if(faces, [](const FACE* face) { return face->sides() == Sides::kDoubleInside; });
    // Single-sided faces come first so that they lead their sheets: a sheet face is turned to suit
    // them, not the other way round. The partition is stable, so that earlier faces lead among
    // equals.
    std::ranges::stable_partition(faces, is_single);

    std::vector<std::vector<FACE*>> sheets;
    std::unordered_set<const FACE*> settled;
    for (FACE* leader : faces) {
        if (!settled.insert(leader).second) continue;
        std::vector<FACE*>& sheet = sheets.emplace_back(1, leader);
        // The sheet grows while it is walked, hence the index: push_back would invalidate
        // iterators. A face is turned before it is appended, so its coedges are read in their
        // final sense when its turn comes.
        for (std::size_t i = 0; i < sheet.size(); ++i) {
            for (const COEDGE* coedge : coedges_of(sheet[i])) {
                const COEDGE* other = sole_neighbour(coedge);
                if (!other) continue;
                // Faces that agree run along their common edge in opposite senses, so equal senses
                // are a clash.
                const bool clashes = other->reversed() == coedge->reversed();
                if (!settled.insert(other->face()).second) {
                    // Both faces are already settled here, and turning one would break its
                    // agreement with others. A Möbius band ends up here when the walk closes on
                    // itself.
                    require(!clashes, error::kInvalidResult);
                    continue;
                }
                if (clashes) reverse_face(other->face());
                sheet.push_back(other->face());
            }
        }
    }
    return sheets;
}

/// Points each closed sheet away from the material that nesting gives it.
void orient_by_nesting(const std::vector<std::vector<FACE*>>& closed) {
    // Expects sheets that all point outwards. Each sheet that encloses another flips its flag, so
    // the parity of the depth decides: of three nested boxes the outermost has 0 flips and stays,
    // the middle one has 1 and becomes a void, and the innermost has 2 and is solid again.
    std::vector<bool> isVoid(closed.size());
    for (std::size_t outer = 0; outer < closed.size() && closed.size() > 1; ++outer) {
        engine::Locator inside;
        inside.add_walls(closed[outer]);
        for (std::size_t inner = 0; inner < closed.size(); ++inner) {
            const std::optional<gp_Pnt> point =
                inner == outer ? std::nullopt : point_of(closed[inner].front());
            if (point && engine::guarded([&] { return inside.is_inside(*point); })) isVoid[inner].flip();
        }
    }
    for (std::size_t i = 0; i < closed.size(); ++i) {
        if (isVoid[i]) std::ranges::for_each(closed[i], reverse_face);
    }
}

}  // namespace

void reverse_face(FACE* face) {
    require_alive(face);
    engine::HandEdit edit;
    edit.reverse_face(face);
    edit.finish();
}

void reverse_body(BODY* body) {
    require_alive(body);
    const std::vector<FACE*> faces = faces_of(body);
    const bool hasSheets = std::ranges::any_of(faces, &FACE::double_sided);
    // If the single-sided faces enclose a volume, turning them swaps material and empty space, so
    // a sheet that lay in the material of a box now lies outside it, and the other way round.
    // Without such a volume the sheets keep their sides.
    const bool swapsSheets = hasSheets && enclosed_volume(faces) != 0;
    engine::HandEdit edit(body);
    for (FACE* face : faces) {
        edit.reverse_face(face);
        if (!swapsSheets || is_single(face)) continue;
        face->set_sides(face->sides() == Sides::kDoubleInside ? Sides::kDoubleOutside : Sides::kDoubleInside);
    }
    std::ranges::for_each(wires_of(body), reverse_wire);
    edit.regroup();
    edit.finish();
}

void orient_faces(ENTITY* entity) {
    require_alive(entity);
    oriented_sheets(entity);
}

void make_single_sided(ENTITY* entity) {
    require_alive(entity);
    const auto is_sheet = [](const FACE* face) { return face->sides() == Sides::kDoubleOutside; };
    if (std::ranges::none_of(faces_of(entity), is_sheet)) return;

    std::vector<std::vector<FACE*>> closed;
    for (const std::vector<FACE*>& sheet : oriented_sheets(entity)) {
        if (std::ranges::none_of(sheet, is_sheet)) continue;
        // This has to come before the volume is taken, as enclosed_volume passes over faces that
        // are not single-sided.
        for (FACE* face : sheet) face->set_sides(Sides::kSingle);
        const double volume = enclosed_volume(sheet);
        // A negative volume means that the faces point inwards. An open sheet gives 0: it keeps
        // its direction and takes no part in the nesting.
        if (volume < 0) std::ranges::for_each(sheet, reverse_face);
        if (volume != 0) closed.push_back(sheet);
    }
    orient_by_nesting(closed);
    if (BODY* body = body_of(entity)) {
        engine::HandEdit edit(body);
        edit.regroup();
        edit.finish();
    }
}

void make_double_sided(BODY* body) {
    require_alive(body);
    engine::HandEdit edit(body);
    for (FACE* face : faces_of(body)) face->set_sides(Sides::kDoubleOutside);
    edit.regroup();
    edit.finish();
}

bool has_clashing_faces(const ENTITY* entity) {
    // The same test as in oriented_sheets, but nothing is turned, and both faces must be
    // single-sided.
    return std::ranges::any_of(coedges_of(entity), [](const COEDGE* coedge) {
        const COEDGE* other = coedge->face() && is_single(coedge->face()) ? sole_neighbour(coedge) : nullptr;
        return other && is_single(other->face()) && other->reversed() == coedge->reversed();
    });
}

double enclosed_volume(const std::vector<FACE*>& faces) {
    std::vector<TopoDS_Face> boundary;
    for (const FACE* face : faces) {
        if (!is_single(face)) continue;
        if (is_endless(face)) return 0;
        std::ranges::copy(engine::pieces_of(face), std::back_inserter(boundary));
    }
    const TopoDS_Shape shape = engine::compound_of(boundary);
    return engine::guarded([&] { return engine::is_closed(shape) ? engine::volume_of(shape) : 0; });
}

std::optional<gp_Pnt> point_of(const ENTITY* entity) {
    for (const FACE* face : faces_of(entity)) {
        const TopoDS_Face& piece = engine::pieces_of(face).front();
        // Only the first piece of each face is tried. If no face yields a point, as in a wire
        // body, the first vertex serves, and without vertices the result is empty.
        if (const auto inner = engine::guarded([&] { return engine::inner_point(piece); }))
            return inner->point;
    }
    const std::vector<VERTEX*> vertices = vertices_of(entity);
    return vertices.empty() ? std::nullopt : std::optional(engine::to_engine(vertices.front()->coords()));
}

}  // namespace VEK::ops
