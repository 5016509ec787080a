#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/vek/model/cellEntities.h"

namespace qrx::detail {

/// The named attributes of the kernel's selective boolean.
inline constexpr char kToolLabel[] = "sb_tool";
inline constexpr char kToolVoidLabel[] = "sb_tool_void";
inline constexpr char kBlankLabel[] = "sb_blank";
inline constexpr char kBlankVoidLabel[] = "sb_blank_void";
inline constexpr char kKeepLabel[] = "sb_keep";
inline constexpr char kSeparationLabel[] = "sb_separation_edge";

bool has_label(const ENTITY* entity, const char* label);

// Each list is empty where the kernel cannot give it.
std::vector<CELL*> cells_of(const BODY* body);
std::vector<CSHELL*> cshells_of(const CELL* cell);
/// Of a cell or a cell shell.
std::vector<CFACE*> cfaces_of(const ENTITY* owner);
/// One for each cell face, so a face that dangles in the cell comes twice.
std::vector<FACE*> faces_of_cell(const ENTITY* owner);
/// Each once.
std::vector<EDGE*> edges_of_cell(const CELL* cell);

/// A name such as "(Cell 3)".
std::string vertex_name(std::string_view prefix, std::size_t number);

}  // namespace qrx::detail
