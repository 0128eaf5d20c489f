// Defines the identifiers the host library's header declares.
#include <initguid.h>

#include "kopa_hart_types.h"
