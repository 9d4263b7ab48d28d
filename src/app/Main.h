#pragma once

// The program: one instance per user and display, the settings read, the first window shown.
int Main(int argc, char** argv);

// Whether there is an X display to try (or another window system was asked for); when not, a
// one-line reason for the user. A display that cannot be reached is found out when connecting.
bool displayAvailable(const char* display, const char* platform, const char** reason);
