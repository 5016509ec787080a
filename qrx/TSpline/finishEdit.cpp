/*
 * Ends an edit by extracting the patches of the edited surface and letting the outcome decide
 * whether the edit stands. The undo chain's state is read first, because it settles who restores a
 * rejected edit: the chain when it records this surface, otherwise the instance swap here. Inside
 * a transaction, a kept edit that the active chain does not record goes to the surface's own
 * chain.
 */
#include "qrx/TSpline/finishEdit.h"

#include <vector>

#include "platform/tspline/geometry.h"
#include "qrx/TSpline/surfaceFile.h"
#include "qrx/TSpline/undoChain.h"

namespace TSWrapper {

namespace {
bool refresh(const tspline::Surface& surface) {
    std::vector<tspline::TopoItem> faces;
    {
        const tspline::ChainLock read(surface.instance);
        const tsplines_TSplineSurface s = read.surface();
        const tspline::InstanceRef original = read.original();
        if (s) {
            faces.reserve(tsplines_TSplineSurface_faceCount(s));
            // Face ids run up to topoEnd and may have gaps, so each one is tested; the face count
            // only sizes the vector.
            const std::uint32_t end = tsplines_TSplineSurface_topoEnd(s, 1);
            for (std::uint32_t f = 0; f < end; ++f)
                if (tsplines_TSplineSurface_exists(s, f, 1)) faces.push_back({original, f, 1});
        }
    }
    // The patch records would be discarded at once: only the extraction and its outcome count.
    const tspline::Outcome o =
        tspline::CFnExtract::refreshFaces({static_cast<std::uint32_t>(faces.size()), faces.data()});
    return o.isSuccess();
}
}  // namespace

bool FinishEdit(ObeDatabase* database, tspline::Surface* surface, const tspline::Surface* original,
                bool keep) {
    if (!surface) return keep;
    TSplineUndoChain* active = TSplineUndoableTransaction::GetActiveChain(database);
    const bool recorded =
        active && TSplineUndoableTransaction::InTransaction(database) && active->GetSurface() == surface;
    // The start is marked before the refresh, so the chain has it whether the edit is then kept or
    // not.
    if (recorded && original) TSplineUndoChain::MarkEditStart(active, original->instance);
    const bool kept = keep && refresh(*surface);
    if (!kept && !recorded && original && !(surface->instance == original->instance))
        surface->instance = original->instance;
    // Edited while the document records another surface's edit: the surface's own chain takes the step.
    if (kept && !recorded && original && TSplineUndoableTransaction::InTransaction(database))
        TSplineUndoChain::RecordBeside(TSplineUndoChain::GetUndoChain(surface), original->instance);
    LogSurface(surface);
    return kept;
}

}  // namespace TSWrapper
