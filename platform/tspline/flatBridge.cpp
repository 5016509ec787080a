/*
 * Keeps bridges between two rims of one or two surfaces as objects behind numeric handles, and
 * builds the band between them on an operation's surface. Creation copies the first surface, reads
 * both sides, pairs their rims and stores the outcome as a status, which the alignment queries and
 * the build require to be 1. The orientation calls then adjust the stored pairing. The build works
 * on copies of the surface and the pairing and hands the surface over only on success, so a failed
 * build leaves it as it was. One mutex guards the shared handle table.
 */
#include "platform/tspline/flatBridge.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/tspline/detail/flatAccess.h"
#include "platform/tspline/engine/bridge.h"
#include "platform/tspline/engine/edits.h"

using namespace tsengine;

namespace {

struct Bridge {
    BridgeAlignment alignment;
    // Holds the code of the first creation step that did not return 1, or 1 when both sides and
    // their pairing fit.
    std::uint8_t status = 6;
    /// Side 1's surface when it is not the operation's, appended when the band is built.
    std::shared_ptr<const Instance> other;
    // Stays kNone while both sides lie on one surface. Otherwise creation presets it and a build
    // replaces it with the offset that the append returned.
    std::uint32_t appendIndex = kNone;
    int segments = 1;
    double rotations = 0;
    /// Side 0's surface as the bridge was made, for the alignment queries.
    SurfaceData firstData;
};

struct Bridges {
    std::mutex mutex;
    std::map<tsplines_FnBridge, std::shared_ptr<Bridge>> table;
    // Handles count up from 1 and are not reused, so 0 can stand for no bridge.
    tsplines_FnBridge next = 1;
};
Bridges& bridges() {
    // Allocated once and never freed, so the table still exists while other static objects are
    // destroyed at exit.
    static auto* b = new Bridges;
    return *b;
}
// Hands out shared ownership, so a bridge destroyed during a call lives until that call ends. The
// lock covers the lookup, not the bridge's own fields.
std::shared_ptr<Bridge> bridgeOf(tsplines_FnBridge h) {
    Bridges& b = bridges();
    const std::lock_guard guard(b.mutex);
    const auto it = b.table.find(h);
    return it == b.table.end() ? nullptr : it->second;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> pairsOf(const tsplines_Container* c) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (const tsflat::IndexKind& p : tsflat::pairsOf(c)) out.emplace_back(p.index, p.kind);
    return out;
}

// While side 1 lies on a surface of its own, its ids count in that surface; only the build shifts
// them.
const Mesh& sideMesh(const Bridge& b, int side) {
    return side == 1 && b.other ? b.other->data().mesh : b.firstData.mesh;
}

void addPair(const tsplines_Container* out, std::uint32_t index, std::uint32_t kind) {
    const tsflat::IndexKind p{index, kind};
    tsplines_Container_add(out, &p);
}

bool validSide(int side) { return side == 0 || side == 1; }

}  // namespace

// Gives 0 only without an operation; sides that do not fit still yield a handle, whose status
// tells why.
tsplines_FnBridge tsplines_createFnBridge(tsplines_SurfManip op, const tsplines_Container* items0,
                                          tsplines_TSplineSurface surface1,
                                          const tsplines_Container* items1) {
    Instance* edited = tsflat::editedBy(op);
    if (!edited) return 0;
    auto b = std::make_shared<Bridge>();
    b->firstData = edited->data();
    const auto second = tsflat::instanceOf(surface1);
    // Side 1 lies on another surface unless its lock holds the operation's own instance.
    if (second && second.get() != edited) {
        b->other = second;
        // Preset to the end of the first surface's ids, so that callers can ask for the offset
        // before a build.
        b->appendIndex = b->firstData.mesh.topoEnd();
    }
    // Each step runs only after the one before returned 1, as the pairing needs both sides read.
    b->status = bridgeSide(b->firstData.mesh, pairsOf(items0), b->alignment.sides[0]);
    if (b->status == 1) b->status = bridgeSide(sideMesh(*b, 1), pairsOf(items1), b->alignment.sides[1]);
    if (b->status == 1) b->status = alignBridge(b->firstData.mesh, sideMesh(*b, 1), !b->other, b->alignment);
    Bridges& all = bridges();
    const std::lock_guard guard(all.mutex);
    const tsplines_FnBridge h = all.next++;
    all.table[h] = std::move(b);
    return h;
}

void tsplines_destroyFnBridge(tsplines_FnBridge bridge) {
    Bridges& b = bridges();
    const std::lock_guard guard(b.mutex);
    b.table.erase(bridge);
}

tsplines_Code tsplines_FnBridge_statusOutcome(tsplines_FnBridge bridge) {
    const auto b = bridgeOf(bridge);
    return b ? b->status : 6;
}

void tsplines_FnBridge_alignment_getAlignmentPoints(tsplines_FnBridge bridge, int side,
                                                    const tsplines_Container* out) {
    const auto b = bridgeOf(bridge);
    if (!b || b->status != 1 || !validSide(side)) return;
    for (const std::uint32_t v : b->alignment.aligned(side)) addPair(out, v, 3);
}

