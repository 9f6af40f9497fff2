/*
 * The single definition of the run's settings; the member initializers give every setting off
 * before ParseOptions runs.
 */
#include "app/OptionsRecord.h"

OptionsRecord Options;
