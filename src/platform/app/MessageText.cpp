/*
 * Makes outside text printable in one pass over its bytes; QuotedText only adds the quotes around
 * Printable's result.
 */
#include "platform/app/MessageText.h"

namespace platform {

std::string Printable(std::string_view text, size_t maxLength) {
    const bool cut = text.size() > maxLength;
    // The limit counts input bytes, before escaping: a cut text of control bytes can grow to four
    // times maxLength, plus the dots.
    if (cut) text = text.substr(0, maxLength);
    std::string printable;
    printable.reserve(text.size());
    for (char c : text) {
        // As a signed char, bytes from 0x80 up would be negative and pass for control bytes;
        // unsigned, UTF-8 text goes through unchanged.
        auto byte = static_cast<unsigned char>(c);
        if (c == '\\') printable += "\\\\";
        else if (c == '\n') printable += "\\n";
        else if (c == '\t') printable += "\\t";
        else if (c == '\r') printable += "\\r";
        else if (byte < 0x20 || byte == 0x7f) {
            static constexpr char Digits[] = "0123456789abcdef";
            printable += "\\x";
            // High half first: byte 0x1b gives digits 1 and b, so \x1b.
            printable += Digits[byte >> 4];
            printable += Digits[byte & 15];
        } else {
            printable += c;
        }
    }
    if (cut) printable += "...";
    return printable;
}

std::string QuotedText(std::string_view text, size_t maxLength) {
    // Built piece by piece: GCC 12 warns falsely about "'" + std::string(...).
    std::string quoted(1, '\'');
    quoted += Printable(text, maxLength);
    quoted += '\'';
    return quoted;
}

}  // namespace platform
