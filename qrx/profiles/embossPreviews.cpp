#include "qrx/profiles/embossPreviews.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "platform/hux/messages.h"
#include "platform/vek/api/bounds.h"
#include "platform/vek/model/entityList.h"
#include "qrx/Shape/replaceFace.h"
#include "qrx/attributes/operationMarks.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/detail/sweepCalls.h"
#include "qrx/construction/faceEdits.h"
#include "qrx/construction/imprinting.h"
#include "qrx/construction/intersections.h"
#include "qrx/construction/offsets.h"
#include "qrx/construction/stitching.h"
#include "qrx/construction/wires.h"
#include "qrx/profiles/commonCells.h"
#include "qrx/profiles/detail/emboss.h"
#include "qrx/profiles/embossFinders.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/results.h"
#include "qrx/session/scratchPartitions.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

using emboss::kSource;

constexpr HuxError kBadDraftAngle{kSource, 0xE0120101, 1685};
constexpr long kFirstVersionProbingOrientedBoxes = 3103;

ObeRef<QRxPartition> scratch() { return QRxScratchPartition::GetScratchPartition(); }

/// Whether wire `index` unites its tool into what is built so far; a missing flag counts as true.
bool unites(const std::vector<bool>& uniteFlags, std::size_t index) {
    return index >= uniteFlags.size() || uniteFlags[index];
}

/// Unites `tool` into `blank`, or subtracts it.
HuxResult combine(const QRxBODY& tool, const QRxBODY& blank, bool unite_it) {
    bool changed = false;
    return unite_it ? unite(tool, blank, changed, false, false, false, true)
                    : subtract(tool, blank, changed, false, false, false, true);
}

/// A shell of copies of the faces, joined where they are, in `partition`; null for no faces. It is what
/// stitching a sheet of each face to the first gives, in one step rather than one for each face.
HuxResult stitched_sheets(const QRxFaceSet& faces, ObeRef<QRxPartition> partition, QRxBODY& shell) {
    return make_sheet_from_faces(ObeVector<QRxFACE>(faces.begin(), faces.end()), shell, partition);
}

/// The extents of entities along a few directions in the sketch plane. Those of the profiles bound their
/// region by a polygon: their box in the sketch frame, whose corners are cut off where a round or slanting
/// profile leaves them empty.
class PlaneExtents {
public:
    explicit PlaneExtents(const emboss::SketchFrame& frame) {
        for (int step = 0; step < kDirections; ++step) {
            const double angle = std::numbers::pi * step / kDirections;
            const GqGeVector3d along = frame.toWorld * GqGeVector3d(std::cos(angle), std::sin(angle), 0);
            directions_.insert(directions_.end(), {-along.normal(), along.normal()});
        }
    }

    /// Widens them by the entity's; false where it has none.
    bool add(const QRxENTITY& entity) {
        ObeVector<GqGePoint3d> points;
        get_entity_extrema(entity, directions_, points);
        if (points.size() != directions_.size()) return false;
        if (ranges_.empty())
            ranges_.assign(kDirections,
                           {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()});
        for (int step = 0; step < kDirections; ++step) {
            const GqGeVector3d& along = directions_[2 * step + 1];
            auto& [low, high] = ranges_[step];
            low = std::min(low, points[2 * step].asVector().dotProduct(along));
            high = std::max(high, points[2 * step + 1].asVector().dotProduct(along));
        }
        return true;
    }

    /// Whether, along one of the directions, the two keep more than `gap` apart; false while either has none.
    bool apart(const PlaneExtents& other, double gap) const {
        if (ranges_.empty() || other.ranges_.empty()) return false;
        for (int step = 0; step < kDirections; ++step) {
            const auto [low, high] = ranges_[step];
            const auto [otherLow, otherHigh] = other.ranges_[step];
            if (high < otherLow - gap || otherHigh + gap < low) return true;
        }
        return false;
    }

private:
    /// Across half a turn: 0 and 90 degrees give the box, 45 and 135 cut its corners.
    static constexpr int kDirections = 4;
    /// The opposite of each direction, then the direction.
    ObeVector<GqGeVector3d> directions_;
    std::vector<std::pair<double, double>> ranges_;
};

