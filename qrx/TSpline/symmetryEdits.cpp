/*
 * Adds and removes mirror symmetry on free-form surfaces, in two layers. The tsx functions turn
 * face handles into ids and outcomes into host results; the TSWrapper functions do the work. These
 * keep the instance from before the edit, run one or more library edits that move the surface on
 * to new instances, and hand both states to finish, which closes the edit. Requests that are
 * refused, or that find no reflection to remove, return before they reach finish.
 */
#include "qrx/TSpline/symmetryEdits.h"

#include <optional>
#include <vector>

#include "platform/tspline/edits.h"
#include "platform/tspline/flatQueries.h"
#include "platform/tspline/moves.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/frames.h"
#include "qrx/TSpline/pieceQueries.h"
#include "qrx/TSpline/topologyQueries.h"

namespace tsx {

namespace {
// Every failure becomes the same generic one; the kernel's error code is dropped here.
HuxResult mapped(const VEK::outcome& result) { return result.ok() ? HuxResult() : frame::failed(); }
}  // namespace

HuxResult AddInternalIntelligentMirrorSymmetry(ObeDatabase* database, const TSxFACE& first,
                                               const TSxFACE& second, QRxBODY body) {
    return mapped(
        TSWrapper::AddInternalIntelligentMirrorSymmetry(database, first.GetId(), second.GetId(), body));
}

HuxResult AddReflectAxialSymmetry(ObeDatabase* database, const GqGePlane* plane, bool weld, double tolerance,
                                  tspline::Surface*& surface) {
    return mapped(TSWrapper::AddReflectAxialSymmetry(database, plane, weld, tolerance, surface));
}

HuxResult ClearSymmetry(ObeDatabase* database, QRxBODY body) {
    return qrx::result_from_tspline_outcome(TSWrapper::ClearSymmetry(database, body));
}

HuxResult ClearSymmetry(ObeDatabase* database, QRxBODY body, const TSxFACE& face) {
    return qrx::result_from_tspline_outcome(TSWrapper::ClearLumpSymmetry(database, body, face.GetId()));
}

}  // namespace tsx

namespace TSWrapper {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFF;

// Closes an edit: a surface that the library marks invalid turns a successful edit into a failed
// one. The read lock has its own block so that it is released before FinishEdit runs. FinishEdit
// is called for failed edits too, with ok false.
VEK::outcome finish(ObeDatabase* database, tspline::Surface* surface, const tspline::Surface& before,
                    bool ok) {
    {
        const tspline::ChainLock read(surface->instance);
        ok = ok && !read.hasInvalidSurface();
    }
    return FinishEdit(database, surface, &before, ok) ? VEK::outcome(0) : VEK::outcome(VEK::error::kFailed);
}

// A surface that cannot be read counts as having no reflections, so both clearing functions answer
// success for it without an edit.
std::uint32_t reflectionCount(const tspline::Surface* surface) {
    const tspline::ChainLock read(surface->instance);
    return read.surface() ? tsplines_CFnSymmetry_reflectionCount(read.surface()) : 0;
}

bool isIsolated(const tspline::ChainLock& lock, std::uint32_t reflection, std::uint32_t face) {
    return tspline::CFnSymmetry::isIsolated(lock, reflection, face, 1);
}

// The links of a face from its origin link, once round. Nothing where a link is missing or the walk does not
// come back within as many steps as the surface has links: a broken cycle.
std::optional<std::vector<std::uint32_t>> faceLinks(const tspline::ChainLock& lock, std::uint32_t face) {
    const tsplines_TSplineSurface s = lock.surface();
    if (!s || !tsplines_Face_exists(s, face)) return std::nullopt;
    const std::uint32_t origin = tsplines_Face_originLink(s, face);
    // Limits the walk: links that run into a loop without the origin would otherwise never end it.
    const std::uint32_t bound = tsplines_TSplineSurface_topoEnd(s, 2);
    std::vector<std::uint32_t> links;
    for (std::uint32_t link = origin;;) {
        if (link == kNone || !tsplines_Link_exists(s, link) || links.size() > bound) return std::nullopt;
        links.push_back(link);
        link = tsplines_Link_next(s, link);
        if (link == origin) return links;
    }
}

}  // namespace

