// The emulators' saved state files (<id>-<vid>-<pid>.state and hub.state) as a state folder holds
// them, and the control commands a running program takes on its socket. The input is the mouse
// state, then "\n--hub--\n", the hub state, then "\n--control--\n" and control commands, one per
// line, words separated by blanks.
#include <sstream>

#include "fuzz/FuzzSupport.h"
#include "sim/SimHub.h"
#include "sim/VeskEmulator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tarsel;
    fuzz::Prepare();
    fuzz::ClearScratch();
    auto [state, rest] = fuzz::Split(fuzz::Bytes(data, size), "\n--hub--\n");
    auto [hubState, control] = fuzz::Split(rest, "\n--control--\n");
    sim::VeskEmulator probe;
    std::string err;
    {
        sim::VeskEmulator direct;
        (void)direct.LoadState(std::string(state), &err);
        (void)direct.Status();
        (void)direct.SaveState();
    }
    char name[64];
    std::snprintf(name, sizeof name, "%s-%04x-%04x.state", probe.Id().c_str(), probe.Vid(), probe.Pid());
    fuzz::PutFile(name, state);
    fuzz::PutFile("hub.state", hubState);
    auto hub = std::make_shared<sim::SimHub>(fuzz::Scratch());
    hub->AddDevice(std::make_unique<sim::VeskEmulator>());
    std::istringstream lines{std::string(control)};
    int n = 0;
    for (std::string line; std::getline(lines, line) && n < 16; ++n) {
        std::istringstream words(line);
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        bool ok = false;
        (void)hub->Control(args, &ok);
    }
    return 0;
}
