/*
 * Blends two or three sets of faces of one body, with the shared work in a base class and the
 * choice of algorithm in its subclasses. The supports are collected as points on faces and stay
 * unresolved until a computation or preview calls `blended`, which checks them, translates them
 * into engine faces and hands them to the virtual `blend`. A computation commits the result to the
 * body, while the previews make new bodies from it. When a computation fails, the subclass
 * describes the failure with sheets of its supports.
 */
#include "platform/vek/api/entBlend.h"

#include <algorithm>

#include <TopoDS.hxx>

#include "platform/vek/api/construct.h"
#include "platform/vek/engine/commit.h"
#include "platform/vek/engine/conversion.h"
#include "platform/vek/engine/gather.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/blend/blendErrors.h"
#include "platform/vek/ops/blend/bodyBlend.h"
#include "platform/vek/ops/blend/faceBlend.h"
#include "platform/vek/ops/transform.h"

namespace VEK {

// The supports stand in the order of the `support` enumeration, and the subclasses index them by
// that.
struct KAPI_ENT_BLEND::Site {
    TopoDS_Shape shape;
    std::vector<ops::BallSupport> supports;
    ops::FaceBlendOptions options;
};

KAPI_ENT_BLEND::KAPI_ENT_BLEND(BODY* body, std::size_t support_count)
    : body_(body), supports_(support_count) {}

KAPI_ENT_BLEND::~KAPI_ENT_BLEND() = default;

outcome KAPI_ENT_BLEND::add_helppoint(const helppoint& point, support side) {
    return catch_failure([&] {
        require_alive(point.face);
        // The count of supports is fixed by the subclass: the middle one has index 2, so a blend
        // of two supports refuses it.
        require(body_of(point.face) == body_ && std::size_t(side) < supports_.size(),
                error::kBadBlendSupport);
        supports_[std::size_t(side)].points.push_back(point);
    });
}

// Replaces the points collected so far together with the direction. Neither `side` nor the faces
// are checked here.
void KAPI_ENT_BLEND::set_support(support side, std::span<const helppoint> points, direction towards) {
    supports_[std::size_t(side)] = {{points.begin(), points.end()}, towards};
}

outcome KAPI_ENT_BLEND::reset() {
    // Empties the supports but keeps their count, on which the index check for new points depends.
    // The radius and the options stay.
    std::ranges::fill(supports_, Support());
    clear_rich_errors();
    return {};
}

KAPI_RICH_ERROR_BODY KAPI_ENT_BLEND::sheet_of(support side) const {
    std::vector<FACE*> faces;
    for (const helppoint& point : supports_[std::size_t(side)].points) {
        // Several points may lie on one face, which must go into the sheet only once.
        if (std::ranges::count(faces, point.face) == 0) faces.push_back(point.face);
    }
    KAPI_RICH_ERROR_BODY sheet;
    KAPI_CONSTRUCT::sheet_from_faces(faces, sheet.body).ignore();
    return sheet;
}

ops::BlendResult KAPI_ENT_BLEND::blended() const {
    require_alive(body_);
    // Records which face of the placed shape came from which face of the body's own shape.
    engine::Provenance placement;
    Site site{engine::placed_shape_of(body_, &placement)};
    site.options.preserve_features = preserve_features_;
    site.options.roll_on_tangent_faces = roll_on_;
    for (const Support& given : supports_) {
        require(!given.points.empty(), error::kBadBlendSupport);
        ops::BallSupport& faces = site.supports.emplace_back();
        for (const helppoint& point : given.points) {
            // Checked again at this point, because a face may have died or changed its body since
            // it was given.
            require(point.face && point.face->alive() && body_of(point.face) == body_,
                    error::kBadBlendSupport);
            for (const TopoDS_Face& piece : engine::pieces_of(point.face)) {
                // A face can consist of several engine pieces. Each is replaced by its image,
                // since the algorithm works on the placed shape and must be given faces of that
                // shape.
                faces.faces.push_back(TopoDS::Face(placement.images(piece).front()));
            }
        }
        const helppoint& first = given.points.front();
        faces.hint = engine::to_engine(first.point);
        // One support that asks for the outside is enough to set this for the whole blend.
        site.options.prefer_outside |= given.towards == direction::kOutside;
    }
    return blend(site);
}

outcome KAPI_ENT_BLEND::compute() {
    clear_rich_errors();
    const outcome result = recorded_call([&] {
        require_alive(body_);
        // Comes first because the blend is computed in placed coordinates and its result goes back
        // into this same body; a transform still on the body would then apply on top.
        ops::bake_transform(body_);
        const ops::BlendResult made = blended();
        engine::commit(body_, made.shape, made.provenance);
    });
    // An interruption says nothing about the supports, so it gets no description.
    if (result.ok() || result.error_number() == error::kInterrupted) return result;
    add_rich_error([&] {
        std::unique_ptr<KAPI_EDGE_BLEND_RICH_ERROR> error = describe_failure();
        error->error_number = result.error_number();
        // The left support may be empty, as that is one of the failures described here.
        if (!supports_[0].points.empty()) error->where = supports_[0].points[0].point;
        return error;
    });
    return result;
}

// The body's transform is not baked here, but the sheet still lies in place, since `blended`
// starts from the placed shape.
outcome KAPI_ENT_BLEND::preview(BODY*& sheet) const {
    return api_call([&] { sheet = ops::sheet_of_blends(blended()); });
}

outcome KAPI_ENT_BLEND::preview_full(BODY*& whole) const {
    return api_call([&] {
        const ops::BlendResult made = blended();
        // The faces are marked as copies because the originals live on in the body.
        whole = engine::make_body(made.shape, made.provenance.as(Role::Copy), {.references = {body_}});
    });
}

// Succeeds whatever it is given; bad faces come to light only when the blend is computed or
// previewed.
outcome KAPI_ENT_ENT_BLEND::set_data(std::span<const helppoint> left, std::span<const helppoint> right,
                                     double radius, direction from_left, direction from_right) {
    set_support(support::kLeft, left, from_left);
    set_support(support::kRight, right, from_right);
    radius_ = radius;
    return {};
}

ops::BlendResult KAPI_ENT_ENT_BLEND::blend(const Site& site) const {
    return ops::blend_faces(site.shape, site.supports[0], site.supports[1], radius_, site.options);
}

// The sheets show all faces of each support, whichever of them caused the failure.
std::unique_ptr<KAPI_EDGE_BLEND_RICH_ERROR> KAPI_ENT_ENT_BLEND::describe_failure() const {
    auto error = std::make_unique<KAPI_EDGE_BLEND_ENT_ENT_RICH_ERROR>();
    error->left = sheet_of(support::kLeft);
    error->right = sheet_of(support::kRight);
    return error;
}

outcome KAPI_FULLROUND_BLEND::set_data(std::span<const helppoint> left, std::span<const helppoint> right,
                                       std::span<const helppoint> middle, direction from_left,
                                       direction from_right, direction from_middle) {
    set_support(support::kLeft, left, from_left);
    set_support(support::kRight, right, from_right);
    set_support(support::kMiddle, middle, from_middle);
    return {};
}

ops::BlendResult KAPI_FULLROUND_BLEND::blend(const Site& site) const {
    // No radius is passed, as the three supports determine the round.
    return ops::full_round(site.shape, site.supports[0], site.supports[1], site.supports[2], site.options);
}

std::unique_ptr<KAPI_EDGE_BLEND_RICH_ERROR> KAPI_FULLROUND_BLEND::describe_failure() const {
    auto error = std::make_unique<KAPI_EDGE_BLEND_FULLROUND_RICH_ERROR>();
    error->left = sheet_of(support::kLeft);
    error->right = sheet_of(support::kRight);
    error->middle = sheet_of(support::kMiddle);
    return error;
}

}  // namespace VEK