VEK::outcome AddInternalIntelligentMirrorSymmetry(ObeDatabase* database, FaceId first, FaceId second,
                                                  QRxBODY& body) {
    tspline::Surface* surface = GetTSplineSurface(body);
    if (!surface || first.id == kNone || second.id == kNone) return VEK::outcome(VEK::error::kFailed);
    const tspline::Surface before{surface->instance};
    // The cheap attempt comes first: the library looks for the plane from the two faces alone. The
    // edge and vertex pairings below are tried only when this fails.
    bool ok = tspline::FnSymmetry::discoverAxial_FaceFacePair(surface, first, second, tspline::ManipContext(),
                                                              nullptr, &tspline::zeroPlane)
                  .isSuccess();
    if (!ok) {
        tspline::ChainLock walk(surface->instance);
        // Two four-sided faces give 4 x 4 = 16 pairings at most; the loops stop at the first one
        // that yields a plane.
        const auto outer = faceLinks(walk, first);
        const auto inner = faceLinks(walk, second);
        // A face whose links do not close cannot be walked: no triplet is tried.
        if (outer && inner)
            for (std::size_t i = 0; i < outer->size() && !ok; ++i)
                for (std::size_t j = 0; j < inner->size() && !ok; ++j) {
                    // The walk's lock follows each attempt's instance, so the links stay those of the
                    // surface.
                    const tsplines_TSplineSurface s = walk.surface();
                    const std::uint32_t link1 = (*outer)[i], link2 = (*inner)[j];
                    const std::uint32_t edge1 = s ? tsplines_Link_edge(s, link1) : kNone;
                    const std::uint32_t vertex1 = s ? tsplines_Link_vert(s, link1) : kNone;
                    const std::uint32_t edge2 = s ? tsplines_Link_edge(s, link2) : kNone;
                    const std::uint32_t w = s ? tsplines_Link_vert(s, link2) : kNone;
                    // The second face contributes the far end of its edge, while the first
                    // contributes the link's own vertex. A mirror reverses the direction in which
                    // a face's links run, so the start of an edge on one side matches the end of
                    // its partner.
                    const std::uint32_t vertex2 = s ? tsplines_Edge_getOther_VertI(s, edge2, w) : kNone;
                    // Built anew for each attempt, because the call below takes the context over.
                    tspline::ManipContext context;
                    context.addReference(tsplines_createSurfRef_Reader(&walk.lock));
                    ok = tspline::FnSymmetry::discoverAxial_Triplets(surface, first, second, edge1, edge2,
                                                                     vertex1, vertex2, std::move(context),
                                                                     nullptr, &tspline::zeroPlane)
                             .isSuccess();
                }
    }
    return finish(database, surface, before, ok);
}

VEK::outcome AddReflectAxialSymmetry(ObeDatabase* database, const GqGePlane* plane, bool weld,
                                     double tolerance, tspline::Surface*& surface) {
    if (!plane || !surface) return VEK::outcome(VEK::error::kFailed);
    const tspline::Surface before{surface->instance};
    GqGePoint3d origin;
    GqGeVector3d u, v;
    plane->getCoordSystem(origin, u, v);
    tspline::Plane mirror;
    // Points and directions share one four-part form: a fourth value of 1 marks the position, 0
    // marks the axes, which are scaled to unit length as the plane may give them in another
    // length.
    mirror.origin = {origin.x, origin.y, origin.z, 1};
    mirror.u = tspline::Point3{u.x, u.y, u.z, 0}.normalized();
    mirror.v = tspline::Point3{v.x, v.y, v.z, 0}.normalized();
    // Only the origin and the two axes come from the caller's plane. Normal and constant get fixed
    // starting values, and all fields are set before orthonormalize runs.
    mirror.normal = {0, 0, 1, 0};
    mirror.constant = 0;
    mirror.orthonormalize();
    const bool ok =
        tspline::FnSymmetry::reflectAxial(surface, &mirror, weld, tolerance, tspline::ManipContext(), nullptr)
            .isSuccess();
    return finish(database, surface, before, ok);
}

