/*
 * Keeps the emulated devices and stands in for the HID system. Enumerate lists the interfaces of
 * plugged devices, and Open hands out channels whose feature calls and reads reach the device
 * under the hub's mutex. Hotplug monitors receive arrival and removal notices. Plugs, unplugs,
 * button presses, settings and armed faults arrive through Control. Every report is written to the
 * wire log, may be altered by a live fault, and counts toward waiting faults. Device memory,
 * plugged flags and faults persist as text files in the state folder, rewritten only when their
 * text changes; devices come in through AddDevice or LoadFolder.
 */
#include "sim/SimHub.h"

#include <dirent.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <sstream>

#include "core/device/transport/ReportDescriptor.h"
#include "core/platform/Clock.h"
#include "core/platform/Folders.h"
#include "core/platform/Log.h"
#include "core/platform/SafeWrite.h"
#include "sim/KbSwitchEmulator.h"
#include "sim/PadEmulator.h"
#include "sim/PirnEmulator.h"
#include "sim/TolmEmulator.h"
#include "sim/VeskEmulator.h"

namespace tarsel::sim {

using device::DeviceChange;
using device::HidChannel;
using device::HidInterfaceDesc;

const char* FaultName(FaultKind k) {
    switch (k) {
        case FaultKind::kNoAnswer:
            return "noanswer";
        case FaultKind::kShort:
            return "short";
        case FaultKind::kWrong:
            return "wrong";
        case FaultKind::kUnplug:
            return "unplug";
    }
    return "?";
}

// Accepts exactly the words FaultName gives, so control commands and the hub file use the same
// names. Any other word leaves *out unchanged.
bool ParseFaultKind(const std::string& t, FaultKind* out) {
    for (FaultKind k : {FaultKind::kNoAnswer, FaultKind::kShort, FaultKind::kWrong, FaultKind::kUnplug})
        if (t == FaultName(k)) return *out = k, true;
    return false;
}

// Example: a short fault on pad with count 3 and after 5 gives "fault pad short 3 after 5", the
// line LoadHub reads back; "after" is left out once nothing remains to pass.
std::string FaultLine(const Fault& f) {
    std::string s = "fault " + f.device + " " + FaultName(f.kind) + " " + std::to_string(f.count);
    if (f.after > 0) s += " after " + std::to_string(f.after);
    return s;
}

namespace {
// Raises the eventfd counter so the descriptor polls readable. Drain reads it back to zero,
// because none of the hub's eventfds uses semaphore mode.
void Signal(int fd) {
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}
void Drain(int fd) {
    uint64_t v;
    [[maybe_unused]] ssize_t n = ::read(fd, &v, sizeof v);
}
}  // namespace

// An open emulated interface. Input reports queue here (every open channel of an interface gets
// every report, as every open hidraw descriptor does); the eventfd is readable while the queue is
// not empty or the channel is dead.
struct SimHub::Channel final : public HidChannel {
    // The shared pointer keeps the hub alive while any channel is open, which the destructor needs
    // in order to call back into it.
    std::shared_ptr<SimHub> hub;
    std::string id;
    int iface = 0;
    // The entry's generation when the channel was opened. An unplug raises the entry's generation,
    // so this channel stays refused even after the device is plugged back.
    uint64_t generation = 0;
    // Set by an unplug. The eventfd is then left readable, so a waiting reader wakes and gets
    // -ENODEV once the queue is empty.
    bool dead = false;
    int fd = -1;
    std::deque<std::vector<uint8_t>> queue;

