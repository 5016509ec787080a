/*
 * Works out which faces of a body an emboss reaches. reached_faces builds a prism over the
 * sketch's wires, cuts a reduced copy of the body with it and collects the faces met into the
 * caller's set. Numbers tie the steps together: front_faces writes an index on each nearby face as
 * an attribute and reads the indices back from the pieces after the cut, and FacesWithBoxes turns
 * them into faces of the returned copy, or intersects face by face where the descent is lost. The
 * other functions supply sketch frames, boxes, wires, sheets and a containment test.
 */
#include "qrx/profiles/detail/emboss.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/gqge/line3d.h"
#include "platform/vek/api/copy.h"
#include "qrx/analysis/mass/massProperties.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/attributes/operationMarks.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/geometryValues.h"
#include "qrx/construction/intersections.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/construction/wires.h"
#include "qrx/graphs/detail/cellAccess.h"
#include "qrx/profiles/embossPreviews.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/predicates.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/deletion.h"
#include "qrx/session/partitionLookup.h"

namespace qrx::emboss {
namespace {

struct StatusRow {
    ExtentSelectionStatus status;
    HuxError error;
};

constexpr StatusRow kFrontCellErrors[] = {
    {kNoToolCells, {kSource, 0xE0120147, 44}}, {kNoFrontCell, {kSource, 0xE01200FA, 50}},
    {kNoBackCell, {kSource, 0xE01200FB, 53}},  {kNoFromCell, {kSource, 0xE01200FC, 56}},
    {kNoToCell, {kSource, 0xE01200FD, 59}},    {kBadSelection, {kSource, 0xE01200FE, 62}},
};

}  // namespace

HuxResult build_closed_polygon(const ObeVector<GqGePoint3d>& corners, ObeRef<QRxPartition> partition,
                               QRxBODY& wire) {
    std::vector<std::unique_ptr<GqGeLine3d>> lines;
    ObeVector<GqGeCurve3d*> curves;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // Joins each corner to the next and the last to the first: with 4 corners, i = 3 takes (3
        // + 1) % 4 = 0. The curves are bare pointers into `lines`, which must therefore live until
        // build_wire has returned.
        lines.push_back(std::make_unique<GqGeLine3d>(corners[i], corners[(i + 1) % corners.size()]));
        curves.push_back(lines.back().get());
    }
    return build_wire(true, corners, curves, wire, partition);
}

SketchFrame sketch_frame_of(const ObeVector<QRxBODY>& wires) {
    GqGePoint3d point;
    GqGeVector3d normal = GqGeVector3d::kZAxis;
    // Only the first wire sets the plane, so the others are expected to lie in it too; without
    // wires the frame is the default point with the z axis as its normal.
    if (!wires.empty()) wire_plane_pr(get_wire(wires.front()), point, normal);
    SketchFrame frame{GqGePlane(point, normal), {}, {}};
    frame.toWorld.setToPlaneToWorld(frame.plane);
    frame.toPlane.setToWorldToPlane(frame.plane);
    return frame;
}

BBox sorted(const BBox& box) {
    // An empty box comes out as a single point at the origin, so a caller that must tell the two
    // apart has to ask isEmpty beforehand.
    if (box.isEmpty()) return {GqGePoint3d(), GqGePoint3d()};
    BBox result;
    for (int axis = 0; axis < 3; ++axis) {
        result.minimum[axis] = std::min(box.minimum[axis], box.maximum[axis]);
        result.maximum[axis] = std::max(box.minimum[axis], box.maximum[axis]);
    }
    return result;
}

BBox flattened(const BBox& box) {
    BBox result = sorted(box);
    result.minimum.z = result.maximum.z = 0;
    return result;
}

BBox box_in_frame(const QRxENTITY& entity, const SketchFrame& frame) {
    BBox box;
    GqGePoint3d low, high;
    if (get_aligned_entity_minmax(entity, frame.toPlane, low, high)) box.extend(low).extend(high);
    return box;
}

BBox box_in_frame(const ObeVector<QRxBODY>& entities, const SketchFrame& frame) {
    BBox box;
    for (const QRxBODY& entity : entities) box.extend(box_in_frame(entity, frame));
    return box;
}

