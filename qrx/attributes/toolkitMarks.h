/*
 * Declares two layers of functions over the same toolkit marks. The MBx layer takes handles by
 * value and mirrors the toolkit almost call by call; the qrx layer takes most of them by const
 * reference and settles, for several marks, what a caller sees on an unmarked entity. Neither
 * keeps state, so a mark set through one layer can be read through the other.
 */
#pragma once

#include <cstdint>

#include "platform/bendkit/marks.h"
#include "qrx/session/handles.h"

// A declaration is enough here because the vector is only passed by reference; code that builds
// one for tag_no_bend_relief_before_boolean must include vector3d.h itself.
class GqGeVector3d;

// The sheet-metal toolkit's marks, by handles. Changes are made in the entity's partition, and a `bool` is
// the toolkit's answer. platform/bendkit/marks.h says what each mark means.

namespace MBx {

void create_corner_attrib(QRxENTITY entity, BK::ReliefType type, double size, int placement);
void create_varick_corner_attrib(QRxENTITY entity, BK::ReliefType type, double size, int placement,
                                 bool legacy);
bool find_corner_attrib(QRxENTITY entity);
// The getters of this layer give no starting values, so their outputs count only when the result
// is true.
bool find_corner_attrib(QRxENTITY entity, BK::ReliefType& type, double& size, int& placement);
bool find_varick_corner_attrib(QRxENTITY entity);
bool find_varick_corner_attrib(QRxENTITY entity, BK::ReliefType& type, double& size, int& placement,
                               bool& legacy);
bool get_bend_primary_side_attrib(QRxEDGE edge);
bool get_bendrelief_type_attrib(QRxEDGE edge, BK::BendReliefEdgeType& type);
bool get_sheetmetal_lump_attrib(QRxLUMP lump);
bool is_detail_edge(QRxEDGE edge);
bool is_norelief_edge(QRxEDGE edge);
bool is_norelief_face(QRxFACE face);
bool is_smooth_bend_edge(QRxENTITY entity);
bool is_smooth_bend_edge(QRxENTITY entity, BK::BendTransitionType& type, double& size);
void remove_all_bend_primary_attribs(QRxBODY body);
// The handle's type at compile time picks the overload: a body handle reaches the toolkit's
// removal for a body, an edge handle that for one edge.
bool remove_bendrelief_type_attrib(QRxBODY body);
bool remove_bendrelief_type_attrib(QRxEDGE edge);
bool remove_corner_attrib(QRxENTITY entity);
bool remove_detail_edge(QRxEDGE edge);
void remove_fp_extent_attrib(QRxBODY body);
bool remove_varick_corner_attrib(QRxENTITY entity);
bool remove_norelief_edge(QRxEDGE edge);
void remove_norelief_face(QRxBODY body);
// Unlike the body overload, this one returns the toolkit's answer.
bool remove_norelief_face(QRxFACE face);
void remove_sheetmetal_lump_attrib(QRxBODY body);
void remove_sheetmetal_lump_attrib(QRxLUMP lump);
bool remove_smooth_bend_edge(QRxENTITY entity);
bool remove_trim_wire_type_attrib(QRxBODY body);
bool remove_wire_type_attrib(QRxBODY body);
bool remove_wire_type_attrib(QRxEDGE edge);
bool set_bend_primary_side_attrib(QRxEDGE edge);
bool set_bendrelief_type_attrib(QRxEDGE edge, BK::BendReliefEdgeType type);
void set_detail_edge(QRxEDGE edge);
bool set_fp_no_centerline_attrib(QRxFACE face);
void set_norelief_edge(QRxEDGE edge);
void set_norelief_face(QRxFACE face);
bool set_sheetmetal_lump_attrib(QRxLUMP lump);
void set_smooth_bend_edge(QRxENTITY entity, BK::BendTransitionType type, double size);
bool set_wire_type_attrib(QRxEDGE edge, BK::SMWireEdgeType type);
void tag_no_bend_relief_after_boolean(QRxBODY body);
// Reads x, y and z of the direction during the call and keeps no reference to it.
void tag_no_bend_relief_before_boolean(QRxBODY body, const GqGeVector3d& direction);

}  // namespace MBx

namespace qrx {

/// Both getters give 0 for an unmarked entity.
BK::SMWireEdgeType get_SMwire_edge_attrib(const QRxENTITY& edge);
// Drops the toolkit's answer; MBx::set_wire_type_attrib makes the same change and returns it.
void set_SMwire_edge_attrib(const QRxENTITY& edge, BK::SMWireEdgeType type);
BK::BendReliefEdgeType get_bendreliefedge_attrib_data(const QRxENTITY& edge);
// Likewise silent about the result, which MBx::set_bendrelief_type_attrib returns.
void set_bendreliefedge_attrib(const QRxENTITY& edge, BK::BendReliefEdgeType type);

// Check the result before using any output: for an unmarked edge id stays as the caller left it,
// count is overwritten all the same, and the rest is up to the toolkit.
bool get_bend_centerline_data(const QRxEDGE& edge, bool& firstFlag, double& firstValue, double& secondValue,
                              std::uint32_t& count, bool& secondFlag, bool& thirdFlag, double& thirdValue,
                              bool& fourthFlag, int& kind, unsigned long long& id);
/// Always true.
bool set_bend_centerline_data(const QRxEDGE& edge, const bool& firstFlag, const double& firstValue,
                              const double& secondValue, const std::uint32_t& count, const bool& secondFlag,
                              const bool& thirdFlag, const double& thirdValue, const bool& fourthFlag,
                              const int& kind, const unsigned long long& id);
/// Sets the flat-pattern extent mark, whatever the flag.
void set_bendextentedge_attrib(const QRxEDGE& edge, bool);

/// `placement` is 0 for an unmarked entity.
bool get_corner_attrib_data(const QRxENTITY& entity, BK::ReliefType& type, double& size,
                            std::int32_t& placement);
void set_corner_attrib(const QRxENTITY& entity, BK::ReliefType type, double size, std::int32_t placement);
// As with the plain corner getter, placement alone has a starting value; type, size and legacy
// have none.
bool get_varickcorner_attrib_data(const QRxENTITY& entity, BK::ReliefType& type, double& size,
                                  std::int32_t& placement, bool& legacy);
void set_varickcorner_attrib(const QRxENTITY& entity, BK::ReliefType type, double size,
                             std::int32_t placement, bool legacy);
/// Whether the entity has a corner or a smooth-bend mark.
bool has_corner_repl_attribs(QRxENTITY entity);

/// An unmarked edge gives no transition, of size 0.
bool get_smoothbendedge_attrib_data(const QRxEDGE& edge, BK::BendTransitionType& type, double& size);
void set_smoothbendedge_attrib(const QRxEDGE& edge, BK::BendTransitionType type, double size);

/// An unmarked face gives all zeros.
bool get_refoldinfo_attrib_data(const QRxFACE& face, bool& flag, double& firstValue, double& secondValue,
                                double& thirdValue, int& mode);
// Takes a face, although the removal and the test below accept any entity handle.
void set_refoldinfo_attrib(const QRxFACE& face, const bool& flag, const double& firstValue,
                           const double& secondValue, const double& thirdValue, int mode);
void remove_refoldinfo_attrib(const QRxENTITY& entity);
bool is_unfolded_bend_face_entity(const QRxENTITY& entity);

// Clears the marks that MBx::set_norelief_face puts on faces, for a whole body in one call.
void strip_NoBendReliefFace_TYPE(const QRxBODY& body);

}  // namespace qrx
