/*
 * Defines the run's settings, all off or empty, with FlipNormals set to flip.
 */
#include "foundation/OptionsRecord.h"

OptionsRecord Options;
std::int32_t FlipNormals = 1;
