#pragma once

// The program: one instance per user and display, the settings read, the first window shown.
int Main(int argc, char** argv);

// Whether an X display can be reached (or another window system was asked for); when not, a
// one-line reason for the user.
bool displayAvailable(const char* display, const char* platform, const char** reason);