    // Unregisters under the hub lock before the eventfd closes, so no report can be pushed to or
    // signalled on a closed descriptor.
    ~Channel() override {
        hub->ChannelClosed(this);
        ::close(fd);
    }
    int SetFeature(const uint8_t* buf, size_t len) override {
        return hub->ChannelSetFeature(*this, buf, len);
    }
    int GetFeature(uint8_t* buf, size_t len) override { return hub->ChannelGetFeature(*this, buf, len); }
    int GetInputReport(uint8_t*, size_t) override { return -EPIPE; }  // no emulator answers it
    int PollFd() const override { return fd; }
    int Read(uint8_t* buf, size_t len) override { return hub->ChannelRead(*this, buf, len); }
};

struct SimHub::Monitor final : public device::HotplugMonitor {
    std::shared_ptr<SimHub> hub;
    int fd = -1;
    std::deque<DeviceChange> queue;
    ~Monitor() override {
        hub->MonitorClosed(this);
        ::close(fd);
    }
    int Fd() const override { return fd; }
    // The free function is named in full because the member Drain hides it here. The counter is
    // reset after the queue is emptied under the lock, so a change queued later raises it again.
    std::vector<DeviceChange> Drain() override {
        std::lock_guard lock(hub->m_mutex);
        std::vector<DeviceChange> out(queue.begin(), queue.end());
        queue.clear();
        tarsel::sim::Drain(fd);
        return out;
    }
};

// With no state folder nothing is read or written and the wire log stays closed. Otherwise the
// folder is created with owner-only permissions if it is missing.
SimHub::SimHub(std::string stateDir) : m_dir(stateDir.empty() ? "" : platform::WithSlash(stateDir)) {
    if (m_dir.empty()) return;
    ::mkdir(m_dir.c_str(), 0700);
    // What a killed process left of its state saves (never of a save running in another one).
    platform::RemoveStaleTemporaries(m_dir + "hub.state");
    // Opened for appending, so the lines of earlier runs are kept.
    m_wire = std::fopen(WireLogPath().c_str(), "a");
    if (!m_wire) app::Log("sim: cannot open %s", WireLogPath().c_str());
}

SimHub::~SimHub() {
    if (m_wire) std::fclose(m_wire);
}

std::string SimHub::WireLogPath() const { return m_dir.empty() ? "" : m_dir + "wire.log"; }

std::string SimHub::StatePath(const SimDevice& d) const {
    char buf[64];
    // Example: id pirn with 258a:0049 gives "pirn-258a-0049.state". The identity is part of the
    // name, so a device with another vid or pid never takes over the file.
    std::snprintf(buf, sizeof buf, "%s-%04x-%04x.state", d.Id().c_str(), d.Vid(), d.Pid());
    return m_dir + buf;
}

// The state files are rewritten only when their text changes, and without waiting for the disk:
// most reports change nothing, and a report must not stall on a flush (the host's timing around
// the device would no longer be the device's). A lost last write only loses emulated memory.
void SimHub::SaveDevice(Entry& e) {
    if (m_dir.empty()) return;
    std::string s = e.dev->SaveState();
    // e.saved is set only after a successful write, so a failed write is tried again at the next
    // save.
    if (s == e.saved) return;
    if (platform::WriteReplacingUnsynced(StatePath(*e.dev), s.data(), s.size()).ok())
        e.saved = std::move(s);
    else
        app::Log("sim: cannot save %s", StatePath(*e.dev).c_str());
}

void SimHub::SaveHub() {
    if (m_dir.empty()) return;
    std::ostringstream o;
    // Every added device gets a plugged line, and every fault is written.
    for (const Entry& e : m_entries) o << "plugged " << e.dev->Id() << " " << (e.plugged ? 1 : 0) << "\n";
    for (const Fault& f : m_faults) o << FaultLine(f) << "\n";
    // Lines of emulators not added yet (the hub is being built one emulator at a time) stay.
    if (auto old = platform::ReadFile(m_dir + "hub.state")) {
        std::istringstream in(*old);
        for (std::string line; std::getline(in, line);) {
            std::istringstream w(line);
            std::string word, id;
            // Lines of devices already added are dropped here because the lines written above
            // replace them.
            if ((w >> word >> id) && (word == "plugged" || word == "fault") && !FindEntry(id))
                o << line << "\n";
        }
    }
    std::string s = o.str();
    if (s == m_hubSaved) return;
    if (platform::WriteReplacingUnsynced(m_dir + "hub.state", s.data(), s.size()).ok())
        m_hubSaved = std::move(s);
}

void SimHub::LoadHub() {
    if (m_dir.empty()) return;
    auto text = platform::ReadFile(m_dir + "hub.state");
    if (!text) return;
    // m_hubSaved takes the file text, so SaveHub does not rewrite an unchanged file.
    m_hubSaved = *text;
    std::istringstream in(*text);
    std::string word, id, kind;
    // Faults are rebuilt from the file at each call, and AddDevice calls once per device. A fault
    // whose device is not added yet is left out of memory here, but SaveHub keeps its line in the
    // file.
    m_faults.clear();
    while (in >> word) {
        if (word == "plugged") {
            int on = 1;
            in >> id >> on;
            // A plugged line of a device not added yet is skipped; the flag is applied when that
            // device is added and this runs again.
            if (Entry* e = FindEntry(id)) e->plugged = on != 0;
        } else if (word == "fault") {
            Fault f;
            std::string line, afterWord;
            std::getline(in, line);
            std::istringstream fields(line);
            fields >> f.device >> kind >> f.count;
            // A word after the count other than "after", or "after" without a number, drops the
            // whole fault; "fault pad wrong 2 later", for example, is ignored.
            if (fields >> afterWord && (afterWord != "after" || !(fields >> f.after))) continue;
            // Only well-formed faults on known devices are kept: a count of at least 1 and an
            // after that is not negative.
            if (ParseFaultKind(kind, &f.kind) && f.count > 0 && f.after >= 0 && FindEntry(f.device))
                m_faults.push_back(f);
        } else {
            std::string rest;
            // Unknown words skip the rest of their line.
            std::getline(in, rest);
        }
    }
}

void SimHub::AddDevice(std::unique_ptr<SimDevice> dev, bool plugged) {
    std::lock_guard lock(m_mutex);
    std::string saved;  // the file's text when the device took it whole
    if (!m_dir.empty()) {
        std::string path = StatePath(*dev);
        platform::RemoveStaleTemporaries(path);
        if (auto text = platform::ReadFile(path)) {
            std::string err;
            // The factory state and variant are taken before loading, so a file of another variant
            // can be undone by loading the factory text back.
            std::string fresh = dev->SaveState(), variant = dev->Variant();
            bool loaded = dev->LoadState(*text, &err);
            // A file that loads but changes Variant() from the factory one is reverted and treated
            // like an unreadable file.
            if (loaded && dev->Variant() != variant) {
                std::string why = "saved for another variant (" + dev->Variant() + ")";
                dev->LoadState(fresh, &err);
                err = why;
                loaded = false;
            }
            if (!loaded) {
                app::Log("sim: %s: %s; starting from the factory state", path.c_str(), err.c_str());
                // The rejected file is set aside as .bad, so the factory state that SaveDevice
                // writes below does not destroy it.
                std::rename(path.c_str(), (path + ".bad").c_str());
            } else {
                saved = *text;
            }
        }
    }
    // saved stays empty unless the file was taken whole, which makes SaveDevice write the current
    // state out right away.
    m_entries.push_back({std::move(dev), plugged, 0, std::move(saved)});
    // LoadHub runs after the push so that the saved plugged flag and faults of this device apply.
    // Then both files are brought in line with memory.
    LoadHub();
    SaveDevice(m_entries.back());
    SaveHub();
}

bool SimHub::LoadFolder(std::string* err) {
    if (m_dir.empty()) return *err = "no state folder", false;
    DIR* dir = ::opendir(m_dir.c_str());
    if (!dir) return *err = "cannot read " + m_dir, false;
    std::vector<std::string> files;
    while (dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        // Only names longer than six characters that end in .state qualify, except the hub's own
        // file; a bare ".state" is skipped.
        if (n.size() > 6 && n.compare(n.size() - 6, 6, ".state") == 0 && n != "hub.state") files.push_back(n);
    }
    ::closedir(dir);
    // Sorting makes the entry order, and with it the default device of control commands (the first
    // entry), follow the file names.
    std::sort(files.begin(), files.end());
    for (const std::string& n : files) {
        auto text = platform::ReadFile(m_dir + n);
        if (!text) continue;
        std::unique_ptr<SimDevice> dev;
        // The emulator is chosen by the kind line that opens the file. A file of an unknown kind
        // is skipped without a message.
        if (text->rfind("kind=vesk", 0) == 0) dev = std::make_unique<VeskEmulator>();
        if (text->rfind("kind=kbsw", 0) == 0) dev = std::make_unique<KbSwitchEmulator>();
        if (text->rfind("kind=tolm", 0) == 0) dev = std::make_unique<TolmEmulator>();
        if (text->rfind("kind=pirn", 0) == 0) dev = std::make_unique<PirnEmulator>();
        if (text->rfind("kind=pad", 0) == 0) dev = std::make_unique<PadEmulator>();
        if (dev) {
            std::string e;
            // Unlike AddDevice, a file that does not load is only logged: it is not renamed, and
            // its device is left out.
            if (!dev->LoadState(*text, &e)) {
                app::Log("sim: %s: %s", n.c_str(), e.c_str());
                continue;
            }
            std::lock_guard lock(m_mutex);
            // Devices from the folder start plugged; LoadHub below then applies the saved plugged
            // flags and faults.
            m_entries.push_back({std::move(dev), true, 0, *text});
        }
    }
    std::lock_guard lock(m_mutex);
    LoadHub();
    if (m_entries.empty()) return *err = "no emulated device in " + m_dir, false;
    return true;
}

SimHub::Entry* SimHub::FindEntry(const std::string& id) {
    for (Entry& e : m_entries)
        if (e.dev->Id() == id) return &e;
    return nullptr;
}

// Takes no lock itself, just as FindEntry takes none; every caller shown holds the mutex.
SimDevice* SimHub::FindLocked(const std::string& id) {
    Entry* e = FindEntry(id);
    return e ? e->dev.get() : nullptr;
}

std::string SimHub::DefaultId() {
    std::lock_guard lock(m_mutex);
    return m_entries.empty() ? "" : m_entries.front().dev->Id();
}

bool SimHub::IsPlugged(const std::string& id) {
    std::lock_guard lock(m_mutex);
    Entry* e = FindEntry(id);
    return e && e->plugged;
}

// Writes one line per report: the local time to the millisecond, the direction, the device id with
// the label chosen by the report's first byte, then every byte in hex, as in "H>D pirn/matrix 09
// …".
void SimHub::Wire(const char* dir, const SimDevice& d, int iface, const uint8_t* buf, size_t len) {
    if (!m_wire) return;
    platform::LocalTime t = platform::GetClock().Local();
    std::string label = d.Id() + "/" + d.ReportLabel(iface, len ? buf[0] : 0);
    std::fprintf(m_wire, "%02d:%02d:%02d.%03d %s %s", t.hour, t.minute, t.second, t.millisecond, dir,
                 label.c_str());
    for (size_t i = 0; i < len; ++i) std::fprintf(m_wire, " %02x", buf[i]);
    std::fputc('\n', m_wire);
    // Flushed after each line, so the log can be followed while the program runs.
    std::fflush(m_wire);
}

void SimHub::Note(const std::string& text) {
    if (!m_wire) return;
    platform::LocalTime t = platform::GetClock().Local();
    std::fprintf(m_wire, "%02d:%02d:%02d.%03d %s\n", t.hour, t.minute, t.second, t.millisecond, text.c_str());
    std::fflush(m_wire);
}

std::vector<HidInterfaceDesc> SimHub::Enumerate() {
    std::lock_guard lock(m_mutex);
    std::vector<HidInterfaceDesc> out;
    for (const Entry& e : m_entries) {
        if (!e.plugged) continue;
        for (const SimInterface& i : e.dev->Interfaces()) {
            HidInterfaceDesc d;
            // The path form sim:<id>/<interface number> is what Open parses back.
            d.path = "sim:" + e.dev->Id() + "/" + std::to_string(i.number);
            d.vid = e.dev->Vid();
            d.pid = e.dev->Pid();
            d.interfaceNumber = i.number;
            d.name = device::MakeInterfaceName(d.vid, d.pid, i.number, "sim-" + e.dev->Id());
            d.product = e.dev->Product();
            // The collections come from parsing the emulator's own report descriptor, just as for
            // a real device.
            device::DescriptorParseResult r = device::ParseReportDescriptor(i.descriptor);
            d.collections = std::move(r.collections);
            d.usesReportIds = r.usesReportIds;
            out.push_back(std::move(d));
        }
    }
    return out;
}

std::unique_ptr<HidChannel> SimHub::Open(const HidInterfaceDesc& iface, int* err) {
    std::lock_guard lock(m_mutex);
    const std::string prefix = "sim:";
    // rfind finds the last slash, and the id is everything between the prefix and that slash;
    // sim:pirn/1, for example, opens interface 1 of pirn.
    size_t slash = iface.path.rfind('/');
    if (iface.path.compare(0, prefix.size(), prefix) != 0 || slash == std::string::npos)
        return *err = ENOENT, nullptr;
    std::string id = iface.path.substr(prefix.size(), slash - prefix.size());
    Entry* e = FindEntry(id);
    // ENODEV answers an unknown or unplugged device; ENOENT answers a path that is not a sim path.
    if (!e || !e->plugged) return *err = ENODEV, nullptr;
    auto ch = std::make_unique<Channel>();
    ch->hub = shared_from_this();
    ch->id = id;
    ch->iface = std::atoi(iface.path.c_str() + slash + 1);
    ch->generation = e->generation;
    // Nonblocking, because ChannelRead drains the eventfd even when nothing was signalled and must
    // not wait there.
    ch->fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (ch->fd < 0) return *err = errno, nullptr;
    // Registered as a raw pointer, which the Channel destructor removes again.
    m_channels.push_back(ch.get());
    return ch;
}

void SimHub::ChannelClosed(Channel* ch) {
    std::lock_guard lock(m_mutex);
    m_channels.erase(std::remove(m_channels.begin(), m_channels.end(), ch), m_channels.end());
}

void SimHub::MonitorClosed(Monitor* m) {
    std::lock_guard lock(m_mutex);
    m_monitors.erase(std::remove(m_monitors.begin(), m_monitors.end(), m), m_monitors.end());
}

// Only live faults (after 0) of that device and kind are taken. One use spends one count and
// removes the fault at zero. The use is then noted in the wire log, and the hub file is saved.
bool SimHub::TakeFault(const std::string& id, FaultKind k) {
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (it->device != id || it->kind != k || it->after > 0) continue;
        if (--it->count <= 0) m_faults.erase(it);
        Note(std::string("!! ") + id + " " + FaultName(k));
        SaveHub();
        return true;
    }
    return false;
}

