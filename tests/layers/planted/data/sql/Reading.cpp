// A source of the data layer above its base that shows a box itself: the check must refuse it.
#include "Dialogs.h"
