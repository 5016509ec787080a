/*
 * Cuts a weld's tool body down to the part that belongs to the weld, and builds the sheets and
 * trimmers used for cutting. The trims against components and between two planes share one
 * pattern: stage 1 of the selective boolean splits the tool into a graph of cells, some cells are
 * chosen, and stage 2 keeps those. Against components the choice reads the marks on the cells'
 * faces, so these must be in place beforehand; between planes it goes by position. The tool is
 * changed in place.
 */
#include "qrx/Shape/weldTrimming.h"

#include <algorithm>

#include "platform/gqge/extension/values.h"
#include "platform/hux/util.h"
#include "platform/vek/api/weld.h"
#include "platform/vek/geometry/surface.h"
#include "platform/vek/model/cellEntities.h"
#include "platform/vek/model/topology.h"
#include "qrx/Shape/intermittentWeld.h"
#include "qrx/Shape/weldTracking.h"
#include "qrx/attributes/genericAttribs.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/primitives.h"
#include "qrx/graphs/cellGraph.h"
#include "qrx/profiles/selectiveBoolean.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/modelerVersion.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/results.h"
#include "qrx/session/scratchPartitions.h"

using xqrx::GetPointer;

namespace qrx {
namespace {

constexpr const char* kSource = "weldutil";
constexpr HuxError kNoCells{kSource, 0xE0120153, 0};
// The same code as for an empty face list in the weld tracking functions.
constexpr HuxError kNoSheetFaces{kSource, 0xE0120161, 0};
constexpr HuxError kNoBody{kSource, 0xE0120132, 0};
constexpr HuxError kUnsorted{kSource, 0xE0120147, 0};
// Raised only by the wire trim; a null tool or component is no failure in
// `TrimToolBodyWithComponents`.
constexpr HuxError kNullBody{kSource, 0xE0120163, 0};
constexpr HuxError kNoDisk{kSource, 0xE012016F, 0};
constexpr HuxError kNotParallel{kSource, 0xE0120152, 0};
constexpr HuxError kNoFromToDisk{kSource, 0xE01201F3, 0};

/// The weld version from which component faces become sheets, more cells stay and trimmers also stand
/// across the path.
constexpr int kSheetVersion = 22;

bool has(const QRxFACE& face, WeldName name) { return get_generic_info_attrib(face, weld_name(name)); }

/// Unites `tool` into `blank` with the options the weld code always uses.
HuxResult united(const QRxBODY& tool, const QRxBODY& blank) {
    bool changed = false;
    return unite(tool, blank, changed, false, false, false, true);
}

ObeVector<QRxENTITY> cells_of(const QRxCellGraph& graph) {
    ObeVector<QRxENTITY> cells;
    graph.get_cells(cells, false);
    return cells;
}

/// The sheets of the component faces, united into one double-sided body; null where there are none.
HuxResult component_sheets(const QRxBODY& component, const QRxBODY& tool, bool oneComponent, bool second,
                           QRxAttributeStripper* stripper, QRxBODY& sheets) {
    ObeVector<QRxFACE> faces;
    get_all_faces(component, faces);
    ObeVector<QRxFACE> picked;
    for (const QRxFACE& face : faces) {
        const bool first = doesEntityContainComponentAttribute(face, 1);
        const bool other = doesEntityContainComponentAttribute(face, 2);
        // `second` counts only with `oneComponent`; otherwise faces of either component are taken.
        const bool wanted = oneComponent ? (second ? other : first) : first || other;
        if (wanted && std::ranges::find(picked, face) == picked.end()) picked.push_back(face);
    }
    for (const QRxFACE& face : picked) {
        QRxBODY sheet;
        // The sheets are made in the tool's partition, not the component's, because they end up in
        // the body that cuts the tool.
        HUX_RETURN_UNLESS_OK(make_sheet_from_faces({face}, sheet, PartitionOf(tool)));
        if (stripper) stripper->StripAttributesFromSheet(sheet);
        // The first sheet becomes the body into which the later ones are united.
        if (sheets.IsNULL()) {
            sheets = sheet;
        } else {
            HUX_RETURN_UNLESS_OK(united(sheet, sheets));
        }
    }
    return {};
}

// Each centre lies on its own plane. The directions are not normalised: planes 10 apart give
// vectors of length 10.
struct Frame {
    GqGePoint3d fromCentre;
    GqGeVector3d fromDirection;
    GqGePoint3d toCentre;
    GqGeVector3d toDirection;
};

GqGePoint3d projected(const GqGePoint3d& point, const GqGePlane& plane) {
    // Normalised so that the dot product is a true distance. For the point (3, 4, 7) and the plane
    // z = 2 it is 5, which gives (3, 4, 2).
    const GqGeVector3d normal = plane.normal().normal();
    return point - normal * (point - plane.pointOnPlane()).dotProduct(normal);
}

/// Where the from and to sheets stand, and which way each faces.
Frame ComputeFromToFrame(const GqGePlane& from, const GqGePlane& to, const BBox& box, bool nonParallel) {
    // For parallel planes each direction points away from the other plane, whatever the planes'
    // own normals are. With from at z = 0 and to at z = 10, p1 - p2 is (0, 0, -10) and p2 - p1 is
    // (0, 0, 10), so what lies below both is the span from 0 to 10.
    const GqGePoint3d p1 = from.pointOnPlane();
    const GqGePoint3d p2 = projected(p1, to);
    const GqGeVector3d n1 = from.normal();
    const GqGeVector3d n2 = to.normal();
    Frame frame{{}, p1 - p2, {}, p2 - p1};
    // Between planes that are not parallel each sheet faces along its own normal: the line between the
    // projected points lies off the from plane, square ones included.
    if (nonParallel && !n1.isParallelTo(n2)) {
        // Here the caller's normals decide which side is below: to keep what lies between the
        // planes, both must point out of that span.
        frame.fromDirection = n1;
        frame.toDirection = n2;
    }
    const GqGePoint3d centre = box.isEmpty() ? GqGePoint3d() : box.centre();
    frame.fromCentre = projected(centre, from);
    frame.toCentre = projected(centre, to);
    return frame;
}

// The disk is centred on the projection of the box's centre, so half a diagonal already covers any
// section of the box, and four leave a wide margin. A box of 3 x 4 x 12 has a diagonal of 13 and
// gives a radius of 52.
double GetFromToDiskRadius(const BBox& box) { return 4.0 * (box.maximum - box.minimum).length(); }

HuxResult CheckFromToPlanesParallel(const GqGePlane& from, const GqGePlane& to) {
    return from.normal().normal().isParallelTo(to.normal().normal()) ? HuxResult() : HuxResult(kNotParallel);
}

/// The two disks of the from and to planes, as free faces.
HuxResult from_to_disks(const GqGePlane& from, const GqGePlane& to, const BBox& box, bool nonParallel,
                        ObeRef<QRxPartition> partition, QRxFACE& fromDisk, QRxFACE& toDisk) {
    // Only a caller that allows planes at an angle gets past this with such a pair; others fail
    // with 0xE0120152.
    if (!nonParallel) HUX_RETURN_UNLESS_OK(CheckFromToPlanesParallel(from, to));
    const Frame frame = ComputeFromToFrame(from, to, box, nonParallel);
    const double radius = GetFromToDiskRadius(box);
    fromDisk = make_planar_disk(frame.fromCentre, frame.fromDirection, radius, partition, false);
    if (fromDisk.IsNULL()) return kNoFromToDisk;
    toDisk = make_planar_disk(frame.toCentre, frame.toDirection, radius, partition, false);
    if (toDisk.IsNULL()) return kNoFromToDisk;
    return {};
}

/// The entities of `entities` wholly below the plane, reversed.
HuxResult below(const ENTITY_LIST& entities, const GqGePoint3d& root, const GqGeVector3d& direction,
                ENTITY_LIST& found) {
    ENTITY_LIST under;
    if (!KAPI_LEGACY::get_entities_below_plane(entities, GqGe::to_kernel(root),
                                               GqGe::to_kernel_unit(direction), under)
             .ok())
        return kUnsorted;
    // Walks from the end, so each call turns the order of the kernel's answer round. `found` is
    // added to, not cleared.
    for (auto it = under.end(); it != under.begin();) found.add(*--it);
    return {};
}

}  // namespace

void SelectToolBodyCells(QRxCellGraph graph, std::vector<QRxENTITY>& kept, int weldVersion,
                         ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    const bool later = weldVersion >= kSheetVersion;
    bool complete = false;
    // These run over the whole graph, not cell by cell.
    bool anyFirst = false;
    bool anySecond = false;
    bool anyTop = false;
    bool anySupport = false;
    for (const QRxENTITY& entity : cells_of(graph)) {
        VEK::CELL* cell = static_cast<VEK::CELL*>(GetPointer(entity));
        // Only solid cells can be kept; sheet cells of the graph are passed over.
        if (!is_CELL3D(cell) || graph.get_vertex_kind(cell, QRxCellGraph::kInTool) == 1) continue;
        ENTITY_LIST faces;
        get_cell_faces(cell, faces);
        bool c1 = false, c2 = false, top = false, support = false, cap = false, trim = false, foreign = false;
        bool rejected = false;
        for (VEK::ENTITY* entry : faces) {
            const QRxFACE face = xqrx::MakeCurrency(static_cast<VEK::FACE*>(entry));
            bool marked = false;
            // One unwanted face drops the whole cell, unless that face is also an end cap. What
            // earlier faces of the cell added to the whole-graph flags stays.
            if (has(face, WeldName::kUnwantedFace)) {
                if (!has(face, WeldName::kEndCapFace)) {
                    rejected = true;
                    break;
                }
                marked = true;
            }
            const auto take = [&](bool& flag, WeldName name, bool* seen) {
                // Once a flag is set for the cell, further faces with the same mark are not looked
                // at, and so do not set `marked`. The test for foreign faces below makes up for
                // that.
                if (flag) return;
                flag = has(face, name);
                if (flag) {
                    marked = true;
                    if (seen) *seen = true;
                }
            };
            take(c1, WeldName::kOrigComponent1, &anyFirst);
            take(c2, WeldName::kOrigComponent2, &anySecond);
            // The support mark is looked for only while the cell has no top face.
            if (!top) {
                take(top, WeldName::kTopFace, &anyTop);
                if (!top) take(support, WeldName::kSupportFace, &anySupport);
            }
            if (later) {
                take(cap, WeldName::kEndCapFace, nullptr);
                take(trim, WeldName::kOrigTrimFace, nullptr);
                if (!foreign && !marked) {
                    // A second face with a mark already found arrives here with `marked` false,
                    // and `HasWeldTrackingAttribute` keeps it from counting as foreign. A face
                    // with no tracking mark makes the cell foreign.
                    foreign = !(c1 || c2 || top || support || cap || trim) || !HasWeldTrackingAttribute(face);
                }
            }
        }
        if (rejected) continue;
        // Before version 22 a cell must touch both components and a top or support face. From 22
        // on one component with a top or support is enough, and so is a trim face with a component
        // or top face if no face is foreign. A cell with faces of component 1 and the top is thus
        // kept at 22 and dropped at 21.
        const bool keep = later ? ((c1 || c2) && (top || support)) || (!foreign && (c1 || c2 || top) && trim)
                                : c1 && c2 && (top || support);
        if (!keep) continue;
        kept.push_back(entity);
        // Tested only when a cell is kept, against the marks seen up to and including that cell.
        if (later && anyFirst && anySecond && (anyTop || anySupport)) complete = true;
    }
    // From version 22 on the choice is all or nothing. If component 2 is never met, even cells
    // already kept are given up, and `TrimToolBodyWithComponents` fails with 0xE0120153.
    if (later && !complete) kept.clear();
}

HuxResult TrimToolBodyWithComponents(QRxBODY& tool, QRxBODY& component, QRxBODY& cutting,
                                     bool useComponentSheets, int weldVersion, bool oneComponent,
                                     bool secondComponent, const QRxBODY& extraSheet,
                                     QRxAttributeStripper* stripper) {
    // Nothing to trim counts as success, and the tool stays as it is.
    if (tool.IsNULL() || component.IsNULL()) return {};
    const QRxSetActivePartition scope(tool);
    QRxCellGraph graph;
    QRxBODY cutter;
    if (!useComponentSheets) {
        if (cutting.IsNULL()) {
            // With no cutting body the component itself splits the tool. With one, the component
            // is first subtracted from the tool and the cutting body does the splitting.
            cutter = component;
        } else {
            bool changed = false;
            HUX_RETURN_UNLESS_OK(subtract(component, tool, changed, false, false, false, true));
            cutter = cutting;
        }
    } else {
        // Sheets are only ever added to a cutting body, so without one the tool is left untrimmed
        // and the call succeeds.
        if (cutting.IsNULL()) return {};
        if (weldVersion >= kSheetVersion) {
            QRxBODY sheets;
            HUX_RETURN_UNLESS_OK(
                component_sheets(component, tool, oneComponent, secondComponent, stripper, sheets));
            if (sheets.IsNotNULL()) {
                HUX_RETURN_UNLESS_OK(make_body_2d(sheets));
                ObeVector<QRxFACE> faces;
                get_all_faces(tool, faces);
                // `SelectToolBodyCells` reads component marks from the cells' faces. Marks left on
                // the tool's own faces would pass for contact with a component.
                for (const QRxFACE& face : faces) {
                    stripGenericAttributesOnEntByName(face, weld_name(WeldName::kOrigComponent1));
                    stripGenericAttributesOnEntByName(face, weld_name(WeldName::kOrigComponent2));
                }
                if (oneComponent) {
                    QRxBODY extra;
                    // The union gets a copy in the tool's partition, so the caller's sheet is not
                    // handed to the boolean.
                    HUX_RETURN_UNLESS_OK(copy_body(extraSheet, extra, PartitionOf(tool)));
                    HUX_RETURN_UNLESS_OK(make_body_2d(extra));
                    HUX_RETURN_UNLESS_OK(united(extra, cutting));
                }
                HUX_RETURN_UNLESS_OK(united(sheets, cutting));
            }
        }
        cutter = cutting;
    }
    HUX_RETURN_UNLESS_OK(selective_boolean_stage1(tool, cutter, graph));
    std::vector<QRxENTITY> kept;
    SelectToolBodyCells(graph, kept, weldVersion, PartitionOf(tool));
    // An empty choice must stop here, before stage 2 changes the tool.
    if (kept.empty()) return kNoCells;
    HUX_RETURN_UNLESS_OK(
        selective_boolean_stage2(tool, ObeVector<QRxENTITY>(kept.begin(), kept.end()), true));
    // With no modeler version set this is false, as for a release below 8, and the flag passed on
    // is true. From release 8 on it is false.
    const bool newKernel = QRxSetModelerVersionBase::IsModelerVersionSet() &&
                           QRxSetModelerVersionBase::ModelerVersion().release >= 8;
    regularise_entity(GetPointer(tool), !newKernel);
    return {};
}

HuxResult TrimToolBodyWithFromTo(const GqGePlane& from, const GqGePlane& to, QRxBODY& tool,
                                 QRxBODY& fromSheet, QRxBODY& toSheet, bool nonParallel) {
    const QRxSetActivePartition scope(tool);
    const Frame frame = ComputeFromToFrame(from, to, get_entity_box(tool), nonParallel);
    ObeVector<QRxFACE> faces;
    get_all_faces(fromSheet, faces);
    get_all_faces(toSheet, faces);
    if (faces.empty()) return kNoSheetFaces;
    // The marks go on before the union, so that the end faces which the sheets leave on the tool
    // can be told as caps.
    HUX_RETURN_UNLESS_OK(CreateGenericAttributesOnFrontAndBackFaces(faces));
    // Both sheets end up in `fromSheet`, which then splits the tool in a single stage 1.
    HUX_RETURN_UNLESS_OK(united(toSheet, fromSheet));
    if (tool.IsNULL() || fromSheet.IsNULL()) return kNoBody;
    QRxCellGraph graph;
    HUX_RETURN_UNLESS_OK(selective_boolean_stage1(tool, fromSheet, graph));

    ENTITY_LIST cells;
    for (const QRxENTITY& cell : cells_of(graph)) cells.add(GetPointer(cell));
    ENTITY_LIST underFrom;
    ENTITY_LIST underTo;
    {
        const QRxSetActivePartition scratch(QRxScratchPartition::GetScratchPartition());
        HUX_RETURN_UNLESS_OK(below(cells, frame.fromCentre, frame.fromDirection, underFrom));
        // The second query runs on the answer of the first, so only cells below both planes
        // remain.
        HUX_RETURN_UNLESS_OK(below(underFrom, frame.toCentre, frame.toDirection, underTo));
    }
    ENTITY_LIST kept;
    bool dropped = false;
    for (VEK::ENTITY* cell : underTo) {
        if (is_CELL2D(cell)) {
            dropped = true;
        } else {
            kept.add(cell);
        }
    }
    if (kept.empty()) return kNoCells;
    ENTITY_LIST ordered;
    // Cells of dimension two are left out of the choice, and their presence also settles the
    // order: solid cells a, b, c go to stage 2 as c, b, a if one was dropped, and as a, b, c
    // otherwise.
    if (dropped) {
        for (auto it = kept.end(); it != kept.begin();) ordered.add(*--it);
    } else {
        ordered = kept;
    }
    return selective_boolean_stage2(tool, ordered, true);
}

HuxResult TrimCosmeticWireBodyWithFromTo(QRxBODY& wire, const QRxBODY& fromSheet, const QRxBODY& toSheet) {
    if (wire.IsNULL() || fromSheet.IsNULL() || toSheet.IsNULL()) return kNullBody;
    const QRxSetActivePartition scope(wire);
    make_body_1d(fromSheet);
    make_body_1d(toSheet);
    // Joined first, so that a single intersection cuts the wire at both ends; `fromSheet` is
    // changed by it.
    HUX_RETURN_UNLESS_OK(united(toSheet, fromSheet));
    bool changed = false;
    return intersect(fromSheet, wire, changed, false, false, false, true);
}

HuxResult makeTrimmer(const QRxFACE& face, BBox& box, double&, int weldVersion, const QRxBODY& body,
                      const GqGePoint3d& point, GqGeVector3d& pathDirection,
                      std::vector<GqGeVector3d>& usedNormals, bool start, QRxBODY& trimmer) {
    const QRxSetActivePartition scope(body);
    const ObeRef<QRxPartition> partition = PartitionOf(body);
    // An empty box stands for the origin, so the region to extend over is never empty: after
    // widening by 1.1 on each side it runs from -1.1 to 1.1 on each axis.
    VEK::box region = box.isEmpty() ? VEK::box(VEK::position(), VEK::position())
                                    : VEK::box(GqGe::to_kernel(box.minimum), GqGe::to_kernel(box.maximum));
    region = VEK::box(region.low() - VEK::vector(1.1, 1.1, 1.1), region.high() + VEK::vector(1.1, 1.1, 1.1));
    const VEK::surface* support = face.IsNULL() ? nullptr : GetPointer(face)->equation();
    // Success without a trimmer is a normal outcome here and at several points below. The caller
    // has to look at `trimmer`, not only at the result.
    if (!support) return {};

    QRxFACE made;
    switch (support->get_type()) {
        case VEK::surface_type::plane: {
            const GqGeVector3d normal = face_normal(face, point);
            // `usedNormals` is carried from call to call, so parallel end planes give one trimmer
            // between them. The length test keeps a zero normal out of the parallel test; it
            // matches only an equal one.
            const bool usedBefore = std::ranges::any_of(usedNormals, [&](const GqGeVector3d& used) {
                return used == normal ||
                       (normal.length() > 0 && used.length() > 0 && normal.isParallelTo(used));
            });
            if (usedBefore) return {};
            // For a path along (1, 0, 0), a face with normal (1, 0, 0) gives no trimmer, (1, 1, 0)
            // gives one, and (0, 1, 0) gives one only from version 22 on.
            if (normal.isParallelTo(pathDirection)) return {};
            if (weldVersion < kSheetVersion && normal.isPerpendicularTo(pathDirection)) return {};
            // Noted only after the tests above, so a normal turned away there does not block a
            // later face.
            usedNormals.push_back(normal);
            BBox both = box;
            both.extend(get_entity_box(body));
            // The disk is centred on `point`, which may lie anywhere in the joint box. No corner
            // is then farther than one diagonal, so a diagonal of 10 and a radius of 15 cover it
            // all.
            const double radius = both.isEmpty() ? 0 : 1.5 * (both.maximum - both.minimum).length();
            made = make_planar_disk(point, normal, radius, partition, true);
            if (made.IsNULL()) return kNoDisk;
            break;
        }
        case VEK::surface_type::cone:
        case VEK::surface_type::sphere: {
            VEK::FACE* extended = nullptr;
            const outcome result =
                support->get_type() == VEK::surface_type::cone
                    ? KAPI_LEGACY::KAPI_REPLACEFACE::extend_cone_face(GetPointer(face), region, extended)
                    : KAPI_LEGACY::KAPI_REPLACEFACE::extend_sphere_face(GetPointer(face), region, extended);
            HUX_RETURN_UNLESS_OK(result_from_outcome(result));
            made = xqrx::MakeCurrency(extended);
            break;
        }
        case VEK::surface_type::torus: {
            ENTITY_LIST extended;
            HUX_RETURN_UNLESS_OK(result_from_outcome(
                KAPI_LEGACY::KAPI_REPLACEFACE::extend_torus_face(GetPointer(face), region, extended)));
            made = xqrx::MakeCurrency(static_cast<VEK::FACE*>(extended[0]));
            break;
        }
        default:
            // Any other kind of surface gives no trimmer, and that is not a failure.
            return {};
    }
    // The face is marked before its body is built or fetched;
    // `findEndCapFacesUsingGenericAttribute` tells start from end by the name.
    HUX_RETURN_UNLESS_OK(
        MarkWeldEntity(made, start ? WeldName::kTrimStart : WeldName::kTrimEnd, start ? 0 : 1));
    // The planar disk already has a body, which is only looked up. The extended faces have none
    // yet and need one built round them.
    if (support->get_type() == VEK::surface_type::plane) {
        trimmer = xqrx::MakeCurrency(static_cast<VEK::BODY*>(GetPointer(find_owning_entity(made))));
        return {};
    }
    return make_body_from_faces({made}, trimmer, PartitionOf(made));
}

HuxResult CreateFromToFaceBodies(const GqGePlane& from, const GqGePlane& to, const BBox& box,
                                 QRxBODY& fromBody, QRxBODY& toBody, bool nonParallel,
                                 ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    QRxFACE disks[2];
    HUX_RETURN_UNLESS_OK(from_to_disks(from, to, box, nonParallel, partition, disks[0], disks[1]));
    QRxBODY* bodies[2] = {&fromBody, &toBody};
    for (int i = 0; i < 2; ++i) {
        // The disks come as free faces, so each needs a body of its own before it can take part in
        // a boolean.
        HUX_RETURN_UNLESS_OK(make_body_from_faces({disks[i]}, *bodies[i], partition));
        HUX_RETURN_UNLESS_OK(make_body_2d(*bodies[i]));
    }
    return {};
}

HuxResult CreateFromToFaces(const GqGePlane& from, const GqGePlane& to, const BBox& box, QRxFACE& fromFace,
                            QRxFACE& toFace, bool nonParallel, ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    // Cleared first, so that a failure does not leave faces of an earlier call in place.
    fromFace = {};
    toFace = {};
    return from_to_disks(from, to, box, nonParallel, partition, fromFace, toFace);
}

bool IsEnableFGWKAPI() {
    // Read once, at the first call; a later change of the environment has no effect in the running
    // process.
    static const bool enabled = HuxUtil::EnvVarExistsAndIsNonzeroInteger("_TLV_FGW_KAPI");
    return enabled;
}

bool IsEnableWeldNonParallelFromTo() {
    // Kept for the life of the process in the same way, so the answer cannot change between two
    // steps of one weld.
    static const bool enabled = HuxUtil::EnvVarExistsAndIsNonzeroInteger("_TLV_FGW_NPFTT");
    return enabled;
}

}  // namespace qrx
