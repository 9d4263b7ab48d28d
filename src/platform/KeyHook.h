#pragma once

// True while the Windows-key hook is installed; the status line then says so.
extern bool winKeyHookActive;
