#pragma once

#include <vector>

#include "platform/tspline/handle.h"
#include "qrx/session/handles.h"

class ObeDatabase;
namespace VEK {
class FACE;
}

/// The surface store: for every kernel body, the one editable free-form surface that belongs to it.
namespace TSWrapper {

/// The handle under which a surface without a body is previewed. It is no entity.
QRxBODY PreviewPseudoBody();

/// The program's one chain group, configured on first use.
tsplines_ChainGroup* GetDefaultChainGroup();

/// The body's surface, found in the store or made from the T-spline data of its first face; null for a body
/// without. A body that is deleted has none, and has its own again when the host brings it back.
tspline::Surface* GetTSplineSurface(const QRxBODY& body);
bool InitializeTSplineSurface(const QRxBODY& body);
/// Stores `surface` under the body, replacing an earlier one without freeing it (the caller owns that).
void SetTSplineInCache(const QRxBODY& body, tspline::Surface* surface);
/// Removes the body's entries; with `deleteSurface`, deletes their surfaces as `DeleteTSpline` does.
void ClearTSplineSurfaceCache(const QRxBODY& body, bool deleteSurface);
/// Removes every entry of the surface and every undo chain that edits it, then frees it.
void DeleteTSpline(tspline::Surface* surface);
/// Removes every entry of the surface without freeing it.
void UncacheSurface(tspline::Surface* surface);
/// A new surface on a copy of the source's instance in a new chain; null for a null source.
tspline::Surface* CopyTSpline(const tspline::Surface* surface);
/// Registers the surface under the preview pseudo-body; a different preview surface there is deleted.
QRxBODY MakePreviewPseudoBody(tspline::Surface* surface);
bool IsWaterTight(const tspline::Surface* surface);
/// Deletes the faces (made for display) and empties the list.
void DeleteFaceBeziers(std::vector<VEK::FACE*>& faces);

/// The store's clean-ups when documents close.
class CacheCurrentTSpline {
public:
    /// All documents: every undo chain and packet, every entry; frees the surfaces that remain.
    static void DeleteTSplinesOnClose();
    /// One document: its packets and chains, and the surfaces of its bodies that no undo chain edits.
    static void DeleteTSplinesOnCloseDb(ObeDatabase* database);
};

}  // namespace TSWrapper
