// The whole interface of the library. Written by tools/format: every header outside a detail/ folder.
#pragma once

// clang-format off
