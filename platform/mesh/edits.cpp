/*
 * Implements the edits and the analyses that make new meshes. An edit checks its arguments,
 * computes a result from the current data, and only then hands it to `context->replace`, so a
 * failure on the way leaves the mesh as it was. Edits that keep the triangle list change a copy of
 * the data, while deletion and the projection cut pass a `Derived`, whose sources let attributes
 * follow. `AnalyzeClash` and `CrossSection` leave their inputs alone and add their result as
 * another mesh. Tolerances scale with the diagonal of the mesh at hand.
 */
#include <algorithm>

#include "platform/mesh/detail/connectivity.h"
#include "platform/mesh/detail/context.h"
#include "platform/mesh/detail/planeCut.h"
#include "platform/mesh/detail/solids.h"

using namespace PSC;

namespace HXTxMeshUtil {
namespace {

/// Of the diagonal: gaps that rounding to floats can open.
constexpr double kCrackWidth = 1e-5;

bool holds(const CONTEXT* context, const MESH* mesh) { return context && context->holds(mesh); }

// The selection must belong to this very mesh, because its triangle ids are used as indices into
// the mesh's data.
bool holds(const CONTEXT* context, const MESH* mesh, const SELECTION* selection) {
    return holds(context, mesh) && context->holds(selection) && selection->mesh() == mesh;
}

bool are_finite(const std::vector<vec3>& points) {
    return std::ranges::all_of(points, [](const Vec& point) { return point.is_finite(); });
}

/// For each triangle of `result`, the one of `mesh` that it lies in.
Derived traced(const MESH& mesh, Soup result) {
    // A diagonal of 200 allows a distance of 0.002.
    const double tolerance = kCrackWidth * mesh.data().diagonal();
    // Tests the distance of all corners from the plane of the source. The centroid alone would not
    // do: a new wall that crosses the surface can have its centroid on it while its corners stand
    // off.
    const auto lies_in = [&](const std::array<Vec, 3>& corners, Id source) {
        const Vec normal = mesh.data().normal(source), root = mesh.data().centroid(source);
        return std::ranges::all_of(
            corners, [&](const Vec& corner) { return std::abs(dot(corner - root, normal)) <= tolerance; });
    };
    Ids sources;
    for (const Id id : result.all_triangles()) {
        const std::optional<SearchTree::Foot> foot = mesh.tree().nearest(result.centroid(id));
        // The nearest triangle counts as the source only if the centroid touches it and the
        // corners lie in its plane. Otherwise the triangle is taken as newly made by the cut.
        const bool found = foot && length(foot->point - result.centroid(id)) <= tolerance &&
                           lies_in(result.corners(id), foot->triangle);
        sources.push_back(found ? foot->triangle : kNoId);
    }
    return {std::move(result), std::move(sources)};
}

/// The border of an open mesh that it did not have before a cut.
std::vector<Segment> new_border(const Soup& before, const Soup& after) {
    // The old mesh is welded first, so that seams between coinciding vertices do not pass for
    // border. The ids in these segments still index `before.vertices`.
    const std::vector<Segment> old = EdgeTable(welded_triangles(before), before.all_triangles()).border();
    const double tolerance = kCrackWidth * before.diagonal();
    std::vector<Segment> border = EdgeTable(after.triangles, after.all_triangles()).border();
    // Segments are compared by position, since a cut renumbers vertices and can split an old edge
    // into shorter pieces. The middle of such a piece still lies on the old edge.
    std::erase_if(border, [&](const Segment& segment) {
        const Vec middle = (Vec(after.vertices[segment.first]) + after.vertices[segment.second]) * 0.5;
        return std::ranges::any_of(old, [&](const Segment& edge) {
            const Vec from = before.vertices[edge.first], along = Vec(before.vertices[edge.second]) - from;
            // The clamp keeps the foot between the ends of the edge. For an edge from x = 0 to 10
            // and a middle at x = 12, the ratio 1.2 becomes 1, so the distance is 2 and not 0.
            return length(from + along * std::clamp(dot(middle - from, along) / dot(along, along), 0.0, 1.0) -
                          middle) <= tolerance;
        });
    });
    return border;
}

/// Whether a section has an edge on the line through `end` along `direction`.
bool reaches(const Soup& section, const Vec& end, const Vec& direction) {
    const double tolerance = kCrackWidth * section.diagonal();
    const auto is_on_line = [&](const Vec& vertex) {
        // The length of the cross product is the distance from the line only because the caller
        // passes a unit `direction`.
        return length(cross(vertex - end, direction)) <= tolerance;
    };
    // One vertex on the line may be a mere touch, so two are needed.
    return std::ranges::count_if(section.vertices, is_on_line) >= 2;
}

}  // namespace

bool TransformMesh(const float (&matrix)[4][4], CONTEXT* context, MESH* mesh) {
    if (!holds(context, mesh)) return false;
    const auto row = [&](int i) { return Vec(matrix[i][0], matrix[i][1], matrix[i][2]); };
    TriangleMesh data = mesh->data();
    for (vec3& vertex : data.vertices) {
        // The fourth column is the translation, which `row` leaves out.
        const auto image = [&](int i) { return dot(row(i), vertex) + matrix[i][3]; };
        // The division by the fourth coordinate makes projective matrices work: a last row of 0,
        // 0, 0, 2 halves the mesh. All images are computed before `vertex` is overwritten.
        vertex = (Vec(image(0), image(1), image(2)) * (1 / image(3))).narrowed();
    }
    // Catches a fourth coordinate of zero and results too large for a float, while the changes are
    // still only in the copy.
    if (!are_finite(data.vertices)) return false;
    // The sign of the product tells a mirror. Scaling x by -1 gives -1, and so does an identity
    // block over a last entry of -1, which maps each point to its opposite. Both need their
    // triangles turned.
    if (dot(row(0), cross(row(1), row(2))) * matrix[3][3] < 0) std::ranges::for_each(data.triangles, flip);
    context->replace(mesh, std::move(data));
    return true;
}

bool RepairNormals(CONTEXT* context, MESH* mesh) {
    if (!holds(context, mesh)) return false;
    TriangleMesh data = mesh->data();
    orient(data);
    context->replace(mesh, std::move(data));
    return true;
}

bool ReverseNormals(CONTEXT* context, MESH* mesh, SELECTION* selection) {
    if (!holds(context, mesh, selection)) return false;
    TriangleMesh data = mesh->data();
    for (const Id id : selection->triangles()) flip(data.triangles[id]);
    context->replace(mesh, std::move(data));
    return true;
}

bool DeleteSelectedTriangles(CONTEXT* context, MESH* mesh, SELECTION* selection) {
    if (!holds(context, mesh, selection)) return false;
    Ids kept;
    // Both ranges must be ascending for this, as they are. Selecting 1 and 3 out of 0 to 4 keeps
    // 0, 2 and 4.
    std::ranges::set_difference(mesh->data().all_triangles(), selection->triangles(),
                                std::back_inserter(kept));
    // `kept` serves twice: the subset lists its triangles in that order, so entry i is also the
    // source of new triangle i.
    context->replace(mesh, Derived{mesh->data().subset(kept), kept});
    return true;
}

bool CloseCracks(CONTEXT* context, MESH* mesh) {
    if (!holds(context, mesh)) return false;
    context->replace(mesh, weld_borders(mesh->data(), kCrackWidth * mesh->data().diagonal()));
    return true;
}

bool SimpleCut(CONTEXT* context, MESH* mesh, const vec3& normal, const vec3& point) {
    // `unit` gives zero for a null or non-finite normal, so one test refuses both.
    if (!holds(context, mesh) || !Vec(point).is_finite() || length(unit(normal)) == 0) return false;
    context->replace(mesh, clip(mesh->data(), {point, unit(normal)}));
    return true;
}

bool ProjectionCut(CONTEXT* context, MESH* mesh, const vec3& direction, const std::vector<vec3>& outline,
                   CutType, SideFaces, FaceGroupStrategy, Ids& walls, std::vector<Ids>& rims) {
    if (!holds(context, mesh) || !are_finite(outline) || length(unit(direction)) == 0) return false;
    const TriangleMesh& data = mesh->data();
    const bool closed = is_closed(data);
    std::optional<Soup> result = prism_through(data, outline, unit(direction));
    // `result` holds the prism before this line and the cut mesh after it. A closed mesh is cut as
    // a solid and gains walls, an open one only loses the surface inside the prism.
    if (result) result = closed ? difference(data, *result) : trim(data, *result, /*keep_inside=*/false);
    // The last way to fail, which is why `walls` and `rims` are written only below it.
    if (!result) return false;

    const Derived cut = traced(*mesh, std::move(*result));
    walls = cut.soup.all_triangles();
    // What has no source is new, and so belongs to the walls.
    std::erase_if(walls, [&](Id id) { return cut.sources[id] != kNoId; });
    // On a closed mesh the rims are the border of the wall patch. An open one has its rims where
    // the cut left a border that was not there before.
    rims = chains_of(closed ? EdgeTable(cut.soup.triangles, walls).border() : new_border(data, cut.soup));
    // This comes last because `data` refers to the mesh's own state, which `new_border` still has
    // to read.
    context->replace(mesh, cut);
    return true;
}

bool CompactMesh(CONTEXT* context, MESH* mesh, Ids& vertices, Ids& triangles) {
    if (!holds(context, mesh)) return false;
    vertices.clear();
    triangles.clear();
    return true;
}

bool AnalyzeClash(MESH* a, MESH* b, CONTEXT* context, MESH*& clash) {
    if (!holds(context, a) || !holds(context, b)) return false;
    std::optional<Soup> common = intersection(a->data(), b->data());
    // No value means that the intersection failed. An empty one is a success, reported as a null
    // `clash`.
    if (!common) return false;
    clash = common->triangles.empty() ? nullptr : context->add_mesh(TriangleMesh(std::move(*common)));
    return true;
}

bool CrossSection(CONTEXT* context, MESH* mesh, const vec3& direction, const std::vector<vec3>& polyline,
                  MESH*& section, bool& is_closed) {
    const Vec along = unit(direction);
    if (!holds(context, mesh) || polyline.size() < 2 || !are_finite(polyline) || length(along) == 0)
        return false;
    // Here the swept surface is what gets trimmed and the mesh is the solid that trims it, the
    // reverse of `ProjectionCut`.
    std::optional<Soup> inside =
        trim(swept_through(mesh->data(), polyline, along), mesh->data(), /*keep_inside=*/true);
    if (!inside || inside->triangles.empty()) return false;
    // An open polyline still counts as closed if neither of its ends sweeps a line inside the
    // mesh. This has to be settled before `inside` is moved away. The parameter hides the function
    // `is_closed` in this scope.
    is_closed = polyline.front() == polyline.back() ||
                !(reaches(*inside, polyline.front(), along) || reaches(*inside, polyline.back(), along));
    section = context->add_mesh(TriangleMesh(std::move(*inside)));
    return true;
}

}  // namespace HXTxMeshUtil