// Called once per report of the device, after the faults of that report were taken: brings the
// waiting faults one report closer to being live and counts down the first live unplug fault.
void SimHub::CountReport(Entry& e) {
    bool changed = false, unplugCounted = false, unplug = false;
    for (auto it = m_faults.begin(); it != m_faults.end();) {
        if (it->device != e.dev->Id()) {
            ++it;
        } else if (it->after > 0) {
            --it->after;
            changed = true;
            ++it;
        } else if (it->kind != FaultKind::kUnplug || unplugCounted) {
            ++it;
        } else {
            unplugCounted = changed = true;
            if (--it->count > 0) {
                ++it;
            } else {
                it = m_faults.erase(it);
                unplug = true;
            }
        }
    }
    // The unplug happens after the loop, once the device has already handled the current report.
    if (unplug) {
        Note("!! " + e.dev->Id() + " unplug");
        DoUnplug(e);
    }
    if (changed) SaveHub();
}

int SimHub::ChannelSetFeature(Channel& ch, const uint8_t* buf, size_t len) {
    std::lock_guard lock(m_mutex);
    Entry* e = FindEntry(ch.id);
    // A channel opened before an unplug fails even after a replug, because its generation no
    // longer matches.
    if (!e || !e->plugged || ch.dead || e->generation != ch.generation) return -ENODEV;
    // Logged before any fault is taken, so the wire log also shows writes the device never
    // received.
    Wire("H>D", *e->dev, ch.iface, buf, len);
    // A noanswer fault replaces the device's answer with a timeout but still counts as a report.
    if (TakeFault(ch.id, FaultKind::kNoAnswer)) {
        CountReport(*e);
        return -ETIMEDOUT;
    }
    int r = e->dev->SetFeature(ch.iface, buf, len);
    // Only accepted writes are saved; a refused one leaves memory as it was.
    if (r < 0)
        Note("!! " + ch.id + " refused the report");
    else
        SaveDevice(*e);
    CountReport(*e);
    return r;
}

