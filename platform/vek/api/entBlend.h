#pragma once

#include <span>
#include <vector>

#include "platform/vek/api/kapi.h"
#include "platform/vek/api/richError.h"
#include "platform/vek/math/param.h"

namespace VEK {

namespace ops {
struct BlendResult;
}  // namespace ops

/// A blend between sets of faces of one solid body, which need not meet in an edge.
class KAPI_ENT_BLEND : public KAPI, public KAPI_RICH_ERROR_INTERFACE {
public:
    enum class support { kLeft = 0, kRight = 1, kMiddle = 2 };
    /// On which side of a support the ball rolls, where it fits on both.
    enum class direction { kAutomatic = 0, kOutside = 1, kInside = 2 };

    /// A face of a support. The first point of each support also says near where the blend is wanted.
    struct helppoint {
        FACE* face = nullptr;
        position point;
        /// What the picking knew besides. The kernel goes by `point`.
        par_pos parameters;
        bool flag = false;
    };

    ~KAPI_ENT_BLEND() override;

    outcome add_helppoint(const helppoint& point, support side);
    /// Forgets the supports.
    outcome reset();

    bool preserve_all_features() const { return preserve_features_; }
    void set_preserve_all_features(bool preserve) { preserve_features_ = preserve; }
    /// Whether the ball rolls on from the given faces to those that are tangent to them. It does by default.
    bool rollon_tangent_faces() const { return roll_on_; }
    void set_rollon_tangent_faces(bool roll_on) { roll_on_ = roll_on; }

    outcome compute();
    /// A new sheet body of the blend faces, and a new body of the whole result. The body stays as it is.
    outcome preview(BODY*& sheet) const;
    outcome preview_full(BODY*& whole) const;

protected:
    /// The body and the supports as the algorithms take them.
    struct Site;

    KAPI_ENT_BLEND(BODY* body, std::size_t support_count);

    void set_support(support side, std::span<const helppoint> points, direction towards);
    /// A new sheet body of the faces of a support, or null.
    KAPI_RICH_ERROR_BODY sheet_of(support side) const;

private:
    struct Support {
        std::vector<helppoint> points;
        direction towards = direction::kAutomatic;
    };

    virtual ops::BlendResult blend(const Site& site) const = 0;
    virtual std::unique_ptr<KAPI_EDGE_BLEND_RICH_ERROR> describe_failure() const = 0;
    ops::BlendResult blended() const;

    BODY* body_;
    std::vector<Support> supports_;
    bool preserve_features_ = false;
    bool roll_on_ = true;
};

/// A round of a given radius between two supports.
class KAPI_ENT_ENT_BLEND final : public KAPI_ENT_BLEND {
public:
    explicit KAPI_ENT_ENT_BLEND(BODY* body) : KAPI_ENT_BLEND(body, 2) {}

    outcome set_data(std::span<const helppoint> left, std::span<const helppoint> right, double radius,
                     direction from_left, direction from_right);
    double radius() const { return radius_; }
    void update_radius(double radius) { radius_ = radius; }

private:
    ops::BlendResult blend(const Site& site) const override;
    std::unique_ptr<KAPI_EDGE_BLEND_RICH_ERROR> describe_failure() const override;

    double radius_ = 0.0;
};

/// The round that touches three supports. The two that face away from each other most are its sides, in
/// whatever order they are given, and it replaces the third.
class KAPI_FULLROUND_BLEND final : public KAPI_ENT_BLEND {
public:
    explicit KAPI_FULLROUND_BLEND(BODY* body) : KAPI_ENT_BLEND(body, 3) {}

    outcome set_data(std::span<const helppoint> left, std::span<const helppoint> right,
                     std::span<const helppoint> middle, direction from_left, direction from_right,
                     direction from_middle);

private:
    ops::BlendResult blend(const Site& site) const override;
    std::unique_ptr<KAPI_EDGE_BLEND_RICH_ERROR> describe_failure() const override;
};

}  // namespace VEK

using VEK::KAPI_ENT_BLEND;
using VEK::KAPI_ENT_ENT_BLEND;
using VEK::KAPI_FULLROUND_BLEND;
