#include "platform/tspline/flatAppend.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "platform/tspline/detail/flatAccess.h"
#include "platform/tspline/engine/build.h"
#include "platform/tspline/engine/edits.h"
#include "platform/tspline/engine/euler.h"
#include "platform/tspline/engine/extraction.h"
#include "platform/tspline/engine/instance.h"

namespace {
constexpr std::uint32_t kNoFace = 0xFFFFFFFF;

// A border vertex of one listed surface.
struct Corner {
    std::uint32_t surface;
    std::uint32_t vertex;
};

// One weld of the join: `second` of its surface goes into `first` of its surface.
struct Weld {
    Corner first, second;
};

struct AppendData {
    std::vector<std::shared_ptr<const tsengine::Instance>> surfaces;
    std::vector<Weld> welds;
    std::uint32_t receiver = 0;
};

struct AppendTable {
    std::mutex mutex;
    std::map<tsplines_AppendData, std::shared_ptr<const AppendData>> table;
    tsplines_AppendData next = 1;
};

AppendTable& appendTable() {
    static AppendTable t;
    return t;
}

std::shared_ptr<const AppendData> appendDataOf(tsplines_AppendData info) {
    AppendTable& t = appendTable();
    const std::lock_guard guard(t.mutex);
    const auto it = t.table.find(info);
    return it == t.table.end() ? nullptr : it->second;
}

// Where a vertex shows: its limit point, or its central grip where its faces have no patches.
std::array<double, 3> shownAt(const tsengine::Mesh& mesh, const tsengine::Extraction& extraction,
                              std::uint32_t vertex) {
    if (const auto limit = tsengine::vertexLimit(mesh, extraction, vertex)) return *limit;
    const tsengine::Hpoint& p = mesh.grips[mesh.vertices[vertex].grip].point;
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

// Readies the appended surface `s` (its ids from `shift[s]` on) for its welds into the receiver: where it
// runs against the receiver's orientation along a border edge that both would share, it is turned over; the
// tangent and twist grips of its faces at a vertex that a weld moves go, to be derived again from where the
// vertex now lies (grips that kept their first point would still follow the old one).
void prepareForWelds(tsengine::SurfaceData& joined, const AppendData& data, std::uint32_t s,
                     std::uint32_t receiver, const std::vector<std::uint32_t>& shift) {
    tsengine::Mesh& m = joined.mesh;
    const std::uint32_t first = shift[s], end = first + data.surfaces[s]->data().mesh.topoEnd();
    auto inPiece = [&](std::uint32_t id) { return id >= first && id < end; };
    auto centralOf = [&](std::uint32_t v) {
        const tsengine::Hpoint& p = m.grips[m.vertices[v].grip].point;
        return std::array<double, 3>{p[0] / p[3], p[1] / p[3], p[2] / p[3]};
    };
    std::map<std::uint32_t, std::uint32_t> onto;
    std::set<std::uint32_t> moved;
    for (const Weld& w : data.welds) {
        if (w.second.surface != s || w.first.surface != receiver) continue;
        const std::uint32_t v = w.second.vertex + first, kept = w.first.vertex + shift[receiver];
        onto[v] = kept;
        if (centralOf(v) != centralOf(kept)) moved.insert(v);
    }
    std::set<std::uint32_t> faces;
    for (std::uint32_t f = first; f < end && f < m.faces.size(); ++f)
        if (m.faces[f].live) faces.insert(f);
    bool against = false;
    for (const tsengine::Link& l : m.links) {
        if (!l.live || l.twin != tsengine::kNone || !inPiece(l.face)) continue;
        const auto tail = onto.find(l.tail), head = onto.find(m.links[l.next].tail);
        if (tail == onto.end() || head == onto.end()) continue;
        const std::uint32_t same = m.findLink(tail->second, head->second);
        if (same != tsengine::kNone && m.links[same].twin == tsengine::kNone) against = true;
    }
    if (against) tsengine::turnOverFaces(m, faces);
    std::set<std::uint32_t> near;
    for (const std::uint32_t v : moved)
        for (const std::uint32_t f : m.vertexFaces(v))
            for (const std::uint32_t u : m.faceVertices(f)) near.insert(u);
    for (std::uint32_t g = first; g < end && g < m.grips.size(); ++g) {
        tsengine::Grip& grip = m.grips[g];
        if (grip.live && grip.role != tsengine::GripRole::kCentral && near.count(grip.vertex))
            grip.live = false;
    }
}
}  // namespace

std::uint32_t tsplines_FnBuild_buildFace_points(tsplines_SurfManip op, const tsplines_Point* points,
                                                std::uint32_t count, double, bool) {
    tsengine::Instance* instance = tsflat::editedBy(op);
    if (!instance || !points) return kNoFace;
    std::vector<std::array<double, 3>> corners;
    for (std::uint32_t k = 0; k < count; ++k) {
        const tsplines_Point& p = points[k];
        if (!(p.w > 0)) return kNoFace;
        corners.push_back({p.x / p.w, p.y / p.w, p.z / p.w});
    }
    std::optional<tsengine::Mesh> mesh = tsengine::buildFace(corners);
    if (!mesh) return kNoFace;
    tsengine::SurfaceData piece;
    piece.mesh = std::move(*mesh);
    // The new face is the first face of the appended piece: the offset moves its id 0.
    const std::uint32_t offset = tsengine::append(instance->edit(), piece);
    tsflat::countEdit(op);
    return offset;
}

tsplines_AppendData tsplines_FnAppend_loadInfos(const tsplines_TSplineSurface* surfaces, std::uint32_t count,
                                                double tolerance, std::uint32_t* index) {
    if (!surfaces || count == 0 || !index) return 0;
    auto data = std::make_shared<AppendData>();
    std::vector<Corner> corners;
    std::vector<std::array<double, 3>> points;
    for (std::uint32_t s = 0; s < count; ++s) {
        std::shared_ptr<const tsengine::Instance> instance = tsflat::instanceOf(surfaces[s]);
        if (!instance) return 0;
        const tsengine::Mesh& mesh = instance->data().mesh;
        const std::shared_ptr<const tsengine::Extraction> extraction = instance->extraction();
        for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v) {
            if (!mesh.vertices[v].live || !mesh.onBorder(v)) continue;
            corners.push_back({s, v});
            points.push_back(shownAt(mesh, *extraction, v));
        }
        data->surfaces.push_back(std::move(instance));
    }
    // Per group of coincident border vertices, one vertex of each surface; a surface's own coincident
    // vertices (a collapsed border, an open seam) are left as they are.
    std::vector<std::vector<Corner>> touching;
    for (const std::vector<std::uint32_t>& group : tsengine::coincidentGroups(points, tolerance)) {
        std::map<std::uint32_t, Corner> bySurface;
        for (const std::uint32_t k : group) bySurface.emplace(corners[k].surface, corners[k]);
        if (bySurface.size() < 2) continue;
        std::vector<Corner> one;
        for (const auto& [s, corner] : bySurface) one.push_back(corner);
        data->receiver = std::max(data->receiver, one.back().surface);
        touching.push_back(std::move(one));
    }
    // Each group welds into the receiver's vertex where it has one, else into its first surface's.
    for (const std::vector<Corner>& group : touching) {
        Corner kept = group.front();
        for (const Corner& c : group)
            if (c.surface == data->receiver) kept = c;
        for (const Corner& c : group)
            if (c.surface != kept.surface) data->welds.push_back({kept, c});
    }
    *index = data->receiver;
    AppendTable& t = appendTable();
    const std::lock_guard guard(t.mutex);
    const tsplines_AppendData h = t.next++;
    t.table[h] = std::move(data);
    return h;
}

