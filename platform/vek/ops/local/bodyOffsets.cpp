/*
 * Offsets, thickens, shells and halves bodies by turning model faces and distances into engine
 * shapes and handing the results back. Operations that change their body run inside `edit`, whose
 * callback returns the engine result. Those that only read it set up a `PlacedBody`, compute under
 * `run_blaming`, and afterwards build a separate body with `make_body`. For these the subject
 * holds placed faces, so model faces are matched to it through the placement's provenance, which
 * also comes first in the chain given to the new body.
 */
#include "platform/vek/ops/local/bodyOffsets.h"

#include <TopExp_Explorer.hxx>

#include "platform/vek/engine/gather.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/local/localErrors.h"
#include "platform/vek/ops/local/midSurface.h"
#include "platform/vek/ops/orientation.h"

namespace VEK::ops::local {
namespace {

BODY* body_of(const FaceDistances& faces) {
    std::vector<FACE*> list;
    for (const auto& [face, distance] : faces) list.push_back(face);
    return common_body(list);
}

bool has_solid(const TopoDS_Shape& shape) { return TopExp_Explorer(shape, TopAbs_SOLID).More(); }
// The third argument skips faces inside solids, so a solid with a loose face beside it passes both
// this test and `has_solid`.
bool has_sheet(const TopoDS_Shape& shape) { return TopExp_Explorer(shape, TopAbs_FACE, TopAbs_SOLID).More(); }

/// The engine faces in `shape` that `placement` has made of the listed ones.
FaceOffsets offsets_in(const TopoDS_Shape& shape, const FaceDistances& faces,
                       const engine::Provenance& placement = {}) {
    engine::ShapeMap<double> distances;
    // One model face may have several engine pieces: a face at 2 with two pieces gives two entries
    // at 2. Only a piece's first image counts, and a face listed twice keeps its last distance.
    for (const auto& [face, distance] : faces)
        for (const TopoDS_Face& piece : engine::pieces_of(face))
            distances[placement.images(piece).front()] = distance;
    FaceOffsets offsets;
    // The result follows the order of `shape`, not of the list, and listed faces that are not in
    // `shape` drop out silently.
    for (const TopoDS_Face& piece : engine::faces_in(shape))
        if (distances.contains(piece)) offsets.emplace_back(piece, distances[piece]);
    return offsets;
}

/// A body where it lies, for an operation that only reads it.
struct PlacedBody {
    explicit PlacedBody(const BODY* body) {
        placed.shape = engine::placed_shape_of(body, &placed.provenance);
        // Needs `placed` filled first, as the subject is carried on from its shape and provenance.
        subject = subject_of(body).after(placed);
    }

