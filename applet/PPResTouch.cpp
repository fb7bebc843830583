#include "PPResTouch.h"
