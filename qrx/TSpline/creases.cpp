/*
 * Creases or smooths edges of a T-spline surface as one edit, and answers questions about single
 * edges. The edit keeps the instance from before, changes the surface, checks it and lets
 * FinishEdit settle the result. The questions share one template that finds the body's surface and
 * locks it for reading.
 */
#include "qrx/TSpline/creases.h"

#include <vector>

#include "platform/tspline/edits.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/surfaceStore.h"

namespace TSWrapper {

bool CreaseEdges(ObeDatabase* database, tspline::Surface& surface, const GqArray<EdgeId>& edges,
                 bool crease) {
    std::vector<tspline::TopoItem> items;
    for (const EdgeId e : edges) items.push_back({surface.instance, e.id, 0});
    const tspline::Surface before{surface.instance};
    bool ok = true;
    if (!items.empty() && !crease) {
        ok = tspline::FnCrease::uncrease({static_cast<std::uint32_t>(items.size()), items.data()},
                                         tspline::ManipContext::forSurface(&surface))
                 .isSuccess();
    } else if (!items.empty()) {
        const tspline::Container<tspline::TopoItem> adaptor(items);
        tspline::ManipContext context;
        // The context refers to `items`, so setSmartGrips can keep them in step with the surface
        // it changes; the crease after it uses the same items.
        context.addReference(tsplines_createSurfRef_Topo(adaptor.get()));
        const tspline::Outcome smart = tspline::FnSmartGrip::setSmartGrips(surface, true, std::move(context));
        const tspline::Outcome creased =
            tspline::FnCrease::crease({static_cast<std::uint32_t>(items.size()), items.data()},
                                      tspline::ManipContext::forSurface(&surface));
        // A failed setSmartGrips does not stop the crease from being tried, but either failure
        // fails the edit.
        ok = smart.isSuccess() && creased.isSuccess();
    }
    const tspline::ChainLock read(surface.instance);
    // A surface that reads as null has nothing to verify and counts as valid.
    const bool valid = !read.surface() || tsplines_FnVerify_isValid(read.surface());
    return FinishEdit(database, &surface, &before, ok && valid);
}

namespace {
template <class Ask>
bool askEdge(const QRxBODY& body, std::uint32_t edge, Ask&& ask) {
    const tspline::Surface* surface = GetTSplineSurface(body);
    if (!surface) return false;
    const tspline::ChainLock read(surface->instance);
    // The order matters: `ask` may run only on a locked surface that has the edge.
    return read.surface() && tsplines_Edge_exists(read.surface(), edge) && ask(read, edge);
}
}  // namespace

bool CanCrease(const QRxBODY& body, std::uint32_t edge) {
    return askEdge(body, edge, tspline::FnCrease::canCrease);
}
bool CanUncrease(const QRxBODY& body, std::uint32_t edge) {
    return askEdge(body, edge, tspline::FnCrease::canUncrease);
}
bool IsCreased(const QRxBODY& body, std::uint32_t edge) {
    return askEdge(body, edge, tspline::FnCrease::isCreased);
}
bool IsPartialCreased(const QRxBODY& body, std::uint32_t edge) {
    return askEdge(body, edge, [](const tspline::ChainLock& lock, std::uint32_t e) {
        return tsplines_FnCrease_hasPartialCrease_EdgeI(lock.surface(), e);
    });
}

}  // namespace TSWrapper
