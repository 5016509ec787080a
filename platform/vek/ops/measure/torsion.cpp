/*
 * Finds the torsion constant and peak shear of a planar section by finite elements.
 * `section_torsion` lays the face in a plane and solves on ever finer meshes until the constant
 * settles. For each mesh a `StressFunction` numbers its unknowns, sums the triangles' shares into
 * a sparse system and solves it in its constructor, so its results can be read at once. `Shapes`
 * supplies the values, gradients and local area that both the assembly and the search for the peak
 * need.
 */
#include "platform/vek/ops/measure/torsion.h"

#include <Eigen/SparseCholesky>

#include "platform/vek/geometry/surface.h"
#include "platform/vek/math/outcome.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/model/walk.h"
#include "platform/vek/ops/measure/massProperties.h"
#include "platform/vek/ops/measure/sectionMesh.h"

namespace VEK::ops {
namespace {

// Sets the finest mesh size; the triangles themselves are not counted against it.
constexpr double kMaxTriangles = 20000;
/// How far the area of a sound mesh can be from that of the face.
constexpr double kAreaTolerance = 1e-2;
// Marks a node on the outer loop, whose value is 0 and which has no row in the system.
constexpr int kFixed = -1;

using Barycentric = std::array<double, 3>;

/// The two sets of three points of the symmetric rule of degree four.
constexpr struct {
    // The coordinate that two corners share; the third gets the rest, as 1 - 2 * 0.4459 = 0.1081.
    double share;
    // For one point. The six weights of the rule add up to 1, so a triangle's weighted areas add
    // up to its own area.
    double weight;
} kRule[] = {{0.445948490915965, 0.223381589678011}, {0.091576213509771, 0.109951743655322}};

/// The six shape functions of a triangle at one place.
struct Shapes {
    Shapes(const SectionMesh& mesh, const std::array<int, 6>& triangle, const Barycentric& l) {
        // The reference triangle has l0 = 1 - a - b, l1 = a and l2 = b; these are their slopes in
        // a and b.
        constexpr par_vec kSlopes[] = {{-1, -1}, {1, 0}, {0, 1}};
        for (int k = 0; k < 3; ++k) {
            const int next = (k + 1) % 3;
            // Each function is 1 at its own node and 0 at the other five. At the middle of the
            // first side, l = (0.5, 0.5, 0), the corners give 0 and `values[3]` is 4 * 0.5 * 0.5 =
            // 1.
            values[k] = l[k] * (2 * l[k] - 1);
            gradients[k] = kSlopes[k] * (4 * l[k] - 1);
            values[3 + k] = 4 * l[k] * l[next];
            gradients[3 + k] = (kSlopes[k] * l[next] + kSlopes[next] * l[k]) * 4;
        }
        // How the place in the plane moves with a and with b. On a curved triangle this differs
        // from point to point.
        par_vec along_first, along_second;
        for (int k = 0; k < 6; ++k) {
            const par_vec node = mesh.nodes[triangle[k]].at - par_pos();
            along_first = along_first + node * gradients[k].du;
            along_second = along_second + node * gradients[k].dv;
        }
        const double determinant = cross(along_first, along_second);
        area = std::abs(determinant) / 2;
        // Turns slopes in a and b into slopes in the plane by the inverse transpose of the map.
        // The signed determinant keeps them right whichever way the triangle runs.
        for (par_vec& g : gradients) {
            g = par_vec(along_second.dv * g.du - along_first.dv * g.dv,
                        along_first.du * g.dv - along_second.du * g.du) /
                determinant;
        }
    }

    std::array<double, 6> values;
    std::array<par_vec, 6> gradients;
    /// That of the triangle, were it everywhere stretched as it is here.
    double area;
};

/// The stress function has the Laplacian -2, is 0 on the outer loop, and is level round each hole, which
/// carries the load of its area.
class StressFunction {
public:
    explicit StressFunction(const SectionMesh& mesh) : mesh_(mesh) {
        // Must come before the assembly, which looks up the unknowns and adds to the load.
        number_unknowns();
        std::vector<Eigen::Triplet<double>> entries;
        for (const std::array<int, 6>& triangle : mesh.triangles) assemble(triangle, entries);
        Eigen::SparseMatrix<double> stiffness(load_.size(), load_.size());
        // Entries for the same place are summed, which joins neighbouring triangles and ties all
        // nodes of a hole to one row.
        stiffness.setFromTriplets(entries.begin(), entries.end());
        const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(stiffness);
        require(solver.info() == Eigen::Success, error::kFailed);
        values_ = solver.solve(load_);
    }

    double area() const { return area_; }
    // Twice the integral of the stress function, plus twice each hole's area times its level,
    // which is just what the load holds.
    double torque() const { return load_.dot(values_); }

