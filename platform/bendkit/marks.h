#pragma once

#include <cstdint>
#include <vector>

#include "platform/vek/math/vector.h"
#include "platform/vek/model/fwd.h"

// The toolkit's marks on kernel entities. All are saved and copied, and follow their entities through splits
// and merges. A `set` replaces the entity's mark, and answers whether the entity now has it. A `get` answers
// whether there is one, and leaves its outputs alone if not. A `remove` answers whether there was one.

namespace BK {

// The toolkit stores any number as a type; these have the ones that mean "none".
enum class ReliefType : std::int32_t { kNone = 500 };
enum class BendTransitionType : std::int32_t { kNone = 5 };
enum class BendReliefEdgeType : std::int32_t { kNone = 0 };
enum class SMWireEdgeType : std::int32_t { kNone = 0 };

inline constexpr int kCosmeticCenterLine = 1;

/// The relief of a corner: its type, its size and how it is placed.
bool set_Corner_attrib(ENTITY* entity, ReliefType type, double size, int placement);
bool get_Corner_attrib(const ENTITY* entity);
bool get_Corner_attrib(const ENTITY* entity, ReliefType& type, double& size, int& placement);
bool remove_Corner_attrib(ENTITY* entity);

/// The same for a Varick corner.
bool set_VarickCorner_attrib(ENTITY* entity, ReliefType type, double size, int placement, bool legacy);
bool get_VarickCorner_attrib(const ENTITY* entity);
bool get_VarickCorner_attrib(const ENTITY* entity, ReliefType& type, double& size, int& placement,
                             bool& legacy);
bool remove_VarickCorner_attrib(ENTITY* entity);

/// The transition at the end of a bend.
bool set_SmoothBend_attrib(ENTITY* entity, BendTransitionType type, double size);
bool get_SmoothBend_attrib(const ENTITY* entity);
bool get_SmoothBend_attrib(const ENTITY* entity, BendTransitionType& type, double& size);
bool remove_SmoothBend_attrib(ENTITY* entity);

/// The part that an edge plays in a bend relief. Removal takes in all below the entity.
bool set_bendrelief_type_attrib(ENTITY* entity, BendReliefEdgeType type);
bool get_bendrelief_type_attrib(const ENTITY* entity, BendReliefEdgeType& type);
bool remove_bendrelief_type_attrib(ENTITY* entity);

/// The part that a wire edge plays in a sheet-metal sketch. Removal takes in all below the entity.
bool set_wire_type_attrib(ENTITY* entity, SMWireEdgeType type);
bool get_wire_type_attrib(const ENTITY* entity, SMWireEdgeType& type);
bool remove_wire_type_attrib(ENTITY* entity);

/// On a bend centre line. `kind` is `kCosmeticCenterLine` for a line that bends nothing.
bool set_bend_center_edge_attrib(ENTITY* entity, bool firstFlag, double firstValue, double secondValue,
                                 std::uint64_t count, bool secondFlag, bool thirdFlag, double thirdValue,
                                 bool fourthFlag, int kind, std::uint64_t id);
bool has_bend_center_edge_attrib(const ENTITY* entity);
bool get_bend_center_edge_attrib_data(const ENTITY* entity, bool& firstFlag, double& firstValue,
                                      double& secondValue, std::uint64_t& count, bool& secondFlag,
                                      bool& thirdFlag, double& thirdValue, bool& fourthFlag, int& kind,
                                      std::uint64_t& id);

/// On an unfolded bend face: how to fold it again.
bool set_refoldinfo_attrib(ENTITY* entity, bool flag, double firstValue, double secondValue,
                           double thirdValue, int mode);
bool has_refoldInfo_attrib(const ENTITY* entity);
bool get_refoldinfo_attrib_data(const ENTITY* entity, bool& flag, double& firstValue, double& secondValue,
                                double& thirdValue, int& mode);
bool remove_refoldInfo_attrib(ENTITY* entity);

/// On an edge or vertex of a lofted flange's notch.
bool set_lofted_flange_notch_attrib(ENTITY* entity, bool flag);
bool get_lofted_flange_notch_attrib(const ENTITY* entity, bool& flag);
bool remove_lofted_flange_notch_attrib(ENTITY* entity);

/// On the edge of a bend's primary side.
bool set_bend_primary_side_attrib(ENTITY* entity);
bool get_bend_primary_side_attrib(const ENTITY* entity);
bool remove_bend_primary_side_attrib(ENTITY* entity);

/// On a detail edge.
bool set_detail_edge_attrib(ENTITY* entity);
bool get_detail_edge_attrib(const ENTITY* entity);
bool remove_detail_edge_attrib(ENTITY* entity);

/// On an edge that gets no bend relief.
bool set_no_bendrelief_attrib(ENTITY* entity);
bool get_no_bendrelief_attrib(const ENTITY* entity);
bool remove_no_bendrelief_attrib(ENTITY* entity);

/// On a face whose edges get no bend relief. Removal takes in all below the entity.
bool set_no_bendrelief_face_attrib(ENTITY* entity);
bool get_no_bendrelief_face_attrib(const ENTITY* entity);
bool remove_no_bendrelief_face_attrib(ENTITY* entity);

/// On a lump of sheet metal. Removal takes in all below the entity.
bool set_sheetmetal_lump_attrib(ENTITY* entity);
bool get_sheetmetal_lump_attrib(const ENTITY* entity);
bool remove_sheetmetal_lump_attrib(ENTITY* entity);

/// On an edge that the toolkit keeps from being merged away while it works.
bool set_temporary_nomerge_attrib(ENTITY* entity);
bool get_temporary_nomerge_attrib(const ENTITY* entity);
bool remove_temporary_nomerge_attrib(ENTITY* entity);

/// On the edge of a bend's extent in a flat pattern. Removal takes in all below the entity.
bool set_fp_extent_attrib(ENTITY* entity);
bool get_fp_extent_attrib(const ENTITY* entity);
bool remove_fp_extent_attrib(ENTITY* entity);

/// On a bend face that gets no centre line in a flat pattern.
bool set_fp_no_centerline_attrib(ENTITY* entity);
bool get_fp_no_centerline_attrib(const ENTITY* entity);
bool remove_fp_no_centerline_attrib(ENTITY* entity);

/// On a front face of a flat pattern.
bool set_fp_front_face_attrib(ENTITY* entity);
bool get_fp_front_face_attrib(const ENTITY* entity);
bool remove_fp_front_face_attrib(ENTITY* entity);

/// On a back face of a flat pattern.
bool set_fp_back_face_attrib(ENTITY* entity);
bool get_fp_back_face_attrib(const ENTITY* entity);
bool remove_fp_back_face_attrib(ENTITY* entity);

/// On the face of a plate that is not rigid.
bool set_fp_deformable_attrib(ENTITY* entity);
bool get_fp_deformable_attrib(const ENTITY* entity);
bool remove_fp_deformable_attrib(ENTITY* entity);

/// The plates of a flat pattern that a face belongs to. Setting adds one; a merged face has those of both.
bool set_fp_Plate_ID_attrib(ENTITY* entity, std::uint64_t plateId);
std::vector<std::uint64_t> get_fp_Plate_ID_attribs(const ENTITY* entity);

/// Removes the wire types from a body that has served as a trimming tool.
bool remove_trimbody_wire_type_attrib(BODY* body);

/// Marks the flat faces that are square to `direction`, in which a cut or a join is about to be made, as
/// faces without bend relief.
bool tag_no_bend_relief_before_boolean(BODY* body, const VEK::vector& direction);
/// Marks the edges along which such faces now meet other faces as edges without bend relief.
bool tag_no_bend_relief_after_boolean(BODY* body);

}  // namespace BK
