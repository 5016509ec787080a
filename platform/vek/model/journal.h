#pragma once

#include <string>

#include "platform/vek/math/outcome.h"

namespace VEK {

/// A file with a line for each modelling call, and its error number. It is off at first.
namespace KAPI_JOURNAL {

/// Starts the file afresh unless `append`. Fails when it cannot be opened.
outcome enable(bool append);
void disable();
bool is_enabled();

/// Takes effect at the next `enable`. Without a path the file is "kernel.journal" in the private temporary
/// folder.
void set_path(std::string path);
std::string get_path();

/// Keeps the calls whose name holds a match of the extended regular expression, or with `exclude` the others.
outcome set_regex_filter(const std::string& pattern, bool exclude);
void disable_regex_filter();
/// Empty without a filter.
std::string get_regex_filter(bool& exclude);

}  // namespace KAPI_JOURNAL

/// Writes the line of the call that is ending, if the journal is on.
void journal_call(error_code result);

}  // namespace VEK

namespace KAPI_JOURNAL = VEK::KAPI_JOURNAL;
