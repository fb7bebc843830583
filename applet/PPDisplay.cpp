#include "PPDisplay.h"
