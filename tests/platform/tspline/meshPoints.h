#pragma once

// The vertices and edges of a test mesh found by where their central grips lie, creases along polylines of
// such points, a curved height field for flat meshes, and faces split in two where the split leaves
// T-junctions beside it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tspline/engine/build.h"
#include "platform/tspline/engine/edits.h"
#include "platform/tspline/engine/euler.h"
#include "platform/tspline/engine/mesh.h"

namespace tsengine::fixtures {

/// The vertex whose central grip lies at p, or kNone.
inline std::uint32_t vertexAt(const Mesh& m, const std::array<double, 3>& p) {
    for (std::uint32_t v = 0; v < m.vertices.size(); ++v) {
        if (!m.vertices[v].live) continue;
        const Hpoint& h = m.grips[m.vertices[v].grip].point;
        if (std::abs(h[0] / h[3] - p[0]) + std::abs(h[1] / h[3] - p[1]) + std::abs(h[2] / h[3] - p[2]) < 1e-9)
            return v;
    }
    return kNone;
}

/// The edge between the vertices at a and b.
inline std::uint32_t edgeBetween(const Mesh& m, const std::array<double, 3>& a,
                                 const std::array<double, 3>& b) {
    const std::uint32_t va = vertexAt(m, a), vb = vertexAt(m, b);
    EXPECT_NE(va, kNone);
    EXPECT_NE(vb, kNone);
    std::uint32_t l = m.findLink(va, vb);
    if (l == kNone) l = m.findLink(vb, va);
    EXPECT_NE(l, kNone);
    return m.links[l].edge;
}

/// Creases the edges along a polyline of points at height z.
inline void crease(Mesh& m, const std::vector<std::array<double, 2>>& path, double z = 0) {
    for (std::size_t i = 0; i + 1 < path.size(); ++i)
        m.edges[edgeBetween(m, {path[i][0], path[i][1], z}, {path[i + 1][0], path[i + 1][1], z})].crease =
            true;
}

/// Lifts the central grips of a flat mesh onto a curved height field.
inline void bend(Mesh& m) {
    for (Grip& g : m.grips) {
        if (!g.live || g.role != GripRole::kCentral) continue;
        const double x = g.point[0] / g.point[3], y = g.point[1] / g.point[3];
        g.point[2] = (0.3 * std::sin(0.7 * x + 0.2) * std::cos(0.5 * y) + 0.04 * x * y) * g.point[3];
    }
}

/// Splits the face between edges a and b, each alone on opposite sides of it, in two through their middles,
/// the grips left as the split puts them: the T-junctions beside the split stay, however the surface then
/// changes. (A cut keeps the surface, or does nothing.)
inline void splitAcross(SurfaceData& d, std::uint32_t a, std::uint32_t b) {
    const Mesh& m = d.mesh;
    std::uint32_t face = kNone;
    for (const std::uint32_t f : m.edgeFaces(a))
        for (const std::uint32_t g : m.edgeFaces(b))
            if (f == g) face = f;
    ASSERT_NE(face, kNone);
    int side = -1, sideOfA = -1;
    for (const std::uint32_t l : m.faceLinks(face)) {
        if (m.links[l].corner) ++side;
        if (m.links[l].edge == a) sideOfA = side;
    }
    const bool along = sideOfA % 2 == 0;
    ASSERT_EQ(increaseFaceSpans(d, {face}, along ? 2 : 1, along ? 1 : 2, false), kDone);
}

/// A cylinder of 8 x 2 faces, its top closed by an octagon and the top row of faces 1.5 high: stars of three
/// faces round the octagon whose spokes differ. `up` gets the edges of that row up to the octagon.
inline Mesh cappedTube(std::vector<std::uint32_t>* up = nullptr) {
    SurfaceData d;
    d.mesh = *buildCylinder({}, 1, 2, 8, 2);
    Mesh& m = d.mesh;
    std::vector<std::uint32_t> rim, rising;
    for (std::uint32_t e = 0; e < m.edges.size(); ++e) {
        if (!m.edges[e].live) continue;
        const auto ends = m.edgeVertices(e);
        const Hpoint& a = m.grips[m.vertices[ends[0]].grip].point;
        const Hpoint& b = m.grips[m.vertices[ends[1]].grip].point;
        if (m.edgeOnBorder(e) && a[2] > 1.5) rim.push_back(e);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) < 1e-9 && std::max(a[2], b[2]) > 1.5)
            rising.push_back(e);
    }
    EXPECT_EQ(fillHoles(d, {rim.front()}), kDone);
    EXPECT_EQ(rising.size(), 8u);
    for (const std::uint32_t e : rising) m.edges[e].interval = 1.5;
    if (up) *up = rising;
    return m;
}

