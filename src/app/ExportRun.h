// One export of one archive, from choosing the output folder to the statistics.
#pragma once

// Runs the export described by Options; returns the process exit status: 0 when
// everything was exported, 1 when the archive was refused or an image failed.
int RunExport();
