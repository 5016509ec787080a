/*
 * Fits faces to tools in two ways: one puts them on copies of the tool faces' surfaces with a
 * kernel tweak, the other pushes planar faces outwards and subtracts tool bodies to cut them back.
 * Both pair faces and tools by index, refuse fewer tools than faces, and work in the partition of
 * what they change.
 */
#include "platform/vek/api/localOps.h"
#include "platform/vek/model/options.h"
#include "qrx/Shape/tweakFace.h"
#include "qrx/construction/bodyEdits.h"
#include "qrx/construction/booleans.h"
#include "qrx/construction/copies.h"
#include "qrx/construction/evaluators.h"
#include "qrx/construction/faceEdits.h"
#include "qrx/queries/boxes.h"
#include "qrx/queries/collection.h"
#include "qrx/queries/definitions.h"
#include "qrx/queries/predicates.h"
#include "qrx/session/activePartition.h"
#include "qrx/session/conversions.h"
#include "qrx/session/deletion.h"
#include "qrx/session/handleLists.h"
#include "qrx/session/results.h"

namespace qrx {
namespace {

constexpr HuxError kTooFewTools{"Shape/TweakFace", 0xE0120186, 300};

/// Null where the face has no surface.
QRxSURFACE copy_of_surface(const QRxFACE& face, ObeRef<QRxPartition> partition) {
    ObeVector<QRxSURFACE> surfaces;
    get_all_surfaces(face, surfaces);
    QRxENTITY copy;
    if (!surfaces.empty()) copy_entity(surfaces.front(), copy, partition);
    return copy;
}

/// Whether `surface` looks the other way than the surface of `face`.
bool opposes(const QRxSURFACE& surface, const QRxFACE& face) {
    // Compared at the centre of the face's box. If both normals are (0,0,1), agreement is 1 and
    // the answer is false; on a reversed face the sign flips to -1 and it is true. Perpendicular
    // normals give 0, which does not count as opposing.
    const GqGePoint3d centre = get_centroid_box(face);
    const double agreement = surface_normal(legacy_get_surface_equation(xqrx::GetPointer(surface)), centre)
                                 .dotProduct(face_normal(face, centre));
    return (is_ReverseFace(face) ? -agreement : agreement) < 0;
}

outcome tweak_onto(const ObeVector<QRxFACE>& faces, const ObeVector<QRxSURFACE>& surfaces,
                   const VEK::position& low, const VEK::position& high) {
    const int count = static_cast<int>(faces.size());
    const std::vector<FACE*> kernelFaces = xqrx::GetPointers(faces);
    const std::vector<SURFACE*> kernelSurfaces = xqrx::GetPointers(surfaces);
    // The extension has to come before the tweak, and a failure here returns before a face is
    // tweaked.
    if (const outcome extended = KAPI_LEGACY::extend_faces_before_tweak(count, kernelFaces.data(),
                                                                        kernelSurfaces.data(), low, high);
        !extended.ok())
        return extended;

    // Holds int because the kernel takes a plain array, and std::vector<bool> has no data() to
    // give one.
    std::vector<int> reverse;
    for (int i = 0; i < count; ++i) reverse.push_back(opposes(surfaces[i], faces[i]));
    // Holds the option at 0 until the function returns, so it covers the tweak but not the
    // extension above.
    const VEK::OptionScope noRepair(KAPI_LEGACY::lop_repair_self_int_option, 0);
    return KAPI_LEGACY::tweak_faces(count, kernelFaces.data(), kernelSurfaces.data(), reverse.data(), low,
                                    high);
}

/// Turns the tool to look into the body at `face`.
void face_inwards(const QRxBODY& tool, const QRxFACE& face) {
    ObeVector<QRxFACE> toolFaces;
    get_all_faces(tool, toolFaces);
    const GqGePoint3d centre = get_centroid_box(face);
    // With both normals at (0,0,1) the product is 1 and the tool is reversed; opposite or
    // perpendicular normals leave it alone. The tool's first face speaks for the whole tool.
    if (!toolFaces.empty() &&
        face_normal(face, centre).dotProduct(face_normal(toolFaces.front(), centre)) > VEK::resabs)
        reverse_body(tool);
}

}  // namespace

HuxResult tweak_extend_faces(ObeVector<QRxFACE> faces, ObeVector<QRxFACE> toolFaces, GqGePoint3d low,
                             GqGePoint3d high) {
    if (toolFaces.size() < faces.size()) return kTooFewTools;
    const QRxSetActivePartition partition(faces);
    ObeVector<QRxSURFACE> surfaces;
    // The tweak gets copies, so the tool faces keep their own surfaces. Tool faces beyond the
    // number of faces are not read.
    for (std::size_t i = 0; i < faces.size(); ++i)
        surfaces.push_back(copy_of_surface(toolFaces[i], PartitionOf(faces.front())));

    const outcome done = tweak_onto(faces, surfaces, to_kernel(low), to_kernel(high));
    // After a failure the copies would be left over. A tool face without a surface gave a null
    // handle, which must be skipped.
    if (!done.ok())
        for (const QRxSURFACE& unused : surfaces)
            if (unused.IsNotNULL()) delete_entity(unused);
    return result_from_outcome(done);
}

HuxResult tweak_extend_faces(QRxBODY body, ObeVector<QRxFACE> faces, ObeVector<QRxBODY> tools) {
    if (tools.size() < faces.size()) return kTooFewTools;
    const QRxSetActivePartition partition(body);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        face_inwards(tools[i], faces[i]);
        if (const HuxResult moved = move_faces({faces[i]}, GqGeMatrix3d::translation(plane_normal(faces[i])));
            !moved.IsOk())
            return moved;
    }
    // Cutting starts after the last face has moved, so no handle in `faces` is used once a cut has
    // changed the body. Surplus tools cut too, but were not turned: with 2 faces and 3 tools, the
    // third is subtracted as it stands.
    for (const QRxBODY& tool : tools) {
        bool changed = false;
        if (const HuxResult cut = subtract(tool, body, changed); !cut.IsOk()) return cut;
    }
    return {};
}

}  // namespace qrx
