/*
 * Splits a mesh into its connected components and records, for each corner and triangle of a
 * piece, where it came from in the input. The input becomes a work mesh, which the mesh library
 * separates and whose normals it repairs. Collect then builds the pieces with ids of the work
 * mesh, and MapToInput replaces those with input positions, so it has to run second. If the
 * separation fails, the whole input is kept as one piece. Timings and counts go to the logger
 * along the way.
 */
#include <numeric>
#include <unordered_map>

#include "qrx/analysis/mesh/detail/meshArguments.h"
#include "qrx/analysis/mesh/detail/switches.h"
#include "qrx/analysis/mesh/meshHandlingLogger.h"
#include "qrx/analysis/mesh/meshUtil.h"

namespace Hxt = HXTxMeshUtil;
using namespace qrx::detail;
using Indices = QRxMeshUtil::Indices;
using Log = QRxMeshHandlingLogger;
using vec3 = KwMeshDataModel::vec3;

namespace {

/// Fewer triangles than this enclose nothing.
constexpr std::size_t kSmallestPiece = 4;

// Decides whether components below `kSmallestPiece` are left out of the result or gathered into
// one piece.
const bool g_drop_tiny_pieces = is_switched_on("MESHIGNORE");

// The indices number the piece's own vertices. `corner_map` has an entry for each index and
// `triangle_map` one for each triangle, both finally pointing into the input's index vector and
// triangle list.
struct Piece {
    ObeVector<vec3> vertices;
    Indices indices;
    Indices corner_map;
    Indices triangle_map;
};

/// The input as one piece.
Piece WholePiece(const ObeVector<vec3>& vertices, const Indices& indices) {
    // The divisions drop an incomplete last triangle from the maps: 8 indices give 6 corners and 2
    // triangles.
    Piece whole{vertices, indices, Indices(indices.size() / 3 * 3), Indices(indices.size() / 3)};
    std::iota(whole.corner_map.begin(), whole.corner_map.end(), 0);
    std::iota(whole.triangle_map.begin(), whole.triangle_map.end(), 0);
    return whole;
}

/// Points the three corners of a piece's triangle at the positions in `input` that hold their vertices. A
/// repaired triangle has its last two corners exchanged.
void MapCorners(Piece& piece, std::size_t place, std::uint32_t triangle, const Indices& input,
                const unsigned (&repaired)[3]) {
    // One comparison is enough because a repair only swaps the last two corners. It needs the
    // vertex ids of the work mesh to equal the input's vertex numbers.
    const bool is_turned = repaired[1] != input[3 * triangle + 1];
    piece.triangle_map[place] = triangle;
    for (std::uint32_t corner = 0; corner < 3; ++corner) {
        // For a turned triangle 5, corners 0, 1 and 2 map to positions 15, 17 and 16; unturned
        // they map to 15, 16 and 17.
        piece.corner_map[3 * place + corner] = 3 * triangle + (is_turned ? (3 - corner) % 3 : corner);
    }
}

/// The mesh library's separation of a work mesh, turned into pieces.
class Separation {
public:
    Separation(PSC::CONTEXT* context, PSC::MESH* mesh)
        : mesh_(mesh), places_(Hxt::GetMaxTriangleId(mesh) + 1) {
        // The repair runs after the separation and whatever its outcome, since both Collect and
        // KeepWhole read the repaired triangles back.
        succeeded_ = Hxt::SeparateMesh(context, mesh, numbering_, components_, count_);
        Hxt::RepairNormals(context, mesh);
    }
    // The destructor releases `numbering_` and `components_`, so a copy would release them twice.
    Separation(const Separation&) = delete;
    Separation& operator=(const Separation&) = delete;
    ~Separation() { Hxt::DeleteSeparateComponentInfo(numbering_, components_); }

    bool Succeeded() const { return succeeded_; }
    const std::vector<Piece>& Pieces() const { return pieces_; }

    /// For a separation that failed.
    void KeepWhole(const ObeVector<vec3>& vertices, const Indices& input) {
        Piece& whole = pieces_.emplace_back(WholePiece(vertices, input));
        // The vertices stay those of the input, but the triangles are read back to pick up the
        // repaired corner order.
        fetch_into(whole.indices, [&](Hxt::Ids& found) { return Hxt::GetTriangles(mesh_, found); });
        // Nothing was split, so a triangle's place in the piece, its id in the work mesh and its
        // number in the input are one and the same.
        for (unsigned triangle = 0; Hxt::IsTriangleId(mesh_, triangle); ++triangle)
            Map(whole, triangle, triangle, triangle, input);
    }

    // Components of 12, 2 and 3 triangles give a piece of 12 and, last, one of the 5 gathered
    // triangles. With tiny pieces dropped only the first remains and `dropped_total_` is 5.
    // `total_` is 17 either way, and the gathered piece is not tallied in `kept_`.
    void Collect() {
        Hxt::Ids gathered;
        for (unsigned component = 0; component < count_; ++component) {
            Hxt::Ids triangles;
            Hxt::GetTrianglesOnSubMeshComponent(components_, component, triangles);
            total_ += triangles.size();
            if (triangles.size() >= kSmallestPiece) {
                AddPiece(triangles);
                ++kept_[triangles.size()];
            } else if (g_drop_tiny_pieces) {
                dropped_total_ += triangles.size();
                ++dropped_[triangles.size()];
            } else {
                gathered.insert(gathered.end(), triangles.begin(), triangles.end());
            }
        }
        if (!gathered.empty()) AddPiece(gathered);
    }

