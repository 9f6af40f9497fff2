// Must not compile: the image formats know nothing of the write stage that uses them.
#include "output/WriteStage.h"
