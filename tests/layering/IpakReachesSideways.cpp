// Must not compile: the decode stage may not see the write stage beside it.
#include "texture/WriteStage.h"