int SimHub::ChannelGetFeature(Channel& ch, uint8_t* buf, size_t len) {
    std::lock_guard lock(m_mutex);
    Entry* e = FindEntry(ch.id);
    if (!e || !e->plugged || ch.dead || e->generation != ch.generation) return -ENODEV;
    if (TakeFault(ch.id, FaultKind::kNoAnswer)) {
        CountReport(*e);
        return -ETIMEDOUT;
    }
    // buf[0] carries the wanted report id in, and the device fills the rest.
    int r = e->dev->GetFeature(ch.iface, buf, len);
    if (r < 0) {
        Note("!! " + ch.id + " refused the request for report " + std::to_string(len ? buf[0] : 0));
        CountReport(*e);
        return r;
    }
    // At most one of short or wrong applies per read. Short halves the answer and zeroes
    // everything from the cut to the end of the buffer; for example, a 27-byte answer returns 13,
    // with bytes 13 to 26 set to 0.
    if (TakeFault(ch.id, FaultKind::kShort)) {
        size_t cut = static_cast<size_t>(r) / 2;
        std::memset(buf + cut, 0, len - cut);
        r = static_cast<int>(cut);
    } else if (TakeFault(ch.id, FaultKind::kWrong)) {
        // Every byte except the report id is inverted, so the host still sees which report it got.
        for (size_t i = 1; i < static_cast<size_t>(r); ++i) buf[i] ^= 0xFF;
    }
    // The D>H line shows the answer as the fault left it.
    Wire("D>H", *e->dev, ch.iface, buf, static_cast<size_t>(r));
    CountReport(*e);
    return r;
}

