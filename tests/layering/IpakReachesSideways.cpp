// Must not compile: the decode stage may not see the name database beside it.
#include "linker/NameLinker.h"
