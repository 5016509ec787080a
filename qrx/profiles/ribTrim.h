#pragma once

#include <cstdint>
#include <vector>

#include "platform/gqge/plane.h"
#include "platform/gqge/point3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "qrx/construction/booleans.h"
#include "qrx/session/handles.h"

// Trimming a rib's tool body against its part. The tool is built from the rib's profile wires, put with them
// into the tool assembly and united cell by cell into the part body; the cells that belong to the rib are
// kept and the part body becomes the trimmed tool. The host marks profile edges with a face kind first
// (`CreateFaceTypeAttribute`): the cells at kind-1 edges are candidates, those at kind-2 edges are not, and a
// cell is kept only where it lies at a face of the tool.
//
// Every call works in the partition of `assembly`; the part body holds the result. The assembly and the
// profile bodies are consumed on success, and their handles in `profiles` are then null; `assembly` names the
// part body after the four per-feature calls, and is null after a successful `trim_tool_body`. A failure, and
// the warning 0xA0120178, change nothing.
//
// Failures ("ribtrim"): 0xE0120101 a draft angle beyond a right angle less 1e-6 (line 1311; 1532 for the
// two-sided extrusion); 0xE0120144 no profile, or a tool without material (line 551; 603 with piercing
// points), or no cell of the tool outside the part (the call's own line: 2328, 1874, 2512, 2042);
// 0xE01200FE where the cells cannot be chosen: no cell at a kind-1 edge (1115), none chosen (1178), and the
// cell graph's checks (652, 660, 679, 762, 868); 0xA0120178 (a warning, at 1945, 2582 or 2112) where no
// chosen cell has material where `type` needs it: outside the part for a union, inside it for an
// intersection or a subtraction.
namespace qrx {

/// How a tool runs from its profile. `kOneSideToo` acts as `kOneSide`.
enum class ETerminationType : std::int32_t { kOneSide = 0, kOneSideToo = 1, kBothSides = 2 };

/// Planar sheets from offset profiles (flipped: towards the other side of the sketch plane), or solids swept
/// along the direction.
enum class EImprintDirectionEnum : std::int32_t { kPlanar = 0, kPlanarFlipped = 1, kSwept = 2 };

/// The general trim: the tool from `create_offset_profile` of each profile by `offset` in `plane`, or swept
/// along `direction`; the part's own cells are kept with the rib's unless `keepBlankOut`. `markEnds` refuses
/// cells at an open profile end whose outward ray misses the part; a negative `vertexSwitch` also counts
/// kind-2 marks on vertices. Each of `points` pierces the tool with a tiny disc normal to `direction`.
HuxResult trim_tool_body(QRxBODY& assembly, QRxBODY& part, ObeVector<QRxBODY>& profiles,
                         ETerminationType termination, EImprintDirectionEnum imprintDirection,
                         GqGeVector3d direction, const GqGePlane* plane, double offset, bool markEnds,
                         double vertexSwitch, const std::vector<GqGePoint3d>& points, bool keepBlankOut);

/// The tool swept along `direction`, with a draft.
HuxResult trim_tool_body_for_extrusion(QRxBODY& assembly, QRxBODY& part, ObeVector<QRxBODY>& profiles,
                                       ETerminationType termination, GqGeVector3d direction,
                                       const GqGePlane* plane, double draftAngle, bool markEnds,
                                       Bool_type type);

/// The tool revolved by `angle` about the axis; both sides turns it back by half the angle. The imprint
/// direction is not used.
HuxResult trim_tool_body_for_revolve(QRxBODY& assembly, QRxBODY& part, ObeVector<QRxBODY>& profiles,
                                     ETerminationType termination, EImprintDirectionEnum imprintDirection,
                                     const GqGePoint3d& axisPoint, const GqGeVector3d& axisDirection,
                                     double angle, bool markEnds, Bool_type type);

/// The tool swept along both directions, each with its draft. The plane is not used.
HuxResult trim_tool_body_for_asymmetric_extrusion(QRxBODY& assembly, QRxBODY& part,
                                                  ObeVector<QRxBODY>& profiles, GqGeVector3d firstDirection,
                                                  GqGeVector3d secondDirection, const GqGePlane* plane,
                                                  double firstDraftAngle, double secondDraftAngle,
                                                  bool markEnds, Bool_type type);

/// The tool revolved from minus the first angle to the second (`firstAngleFirst`), or from minus the second
/// to the first.
HuxResult trim_tool_body_for_asymmetric_revolve(QRxBODY& assembly, QRxBODY& part,
                                                ObeVector<QRxBODY>& profiles, const GqGePoint3d& axisPoint,
                                                const GqGeVector3d& axisDirection, double firstAngle,
                                                double secondAngle, bool firstAngleFirst, bool markEnds,
                                                Bool_type type);

}  // namespace qrx