FacesWithBoxes::FacesWithBoxes(const QRxBODY& body) : faces_(faces_of(body)), boxes_(faces_.size()) {}

void FacesWithBoxes::add_met(const QRxFACE& face, QRxFaceSet& faces,
                             const std::optional<std::vector<std::size_t>>& known) const {
    if (known) {
        // A face that the intersection would find nothing on, such as a whole ball, is met all the same.
        for (std::size_t index = 0; index < faces_.size(); ++index) {
            // The indices count in the order of faces_of for the body given to the constructor, so
            // they hold only if front_faces numbered its faces in that same order.
            if (std::ranges::count(*known, index)) faces.insert(faces_[index]);
        }
        return;
    }
    const BBox near = get_entity_box(face);
    const double resabs = get_resabs();
    const auto apart = [&](const BBox& box) {
        // An empty box proves nothing, so such a pair goes on to the intersection. Otherwise a gap
        // wider than resabs along one axis is enough to skip the pair.
        if (near.isEmpty() || box.isEmpty()) return false;
        for (int axis = 0; axis < 3; ++axis) {
            if (box.maximum[axis] < near.minimum[axis] - resabs ||
                near.maximum[axis] + resabs < box.minimum[axis]) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t index = 0; index < faces_.size(); ++index) {
        const QRxFACE& other = faces_[index];
        if (!boxes_[index]) boxes_[index] = get_entity_box(other);
        const BBox& box = *boxes_[index];
        // A member already in the set would only be inserted again; on a drilled plate its big faces are
        // what makes an intersection dear.
        if (apart(box) || faces.find(other) != faces.end()) continue;
        QRxBODY wire;
        intersect_Face_Face(face, other, wire, true);
        if (wire.IsNotNULL()) faces.insert(other);
    }
}

HuxResult front_cell_result(ExtentSelectionStatus status) {
    for (const StatusRow& row : kFrontCellErrors) {
        if (row.status == status) return row.error;
    }
    // A status that has no row counts as success, so a new failure status needs a row of its own
    // above.
    return {};
}

HuxResult reached_faces(const QRxBODY& body, const ObeVector<QRxBODY>& wires, const GqGeVector3d& direction,
                        double margin, double length, ObeRef<QRxPartition> partition, bool whole,
                        const BBox& kept, QRxFaceSet& faces, QRxBODY& copy) {
    copy = QRxBODY();
    if (wires.empty()) return {};
    const QRxSetActivePartition scope(partition);
    QRxBODY tool;
    HUX_RETURN_UNLESS_OK(make_emboss_tool_prism(wires, direction * length, margin, partition, tool));
    // The cut needs nothing of the holes that stay clear of the tool: it works on a copy that fills them.
    QRxBODY near;
    KAPI_COPY copier;
    BBox zone = get_entity_box(tool);
    // Here the reduced copy itself is handed back, so the zone must also cover `kept`; in whole
    // mode the caller gets a full copy and the tool's box is enough.
    if (!whole) zone.extend(kept);
    HUX_RETURN_UNLESS_OK(copy_body_near(copier, body, zone, near, partition));
    QRxBODY cut = near;
    std::vector<std::size_t> numbers;
    if (whole) {
        // The cut's faces are numbered as the body's, whose copy they then name.
        std::unordered_map<const VEK::ENTITY*, std::size_t> number_of_copy;
        const ObeVector<QRxFACE> own = faces_of(body);
        for (std::size_t index = 0; index < own.size(); ++index)
            number_of_copy.emplace(copier.get_copy(xqrx::GetPointer(own[index])), index);
        for (const QRxFACE& face : faces_of(near)) {
            const auto number = number_of_copy.find(xqrx::GetPointer(face));
            // If the third face of `near` was copied from face 7 of the body, numbers[2] is 7. A
            // face that is no copy of a body face gets kUnnumbered, and front_faces then leaves it
            // unmarked.
            numbers.push_back(number == number_of_copy.end() ? kUnnumbered : number->second);
        }
        HUX_RETURN_UNLESS_OK(copy_body(body, copy, partition, true, true));
    } else {
        copy = near;
        // The cut runs on a second copy so that the returned one stays uncut. `numbers` stays
        // empty, so a face's own index serves, which relies on both copies listing their faces in
        // the same order.
        HUX_RETURN_UNLESS_OK(copy_body(near, cut, partition, true, true));
    }
    std::vector<FrontFace> found;
    HUX_RETURN_UNLESS_OK(front_faces(cut, tool, found, numbers));
    // The candidates come from the uncut copy, so the set receives its whole faces and not the
    // pieces that the cut left.
    const FacesWithBoxes candidates(copy);
    for (const FrontFace& front : found) candidates.add_met(front.face, faces, front.met);
    delete_entity(cut);
    return {};
}

HuxResult front_faces(const QRxBODY& blank, const QRxBODY& tool, std::vector<FrontFace>& found,
                      const std::vector<std::size_t>& numbers) {
    // Each face near the tool carries its index through the cut, to every piece of it. Near enough is within
    // the kernel's fit tolerance, more than any edge that such a face shares with one in the tool can stray.
    static constexpr const char* kOrigin = "qrx emboss origin";
    constexpr double kNear = 1e-3;
    const BBox reach = get_entity_box(tool);
    const ObeVector<QRxFACE> original = faces_of(blank);
    for (std::size_t index = 0; index < original.size(); ++index) {
        const BBox box = get_entity_box(original[index]);
        // A face that is not marked, or could not be, is not known below, and is intersected instead.
        if (!box.isEmpty() && !reach.isEmpty() && box_intersects_box_with_tol(box, reach, kNear)) {
            const std::size_t number = numbers.empty() ? index : numbers.at(index);
            if (number == kUnnumbered) continue;
            // Split gives the number to the pieces and merge keeps all numbers, so one face may
            // carry several: a face merged from 2 and 5 holds both. The result of marking is
            // dropped, because a face without its mark merely counts as unknown below.
            CreateGenericIntAttributeWithActions(original[index], kOrigin, static_cast<int>(number),
                                                 /*split=*/2, /*merge=*/4, /*transform=*/1, /*copy=*/2,
                                                 PartitionOf(blank))
                .IsOk();
        }
    }
    ObeVector<QRxFACE> faces;
    {
        const QRxSetActivePartition scope(PartitionOf(blank));
        HUX_RETURN_UNLESS_OK(front_cell_result(
            find_blank_faces_at_front_cells(xqrx::GetPointer(blank), xqrx::GetPointer(tool), faces)));
    }
    // False for a face of the blank whose descent is lost.
    const auto add_origins = [](const QRxFACE& face, std::vector<std::size_t>& indices) {
        std::vector<int> values;
        GetGenericIntAttributeValues(face, kOrigin, values);
        for (const int value : values) {
            if (value >= 0 && !std::ranges::count(indices, static_cast<std::size_t>(value)))
                indices.push_back(static_cast<std::size_t>(value));
        }
        // A face without numbers still passes if it does not bear the blank's label, as it then
        // has no face of the blank to name.
        return !values.empty() || !detail::has_label(xqrx::GetPointer(face), detail::kBlankLabel);
    };
    for (const QRxFACE& face : faces) {
        std::vector<std::size_t> met;
        // The front face itself must yield at least one index. Its neighbours are asked too, so
        // that the blank's faces around it count as met; one neighbour of lost descent makes the
        // whole list unusable and sends add_met to its intersections.
        bool known = add_origins(face, met) && !met.empty();
        ObeVector<QRxFACE> neighbours;
        if (known) get_all_adjacent_faces(face, neighbours);
        for (const QRxFACE& neighbour : neighbours) known = add_origins(neighbour, met) && known;
        found.push_back({face, known ? std::optional(std::move(met)) : std::nullopt});
    }
    return {};
}

void get_faces_on_plane(const QRxBODY& body, const GqGePlane& plane, ObeVector<QRxFACE>& faces) {
    for (const QRxFACE& face : faces_of(body)) {
        if (is_PlanarFace(face) && make_plane(get_surface_equation(face), false).isCoplanarTo(plane)) {
            faces.push_back(face);
        }
    }
}

HuxResult make_emboss_tool_prism(const ObeVector<QRxBODY>& wires, const GqGeVector3d& vector, double margin,
                                 ObeRef<QRxPartition> partition, QRxBODY& tool) {
    const QRxSetActivePartition scope(partition);
    const SketchFrame frame = sketch_frame_of(wires);
    const GqGePoint3d root = frame.plane.pointOnPlane();
    const GqGeVector3d normal = frame.plane.normal();
    // The box in the sketch plane's own frame keeps its corners on a tilted plane.
    const BBox box = flattened(box_in_frame(wires, frame));
    // Moves the start of the prism back by resabs against the sweep, so that its front face does
    // not lie exactly in the sketch plane.
    const GqGeVector3d back = vector.normal() * -get_resabs();
    // Two corners stay on the box and two move outwards: a box from (0, 0) to (10, 10) with margin
    // 1 gives (0, 0), (-1, 11), (10, 10) and (11, -1), a quadrilateral that still holds the whole
    // box.
    ObeVector<GqGePoint3d> corners{box.minimum,
                                   {box.minimum.x - margin, box.maximum.y + margin, 0},
                                   box.maximum,
                                   {box.maximum.x + margin, box.minimum.y - margin, 0}};
    for (GqGePoint3d& corner : corners) corner.transformBy(frame.toWorld) += back;
    HUX_RETURN_UNLESS_OK(build_closed_polygon(corners, partition, tool));
    if (const HuxResult swept = sweep_profile_vec(tool, vector, 0.0); !swept.IsOk()) {
        delete_entity(tool);
        tool = QRxBODY();
        return swept;
    }
    ObeVector<QRxFACE> front, far;
    // Both planes carry the same shift as the corners, so the end faces are looked up where the
    // sweep put them. The labels then tell the tool's start from its far end.
    get_faces_on_plane(tool, GqGePlane(root + back, normal), front);
    get_faces_on_plane(tool, GqGePlane(root + vector + back, normal), far);
    for (const QRxFACE& face : front) CreateExtentAttrib(face, FrontExtentEntity);
    for (const QRxFACE& face : far) CreateExtentAttrib(face, BackExtentEntity);
    return {};
}

void make_box_rectangle_sheet(const BBox& box, ObeRef<QRxPartition> partition, QRxBODY& sheet) {
    const BBox corners = box.isEmpty() ? BBox{GqGePoint3d(), GqGePoint3d()} : box;
    // Expects a box flattened to z = 0, since two of the corners take their z from the box and the
    // other two are given 0.
    const ObeVector<GqGePoint3d> points{corners.minimum,
                                        {corners.maximum.x, corners.minimum.y, 0},
                                        corners.maximum,
                                        {corners.minimum.x, corners.maximum.y, 0}};
    std::vector<std::unique_ptr<GqGeLineSeg3d>> segments;
    ObeVector<GqGeCurve3d*> curves;
    for (std::size_t i = 0; i < points.size(); ++i) {
        segments.push_back(std::make_unique<GqGeLineSeg3d>(points[i], points[(i + 1) % points.size()]));
        curves.push_back(segments.back().get());
    }
    if (!build_wire(true, points, curves, sheet, partition).IsOk()) return;
    make_body_2d(sheet);
    ObeVector<QRxFACE> faces;
    cover_wires(sheet, QRxsurface(), faces);
}

PlanarWireBodyContainment planar_containment_of_copies(const QRxBODY& first, const QRxBODY& second) {
    const ObeRef<QRxPartition> partition = PartitionOf(first);
    const QRxSetActivePartition scope(partition);
    QRxBODY a, b;
    // Both copies go into the first body's partition, and the test gets only the copies, so
    // nothing it does to its arguments touches the bodies passed in.
    copy_body(first, a, partition, true, true);
    copy_body(second, b, partition, true, true);
    const PlanarWireBodyContainment containment = IsPlanarWireBodyContained(a, b);
    delete_entity(b);
    return containment;
}

}  // namespace qrx::emboss
