#pragma once

#include <vector>

#include "platform/vek/api/annotations.h"
#include "platform/vek/model/entityList.h"

// Incoming and side faces are copied, may be of any body, and may look either way.
namespace VEK {

/// Puts tool faces in place of faces, whose neighbours are extended or trimmed to meet them.
class KAPI_REPLACE_FACE final : public KAPI_ANNO_INTERFACE {
public:
    /// With `merge`, new faces are merged with neighbours on the same surface.
    explicit KAPI_REPLACE_FACE(bool merge = false) : merge_(merge) {}

    KAPI_ANNO::tracking_type supported_tracking() const override { return KAPI_ANNO::tracking_type::kPlain; }

    /// The side of the tool that has the material is found from the faces that it replaces, whatever its
    /// `sense`.
    outcome add_tool_faces(int count, FACE* const* faces, int sense);
    outcome add_faces(int count, FACE* const* faces);

    /// Blends are neighbours like any other here, so that none is ever lost.
    outcome compute(bool may_lose_blends, outcome* blend_result);

private:
    std::vector<FACE*> tool_faces_, faces_;
    bool merge_;
};

namespace KAPI_LEGACY {

/// The same in three phases, and with side faces: then only what they surround of the outgoing faces gives
/// way to the incoming ones, as under an embossing stamp.
class KAPI_REPLACEFACE final : public KAPI {
public:
    /// What a phase returns.
    enum Status : int {
        kDone = 0,
        /// No blank body, or a phase out of turn.
        kNotReady = 1,
        kNoFaces = 2,
        kFaceNotOfBlank = 3,
        kNothingEnclosed = 4,
        kFacesDoNotMeet = 5,
        kFacesCross = 6,
        kNoMaterialLeft = 7,
        kOutgoingFaceRemains = 8,
    };

    /// These refuse, and keep nothing of, what is null, deleted or of the wrong kind.
    bool set_blank_body(BODY* body);
    bool add_outgoing_faces(const ENTITY_LIST& faces);
    bool add_incoming_faces(const ENTITY_LIST& faces);
    bool add_side_faces(const ENTITY_LIST& faces);
    /// The blank's edges that the side faces are to reach.
    bool add_side_edges(const ENTITY_LIST& edges);

    /// The side faces are used as they are, and never extended.
    void fixedSideFaces() { fixed_sides_ = true; }
    /// Parts of the outgoing faces may remain outside the side faces.
    void ignoreUnconsumedOriginalFaces() { may_remain_ = true; }
    /// All logics compute the same.
    void useAlternateLogic(int /*logic*/) {}

    /// Replaces the faces. The body is whole afterwards, and unchanged after a failure.
    int compute_phase1();
    /// Confirms that the body is still there.
    int compute_phase2();
    /// Merges the new faces with neighbours on the same surface.
    int compute_phase3();

private:
    BODY* blank_ = nullptr;
    std::vector<FACE*> outgoing_, incoming_, sides_, new_faces_;
    std::vector<EDGE*> side_edges_;
    bool fixed_sides_ = false, may_remain_ = false;
    int phases_done_ = 0;
};

}  // namespace KAPI_LEGACY
}  // namespace VEK

using VEK::KAPI_REPLACE_FACE;