    void MapToInput(const Indices& input) {
        for (std::uint32_t triangle = 0; triangle < input.size() / 3; ++triangle) {
            unsigned id = 0;
            // A triangle without a new id or without a place, as for a dropped component, appears
            // in no map.
            if (!Hxt::GetNewTriangleIdByOldTriangleId(numbering_, triangle, id) || !places_[id]) continue;
            Map(pieces_[places_[id]->piece], places_[id]->position, id, triangle, input);
        }
    }

    void Report() const {
        Log::AppendTriangleCount(total_);
        Log::AppendIgnoredTriangleCount(dropped_total_);
        Log::DumpSeparatedData(kept_, total_, dropped_, dropped_total_);
    }

private:
    struct Place {
        std::size_t piece;
        std::size_t position;
    };

    void Map(Piece& piece, std::size_t position, unsigned id, std::uint32_t triangle,
             const Indices& input) const {
        unsigned corners[3];
        // If the corners can't be read, the map entries keep their earlier values.
        if (Hxt::GetVertexOfTriangle(mesh_, id, corners))
            MapCorners(piece, position, triangle, input, corners);
    }

    void AddPiece(const Hxt::Ids& triangles) {
        Piece& piece = pieces_.emplace_back();
        std::unordered_map<unsigned, std::uint32_t> numbers;
        for (const unsigned id : triangles) {
            unsigned corners[3];
            Hxt::GetVertexOfTriangle(mesh_, id, corners);
            for (const unsigned vertex : corners) {
                // Vertices are numbered in the order they are first met: ids 7, 9, 7 become 0, 1,
                // 0. The number is the vertex count before the new vertex is added on the next
                // line.
                const auto [number, is_new] = numbers.try_emplace(vertex, piece.vertices.size());
                if (is_new) Hxt::GetVertexByVertexId(mesh_, vertex, piece.vertices.emplace_back());
                piece.indices.push_back(number->second);
                // This vertex id and the triangle id below hold the entry's place until MapToInput
                // overwrites it.
                piece.corner_map.push_back(vertex);
            }
            places_[id] = {pieces_.size() - 1, piece.triangle_map.size()};
            piece.triangle_map.push_back(id);
        }
    }

    PSC::MESH* mesh_;
    PSC::PSI_SEPARATE_NM* numbering_ = nullptr;
    PSC::COMPONENT_INFO* components_ = nullptr;
    unsigned count_ = 1;
    bool succeeded_ = false;

    std::vector<Piece> pieces_;
    /// By the triangle's id in the work mesh; none for a dropped one.
    std::vector<std::optional<Place>> places_;
    Log::Tally kept_;
    Log::Tally dropped_;
    std::size_t total_ = 0;
    std::size_t dropped_total_ = 0;
};

}  // namespace

// The four outputs are appended to in step, so one index finds all parts of a piece. False has two
// meanings: either no work mesh could be made and nothing is appended, or the separation failed
// and the whole input is appended as one piece.
bool QRxMeshUtil::SeparateMesh(QRxPolysculptContext* context, const ObeVector<vec3>& vertices,
                               const Indices& indices, ObeVector<ObeVector<vec3>>& pieceVertices,
                               ObeVector<Indices>& pieceIndices, ObeVector<Indices>& pieceCornerMaps,
                               ObeVector<Indices>& pieceTriangleMaps) {
    const auto append = [&](const Piece& piece) {
        pieceVertices.push_back(piece.vertices);
        pieceIndices.push_back(piece.indices);
        pieceCornerMaps.push_back(piece.corner_map);
        pieceTriangleMaps.push_back(piece.triangle_map);
    };
    Log::StartHXTSeparate();
    // Without selection support the input passes through unrepaired with identity maps. The
    // stopwatch started above then adds nothing.
    if (!IsMeshSelectionSupport()) {
        append(WholePiece(vertices, indices));
        return true;
    }
    PSC::MESH* mesh = nullptr;
    if (!Hxt::CreateMesh(context_of(context), standard(vertices), standard(indices), mesh)) return false;
    Separation separation(context_of(context), mesh);
    Log::FinishHXTSeparate();
    Log::DumpSeparatedData();

    Log::StartTlvSeparate();
    if (separation.Succeeded()) {
        separation.Collect();
        Log::StartHXTFindNearest();
        separation.MapToInput(indices);
        Log::FinishHXTFindNearest();
        Log::FinishTlvSeparate();
        // Only a successful separation reaches the import's triangle counts.
        separation.Report();
    } else {
        separation.KeepWhole(vertices, indices);
    }
    for (const Piece& piece : separation.Pieces()) append(piece);
    return separation.Succeeded();
}
