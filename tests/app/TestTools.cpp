#include "TestTools.h"
