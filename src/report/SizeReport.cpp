// PLACEHOLDER until the size report lands.
#include "report/SizeReport.h"

void PrintSizeReport(Pell::List<std::uint32_t>&) {}
