// A catalog header that reaches up into the facade: the layer check refuses it.
#pragma once

#include "host/variant.hpp"
#include "shell/dd_data_model.hpp"
