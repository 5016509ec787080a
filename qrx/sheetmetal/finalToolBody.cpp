/*
 * Unites bodies swept from profile loops into one body of cells and keeps those that lie in outer
 * loops but not in their holes. Loop ids on the lateral faces are the guide: a face with the id of
 * a loop is a wall of it. LoopRegions seeds loops from the boundary faces, floods each one up to
 * its own walls and those of its inner loops, and then crosses into these. Its constructor does
 * all of that; afterwards the regions of the outer loops are only read out.
 */
#include "qrx/sheetmetal/finalToolBody.h"

#include <algorithm>
#include <map>

#include "qrx/queries/cellFaces.h"
#include "qrx/session/handleLists.h"

namespace qrx {
namespace {

using xqrx::GetPointer;
using LoopId = unsigned short;

constexpr HuxError kNoBodies{"BuildToolBody", 0xE0120134, 706};

bool has_any_id(const QRxFACE& face, const QRxLoopIdSet& ids) {
    return std::ranges::any_of(ids, [&](LoopId id) { return FaceHasLoopId(face, id); });
}

/// Finds the cells inside each loop, from the outside of the body inwards.
class LoopRegions {
public:
    LoopRegions(const BODY* body, const QRxLoopContainmentData& loops, bool countSharedFaces)
        : loops_(loops) {
        seed_from_outside(body, countSharedFaces);
        seed_buried_loops();
        // The queue grows while it is worked through, so the loop goes by index and reads the size
        // anew each time. Holes are flooded too, since an outer loop inside a hole may be reached
        // only through the hole's cells.
        for (std::size_t next = 0; next < queue_.size(); ++next) flood(queue_[next]);
    }

    void add_cells_of(LoopId id, QRxCellSet& cells) const {
        if (regions_.contains(id)) cells.insert(regions_.at(id).begin(), regions_.at(id).end());
    }

private:
    QRxLoopIdSet inner_loops(LoopId id) const {
        QRxLoopIdSet inner;
        loops_.GetInnerLoops(id, inner);
        return inner;
    }

    bool has_cells(LoopId id) const { return regions_.contains(id) && !regions_.at(id).empty(); }

    void seed_from_outside(const BODY* body, bool countSharedFaces) {
        QRxHandleSet<QRxFACE> outside;
        qrxVEK::GetBoundaryFacesOfCells(body, outside);
        for (const QRxFACE& face : outside) {
            QRxLoopIdSet ids;
            GetLoopIds(face, ids);
            // A face with the ids 3 and 5 seeds loop 3 if shared faces count, and no loop
            // otherwise.
            if (ids.empty() || (ids.size() > 1 && !countSharedFaces)) continue;
            queue_.insert(GetSmallestLoopId(face));
            regions_[GetSmallestLoopId(face)].insert(qrxVEK::GetCellBoundedByFace(GetPointer(face)));
        }
    }

    /// A loop that is in no other by the record may still be drawn inside one, and have no outside face.
    void seed_buried_loops() {
        QRxLoopIdSet uncontained;
        loops_.GetUncontainedLoops(uncontained);
        // A copy, since enter() adds to `queue_` while the hosts are being walked through.
        QRxLoopIdSet done = queue_;
        for (bool changed = true; changed && uncontained.size() > done.size();) {
            changed = false;
            for (const LoopId buried : uncontained) {
                if (done.contains(buried) || !reach_from_any(done, buried)) continue;
                done.insert(buried);
                changed = true;
            }
        }
    }

    bool reach_from_any(const QRxLoopIdSet& hosts, LoopId buried) {
        for (const LoopId host : hosts) {
            if (has_cells(host)) enter(cells_short_of(host, buried), {buried});
            if (has_cells(buried)) break;
        }
        return regions_.contains(buried);
    }

    /// All that lies in `host`, holes included, up to the loop `target`.
    QRxCellSet cells_short_of(LoopId host, LoopId target) const {
        QRxCellSet reach;
        CollectCellsInLoop(regions_.at(host).front(), host, {target}, reach);
        return reach;
    }

    void flood(LoopId id) {
        // Marked before anything else, so that enter() passes over this loop and never alters the
        // region it is walking through.
        flooded_.insert(id);
        if (!has_cells(id)) return;
        const QRxLoopIdSet inner = inner_loops(id);
        CollectCellsInLoop(regions_.at(id).front(), id, inner, regions_.at(id));
        enter(regions_.at(id), inner);
        for (const LoopId hidden : inner) {
            // Inner loops may lie behind one another. If loop 1 has the inner loops 2 and 3, and 3
            // is drawn within 2, the flood stops at 2 and no cell of it touches 3. This second
            // walk minds only 3, so it passes through 2 and gets there.
            if (!regions_.contains(hidden)) enter(cells_short_of(id, hidden), {hidden});
        }
    }

