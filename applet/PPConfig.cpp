#include "PPConfig.h"
