#include "support/TestLog.h"
