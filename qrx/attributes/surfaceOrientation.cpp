/*
 * Notes on every face of a body whether the face runs against its surface, before make_body_2d,
 * and after make_body_1d compares the note with the face as it then is, reversing the body if the
 * two differ.
 */
#include "platform/vek/model/topology.h"
#include "qrx/attributes/operationMarks.h"
#include "qrx/construction/bodyEdits.h"

namespace qrx {
namespace {

using Extent = QRxExtentEntityAttribDef;

FaceOrientation orientation_of(const FACE* face) { return face->reversed() ? OrientBackward : OrientForward; }

}  // namespace

void put_face_orientation_info_on_surface_body(const QRxBODY& body) {
    for (FACE* face : VEK::faces_of(entity_of(body))) {
        if (ATTRIB_CUSTOM* attrib = find_attrib<Extent>(face).first) {
            edit_attrib<Extent>(attrib, [&](Extent* mark) { mark->orientation = orientation_of(face); });
        } else {
            add_attrib<Extent>(face, GenericExtentEntity, NeitherBody, /*surfaceExtrusion=*/true,
                               orientation_of(face));
        }
    }
    make_body_2d(body);
}

void validate_face_orientation_info_on_surface_body(const QRxBODY& body) {
    const std::vector<FACE*> faces = VEK::faces_of(entity_of(body));
    make_body_1d(body);
    // The first marked face decides for the whole body, and the loop ends there even if nothing
    // was reversed; unmarked faces are passed over.
    for (const FACE* face : faces) {
        const Extent* mark = find_attrib<Extent>(face).second;
        if (!mark) continue;
        if (mark->orientation != orientation_of(face)) reverse_body(body);
        return;
    }
}

}  // namespace qrx
