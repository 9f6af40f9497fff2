/*
 * Implements Picture's edge-clamped read and its clipped rectangle fill, plus a 3 x 5 block font.
 * DrawText looks each character up in the glyph table and paints every lit cell with FillRect, so
 * text running off the picture is clipped rather than written out of bounds.
 */
#include "demo/Picture.h"

#include <algorithm>
#include <cstring>

namespace demo {

namespace {

// Five rows of three characters each, where '#' marks a lit cell.
struct Glyph {
    char character;
    const char* rows[5];
};

const Glyph Font[] = {
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
    {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
    {'+', {"...", ".#.", "###", ".#.", "..."}}, {'-', {"...", "...", "###", "...", "..."}},
    {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}}, {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
    {'Z', {"###", "..#", ".#.", "#..", "###"}},
};

// Linear search; characters with no glyph give nullptr.
const Glyph* FindGlyph(char c)
{
    for (const Glyph& glyph : Font)
        if (glyph.character == c)
            return &glyph;
    return nullptr;
}

} // namespace

Rgba Picture::clamped(int x, int y) const
{
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    return pixels[std::size_t(y) * width + x];
}

// Both ranges are cut to the picture, so negative corners are trimmed and zero or negative sizes
// fill nothing.
void Picture::FillRect(int x, int y, int w, int h, Rgba colour)
{
    for (int row = std::max(0, y); row < std::min(height, y + h); ++row)
        for (int column = std::max(0, x); column < std::min(width, x + w); ++column)
            at(column, row) = colour;
}

int TextWidth(const char* text, int cell)
{
    const int characters = int(std::strlen(text));
    // Three cells per character plus one gap, without a trailing gap: "+X" at cell 6 is (8 - 1) *
    // 6 = 42 pixels.
    return characters == 0 ? 0 : (4 * characters - 1) * cell;
}

void DrawText(Picture& picture, const char* text, int x, int y, int cell, Rgba colour)
{
    // Characters with no glyph still move x on by four cells, leaving a blank.
    for (; *text != '\0'; ++text, x += 4 * cell) {
        const Glyph* glyph = FindGlyph(*text);
        if (glyph == nullptr)
            continue;
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                if (glyph->rows[row][column] == '#')
                    picture.FillRect(x + column * cell, y + row * cell, cell, cell, colour);
    }
}

} // namespace demo
