/*
 * Finds the faces of a part that an emboss profile reaches along a direction. The ray finder takes
 * the first face hit as a seed and floods out from it through adjacent faces, by a planar or a
 * general rule that depends on the version and on the seed's shape. Both rules compare boxes in
 * one sketch frame, derived from the wires and handed down. The face set is result and work queue
 * at once: it grows at its end while an index walks it. The other two finders hand their work to
 * the shared emboss helpers.
 */
#include "qrx/profiles/embossFinders.h"

#include <optional>

#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/intersections.h"
#include "qrx/construction/rayTests.h"
#include "qrx/construction/wires.h"
#include "qrx/profiles/detail/emboss.h"
#include "qrx/profiles/embossPreviews.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/profilePoints.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/scratchPartitions.h"

namespace qrx {
namespace {

using emboss::SketchFrame;

// At 2703 a planar first face still goes through `flood_general`.
// `emboss_preview_util_cap_with_plane` passes version 0, so it gets the older path at both
// thresholds.
constexpr long kFirstVersionWithPlanarBranch = 2704;
constexpr long kFirstVersionRayingFromSketchBox = 2802;

ObeRef<QRxPartition> scratch() { return QRxScratchPartition::GetScratchPartition(); }

bool contains(const QRxFaceSet& set, const QRxFACE& face) { return set.find(face) != set.end(); }

/// Whether the flattened box of `face` meets the footprint within resabs; none for a face whose box,
/// seen along the sketch normal, is a point.
std::optional<BBox> overlapping_box(const QRxFACE& face, const SketchFrame& frame, const BBox& footprint) {
    // Flattening drops the extent along the sketch normal, so a face far above the sketch plane
    // still overlaps if it lies over the footprint.
    const BBox box = emboss::flattened(emboss::box_in_frame(face, frame));
    const double resabs = get_resabs();
    const GqGeVector3d extent = box.maximum - box.minimum;
    if (extent.x <= resabs && extent.y <= resabs && extent.z <= resabs) return std::nullopt;
    for (int axis = 0; axis < 3; ++axis) {
        // One separated axis is enough to reject. A face spanning x 0 to 2 against a footprint
        // spanning 5 to 9 fails, as 2 < 5 - resabs; one ending exactly at 5 passes.
        if (box.maximum[axis] < footprint.minimum[axis] - resabs ||
            footprint.maximum[axis] + resabs < box.minimum[axis]) {
            return std::nullopt;
        }
    }
    return box;
}

/// The first face that a ray from one of the origins meets, with that origin and the ray's parameter.
struct FirstHit {
    QRxFACE face;
    GqGePoint3d origin;
    // In multiples of the ray direction: `flood_planar` relies on origin + direction × parameter
    // being the hit point.
    double parameter = 0;
};

// Origins are tried in order: box centre, low corner, high corner, then one point for each wire.
// The first ray that hits decides, even if a later one would hit nearer, so reordering them can
// change the seed face.
std::optional<FirstHit> first_hit(const QRxBODY& body, const ObeVector<QRxBODY>& wires,
                                  const GqGeVector3d& direction, const SketchFrame& frame, long version) {
    // A box taken in the sketch frame has its corners on the sketch plane however that is tilted;
    // corners of the older box can stand off a tilted plane.
    BBox box = version >= kFirstVersionRayingFromSketchBox ? emboss::box_in_frame(wires, frame)
                                                           : GetWireSetBBox(wires, {});
    ObeVector<GqGePoint3d> origins;
    if (box.isEmpty()) {
        origins.assign(3, GqGePoint3d());
    } else {
        origins = {box.centre(), box.minimum, box.maximum};
    }
    // The newer box is in frame coordinates and the rays need world ones. This has to come before
    // the profile points are appended, as those are already in world coordinates.
    if (version >= kFirstVersionRayingFromSketchBox) {
        for (GqGePoint3d& origin : origins) origin.transformBy(frame.toWorld);
    }
    for (const QRxBODY& wire : wires) {
        GqGePoint3d point;
        find_point_on_profile(wire, point);
        origins.push_back(point);
    }
    QRxRayTestBody rays;
    for (const GqGePoint3d& origin : origins) {
        QRxENTITY hit;
        double parameter = 0;
        rays.test(origin, direction, get_resabs(), body, hit, parameter);
        if (hit.IsNULL()) continue;
        // A ray that meets an edge or a vertex takes that entity's first face.
        const ObeVector<QRxFACE> faces = faces_of(hit);
        // A hit that yields no face ends the search; the remaining origins are not tried.
        if (faces.empty()) return std::nullopt;
        return FirstHit{faces.front(), origin, parameter};
    }
    return std::nullopt;
}

/// The set stays {F0} where every piece of `extra`'s section in the sketch plane holds the face; otherwise
/// the faces that meet the footprint join, but for planar ones facing against F0.
HuxResult flood_planar(const QRxFACE& first, const FirstHit& hit, const GqGeVector3d& direction,
                       const SketchFrame& frame, const BBox& footprint, QRxBODY extra, QRxFaceSet& faces) {
    // Without `extra` there is nothing to compare, and the set stays as the caller seeded it.
    if (extra.IsNULL()) return {};
    const GqGeVector3d normal = plane_normal(first);
    QRxBODY onPlane;
    HUX_RETURN_UNLESS_OK(make_sheet_from_face(scratch(), first, onPlane));
    if (onPlane.IsNULL()) return {};
    // Slides the face's copy back along the ray, so that the hit point lands on the ray's origin:
    // direction (0, 0, 1) and parameter 5 move it by (0, 0, -5).
    transform_body(GqGeMatrix3d::translation(direction * -hit.parameter), onPlane);
    transform_body(frame.toPlane, onPlane);

    const ObeVector<QRxFACE> sheetFaces = faces_of(onPlane);
    // Read again from the moved sheet, because `normal` is in world axes while the slice is made
    // in the sketch frame.
    const GqGeVector3d sliceNormal =
        sheetFaces.empty() ? GqGeVector3d::kZAxis : -plane_normal(sheetFaces.front());
    QRxBODY copy, slice;
    // The transform below would otherwise move the caller's body.
    copy_body(extra, copy, scratch(), true, true);
    transform_body(frame.toPlane, copy);
    planar_slice(copy, footprint.isEmpty() ? GqGePoint3d() : footprint.centre(), sliceNormal, slice);
    ObeVector<QRxFACE> pieces;
    if (slice.IsNotNULL()) cover_wires(slice, QRxsurface(), pieces);
    // No pieces, as when the slice is empty, leaves this true, so nothing is added. A piece that
    // gives no sheet counts as not held.
    bool allHeld = true;
    for (const QRxFACE& piece : pieces) {
        QRxBODY sheet;
        make_sheet_from_face(scratch(), piece, sheet);
        if (sheet.IsNULL() || emboss::planar_containment_of_copies(onPlane, sheet) !=
                                  PlanarWireBodyContainment::kSecondInFirst) {
            allHeld = false;
        }
    }

    if (!allHeld) {
        // The size is read afresh on each pass, so faces inserted below have their own neighbours
        // visited in turn. Faces that the caller had already put in the set are expanded too.
        for (std::size_t i = 0; i < faces.size(); ++i) {
            ObeVector<QRxFACE> neighbours;
            get_all_adjacent_faces(faces[i], neighbours);
            for (const QRxFACE& next : neighbours) {
                if (contains(faces, next)) continue;
                if (is_PlanarFace(next)) {
                    const GqGeVector3d facing = plane_normal(next);
                    // Both normals are in world axes. With a first face facing (0, 0, 1), a
                    // neighbour facing (0, 0, -1) is left out, while one facing (1, 0, 0) goes on
                    // to the box test.
                    if (facing.isParallelTo(normal) && !facing.isCodirectionalTo(normal)) continue;
                }
                if (overlapping_box(next, frame, footprint)) faces.insert(next);
            }
        }
    }
    for (const QRxBODY& made : {onPlane, slice, copy}) {
        if (made.IsNotNULL()) delete_entity(made);
    }
    return {};
}

/// Adds neighbours until the rectangle that the set covers holds the footprint.
void flood_general(const QRxFACE& first, bool originInside, const GqGeVector3d& direction,
                   const SketchFrame& frame, const BBox& footprint, const QRxBODY& footprintSheet,
                   QRxFaceSet& faces) {
    // The union of the flattened face boxes so far, starting with the first face's. As boxes, they
    // can cover more than the faces themselves do.
    QRxBODY covered;
    emboss::make_box_rectangle_sheet(emboss::flattened(emboss::box_in_frame(first, frame)), scratch(),
                                     covered);
    const double resabs = get_resabs();
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // Tested once before each face is expanded, not after each insertion, so the last
        // expansion can add more faces than the footprint needs.
        if (emboss::planar_containment_of_copies(covered, footprintSheet) ==
            PlanarWireBodyContainment::kSecondInFirst) {
            break;
        }
        ObeVector<QRxFACE> neighbours;
        get_all_adjacent_faces(faces[i], neighbours);
        for (const QRxFACE& next : neighbours) {
            if (contains(faces, next)) continue;
            if (is_PlanarFace(next)) {
                const GqGeVector3d facing = plane_normal(next);
                const bool along = facing.isCodirectionalTo(direction);
                if ((along && !originInside) || (!along && facing.isParallelTo(direction) && originInside)) {
                    faces.insert(next);
                    continue;
                }
            }
            const std::optional<BBox> box = overlapping_box(next, frame, footprint);
            if (!box) continue;
            faces.insert(next);
            const GqGeVector3d extent = box->maximum - box->minimum;
            // A face seen edge-on, with a box of 10 by 0, joins the set but has no area to make a
            // rectangle of, so `covered` stays as it is.
            if (extent.x * extent.y > resabs) {
                QRxBODY rectangle;
                emboss::make_box_rectangle_sheet(*box, scratch(), rectangle);
                bool changed = false;
                if (rectangle.IsNotNULL()) unite(rectangle, covered, changed, false, false, false, true);
            }
        }
    }
    if (covered.IsNotNULL()) delete_entity(covered);
}

}  // namespace

