// The per-format statistics block that closes an export run.
#pragma once

void PrintExportStats();
