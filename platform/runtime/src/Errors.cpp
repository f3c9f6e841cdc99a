#include "runtime/Errors.h"
