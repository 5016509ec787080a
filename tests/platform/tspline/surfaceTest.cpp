#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/tspline/engine/build.h"
#include "platform/tspline/engine/extraction.h"

namespace tsengine {
namespace {

// A rational clamped bicubic, evaluated by its own definition.
std::array<double, 3> nurbsPoint(const Nurbs& n, double u, double v) {
    auto basis = [](const std::vector<double>& k, std::size_t count, double x) {
        std::vector<double> out(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::array<double, 4> b{};
            for (std::size_t s = 0; s < 4; ++s) {
                const bool last = k[i + s + 1] == k.back() && k[i + s] < k[i + s + 1];
                b[s] = k[i + s] <= x && (x < k[i + s + 1] || (last && x == k[i + s + 1])) ? 1 : 0;
            }
            for (std::size_t d = 1; d <= 3; ++d)
                for (std::size_t s = 0; s + d <= 3; ++s) {
                    const double l = k[i + s + d] - k[i + s], r = k[i + s + d + 1] - k[i + s + 1];
                    b[s] = (l > 0 ? (x - k[i + s]) / l * b[s] : 0) + (r > 0 ? (k[i + s + d + 1] - x) / r * b[s + 1] : 0);
                }
            out[i] = b[0];
        }
        return out;
    };
    const auto bu = basis(n.uKnots, n.uCount, u), bv = basis(n.vKnots, n.vCount, v);
    std::array<double, 4> h{};
    for (std::size_t j = 0; j < n.vCount; ++j)
        for (std::size_t i = 0; i < n.uCount; ++i) {
            const std::size_t at = j * n.uCount + i;
            const double w = n.weights.empty() ? 1 : n.weights[at];
            const double f = bu[i] * bv[j] * w;
            for (std::size_t k = 0; k < 3; ++k) h[k] += f * n.poles[at][k];
            h[3] += f;
        }
    return {h[0] / h[3], h[1] / h[3], h[2] / h[3]};
}

Nurbs knownNurbs() {
    Nurbs n;
    n.uKnots = {0, 0, 0, 0, 1, 3, 4, 4, 4, 4};
    n.vKnots = {0, 0, 0, 0, 2, 5, 5, 5, 5};
    n.uCount = 6, n.vCount = 5;
    for (std::uint32_t j = 0; j < 5; ++j)
        for (std::uint32_t i = 0; i < 6; ++i)
            n.poles.push_back({i * 0.8 + 0.1 * j, j * 1.1 + 0.05 * i * i, std::sin(i + 2.0 * j)});
    n.weights.assign(30, 1.0);
    n.weights[2 * 6 + 2] = 2.0;
    return n;
}

TEST(Surface, PatchesOfAConvertedNurbsAreTheNurbs) {
    const Nurbs n = knownNurbs();
    const auto mesh = fromNurbs(n);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->count(Kind::kVertex), 12u);
    EXPECT_EQ(mesh->count(Kind::kEdge), 17u);
    EXPECT_EQ(mesh->count(Kind::kFace), 6u);
    const Extraction ex = extract(*mesh);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    const double us[] = {0, 1, 3, 4}, vs[] = {0, 2, 5};
    double worst = 0;
    for (std::uint32_t b = 0; b < 2; ++b)
        for (std::uint32_t a = 0; a < 3; ++a) {
            const std::uint32_t f = b * 3 + a;
            for (int i = 0; i < 10; ++i)
                for (int j = 0; j < 10; ++j) {
                    const double fu = i / 9.0, fv = j / 9.0;
                    const auto p = evaluateFace(ex.faces[f], fu, fv);
                    ASSERT_TRUE(p);
                    const auto q = nurbsPoint(n, us[a] + fu * (us[a + 1] - us[a]), vs[b] + fv * (vs[b + 1] - vs[b]));
                    for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs((*p)[k] - q[k]));
                }
        }
    EXPECT_LT(worst, 1e-12);
}

TEST(Surface, TorusLimitsLieOnTheTorus) {
    const auto mesh = buildTorus({}, 1, 5, 8, 8);
    ASSERT_TRUE(mesh);
    const Extraction ex = extract(*mesh);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    for (std::uint32_t v = 0; v < mesh->vertices.size(); ++v) {
        const auto p = vertexLimit(*mesh, ex, v);
        ASSERT_TRUE(p);
        const double rho = std::hypot((*p)[0], (*p)[1]);
        EXPECT_NEAR((rho - 5) * (rho - 5) + (*p)[2] * (*p)[2], 1.0, 1e-12);
    }
    EXPECT_NEAR(patchVolume(ex), 98.45522, 1e-4);
}

TEST(Surface, PlaneIsTheSquare) {
    const auto mesh = buildPlane({}, 0, 0, 4, 4, 4, 4);
    ASSERT_TRUE(mesh);
    const Extraction ex = extract(*mesh);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    EXPECT_NEAR(patchArea(ex), 16, 1e-12);
}

TEST(Surface, SpherePoles) {
    const auto mesh = buildSphere({}, 2, 3, 2);
    ASSERT_TRUE(mesh);
    const Extraction ex = extract(*mesh);
    ASSERT_TRUE(ex.complete()) << ex.failure;
    for (std::uint32_t v = 0; v < mesh->vertices.size(); ++v) {
        const auto p = vertexLimit(*mesh, ex, v);
        ASSERT_TRUE(p);
        EXPECT_NEAR(std::hypot((*p)[0], (*p)[1], (*p)[2]), 2.0, 1e-12);
    }
}

}  // namespace
}  // namespace tsengine
