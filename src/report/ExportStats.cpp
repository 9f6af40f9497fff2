// PLACEHOLDER until the statistics land.
#include "report/ExportStats.h"

void PrintExportStats() {}
