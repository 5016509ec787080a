#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/tspline/engine/extraction.h"
#include "platform/tspline/engine/mesh.h"

/// Surface instances: counted, immutable once finalised, each in a chain of the versions of one surface.
namespace tsengine {

/// The behaviour version that new surfaces get.
inline constexpr std::uint32_t kCurrentVersion = 4000002;

/// A named set of elements of one kind. A deleted set keeps its slot, so later indices do not move.
struct GeometrySet {
    bool live = true;
    std::string name;
    Kind kind = Kind::kFace;
    std::vector<std::uint32_t> items;
};

/// The sets 0 to 3 that every surface keeps.
inline constexpr std::uint32_t kReservedSets = 4;

/// A mirror symmetry: the plane a x + b y + c z + d = 0 and the element that each element pairs with (kNone
/// on the plane or unpaired).
struct Reflection {
    std::array<double, 4> plane{1, 0, 0, 0};
    std::vector<std::uint32_t> vertices, edges, faces;
    bool isolated = false;
    /// Elements untied from the reflection, by id (1 isolated); an id beyond the end is tied.
    std::vector<std::uint8_t> isolatedVertices, isolatedEdges, isolatedFaces;
};

/// Everything that one version of a surface holds.
struct SurfaceData {
    SurfaceData() : sets(kReservedSets) {}
    Mesh mesh;
    std::vector<GeometrySet> sets;
    std::vector<Reflection> reflections;
    std::uint32_t version = kCurrentVersion;
    /// How many of the document's units one of the surface's is, and the name of the surface's unit.
    double units = 1.0;
    std::string unitName;
    /// Extraction settings: kept with the surface; the evaluation does not depend on them.
    std::array<double, 5> settings{0, 0, 0, 0, 0};
    /// The vertices that the edit which made this instance welded away, each with the vertex it went to, so
    /// that items naming them follow; not saved, and every new instance starts without.
    std::map<std::uint32_t, std::uint32_t> welded;
};

class Instance {
public:
    Instance(std::uint64_t chain, SurfaceData data);

    std::uint64_t index() const { return index_; }
    std::uint64_t chain() const { return chain_; }
    const SurfaceData& data() const { return data_; }
    /// Only for the holder of the write lock before the instance is finalised.
    SurfaceData& edit();
    bool finalised() const { return finalised_; }
    void finalise() { finalised_ = true; }

    /// The patches of every face, made once per instance and set of settings.
    std::shared_ptr<const Extraction> extraction() const;
    /// A copy to be edited says what it was copied from: its first extraction takes the patches that the
    /// edit cannot have changed from that one's, while it lives, and says which faces changed.
    void startFrom(const std::shared_ptr<const Instance>& source) { source_ = source; }
    /// Ends an edit: brings the tangent and twist grips in step with the mesh (those it adds smart or not)
    /// and makes the instance final.
    void finishEdit(bool smartGrips);

    std::atomic<std::int64_t> refs{0};
    /// Made for a lock that adopts the first reference (a new copy handed straight to a write lock).
    bool floating = false;

private:
    std::uint64_t index_;
    std::uint64_t chain_;
    SurfaceData data_;
    bool finalised_ = false;
    mutable std::mutex cacheMutex_;
    mutable std::map<std::array<double, 5>, std::shared_ptr<const Extraction>> cache_;
    /// Once the instance is final and has patches, they never change: readers take them without the mutex.
    mutable std::shared_ptr<const Extraction> final_;
    mutable std::atomic<bool> hasFinal_{false};
    mutable std::weak_ptr<const Instance> source_;
    /// An extraction already made, without making one.
    std::shared_ptr<const Extraction> made() const;
};

/// The text form of a surface: every slot, numbers to 17 digits.
std::string saveText(const SurfaceData& data);
/// Reads a whole text form; nothing, with `why`, when any of it is missing or does not fit.
std::optional<SurfaceData> loadText(const std::string& text, std::string* why = nullptr);

}  // namespace tsengine
