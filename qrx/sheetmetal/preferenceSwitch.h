#pragma once

namespace qrx {

/// A bool under the sheet-metal preferences key of the current user. Where it is not there yet it is written
/// as true; where the key cannot be opened it is false.
bool read_sheet_metal_switch(const wchar_t* name);
/// Does nothing where the key cannot be opened.
void write_sheet_metal_switch(const wchar_t* name, bool on);

}  // namespace qrx
