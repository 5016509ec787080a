#pragma once

#include <optional>
#include <vector>

#include "platform/vek/ops/blend/detail/guide.h"
#include "platform/vek/ops/blend/detail/section.h"

namespace VEK::ops::blend {

/// What a blend is to be, whether it replaces edges or lies between faces.
struct TrackPlan {
    /// The faces that the ball is first tried on, from a distance along the guide onwards.
    struct Seat {
        double from;
        std::vector<TopoDS_Face> faces;
    };

    /// Only where the guide is made of edges of the body.
    std::vector<TopoDS_Edge> edges;
    std::vector<Seat> seats;
    BlendProfile profile = BlendProfile::Round;
    std::array<SizeLaw, 2> sizes;
    bool convex = true;
    /// The part of the guide that is blended.
    double from = 0.0;
    double to = 0.0;
    bool roll_on_edges = false;
    /// Where not empty, the only faces that the ball may roll on to.
    engine::ShapeSet confined_to;
};

/// The way of one blend over the faces of a body.
class Track {
public:
    /// A part of the way over which the blend is one surface.
    struct Stretch {
        double from;
        double to;
        Supports supports;
    };

    /// Follows the blend along its guide. Fails where it does not fit.
    Track(const Terrain& terrain, Guide guide, TrackPlan plan);

    const Guide& guide() const { return m_guide; }
    const TrackPlan& plan() const { return m_plan; }
    /// Whether the blend goes all the way round a closed guide.
    bool is_closed() const { return m_closed; }
    /// In order, with the run-outs.
    const std::vector<Stretch>& stretches() const { return m_stretches; }
    /// Every face that the blend rests on.
    const std::vector<TopoDS_Face>& faces() const { return m_faces; }
    /// The largest `Section::reach`.
    double reach() const { return m_reach; }

    /// Where the blend proper starts or ends, without its run-out.
    double limit(bool start) const { return start ? m_plan.from : m_plan.to; }
    /// Whether the corners at its ends have left nothing of it.
    bool is_spent() const;
    /// Ends the blend at `distance`. Fails if that lies beyond its other end.
    void trim(bool start, double distance);
    /// Lets the blend run on beyond its limit, far enough to be cut by whatever it ends on.
    void run_out(bool start);

    /// These fail where there is no section.
    Section section(double distance) const;
    Section section(const Stretch& stretch, double distance) const;

    /// Whether `point` is abreast of the blend proper.
    bool is_abreast(const gp_Pnt& point) const;
    /// Whether a point of a support is in or close to the strip that the blend, or a run-out, replaces.
    bool covers(const gp_Pnt& point) const;

private:
    struct Milestone {
        double distance;
        gp_Pnt point;
    };

    void survey();
    Section probe(double distance);
    bool move_to_tangent_face(const Section& section, std::size_t side, Supports& supports) const;
    TopoDS_Edge brink_under(const Section& section, std::size_t side) const;
    double change_between(double before, double after, const Supports& supports);
    void split_at_kinks();
    void join_ends();

    std::optional<Section> try_section(const Supports& supports, double distance) const;
    const Stretch& stretch_at(double distance) const;
    double distance_of(const gp_Pnt& point) const;

    const Terrain* m_terrain;
    Guide m_guide;
    TrackPlan m_plan;
    bool m_closed;
    std::vector<Stretch> m_stretches;
    std::vector<TopoDS_Face> m_faces;
    std::vector<Milestone> m_milestones;
    double m_reach = 0.0;
};

}  // namespace VEK::ops::blend
