// Must not compile: the foundation may not see the subsystems above it.
#include "ipak/DecodedImage.h"
