#include "qrx/TSpline/copyFaces.h"

#include <set>

#include "platform/tspline/build.h"
#include "platform/tspline/edits.h"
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
    for (std::uint32_t face = 0; face < tsplines_TSplineSurface_topoEnd(read.surface()); ++face)
        if (tsplines_TSplineSurface_exists(read.surface(), face, 1)) faces.push_back(face);
    return faces;
}

}  // namespace

bool CopyFaces(ObeDatabase* database, tspline::Surface* source, tspline::Surface* destination,
               const TSplineIdArray& faces, TSplineIdArray& newFaces, bool deleteExtraSets) {
    if (!source || !destination) return false;
    tspline::Surface duplicate{tspline::copySurface(*source)};
    const tspline::Surface duplicateBefore{duplicate.instance};
    std::set<std::uint32_t> selection;
    for (int k = 0; k < faces.length(); ++k) selection.insert(faces[k]);

    // The library cannot say which faces mirror which, so any symmetry goes once faces are left behind.
    bool symmetric = true;
    bool mirrored = false;
    {
        const tspline::ChainLock read(duplicate.instance);
        mirrored = read.surface() && tsplines_TSplineSurface_reflectionCount(read.surface()) != 0;
    }
    const std::vector<std::uint32_t> before = faces_of(duplicate.instance);
    std::vector<tspline::TopoItem> dropped;
    for (const std::uint32_t face : before)
        if (!selection.contains(face)) dropped.push_back({duplicate.instance, face, 1});
    if (mirrored && !selection.empty() && !dropped.empty())
        symmetric =
            tspline::FnSymmetry::freezeReflections(duplicate, tspline::ManipContext::forSurface(&duplicate))
                .isSuccess();
    for (tspline::TopoItem& item : dropped) item.instance = duplicate.instance;
    const bool trimmed = dropped.empty() || tspline::FnDelete::deleteTopology(
                                                {static_cast<std::uint32_t>(dropped.size()), dropped.data()},
                                                tspline::ManipContext::forSurface(&duplicate))
                                                .isSuccess();
    const bool compacted =
        tspline::FnRemap::compressIndices(duplicate, tspline::ManipContext::forSurface(&duplicate))
            .isSuccess();
    const bool sets = !deleteExtraSets || tspline::FnGeometrySet::deleteExtraSets(
                                              duplicate, tspline::ManipContext::forSurface(&duplicate))
                                              .isSuccess();
    const bool verdict = duplicate.instance.exists() && trimmed && compacted && symmetric && sets;
    const bool duplicateKept = FinishEdit(database, &duplicate, &duplicateBefore, verdict);

    // An append shifts every id of the appended surface by the destination's end.
    const tspline::Surface destinationBefore{destination->instance};
    std::uint32_t offset = 0;
    {
        const tspline::ChainLock read(destination->instance);
        if (read.surface()) offset = tsplines_TSplineSurface_topoEnd(read.surface());
    }
    const bool appended = verdict && duplicateKept &&
                          tspline::FnCombine::append({destination->instance, duplicate.instance},
                                                     tspline::ManipContext::forSurface(destination), false)
                              .isSuccess();
    for (const std::uint32_t face : faces_of(duplicate.instance))
        newFaces.append(appended ? face + offset : 0xFFFFFFFF);

    bool valid = true;
    {
        const tspline::ChainLock read(destination->instance);
        if (read.surface()) valid = tsplines_FnVerify_isValid(read.surface());
    }
    return FinishEdit(database, destination, &destinationBefore, appended && valid) && appended;
}

bool CopyFacesToNewSurface(ObeDatabase* database, tspline::Surface* source, tspline::Surface*& target,
                           const TSplineIdArray& faces) {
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
    frame::append_handles(made, body, newFaces);
    return copied ? HuxResult() : HuxResult(HuxError{"TSpline", 0xE0120254, 1794});
}

bool tsx::CopyFacesToNewSurface(ObeDatabase* database, const std::vector<TSxFACE>& faces,
                                tspline::Surface* source, tspline::Surface*& target) {
    return TSWrapper::CopyFacesToNewSurface(database, source, target, frame::ids_of(faces));
}
