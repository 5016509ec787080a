/*
 * Makes and reshapes planar wire profiles: it offsets them to one or both sides, runs open ones
 * out to a box and closes them, and trims them along an axis. The geometry is worked out in the
 * plane's frame, where the profile lies on z = 0, and the outlines are moved back to the model at
 * the end. The slice box is computed while the profile is still in model coordinates, so it has to
 * come before that move. Steps may consume the profile's body, which is why it is tested for being
 * alive before it is restored or deleted. Type bits are kept on the profiles as attributes.
 */
#include "qrx/profiles/ribProfile.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/gqge/matrix3d.h"
#include "platform/vek/api/boolean.h"
#include "platform/vek/api/bounds.h"
#include "platform/vek/api/construct.h"
#include "platform/vek/api/proximity.h"
#include "platform/vek/api/query.h"
#include "platform/vek/api/transform.h"
#include "platform/vek/api/wires.h"
#include "platform/vek/math/transf.h"
#include "platform/vek/model/entityList.h"
#include "platform/vek/model/topology.h"
#include "qrx/analysis/mass/massProperties.h"
#include "qrx/attributes/attribTools.h"
#include "qrx/attributes/faceMarkKinds.h"
#include "qrx/attributes/qualityKinds.h"
#include "qrx/construction/assembly.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/primitives.h"
#include "qrx/construction/profileSweeps.h"
#include "qrx/construction/wires.h"
#include "qrx/profiles/detail/ribProfile.h"
#include "qrx/queries/adjacency.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/kernelOperations.h"
#include "qrx/queries/navigation.h"
#include "qrx/queries/nearestPoints.h"
#include "qrx/queries/picking.h"
#include "qrx/queries/planarBodies.h"
#include "qrx/queries/profilePoints.h"
#include "qrx/queries/tolerances.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/partitionLookup.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

using ribprofile::kSource;
using Bits = QRxProfileTypeAttribDef::TypeBit;

// Many steps share the code 0xE0120145, so it is the last number that tells them apart. The two
// errors for a missing plane, kOffsetWithoutPlane and kToNextWithoutPlane, are equal in all three
// values.
constexpr HuxError kNoSliceOfPart{kSource, 0xE0120145, 1266};
constexpr HuxError kOffsetTooSmall{kSource, 0xE0120145, 842};
constexpr HuxError kOffsetFailed{kSource, 0xE0120145, 872};
constexpr HuxError kOffsetWithoutWire{kSource, 0xE0120145, 927};
constexpr HuxError kOffsetWithoutShellWire{kSource, 0xE0120145, 947};
constexpr HuxError kFirstOffsetFailed{kSource, 0xE0120145, 1617};
constexpr HuxError kOffsetLinksCross{kSource, 0xE0120145, 1134};
constexpr HuxError kOffsetWithoutPlane{kSource, 0xE0120145, 0};
constexpr HuxError kPlanarOffsetWithoutWire{kSource, 0xE0120155, 803};
constexpr HuxError kCircleWithoutPlane{kSource, 0xE012017A, 1430};
constexpr HuxError kCircleWithoutDisk{kSource, 0xE012017A, 1435};
constexpr HuxError kToNextWithoutPlane{kSource, 0xE0120145, 0};
constexpr HuxError kPointsCoincide{kSource, 0xE012017B, 1892};
constexpr HuxError kWalkWithoutEdges{kSource, 0xE012017B, 1899};
constexpr HuxError kPointsOnDifferentEdges{kSource, 0xE012017B, 1908};
constexpr HuxError kWalkCameFromNowhere{kSource, 0xE012017B, 1930};
constexpr HuxError kWalkAtBranch{kSource, 0xE012017B, 1934};
constexpr HuxError kWalkTooLong{kSource, 0xE012017B, 1962};
constexpr HuxError kTrimWithoutPlane{kSource, 0xE012017B, 0};
constexpr HuxError kTrimWithoutFace{kSource, 0xE012017B, 1767};
/// Far larger than any part, so that the disk's section of the part's box is the plane's.
constexpr double kSliceDiskRadius = 10000.0;

AttribPair<QRxProfileTypeAttribDef> find_profile_type_attrib(ENTITY* entity) {
    return find_attrib<QRxProfileTypeAttribDef>(entity);
}

bool has_bit(const QRxBODY& profile, Bits bit) {
    // A profile without the attribute reads the same as one whose bit is not set.
    const QRxProfileTypeAttribDef* def = find_profile_type_attrib(entity_of(profile)).second;
    return def && (def->typeBits & bit) != 0;
}

AttribPair<QRxProfileTypeAttribDef> add_profile_type_attrib(ENTITY* entity, unsigned value) {
    return add_attrib<QRxProfileTypeAttribDef>(entity, static_cast<std::uint32_t>(value));
}

void edit_profile_type_attrib(ATTRIB_CUSTOM* attrib, std::function<void(QRxProfileTypeAttribDef*)> edit) {
    edit_attrib<QRxProfileTypeAttribDef>(attrib, std::move(edit));
}

