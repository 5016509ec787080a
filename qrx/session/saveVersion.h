#pragma once

// The version in which kernel data is saved, for the whole process. (0, -1) stands for the kernel's own.
namespace qrx {

void GetModelerSaveVersion(int& major, int& minor);
/// A pair that the kernel cannot write is ignored.
void SetModelerSaveVersion(int major, int minor);
/// Goes back to (0, -1), as every session's start does.
void reset_current_save_file_version();

}  // namespace qrx