    engine::Result placed;
    Subject subject;
};

}  // namespace

BodyOffset offset_in_place(const FaceDistances& faces, FitErrors& errors) {
    BodyOffset done;
    edit(body_of(faces), faces.front().first, [&](const Subject& subject) {
        const FaceOffsets offsets = offsets_in(subject.shape, faces);
        // One solid is enough to take this road, even with loose faces beside it; `used_thicken`
        // then stays false.
        if (has_solid(subject.shape)) {
            engine::Result moved = tweak(subject, offset_surfaces(offsets, errors));
            require_offset_walls(subject.shape, offsets, moved.shape);
            return moved;
        }
        const SheetOffset offset = offset_sheet(subject, offsets, errors);
        done.used_thicken = offset.used_thicken;
        return offset.result;
    });
    return done;
}

BodyOffset offset_into_sheet(const FaceDistances& faces, bool keep_holes, FitErrors& errors) {
    const BODY* body = body_of(faces);
    const PlacedBody source(body);
    engine::Result made;
    BodyOffset done;
    run_blaming(
        body, faces.front().first,
        [&] {
            const FaceOffsets offsets = offsets_in(source.subject.shape, faces, source.placed.provenance);
            engine::Result sheet{engine::empty_compound(), {}};
            for (const auto& [face, distance] : offsets) engine::add_to(sheet.shape, face);
            const SheetOffset offset = offset_sheet(source.subject.after(sheet), offsets, errors);
            done.used_thicken = offset.used_thicken;
            // Provenance is chained in the order of the steps, placement, offset, then copy below;
            // leaving one out would cut the new faces off from the faces of `body`.
            made = {offset.result.shape, source.placed.provenance.then(offset.result.provenance)};
            const engine::Result copy =
                keep_holes ? engine::working_copy(made.shape) : without_holes(made.shape);
            made = {copy.shape, made.provenance.then(copy.provenance).as(Role::Offset)};
        },
        source.placed.provenance);

    // A sheet's offset takes its sidedness from the first listed face alone.
    const Sides sides =
        has_solid(source.subject.shape) ? Sides::kDoubleOutside : faces.front().first->sides();
    done.sheet = engine::make_body(made.shape, made.provenance, {.references = {body}, .sheet_sides = sides});
    return done;
}

void thicken_body(BODY* sheet, double front, double back, bool even, FitErrors& errors) {
    require_alive(sheet);
    // Tests the whole thickness: 2 in front and -1 behind give 3, while 0 and 0 fail.
    require(front - back > resabs);
    const std::vector<FACE*> faces = faces_of(sheet);
    require(!faces.empty() && wires_of(sheet).empty(), error::kWrongKindOfBody);
    // Comes before `edit`, so that both offsets are measured along the normals it leaves.
    orient_faces(sheet);
    edit(sheet, faces.front(), [&](const Subject& subject) {
        const Subject skin{engine::compound_of(engine::faces_in(subject.shape)), subject.hidden};
        const SurfaceChanges in_front = offset_surfaces(uniform_offsets(skin.shape, front), errors);
        const SurfaceChanges behind = offset_surfaces(uniform_offsets(skin.shape, back), errors);
        // A null surface marks a face that its offset has consumed. Without `even` such faces go
        // on to `thicken`; a face that a side does not list passes.
        for (const TopoDS_Face& face : engine::faces_in(skin.shape))
            for (const SurfaceChanges* side : {&in_front, &behind})
                if (even && side->contains(face) && side->at(face).surface.geometry.IsNull())
                    fail_at(error::kOffsetCollapses, face);
        return thicken(skin, in_front, behind);
    });
}

void shell_body(const FaceDistances& inner, const FaceDistances& outer, bool may_add_vents,
                FitErrors& errors) {
    BODY* body = body_of(inner);
    // Zero is allowed in both lists, so a wall may stay in place on either side.
    require(std::ranges::all_of(inner, [](const auto& wall) { return wall.second <= 0; }) &&
            std::ranges::all_of(outer, [](const auto& wall) { return wall.second >= 0; }));
    edit(body, inner.front().first, [&](const Subject& subject) {
        require(!has_sheet(subject.shape) && wires_of(body).empty(), error::kWrongKindOfBody);
        const engine::Result result =
            hollow(subject, offsets_in(subject.shape, inner), offsets_in(subject.shape, outer), errors);
        if (!may_add_vents) require_no_vents(result);
        return result;
    });
}

MidBody mid_surface_body(BODY* solid, double limit, double least_share) {
    require_alive(solid);
    const PlacedBody source(solid);
    require(has_solid(source.subject.shape) && !has_sheet(source.subject.shape), error::kWrongKindOfBody);
    MidSurface mid;
    run_blaming(
        solid, nullptr, [&] { mid = mid_surface(source.subject, limit, least_share); },
        source.placed.provenance);

    AnnotationRecord record;
    // Must start before `make_body`, as the record is asked below where the new faces came from.
    record.start();
    MidBody made{engine::make_body(mid.sheet.shape, source.placed.provenance.then(mid.sheet.provenance),
                                   {.references = {solid}, .sheet_sides = Sides::kDoubleOutside})};
    // Thicknesses are keyed by faces of the placed solid, so the search goes from a new face to
    // its progenitors, their engine pieces and the placed images of those. The first match wins,
    // and a face with none fails the operation.
    const auto thickness_of = [&](const FACE* face) {
        for (const Progenitor& from : record.progenitors(face))
            if (const FACE* side = entity_cast<FACE>(from.entity))
                for (const TopoDS_Face& piece : engine::pieces_of(side))
                    if (const auto wall = mid.thickness.find(source.placed.provenance.images(piece).front());
                        wall != mid.thickness.end())
                        return wall->second;
        fail(error::kInvalidResult);
    };
    for (FACE* face : faces_of(made.sheet)) made.thicknesses.emplace_back(face, thickness_of(face));
    return made;
}

}  // namespace VEK::ops::local