void set_bit(const QRxBODY& profile, Bits bit) {
    ENTITY* entity = entity_of(profile);
    if (!entity) return;
    // An existing attribute gains the bit and keeps those it has, so the marks add up over several
    // calls; nothing here clears one.
    if (ATTRIB_CUSTOM* attrib = find_profile_type_attrib(entity).first) {
        edit_profile_type_attrib(attrib, [bit](QRxProfileTypeAttribDef* def) { def->typeBits |= bit; });
    } else {
        add_profile_type_attrib(entity, bit);
    }
}

/// The map from the plane's frame into the model: its origin and axes, with z = x x y.
GqGeMatrix3d plane_matrix(const GqGePlane& plane) {
    GqGePoint3d origin;
    GqGeVector3d xAxis, yAxis;
    plane.getCoordSystem(origin, xAxis, yAxis);
    GqGeMatrix3d matrix;
    matrix.setCoordSystem(origin, xAxis, yAxis, xAxis.crossProduct(yAxis));
    return matrix;
}

// Leads from the plane's frame to the model. Callers use its inverse to bring a body into the
// frame, and the same transform to bring it back.
VEK::transf plane_frame(const GqGePlane& plane) { return make_transf(plane_matrix(plane)); }

void move_body(const QRxBODY& body, const VEK::transf& transform) {
    KAPI_EUCLIDEAN_TRANSFORM::apply_transform(xqrx::GetPointer(body), transform,
                                              VEK::transform_check::kTrusted);
}

/// A single-sided sheet standing upright on z = 0 through the axis, from z = -1 to 1, reaching past `reach`
/// on both sides of the axis point.
HuxResult make_axis_sheet(const GqGePoint3d& axisPoint, const GqGeVector3d& axisDirection, double reach,
                          QRxBODY& sheet) {
    // The edge reaches `reach` times the length of the direction on each side, so the direction
    // must be a unit vector for `reach` to be a true distance.
    EDGE* edge = nullptr;
    const outcome made = KAPI_CONSTRUCT::straight_edge(to_kernel(axisPoint + axisDirection * reach),
                                                       to_kernel(axisPoint - axisDirection * reach), edge);
    if (!made.ok() || !edge) return result_from_outcome(made);
    BODY* wire = nullptr;
    // Until the wire is built the edge belongs to no body, so a failure has to delete it here.
    if (const HuxResult built = ribprofile::wire_body_from_kernel_edges({edge}, wire, false);
        built.IsError()) {
        delete_kernel_entity(edge);
        return built;
    }
    // Set before the sweep, so that the caller has a body to delete if the sweep fails.
    sheet = xqrx::MakeCurrency(wire);
    // Lowered by 1 and then swept up by 2, the sheet passes through z = 0 in its middle, and the
    // profile's plane does not meet it along a border.
    GqGeMatrix3d down;
    down.setTranslation(GqGeVector3d(0, 0, -1));
    move_body(sheet, make_transf(down));
    return sweep_profile_vec_to_single_sided_sheet(sheet, GqGeVector3d(0, 0, 2.0));
}

/// Turns the sheet so that its normal points to the side of the side points; where both lie on it, to the
/// side of the first side direction that does not point against it.
HuxResult orient_axis_sheet(const QRxBODY& sheet, const GqGePoint3d& sidePointA,
                            const GqGePoint3d& sidePointB, const GqGeVector3d& sideDirA,
                            const GqGeVector3d& sideDirB) {
    ObeVector<QRxFACE> faces;
    get_all_faces(sheet, faces);
    // A sheet without faces has no side to turn, and this counts as success.
    if (faces.empty()) return {};
    const QRxsurface surface = get_surface_equation(faces.front());
    // Each point is measured along the normal from its foot on the surface. The sheet is swept
    // from a straight edge and is therefore flat, which lets the normal at the first foot serve
    // for both points.
    const GqGePoint3d onA = find_point_perp(surface, sidePointA), onB = find_point_perp(surface, sidePointB);
    const GqGeVector3d normal = face_normal(faces.front(), onA);
    const double towardsA = normal.dotProduct(sidePointA - onA),
                 towardsB = normal.dotProduct(sidePointB - onB);
    // Distances of -3 and -1 turn the sheet, 0 and 2 leave it as it is. The directions are
    // consulted only when both distances are exactly 0, and then a single one pointing against the
    // normal is enough to turn it.
    const bool reverse = towardsA < 0 || (towardsA >= 0 && towardsB < 0) ||
                         (towardsA == 0 && towardsB == 0 &&
                          (normal.dotProduct(sideDirA) < 0 || normal.dotProduct(sideDirB) < 0));
    return reverse ? reverse_body(sheet) : HuxResult();
}

// Moves the body itself and leaves it moved, so it is meant for bodies that are deleted
// afterwards. Measuring after the move gives the extents along the plane's own axes, which the
// model box of a tilted body would not give.
VEK::box mapped_box(BODY* body, const VEK::transf& toPlane, VEK::transform_check check) {
    KAPI_EUCLIDEAN_TRANSFORM::apply_transform(body, toPlane, check);
    VEK::box bounds;
    KAPI_BBOX::get_box(body, bounds);
    return bounds;
}

