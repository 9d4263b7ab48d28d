#include "items/Module1Gui.h"