HuxResult find_intersecting_faces_raycast(const QRxBODY& body, const ObeVector<QRxBODY>& wires,
                                          const GqGeVector3d& direction, double /*depth*/,
                                          ObeRef<QRxPartition> partition, QRxFaceSet& faces, long version,
                                          QRxBODY extra) {
    if (wires.empty()) return {};
    const QRxSetActivePartition scope(partition);
    const SketchFrame frame = emboss::sketch_frame_of(wires);
    const std::optional<FirstHit> hit = first_hit(body, wires, direction, frame, version);
    if (!hit) return {};
    const bool originInside = point_body_containment(hit->origin, body) == PointBodyContainment::kInside;
    // Inserted before the flood, which starts from the set's contents; it also stays in the set if
    // the flood fails.
    faces.insert(hit->face);

    const BBox footprint = emboss::flattened(emboss::box_in_frame(wires, frame));
    QRxBODY footprintSheet;
    emboss::make_box_rectangle_sheet(footprint, scratch(), footprintSheet);
    // Held rather than returned at once, so that the footprint sheet is deleted on failure too.
    HuxResult result;
    if (version >= kFirstVersionWithPlanarBranch && is_PlanarFace(hit->face)) {
        result = flood_planar(hit->face, *hit, direction, frame, footprint, extra, faces);
    } else {
        flood_general(hit->face, originInside, direction, frame, footprint, footprintSheet, faces);
    }
    if (footprintSheet.IsNotNULL()) delete_entity(footprintSheet);
    return result;
}

HuxResult find_intersecting_faces_selbool(const QRxBODY& body, const ObeVector<QRxBODY>& wires,
                                          const GqGeVector3d& direction, double margin, double length,
                                          ObeRef<QRxPartition> partition, QRxFaceSet& faces) {
    // The faces added belong to this copy of the part, so it is not deleted here;
    // `emboss_preview_util` deletes its own only after stitching the faces.
    QRxBODY copy;
    return emboss::reached_faces(body, wires, direction, margin, length, partition, /*whole=*/true, BBox(),
                                 faces, copy);
}

bool face_intersect_body(const QRxBODY& body, const QRxFACE& face, QRxFaceSet& faces) {
    // The helper is built anew for the body on each call. To test many faces against one body,
    // build it once and call `add_met` repeatedly, as `emboss_preview_util1` does.
    emboss::FacesWithBoxes(body).add_met(face, faces);
    return false;
}

}  // namespace qrx
