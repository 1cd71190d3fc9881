#pragma once
// Checks a TrueType file before the rasteriser reads it. The rasteriser trusts every offset and count in the
// file; this walks the same tables the same way, with every read held to the file's size and to its table, so
// that a truncated or damaged font is refused with a message instead of read out of bounds.

#include <string>
#include <string_view>

namespace platform {

// True when the first font in `bytes` has whole, consistent tables; otherwise false with `error` naming the
// table at fault.
bool CheckFontTables(std::string_view bytes, std::string& error);

}  // namespace platform
