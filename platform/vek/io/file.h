#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace VEK {

/// Where a save puts its bytes and a restore takes them from. The kernel reads exactly the bytes of one
/// block, and never seeks.
class FileInterface {
public:
    virtual ~FileInterface();

    /// Returns how many bytes were read; fewer than `size` make the restore fail. `swap` would ask for the
    /// bytes in reverse order, which the kernel's format never needs.
    virtual std::size_t read(void* buffer, std::size_t size, bool swap) = 0;
    /// An exception makes the save fail.
    virtual void write(const void* data, std::size_t size, bool swap) = 0;
};

/// A file of the host's that also has a position.
class BinaryFile : public FileInterface {
public:
    virtual std::int64_t current_position() = 0;
    virtual std::int64_t go_to_position(std::int32_t position) = 0;
};

/// An open C file, which stays the caller's.
class StdioFile final : public FileInterface {
public:
    explicit StdioFile(std::FILE* file) : file_(file) {}

    std::size_t read(void* buffer, std::size_t size, bool swap) override;
    void write(const void* data, std::size_t size, bool swap) override;

private:
    std::FILE* file_;
};

}  // namespace VEK

using VEK::BinaryFile;
using VEK::FileInterface;

// The C library's calls, for the files that are handed to the kernel. Drive paths are mapped as everywhere.

std::FILE* vek_fopen(const char* path, const char* mode);
std::FILE* vek_wfopen(const wchar_t* path, const wchar_t* mode);
/// Not 0 when anything that was written did not reach the file.
int vek_fclose(std::FILE* file);
int vek_getc(std::FILE* file);
int vek_ungetc(int character, std::FILE* file);