int SimHub::ChannelRead(Channel& ch, uint8_t* buf, size_t len) {
    std::lock_guard lock(m_mutex);
    // Once the queue is empty, a dead channel answers -ENODEV. A live one resets its eventfd and
    // answers -EAGAIN, so a read without a report never blocks.
    if (ch.queue.empty()) {
        if (ch.dead) return -ENODEV;
        Drain(ch.fd);
        return -EAGAIN;
    }
    std::vector<uint8_t> r = std::move(ch.queue.front());
    ch.queue.pop_front();
    // A dead channel's eventfd is never drained, so its reader keeps waking until it reads
    // -ENODEV.
    if (ch.queue.empty() && !ch.dead) Drain(ch.fd);
    // A report longer than the buffer is cut to len, and the rest of it is lost.
    size_t n = std::min(len, r.size());
    std::memcpy(buf, r.data(), n);
    return static_cast<int>(n);
}

void SimHub::Announce(Entry& e, uint32_t kind) {
    // One notice per interface, named as Enumerate names it, goes to every open monitor.
    for (const SimInterface& i : e.dev->Interfaces()) {
        DeviceChange c{kind,
                       device::MakeInterfaceName(e.dev->Vid(), e.dev->Pid(), i.number, "sim-" + e.dev->Id())};
        for (Monitor* m : m_monitors) {
            m->queue.push_back(c);
            Signal(m->fd);
        }
    }
}

