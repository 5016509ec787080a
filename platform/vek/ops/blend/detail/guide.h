#pragma once

#include <vector>

#include <BRepAdaptor_Curve.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Ax1.hxx>

namespace VEK::ops::blend {

/// A smooth chain of edges, by arc length. Its normal planes tell the sections of a blend apart.
class Guide {
public:
    explicit Guide(const std::vector<TopoDS_Edge>& chain);

    double length() const { return m_joints.back(); }
    /// Whether the chain comes back to its start smoothly.
    bool is_closed() const { return m_closed; }
    /// Where each edge starts, and then where the last one ends.
    const std::vector<double>& joints() const { return m_joints; }

    /// A closed guide repeats. An open one goes on beyond its ends: round a circle, otherwise straight.
    gp_Ax1 at(double distance) const;
    /// The distance whose normal plane holds `point`, found by sliding from `seed`.
    double abreast_of(const gp_Pnt& point, double seed) const;
    /// How far the guide can go on beyond an end before it comes round to itself.
    double room_beyond(bool start) const;

private:
    struct Leg {
        Handle(BRepAdaptor_Curve) curve;
        bool reversed;
        /// Arc lengths from the first parameter, at equal steps of it.
        std::vector<double> lengths;

        gp_Ax1 at(double distance) const;
        double parameter(std::size_t step) const;
    };

    std::vector<Leg> m_legs;
    std::vector<double> m_joints{0.0};
    bool m_closed;
};

}  // namespace VEK::ops::blend
