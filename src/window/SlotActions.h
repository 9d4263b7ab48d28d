#pragma once

// Connects what a slot's activation needs from above the slot registry: the message box for a target
// that cannot be found, and the master volume for the volume slots. Harmless to call again.
void connectSlotActions();
