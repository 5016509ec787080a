/*
 * Collects faces, edge constraints and options into a request, lays the faces out flat, and hands
 * the result back as meshes, a sheet body and a vertex correspondence. The setters just fill the
 * private State; compute turns the request into a Pattern and keeps it in a Result. Both meshes
 * are views of that one Pattern, while get_flatten_sheet builds the sheet from it on demand and
 * stores the vertex pairs that the vertex lookups search. The getters and lookups need a
 * successful compute first, and fail with kBadState without one.
 */
#include "platform/vek/api/flattenFaces.h"

#include <algorithm>

#include "platform/mesh/indexMeshInterface.h"
#include "platform/vek/model/apiCall.h"
#include "platform/vek/model/topology.h"
#include "platform/vek/ops/flatten/flatSheet.h"

namespace VEK {
namespace {

using KwMeshDataModel::vec3;
using ops::flatten::Pattern;

/// The change of area at which a colour is at its fullest.
constexpr double kFullStretch = 0.2;

std::vector<vec3> stretch_colours(const Pattern& pattern) {
    std::vector<double> folded(pattern.vertices.size()), flat(folded);
    for (const ops::flatten::RestTriangle& triangle : pattern.triangles) {
        ops::flatten::RestTriangle image = triangle;
        for (int k = 0; k < 3; ++k) image.shape[k] = pattern.vertices[triangle.vertices[k]].flat;
        for (const int vertex : triangle.vertices) {
            folded[vertex] += triangle.area();
            flat[vertex] += image.area();
        }
    }
    std::vector<vec3> colours;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const auto stretch =
            static_cast<float>(std::clamp((flat[i] / folded[i] - 1) / kFullStretch, -1.0, 1.0));
        colours.push_back({std::max(stretch, 0.0F), 1 - std::abs(stretch), std::max(-stretch, 0.0F)});
    }
    return colours;
}

class PatternMesh final : public PSC::INDEX_MESH_INTERFACE {
public:
    // Keeps a reference to the pattern, which must outlive the mesh and stay at the same address.
    // The colours are worked out once, here.
    PatternMesh(const Pattern& pattern, bool flat)
        : pattern_(pattern), flat_(flat), colours_(stretch_colours(pattern)) {}

    std::size_t vertex_count() const override { return pattern_.vertices.size(); }
    PSC::INDEX_MESH_VERTEX vertex(std::size_t index) const override {
        const Pattern::Vertex& vertex = pattern_.vertices[index];
        // The layout holds a point as a complex number, with x as the real part and y as the
        // imaginary part.
        const position at = flat_ ? position(vertex.flat.real(), vertex.flat.imag(), 0) : vertex.folded;
        return {{static_cast<float>(at.x()), static_cast<float>(at.y()), static_cast<float>(at.z())},
                colours_[index]};
    }
    std::size_t triangle_count() const override { return pattern_.triangles.size(); }
    std::array<std::uint32_t, 3> triangle(std::size_t index) const override {
        std::array<std::uint32_t, 3> corners;
        std::ranges::copy(pattern_.triangles[index].vertices, corners.begin());
        return corners;
    }

private:
    const Pattern& pattern_;
    bool flat_;
    std::vector<vec3> colours_;
};

// The whole span is tested before anything is added, so one dead entity leaves the list as it was.
// An entity that is already listed, or that comes twice in the span, is kept once.
template <class Entity>
outcome add_live(std::vector<Entity*>& list, std::span<Entity* const> entities) {
    return catch_failure([&] {
        std::ranges::for_each(entities, require_alive);
        for (Entity* entity : entities)
            if (std::ranges::count(list, entity) == 0) list.push_back(entity);
    });
}

}  // namespace

struct KAPI_FLATTEN_FACES::State {
    struct Result {
        explicit Result(Pattern made) : pattern(std::move(made)) {}

        // Must stay declared before the two meshes: members are built in this order, and the
        // meshes read the pattern while they are built.
        Pattern pattern;
        PatternMesh folded{pattern, false};
        PatternMesh flat{pattern, true};
        ops::flatten::FlatSheet sheet;
    };

    Result& computed() const {
        require(result != nullptr, error::kBadState);
        return *result;
    }

    ops::flatten::Request request;
    bool allow_illegal = false;
    std::unique_ptr<Result> result;
};

KAPI_FLATTEN_FACES_RICH_ERROR::~KAPI_FLATTEN_FACES_RICH_ERROR() = default;

KAPI_FLATTEN_FACES::KAPI_FLATTEN_FACES() : state_(std::make_unique<State>()) {}

KAPI_FLATTEN_FACES::~KAPI_FLATTEN_FACES() = default;

