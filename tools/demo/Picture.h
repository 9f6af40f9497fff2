// A small RGBA canvas that the demo draws its textures on before they are encoded into
// the stored formats.
#pragma once

#include <cstdint>
#include <vector>

namespace demo {

struct Rgba {
    std::uint8_t r, g, b, a;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels; // row 0 at the top

    Picture(int w, int h, Rgba fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}

    Rgba& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    // Reads past an edge take the nearest edge pixel, which is what a partial block repeats.
    Rgba clamped(int x, int y) const;
    void FillRect(int x, int y, int w, int h, Rgba colour);
};

// Draws `text` (digits, '+', '-', 'X', 'Y', 'Z') in a 3 x 5 block font whose cells are
// `cell` pixels square, top-left corner at (x, y), one empty cell between characters.
void DrawText(Picture& picture, const char* text, int x, int y, int cell, Rgba colour);
// Width in pixels of `text` drawn at that cell size.
int TextWidth(const char* text, int cell);

} // namespace demo
