// Must not compile: the texture layer may not see the front end above it.
#include "app/ExportRun.h"
