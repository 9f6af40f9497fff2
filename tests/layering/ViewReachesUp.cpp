// Must not compile: the view server knows nothing of the command line that starts it.
#include "app/Options.h"
