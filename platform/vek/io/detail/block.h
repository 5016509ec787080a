#pragma once

#include <string>
#include <string_view>

#include "platform/vek/io/modelFile.h"

/// A file is a sequence of blocks. Each delimits itself, and ends with a checksum of its payload:
///
///     binary:  8 bytes of signature, the payload's length in 8, the payload, the checksum in 8
///     text:    a signature line, the lines of the payload, and "end" with the checksum in hexadecimal
namespace VEK::io {

void write_block(FileInterface& file, Encoding encoding, std::string_view payload);

/// Reads one block and nothing beyond it. Fails for one that is cut short or damaged.
std::string read_block(FileInterface& file, Encoding encoding);

}  // namespace VEK::io