    /// The steepest slope, which is on the boundary, and its place.
    std::pair<double, par_pos> peak() const {
        std::pair<double, par_pos> best;
        for (const std::array<int, 6>& triangle : mesh_.triangles) {
            for (int side = 0; side < 3; ++side) {
                const SectionMesh::Node& node = mesh_.nodes[triangle[3 + side]];
                // Only a side of the boundary has a middle that lies on a loop.
                if (node.loop == SectionMesh::kInterior) continue;
                Barycentric middle{};
                // The side runs from this corner to the next, so side 2 lies between corners 2 and
                // 0.
                middle[side] = middle[(side + 1) % 3] = 0.5;
                const Shapes shapes(mesh_, triangle, middle);
                par_vec slope;
                for (int k = 0; k < 6; ++k) {
                    if (const int unknown = unknowns_[triangle[k]]; unknown != kFixed)
                        slope = slope + shapes.gradients[k] * values_[unknown];
                }
                if (slope.len() > best.first) best = {slope.len(), node.at};
            }
        }
        return best;
    }

private:
    void number_unknowns() {
        const std::vector<double>& areas = mesh_.loop_areas;
        // The loop that encloses the most is the outer one, whatever its place in the list.
        const auto outer = std::ranges::max_element(areas) - areas.begin();
        std::vector<double> load;
        std::vector<int> of_loop;
        for (int loop = 0; loop < std::ssize(areas); ++loop) {
            // All nodes of a hole share one unknown, which keeps the function level there. With
            // the outer loop first and two holes, the loops get -1, 0 and 1, and interior nodes
            // count on from 2.
            of_loop.push_back(loop == outer ? kFixed : static_cast<int>(load.size()));
            if (loop != outer) load.push_back(2 * areas[loop]);
        }
        for (const SectionMesh::Node& node : mesh_.nodes) {
            const bool is_free = node.loop == SectionMesh::kInterior;
            unknowns_.push_back(is_free ? static_cast<int>(load.size()) : of_loop[node.loop]);
            if (is_free) load.push_back(0);
        }
        load_ = Eigen::Map<Eigen::VectorXd>(load.data(), std::ssize(load));
    }

    void assemble(const std::array<int, 6>& triangle, std::vector<Eigen::Triplet<double>>& entries) {
        double local[6][6] = {};
        for (const auto& [share, weight] : kRule) {
            for (int corner = 0; corner < 3; ++corner) {
                Barycentric place{share, share, share};
                place[corner] = 1 - 2 * share;
                const Shapes shapes(mesh_, triangle, place);
                area_ += weight * shapes.area;
                for (int i = 0; i < 6; ++i) {
                    // Adds to what is there, since a hole's unknown already carries twice its
                    // area.
                    if (unknowns_[triangle[i]] != kFixed)
                        load_[unknowns_[triangle[i]]] += 2 * shapes.values[i] * weight * shapes.area;
                    for (int j = 0; j < 6; ++j)
                        local[i][j] += dot(shapes.gradients[i], shapes.gradients[j]) * weight * shapes.area;
                }
            }
        }
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                const int row = unknowns_[triangle[i]];
                const int column = unknowns_[triangle[j]];
                // Fixed nodes can simply be left out, because their value of 0 would move nothing
                // to the right-hand side.
                if (row != kFixed && column != kFixed) entries.emplace_back(row, column, local[i][j]);
            }
        }
    }

    // Held by reference and read again by `peak`, so the mesh must outlive this object.
    const SectionMesh& mesh_;
    std::vector<int> unknowns_;
    Eigen::VectorXd load_;
    Eigen::VectorXd values_;
    double area_ = 0;
};

}  // namespace

Torsion section_torsion(const FACE* face, double accuracy, int max_refinements) {
    const Moments section = surface_moments(face);
    const std::optional<plane_frame> flat = face->equation()->is_planar();
    require(flat && section.size > 0);
    const transf placement = transform_of(face);
    const unit_vector normal = transform_normal(face->reversed() ? -flat->normal : flat->normal, placement);
    const unit_vector x = any_perpendicular(normal);
    // A reflecting placement makes the loops run the other way round the normal; flipping y
    // restores their sense in the plane.
    const unit_vector y(cross(normal, x));
    const transf to_space = coordinate_transf(section.centre(), x, placement.reflects() ? -y : y);

    // The area over the perimeter is half the thickness of a strip, and half the radius of a disc.
    const double finest = std::sqrt(section.size / (kMaxTriangles * std::sqrt(3.0) / 4));
    // At least twice the finest size, so that the second mesh, which is always made, is not finer
    // than that.
    double size = std::max(section.size / length_moments(face).size, 2 * finest);
    Torsion result;
    // Two meshes are the least that give a change to judge by. With `max_refinements` at 3 there
    // are at most four.
    for (int level = 0;
         level < 2 || (level <= max_refinements && result.accuracy > accuracy && size >= finest);
         ++level, size /= 2) {
        const SectionMesh mesh(face, placement * to_space.inverse(), size);
        const StressFunction stress(mesh);
        // A mesh that lost or overran part of the face would still give a plausible constant, so
        // its area is checked first.
        require(std::abs(stress.area() / section.size - 1) < kAreaTolerance, error::kFailed);
        const auto [shear, place] = stress.peak();
        // The right side still reads the constant of the mesh before. On the first mesh that is 0,
        // which makes the accuracy 1.
        result = {stress.torque(), shear, position(place.u, place.v, 0) * to_space,
                  std::abs(1 - result.constant / stress.torque())};
    }
    return result;
}

}  // namespace VEK::ops
