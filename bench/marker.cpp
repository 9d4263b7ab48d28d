// The program the launch benchmark starts: it creates the file named by its argument, writes its process
// id into it and exits. Nothing but the C library, so that what is timed is the starting and not the
// program.

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const int fd = open(argv[1], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return 1;
    char pid[32];
    const int n = std::snprintf(pid, sizeof pid, "%ld\n", static_cast<long>(getpid()));
    const int ok = n > 0 && write(fd, pid, static_cast<size_t>(n)) == n;
    return close(fd) == 0 && ok ? 0 : 1;
}
