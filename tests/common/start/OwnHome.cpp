// Linked into every test program: the tests run in a home of their own. tests/CMakeLists.txt
// gives each test program NORIX_HOME, HOME and XDG_DATA_HOME under the build folder, so that
// no test reads or writes the user's program folder (~/.local/share/norix: the database, the
// log) or anything else of the user's. A test program started without them (by hand, or by a
// script that dropped them) stops before its first test and says why, instead of working in
// the user's folders.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

std::string variable(const char *name)
{
    const char *v = std::getenv(name);
    return v ? v : "";
}

// The path with links resolved, or as given when it does not exist yet.
std::string resolved(const std::string &path)
{
    char buf[PATH_MAX];
    return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

struct OwnHome {
    OwnHome()
    {
        const passwd *pw = ::getpwuid(::getuid());
        const std::string home = pw && pw->pw_dir ? resolved(pw->pw_dir) : std::string();
        const std::string data = home + "/.local/share";
        const char *why = nullptr;
        if (variable("NORIX_HOME").empty())
            why = "NORIX_HOME is not set";
        else if (resolved(variable("NORIX_HOME")) == data + "/norix")
            why = "NORIX_HOME is the user's program folder";
        else if (variable("HOME").empty() || resolved(variable("HOME")) == home)
            why = "HOME is not set or is the user's home folder";
        else if (variable("XDG_DATA_HOME").empty() || resolved(variable("XDG_DATA_HOME")) == data)
            why = "XDG_DATA_HOME is not set or is the user's data folder";
        if (!why)
            return;
        std::fprintf(stderr,
                     "Refused: %s. A test never works in the user's program folder (%s/norix). Run the tests "
                     "with ctest (scripts/test.sh), which gives every test program NORIX_HOME, HOME and "
                     "XDG_DATA_HOME of its own under the build folder, or set those three yourself.\n",
                     why, data.c_str());
        std::_Exit(1);
    }
} check;

} // namespace
