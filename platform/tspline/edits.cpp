/*
 * Wraps library edits as complete steps: editSurface serves edits of a whole surface, editGroups
 * those of items grouped by surface. The drivers lock, record, repair and finalise, while the
 * lambdas here choose the library call and turn its answer into a code. Combining drives its locks
 * itself, because the target stays open for writing while the sources are locked one after
 * another. Changing units runs a scaling step before the unit step.
 */
#include "platform/tspline/edits.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/tspline/flatQueries.h"

namespace tspline {

namespace {
constexpr StepOptions kNoRepair{0, false, OnFailure::kKeepRecords};
// The geometry-set drivers are editing drivers: a failure clears their context.
constexpr StepOptions kSetStep{0, false, OnFailure::kClear};
}  // namespace

// ---- Combine

Outcome FnCombine::append(const std::vector<InstanceRef>& surfaces, ManipContext context, bool flag) {
    if (surfaces.empty()) return Outcome(Code::kNothingYet);
    if (surfaces.size() == 1) {
        context.addReplacement(surfaces.front(), surfaces.front());
        return Outcome(Code::kUnchanged);
    }
    try {
        context.validateRefsInList(surfaces);
        Outcome total(Code::kNothingYet);
        ChainLock target(surfaces.front(), &context);
        if (!target.surface()) throw Outcome(Code::kSurfaceGone);
        const InstanceRef current = target.acquireOp(0);
        if (!target.operation) throw Outcome(Code::kNoOperation);
        for (std::size_t k = 1; k < surfaces.size(); ++k) {
            if (surfaces[k] == surfaces.front()) throw Outcome(Code::kBadInput);
            const ChainLock other(surfaces[k]);
            if (!other.surface()) throw Outcome(Code::kSurfaceGone);
            std::uint32_t offset = kNoIndex;
            Outcome part(tsplines_FnCombine_append(target.operation, other.surface(), flag, &offset),
                         other.original());
            if (part.isSuccess() && part.code != static_cast<std::uint8_t>(Code::kNothingYet)) {
                const InstanceRef original = other.original();
                // When the operation still counts no manipulation and source and target are
                // instances of the same surface, the part is taken as no change: it becomes 3, and
                // the source is recorded as replaced by itself instead of by the target's
                // instance.
                if (tsplines_SurfManip_getManipCount(target.operation) == 0 && original.exists() &&
                    current.exists() && tsplines_ChainGroup_isSameSurface(original.get(), current.get()))
                    part = Outcome(std::uint8_t{3}, original);
                if (part.code == static_cast<std::uint8_t>(Code::kUnchanged))
                    context.addReplacement(original, original);
                else
                    context.addReplacement(original, current);
            }
            if (part.isSuccess()) {
                // The offset tells how far the appended ids moved and goes onto the newest
                // replacement record. With no record there is nothing to carry it, so the append
                // ends in kBadInput.
                if (context.replacementTarget->empty()) throw Outcome(Code::kBadInput);
                context.replacementTarget->back().indexOffset = offset;
            }
            total.addPartial(part);
        }
        // Finished once for the merged total, so at most one repair runs, after the last append.
        detail::finishStep(context, target, total, current, true);
        return total;
    } catch (const Outcome& thrown) {
        return thrown;
    }
}

// ---- Delete, crease

Outcome FnDelete::deleteTopology(TopoItemSpan items, ManipContext context) {
    // Kind 2 is not among the accepted kinds, so one such item stops the edit with kWrongKind
    // before its group is opened for writing. Groups before it are finished by then, and the
    // default options keep their records.
    return editGroups(items, std::move(context), {}, {0, 1, 3, 4},
                      [](tsplines_SurfManip op, const ChainLock&, TopoItemGroups::Cursor group) {
                          const Container<IndexKind> pairs(indexContainer(group));
                          return tsplines_FnDelete_deleteTopology(op, 1, pairs.get());
                      });
}

namespace {
// Edges and vertices have separate library calls, whose codes are merged into one per group. A
// kind that the group lacks is not sent at all, and its 23 is left out of the answer. A flag of 1
// creases, 0 uncreases.
Outcome creaseGroups(TopoItemSpan items, ManipContext context, int flag) {
    return editGroups(
        items, std::move(context), {}, {0, 3},
        [flag](tsplines_SurfManip op, const ChainLock&, TopoItemGroups::Cursor group) {
            const Container<std::uint32_t> edges(indexContainerOfKind0(group));
            const Container<std::uint32_t> vertices(indexContainerOfKind3(group));
            const bool anyEdge = !edges.vector().empty(), anyVertex = !vertices.vector().empty();
            const std::uint8_t e = anyEdge ? tsplines_FnCrease_creaseSym_EdgeSet(op, edges.get(), flag) : 23;
            const std::uint8_t v =
                anyVertex ? tsplines_FnCrease_creaseSym_VertSet(op, vertices.get(), flag) : 23;
            if (!anyVertex) return e;
            if (!anyEdge) return v;
            // Equal codes pass through. Differing ones give 1 if both are successes and 16
            // otherwise: 1 for the edges and 16 for the vertices give 16.
            if (e == v) return e;
            return std::uint8_t(tsplines_Outcome_isSuccess(e) && tsplines_Outcome_isSuccess(v) ? 1 : 16);
        });
}
}  // namespace

Outcome FnCrease::crease(TopoItemSpan items, ManipContext context) {
    return creaseGroups(items, std::move(context), 1);
}
Outcome FnCrease::uncrease(TopoItemSpan items, ManipContext context) {
    return creaseGroups(items, std::move(context), 0);
}

bool FnCrease::canCrease(const ChainLock& lock, std::uint32_t edge) {
    return lock.surface() && tsplines_FnCrease_canCrease_EdgeI(lock.surface(), edge);
}
bool FnCrease::canUncrease(const ChainLock& lock, std::uint32_t edge) {
    return lock.surface() && tsplines_FnCrease_canUncrease_EdgeI(lock.surface(), edge);
}
bool FnCrease::isCreased(const ChainLock& lock, std::uint32_t edge) {
    return lock.surface() && tsplines_FnCrease_isCreased_EdgeI(lock.surface(), edge);
}

// ---- Single-surface edits

Outcome FnSymmetry::freezeReflections(Surface& surface, ManipContext context) {
    return editSurface(surface, std::move(context), {}, [](tsplines_SurfManip op, const ChainLock&) {
        return tsplines_FnSymmetry_freezeReflections(op);
    });
}

Outcome FnSmartGrip::setSmartGrips(Surface& surface, bool on, ManipContext context) {
    return editSurface(
        surface, std::move(context), kNoRepair,
        [on](const ChainLock& lock) -> std::optional<Outcome> {
            if (tsplines_TSplineSurface_alignedTangents(lock.surface()) == on)
                return Outcome(Code::kUnchanged);
            return std::nullopt;
        },
        [on](tsplines_SurfManip op, const ChainLock&) {
            tsplines_FnSmartGrip_setSmartGrips(op, on);
            return std::uint8_t{1};
        });
}

Outcome FnSmartGrip::setSmartSym(TopoItemSpan items, bool on, ManipContext context) {
    // Unlike the switch of every grip, a grip's switch is followed by the repair where it changed the
    // surface.
    return editGroups(items, std::move(context), {}, {4},
                      [on](tsplines_SurfManip op, const ChainLock&, TopoItemGroups::Cursor group) {
                          const auto end = TopoItemGroups::nextGroup(group);
                          // seekKind4 moves to the next grip or to the group's end, which stops
                          // the loop; seeking again after the increment keeps the cursor on grips.
                          // checkKinds has already refused a group that holds another kind.
                          for (auto c = seekKind4(group); c.position < end.position;
                               ++c.position, c = seekKind4(c))
                              tsplines_FnSmartGrip_setSmartSym(op, c.item().index, on);
                          return std::uint8_t{1};
                      });
}

Outcome FnRemap::compressIndices(Surface& surface, ManipContext context) {
    return editSurface(surface, std::move(context), kNoRepair, [](tsplines_SurfManip op, const ChainLock&) {
        tsplines_FnRemap_compressIndices(op);
        return std::uint8_t{1};
    });
}

Outcome FnGeometrySet::deleteExtraSets(Surface& surface, ManipContext context) {
    return editSurface(
        surface, std::move(context), kNoRepair, [](tsplines_SurfManip op, const ChainLock& lock) {
            const std::uint32_t count = tsplines_FnGeometrySet_setCount(lock.surface());
            // Starts at 3, which stands when the surface has no set beyond the first four. With a
            // count of 6 the loop asks for sets 4 and 5; if one is deleted (1) and the other
            // refused (3), the two successes merge to 1.
            std::uint8_t code = 3;
            for (std::uint32_t set = 4; set < count; ++set) {
                const std::uint8_t part = tsplines_FnGeometrySet_deleteSet_index(op, set) ? 1 : 3;
                if (part != code)
                    code = tsplines_Outcome_isSuccess(part) && tsplines_Outcome_isSuccess(code) ? 1 : 16;
            }
            return code;
        });
}

std::uint32_t FnGeometrySet::createSet(Surface* surface, std::string name, std::uint32_t kind,
                                       ManipContext context) {
    if (!surface || kind == 2 || kind > 4) return kNoIndex;
    std::uint32_t index = kNoIndex;
    const Outcome outcome =
        editSurface(*surface, std::move(context), kSetStep, [&](tsplines_SurfManip op, const ChainLock&) {
            // The index leaves through the captured variable because the step itself answers only
            // an outcome. A kNoIndex becomes 16, which fails the step and, under kSetStep, clears
            // the context.
            index = tsplines_FnGeometrySet_createSet(op, name.data(), name.size(), kind);
            return std::uint8_t(index != kNoIndex ? 1 : 16);
        });
    return outcome.isSuccess() ? index : kNoIndex;
}

Outcome FnGeometrySet::clearSet(Surface* surface, std::uint32_t set, ManipContext context) {
    if (!surface) return Outcome(Code::kSurfaceGone);
    return editSurface(*surface, std::move(context), kSetStep,
                       [set](tsplines_SurfManip op, const ChainLock&) {
                           return std::uint8_t(tsplines_FnGeometrySet_clearSet(op, set) ? 1 : 14);
                       });
}

Outcome FnGeometrySet::addItem(Surface* surface, std::uint32_t set, TopoItemSpan items,
                               ManipContext context) {
    if (!surface) return Outcome(Code::kSurfaceGone);
    Outcome total(Code::kNothingYet);
    const TopoItemGroups groups(items.items, items.count, true);
    // Unlike in editGroups, a group of another instance does not end the loop: it adds kBadInput
    // to the total, and the groups after it are still tried.
    for (auto group = groups.begin(); !group.atEnd(); group = TopoItemGroups::nextLiveGroup(group)) {
        if (!(group.item().instance == surface->instance)) {
            total.addPartial(Outcome(Code::kBadInput));
            continue;
        }
        // Reached only when the surface's own instance is gone, since the test above has matched
        // the two.
        if (!group.item().instance.exists()) {
            total.addPartial(Outcome(Code::kSurfaceGone));
            continue;
        }
        total.addPartial(editSurface(*surface, ManipContext(context), kSetStep,
                                     [&](tsplines_SurfManip op, const ChainLock& lock) -> std::uint8_t {
                                         const auto end = TopoItemGroups::nextGroup(group);
                                         // The whole group is looked up before the library is
                                         // called, so one missing item answers 14 and nothing of
                                         // its group is added.
                                         for (auto c = group; c.position < end.position; ++c.position)
                                             if (!lock.exists(c.item().index, c.item().kind)) return 14;
                                         const Container<IndexKind> pairs(indexContainer(group));
                                         return tsplines_FnGeometrySet_addItem(op, set, pairs.get());
                                     }));
    }
    return total;
}

Outcome FnBuild::fillHole(TopoItemSpan items, std::uint8_t mode, bool flag, ManipContext context) {
    return editGroups(
        items, std::move(context), {}, {0},
        [mode, flag](tsplines_SurfManip op, const ChainLock& lock, TopoItemGroups::Cursor group) {
            const Container<std::uint32_t> edges(indexContainerOfKind0(group));
            // One edge off the border refuses its whole group before the library is asked to fill
            // anything. Groups of surfaces handled earlier are already filled by then, and their
            // records are kept.
            for (const std::uint32_t e : edges.vector())
                if (!tsplines_Edge_exists(lock.surface(), e) || !tsplines_Edge_isOnBorder(lock.surface(), e))
                    throw Outcome(Code::kBadInput);
            return tsplines_FnBuild_fillHole(op, edges.get(), mode, flag);
        });
}

Outcome FnVersion::updateBehaviorVersion(Surface& surface, ManipContext context) {
    return editSurface(surface, std::move(context), {}, [](tsplines_SurfManip op, const ChainLock&) {
        return tsplines_FnVersion_updateBehaviorVersion(op);
    });
}

Outcome FnGrip::transform(Surface& surface, const double matrix[16], ManipContext context) {
    // The identity within rounding changes nothing and locks nothing.
    const auto identity = [matrix]() -> std::optional<Outcome> {
        // Entry k lies on the diagonal when k % 5 is 0, that is for 0, 5, 10 and 15, where 1 is
        // expected; elsewhere 0 is. One entry off by more than 1e-15 sends the step on to the
        // write lock. A null matrix skips the loop and is not reported as the identity.
        for (int k = 0; matrix && k < 16; ++k)
            if (std::abs(matrix[k] - (k % 5 == 0 ? 1.0 : 0.0)) > 1e-15) return std::nullopt;
        return matrix ? std::optional<Outcome>(Outcome(Code::kUnchanged)) : std::nullopt;
    };
    return editSurface(
        surface, std::move(context), {1, false, OnFailure::kKeepRecords},
        [&](const ChainLock&) { return identity(); },
        [matrix](tsplines_SurfManip op, const ChainLock&) {
            // The reflections follow the grips: the && transforms them only once the grips have
            // succeeded, and a false from either gives 16.
            return tsplines_FnGrip_transform(op, matrix, false) && tsplines_FnSymmetry_transform(op, matrix);
        });
}

Outcome FnUnits::setUnits(Surface& surface, double multiplier, const char* unitName, ManipContext context,
                          double oldMultiplier) {
    if (!std::isfinite(multiplier) || !(multiplier > 0) || !std::isfinite(oldMultiplier) || oldMultiplier < 0)
        return Outcome(Code::kBadInput);
    if (oldMultiplier == 0) {
        // The read lock ends with this block, before the steps below take their own locks on the
        // same surface.
        const ChainLock read(surface.instance);
        oldMultiplier = read.surface() ? tsplines_TSplineSurface_unitMultiplier(read.surface()) : 0;
    }
    if (!(oldMultiplier > 0)) return Outcome(Code::kSurfaceGone);
    // Keeps coordinate times multiplier the same: going from 1 to 0.5, f is 2, and a grip at 3
    // moves to 6. The last matrix entry stays 1, which leaves the homogeneous weight alone.
    const double f = oldMultiplier / multiplier;
    const double scale[16]{f, 0, 0, 0, 0, f, 0, 0, 0, 0, f, 0, 0, 0, 0, 1};
    const std::string name = unitName ? unitName : "";
    if (f != 1) {
        // Scaling comes first, and its failure returns before the unit changes, so the new unit is
        // not put on unscaled grips. The context is copied because the unit step below still needs
        // it.
        const Outcome scaled = FnGrip::transform(surface, scale, ManipContext(context));
        if (!scaled.isSuccess()) return scaled;
    }
    return editSurface(surface, std::move(context), {0, false, OnFailure::kKeepRecords},
                       [&](tsplines_SurfManip op, const ChainLock&) {
                           return tsplines_SurfManip_setUnits(op, multiplier, name.data(), name.size());
                       });
}

}  // namespace tspline
