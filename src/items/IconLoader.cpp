#include "items/IconLoader.h"