/// The first coedge of the first wire of the first shell, or null.
COEDGE* first_wire_coedge(BODY* body) {
    VEK::vek_array<SHELL*> shells;
    KAPI_QUERY::get_shells(body, shells);
    if (shells.empty()) return nullptr;
    VEK::vek_array<WIRE*> wires;
    KAPI_QUERY::get_wires(shells.front(), wires);
    if (wires.empty()) return nullptr;
    VEK::vek_array<COEDGE*> coedges;
    KAPI_QUERY::get_coedges(wires.front(), coedges);
    return coedges.empty() ? nullptr : coedges.front();
}

/// Offsets a planar wire towards tangent x `normal`, and lists the offset's vertex points in chain order from
/// the vertex nearest the offset of the first edge's start.
HuxResult offset_profile_wire(BODY* wire, BODY*& out, double distance, const GqGeVector3d& normal,
                              ObeVector<GqGePoint3d>& points, bool closed) {
    const QRxSetActivePartition scope(wire);
    // Zero and negative distances fail here too: the side is chosen through `normal` and not
    // through the sign of the distance.
    if (get_resabs() > distance) return kOffsetTooSmall;
    const COEDGE* coedge = first_wire_coedge(wire);
    const QRxEDGE edge = coedge ? get_edge(xqrx::MakeCurrency(const_cast<COEDGE*>(coedge))) : QRxEDGE();
    if (edge.IsNULL()) return kOffsetFailed;
    const GqGePoint3d start = edge_start_position(edge);
    const GqGeVector3d tangent = edge_start_direction(edge).normal();
    // For an edge along x and a normal along z this is -y. The opposite normal gives +y, which is
    // how a symmetric offset gets its second side.
    const GqGeVector3d side = tangent.crossProduct(normal);

    const VEK::unit_vector kernelNormal = to_kernel_unit(normal);
    out = nullptr;
    if (!qrxVEK::offset_planar_wire(wire, distance, &kernelNormal, out, 2).ok()) {
        // The caller must not pick up anything a failed call may have left in `out`.
        out = nullptr;
        return kOffsetFailed;
    }
    GqGePoint3d expected = start + side * distance;
    if (closed) {
        const QRxVERTEX vertex = get_start_vertex(edge);
        ObeVector<QRxEDGE> atVertex;
        get_edges_from_vertex(vertex, atVertex);
        for (const QRxEDGE& other : atVertex) {
            if (other == edge) continue;
            const GqGeVector3d before =
                get_end_vertex(other) == vertex ? edge_start_direction(other) : edge_end_direction(other);
            if (!before.isZeroLength()) expected = start + (tangent + before.normal()).normal() * distance;
        }
    }
    const QRxBODY offset = xqrx::MakeCurrency(out);
    const QRxVERTEX nearest = find_vertex(offset, expected);
    const QRxWIRE offsetWire = get_wire(offset);
    if (offsetWire.IsNULL()) {
        // The body is of no use without a wire and no caller would get hold of it, so it is
        // deleted before the error goes out.
        delete_entity(offset);
        out = nullptr;
        return kOffsetWithoutWire;
    }
    if (nearest.IsNotNULL()) {
        ObeVector<QRxCOEDGE> chain;
        get_ordered_coedges_from_wire(offsetWire, nearest, chain);
        // Each link gives its start and the last one its end as well, so 3 edges give 4 points. On
        // a chain that closes, the last point repeats the first. Points are appended to what the
        // list already holds.
        for (const QRxCOEDGE& link : chain) points.push_back(coedge_start_position(link));
        if (!chain.empty()) points.push_back(coedge_end_position(chain.back()));
    }
    return ribprofile::has_single_wire(out, false) ? HuxResult() : HuxResult(kOffsetWithoutShellWire);
}

/// Runs an open offset out to the box, as the offset profile does with each of its open wires.
HuxResult extend_offset(BODY*& wire, const BBox& box, bool useGivenBox, ObeVector<GqGePoint3d>& startPoints,
                        ObeVector<GqGePoint3d>& endPoints) {
    ObeVector<GqGePoint3d> scratch;
    BODY* extended = nullptr;
    // A box supplied by the caller is used at its own size, while a computed one is to be doubled.
    // No closed outline is asked for, and the closing points go to a scratch list.
    const HuxResult made = ribprofile::extend_profile_to_box(wire, &box, extended, nullptr, &startPoints,
                                                             &endPoints, &scratch, !useGivenBox, false);
    // The result replaces the wire on an error as well, so the caller must not go on using an
    // older copy of the pointer.
    wire = extended;
    return made;
}

}  // namespace