VEK::outcome ClearSymmetry(ObeDatabase* database, QRxBODY body) {
    tspline::Surface* surface = GetTSplineSurface(body);
    if (!surface) return VEK::outcome(VEK::error::kFailed);
    // Nothing to remove is a success, and no edit is finished for it.
    if (reflectionCount(surface) == 0) return VEK::outcome(0);
    const tspline::Surface before{surface->instance};
    const bool ok = tspline::FnSymmetry::freezeReflections(*surface, tspline::ManipContext()).isSuccess();
    return finish(database, surface, before, ok);
}

// Works in two stages under one edit: first the lump is isolated from each reflection that still
// ties the face, then, if no face of the body is tied any more, the reflections themselves are
// frozen.
VEK::outcome ClearLumpSymmetry(ObeDatabase* database, QRxBODY body, FaceId face) {
    tspline::Surface* surface = GetTSplineSurface(body);
    if (!surface) return VEK::outcome(VEK::error::kFailed);
    if (reflectionCount(surface) == 0) return VEK::outcome(0);
    std::vector<tspline::TopoItem> items;
    {
        std::uint32_t lumpIndex = 0, lumpCount = 0;
        GqArray<TSplineIdArray> lumps;
        PropagateToLumpFaces(surface, face.id, lumpIndex, lumpCount, lumps);
        // The ids are face ids despite their element type, hence kind 1. A face id of kNone, or an
        // index beyond the lumps found, leaves the items empty.
        if (face.id != kNone && static_cast<int>(lumpIndex) < lumps.length())
            for (const EdgeId f : lumps[static_cast<int>(lumpIndex)])
                items.push_back({surface->instance, f.id, 1});
    }
    const tspline::Surface before{surface->instance};
    bool ok = true;
    {
        // Held to the end: each edit moves it on to the instance it makes.
        tspline::ChainLock held(surface->instance);
        const tspline::Container<tspline::TopoItem> lump(items);
        // The count is read again in each round, from the instance that the previous isolation
        // produced.
        for (std::uint32_t r = 0; held.surface() && r < tsplines_CFnSymmetry_reflectionCount(held.surface());
             ++r) {
            // A reflection that the face is already free of needs no edit.
            if (isIsolated(held, r, face.id)) continue;
            tspline::ManipContext context = tspline::ManipContext::forSurface(surface);
            context.addReference(tsplines_createSurfRef_Reader(&held.lock));
            if (!items.empty()) context.addReference(tsplines_createSurfRef_Topo(lump.get()));
            // The call stands before ok in the condition, so a failure on one reflection does not
            // keep the next from being tried, yet the whole edit still counts as failed.
            ok = tspline::FnSymmetry::isolate({static_cast<std::uint32_t>(items.size()), items.data()}, r,
                                              std::move(context))
                     .isSuccess() &&
                 ok;
        }
        // The body is looked up again so that the check reads the surface and instance it has
        // after the isolations.
        if (tspline::Surface* again = GetTSplineSurface(body)) {
            std::optional<tspline::ChainLock> check(std::in_place, again->instance);
            const std::uint32_t count =
                check->surface() ? tsplines_CFnSymmetry_reflectionCount(check->surface()) : 0;
            if (count > 0) {
                TSplineIdArray faces;
                GetAllFaces(body, faces);
                // One tied pair is enough to keep the reflections: with 6 faces and 2 reflections
                // up to 12 pairs are tested, and the loops end at the first that is not isolated.
                bool all = true;
                for (int k = 0; k < faces.length() && all; ++k)
                    for (std::uint32_t r = 0; r < count && all; ++r) all = isIsolated(*check, r, faces[k].id);
                // The reading lock is given up before the freeze, which edits the same surface.
                check.reset();
                if (all)
                    ok = tspline::FnSymmetry::freezeReflections(*again,
                                                                tspline::ManipContext::forReader(&held.lock))
                             .isSuccess() &&
                         ok;
            }
        }
    }
    return finish(database, surface, before, ok);
}

}  // namespace TSWrapper
