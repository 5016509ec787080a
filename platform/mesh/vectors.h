#pragma once

/// The values in which coordinates cross into the mesh library.
namespace KwMeshDataModel {

struct vec2 {
    float x = 0;
    float y = 0;
    bool operator==(const vec2&) const = default;
};

struct vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const vec3&) const = default;
};

}  // namespace KwMeshDataModel
