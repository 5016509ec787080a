#pragma once

#include <cstdint>
#include <vector>

#include "platform/gqge/point3d.h"
#include "platform/gqge/vector3d.h"
#include "platform/obe/allocator.h"
#include "qrx/analysis/mesh/meshContext.h"

class QRxPolysculptBody;

struct QRxFacetSelectorData {
    /// The radius.
    float brushSize = 0;
    bool allowBackFaceSelection = false;
    int brushType = 0;
};

/// The triangles that the user picks on one mesh body, with a brush or a lasso. The body must outlive it.
///
/// A stroke is `BeginFacetSelection`, then `ContinueFaceSelection` and `ApplyFaceSelection` for each position
/// of the brush, then `EndFaceSelection`.
class QRxMeshFacetSelector {
public:
    explicit QRxMeshFacetSelector(QRxPolysculptBody* body) { ResetSelector(body); }
    QRxMeshFacetSelector(const QRxMeshFacetSelector&) = delete;
    QRxMeshFacetSelector& operator=(const QRxMeshFacetSelector&) = delete;
    ~QRxMeshFacetSelector();

    QRxPolysculptBody* GetPolysculptBody() const { return body_; }
    /// Starts an empty selection on `body`; null keeps the selection there is.
    void ResetSelector(QRxPolysculptBody* body);

    void BeginFacetSelection(const QRxFacetSelectorData& brush);
    bool ContinueFaceSelection(const GqGePoint3d& point, const GqGeVector3d& normal);
    /// Adds the triangles under the brush, or takes them out.
    bool ApplyFaceSelection(bool add);
    void EndFaceSelection();
    /// Adds the triangles in a lasso; see `QRxMeshUtil::ProjectSpacecurveSelection`.
    bool ApplyFreeFormSelection(const GqGeVector3d& view, const std::vector<GqGePoint3d>& lasso,
                                bool firstOption, bool secondOption, const GqGeVector3d& firstAxis,
                                const GqGeVector3d& secondAxis, bool thirdOption, bool fourthOption);
    void ClearSelectedTriangles();

    /// These only find triangles, and select none. A ray that misses gives true, and leaves `facet` as it is.
    bool DirectSelectFacet(const GqGePoint3d& origin, const GqGeVector3d& direction,
                           std::uint32_t& facet) const;
    bool DirectSelectFacets(const GqGePoint3d& origin, const GqGeVector3d& direction,
                            std::vector<std::uint32_t>& facets) const;

    bool GetBrushedTriangles(ObeVector<std::uint32_t>& triangles) const;
    bool GetSelectedTriangles(ObeVector<std::uint32_t>& triangles) const;
    std::uint64_t GetSelectedTriangleCount() const;
    /// The selection as a mesh of its own, for display: coordinates, triangles, and each edge once as a pair.
    /// The caller releases the three arrays with `delete[]`. False, with nothing allocated, for an empty
    /// selection.
    bool GetIndexedListsFromSelection(std::uint64_t& coordinateCount, float** coordinates,
                                      std::uint64_t& indexCount, std::uint64_t** indices,
                                      std::uint64_t& edgeIndexCount, std::uint64_t** edgeIndices) const;

    void SetAllowBackFaceSelection(bool allow);
    void SetBrushSize(const float& radius);
    void SetBrushType(int type);

    /// These three are not offered, and change nothing.
    bool ExpandSelectionToConnectedBoundary() { return false; }
    bool SetSelectedTriangles(const std::vector<unsigned int>&) { return false; }
    void ExpandSelectionToCreaseAngle(float) {}

private:
    bool EnsureSelector();
    /// Null once the context that owns it is gone.
    PSC::SELECTION* Selection() const;

    QRxPolysculptBody* body_ = nullptr;
    QRxMeshContextLink context_;
    PSC::SELECTION* selection_ = nullptr;
    PSC::PSI_SELECTOR* selector_ = nullptr;
};
