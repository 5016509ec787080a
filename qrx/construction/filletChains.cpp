/*
 * Collects the fillet chains around picked faces. Faces that the recogniser takes for blends
 * become its seeds, the seeds are grown into a network, and the sequences of that network that
 * have faces and a radius function are appended to the caller's list.
 */
#include "qrx/construction/filletChains.h"

#include "platform/vek/api/reblend.h"
#include "qrx/session/handleLists.h"

namespace qrx {
namespace {

/// Null where the seeds give none.
const blend_face_network* network_of(KAPI_REBLEND& recogniser) {
    using enum KAPI_REBLEND::propagate_mode;
    // The second mode is tried only where the first fails or gives no network.
    for (const KAPI_REBLEND::propagate_mode mode : {kAcrossVertexBlends, kWithBlendsOnTop}) {
        blend_face_network* network = nullptr;
        if (recogniser.propagate_blend_graph(network, mode).ok() && network) return network;
    }
    return nullptr;
}

CFilletInformation fillet_of(const VEK::blend_sequence& sequence) {
    CFilletInformation fillet;
    xqrx::AppendCurrencies(fillet.faces, sequence.faces);
    for (FACE* corner : {sequence.start_face, sequence.end_face}) {
        // Null where the chain ends without a vertex blend.
        if (corner) fillet.faces.push_back(xqrx::MakeCurrency(corner));
    }
    if (sequence.radius_function->is_const_radius()) {
        fillet.radius = sequence.radius_function->const_radius();
    } else {
        fillet.kind = CFilletInformation::kVariableRadius;
    }
    return fillet;
}

}  // namespace

void get_filletface_from_faces(const ObeVector<QRxFACE>& faces, std::vector<CFilletInformation>& fillets) {
    KAPI_REBLEND recogniser;
    for (FACE* face : xqrx::GetPointers(faces)) {
        // The outcome is dropped, so a face that is refused as a seed does not stop the others.
        if (face && recogniser.is_blend_pick_face(face)) recogniser.add_seed_face(face).ignore();
    }
    const blend_face_network* network = network_of(recogniser);
    if (!network) return;
    for (const VEK::blend_sequence& sequence : network->sequences()) {
        if (!sequence.faces.empty() && sequence.radius_function) fillets.push_back(fillet_of(sequence));
    }
}

}  // namespace qrx
