/*
 * Copies chosen faces from one T-spline surface into another. A duplicate of the source is cut
 * down to those faces, compacted and appended to the destination, and an update history then
 * translates the duplicate's face ids into the destination's. The work is two edits, each closed
 * by FinishEdit, and the append is tried only when the duplicate's edit stands. The tsx functions
 * put bodies and face handles in front of the TSWrapper ones, which work on surfaces and plain
 * ids.
 */
#include "qrx/TSpline/copyFaces.h"

#include <set>

#include "platform/tspline/build.h"
#include "platform/tspline/edits.h"
#include "platform/tspline/flatQueries.h"
#include "qrx/TSpline/finishEdit.h"
#include "qrx/TSpline/frames.h"
#include "qrx/TSpline/surfaceStore.h"

namespace TSWrapper {
namespace {

/// The existing faces of a surface, ascending.
std::vector<std::uint32_t> faces_of(const tspline::InstanceRef& instance) {
    std::vector<std::uint32_t> faces;
    const tspline::ChainLock read(instance);
    if (!read.surface()) return faces;
    // Ids below topoEnd can be unused, for instance after a delete, so each one is tested; the 1
    // is the face kind.
    for (std::uint32_t face = 0; face < tsplines_TSplineSurface_topoEnd(read.surface()); ++face)
        if (tsplines_TSplineSurface_exists(read.surface(), face, 1)) faces.push_back(face);
    return faces;
}

/// Whether some selected face has a mirror image that is not selected.
bool leavesMirrorsBehind(const tspline::ChainLock& lock, const std::set<std::uint32_t>& selection) {
    const tsplines_TSplineSurface s = lock.surface();
    if (!s || selection.empty() || tsplines_CFnSymmetry_reflectionCount(s) == 0) return false;
    for (const std::uint32_t face : selection) {
        // An id that names no face is skipped, so it cannot by itself cost the copy its symmetry.
        if (!tsplines_Face_exists(s, face)) continue;
        std::vector<std::uint32_t> images(16);
        std::uint32_t count = 0;
        // The first call offers room for 16 images. When it fails, the count it leaves is taken as
        // the size needed: for 20 images the vector grows to 20 and the call is repeated. A second
        // failure answers true, the cautious reply, since the images are then unknown.
        if (!tsplines_getSymmFaces(s, face, images.data(), 16, &count)) {
            images.resize(count);
            if (!tsplines_getSymmFaces(s, face, images.data(), count, &count)) return true;
        }
        // Cuts the buffer to the images found; with 3 found, the 13 unused zeros would otherwise
        // be tested as face 0.
        images.resize(count);
        for (const std::uint32_t image : images)
            if (!selection.contains(image)) return true;
    }
    return false;
}

}  // namespace

bool CopyFaces(ObeDatabase* database, tspline::Surface* source, tspline::Surface* destination,
               const TSplineIdArray& faces, TSplineIdArray& newFaces, bool deleteExtraSets) {
    if (!source || !destination) return false;
    tspline::Surface duplicate{tspline::copySurface(*source)};
    const tspline::Surface duplicateBefore{duplicate.instance};
    // Follows the duplicate through its edits.
    tspline::ChainLock reader(duplicate.instance);
    // A set drops repeated ids and serves the lookups below. The ids are the source's, so the code
    // counts on the duplicate having the same ones.
    std::set<std::uint32_t> selection;
    for (int k = 0; k < faces.length(); ++k) selection.insert(faces[k]);

    // A reflection stays only where the selection holds every image of its faces.
    const bool symmetric =
        !leavesMirrorsBehind(reader, selection) ||
        tspline::FnSymmetry::freezeReflections(duplicate, tspline::ManipContext::forReader(&reader.lock))
            .isSuccess();
    std::vector<tspline::TopoItem> dropped;
    for (const std::uint32_t face : faces_of(duplicate.instance))
        if (!selection.contains(face)) dropped.push_back({duplicate.instance, face, 1});
    // The delete names items, not the surface: both the duplicate and the reader must follow it.
    tspline::ManipContext trim = tspline::ManipContext::forReader(&reader.lock);
    trim.addReference(tsplines_createSurfRef_Surface(duplicate.instance.address()));
    // When the selection covers the whole surface there is nothing to drop, which counts as
    // success.
    const bool trimmed =
        dropped.empty() || tspline::FnDelete::deleteTopology(
                               {static_cast<std::uint32_t>(dropped.size()), dropped.data()}, std::move(trim))
                               .isSuccess();
    // Compaction has to follow the delete, and `selection` is not used after it, since its ids are
    // those from before.
    const bool compacted =
        tspline::FnRemap::compressIndices(duplicate, tspline::ManipContext::forReader(&reader.lock))
            .isSuccess();
    const bool sets = !deleteExtraSets || tspline::FnGeometrySet::deleteExtraSets(
                                              duplicate, tspline::ManipContext::forReader(&reader.lock))
                                              .isSuccess();
    // The steps above run even after one of them has failed; their results meet only here.
    const bool verdict = duplicate.instance.exists() && trimmed && compacted && symmetric && sets;
    const bool duplicateKept = FinishEdit(database, &duplicate, &duplicateBefore, verdict);

    // The append's records, kept by a history, say where the duplicate's faces went.
    const tspline::Surface destinationBefore{destination->instance};
    const tsplines_UpdateHistory history = tsplines_createUpdateHistory();
    bool appended = false;
    if (verdict && duplicateKept) {
        tspline::ManipContext context;
        context.addReference(tsplines_createSurfRef_UpdateHistory(history));
        // Emptied before the append, so that the history holds no older records when the faces are
        // looked up.
        tsplines_UpdateHistory_clear(history);
        appended =
            tspline::FnCombine::append({destination->instance, duplicate.instance}, std::move(context), false)
                .isSuccess();
        appended = tsplines_UpdateHistory_update(history, destination->instance.address()) == 1 && appended;
    }
    // After a failed append, or from the first face that cannot be mapped, `appended` is false and
    // the history is no longer asked. If the second of three faces fails, `newFaces` gets an entry
    // for the first and then 0xFFFFFFFF twice. updateTopo rewrites `item` in place, and an item
    // that is then not a face also gives 0xFFFFFFFF.
    for (const std::uint32_t face : faces_of(duplicate.instance)) {
        tspline::TopoItem item{duplicate.instance, face, 1};
        const bool mapped = appended && tsplines_UpdateHistory_updateTopo(
                                            history, reinterpret_cast<tsplines_TopoItem*>(&item)) == 1;
        appended = appended && mapped;
        newFaces.append(mapped && item.kind == 1 ? item.index : 0xFFFFFFFF);
    }
    tsplines_destroyUpdateHistory(history);

    bool valid = true;
    {
        const tspline::ChainLock read(destination->instance);
        if (read.surface()) valid = tsplines_FnVerify_isValid(read.surface());
    }
    // FinishEdit stands first so that it runs after a failed append too; the last test makes such
    // a failure answer false whatever FinishEdit returns.
    return FinishEdit(database, destination, &destinationBefore, appended && valid) && appended;
}

bool CopyFacesToNewSurface(ObeDatabase* database, tspline::Surface* source, tspline::Surface*& target,
                           const TSplineIdArray& faces) {
    // Allocated before any check, so the caller has a surface to look after even when the answer
    // is false.
    target = new tspline::Surface;
    if (!source) return false;
    tspline::VersionTag version;
    {
        const tspline::ChainLock read(source->instance);
        if (read.surface()) version.version = tsplines_TSplineSurface_behaviorVersion(read.surface());
    }
    const bool created =
        tspline::FnBuild::createEmptySurface(*GetDefaultChainGroup(), target, &version).isSuccess();
    TSplineIdArray scratch;
    return created && CopyFaces(database, source, target, faces, scratch, false);
}

}  // namespace TSWrapper

