#include "PPDebug.h"
