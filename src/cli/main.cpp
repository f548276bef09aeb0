// tunefold-cli answers --version on its own and hands every other command to the commands'
// module, loaded only then: the version answers without Qt, a codec library or the C++ library
// being loaded.
#include "core/ProgramName.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// The commands' module: beside the executable in the build tree, in the program's library
// folder once installed. The executable needs no library but the C library's.
void* loadCommands(const char*& error)
{
    static char folder[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", folder, sizeof folder - 1);
    if (length <= 0) {
        error = "the executable's folder is unknown";
        return nullptr;
    }
    folder[length] = '\0';
    if (char* slash = std::strrchr(folder, '/'))
        *slash = '\0';
    const char* const places[] = {"", "/" TF_CLI_MODULE_FROM_BINDIR};
    for (const char* place : places) {
        char path[PATH_MAX];
        if (std::snprintf(path, sizeof path, "%s%s/%s", folder, place, TF_CLI_MODULE_NAME) >=
                int(sizeof path) ||
            ::access(path, F_OK) != 0)
            continue;
        if (void* module = ::dlopen(path, RTLD_NOW | RTLD_LOCAL))
            return module;
        error = ::dlerror();
        return nullptr;
    }
    error = "cannot find " TF_CLI_MODULE_NAME;
    return nullptr;
}

// A standard stream the caller closed (cmd 0<&-) gets /dev/null opened the other way round, so
// that the next descriptor the program opens (an event notifier, a file to convert) cannot take
// its number, and every use of the closed stream fails with the system's "Bad file descriptor",
// which the program reports as it reports any stream that cannot be read or written.
void holdClosedStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is fd: those below it are open by now.
        const int held = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY));
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

// The version on standard output: 0, or 1 with the system's reason when it cannot be written;
// 141 without a word when the reader of a pipe has gone.
int showVersion()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::fputs(TUNEFOLD_PROGRAM_TITLE "\n", stdout);
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    if (errno == EPIPE)
        return 141;
    std::fprintf(stderr, "tunefold-cli: standard output cannot be written: %s\n", std::strerror(errno));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    holdClosedStandardStreams();
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return showVersion();
    const char* error = nullptr;
    void* commands = loadCommands(error);
    using Run = int (*)(int, char**);
    const auto run = commands ? reinterpret_cast<Run>(::dlsym(commands, "tunefold_cli_run")) : nullptr;
    if (!run) {
        std::fprintf(stderr, "tunefold-cli: the program's commands cannot be loaded: %s\n",
                     commands ? ::dlerror() : error);
        return 1;
    }
    return run(argc, argv);
}
