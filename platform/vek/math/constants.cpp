#include "platform/vek/math/constants.h"