void SimHub::DoUnplug(Entry& e) {
    if (!e.plugged) return;
    e.plugged = false;
    // Raising the generation invalidates every channel opened so far, and that includes channels
    // that would still be open when the device is plugged again.
    ++e.generation;
    for (Channel* ch : m_channels) {
        if (ch->id != e.dev->Id()) continue;
        ch->dead = true;
        Signal(ch->fd);
    }
    Note("-- " + e.dev->Id() + " unplugged");
    Announce(e, device::kDbtDeviceRemoveComplete);
    SaveHub();
}

void SimHub::DoPlug(Entry& e) {
    // Plugging back does not revive old channels; the host must open new ones.
    if (e.plugged) return;
    e.plugged = true;
    Note("-- " + e.dev->Id() + " plugged");
    Announce(e, device::kDbtDeviceArrival);
    SaveHub();
}

bool SimHub::Plug(const std::string& id, std::string* err) {
    std::lock_guard lock(m_mutex);
    Entry* e = FindEntry(id);
    if (!e) return *err = "no emulated device \"" + id + "\"", false;
    DoPlug(*e);
    return true;
}

bool SimHub::Unplug(const std::string& id, std::string* err) {
    std::lock_guard lock(m_mutex);
    Entry* e = FindEntry(id);
    if (!e) return *err = "no emulated device \"" + id + "\"", false;
    DoUnplug(*e);
    return true;
}

