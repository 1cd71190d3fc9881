#pragma once
// The interface's colours, shared by every sprite so that the pieces read as one set.

#include "Raster.h"

namespace art {

// The dark outline around every bold piece, and its soft shadow.
inline const Rgba Ink = Hex(0x2E3047);
inline const Rgba InkShadow = Hex(0x2E3047, 0.35f);
inline const Rgba White = Hex(0xFFFFFF);
inline const Rgba Glint = Hex(0xFFFFFF, 0.9f);

// Gold, from its shadow to its shine.
inline const Rgba GoldShadow = Hex(0xD0810A);
inline const Rgba GoldDark = Hex(0xE89A10);
inline const Rgba Gold = Hex(0xFFC42E);
inline const Rgba GoldLight = Hex(0xFFD75E);
inline const Rgba GoldShine = Hex(0xFFEBA3);

// A colour in three tones: its lit upper part, its face, and the edge it stands on.
struct Tones {
    Rgba lit, face, edge;
};

inline const Tones Green{Hex(0x7CF29B), Hex(0x3DDC72), Hex(0x1E9E50)};
inline const Tones Red{Hex(0xFF8A80), Hex(0xFF5A5A), Hex(0xC93434)};
inline const Tones Orange{Hex(0xFFC65C), Hex(0xFF9F1C), Hex(0xD9730D)};
inline const Tones Navy{Hex(0x5A6BD6), Hex(0x3B4BA8), Hex(0x27337A)};
inline const Tones Violet{Hex(0xCB93FF), Hex(0xA85CF2), Hex(0x7127B5)};

}  // namespace art
