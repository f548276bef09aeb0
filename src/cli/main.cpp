// tunefold-cli answers --version on its own and hands every other command to the commands'
// module, loaded only then: the version answers without Qt, a codec library or the C++ library
// being loaded.
#include "core/ProgramName.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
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

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs(TUNEFOLD_PROGRAM_TITLE "\n", stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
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