bool SimHub::Press(const std::string& id, const std::string& button, std::string* err) {
    std::lock_guard lock(m_mutex);
    Entry* e = FindEntry(id);
    if (!e) return *err = "no emulated device \"" + id + "\"", false;
    if (!e->plugged) return *err = id + " is unplugged", false;
    std::vector<SimInput> inputs;
    if (!e->dev->Press(button, &inputs, err)) return false;
    Note("-- " + id + " button " + button);
    // Saved before any report is delivered, because the press already changed the device's memory.
    SaveDevice(*e);
    for (const SimInput& in : inputs) {
        if (!e->plugged) break;  // an unplug fault may strike between reports
        Wire("D>H", *e->dev, in.iface, in.bytes.data(), in.bytes.size());
        // Every open channel of the interface gets its own copy of the report.
        for (Channel* ch : m_channels) {
            if (ch->id != id || ch->iface != in.iface || ch->dead) continue;
            ch->queue.push_back(in.bytes);
            Signal(ch->fd);
        }
        // Each input report counts toward the faults, which is how an unplug fault can strike
        // between reports.
        CountReport(*e);
    }
    return true;
}

bool SimHub::Set(const std::string& id, const std::string& key, const std::string& value, std::string* err) {
    std::lock_guard lock(m_mutex);
    Entry* e = FindEntry(id);
    if (!e) return *err = "no emulated device \"" + id + "\"", false;
    if (!e->dev->Set(key, value, err)) return false;
    Note("-- " + id + " set " + key + " " + value);
    SaveDevice(*e);
    return true;
}

bool SimHub::AddFault(const Fault& f, std::string* err) {
    std::lock_guard lock(m_mutex);
    if (!FindEntry(f.device)) return *err = "no emulated device \"" + f.device + "\"", false;
    // These are the same bounds LoadHub checks, so the saved line of an armed fault is accepted
    // when the file is read back.
    if (f.count < 1) return *err = "the count must be 1 or more", false;
    if (f.after < 0) return *err = "the reports to pass must be 0 or more", false;
    m_faults.push_back(f);
    Note("!! " + f.device + " fault armed: " + FaultName(f.kind) + " " + std::to_string(f.count) +
         (f.after > 0 ? " after " + std::to_string(f.after) : std::string()));
    SaveHub();
    return true;
}

void SimHub::ClearFaults() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
    SaveHub();
}

std::string SimHub::Status() {
    std::lock_guard lock(m_mutex);
    std::string s;
    for (const Entry& e : m_entries) {
        s += e.dev->Id() + (e.plugged ? " plugged\n" : " unplugged\n");
        s += e.dev->Status();
    }
    for (const Fault& f : m_faults) s += FaultLine(f) + "\n";
    return s;
}

std::string SimHub::Show() {
    std::lock_guard lock(m_mutex);
    std::string s;
    char buf[160];
    for (const Entry& e : m_entries) {
        const SimDevice& d = *e.dev;
        std::snprintf(buf, sizeof buf, "%s %04x:%04x \"%s\" %s\n", d.Id().c_str(), d.Vid(), d.Pid(),
                      d.Product().c_str(), e.plugged ? "plugged" : "unplugged");
        s += buf;
        s += d.Status();
        for (const SimInterface& i : d.Interfaces()) {
            // Each descriptor is parsed again here to list the report lengths of every collection.
            const device::DescriptorParseResult r = device::ParseReportDescriptor(i.descriptor);
            for (const device::HidCaps& c : r.collections) {
                std::snprintf(
                    buf, sizeof buf, "interface %d (%s): page %04x usage %x input %d output %d feature %d\n",
                    i.number, i.label.c_str(), c.usagePage, c.usage, c.inputLen, c.outputLen, c.featureLen);
                s += buf;
            }
        }
        std::string buttons;
        for (const std::string& b : d.Buttons()) buttons += " " + b;
        if (!buttons.empty()) s += "buttons:" + buttons + "\n";
    }
    if (m_entries.empty()) s += "no emulated device\n";
    if (m_faults.empty()) s += "faults: none\n";
    for (const Fault& f : m_faults) s += FaultLine(f) + "\n";
    if (!m_dir.empty()) s += "state folder: " + m_dir + "\nwire log: " + WireLogPath() + "\n";
    return s;
}