HuxResult offset_planar_wire(const QRxBODY& wire, GqGeVector3d normal, double distance, QRxBODY& out,
                             ObeRef<QRxPartition> partition) {
    const QRxSetActivePartition scope(partition);
    if (get_wire(wire).IsNULL()) return kPlanarOffsetWithoutWire;
    const VEK::unit_vector kernelNormal = to_kernel_unit(normal);
    BODY* made = nullptr;
    const outcome result =
        qrxVEK::offset_planar_wire(xqrx::GetPointer(wire), distance, &kernelNormal, made, 2);
    // A failure turns `out` into a null body; it does not keep what it held before.
    out = xqrx::MakeCurrency(result.ok() ? made : nullptr);
    return result_from_outcome(result);
}

HuxResult create_approx_offset_circle(const QRxBODY& wire, double distance, QRxBODY& out) {
    const ObeRef<QRxPartition> partition = PartitionOf(wire);
    const QRxSetActivePartition scope(partition);
    GqGePoint3d low, high, centre;
    get_entity_minmax(wire, low, high, false);
    GqGeVector3d normal;
    if (wire_plane_pr(get_wire(wire), centre, normal).IsError()) return kCircleWithoutPlane;
    // The radius is half the diagonal of the wire's box plus the distance. A box of 6 by 8 has a
    // diagonal of 10, so a distance of 2 gives a radius of 7, whatever the wire's shape.
    const QRxFACE disk =
        make_planar_disk(centre, normal, (high - low).length() * 0.5 + distance, partition, false);
    if (disk.IsNULL()) return kCircleWithoutDisk;
    VEK::vek_array<EDGE*> edges;
    KAPI_QUERY::get_edges(xqrx::GetPointer(disk), edges);
    BODY* made = nullptr;
    // The last argument is true wherever the body that lends the edges is deleted afterwards, as
    // the disk is below. It is false for the axis edge, which is handed over for good.
    const HuxResult result =
        ribprofile::wire_body_from_kernel_edges({edges.begin(), edges.end()}, made, true);
    if (!result.IsError()) out = xqrx::MakeCurrency(made);
    delete_kernel_entity(xqrx::GetPointer(disk));
    return result;
}

HuxResult create_offset_profile(const GqGePlane* plane, bool extendToBox, double thickness, bool symmetric,
                                bool flip, bool useGivenBox, BBox givenBox, QRxBODY& profile,
                                ObeVector<QRxBODY>& outBodies, QRxBODY& part,
                                ObeVector<GqGePoint3d>& firstOffsetPoints,
                                ObeVector<GqGePoint3d>& secondOffsetPoints,
                                ObeVector<GqGePoint3d>& startPoints, ObeVector<GqGePoint3d>& endPoints,
                                const BBox& sliceBox, bool useSliceBox) {
    if (!plane) return kOffsetWithoutPlane;
    const ObeRef<QRxPartition> partition = PartitionOf(profile);
    const QRxSetActivePartition scope(partition);
    // A thickness of 6 moves one outline by 6, or in the symmetric case two outlines by 3 each,
    // one to either side.
    const double distance = symmetric ? thickness * 0.5 : thickness;
    BBox box;
    bool inFrame = false, wholeBox = false;
    if (useSliceBox) {
        // A box passed in is used as it stands, so it must already be in the plane's frame; the
        // same goes for `givenBox`, which replaces either kind further down.
        box = sliceBox;
        inFrame = wholeBox = true;
    } else if (const HuxResult boxed =
                   calculatePlanarSliceBox(plane, profile, part, true, extendToBox, inFrame, wholeBox, box);
               boxed.IsError()) {
        // The profile has not been moved yet, so there is nothing to restore.
        return boxed;
    }
    const bool closed = is_closed_wire(profile);
    // A closed profile offset to one side is the second outline of the result. It is copied before
    // the move below, so the copy needs no way back to the model.
    if (closed && wholeBox && !symmetric) {
        QRxBODY copy;
        copy_body(profile, copy, partition, true, true);
        outBodies.push_back(copy);
    }
    // Every result is moved back to the model, so the profile goes into the plane's frame even where no slice
    // box was made.
    const VEK::transf toModel = plane_frame(*plane);
    BODY* input = xqrx::GetPointer(profile);
    move_body(profile, toModel.inverse());
    // Undoes the move into the frame, so that the caller finds the profile where it was. If a step
    // has consumed the body, the handle is emptied, because it would otherwise refer to a dead
    // entity.
    const auto fail = [&](const HuxResult& failure) {
        if (input && input->alive()) {
            move_body(profile, toModel);
        } else {
            profile = QRxBODY();
        }
        return failure;
    };
    // In the plane's frame the normal is the z axis, so a flip comes down to its sign.
    const GqGeVector3d normal = flip ? -GqGeVector3d::kZAxis : GqGeVector3d::kZAxis;
    if (useGivenBox) box = givenBox;

    BODY* first = nullptr;
    if (offset_profile_wire(input, first, distance, normal, firstOffsetPoints, closed).IsError())
        return fail(kFirstOffsetFailed);
    if (extendToBox) {
        if (const HuxResult made = extend_offset(first, box, useGivenBox, startPoints, endPoints);
            made.IsError())
            return fail(made);
    }
    BODY* second = nullptr;
    if (symmetric) {
        // The reversed normal puts this offset on the other side of the profile. Its points go to
        // a list of their own.
        if (const HuxResult made =
                offset_profile_wire(input, second, distance, -normal, secondOffsetPoints, closed);
            made.IsError()) {
            delete_kernel_entity(first);
            return fail(made);
        }
        if (closed) {
            // A closed second offset is finished at this point and goes out at once; an open one
            // is still needed as one side of the outline.
            KAPI_EUCLIDEAN_TRANSFORM::apply_transform(second, toModel, VEK::transform_check::kTrusted);
            outBodies.push_back(xqrx::MakeCurrency(second));
        }
    }
    BODY* working = input;
    if (extendToBox) {
        // The side opposite the first offset is the second offset if there is one, and otherwise
        // the profile itself. The reference lets the extension replace whichever it is.
        BODY*& extended = second ? second : working;
        if (const HuxResult made = extend_offset(extended, box, useGivenBox, startPoints, endPoints);
            made.IsError()) {
            delete_kernel_entity(first);
            return fail(made);
        }
    }
    // With offsets on both sides the profile was just the middle line and is not part of the
    // outline.
    if (second && input->alive()) delete_kernel_entity(input);

    BODY* outline = nullptr;
    if (!closed) {
        if (!first) return {};
        BODY* base = second ? second : working;
        const QRxSetActivePartition baseScope(base);
        bool crossed = false;
        // Links the ends of the two open wires to make one closed outline. Links that cross would
        // give an outline that intersects itself, so it is thrown away and reported as an error.
        const outcome joined = KAPI_LEGACY::close_rib_profile(base, first, outline, crossed);
        if (joined.ok() && crossed) {
            delete_kernel_entity(outline);
            return fail(kOffsetLinksCross);
        }
        if (!joined.ok()) return fail(result_from_outcome(joined));
    }
    // The plain one-sided case: without an extension nothing has replaced the input, and its work
    // ends once the outline is closed or, for a closed profile, the offset is made.
    if (!extendToBox && !symmetric && input->alive()) delete_kernel_entity(input);
    if (closed) {
        KAPI_EUCLIDEAN_TRANSFORM::apply_transform(first, toModel, VEK::transform_check::kTrusted);
        profile = xqrx::MakeCurrency(first);
        // The first offset goes in last. Before it stands the second offset in the symmetric case,
        // or else the unmoved copy of the profile.
        outBodies.push_back(profile);
        return {};
    }
    // The joined outline takes the place of the two open wires, so they are deleted and it alone
    // is moved back to the model.
    delete_kernel_entity(first);
    if (second) {
        delete_kernel_entity(second);
    } else if (extendToBox && working != input) {
        delete_kernel_entity(working);
    }
    KAPI_EUCLIDEAN_TRANSFORM::apply_transform(outline, toModel, VEK::transform_check::kTrusted);
    profile = xqrx::MakeCurrency(outline);
    outBodies.push_back(profile);
    return {};
}

