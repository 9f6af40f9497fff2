// PLACEHOLDER until alpha removal lands.
#include "texture/AlphaRemoval.h"

void RemoveLevelAlpha(std::uint32_t, std::uint32_t, unsigned char*) {}
