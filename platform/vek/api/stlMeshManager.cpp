/*
 * Writes triangles as STL, in text or binary, as the mesh output calls arrive: counts, then the
 * corners of each polygon, then the end. The third corner completes a triangle, which goes out in
 * a single write. The first failure sets `failed_`, which is never reset and makes `write` skip
 * everything after it.
 */
#include "platform/vek/api/stlMeshManager.h"

#include <bit>
#include <charconv>
#include <string>

namespace VEK {
namespace {

constexpr long kTitleSize = 80;
constexpr long kHeaderSize = kTitleSize + 4;
// Twelve floats of 4 bytes, for the normal and three corners, and 2 more bytes.
constexpr long kRecordSize = 50;

// Shifting fixes the byte order whatever that of the machine.
std::string little_endian(std::uint32_t word) {
    return {static_cast<char>(word), static_cast<char>(word >> 8), static_cast<char>(word >> 16),
            static_cast<char>(word >> 24)};
}

void append_binary(std::string& record, const vector& v) {
    for (const double value : {v.x(), v.y(), v.z()})
        record += little_endian(std::bit_cast<std::uint32_t>(static_cast<float>(value)));
}

void append_line(std::string& record, std::string_view keyword, const vector& v) {
    // Ten significant digits are enough to restore a `float` exactly.
    constexpr int kDecimals = 9;
    record += keyword;
    for (const double value : {v.x(), v.y(), v.z()}) {
        char digits[32] = {' '};
        record.append(
            digits,
            std::to_chars(digits + 1, std::end(digits), value, std::chars_format::scientific, kDecimals).ptr);
    }
    record += '\n';
}

}  // namespace

void STL_MESH_MANAGER::check_applicable_refinement(ENTITY*, surface_type, REFINEMENT*& refinement) {
    if (refinement_.get()) refinement = refinement_.get();
}

void STL_MESH_MANAGER::write(std::string_view bytes) {
    failed_ = failed_ || !file_ || std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
}

void STL_MESH_MANAGER::announce_counts(int polygons, int, int) {
    if (!writes_header_) return;
    if (format_ == kText) return write("solid body\n");
    // Readers take a file that begins with "solid" for text.
    std::string title = "Binary STL";
    title.resize(kTitleSize, ' ');
    write(title + little_endian(polygons));
}

void STL_MESH_MANAGER::announce_coordinate_polynode(int, int corner, const position& point) {
    corners_.at(corner) = point * transform_;
    if (corner + 1 == std::ssize(corners_)) write_triangle();
}

void STL_MESH_MANAGER::write_triangle() {
    // A mirror reverses the turning sense of the corners. Swapping two restores it, and must come
    // before the normal is computed from them.
    if (transform_.reflects()) std::swap(corners_[1], corners_[2]);
    // With normalised sides, the length of the product depends on the angle between them and not
    // on the triangle's size.
    const unit_vector normal(
        cross(normalise(corners_[1] - corners_[0]), normalise(corners_[2] - corners_[0])));
    std::string record;
    if (format_ == kText) {
        append_line(record, "  facet normal", normal);
        record += "    outer loop\n";
        for (const position& corner : corners_) append_line(record, "      vertex", corner.as_vector());
        record += "    endloop\n  endfacet\n";
    } else {
        append_binary(record, normal);
        for (const position& corner : corners_) append_binary(record, corner.as_vector());
        // Pads the 48 bytes of floats with two zero bytes.
        record.resize(kRecordSize);
    }
    write(record);
    triangles_ += !failed_;
}

// Derives the triangle count from the file position, which must be at the end of the data: at 284,
// (284 - 84) / 50 gives 4. A position that does not fit whole records counts as a failure, and the
// header is left alone.
void STL_MESH_MANAGER::patch_count() {
    const long end = file_ ? std::ftell(file_) : -1;
    failed_ = failed_ || end < kHeaderSize || (end - kHeaderSize) % kRecordSize != 0 ||
              std::fseek(file_, kTitleSize, SEEK_SET) != 0;
    if (failed_) return;
    write(little_endian((end - kHeaderSize) / kRecordSize));
    // The seek comes first in the condition, so the position returns to the end even if the count
    // could not be written.
    failed_ = std::fseek(file_, end, SEEK_SET) != 0 || failed_;
}

void STL_MESH_MANAGER::end_global_mesh_output(ENTITY*) {
    if (writes_footer_ && format_ == kText) write("endsolid body\n");
    // A header written by another manager holds only the count announced to that one.
    if (writes_footer_ && format_ == kBinary && !writes_header_) patch_count();
    failed_ = !file_ || std::fflush(file_) != 0 || failed_;
}

}  // namespace VEK