/// A box of n x n x n faces on [0, n]^3 (4 by default) whose top face at the corner (0, 0, n) is cut into
/// spans1 x spans2 (3 x 3): T-junctions of intervals 1/3 on the sides of the faces at the corner's star,
/// where the surface cannot be evaluated. `mirrors` are the reflections across the box's mid-planes (bit 0
/// across x = n / 2, 1 y, 2 z), which cut the face's images too.
inline SurfaceData boxWithACornerCut(std::uint32_t n = 4, int spans1 = 3, int spans2 = 3,
                                     unsigned mirrors = 0) {
    SurfaceData d;
    const double size = n;
    d.mesh = *buildBox(Frame{}, {0, 0, 0}, {size, size, size}, n, n, n);
    if (mirrors) {
        EXPECT_TRUE(addMirrors(d, {size / 2, size / 2, size / 2},
                               {std::array<double, 3>{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, mirrors));
    }
    std::uint32_t corner = kNone;
    for (std::uint32_t f = 0; f < d.mesh.faces.size(); ++f) {
        bool at = true;
        for (const std::uint32_t v : d.mesh.faceVertices(f)) {
            const Hpoint& h = d.mesh.grips[d.mesh.vertices[v].grip].point;
            at = at && h[2] > size - 1e-9 && h[0] < 1 + 1e-9 && h[1] < 1 + 1e-9;
        }
        if (at) corner = f;
    }
    EXPECT_NE(corner, kNone);
    EXPECT_EQ(increaseFaceSpans(d, {corner}, spans1, spans2, false), kDone);
    return d;
}

/// A tube of 8 x 2 faces closed at the top by an octagon, its first column cut down its middle to the open
/// bottom, so that a T-junction parts a side of the octagon in two: nine links of interval 1, even squares.
/// Its top row is `top` high, which makes the octagon's corners stars whose spokes differ.
inline Mesh cutCappedTube(double top) {
    Mesh m;
    std::vector<double> angles;
    for (int i = 0; i < 8; ++i) {
        angles.push_back(2 * std::numbers::pi * i / 8);
        if (i == 0) angles.push_back(std::numbers::pi / 8);
    }
    const std::size_t n = angles.size();
    std::vector<std::array<std::uint32_t, 3>> v(n);
    for (std::size_t i = 0; i < n; ++i)
        for (int z = 0; z < 3; ++z)
            v[i][z] =
                m.addVertex({std::cos(angles[i]), std::sin(angles[i]), 1.0 * z + 0.1 * std::sin(3.0 * i), 1});
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        m.addFace({v[i][0], v[j][0], v[j][1], v[i][1]}, {true, true, true, true}, {1, 1, 1, 1});
        m.addFace({v[i][1], v[j][1], v[j][2], v[i][2]}, {true, true, true, true}, {1, top, 1, top});
    }
    std::vector<std::uint32_t> loop;
    std::vector<bool> corners;
    for (std::size_t i = 0; i < n; ++i) loop.push_back(v[i][2]), corners.push_back(i != 1);
    m.addFace(loop, corners, std::vector<double>(n, 1.0));
    return m;
}

/// The corners of a pentagon (0 to 4) and of a quad on each of its sides (5 + 2i and 6 + 2i beside side i).
inline Mesh pentagonCorners() {
    Mesh m;
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * std::numbers::pi * i / 5;
        m.addVertex({std::cos(a), std::sin(a), 0.1 * i, 1});
    }
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * std::numbers::pi * i / 5, b = 2 * std::numbers::pi * (i + 1) / 5;
        m.addVertex({2 * std::cos(a), 2 * std::sin(a), 0.3, 1});
        m.addVertex({2 * std::cos(b) + 0.1, 2 * std::sin(b), 0.2 * i, 1});
    }
    return m;
}

/// A pentagon with a quad on each side and a triangle beside one of them, the quad at the pentagon's first
/// side cut in two across, from a T-junction on the pentagon's side to one on the triangle's: T-junctions on
/// the sides of n-gons. Each half of the cut sides has interval `half`.
inline Mesh pentagonWithTJunctions(double half = 1) {
    Mesh m = pentagonCorners();
    const std::uint32_t mid = m.addVertex({0.9, 0.35, 0.1, 1}), across = m.addVertex({1.75, 0.9, 0.25, 1});
    m.addFace({0, mid, 1, 2, 3, 4}, {true, false, true, true, true, true}, {half, half, 1, 1, 1, 1});
    m.addFace({1, mid, across, 6}, {true, true, true, true}, {half, 1, half, 1});
    m.addFace({mid, 0, 5, across}, {true, true, true, true}, {half, 1, half, 1});
    for (std::uint32_t i = 1; i < 5; ++i)
        m.addFace({(i + 1) % 5, i, 5 + 2 * i, 6 + 2 * i}, {true, true, true, true}, {1, 1, 1, 1});
    const std::uint32_t tip = m.addVertex({2.5, 1.5, 0.5, 1});
    m.addFace({6, across, 5, tip}, {true, false, true, true}, {half, half, 1, 1});
    return m;
}

}  // namespace tsengine::fixtures