bool IsProfileTypeMatchInside(const QRxBODY& profile) { return has_bit(profile, Bits::kMatchInside); }
bool IsProfileTypeMatchOutside(const QRxBODY& profile) { return has_bit(profile, Bits::kMatchOutside); }
bool IsProfileTypeFlipped(const QRxBODY& profile) { return has_bit(profile, Bits::kFlipped); }

bool IsProfileTypeUnknown(const QRxBODY& profile) {
    const QRxProfileTypeAttribDef* def = find_profile_type_attrib(entity_of(profile)).second;
    // Compares the whole value and not one bit, so a profile that has gained a further mark is no
    // longer unknown. Neither is one without the attribute.
    return def && def->typeBits == Bits::kUnknown;
}

void SetProfileTypeMatchInside(const QRxBODY& profile) { set_bit(profile, Bits::kMatchInside); }
void SetProfileTypeMatchOutside(const QRxBODY& profile) { set_bit(profile, Bits::kMatchOutside); }
void SetProfileTypeFlipped(const QRxBODY& profile) { set_bit(profile, Bits::kFlipped); }

void create_profile_type_attrib(const QRxBODY& profile) {
    // Gives the profile an attribute to which the setters above can add their bits. A null profile
    // is passed over.
    if (ENTITY* entity = entity_of(profile)) add_profile_type_attrib(entity, Bits::kUnknown);
}

void CreateFaceTypeAttribute(const QRxENTITY& entity, bool firstKind) {
    if (ENTITY* owner = entity_of(entity)) add_attrib<QRxFaceKindAttribDef>(owner, firstKind ? 1 : 2);
}