    /// Crosses from `cells` into the loops `ids`. A face that a loop shares with one inside it leads past it.
    void enter(const QRxCellSet& cells, const QRxLoopIdSet& ids) {
        for (CELL* cell : cells) {
            QRxLoopIdMap<QRxHandleSet<QRxFACE>> groups;
            GroupLateralFacesByLoopId(cell, ids, groups);
            for (const auto& [id, faces] : groups) {
                if (flooded_.contains(id)) continue;
                // Queued even if no cell is accepted below; flood() then finds an empty region and
                // returns.
                queue_.insert(id);
                QRxCellSet& region = regions_[id];
                for (const QRxFACE& face : faces) {
                    CELL* across = qrxVEK::GetCellAcrossFace(GetPointer(face), cell);
                    if (across && !has_any_id(face, inner_loops(id))) region.insert(across);
                }
            }
        }
    }

    const QRxLoopContainmentData& loops_;
    /// Every loop that was ever queued, in that order.
    QRxLoopIdSet queue_;
    QRxLoopIdSet flooded_;
    // A std::map, so a reference to one region stays valid while enter() adds entries for others.
    std::map<LoopId, QRxCellSet> regions_;
};

}  // namespace

HuxResult BuildFinalToolBody(const ObeVector<QRxBODY>& bodies, const QRxLoopContainmentData& loops,
                             QRxBODY& result, bool countSharedFaces) {
    if (bodies.empty()) return kNoBodies;
    HUX_RETURN_UNLESS_OK(selective_boolean_stage1_nonreg_union(bodies, /*prespecifiedCoincidence=*/false));
    QRxCellSet cells;
    SelectToolBodyCells(bodies.front(), loops, cells, countSharedFaces);
    ObeVector<QRxENTITY> kept;
    xqrx::AppendCurrencies(kept, cells);
    // Set only once the union has succeeded, but before the second stage, so a failure there still
    // leaves `result` changed.
    result = bodies.front();
    return selective_boolean_stage2(result, kept, /*regularise=*/true);
}

void SelectToolBodyCells(const QRxBODY& body, const QRxLoopContainmentData& loops, QRxCellSet& cells,
                         bool countSharedFaces) {
    QRxCellSet all;
    qrxVEK::Get3DCellsOfBody(GetPointer(body), all);
    if (all.size() == 1) {
        cells.insert(all.front());
        return;
    }
    const LoopRegions regions(GetPointer(body), loops, countSharedFaces);
    for (const LoopId id : loops.GetOuterLoops()) regions.add_cells_of(id, cells);
}

void GetLateralFacesOfCell(CELL* cell, QRxHandleSet<QRxFACE>& faces) {
    QRxHandleSet<QRxFACE> all;
    qrxVEK::GetFacesOfCell(cell, all);
    for (const QRxFACE& face : all) {
        if (IsLateralFace(face)) faces.insert(face);
    }
}

void GroupLateralFacesByLoopId(CELL* cell, const QRxLoopIdSet& ids,
                               QRxLoopIdMap<QRxHandleSet<QRxFACE>>& groups) {
    QRxHandleSet<QRxFACE> faces;
    GetLateralFacesOfCell(cell, faces);
    for (const LoopId id : ids) {
        for (const QRxFACE& face : faces) {
            if (FaceHasLoopId(face, id)) groups[id].insert(face);
        }
    }
}

void CollectCellsInLoop(CELL* start, unsigned short loopId, const QRxLoopIdSet& excluded, QRxCellSet& cells) {
    // Kept apart from `cells`, which may already hold cells from the caller; these must not stop
    // the walk.
    QRxCellSet reached{start};
    for (std::size_t next = 0; next < reached.size(); ++next) {
        CELL* cell = reached[next];
        cells.insert(cell);
        QRxHandleSet<QRxFACE> faces;
        GetLateralFacesOfCell(cell, faces);
        for (const QRxFACE& face : faces) {
            // In a row of cells A, B and C, with a plain lateral face between A and B and a face
            // of the loop between B and C, a start in A yields A and B.
            if (FaceHasLoopId(face, loopId) || has_any_id(face, excluded)) continue;
            if (CELL* across = qrxVEK::GetCellAcrossFace(GetPointer(face), cell)) reached.insert(across);
        }
    }
}

}  // namespace qrx
