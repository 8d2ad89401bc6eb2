#include "CatalogSetup.h"