HuxResult calculatePlanarSliceBox(const GqGePlane* plane, QRxBODY& profile, QRxBODY& part, bool addWholeBox,
                                  bool failWithoutSlice, bool& sliceBoxMade, bool& wholeBoxAdded, BBox& box) {
    // Missing input counts as success and leaves all outputs untouched, so a caller learns from
    // `sliceBoxMade` whether `box` was filled.
    if (!plane || profile.IsNULL() || part.IsNULL()) return {};
    const ObeRef<QRxPartition> partition = PartitionOf(profile);
    const QRxSetActivePartition scope(partition);
    const QRxFACE disk =
        make_planar_disk(plane->pointOnPlane(), plane->normal(), kSliceDiskRadius, partition, false);
    if (disk.IsNULL()) return {};
    QRxBODY sheet;
    if (const HuxResult made = make_body_from_faces({disk}, sheet, partition); made.IsError()) return made;
    // It is the part's box that is sliced and not the part, so the slice covers the full section
    // of the box even where the part has gaps.
    QRxBODY block;
    if (const HuxResult made = make_bbox_from_body(part, block, partition); made.IsError()) {
        delete_entity(sheet);
        return made;
    }
    // Set before the slicing, so it is also true when the call goes on to fail.
    if (addWholeBox) wholeBoxAdded = true;

    BODY* slice = nullptr;
    const outcome sliced = KAPI_LEGACY::slice(xqrx::GetPointer(sheet), xqrx::GetPointer(block),
                                              to_kernel_unit(plane->normal()), slice);
    delete_entity(sheet);
    const bool haveSlice = sliced.ok() && slice;
    // With no whole box to fall back on, a missing slice is an error here whatever
    // `failWithoutSlice` says. A kernel failure is passed on as it is, while a slice that came out
    // empty gets its own error.
    if (!haveSlice && !addWholeBox) {
        delete_entity(block);
        return sliced.ok() ? HuxResult(kNoSliceOfPart) : result_from_outcome(sliced);
    }
    // Also set ahead of the test below, so true does not by itself mean that `box` was filled; the
    // result has to be checked too.
    sliceBoxMade = true;
    if (!haveSlice && failWithoutSlice) {
        delete_entity(block);
        return kNoSliceOfPart;
    }

    // The inverse of the frame's transform takes model coordinates to the plane's, so the box
    // found from here on is aligned with the plane's axes.
    const VEK::transf toPlane = plane_frame(*plane).inverse();
    VEK::box bounds;
    if (haveSlice) bounds = mapped_box(slice, toPlane, VEK::transform_check::kChecked);
    // The whole block is projected along the normal as well. For a tilted plane this can reach
    // farther than the section alone.
    if (addWholeBox) bounds |= mapped_box(xqrx::GetPointer(block), toPlane, VEK::transform_check::kTrusted);
    if (slice) delete_kernel_entity(slice);

    const double lowX = bounds.x_range().low(), highX = bounds.x_range().high();
    const double lowY = bounds.y_range().low(), highY = bounds.y_range().high();
    // An empty box reads as 0 to 1 on x and y, as the kernel's empty interval runs from 1 down to 0.
    box.minimum = GqGePoint3d(bounds.empty() ? 0 : std::min(lowX, highX),
                              bounds.empty() ? 0 : std::min(lowY, highY), 0);
    // Both corners lie on z = 0, the height at which the profile lies in the frame.
    box.maximum = GqGePoint3d(bounds.empty() ? 1 : std::max(lowX, highX),
                              bounds.empty() ? 1 : std::max(lowY, highY), 0);
    delete_entity(block);
    return {};
}

HuxResult create_to_next_terminating_profile(const GqGePlane* plane, QRxBODY& profile, QRxBODY& part,
                                             bool closeForward, bool useGivenBox, BBox givenBox,
                                             ObeVector<GqGePoint3d>& startPoints,
                                             ObeVector<GqGePoint3d>& endPoints,
                                             ObeVector<GqGePoint3d>& closingPoints, const BBox& sliceBox,
                                             bool useSliceBox, bool keepBoxSize) {
    if (!plane) return kToNextWithoutPlane;
    const QRxSetActivePartition scope(profile);
    BBox box;
    // The box is doubled unless the caller supplied one or asked for its size to be kept.
    const bool doubleBox = !keepBoxSize && !useGivenBox;
    if (useSliceBox) {
        box = sliceBox;
    } else {
        bool inFrame = false, scratch = false;
        const HuxResult boxed =
            calculatePlanarSliceBox(plane, profile, part, false, false, inFrame, scratch, box);
        if (boxed.IsError()) return boxed;
    }
    if (useGivenBox) box = givenBox;

    // The outline is moved back whatever box was found, so the profile always goes into the frame.
    const VEK::transf toModel = plane_frame(*plane);
    BODY* input = xqrx::GetPointer(profile);
    move_body(profile, toModel.inverse());
    BODY* extended = nullptr;
    ENTITY_LIST closed;
    const HuxResult made = ribprofile::extend_profile_to_box(
        input, &box, extended, &closed, &startPoints, &endPoints, &closingPoints, doubleBox, closeForward);
    if (made.IsError()) {
        // The extension may hand back the input itself, which must then survive to be restored
        // below.
        if (extended && extended != input) delete_kernel_entity(extended);
        if (input && input->alive()) {
            move_body(profile, toModel);
        } else {
            profile = QRxBODY();
        }
        return made;
    }
    // The open wire, extended or not, has done its work: the input is gone either way.
    delete_kernel_entity(extended);
    profile = QRxBODY();
    BODY* outline = static_cast<BODY*>(closed[0]);
    KAPI_EUCLIDEAN_TRANSFORM::apply_transform(outline, toModel, VEK::transform_check::kTrusted);
    // Assigned before the rebuild, so that if it fails the caller still holds the closed outline,
    // already back in the model.
    profile = xqrx::MakeCurrency(outline);
    VEK::vek_array<EDGE*> edges;
    KAPI_QUERY::get_edges(outline, edges);
    // The outline is made anew from its edges as a single wire body, and the first version is
    // deleted only once that has worked.
    BODY* rebuilt = nullptr;
    const HuxResult fresh =
        ribprofile::wire_body_from_kernel_edges({edges.begin(), edges.end()}, rebuilt, true);
    if (fresh.IsError()) return fresh;
    profile = xqrx::MakeCurrency(rebuilt);
    delete_kernel_entity(outline);
    return {};
}

