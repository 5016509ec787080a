#pragma once

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <vector>

#include "platform/tspline/items.h"

/// The lock and manipulation scopes through which every read and edit of a T-spline surface goes.
namespace tspline {

/// Result codes of the library and of this layer.
enum class Code : std::uint8_t {
    kDone = 1,
    kUnchanged = 3,
    kBadInput = 6,
    kMissingItem = 14,
    kForeignPosition = 15,
    kFailed = 16,
    kNothingYet = 23,
    kWrongKind = 25,
    kNoOperation = 27,
    kForeignReference = 29,
    kNoHistory = 33,
    kNoEmptySurface = 39,
    kNoReference = 40,
    kSurfaceGone = 74,
};

/// The library's result: thrown by value inside a manipulation, returned by every wrapper.
class Outcome {
public:
    Outcome() = default;
    explicit Outcome(std::uint8_t code) : code(code) {}
    Outcome(Code code) : code(static_cast<std::uint8_t>(code)) {}  // NOLINT: codes read as outcomes
    Outcome(std::uint8_t code, InstanceRef instance, tsplines_ExtOutcome extension = 0);
    Outcome(const Outcome& other);
    Outcome& operator=(const Outcome& other);
    ~Outcome();

    bool isSuccess() const { return tsplines_Outcome_isSuccess(code); }
    /// Merges a part into this total.
    void addPartial(const Outcome& part) { tsplines_Outcome_addPartialOutcome(&code, part.code); }

    std::uint8_t code = static_cast<std::uint8_t>(Code::kNothingYet);
    InstanceRef instance;
    tsplines_ExtOutcome extension = 0;
};

/// One instance that a manipulation replaced or confirmed unchanged.
struct Replacement {
    InstanceRef oldInstance;
    InstanceRef newInstance;
    /// Where the old topology starts inside the new one; 0xFFFFFFFF when indices are unchanged.
    std::uint32_t indexOffset = kNoIndex;
};
static_assert(sizeof(Replacement) == sizeof(tsplines_Replacement));

/// The process-wide lock that serialises all T-spline edits.
std::recursive_mutex& mutex();

class ChainLock;
class IFacePos;
class NurbsCurve;

/// The scope of one edit: holds `mutex()` from construction to its end, and makes the registered
/// references follow the instances that its steps replaced.
class ManipContext {
public:
    ManipContext();
    /// Copies of the given references, in order; the caller keeps its own.
    static ManipContext forRefs(const tsplines_SurfRef* first, const tsplines_SurfRef* last);
    /// A reference to the handle at `instance` (a `Surface`'s or an instance handle).
    static ManipContext forSurface(tsplines_SurfInst* instance);
    static ManipContext forSurface(Surface* surface) { return forSurface(surface->instance.address()); }
    /// A reader reference to a held chain lock.
    static ManipContext forReader(tsplines_ChainLock* lock);
    /// Locks the mutex again and copies the references and records.
    ManipContext(const ManipContext& other);
    ManipContext(ManipContext&& other) noexcept;
    ManipContext& operator=(const ManipContext&) = delete;
    ~ManipContext();

    void clear();
    void addReplacement(const InstanceRef& oldInstance, const InstanceRef& newInstance);
    /// Closes one manipulation step; may turn the outcome into 3. True when the step changed the surface.
    bool recordResult(Outcome& outcome, const ChainLock& lock, const InstanceRef& original,
                      const InstanceRef& current);
    void releaseReaders();
    void validateRefs(const InstanceRef& instance);
    void validateRefsInList(const std::vector<InstanceRef>& instances);
    void validateRefsInGroups(TopoItemSpan span);
    /// As `validateRefsInList` over the instances that the positions lie on; a reference to this very list is
    /// not examined.
    void validateRefsInPositions(const std::vector<SurfacePos>& positions);
    void runUpdates();
    /// Sets where the old topology of the newest replacement record starts in the new instance; throws 6 when
    /// there is no record.
    void setAppendIndex(std::uint32_t index);
    /// Registers a reference that the context owns from now on.
    void addReference(tsplines_SurfRef ref) { references.push_back(ref); }

