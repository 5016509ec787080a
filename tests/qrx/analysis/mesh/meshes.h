/*
 * Builds the meshes that the tests beside it share, and the fixture that turns them into bodies.
 * Revolved sweeps a profile into rings of vertices and joins neighbouring rings with triangles;
 * Prism is one such profile. Triangle numbers follow the profile band by band, and tests rely on
 * that order when they name seeds. The fixture owns the bodies, so the pointers it hands out last
 * as long as the test.
 */
#pragma once

#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "qrx/analysis/mesh/meshBody.h"
#include "qrx/analysis/mesh/meshUtil.h"
#include "tests/support/model/modelTest.h"

namespace test {

inline constexpr double kPi = std::numbers::pi;
using Indices = QRxMeshUtil::Indices;

/// A polyline of (radius, height), anticlockwise round its material, turned about z in `steps`.
inline QRxMeshData Revolved(const std::vector<std::array<double, 2>>& profile, unsigned steps) {
    std::vector<float> vertices;
    std::vector<std::vector<unsigned>> rings;
    for (const auto& point : profile) {
        // A profile that returns to its first point reuses that ring, which closes the mesh
        // without doubled vertices. The points must be exactly equal.
        if (!rings.empty() && point == profile.front()) {
            rings.push_back(rings.front());
            continue;
        }
        const auto [radius, height] = point;
        std::vector<unsigned>& ring = rings.emplace_back();
        for (unsigned k = 0; k < steps; ++k) {
            const double angle = 2 * kPi * k / steps;
            // A point on the axis makes one vertex, and all entries of its ring refer to it.
            if (k == 0 || radius > 0) {
                for (const double x : {radius * std::cos(angle), radius * std::sin(angle), height})
                    vertices.push_back(static_cast<float>(x));
            }
            ring.push_back(vertices.size() / 3 - 1);
        }
    }
    std::vector<unsigned> indices;
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        for (unsigned k = 0; k < steps; ++k) {
            const unsigned a = rings[i][k], b = rings[i][(k + 1) % steps], c = rings[i + 1][(k + 1) % steps],
                           d = rings[i + 1][k];
            // At a pole two corners of the quad coincide, so one of its triangles has no area and
            // is dropped. A band that touches the axis has `steps` triangles, any other twice as
            // many.
            if (a != b) indices.insert(indices.end(), {a, b, c});
            if (c != d) indices.insert(indices.end(), {a, c, d});
        }
    }
    QRxMeshData data;
    data.SetMeshData(vertices, indices);
    return data;
}

/// Triangles 0 to n - 1 are its bottom, and the next 2 n its wall.
inline QRxMeshData Prism(unsigned n, double radius, double height) {
    return Revolved({{0, 0}, {radius, 0}, {radius, height}, {0, height}}, n);
}

inline QRxMeshData CubeMesh(float low, float high) {
    std::vector<float> vertices;
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 1, 2 and 4 of the corner choose x, y and z: corner 5 is (high, low, high).
        for (const int axis : {1, 2, 4}) vertices.push_back(corner & axis ? high : low);
    }
    QRxMeshData data;
    // Two triangles per side, in the order bottom, top, low y, high y, low x, high x.
    data.SetMeshData(vertices, {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5});
    return data;
}

inline Indices Range(unsigned first, unsigned count) {
    Indices ids(count);
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

template <class Points>
double LengthOf(const Points& polyline) {
    double sum = 0;
    for (std::size_t i = 1; i < polyline.size(); ++i) sum += polyline[i].distanceTo(polyline[i - 1]);
    return sum;
}

class MeshTest : public ModelTest {
protected:
    QRxPolysculptBody* Body(const QRxMeshData& data) {
        bodies.push_back(std::make_unique<QRxPolysculptBody>(&context, nullptr));
        bodies.back()->InitializeMesh(data.GetVertices(), data.GetTriangleIndices());
        return bodies.back().get();
    }

    QRxPolysculptContext context;
    // Declared after the context, so the bodies are destroyed before it.
    std::vector<std::unique_ptr<QRxPolysculptBody>> bodies;
};

}  // namespace test