// Tells which of two points on one edge is met first by a walk along the wire that starts at the
// vertex nearest `from` and leaves towards `towards`. `aFirst` is written only on success.
HuxResult disambiguate_two_points_on_traversals(const GqGePoint3d& a, const GqGePoint3d& b,
                                                const QRxBODY& wire, const GqGePoint3d& from,
                                                const GqGePoint3d& towards, bool& aFirst) {
    // Points this close have no order along the wire.
    if (a.isEqualTo(b, GqGeTol(get_resabs(), 1e-12))) return kPointsCoincide;
    ObeVector<QRxEDGE> edges;
    get_all_edges(wire, edges);
    if (edges.empty()) return kWalkWithoutEdges;
    const QRxEDGE onA = find_edge_at_point(wire, a, get_resfit() * 10.0);
    const QRxEDGE onB = find_edge_at_point(wire, b, get_resfit() * 10.0);
    // The points are compared by their parameters on a single edge, so they must both be found on
    // it.
    if (onA.IsNULL() || onA != onB) return kPointsOnDifferentEdges;

    QRxVERTEX vertex = find_vertex(wire, from);
    QRxEDGE edge = find_common_edge(vertex, find_vertex(wire, towards));
    // Vertices that share no edge give the walk nowhere to start.
    if (edge.IsNULL()) return kWalkAtBranch;
    bool along = false;
    // The first step uses the edge between the two given vertices; later ones look for the way on
    // from the vertex just reached.
    for (std::size_t step = 1;; ++step) {
        if (step > 1) {
            ObeVector<QRxEDGE> atVertex;
            get_edges_from_vertex(vertex, atVertex);
            if (atVertex.size() == 1) {
                // At a dead end the walk turns round and goes back along the same edge.
                edge = atVertex.front();
            } else if (atVertex.size() == 2) {
                if (atVertex[0] != edge && atVertex[1] != edge) return kWalkCameFromNowhere;
                // Of two edges at the vertex, the way on is the one the walk did not come by. At
                // three or more the way on would be ambiguous, so that is an error.
                edge = atVertex[0] == edge ? atVertex[1] : atVertex[0];
            } else {
                return kWalkAtBranch;
            }
        }
        // Notes whether the edge is walked in its own direction, which decides both the next
        // vertex and how the parameters compare at the end.
        along = get_start_vertex(edge) == vertex;
        if (edge == onA) break;
        vertex = along ? get_end_vertex(edge) : get_start_vertex(edge);
        // Ends a walk that never meets the edge, on a closed loop for instance. With 4 edges, 4
        // are looked at before the error is returned.
        if (step >= edges.size()) return kWalkTooLong;
    }
    const double ra = edge_rel_param(edge, a), rb = edge_rel_param(edge, b);
    // With `a` at 0.2 and `b` at 0.7, `a` comes first when the edge is walked in its own
    // direction, and `b` when it is walked against it.
    aFirst = along ? rb > ra : ra > rb;
    return {};
}

HuxResult find_cls_pton_edge(GqGePoint3d point, const QRxEDGE& edge, GqGePoint3d& closest) {
    const QRxSetActivePartition scope(edge);
    VEK::position foot;
    const outcome found = KAPI_LEGACY::closest_point_on_edge(to_kernel(point), xqrx::GetPointer(edge), foot);
    // `closest` keeps its old value on a failure.
    if (found.ok()) closest = to_gqge(foot);
    return result_from_outcome(found);
}

