// Must not compile: the writers know nothing of the gallery that listens to them.
#include "gallery/Gallery.h"
