#pragma once

#include <vector>

#include "platform/obe/allocator.h"
#include "qrx/session/handles.h"

namespace qrx {

/// The faces that one rolling ball left behind.
struct CFilletInformation {
    enum RadiusKind : std::int32_t { kConstantRadius = 1, kVariableRadius = 2 };

    /// In order, followed by the vertex blends at the start and at the end.
    ObeVector<QRxFACE> faces;
    /// 0 for a variable one.
    double radius = 0;
    std::uint64_t reserved[2] = {};
    RadiusKind kind = kConstantRadius;
};

/// Appends the chains that the blend faces among `faces` belong to, and those that meet them at vertex
/// blends.
void get_filletface_from_faces(const ObeVector<QRxFACE>& faces, std::vector<CFilletInformation>& fillets);

}  // namespace qrx