void tsplines_FnBridge_alignment_edges(tsplines_FnBridge bridge, int side, const tsplines_Container* out) {
    const auto b = bridgeOf(bridge);
    if (!b || b->status != 1 || !validSide(side)) return;
    const Mesh& m = sideMesh(*b, side);
    const auto rim = b->alignment.aligned(side);
    // Four rim vertices have four edges when closed, the last one joining vertex 3 to vertex 0
    // through the modulo below, but three when open.
    const std::size_t spans = b->alignment.sides[side].closed ? rim.size() : rim.size() - 1;
    for (std::size_t i = 0; i < spans; ++i) {
        const std::uint32_t a = rim[i], c = rim[(i + 1) % rim.size()];
        // Links have a direction, so the edge is looked up both ways. A pair without a link still
        // adds an entry, with kNone, which keeps positions in step with the rim.
        std::uint32_t l = m.findLink(a, c);
        if (l == kNone) l = m.findLink(c, a);
        addPair(out, l == kNone ? kNone : m.links[l].edge, 0);
    }
}

std::uint32_t tsplines_FnBridge_alignment_orientVert(tsplines_FnBridge bridge, int side) {
    const auto b = bridgeOf(bridge);
    if (!b || b->status != 1 || !validSide(side)) return kNone;
    const auto rim = b->alignment.aligned(side);
    return rim.empty() ? kNone : rim.front();
}

std::uint32_t tsplines_FnBridge_alignment_orientEdge(tsplines_FnBridge bridge, int side) {
    const auto b = bridgeOf(bridge);
    if (!b || b->status != 1 || !validSide(side)) return kNone;
    return b->alignment.orientEdge(sideMesh(*b, side), side);
}

bool tsplines_FnBridge_alignment_setOrientVert(tsplines_FnBridge bridge, int side, std::uint32_t vertex) {
    const auto b = bridgeOf(bridge);
    if (!b || b->status != 1 || !validSide(side)) return false;
    BridgeAlignment& a = b->alignment;
    if (!a.sides[side].closed) return a.aligned(side).front() == vertex;
    // Start the rotation where the vertex lies in the rim's pairing order before any turn.
    BridgeAlignment plain = a;
    // The start counts in the unturned order: in a rim 10, 11, 12, 13, vertex 12 gives start 2.
    // Only the copy is reset, so the side keeps its direction.
    plain.start[side] = 0;
    plain.backward[side] = false;
    const auto rim = plain.aligned(side);
    const auto it = std::find(rim.begin(), rim.end(), vertex);
    if (it == rim.end()) return false;
    a.start[side] = static_cast<std::size_t>(it - rim.begin());
    return true;
}

bool tsplines_FnBridge_alignment_toggleOrientEdge(tsplines_FnBridge bridge, int side) {
    const auto b = bridgeOf(bridge);
    if (!b || b->status != 1 || !validSide(side) || !b->alignment.sides[side].closed) return false;
    b->alignment.backward[side] = !b->alignment.backward[side];
    return true;
}

bool tsplines_FnBridge_alignment_isPeriodic(tsplines_FnBridge bridge, int side) {
    const auto b = bridgeOf(bridge);
    return b && b->status == 1 && validSide(side) && b->alignment.sides[side].closed;
}

void tsplines_FnBridge_setNumSegments(tsplines_FnBridge bridge, int segments) {
    if (const auto b = bridgeOf(bridge)) b->segments = segments;
}

void tsplines_FnBridge_setRotations(tsplines_FnBridge bridge, double rotations) {
    if (const auto b = bridgeOf(bridge)) b->rotations = rotations;
}

tsplines_Code tsplines_FnBridge_build(tsplines_FnBridge bridge, tsplines_SurfManip op) {
    const auto b = bridgeOf(bridge);
    Instance* edited = tsflat::editedBy(op);
    if (!edited) return 27;
    if (!b || b->status != 1) return 6;
    // The band goes onto the surface as it is now, while the rim ids date from the bridge's
    // creation, so edits in between must leave those ids in place.
    SurfaceData probe = edited->data();
    // The shift below must not reach the stored pairing, or a second build would add the offset
    // twice. With offset 100, vertex 7 becomes 107 here and stays 7 in the bridge.
    BridgeAlignment alignment = b->alignment;
    if (b->other) {
        // Side 1 comes along: its ids move by the offset of the append.
        const std::uint32_t offset = append(probe, b->other->data());
        b->appendIndex = offset;
        BridgeSide& s = alignment.sides[1];
        for (auto* list : {&s.vertices, &s.edges, &s.faces})
            for (std::uint32_t& id : *list) id += offset;
    }
    const std::uint8_t code = buildBridge(probe, alignment, b->segments, b->rotations);
    if (code != 1) return code;
    edited->edit() = std::move(probe);
    tsflat::countEdit(op);
    return 1;
}

std::uint32_t tsplines_FnBridge_appendIndex(tsplines_FnBridge bridge) {
    const auto b = bridgeOf(bridge);
    return b ? b->appendIndex : kNone;
}