HuxResult tsx::CopyFaces(const std::vector<TSxFACE>& faces, const QRxBODY& source, QRxTSpline& operation,
                         std::vector<TSxFACE>& newFaces, bool deleteExtraSets) {
    ObeDatabase* database = Obe::DatabaseOf(operation.GetPartition());
    const QRxSetActivePartition scope(operation.GetPartition());
    const QRxBODY& body = operation.GetInputBody();
    if (body.IsNULL() || source.IsNULL()) return {};
    tspline::Surface* from = TSWrapper::GetTSplineSurface(source);
    tspline::Surface* into = TSWrapper::GetTSplineSurface(body);
    if (!from || !into) return {};
    TSplineIdArray made;
    const bool copied =
        TSWrapper::CopyFaces(database, from, into, frame::ids_of(faces), made, deleteExtraSets);
    // Done before `copied` is looked at, so that the handles reach the caller on failure too.
    frame::append_handles(made, body, newFaces);
    return copied ? HuxResult() : HuxResult(HuxError{"TSpline", 0xE0120254, 1794});
}

bool tsx::CopyFacesToNewSurface(ObeDatabase* database, const std::vector<TSxFACE>& faces,
                                tspline::Surface* source, tspline::Surface*& target) {
    return TSWrapper::CopyFacesToNewSurface(database, source, target, frame::ids_of(faces));
}