HuxResult trim_profile_to_axis(QRxBODY& profile, const GqGePlane* plane, GqGePoint3d sidePointA,
                               GqGePoint3d sidePointB, GqGeVector3d sideDirA, GqGeVector3d sideDirB,
                               GqGePoint3d axisPoint, GqGeVector3d axisDirection, QRxBODY& trimmed) {
    if (!plane) return kTrimWithoutPlane;
    const ObeRef<QRxPartition> partition = PartitionOf(profile);
    const QRxSetActivePartition scope(partition);
    GqGeVector3d profileNormal;
    if (find_normal_to_profile(profile, profileNormal) &&
        !AxisCrossesWire(profileNormal, axisPoint, axisDirection, profile)) {
        // An axis that does not cross the profile has nothing to cut off. What comes back is the
        // profile's own body and not a copy, so a caller must not delete both.
        trimmed = profile;
        return {};
    }
    QRxBODY copy;
    // The steps below consume their bodies, so they work on a copy and the profile stays as it is.
    if (const HuxResult copied = copy_body(profile, copy, partition, true, true); copied.IsError())
        return copied;
    if (copy.IsNULL()) return {};

    // The work runs in the plane's frame, where the profile lies on z = 0. The side directions are mapped
    // with the points, so that they are compared with the sheet's normal in the same frame.
    const GqGeMatrix3d toWorld = plane_matrix(*plane), toPlane = toWorld.inverse();
    const VEK::transf toModel = make_transf(toWorld);
    move_body(copy, toModel.inverse());
    for (GqGePoint3d* point : {&axisPoint, &sidePointA, &sidePointB}) point->transformBy(toPlane);
    for (GqGeVector3d* direction : {&axisDirection, &sideDirA, &sideDirB}) direction->transformBy(toPlane);
    // A unit direction, so that the axis edge reaches past the profile however long the given one is.
    axisDirection = axisDirection.normal();

    VEK::box bounds;
    KAPI_BBOX::get_box(xqrx::GetPointer(copy), bounds);
    // The axis lies in the profile's plane, so the height is set to 0 and the distances below are
    // measured within that plane.
    bounds = VEK::box(bounds.x_range(), bounds.y_range(), VEK::interval(0.0, 0.0));
    ribprofile::scale_box_about_centre(bounds, 2.0);
    const VEK::position axisAt = to_kernel(axisPoint);
    const double toLow = (axisAt - bounds.low()).len(), toHigh = (axisAt - bounds.high()).len();
    // The reach must carry the sheet past the profile wherever the axis point lies. A box from (0,
    // 0) to (4, 2) doubles to (-2, -1) and (6, 3); an axis point at (2, 1) is 4.47 from both
    // corners, so the reach is 8.94 each way.
    const double reach = 2 * std::max(toLow, toHigh);

    QRxBODY sheet;
    if (const HuxResult made = make_axis_sheet(axisPoint, axisDirection, reach, sheet); made.IsError()) {
        delete_entity(copy);
        // The sheet may be null, or still a bare wire if the sweep failed.
        if (sheet.IsNotNULL()) delete_entity(sheet);
        return made;
    }
    ObeVector<QRxFACE> faces;
    // The wire is filled with a face, because the axis sheet has to cut an area: this way the
    // outline is closed again along the axis.
    const HuxResult covered = cover_wires(copy, QRxsurface(), faces);
    if (covered.IsError() || faces.empty()) {
        delete_entity(copy);
        delete_entity(sheet);
        return covered.IsError() ? covered : HuxResult(kTrimWithoutFace);
    }
    QRxENTITY faceCopy;
    // The face is taken over as a copy, which lets the covered body be deleted whether or not this
    // step worked.
    HuxResult step = copy_single_ent(faces.front(), faceCopy, GqGeMatrix3d::kIdentity, partition);
    delete_entity(copy);
    QRxBODY region;
    if (!step.IsError()) {
        BODY* made = nullptr;
        step = result_from_outcome(
            qrxVEK::make_body_from_face(VEK::entity_cast<FACE>(xqrx::GetPointer(faceCopy)), made));
        region = xqrx::MakeCurrency(made);
    }
    if (!step.IsError()) step = make_body_2d(region);
    // Must come before the subtraction, since the sheet's normal decides which side of the axis is
    // removed.
    if (!step.IsError()) step = orient_axis_sheet(sheet, sidePointA, sidePointB, sideDirA, sideDirB);
    bool changed = false;
    // The subtraction takes the sheet as its tool, so it is deleted by hand only where an earlier
    // failure skips that step.
    if (!step.IsError())
        step = subtract(sheet, region, changed, false, false, false, true);
    else
        delete_entity(sheet);
    // Brings the trimmed region back from a face to its bounding wires.
    if (!step.IsError()) step = make_body_1d(region);
    if (step.IsError()) {
        // Once a body has been made from the face copy, deleting the region covers both. Before
        // that the copy stands alone and has to be deleted itself.
        if (region.IsNotNULL())
            delete_entity(region);
        else if (faceCopy.IsNotNULL())
            delete_entity(faceCopy);
        return step;
    }

    VEK::vek_array<EDGE*> edges;
    KAPI_QUERY::get_edges(xqrx::GetPointer(region), edges);
    BODY* outline = nullptr;
    const HuxResult rebuilt =
        ribprofile::wire_body_from_kernel_edges({edges.begin(), edges.end()}, outline, true);
    trimmed = xqrx::MakeCurrency(outline);
    // A failed rebuild gives no outline, which leaves `trimmed` null and nothing to move.
    if (outline) move_body(trimmed, toModel);
    // The region goes on success and on failure alike; the outline was built with the flag that
    // allows its source to be deleted.
    delete_entity(region);
    return rebuilt;
}

}  // namespace qrx
