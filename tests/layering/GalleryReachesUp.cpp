// Must not compile: the gallery page knows nothing of the server that may serve it.
#include "view/ViewServer.h"
