// The tool's case folding (foundation/CaseFold.h) as data for the page's script, so a
// search in the page folds letters as the tool's own comparisons do, whatever table
// FoldCase holds.
#pragma once

#include <string>

// A JavaScript array literal of quadruples [first, count, step, delta]: the `count` code
// points first, first + step, ... each fold to itself + delta. Every code point that folds
// to another is in exactly one quadruple; the rest fold to themselves.
const std::string& GalleryFoldTable();
