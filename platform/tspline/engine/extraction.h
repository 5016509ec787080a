#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/tspline/engine/mesh.h"

/// The surface of a T-mesh as rational bicubic Bezier patches: every face is cut at the knot lines of the
/// blending functions that reach it, and each cell is one exact patch.
namespace tsengine {

/// One cell of a face: 16 homogeneous points, u fastest, over [u0, u1] x [v0, v1] of the face's own square
/// [0, 1]^2, whose u runs along the side that starts at the face's first corner. du x dv points outward.
/// An n-gon has n squares, one per corner: `sector` i has corner i at (0, 0), u towards the middle of the
/// side that starts there, and the face's centre at (1, 1).
struct Patch {
    double u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    std::uint32_t sector = 0;
    std::array<Hpoint, 16> points{};
};

struct FacePatches {
    bool live = false;
    /// The face's patches, a grid in rows of v; empty where the face could not be extracted.
    std::vector<Patch> patches;
    /// Where the patches of a face of a plain grid come from: the vertices whose grips they are made of
    /// (`reachCount` of them; 0 where that is not known). And the tangent and twist grips that the face's
    /// patches read, its entries in `Extraction::needs`: none for a face that the subdivision made, which
    /// reads central grips alone.
    std::array<std::uint32_t, 16> reach{};
    std::uint32_t reachCount = 0;
    std::uint32_t needsBegin = 0, needsEnd = 0;
};

/// A tangent or twist grip that the surface uses, with the value that a smart one has.
struct GripNeed {
    std::uint32_t vertex = kNone;
    GripRole role = GripRole::kTangent;
    std::uint32_t key = kNone;
    std::optional<Hpoint> derived;
};

struct Extraction {
    std::vector<FacePatches> faces;  ///< by face id
    /// Faces that could not be extracted, with why; empty when every face was.
    std::string failure;
    /// Every tangent and twist grip that the patches use, face by face; a grip that two faces read is listed
    /// by each. A complete extraction lists no other.
    std::vector<GripNeed> needs;
    /// The first patch id of each face, and one past the last: patch ids run face by face.
    std::vector<std::uint32_t> patchStart;
    /// By face: 0 where the face's patches are those of the extraction the edit started from, to the last
    /// bit, 1 where they differ or there was none to compare with.
    std::vector<std::uint8_t> changed;
    bool complete() const { return failure.empty(); }
};

/// A mesh and its patches that an edit started from.
struct Predecessor {
    const Mesh* mesh = nullptr;
    const Extraction* patches = nullptr;
};

/// The stored tangent and twist grips by role and key, for the time of one extraction.
class GripIndex {
public:
    explicit GripIndex(const Mesh& mesh);
    /// The grip, or kNone.
    std::uint32_t find(GripRole role, std::uint32_t key) const;

private:
    std::vector<std::pair<std::uint64_t, std::uint32_t>> sorted_;
};

/// What extracting a mesh learns of its structure alone: the rule that each face takes and, for the faces of
/// the ordinary rule off plain grids, their charts and the rays cast in them. Meshes that differ from the one
/// it was learnt on in the grips' points alone reuse it, as the fits of an exact insertion extract one set of
/// grips after another on one structure; it gives the patches of an extraction without it, to the last bit.
/// Another structure replaces what it holds.
class ExtractionStructure {
public:
    ExtractionStructure();
    ~ExtractionStructure();
    ExtractionStructure(const ExtractionStructure&) = delete;
    ExtractionStructure& operator=(const ExtractionStructure&) = delete;

    struct Kept;

private:
    friend Extraction extract(const Mesh&, ExtractionStructure&, const std::vector<bool>*);
    friend Extraction extractBlending(const Mesh&, ExtractionStructure&, const std::vector<bool>*);
    std::unique_ptr<Kept> kept_;
};

/// Extracts every live face (of `only`, where given: the others are left without patches). `gridShortcut`
/// lets the faces of plain grids take the short way, which gives the same patches.
Extraction extract(const Mesh& mesh, bool gridShortcut = true, const std::vector<bool>* only = nullptr);
/// The patches of the faces that take the ordinary rule (of `only`, where given); the faces near stars and
/// n-gons are left without.
Extraction extractOrdinary(const Mesh& mesh, const std::vector<bool>* only = nullptr);
/// `extractOrdinary` on the structure that `structure` holds (learnt anew where it holds none): the
/// subdivision's trial on other grips reads the charts that the extraction asking for it made. A structure of
/// another mesh is left as it is, since the extraction asking may still read it.
Extraction extractOrdinary(const Mesh& mesh, std::unique_ptr<ExtractionStructure::Kept>& structure,
                           const std::vector<bool>* only = nullptr);
/// `extract` (with the short way for grids) on a structure met before.
Extraction extract(const Mesh& mesh, ExtractionStructure& structure, const std::vector<bool>* only = nullptr);
/// The same patches of a mesh whose grips weigh blending functions rather than place a surface, as a fit
/// takes them one set of functions after another: the tests of the surface's shape (faces that part, fold or
/// bend beside a corner where the border turns inward) are not made, since such patches have no shape to
/// test.
Extraction extractBlending(const Mesh& mesh, ExtractionStructure& structure,
                           const std::vector<bool>* only = nullptr);
/// The same patches, knowing where the edit started: where the topology, the intervals, the creases and the
/// kinds of the grips are as they were, a face of a plain grid whose grips did not move keeps its patches.
Extraction extract(const Mesh& mesh, const Predecessor& before);

/// A point of a patch at (u, v) in [0, 1]^2 of the patch, Cartesian.
std::array<double, 3> evaluatePatch(const Patch& patch, double u, double v);
/// The point of a face at (u, v) of the face's square (of square `sector` of an n-gon), or nothing where the
/// face has no patches.
std::optional<std::array<double, 3>> evaluateFace(const FacePatches& face, double u, double v,
                                                  std::uint32_t sector = 0);
/// The limit point of a vertex: the corner of a patch of a face at the vertex.
std::optional<std::array<double, 3>> vertexLimit(const Mesh& mesh, const Extraction& extraction,
                                                 std::uint32_t vertex);
/// The point at share t of a link from its tail, on the patches of the link's face.
std::optional<std::array<double, 3>> pointAlongLink(const Mesh& mesh, const Extraction& extraction,
                                                    std::uint32_t link, double t);
/// Whether the patches of a link's face and of its twin's face meet along it, at nine points within
/// `tolerance`.
bool meetAlong(const Mesh& mesh, const Extraction& extraction, std::uint32_t link, double tolerance);
/// Where a vertex lies in a face's square, or nothing when it is not on the face.
std::optional<std::array<double, 2>> facePosition(const Mesh& mesh, std::uint32_t face, std::uint32_t vertex);

/// The volume that the patches enclose (closed surfaces), by Gauss quadrature of the divergence theorem.
double patchVolume(const Extraction& extraction);
/// The area of the patches.
double patchArea(const Extraction& extraction);

}  // namespace tsengine
