#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>

#include "platform/vek/api/kapi.h"
#include "platform/vek/math/array.h"
#include "platform/vek/model/loftDefinition.h"
#include "platform/vek/model/safePointer.h"

namespace VEK {

class curve;
namespace ops::loft {
class ScaledSkin;
class Skin;
}  // namespace ops::loft

/// A place along the path of a scaled loft.
class KAPI_loft_parameter {
public:
    const position& get_parameter_position() const { return position_; }

private:
    friend class KAPI_scaled_loft_xs;

    /// None until it is assigned.
    std::optional<double> at_;
    position position_;
};

namespace KAPI_LEGACY {

/// A section, guide or centre line, with what is asked of the loft there.
class lofting_coedges {
public:
    void set(std::span<COEDGE* const> coedges) { coedges_.assign(coedges.begin(), coedges.end()); }
    void clear() { coedges_.clear(); }
    const vek_array<COEDGE*>& coedges() const { return coedges_; }

    void set_end_cap(const BODY* cap) { end_cap_ = cap; }
    /// The loft leaves at `angle` to `direction`, or with `reversed` to the other side of it.
    outcome create_tilt_law(double angle, double weight, const vector& direction, const vector& reference,
                            bool reversed);

    /// The weight of the conditions below, which apply only where it is positive.
    double cross_tg = 0;
    /// The loft leaves along it; from a point, square to it.
    std::optional<unit_vector> normal;
    /// With the faces of the coedges: 0 none, 2 of curvature, any other of tangents.
    int required_continuity = 0;
    bool orient_reverse = false;

    LoftEnd as_end() const;

private:
    vek_array<COEDGE*> coedges_;
    const BODY* end_cap_ = nullptr;
    std::optional<LoftEnd> tilt_;
};

/// A loft that is prepared step by step, with a wire body for each section that shows how far that has come.
/// The wires end with it. Whichever steps are taken, the body has its sections aligned, broken up and
/// untwisted.
class lofting_interface {
public:
    struct switches {
        bool solid = false;
        bool closed = false;
    };

    /// Copies what it needs of the sections. There are no wires yet where they cannot be matched.
    lofting_interface(std::span<const lofting_coedges* const> sections, const switches& chosen);
    lofting_interface(const lofting_interface&) = delete;
    lofting_interface& operator=(const lofting_interface&) = delete;
    ~lofting_interface();

    /// Null once it is deleted; every step then fails.
    const LoftDefinition* def() const { return definition_ ? &*definition_ : nullptr; }
    void delete_def() { definition_.reset(); }
    /// A closed loft has its first wire again after the last. Null for any other index.
    BODY* wire(int index) const;
    /// Appends them in the same order for all wires.
    bool get_wire_vertices(int index, ENTITY_LIST& vertices) const;

    outcome set_centerline(const lofting_coedges* centre_line);
    outcome add_guide(const lofting_coedges* guide);

    /// Each of these makes the wires anew.
    outcome align_wires() { return remake_wires(); }
    outcome breakup_wires() { return remake_wires(); }
    outcome minimize_twist() { return remake_wires(); }
    /// `points` are mappings one after the other, with a point for each of the `wire_count` sections. One
    /// whose flag is clear is left to the kernel. With `guide_is_centre_line` there is at most one guide.
    outcome prepare_wires(int wire_count, std::span<const position> points, const vek_array<bool>& flags,
                          std::span<const lofting_coedges* const> guides, bool guide_is_centre_line);

    outcome build_body(BODY*& body);

private:
    struct Wire {
        safe_entity_ptr body;
        vek_array<safe_entity_ptr> vertices;
    };

    /// Keeps the `change` to the definition only if wires can be made for it.
    outcome remake_wires(const std::function<void(LoftDefinition&)>& change = {});
    void delete_wires() const;

    std::optional<LoftDefinition> definition_;
    vek_array<Wire> wires_;
};

/// One curve along a chain of coedges. It belongs to the caller.
outcome make_curve_from_coedges(std::span<COEDGE* const> coedges, curve*& composite);

}  // namespace KAPI_LEGACY

/// A loft of closed sections that is scaled about its path to have given cross-section areas. The path is the
/// curve through the middles of the sections.
class KAPI_scaled_loft_xs : public KAPI {
public:
    /// `loft` must outlive this, and is read afresh by each call.
    explicit KAPI_scaled_loft_xs(const KAPI_LEGACY::lofting_interface& loft);
    ~KAPI_scaled_loft_xs() override;

    /// A parameter that is not yet assigned. Only `destroy_parameter` releases it.
    static KAPI_loft_parameter* make_parameter();
    /// Takes null.
    static void destroy_parameter(KAPI_loft_parameter* parameter);

    outcome assign_path_parameter(int section, KAPI_loft_parameter& parameter) const;
    /// Where the path comes nearest to `point`.
    outcome assign_path_parameter(const position& point, KAPI_loft_parameter& parameter) const;

    /// An area at a section scales that section, unless the body must meet it.
    outcome set_area(const KAPI_loft_parameter* parameter, double area);
    outcome unset_area(const KAPI_loft_parameter* parameter);
    /// Unless `measured`, an area that was set is given back as it is.
    outcome get_area(const KAPI_loft_parameter* parameter, bool measured, double& area) const;
    /// Relative.
    outcome set_area_accuracy(double accuracy);
    /// A section that need not be met is scaled as its neighbourhood is.
    outcome body_meets_section(int section, bool meets);

    /// The cross-section. The curves belong to this, and last as long.
    outcome get_preview_curves(const KAPI_loft_parameter* parameter, vek_array<const curve*>& curves);
    outcome build_body(BODY*& body);

private:
    std::unique_ptr<ops::loft::Skin> skin() const;
    ops::loft::ScaledSkin scaled(const ops::loft::Skin& skin) const;
    static double place_of(const KAPI_loft_parameter* parameter);

    const KAPI_LEGACY::lofting_interface& loft_;
    std::map<double, double> areas_;
    std::map<int, bool> meets_;
    double accuracy_ = 1e-6;
    vek_array<std::unique_ptr<curve>> previews_;
};

namespace KAPI_LEGACY {
using VEK::KAPI_scaled_loft_xs;
}

}  // namespace VEK

namespace KAPI_LEGACY = VEK::KAPI_LEGACY;
using VEK::KAPI_loft_parameter;
