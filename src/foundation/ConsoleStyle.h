// Colour manipulators for the console stream: each switches the text attribute for the
// text written after it and writes no text of its own.
#pragma once

#include <ostream>

std::ostream& DarkGreen(std::ostream& out);   // 2
std::ostream& DarkRed(std::ostream& out);     // 4
std::ostream& DarkMagenta(std::ostream& out); // 5
std::ostream& DarkYellow(std::ostream& out);  // 6
std::ostream& Grey(std::ostream& out);        // 7, the usual text colour
std::ostream& DarkGrey(std::ostream& out);    // 8
std::ostream& Green(std::ostream& out);       // 10
std::ostream& Red(std::ostream& out);         // 12
// Grey, then end of line, so the line break and what follows are grey.
std::ostream& GreyEndl(std::ostream& out);
