#include "Settings.h"
// Implemented with the settings file reader and writer.
