/*
 * Loads the *.desktop files of the application folders and matches running applications against
 * them. Load walks the folders in order and keeps the first readable file of each id. It parses
 * each file with ParseDesktopEntry, which reduces the Exec line to a program name through
 * ProgramOf. Find then looks up an ActiveApp by window class first and by program name second, in
 * load order.
 */
#include "core/platform/activeapp/DesktopEntries.h"

#include <dirent.h>

#include <cstdlib>
#include <set>

#include "core/platform/Folders.h"
#include "core/platform/Strings.h"
#include "core/platform/activeapp/ProcInfo.h"

namespace tarsel::platform {

namespace {

constexpr size_t kMaxEntryBytes = 64 * 1024;  // application entries are a few kilobytes
constexpr size_t kMaxEntries = 5000;

// Empty pieces are dropped, so "a::b:" gives {"a", "b"}.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep) {
            if (i > start) out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

// The program of an Exec line: the first word that is not an environment setting or "env".
std::string ProgramOf(const std::string& exec) {
    // Double quotes toggle grouping and are themselves removed; a space outside quotes ends a
    // word. Scanning stops once five words are collected.
    std::string word;
    bool quoted = false;
    std::vector<std::string> words;
    for (char c : exec) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ' ' && !quoted) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
        if (words.size() > 4) break;
    }
    if (!word.empty()) words.push_back(word);
    for (const std::string& w : words) {
        // Skips "env" and any word containing '=', then returns the path's last part. Example:
        // "env LANG=C /usr/bin/konsole -e" gives konsole. Returns empty when no word qualifies.
        if (w == "env" || w.find('=') != std::string::npos) continue;
        return LastPathPart(w);
    }
    return {};
}

}  // namespace

// Only keys after a [Desktop Entry] header count, and any other group header ends them. Keys match
// exactly, so localized keys such as Name[de] are ignored, and a repeated key overwrites the
// earlier one. On a false return, `out` may still be partly filled.
bool ParseDesktopEntry(const std::string& text, DesktopEntry& out) {
    bool inGroup = false, seen = false, hidden = false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        std::string_view line = Trim(std::string_view(text).substr(pos, nl - pos), kWhiteSpace);
        pos = nl + 1;
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            seen |= inGroup;
            continue;
        }
        if (!inGroup) continue;
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (key == "Name")
            out.name = value;
        else if (key == "Icon")
            out.icon = value;
        else if (key == "Exec")
            out.program = ProgramOf(std::string(value));
        else if (key == "StartupWMClass")
            out.wmClass = value;
        else if (key == "Hidden" && value == "true")
            hidden = true;
    }
    return seen && !hidden && !out.name.empty();
}

// With no folders given, the list starts with XDG_DATA_HOME if it is absolute, else
// HOME/.local/share, else /tmp/.local/share. Each absolute XDG_DATA_DIRS entry follows, and every
// folder gets applications/ appended. Given folders are used as they stand, so they need their own
// trailing slash.
DesktopEntries DesktopEntries::Load(const std::vector<std::string>& folders) {
    std::vector<std::string> dirs = folders;
    if (dirs.empty()) {
        const char* home = std::getenv("XDG_DATA_HOME");
        const char* h = std::getenv("HOME");
        dirs.push_back(home && *home == '/' ? WithSlash(home)
                                            : std::string(h && *h ? h : "/tmp") + "/.local/share/");
        const char* data = std::getenv("XDG_DATA_DIRS");
        // An unset or empty XDG_DATA_DIRS falls back to /usr/local/share:/usr/share; relative
        // entries are skipped.
        for (const std::string& d : Split(data && *data ? data : "/usr/local/share:/usr/share", ':'))
            if (!d.empty() && d.front() == '/') dirs.push_back(WithSlash(d));
        for (std::string& d : dirs) d += "applications/";
    }
    DesktopEntries all;
    std::set<std::string> ids;
    for (const std::string& dir : dirs) {
        DIR* d = ::opendir(dir.c_str());
        if (!d) continue;
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            // Needs a non-empty name before ".desktop", so a file named just ".desktop" is
            // skipped.
            if (name.size() <= 8 || name.compare(name.size() - 8, 8, ".desktop") != 0) continue;
            const std::string id = name.substr(0, name.size() - 8);
            // Once kMaxEntries entries have been accepted, no more files are read. Files that
            // cannot be read or exceed kMaxEntryBytes do not claim their id, so a later folder's
            // copy can still be used.
            if (ids.count(id) || all.m_entries.size() >= kMaxEntries) continue;
            std::string why;
            const std::optional<std::string> text = ReadFile(dir + name, &why);
            if (!text || text->size() > kMaxEntryBytes) continue;
            ids.insert(id);  // hidden entries hide later folders' entries of the same id too
            DesktopEntry entry;
            entry.id = id;
            // An entry that fails to parse or has no Name is dropped but keeps its id claimed,
            // like a hidden one.
            if (ParseDesktopEntry(*text, entry)) all.m_entries.push_back(std::move(entry));
        }
        ::closedir(d);
    }
    return all;
}

// Returns the first match in load order, so earlier folders win. StartupWMClass is checked across
// all entries before any id is compared.
const DesktopEntry* DesktopEntries::Find(const ActiveApp& app) const {
    if (!app.windowClass.empty()) {
        for (const DesktopEntry& e : m_entries)
            if (!e.wmClass.empty() && EqualsNoCase(e.wmClass, app.windowClass)) return &e;
        // Also matches the id's last dot-separated part, so org.kde.konsole matches the class
        // konsole.
        for (const DesktopEntry& e : m_entries) {
            // "org.kde.konsole" for the app_id org.kde.konsole, "firefox-esr" for class Firefox-esr.
            if (EqualsNoCase(e.id, app.windowClass)) return &e;
            const size_t dot = e.id.rfind('.');
            if (dot != std::string::npos && EqualsNoCase(e.id.substr(dot + 1), app.windowClass)) return &e;
        }
    }
    // Program names compare exactly, executable name before argv[0] name. The pointer refers into
    // m_entries.
    for (const std::string& program : {app.exeName, app.commandName})
        if (!program.empty())
            for (const DesktopEntry& e : m_entries)
                if (e.program == program) return &e;
    return nullptr;
}

}  // namespace tarsel::platform
