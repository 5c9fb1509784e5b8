// tarselctl: the command-line front end.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: tarselctl COMMAND [options]");
        return 0;
    }
    std::fputs("tarselctl: no command given (try --help)\n", stderr);
    return 2;
}
