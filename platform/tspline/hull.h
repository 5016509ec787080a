#pragma once

#include "platform/tspline/flatQueries.h"

// Owners of the library's query objects over a locked surface: each destroys its object with itself, and
// holds none where it was made without a surface.
namespace tspline {

/// The control hull's face points, normals and directions.
class FnHull {
public:
    explicit FnHull(tsplines_TSplineSurface surface)
        : m_handle(surface ? tsplines_createFnHull(surface) : 0) {}
    FnHull(const FnHull&) = delete;
    FnHull& operator=(const FnHull&) = delete;
    ~FnHull() {
        if (m_handle) tsplines_destroyFnHull(m_handle);
    }

    tsplines_FnHull handle() const { return m_handle; }
    explicit operator bool() const { return m_handle != 0; }

private:
    tsplines_FnHull m_handle;
};

/// The lumps of a surface, each element coloured by its lump from 1.
class FnSplit {
public:
    explicit FnSplit(tsplines_TSplineSurface surface)
        : m_handle(surface ? tsplines_createFnSplit(surface, 0) : 0) {}
    FnSplit(const FnSplit&) = delete;
    FnSplit& operator=(const FnSplit&) = delete;
    ~FnSplit() {
        if (m_handle) tsplines_destroyFnSplit(m_handle);
    }

    tsplines_FnSplit handle() const { return m_handle; }
    explicit operator bool() const { return m_handle != 0; }

private:
    tsplines_FnSplit m_handle;
};

}  // namespace tspline
