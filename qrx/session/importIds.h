#pragma once

#include <cstddef>

#include "platform/hux/result.h"
#include "qrx/session/handles.h"

// The name and identifier that an imported entity has from its source file: its newest exchange id. The
// identifier has parts between slashes. A text that does not fit its buffer is cut short, and always
// terminated.
namespace qrx {

/// `id` gets the first part, or "unknown" where there is none. The buffers are written only when `found`.
HuxResult get_import_attribute(const QRxENTITY& entity, char* name, std::size_t nameSize, char* id,
                               std::size_t idSize, bool& found);
/// The same with the second part.
HuxResult get_import_attribute_entname(const QRxENTITY& entity, char* name, std::size_t nameSize, char* id,
                                       std::size_t idSize, bool& found);

/// An entity without an id is left without, and `replaced` is false.
HuxResult replace_import_attribute(const QRxENTITY& entity, const char* name, const char* id, bool& replaced);

}  // namespace qrx
