#pragma once

/// The sheet-metal toolkit.
namespace BK {

/// Readies the toolkit for a kernel session. A second call does no harm.
void start_bendkit();
bool is_started();

/// The version whose behaviour the caller expects; the toolkit's own at first.
void get_algorithmic_version(int& major, int& minor);
void set_algorithmic_version(int major, int minor);

}  // namespace BK
