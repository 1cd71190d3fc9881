#pragma once
// Text from outside (a file, the command line) as it is quoted in messages: control bytes escaped, so that
// nothing the user typed or a file holds can move the terminal's cursor, and long text cut to an excerpt.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Long enough to recognise a value, short enough to keep a message on a line or two.
inline constexpr size_t kExcerptLength = 80;

// `text` with control bytes and DEL written as \n, \t, \r or \xNN and a backslash as \\; when longer than
// `maxLength`, its first `maxLength` bytes and "...".
std::string Printable(std::string_view text, size_t maxLength = kExcerptLength);

// Printable(text) between single quotes, the way messages quote a name or a value.
std::string QuotedText(std::string_view text, size_t maxLength = kExcerptLength);

}  // namespace platform