/// Fills the holes of the shell's planar faces that lie too far from the profiles to show in the preview.
/// The preview keeps of the thickened shell only what lies over the profiles, whose extents in the sketch
/// plane are `footprint`. Thickening moves a planar face straight along its normal by `depth`, so what a
/// hole takes away lies within `depth` of it: a hole that, seen along the sketch normal, stands more than
/// twice that from the profiles' outline, and whose edges no other face of the shell shares (so that no side
/// face rises from them but the hole's own rim), changes nothing that the preview keeps. On a drilled plate
/// these are most of the holes of its top and bottom, each of which the thickening would otherwise carry
/// through. Where the holes cannot be taken out the shell stays as it is.
void fill_far_holes(const QRxBODY& shell, const emboss::SketchFrame& frame, const PlaneExtents& footprint,
                    double depth) {
    const double reach = 2 * std::abs(depth) + get_resabs();
    const auto unshared = [](const QRxLOOP& loop) {
        const ObeVector<QRxCOEDGE> coedges = coedges_of(loop);
        return !coedges.empty() && std::ranges::all_of(coedges, [](const QRxCOEDGE& coedge) {
            return get_partner_coedge(coedge).IsNULL();
        });
    };
    ObeVector<QRxLOOP> loops;
    get_all_loops(shell, loops);
    std::vector<int> far;
    for (std::size_t index = 0; index < loops.size(); ++index) {
        const QRxLOOP& loop = loops[index];
        const QRxFACE face = get_face(loop);
        if (get_loop(face) == loop || !is_PlanarFace(face) || !unshared(loop)) continue;
        PlaneExtents hole(frame);
        if (hole.add(loop) && hole.apart(footprint, reach)) far.push_back(static_cast<int>(index));
    }
    delete_loops(shell, far).IsOk();
}

/// Ends a preview: the messages that it posted go.
struct PreviewScope {
    HuxResultMessageParent messages;
    void abort() { messages.AbortMessages(); }
};

}  // namespace

BBox GetWireSetBBox(const ObeVector<QRxBODY>& wires, ObeRef<QRxPartition> /*partition*/) {
    BBox box;
    for (const QRxBODY& wire : wires) box.extend(get_entity_box(wire));
    return box;
}

double EvaluateExtrudeDist(const ObeVector<QRxBODY>& wires, const QRxBODY& body) {
    const QRxSetActivePartition scope(body);
    BBox box = GetWireSetBBox(wires, {});
    box.extend(get_entity_box(body));
    return box.isEmpty() ? 0.0 : (box.maximum - box.minimum).length();
}

double EvaluateExtrudeDist(const ObeVector<QRxBODY>& wires, const QRxBODY& body, long version, bool& inside) {
    const QRxSetActivePartition scope(body);
    const double distance = EvaluateExtrudeDist(wires, body);
    ObeVector<GqGePoint3d> probes;
    if (version < kFirstVersionProbingOrientedBoxes) {
        const BBox box = emboss::sorted(GetWireSetBBox(wires, {}));
        probes = {box.minimum, box.minimum, box.maximum};
    } else {
        const double resabs = get_resabs();
        for (const QRxBODY& wire : wires) {
            BBox box;
            GqGeMatrix3d frame;
            if (!get_entity_oriented_box(wire, box, frame)) continue;
            box = emboss::sorted(box);
            ObeVector<GqGePoint3d> points{box.centre(), box.minimum, box.maximum};
            for (int axis = 0; axis < 3; ++axis) {
                if (box.maximum[axis] - box.minimum[axis] <= resabs) continue;
                GqGePoint3d point = box.minimum;
                point[axis] = box.maximum[axis];
                points.push_back(point);
            }
            for (GqGePoint3d& point : points) probes.push_back(point.transformBy(frame));
        }
    }
    for (const GqGePoint3d& probe : probes) {
        if (point_body_containment(probe, body) == PointBodyContainment::kInside) {
            inside = true;
            break;
        }
    }
    return distance;
}

bool box_intersects_box_with_tol(BBox first, BBox second, double tolerance) {
    first = emboss::sorted(first);
    second = emboss::sorted(second);
    const GqGeVector3d extent = first.maximum - first.minimum;
    if (extent.x <= tolerance && extent.y <= tolerance && extent.z <= tolerance) return false;
    for (int axis = 0; axis < 3; ++axis) {
        if (first.maximum[axis] < second.minimum[axis] - tolerance ||
            second.maximum[axis] + tolerance < first.minimum[axis]) {
            return false;
        }
    }
    return true;
}

