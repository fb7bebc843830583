#include "PPIrTouch.h"
