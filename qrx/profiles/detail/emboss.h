#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/gqge/bBox.h"
#include "platform/gqge/matrix3d.h"
#include "platform/gqge/plane.h"
#include "platform/gqge/vector3d.h"
#include "platform/hux/result.h"
#include "platform/obe/allocator.h"
#include "platform/obe/ref.h"
#include "qrx/profiles/embossFinders.h"
#include "qrx/profiles/extentSelection.h"
#include "qrx/queries/planarBodies.h"
#include "qrx/session/handles.h"

class QRxPartition;

// What the emboss previews and finders share.
namespace qrx::emboss {

inline constexpr const char* kSource = "emboss";

/// The plane of the first wire, and the rigid motions into its frame, where it is z = 0, and back.
struct SketchFrame {
    GqGePlane plane;
    GqGeMatrix3d toPlane;
    GqGeMatrix3d toWorld;
};
SketchFrame sketch_frame_of(const ObeVector<QRxBODY>& wires);

/// A closed wire of lines through the corners, in the partition.
HuxResult build_closed_polygon(const ObeVector<GqGePoint3d>& corners, ObeRef<QRxPartition> partition,
                               QRxBODY& wire);

/// Sorted per axis, with the origin for both corners of an empty box.
BBox sorted(const BBox& box);
/// `sorted`, with z set to [0, 0].
BBox flattened(const BBox& box);
/// Where the sketch frame puts the entities; empty where none has a box.
BBox box_in_frame(const ObeVector<QRxBODY>& entities, const SketchFrame& frame);
BBox box_in_frame(const QRxENTITY& entity, const SketchFrame& frame);

/// The faces of a body with their boxes, taken when first needed, for finding those that a face meets.
class FacesWithBoxes {
public:
    explicit FacesWithBoxes(const QRxBODY& body);
    /// Adds each face that `face` meets, in the body's order; faces whose boxes stand apart cannot meet.
    /// Where the indices of the faces that it meets are known, those are added without intersecting them.
    void add_met(const QRxFACE& face, QRxFaceSet& faces,
                 const std::optional<std::vector<std::size_t>>& known = {}) const;

private:
    ObeVector<QRxFACE> faces_;
    mutable std::vector<std::optional<BBox>> boxes_;
};

/// The result of the front-cell status.
HuxResult front_cell_result(ExtentSelectionStatus status);

/// A face of the blank at the tool's front cells, with the indices, in the blank's order before the cut, of
/// the faces that it meets: those that it is a piece of, and those of which a piece shares an edge with it.
/// Faces of a sound body meet only there. Where its descent was lost they are not known.
struct FrontFace {
    QRxFACE face;
    std::optional<std::vector<std::size_t>> met;
};
/// The faces that the faces of a copy of `body` at the front cells of the prism over the wires meet, as
/// `find_intersecting_faces_selbool` finds them: faces of `copy`, a copy of the body that is made in the
/// partition and left to the caller. With `whole` it is a copy of all of the body, as that finder gives
/// them; without, its holes that stay clear of both the prism and `kept` are filled (`copy_body_near`).
HuxResult reached_faces(const QRxBODY& body, const ObeVector<QRxBODY>& wires, const GqGeVector3d& direction,
                        double margin, double length, ObeRef<QRxPartition> partition, bool whole,
                        const BBox& kept, QRxFaceSet& faces, QRxBODY& copy);

/// The blank's faces at the tool's front cells (`find_blank_faces_at_front_cells`), in its partition; the
/// status goes through `front_cell_result`. A face that the tool's box does not meet can neither lie there
/// nor share an edge with one that does, so only those that it meets are followed through the cut. The
/// indices are those of `numbers`, one for each face of the blank, where it is not empty; a face numbered
/// `kUnnumbered` is intersected.
inline constexpr std::size_t kUnnumbered = static_cast<std::size_t>(-1);
HuxResult front_faces(const QRxBODY& blank, const QRxBODY& tool, std::vector<FrontFace>& found,
                      const std::vector<std::size_t>& numbers = {});

/// The body's planar faces on `plane`, appended in the body's order.
void get_faces_on_plane(const QRxBODY& body, const GqGePlane& plane, ObeVector<QRxFACE>& faces);

/// A prism swept by `vector` over the wires' box in the sketch plane, whose second and fourth corners move
/// out by `margin`; it starts just behind the sketch plane, and its front and back faces carry the extent
/// marks. After a failed sweep `tool` is null.
HuxResult make_emboss_tool_prism(const ObeVector<QRxBODY>& wires, const GqGeVector3d& vector, double margin,
                                 ObeRef<QRxPartition> partition, QRxBODY& tool);

/// A covered rectangle on the corners of a box that lies in z = 0.
void make_box_rectangle_sheet(const BBox& box, ObeRef<QRxPartition> partition, QRxBODY& sheet);

/// How the regions of two planar bodies lie, on copies of them.
PlanarWireBodyContainment planar_containment_of_copies(const QRxBODY& first, const QRxBODY& second);

}  // namespace qrx::emboss