outcome KAPI_FLATTEN_FACES::add_face(FACE* face) { return add_live(state_->request.faces, {&face, 1}); }

outcome KAPI_FLATTEN_FACES::add_linear_constraint(std::span<EDGE* const> edges, double tolerance) {
    // Written as a negation so that NaN is refused along with negative values.
    if (!(tolerance >= 0)) return outcome(error::kBadArgument);
    // The request has a single tolerance, so the latest call sets it for the edges of earlier
    // calls too.
    state_->request.straightness = tolerance;
    return add_live(state_->request.straight, edges);
}

outcome KAPI_FLATTEN_FACES::add_rigid_constraint(std::span<EDGE* const> edges) {
    return add_live(state_->request.rigid, edges);
}

outcome KAPI_FLATTEN_FACES::add_unstitch_edge(EDGE* edge) {
    return add_live(state_->request.seams, {&edge, 1});
}

outcome KAPI_FLATTEN_FACES::set_hole_fill_mode(hole_fill_option mode) {
    // An integer cast to the enum can lie outside its listed values: 1, for instance, is neither
    // mode.
    if (mode != hole_fill_option::kLeaveOpen && mode != hole_fill_option::kFill)
        return outcome(error::kBadArgument);
    state_->request.fill_holes = mode == hole_fill_option::kFill;
    return {};
}

outcome KAPI_FLATTEN_FACES::allow_illegal_result(bool allow) {
    state_->allow_illegal = allow;
    return {};
}

outcome KAPI_FLATTEN_FACES::compute() {
    clear_rich_errors();
    // Dropped before the work starts, so a failed computation leaves no older result behind. Mesh
    // pointers handed out earlier end here.
    state_->result.reset();
    const outcome result = api_call([&] {
        Pattern pattern = ops::flatten::pattern_of(state_->request);
        require(state_->allow_illegal || !ops::flatten::overlaps(pattern), error::kFlatSheetOverlaps);
        state_->result = std::make_unique<State::Result>(std::move(pattern));
    });
    if (const auto* culprit = dynamic_cast<const ops::flatten::Culprit*>(result.get_error_info().get())) {
        // The caller is to get the outcome of the computation, so that of enabling the errors is
        // ignored.
        enable_new_rich_errors(culprit->entity->stream()).ignore();
        add_rich_error([&] { return std::make_unique<KAPI_FLATTEN_FACES_RICH_ERROR>(culprit->entity); });
    }
    return result;
}

outcome KAPI_FLATTEN_FACES::get_flatten_sheet(BODY*& sheet, bool single_face) {
    sheet = nullptr;
    return recorded_call([&] {
        State::Result& result = state_->computed();
        // Replaces the stored vertex pairs as well, so the lookups below no longer know the
        // vertices of a sheet made earlier.
        result.sheet = ops::flatten::flat_sheet(result.pattern, single_face, state_->allow_illegal);
        sheet = result.sheet.body;
    });
}

outcome KAPI_FLATTEN_FACES::get_mesh(PSC::INDEX_MESH_INTERFACE*& mesh) const {
    return catch_failure([&] { mesh = &state_->computed().folded; });
}

outcome KAPI_FLATTEN_FACES::get_flat_mesh(PSC::INDEX_MESH_INTERFACE*& mesh) const {
    return catch_failure([&] { mesh = &state_->computed().flat; });
}

outcome KAPI_FLATTEN_FACES::original_vertex(const VERTEX* flat, VERTEX*& original) const {
    return catch_failure([&] {
        const auto& pairs = state_->computed().sheet.vertices;
        const auto pair = std::ranges::find(pairs, flat, &std::pair<VERTEX*, VERTEX*>::second);
        require(pair != pairs.end(), error::kNotFound);
        original = pair->first;
    });
}

outcome KAPI_FLATTEN_FACES::flat_vertex(const VERTEX* original, VERTEX*& flat) const {
    vek_array<VERTEX*> images;
    const outcome found = flat_vertices(original, images);
    // The first image in the order of the sheet's pairs; on failure the caller's pointer is left
    // as it was.
    if (found.ok()) flat = images.front();
    return found;
}

outcome KAPI_FLATTEN_FACES::flat_vertices(const VERTEX* original, vek_array<VERTEX*>& flat) const {
    return catch_failure([&] {
        // Emptied before anything can fail, so no images of an earlier lookup remain after a
        // failure.
        flat.clear();
        for (const auto& [source, image] : state_->computed().sheet.vertices)
            if (source == original) flat.push_back(image);
        require(!flat.empty(), error::kNotFound);
    });
}

}  // namespace VEK
