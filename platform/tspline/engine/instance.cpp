/*
 * Keeps the versions of a surface with their cached patches, and turns a surface's data into text
 * and back. A new instance can be changed through edit() until finishEdit() or finalise() makes it
 * final. extraction() fills a cache guarded by a mutex, and once the instance is final it
 * publishes one result that readers take without the mutex. saveText() writes slots by position
 * and loadText() reads the same order, so a change to the format has to be made in both.
 * loadText() checks references in stages, each relying on the one before, and hands out data only
 * when all of them pass.
 */
#include "platform/tspline/engine/instance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "platform/tspline/engine/edits.h"

namespace tsengine {

namespace {
// Starts at 1, so no instance gets index 0 from the first draw on; the atomic increment keeps
// indices distinct when instances are made on several threads.
std::atomic<std::uint64_t> nextIndex{1};
}  // namespace

Instance::Instance(std::uint64_t chain, SurfaceData data)
    : index_(nextIndex.fetch_add(1)), chain_(chain), data_(std::move(data)) {
    // Data copied from another instance brings along that one's map, which would redirect items
    // for welds that this instance's edit never made.
    data_.welded.clear();
}

// Drops the cached patches before handing out the data, since they describe the mesh as it was.
// The mutex covers only the cache, not the caller's writes through the reference. If extraction()
// runs in between, call this again before changing more: writing through an old reference leaves
// the new cache entry in place.
SurfaceData& Instance::edit() {
    if (finalised_) throw std::logic_error("a finalised surface instance is immutable");
    std::lock_guard lock(cacheMutex_);
    cache_.clear();
    return data_;
}

// Returns the published patches, or else the first filled cache entry under whatever settings, or
// null when there is none.
std::shared_ptr<const Extraction> Instance::made() const {
    // The acquire load pairs with the release store that follows the assignment of final_, so a
    // reader that sees true also sees the finished pointer.
    if (hasFinal_.load(std::memory_order_acquire)) return final_;
    std::lock_guard lock(cacheMutex_);
    for (const auto& [settings, made] : cache_)
        if (made) return made;
    return nullptr;
}

// Looks in three places in turn: the published result, the cache, and only then a new extraction.
// The mutex is held while the patches are made, so threads asking at once wait and share one
// result.
std::shared_ptr<const Extraction> Instance::extraction() const {
    if (hasFinal_.load(std::memory_order_acquire)) return final_;
    std::lock_guard lock(cacheMutex_);
    // Indexing the map adds an empty slot before anything is made. If extract() throws, that slot
    // stays null, which is why the loops over the cache test each pointer.
    auto& slot = cache_[data_.settings];
    // The settings do not change the patches: an extraction under other settings serves as it is.
    if (!slot)
        for (const auto& [settings, made] : cache_)
            if (made) slot = made;
    if (!slot) {
        // The locked pointer must live until extract() returns, because extract() is given bare
        // pointers to the source's mesh and patches.
        const std::shared_ptr<const Instance> source = source_.lock();
        // Only a finalised source will do, as its mesh can no longer change while it is compared.
        // The test against this instance matters because made() locks the source's mutex, and
        // locking the one already held here would deadlock.
        const std::shared_ptr<const Extraction> before =
            source && source.get() != this && source->finalised() ? source->made() : nullptr;
        slot = std::make_shared<const Extraction>(
            before ? extract(data_.mesh, {&source->data().mesh, before.get()}) : extract(data_.mesh));
        // The source serves one extraction only; after a later edit() the patches are made from
        // the whole mesh again.
        source_.reset();
    }
    // Before the instance is final, edit() may still clear the cache, so nothing is published.
    // After a plain finalise() the first call here publishes. The relaxed load is enough because
    // the flag is only set under this mutex.
    if (finalised_ && !hasFinal_.load(std::memory_order_relaxed)) {
        final_ = slot;
        hasFinal_.store(true, std::memory_order_release);
    }
    return slot;
}

// Makes the patches, synchronises the grips against them, drops set items that no longer exist,
// and remakes the patches only if the grips changed their basis. Does nothing on an instance that
// is already final.
void Instance::finishEdit(bool smartGrips) {
    if (finalised_) return;
    // Held by its own pointer, because the edit() call below empties the cache while syncGrips()
    // still reads these patches.
    auto before = extraction();
    // The grips now hold what the patches were made of, so the patches stand, unless a grip that the edit
    // adds takes the point of one that its vertex has: then they are made again.
    const bool standing = syncGrips(edit(), *before, smartGrips);
    // The edit, or the grips just synchronised, may have dropped what a set names.
    dropMissingSetItems(data_);
    if (!standing) before = std::make_shared<const Extraction>(extract(data_.mesh));
    {
        // Patches, final state and flag change under one lock, with the flag last, so a reader
        // that skips the mutex finds final_ already set.
        std::lock_guard lock(cacheMutex_);
        if (!standing) cache_.clear();
        cache_[data_.settings] = before;
        final_ = before;
        finalised_ = true;
        hasFinal_.store(true, std::memory_order_release);
    }
}

namespace {
std::string number(double x) {
    // The longest output of this format is 24 characters, as in -1.2345678901234567e-308, so 40
    // leaves room. Seventeen significant digits bring a double back exactly.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// Writes kNone as a dash, which Reader::index() turns back into kNone.
std::string id(std::uint32_t x) { return x == kNone ? "-" : std::to_string(x); }
}  // namespace

std::string saveText(const SurfaceData& data) {
    const Mesh& m = data.mesh;
    std::ostringstream out;
    // Form 2 adds the isolation of elements from reflections; a surface without any is written as form 1.
    const bool isolation =
        std::any_of(data.reflections.begin(), data.reflections.end(), [](const Reflection& r) {
            return !r.isolatedVertices.empty() || !r.isolatedEdges.empty() || !r.isolatedFaces.empty();
        });
    out << "tspline " << (isolation ? 2 : 1) << "\nversion " << data.version << "\nunits "
        << number(data.units) << ' ' << data.unitName.size() << ' ' << data.unitName << "\nsettings";
    for (const double s : data.settings) out << ' ' << number(s);
    out << "\nvertices " << m.vertices.size() << '\n';
    // Dead slots are written too, since references are positions in these arrays and skipping one
    // would shift all later ones. A live vertex with link 3 and no grip reads "1 3 -".
    for (const Vertex& v : m.vertices) out << v.live << ' ' << id(v.link) << ' ' << id(v.grip) << '\n';
    out << "edges " << m.edges.size() << '\n';
    for (const Edge& e : m.edges)
        out << e.live << ' ' << id(e.link) << ' ' << number(e.interval) << ' ' << e.crease << '\n';
    out << "faces " << m.faces.size() << '\n';
    for (const Face& f : m.faces) out << f.live << ' ' << id(f.link) << '\n';
    out << "links " << m.links.size() << '\n';
    for (const Link& l : m.links)
        out << l.live << ' ' << id(l.tail) << ' ' << id(l.next) << ' ' << id(l.edge) << ' ' << id(l.face)
            << ' ' << id(l.twin) << ' ' << l.corner << '\n';
    out << "grips " << m.grips.size() << '\n';
    for (const Grip& g : m.grips) {
        out << g.live;
        for (const double c : g.point) out << ' ' << number(c);
        out << ' ' << id(g.vertex) << ' ' << static_cast<int>(g.role) << ' ' << id(g.key) << ' ' << g.smart
            << '\n';
    }
    out << "sets " << data.sets.size() << '\n';
    for (const GeometrySet& s : data.sets) {
        // The length goes before the name, so a name may hold spaces or line breaks without ending
        // early.
        out << s.live << ' ' << s.name.size() << ' ' << s.name << ' ' << static_cast<std::uint32_t>(s.kind)
            << ' ' << s.items.size();
        for (const std::uint32_t i : s.items) out << ' ' << i;
        out << '\n';
    }
    out << "reflections " << data.reflections.size() << '\n';
    for (const Reflection& r : data.reflections) {
        for (const double c : r.plane) out << number(c) << ' ';
        out << r.isolated;
        for (const auto* pairs : {&r.vertices, &r.edges, &r.faces}) {
            out << ' ' << pairs->size();
            for (const std::uint32_t i : *pairs) out << ' ' << id(i);
        }
        // In form 2 each reflection writes all three lists, an empty one as 0, because the reader
        // decides by the form alone.
        if (isolation)
            for (const auto* flags : {&r.isolatedVertices, &r.isolatedEdges, &r.isolatedFaces}) {
                out << ' ' << flags->size();
                // Widened to a number first; a std::uint8_t would go into the stream as a raw
                // character.
                for (const std::uint8_t f : *flags) out << ' ' << unsigned{f};
            }
        out << '\n';
    }
    out << "end\n";
    return out.str();
}

namespace {
// A reflection's plane has a unit normal, and its pairs are mutual: live elements with live ones.
const char* reflectionFault(const Mesh& m, const Reflection& r) {
    // The offset plane[3] is not part of the normal. A normal of (0.6, 0.8, 0) has length 1 and
    // passes; (1, 1, 0) has about 1.414 and fails.
    const double length =
        std::sqrt(r.plane[0] * r.plane[0] + r.plane[1] * r.plane[1] + r.plane[2] * r.plane[2]);
    // Written as a negated comparison so that a NaN length fails as well.
    if (!(std::abs(length - 1) <= 1e-12)) return "a reflection without a unit normal";
    for (const auto& [pairs, kind] : {std::pair{&r.vertices, Kind::kVertex}, std::pair{&r.edges, Kind::kEdge},
                                      std::pair{&r.faces, Kind::kFace}})
        for (std::uint32_t i = 0; i < pairs->size(); ++i) {
            // The list {1, 0, 2} passes: 0 and 1 name each other and 2 pairs with itself. {1, 2,
            // 0} fails at once, as slot 0 names 1 but slot 1 names 2. Two dead elements may also
            // stay paired.
            const std::uint32_t j = (*pairs)[i];
            if (j != kNone &&
                (j >= pairs->size() || (*pairs)[j] != i || m.exists(i, kind) != m.exists(j, kind)))
                return "a reflection pairs elements one way only";
        }
    return nullptr;
}
}  // namespace

namespace {
// A reader that fails on the first thing that does not fit.
class Reader {
public:
    explicit Reader(const std::string& text) : in_(text) {}
    void word(const char* expected) {
        std::string w;
        if (!(in_ >> w) || w != expected) throw std::runtime_error(std::string("expected ") + expected);
    }
    // Bounds a size before anything is allocated for it. Each listed item takes at least one
    // character, so a 100-byte text that claims 4000000000 vertices is refused here and not in
    // resize().
    std::uint64_t count(std::uint64_t limit) {
        const std::uint64_t n = unsigned64();
        if (n > limit) throw std::runtime_error("a count beyond what the text can hold");
        return n;
    }
    std::uint64_t unsigned64() {
        std::string w;
        // Nineteen digits give at most 9999999999999999999, which fits 64 bits, so the conversion
        // cannot overflow. Testing for digits also refuses signs, which std::stoull would accept.
        if (!(in_ >> w) || w.empty() || w.size() > 19 ||
            w.find_first_not_of("0123456789") != std::string::npos)
            throw std::runtime_error("expected a number");
        return std::stoull(w);
    }
    std::uint32_t index() {
        std::string w;
        if (!(in_ >> w)) throw std::runtime_error("expected an index");
        if (w == "-") return kNone;
        if (w.empty() || w.size() > 10 || w.find_first_not_of("0123456789") != std::string::npos)
            throw std::runtime_error("expected an index");
        const std::uint64_t x = std::stoull(w);
        // Tested before the narrowing cast, so a large number can neither wrap to a valid index
        // nor pass for kNone, which only the dash stands for.
        if (x >= kNone) throw std::runtime_error("an index out of range");
        return static_cast<std::uint32_t>(x);
    }
    bool flag() {
        const std::uint64_t x = unsigned64();
        if (x > 1) throw std::runtime_error("expected 0 or 1");
        return x == 1;
    }
    double real() {
        std::string w;
        if (!(in_ >> w)) throw std::runtime_error("expected a number");
        std::istringstream one(w);
        // The decimal sign stays a point whatever the program's global locale is.
        one.imbue(std::locale::classic());
        double x = 0;
        // The whole token has to be used up: "1.5x" stops before the end and is refused.
        if (!(one >> x) || !one.eof() || !std::isfinite(x))
            throw std::runtime_error("expected a finite number");
        return x;
    }
    std::string text(std::size_t size) {
        // Takes the single separator after the length. Skipping all white space instead would eat
        // spaces that begin the name.
        in_.get();
        std::string s(size, '\0');
        if (!in_.read(s.data(), static_cast<std::streamsize>(size))) throw std::runtime_error("a short name");
        return s;
    }
    bool atEnd() {
        in_ >> std::ws;
        return in_.eof();
    }
    std::size_t size() const { return in_.str().size(); }

private:
    std::istringstream in_;
};
}  // namespace

// Parses everything into a local SurfaceData, then validates it, so a failure yields nothing
// partial. On success `why` is left as it was.
std::optional<SurfaceData> loadText(const std::string& text, std::string* why) {
    // Checked up front because a name is read as raw bytes by its length, and the reader would let
    // a NUL through there.
    if (text.find('\0') != std::string::npos) {
        if (why) *why = "a NUL in the text";
        return std::nullopt;
    }
    try {
        Reader r(text);
        const std::uint64_t limit = text.size();
        SurfaceData data;
        r.word("tspline");
        const std::uint64_t form = r.unsigned64();
        if (form != 1 && form != 2) throw std::runtime_error("an unknown form");
        r.word("version");
        // The limit here is the range of the 32-bit field, so the cast loses nothing.
        data.version = static_cast<std::uint32_t>(r.count(0xFFFFFFFFu));
        r.word("units");
        data.units = r.real();
        data.unitName = r.text(r.count(limit));
        if (!(data.units > 0)) throw std::runtime_error("a unit that is not positive");
        r.word("settings");
        for (double& s : data.settings) s = r.real();
        Mesh& m = data.mesh;
        r.word("vertices");
        m.vertices.resize(r.count(limit));
        // The comma operator runs from left to right, which keeps the reads in the order of the
        // text.
        for (Vertex& v : m.vertices) v.live = r.flag(), v.link = r.index(), v.grip = r.index();
        r.word("edges");
        m.edges.resize(r.count(limit));
        for (Edge& e : m.edges)
            e.live = r.flag(), e.link = r.index(), e.interval = r.real(), e.crease = r.flag();
        r.word("faces");
        m.faces.resize(r.count(limit));
        for (Face& f : m.faces) f.live = r.flag(), f.link = r.index();
        r.word("links");
        m.links.resize(r.count(limit));
        for (Link& l : m.links)
            l.live = r.flag(), l.tail = r.index(), l.next = r.index(), l.edge = r.index(), l.face = r.index(),
            l.twin = r.index(), l.corner = r.flag();
        r.word("grips");
        m.grips.resize(r.count(limit));
        for (Grip& g : m.grips) {
            g.live = r.flag();
            for (double& c : g.point) c = r.real();
            g.vertex = r.index();
            const std::uint64_t role = r.unsigned64();
            // Refused before the cast, so that no value outside the known roles enters the mesh.
            if (role > 2) throw std::runtime_error("an unknown grip role");
            g.role = static_cast<GripRole>(role);
            g.key = r.index();
            g.smart = r.flag();
        }
        r.word("sets");
        data.sets.resize(r.count(limit));
        for (GeometrySet& s : data.sets) {
            s.live = r.flag();
            s.name = r.text(r.count(limit));
            const std::uint64_t kind = r.unsigned64();
            if (kind > 4) throw std::runtime_error("an unknown kind");
            s.kind = static_cast<Kind>(kind);
            s.items.resize(r.count(limit));
            for (std::uint32_t& i : s.items) i = r.index();
        }
        r.word("reflections");
        data.reflections.resize(r.count(limit));
        for (Reflection& x : data.reflections) {
            for (double& c : x.plane) c = r.real();
            x.isolated = r.flag();
            for (auto* pairs : {&x.vertices, &x.edges, &x.faces}) {
                pairs->resize(r.count(limit));
                for (std::uint32_t& i : *pairs) i = r.index();
            }
            // Form 1 has no such lists; they stay empty, which leaves every element tied.
            if (form == 2)
                for (auto* flags : {&x.isolatedVertices, &x.isolatedEdges, &x.isolatedFaces}) {
                    flags->resize(r.count(limit));
                    for (std::uint8_t& f : *flags) f = r.flag() ? 1 : 0;
                }
        }
        r.word("end");
        if (!r.atEnd()) throw std::runtime_error("text after the end");
        // Every reference must reach a slot of its kind, before anything is made of it.
        auto inRange = [](std::uint32_t i, std::size_t n) { return i == kNone || i < n; };
        for (const Vertex& v : m.vertices)
            if (!inRange(v.link, m.links.size()) || !inRange(v.grip, m.grips.size()))
                throw std::runtime_error("a vertex out of range");
        for (const Edge& e : m.edges)
            if (!inRange(e.link, m.links.size())) throw std::runtime_error("an edge out of range");
        for (const Face& f : m.faces)
            if (!inRange(f.link, m.links.size())) throw std::runtime_error("a face out of range");
        for (const Link& l : m.links)
            if (!inRange(l.tail, m.vertices.size()) || !inRange(l.next, m.links.size()) ||
                !inRange(l.edge, m.edges.size()) || !inRange(l.face, m.faces.size()) ||
                !inRange(l.twin, m.links.size()))
                throw std::runtime_error("a link out of range");
        // A link has two grip keys, one for each end, so with 10 links the keys run from 0 to 19.
        for (const Grip& g : m.grips)
            if (!inRange(g.vertex, m.vertices.size()) || !inRange(g.key, 2 * m.links.size()))
                throw std::runtime_error("a grip out of range");
        // Deleted sets are held to this too, since `live` is not looked at.
        for (const GeometrySet& s : data.sets)
            for (const std::uint32_t i : s.items)
                if (!m.exists(i, s.kind)) throw std::runtime_error("a set names a missing element");
        // Lists may be shorter than the mesh's arrays but not longer.
        for (const Reflection& x : data.reflections)
            if (x.vertices.size() > m.vertices.size() || x.edges.size() > m.edges.size() ||
                x.faces.size() > m.faces.size() || x.isolatedVertices.size() > m.vertices.size() ||
                x.isolatedEdges.size() > m.edges.size() || x.isolatedFaces.size() > m.faces.size() ||
                std::any_of(x.vertices.begin(), x.vertices.end(),
                            [&](std::uint32_t i) { return !inRange(i, m.vertices.size()); }) ||
                std::any_of(x.edges.begin(), x.edges.end(),
                            [&](std::uint32_t i) { return !inRange(i, m.edges.size()); }) ||
                std::any_of(x.faces.begin(), x.faces.end(),
                            [&](std::uint32_t i) { return !inRange(i, m.faces.size()); }))
                throw std::runtime_error("a reflection out of range");
        // A twin may be missing, as it is on a border; the other four references may not.
        for (const Link& l : m.links)
            if (l.live && (l.tail == kNone || l.next == kNone || l.edge == kNone || l.face == kNone))
                throw std::runtime_error("a live link without its ends");
        // Indexing the links is in bounds here only because the range checks above have passed and
        // kNone is tested first.
        for (const Face& f : m.faces)
            if (f.live && (f.link == kNone || !m.links[f.link].live))
                throw std::runtime_error("a face without a link");
        for (const Edge& e : m.edges)
            if (e.live && (e.link == kNone || !m.links[e.link].live))
                throw std::runtime_error("an edge without a link");
        for (const Vertex& v : m.vertices)
            if (v.live && (v.grip == kNone || !m.grips[v.grip].live))
                throw std::runtime_error("a vertex without a grip");
        std::string invalid;
        // Comes after the checks above, so the mesh it walks has its references in range and its
        // live elements connected.
        if (!m.isValid(&invalid)) throw std::runtime_error(invalid);
        for (const Reflection& x : data.reflections)
            if (const char* fault = reflectionFault(m, x)) throw std::runtime_error(fault);
        m.reindex();
        for (Reflection& x : data.reflections) pairSlitSidesByVertices(m, x);
        return data;
    } catch (const std::exception& e) {
        if (why) *why = e.what();
        return std::nullopt;
    }
}

}  // namespace tsengine
