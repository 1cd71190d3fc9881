#include "core/CultureCompare.h"

#include <cstdint>

namespace game {

namespace {

// Punctuation, then symbols, in the order of the common collation tables.
constexpr std::string_view PunctuationAndSymbols = "_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";

// The weight of a character when case is ignored: blanks, then punctuation and symbols, digits, letters.
uint32_t PrimaryWeight(unsigned char c) {
    constexpr uint32_t punctuationBase = 1, digitBase = 64, letterBase = 96, beyondAscii = 128;
    if (c <= ' ' || c == 127) return 0;
    if (c >= '0' && c <= '9') return digitBase + (c - '0');
    if (c >= 'a' && c <= 'z') return letterBase + (c - 'a');
    if (c >= 'A' && c <= 'Z') return letterBase + (c - 'A');
    if (c >= 128) return beyondAscii + c;  // UTF-8 bytes keep their code points' order
    size_t rank = PunctuationAndSymbols.find(static_cast<char>(c));
    return punctuationBase + static_cast<uint32_t>(rank == std::string_view::npos ? PunctuationAndSymbols.size() : rank);
}

int Sign(int64_t difference) { return difference < 0 ? -1 : difference > 0 ? 1 : 0; }

}  // namespace

int CultureCompare(std::string_view a, std::string_view b) {
    size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (int order = Sign(int64_t{PrimaryWeight(ca)} - PrimaryWeight(cb))) return order;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    // Same letters: the first difference of case decides, lower case first.
    for (size_t i = 0; i < common; ++i) {
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) return ca > cb ? -1 : 1;
    }
    return 0;
}

}  // namespace game