BBox get_body_bounding_box(const QRxBODY& body, const GqGePlane& plane) {
    const QRxSetActivePartition scope(body);
    GqGePoint3d origin;
    GqGeVector3d uAxis, vAxis;
    plane.getCoordSystem(origin, uAxis, vAxis);
    ENTITY_LIST entities;
    if (body.IsNotNULL()) entities.add(xqrx::GetPointer(static_cast<const QRxENTITY&>(body)));
    VEK::position low, high;
    const VEK::outcome found = KAPI_LEGACY::get_coord_system_bounding_box(
        entities, to_kernel(origin), to_kernel(origin + uAxis), to_kernel(origin + vAxis), low, high);
    if (!found.ok()) return {GqGePoint3d(), GqGePoint3d()};
    BBox box;
    box.extend(GqGePoint3d(low.x(), low.y(), low.z())).extend(GqGePoint3d(high.x(), high.y(), high.z()));
    return box;
}

HuxResult build_intersection_emboss_body(const GqGePlane& plane, double depth, const QRxBODY& part,
                                         const QRxBODY& tool) {
    const QRxSetActivePartition scope(part);
    VEK::outcome result;
    VEK::BODY* blank = GetPointer(part);
    selective_boolean_intersection_emboss(result, &blank, GetPointer(tool), to_kernel(plane.pointOnPlane()),
                                          VEK::normalise(to_kernel(plane.normal())), depth);
    return result_from_outcome(result);
}

HuxResult build_intersection_emboss_body_inner_loops(const GqGePlane& plane, double depth,
                                                     const QRxBODY& part, const QRxBODY& tool, bool flip) {
    const QRxSetActivePartition scope(part);
    VEK::outcome result;
    VEK::BODY* blank = GetPointer(part);
    selective_boolean_intersection_emboss_inner_loops(result, &blank, GetPointer(tool),
                                                      to_kernel(plane.pointOnPlane()),
                                                      VEK::normalise(to_kernel(plane.normal())), depth, flip);
    return result_from_outcome(result);
}

void emboss_preview_util1(const QRxBODY& body, const QRxBODY& profile, const GqGeVector3d& direction,
                          double depth, bool alongNormal, ObeRef<QRxPartition> partition, QRxBODY& preview) {
    PreviewScope run;
    const QRxSetActivePartition scope(partition);
    preview = QRxBODY();
    const double distance = EvaluateExtrudeDist({profile}, body);
    if (get_resabs() >= distance) return;
    const GqGeVector3d reach = direction * distance;
    const ObeVector<QRxFACE> profileFaces = faces_of(profile);
    if (profileFaces.empty()) return;
    const GqGePoint3d root = plane_point(profileFaces.front());
    const GqGeVector3d normal = plane_normal(profileFaces.front());
    const bool forward = normal.dotProduct(direction) >= 0;

    QRxBODY tool;
    for (const QRxFACE& face : profileFaces) {
        QRxBODY sheet;
        if (!make_sheet_from_face(scratch(), face, sheet).IsOk() || sheet.IsNULL()) continue;
        if (!thicken_body(sheet, distance, false, forward, true, true).IsOk()) return run.abort();
        if (tool.IsNULL()) {
            tool = sheet;
        } else {
            combine(sheet, tool, true);
        }
    }
    if (tool.IsNULL()) return;
    ObeVector<QRxFACE> front, back;
    emboss::get_faces_on_plane(tool, GqGePlane(root, normal), front);
    emboss::get_faces_on_plane(tool, GqGePlane(root + reach, normal), back);
    for (const QRxFACE& face : front) CreateExtentAttrib(face, FrontExtentEntity);
    for (const QRxFACE& face : back) CreateExtentAttrib(face, BackExtentEntity);

    QRxBODY cut, whole;
    copy_body(body, cut, scratch(), true, true);
    std::vector<emboss::FrontFace> found;
    if (!emboss::front_faces(cut, tool, found).IsOk()) return run.abort();
    copy_body(body, whole, scratch(), true, true);
    QRxFaceSet reached;
    const emboss::FacesWithBoxes candidates(whole);
    for (const emboss::FrontFace& front : found) candidates.add_met(front.face, reached, front.met);

    if (!stitched_sheets(reached, partition, preview).IsOk()) return run.abort();
    if (preview.IsNULL()) return;
    // The profile solid is a prism along the sketch normal only where every profile face lies square to it.
    if (std::ranges::all_of(profileFaces,
                            [&](const QRxFACE& face) { return plane_normal(face).isParallelTo(normal); })) {
        emboss::SketchFrame frame{GqGePlane(root, normal), {}, {}};
        frame.toPlane.setToWorldToPlane(frame.plane);
        frame.toWorld.setToPlaneToWorld(frame.plane);
        PlaneExtents footprint(frame);
        if (footprint.add(profile)) fill_far_holes(preview, frame, footprint, depth);
    }
    if (!thicken_body(preview, depth, false, alongNormal, true, true).IsOk()) return run.abort();

    QRxBODY solid;
    for (const QRxFACE& face : profileFaces) {
        QRxBODY sheet;
        if (!make_sheet_from_face(partition, face, sheet).IsOk() || sheet.IsNULL()) continue;
        if (!thicken_body(sheet, 2 * distance, true, true, true, true).IsOk()) return run.abort();
        if (solid.IsNULL()) {
            solid = sheet;
        } else {
            combine(sheet, solid, true);
        }
    }
    bool changed = false;
    if (solid.IsNotNULL()) intersect(solid, preview, changed, false, false, false, true);
}

