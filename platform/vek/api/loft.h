#pragma once

#include <span>

#include "platform/vek/api/annotations.h"
#include "platform/vek/model/loftDefinition.h"

// A loft is a new body in the default stream. Its sections, guides and centre line stay as they are.
namespace VEK {

namespace KAPI_LOFT_COMMON {

/// The first or the last section, or guide.
enum boundary_section { kFirstSection = 0, kLastSection = 1 };
enum boundary_guide { kFirstGuide = 0, kLastGuide = 1 };

/// A chain of coedges through which a loft passes.
class SECTION {
public:
    void set_coedges(std::span<COEDGE* const> coedges) { coedges_.assign(coedges.begin(), coedges.end()); }
    const vek_array<COEDGE*>& coedges() const { return coedges_; }

private:
    vek_array<COEDGE*> coedges_;
};

/// The sections of a loft, and which of their points belong together.
class SECTION_ATLAS {
public:
    /// Needs a point on each of the sections, which are set first.
    outcome add_mapping(std::span<const position> points, int& index);
    /// Those that were added and, once the body is built, one for each other place where its faces meet.
    const vek_array<vek_array<position>>& get_mappings() const { return mappings_; }
    int get_num_sections() const { return static_cast<int>(definition_.sections.size()); }

protected:
    LoftDefinition definition_;
    vek_array<vek_array<position>> mappings_;
};

/// What lofts with and without a centre line have in common. See `LoftEnd` for the boundary conditions.
class LOFT : public KAPI_ANNO_INTERFACE, public SECTION_ATLAS {
public:
    void set_solid(bool solid) { definition_.solid = solid; }
    void set_intersection_check(bool check) { definition_.check_intersections = check; }

    outcome set_boundary_tilted(boundary_section section, double angle, double weight, const BODY* end_cap,
                                const unit_vector& direction);
    outcome set_boundary_point_tangent(boundary_section section, double weight, const unit_vector& direction);

    outcome build_body(BODY*& body);

protected:
    outcome take_sections(std::span<const SECTION> sections);
};

}  // namespace KAPI_LOFT_COMMON

class KAPI_LOFT : public KAPI_LOFT_COMMON::LOFT {
public:
    enum class closure { kOpen = 0, kPeriodic = 2 };
    enum class curve_merge { kNone = 1, kTangent = 2 };

    void set_closure(closure kind) { definition_.closed = kind == closure::kPeriodic; }
    void set_curve_merge(curve_merge kind) { definition_.merge_curves = kind == curve_merge::kTangent; }
    outcome set_sections(std::span<const KAPI_LOFT_COMMON::SECTION> sections) {
        return take_sections(sections);
    }
    outcome add_guide(const KAPI_LOFT_COMMON::SECTION& guide);

    outcome set_boundary_smooth(KAPI_LOFT_COMMON::boundary_section section, Continuity continuity,
                                double weight, bool reversed, const BODY* end_cap);
    outcome set_boundary_smooth(KAPI_LOFT_COMMON::boundary_guide guide, Continuity continuity);
};

class KAPI_CENTERLINE_LOFT : public KAPI_LOFT_COMMON::LOFT {
public:
    void set_closed(bool closed) { definition_.closed = closed; }
    outcome set_sections_and_centerline(std::span<const KAPI_LOFT_COMMON::SECTION> sections,
                                        const KAPI_LOFT_COMMON::SECTION& centre_line);
    outcome set_boundary_smooth(KAPI_LOFT_COMMON::boundary_section section, Continuity continuity,
                                double weight, const BODY* end_cap);
};

}  // namespace VEK

namespace KAPI_LOFT_COMMON = VEK::KAPI_LOFT_COMMON;
using VEK::KAPI_CENTERLINE_LOFT;
using VEK::KAPI_LOFT;
