#pragma once

#include <span>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/array.h"
#include "platform/vek/model/fwd.h"

namespace VEK {

class plane;

/// The steps of bending a body.
class KAPI_BEND : public KAPI {
public:
    explicit KAPI_BEND(BODY* body) : body_(body) {}

    /// Imprints a plane on some of the body's faces, and appends their edges that then lie in it.
    outcome imprint_detail_edges(const plane& cutter, std::span<FACE* const> faces, vek_array<EDGE*>& edges);

private:
    BODY* body_;
};

}  // namespace VEK

using VEK::KAPI_BEND;