tsplines_Code tsplines_FnAppend_appendFace(tsplines_AppendData info, tsplines_SurfManip op,
                                           std::uint32_t index, const tsplines_Container* sources,
                                           const tsplines_Container* offsets) {
    const std::shared_ptr<const AppendData> data = appendDataOf(info);
    if (!data || index >= data->surfaces.size() || !sources || !offsets) return 6;
    tsengine::Instance* instance = tsflat::editedBy(op);
    if (!instance) return 27;
    tsplines_Container_clear(sources);
    tsplines_Container_clear(offsets);
    if (data->welds.empty()) return 3;
    // Work on a copy, which replaces the surface only when every weld holds.
    tsengine::SurfaceData joined = instance->data();
    std::vector<std::uint32_t> shift(data->surfaces.size(), 0);
    std::vector<std::uint32_t> appended, at;
    for (std::uint32_t s = 0; s < data->surfaces.size(); ++s) {
        if (s == index) continue;
        shift[s] = tsengine::append(joined, data->surfaces[s]->data());
        appended.push_back(s);
        at.push_back(shift[s]);
    }
    for (const std::uint32_t s : appended) prepareForWelds(joined, *data, s, index, shift);
    tsengine::EditRecord record;
    auto resolved = [&](const Corner& c) {
        std::uint32_t v = c.vertex + shift[c.surface];
        for (std::size_t guard = 0; record.welded.count(v) && guard <= record.welded.size(); ++guard)
            v = record.welded[v];
        return v;
    };
    for (const Weld& w : data->welds) {
        const std::uint32_t first = resolved(w.first), second = resolved(w.second);
        if (first == second) continue;
        const std::uint8_t code = tsengine::weldVertices(joined, first, second, 1, &record);
        if (code != tsengine::kDone && code != tsengine::kUnchanged) return 16;
    }
    if (!tsengine::isManifold(joined.mesh) || !joined.mesh.isValid()) return 16;
    // Items that name a welded vertex follow it to the vertex it went to.
    joined.welded.insert(record.welded.begin(), record.welded.end());
    instance->edit() = std::move(joined);
    tsflat::countEdit(op);
    for (std::size_t k = 0; k < appended.size(); ++k) {
        tsplines_Container_add(sources, &appended[k]);
        tsplines_Container_add(offsets, &at[k]);
    }
    return 1;
}

void tsplines_destroyAppendData(tsplines_AppendData info) {
    AppendTable& t = appendTable();
    const std::lock_guard guard(t.mutex);
    t.table.erase(info);
}
