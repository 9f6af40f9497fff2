/*
 * Each manipulator passes its attribute number to Platform::SetTextAttribute through Attribute and
 * returns the same stream. It can therefore be chained with << the way std::endl is.
 */
#include "foundation/ConsoleStyle.h"

#include "platform/Platform.h"

namespace {
std::ostream& Attribute(std::ostream& out, int attribute)
{
    Platform::SetTextAttribute(out, attribute);
    return out;
}
} // namespace

std::ostream& DarkGreen(std::ostream& out) { return Attribute(out, 2); }
std::ostream& DarkRed(std::ostream& out) { return Attribute(out, 4); }
std::ostream& DarkMagenta(std::ostream& out) { return Attribute(out, 5); }
std::ostream& DarkYellow(std::ostream& out) { return Attribute(out, 6); }
std::ostream& Grey(std::ostream& out) { return Attribute(out, 7); }
std::ostream& DarkGrey(std::ostream& out) { return Attribute(out, 8); }
std::ostream& Green(std::ostream& out) { return Attribute(out, 10); }
std::ostream& Red(std::ostream& out) { return Attribute(out, 12); }

std::ostream& GreyEndl(std::ostream& out)
{
    // The attribute is set before std::endl, so the line break and flush already happen in grey.
    return Attribute(out, 7) << std::endl;
}