void emboss_preview_util(const QRxBODY& body, const ObeVector<QRxBODY>& wires,
                         const std::vector<bool>& uniteFlags, const GqGeVector3d& direction, double depth,
                         bool alongNormal, ObeRef<QRxPartition> partition, QRxBODY& preview) {
    if (wires.empty()) return;
    PreviewScope run;
    const QRxSetActivePartition scope(partition);
    const double distance = EvaluateExtrudeDist(wires, body);
    if (get_resabs() >= distance) return;

    // The shell is made of copies of the faces, so those of a copy of the part serve as well as its own. Such
    // a copy fills the holes that stay clear of the box of all that the preview keeps (the profiles' solid,
    // the distance to either side of the sketch plane) and of all that can reach it: as `fill_far_holes`
    // says, nothing farther than twice the depth. Those are left out of the shell, as that would fill them.
    const emboss::SketchFrame frame = emboss::sketch_frame_of(wires);
    BBox kept;
    {
        const BBox profiles = GetWireSetBBox(wires, {});
        const GqGeVector3d across = frame.plane.normal() * distance;
        const GqGeVector3d reach(1, 1, 1);
        const double margin = 2 * std::abs(depth) + get_resabs();
        for (const double side : {-1.0, 1.0}) {
            kept.extend(profiles.minimum + across * side - reach * margin);
            kept.extend(profiles.maximum + across * side + reach * margin);
        }
    }
    QRxFaceSet reached;
    QRxBODY near;
    if (!emboss::reached_faces(body, wires, direction, depth, distance, scratch(), /*whole=*/false, kept,
                               reached, near)
             .IsOk()) {
        return run.abort();
    }
    QRxBODY shell;
    const HuxResult stitched = stitched_sheets(reached, partition, shell);
    delete_entity(near);
    if (!stitched.IsOk()) return run.abort();
    if (shell.IsNULL()) return;
    PlaneExtents footprint(frame);
    if (std::ranges::all_of(wires, [&](const QRxBODY& wire) { return footprint.add(wire); }))
        fill_far_holes(shell, frame, footprint, depth);
    if (!thicken_body(shell, depth, false, alongNormal, true, true).IsOk()) return run.abort();

    for (std::size_t i = 0; i < wires.size(); ++i) {
        ObeVector<QRxFACE> covers;
        cover_wires(wires[i], QRxsurface(), covers);
        if (!thicken_body(wires[i], 2 * distance, true, true, true, true).IsOk()) return run.abort();
        if (i == 0) {
            preview = wires[i];
        } else if (!combine(wires[i], preview, unites(uniteFlags, i)).IsOk()) {
            return run.abort();
        }
    }
    bool changed = false;
    if (!intersect(shell, preview, changed, false, false, false, true).IsOk()) run.abort();
}

