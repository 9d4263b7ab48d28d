#include "platform/KeyHook.h"

bool winKeyHookActive = false;
