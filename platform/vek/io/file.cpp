/*
 * Puts a thin layer over the C library's file calls: StdioFile for saves and restores, the vek_
 * functions for paths and handles. A short read is returned as a count, while a short write fails
 * with error::kFile.
 */
#include "platform/vek/io/file.h"

#include "platform/hux/text.h"
#include "platform/os/paths.h"
#include "platform/vek/math/outcome.h"

namespace VEK {

FileInterface::~FileInterface() = default;

std::size_t StdioFile::read(void* buffer, std::size_t size, bool) {
    return std::fread(buffer, 1, size, file_);
}

void StdioFile::write(const void* data, std::size_t size, bool) {
    require(std::fwrite(data, 1, size, file_) == size, error::kFile);
}

}  // namespace VEK

std::FILE* vek_fopen(const char* path, const char* mode) {
    return std::fopen(os::native_path(path).c_str(), mode);
}

std::FILE* vek_wfopen(const wchar_t* path, const wchar_t* mode) {
    return vek_fopen(Hux::MakeNarrowString(path).c_str(), Hux::MakeNarrowString(mode).c_str());
}

int vek_fclose(std::FILE* file) {
    // fclose need not report errors of earlier writes, and after it the stream can no longer be
    // asked, so ferror comes first.
    const bool failed_before = std::ferror(file) != 0;
    return std::fclose(file) != 0 || failed_before ? EOF : 0;
}

int vek_getc(std::FILE* file) { return std::getc(file); }

int vek_ungetc(int character, std::FILE* file) { return std::ungetc(character, file); }