    std::recursive_mutex* mutex_ = nullptr;
    std::vector<Replacement> replacements;
    std::vector<Replacement>* replacementTarget = nullptr;
    std::vector<tsplines_SurfRef> references;
    bool checking = true;

private:
    void validateAgainst(const std::vector<InstanceRef>& list, const void* skipData);
    void end();
};

/// A read or write lock on the chain of one instance.
class ChainLock {
public:
    explicit ChainLock(const InstanceRef& instance, ManipContext* context = nullptr);
    ChainLock(ChainLock&& other) noexcept;
    ChainLock& operator=(ChainLock&& other) noexcept;
    ChainLock(const ChainLock&) = delete;
    ~ChainLock();

    /// Turns the read lock into a write lock with its operation; answers the instance that it edits.
    InstanceRef acquireOp(std::uint8_t kind);
    void relockForWrite();
    ChainLock clone() const;
    tsplines_TSplineSurface surface() const { return lock ? tsplines_ChainLock_surface(lock) : 0; }
    bool exists(std::uint32_t index, std::uint32_t kind) const;
    /// Checks the items of the cursor's group; throws 74, 25 or 14.
    void validateItems(TopoItemGroups::Cursor cursor, std::uint32_t requiredKind) const;
    /// Checks positions in order: 74 without a surface, 14 for one that denotes nothing or what does not
    /// exist, 25 for one of another kind than `requiredKind` (0xFFFFFFFF takes any).
    void validatePositions(std::vector<SurfacePos> positions, std::uint32_t requiredKind) const;
    InstanceRef instance() const { return InstanceRef::adopt(lock ? tsplines_ChainLock_surfInst(lock) : 0); }
    InstanceRef original() const {
        return InstanceRef::adopt(lock ? tsplines_ChainLock_originalSurfInst(lock) : 0);
    }

    /// Whether the lock holds a surface that is not valid.
    bool hasInvalidSurface() const;

    IndexList borderVertices() const;
    IndexList vertexEdges(std::uint32_t vertex) const;
    IndexList vertexFaces(std::uint32_t vertex) const;
    /// [start vertex, end vertex] of an edge, and its faces (the origin link's first); empty for a missing
    /// edge.
    IndexList edgeVerts(std::uint32_t edge) const;
    IndexList edgeFaces(std::uint32_t edge) const;
    /// The boundary of a face under a lock of its own; empty without a surface or face.
    IFacePos facePos(std::uint32_t face) const;
    bool vertexExists(std::uint32_t vertex) const;
    /// Throws 74 without a surface, 25 for a kind not among `kinds`, 14 for an item that does not exist.
    void validateItem(std::uint32_t index, std::uint32_t kind,
                      std::initializer_list<std::uint32_t> kinds) const;
    /// The hull's face point; the zero point without a surface or face.
    tsplines_Point facePoint(std::uint32_t face) const;
    /// A copy of the edge's curve (see `tsplines_CFnExtract_getEdgeNurbsCurve3d`); empty without a surface or
    /// edge, or when a given vertex (other than 0xFFFFFFFF) does not exist.
    NurbsCurve edgeCurve(std::uint32_t edge, bool flag, std::uint32_t first, std::uint32_t second) const;

    tsplines_ChainLock lock = 0;
    tsplines_SurfManip operation = 0;
    ManipContext* context = nullptr;
};

/// Holds a library NURBS value and destroys it when it ends.
class NurbsSurface {
public:
    explicit NurbsSurface(tsplines_NurbsSurface3d handle = 0) : handle_(handle) {}
    NurbsSurface(NurbsSurface&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
    NurbsSurface& operator=(NurbsSurface&& other) noexcept {
        if (this != &other) {
            if (handle_) tsplines_destroyNurbsSurface3d(handle_);
            handle_ = std::exchange(other.handle_, 0);
        }
        return *this;
    }
    ~NurbsSurface() {
        if (handle_) tsplines_destroyNurbsSurface3d(handle_);
    }
    tsplines_NurbsSurface3d get() const { return handle_; }

private:
    tsplines_NurbsSurface3d handle_;
};

/// A copy of the surface's instance at the start of a new chain, or null when the instance does not exist.
InstanceRef copySurface(const Surface& surface);

/// The kept default chain group.
tsplines_ChainGroup* defaultChainGroup();
/// Whether the default chain group has the feature flag "suppress_repairs".
bool repairsSuppressed();

namespace SurfRef {
/// Whether the reference refers to any of the listed instances.
bool refersTo(const InstanceRef* instances, std::size_t count, tsplines_SurfRef ref);
}  // namespace SurfRef

}  // namespace tspline
