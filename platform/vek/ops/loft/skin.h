#pragma once

#include <optional>

#include "platform/vek/model/loftDefinition.h"
#include "platform/vek/ops/loft/cardinal.h"
#include "platform/vek/ops/loft/matching.h"
#include "platform/vek/ops/loft/quilt.h"
#include "platform/vek/ops/loft/rulings.h"
#include "platform/vek/ops/loft/spine.h"

namespace VEK::ops::loft {

/// The surface of a loft, in columns that each become a face: u runs along the sections, and v from 0 at the
/// first to 1 at the last. It is a cubic spline through matched points of the sections, taken in the frames
/// of the centre line if there is one, and then drawn onto the guides. Make and use it inside a guard.
class Skin {
public:
    /// Fails with `error::kBadMapping`.
    explicit Skin(const LoftDefinition& definition);
    Skin(const Skin&) = delete;
    Skin& operator=(const Skin&) = delete;

    const LoftDefinition& definition() const { return definition_; }
    const Matching& matching() const { return matching_; }
    std::size_t columns() const { return matching_.front().size(); }
    bool has_closed_sections() const { return closed_sections_; }
    /// The v of each section; a closed loft has the first again at the end.
    const std::vector<double>& knots() const { return along_->knots(); }

    gp_Pnt point(std::size_t column, double u, double v) const;
    /// On the curve through the middles of the sections.
    gp_Pnt centre(double v) const;
    /// It refers to the skin.
    Quilt quilt() const;
    /// The points on the sections at which the columns meet: those of the definition's mappings first.
    std::vector<std::vector<position>> mappings() const;

private:
    struct Guide {
        Course course;
        /// Where it meets each section.
        std::vector<gp_Pnt> feet;
        /// The column that starts on it.
        std::size_t joint = 0;
    };

    /// What is needed to leave an end section as asked.
    struct Departure {
        std::optional<Rulings> rulings;
        /// Of a point's tangent plane.
        std::optional<gp_Dir> normal;
        /// At the start of each column and the end of the last: what `bend` is there.
        std::vector<gp_Vec> corner_bends;
        /// How the weight changes along the section, as logarithms at the knots. None where it does not.
        std::optional<Cardinal> weight_along;
        std::vector<double> log_weights;
    };

    void read_sections();
    void read_guides();
    gp_Vec travel(std::size_t section) const;
    std::vector<gp_Trsf> orient_sections();
    std::vector<double> chord_knots();
    void spread_guides();
    void prepare_end(int end);
    void prepare_bends(int end);
    void check_guide_faces() const;

    std::size_t section_at(int end) const { return end == 0 ? 0 : sections_.size() - 1; }
    std::size_t joint_at(std::span<const gp_Pnt> points) const;
    gp_Pnt joint_point(std::size_t section, std::size_t joint) const;
    gp_Vec tilt_axis(int end) const;
    void prepare_weights(int end);
    double reach(int end) const;
    double reach(int end, std::size_t column, double u) const;

    gp_Vec take_off(int end, std::size_t column, double u) const;
    gp_XYZ slope(int end, std::size_t column, double u) const;
    gp_Pnt interpolated(std::size_t column, double u, double v) const;
    double missing_bend(int end, std::size_t column, double u) const;
    gp_Vec bend(int end, std::size_t column, double u) const;

    double station(const Guide& guide, double v) const;
    gp_Vec pull(const Guide& guide, double v) const;
    std::vector<double> guide_weights(std::size_t column, double u) const;
    gp_Pnt guided(std::size_t column, double u, double v) const;
    const Guide& outer_guide(int side) const { return side == 0 ? guides_.front() : guides_.back(); }
    gp_Vec side_blend(int side, std::size_t column, double u, double v) const;

    LoftDefinition definition_;
    std::vector<Strand> sections_;
    std::vector<gp_Pnt> centres_;
    bool closed_sections_ = false;
    std::optional<Spine> spine_;
    /// From space into the frame in which each section is interpolated.
    std::vector<gp_Trsf> into_frame_;
    Matching matching_;
    /// The mean length of the loft.
    double length_ = 0;
    std::optional<Cardinal> along_;
    std::array<Departure, 2> departures_;

    std::vector<Guide> guides_;
    /// Interpolates the stations of a guide.
    std::optional<Cardinal> pace_;
    /// How far round the sections each column starts, on average.
    std::vector<double> column_starts_;
    /// Spreads the pull of the guides along the sections. Each knot is a guide's, or holds the loft still.
    std::optional<Cardinal> across_;
    std::vector<const Guide*> knot_guides_;
    bool spread_linearly_ = false;
};

}  // namespace VEK::ops::loft
