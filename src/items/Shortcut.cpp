#include "items/Shortcut.h"