std::unique_ptr<device::HotplugMonitor> SimHub::CreateHotplugMonitor() {
    auto m = std::make_unique<Monitor>();
    m->hub = shared_from_this();
    m->fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::lock_guard lock(m_mutex);
    // Registered under the lock, so Announce only ever sees a monitor whose eventfd exists.
    m_monitors.push_back(m.get());
    return m;
}

std::string SimHub::Control(const std::vector<std::string>& args, bool* ok) {
    *ok = false;
    std::string err;
    auto usage = [] {
        return std::string(
            "usage: plug [DEV] | unplug [DEV] | press BUTTON [DEV] | fault noanswer|short|wrong|unplug [N] "
            "[DEV] [after M] | fault clear | status | show");
    };
    if (args.empty()) return usage();
    const std::string& cmd = args[0];
    // The first entry's id, used by every command that leaves out the device.
    std::string dflt = DefaultId();
    // Any extra word makes status and show fall through to the usage text.
    if (cmd == "status" && args.size() == 1) return *ok = true, Status();
    if (cmd == "show" && args.size() == 1) return *ok = true, Show();
    if ((cmd == "plug" || cmd == "unplug") && args.size() <= 2) {
        std::string id = args.size() == 2 ? args[1] : dflt;
        // Plugging a plugged device, or unplugging an unplugged one, changes nothing but still
        // reports success.
        bool done = cmd == "plug" ? Plug(id, &err) : Unplug(id, &err);
        if (!done) return err;
        return *ok = true, id + (cmd == "plug" ? " plugged" : " unplugged");
    }
    if (cmd == "press" && (args.size() == 2 || args.size() == 3)) {
        std::string id = args.size() == 3 ? args[2] : dflt;
        if (!Press(id, args[1], &err)) return err;
        return *ok = true, id + " " + args[1] + " pressed";
    }
    // set KEY VALUE [DEV] passes the pair to the device's own Set, e.g. "set psd 5044 pad".
    if (cmd == "set" && (args.size() == 3 || args.size() == 4)) {
        std::string id = args.size() == 4 ? args[3] : dflt;
        if (!Set(id, args[1], args[2], &err)) return err;
        return *ok = true, id + " " + args[1] + " set to " + args[2];
    }
    // Checked before the general fault form, where "clear" would be an unknown kind.
    if (cmd == "fault" && args.size() == 2 && args[1] == "clear") {
        ClearFaults();
        return *ok = true, "faults cleared";
    }
    if (cmd == "fault" && args.size() >= 2 && args.size() <= 6) {
        Fault f;
        if (!ParseFaultKind(args[1], &f.kind))
            return "unknown fault \"" + args[1] + "\" (noanswer, short, wrong, unplug, clear)";
        f.device = dflt;
        auto number = [](const std::string& text, long* n) {
            char* end = nullptr;
            *n = std::strtol(text.c_str(), &end, 10);
            // The whole word must be a decimal number; "3x", for example, is not a count and
            // becomes the device name instead.
            return !text.empty() && *end == 0;
        };
        bool haveCount = false, haveDevice = false;
        // Count, device and "after M" may come in any order after the kind. Example: "fault short
        // 3 pad after 5" arms three short answers on pad once five reports have passed. Without a
        // count, the Fault's own default count is kept.
        for (size_t i = 2; i < args.size(); ++i) {
            long n = 0;
            if (args[i] == "after") {
                if (i + 1 >= args.size() || !number(args[i + 1], &n) || n < 0 || n > 1000000)
                    return "after takes the number of reports to pass, from 0 to 1000000";
                f.after = static_cast<int>(n);
                ++i;
            } else if (!haveCount && number(args[i], &n)) {
                if (n < 1 || n > 1000000) return "the count must be from 1 to 1000000";
                f.count = static_cast<int>(n);
                haveCount = true;
            } else if (!haveDevice) {
                f.device = args[i];
                haveDevice = true;
            } else {
                return usage();
            }
        }
        if (!AddFault(f, &err)) return err;
        return *ok = true, std::string("fault ") + FaultName(f.kind) + " " + std::to_string(f.count) +
                               (f.after > 0 ? " after " + std::to_string(f.after) : std::string()) +
                               " armed on " + f.device;
    }
    return usage();
}

}  // namespace tarsel::sim