void emboss_preview_util_cap_with_plane(const QRxBODY& body, ObeVector<QRxBODY> wires,
                                        std::vector<bool> uniteFlags, GqGeVector3d direction, double depth,
                                        double draftAngle, bool keepOrientation,
                                        ObeRef<QRxPartition> partition, QRxBODY& preview) {
    if (wires.empty()) return;
    PreviewScope run;
    const QRxSetActivePartition scope(partition);
    const double distance = EvaluateExtrudeDist(wires, body);
    if (get_resabs() >= distance) return;

    copy_body(body, preview, partition, true, true);
    QRxFaceSet reached;
    if (!find_intersecting_faces_raycast(preview, wires, direction, depth, scratch(), reached, 0, QRxBODY())
             .IsOk()) {
        return run.abort();
    }
    if (reached.empty()) return;
    QRxBODY rectangle;
    if (!make_wires_box_rectangular_body(wires, partition, rectangle).IsOk()) return run.abort();
    ObeVector<QRxFACE> cap;
    cover_wires(rectangle, QRxsurface(), cap);
    QRxBODY sides;
    if (!make_sheet_body_from_wires(wires, uniteFlags, direction * distance, draftAngle, sides).IsOk()) {
        return run.abort();
    }
    if (!keepOrientation) {
        reverse_body(sides);
        reverse_body(rectangle);
    }
    QRxReplaceFace replace;
    replace.SetPartition(partition);
    replace.SetBlankBody(preview);
    ObeVector<QRxFACE> outgoing(reached.begin(), reached.end());
    ObeVector<QRxFACE> sideFaces = faces_of(sides);
    replace.AddOutgoingFaces(outgoing);
    replace.AddIncomingFaces(cap);
    replace.AddSideFaces(sideFaces);
    replace.IgnoreUnconsumedOriginalFaces();
    replace.UseAlternateLogic(QRxReplaceFace::kStandardLogic);
    if (!replace
             .ReplaceFacesPhase1(cap, outgoing, sideFaces, preview, partition, 1,
                                 QRxReplaceFace::kStandardLogic)
             .IsOk() ||
        !replace.ReplaceFacesPhase2(partition).IsOk()) {
        run.abort();
    }
}

void emboss_preview_util_wrap_thicken(const QRxBODY& wire, QRxBODY& body, QRxFACE& face,
                                      double /*thickness*/) {
    PreviewScope run;
    ObeVector<QRxCOEDGE> coedges;
    get_all_coedges(wire, coedges);
    if (coedges.empty()) return;
    QRxBODY copy;
    QRxENTITY faceCopy;
    copy_body(body, copy, scratch(), true, true);
    copy_single_ent(face, faceCopy, GqGeMatrix3d(), scratch());
    if (copy.IsNotNULL()) selectively_imprint_wirebody(wire, copy, false, false, 0.01);
}

HuxResult make_sheet_body_from_wires(ObeVector<QRxBODY> wires, std::vector<bool> uniteFlags,
                                     GqGeVector3d vector, double draftAngle, QRxBODY& sheet) {
    SweepOptions options;
    if (!is_valid_draft_angle(draftAngle)) return kBadDraftAngle;
    options.set_draft_angle(draftAngle);
    sheet = QRxBODY();
    for (std::size_t i = 0; i < wires.size(); ++i) {
        BODY* swept = nullptr;
        HUX_RETURN_UNLESS_OK(extrude_by_vector(
            xqrx::GetPointer(static_cast<const QRxENTITY&>(get_wire(wires[i]))), vector, options, swept));
        if (sheet.IsNULL()) {
            sheet = wires[i];
        } else {
            HUX_RETURN_UNLESS_OK(combine(wires[i], sheet, unites(uniteFlags, i)));
        }
    }
    return {};
}

HuxResult make_wires_box_rectangular_body(ObeVector<QRxBODY> wires, ObeRef<QRxPartition> partition,
                                          QRxBODY& rectangle) {
    rectangle = QRxBODY();
    if (wires.empty()) return {};
    const QRxSetActivePartition scope(partition);
    const emboss::SketchFrame frame = emboss::sketch_frame_of(wires);
    // The wires' box in the sketch plane's own frame, whose corners lie on the plane however it is tilted.
    const BBox box = emboss::flattened(emboss::box_in_frame(wires, frame));
    ObeVector<GqGePoint3d> corners{
        box.minimum, {box.minimum.x, box.maximum.y, 0}, box.maximum, {box.maximum.x, box.minimum.y, 0}};
    for (GqGePoint3d& corner : corners) corner.transformBy(frame.toWorld);
    return emboss::build_closed_polygon(corners, partition, rectangle);
}

}  // namespace qrx
