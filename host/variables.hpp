// Variable objects: the variable, its type descriptor, enumeration and
// bit-enumeration entries with their status and output classes, class flags and
// the admissible values of index variables (declared in host/host_members.def).
#pragma once

#include "host/interfaces.hpp"
