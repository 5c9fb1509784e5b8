/*
 * Matches applications to profiles and reads and writes the app-links file. It provides wildcard
 * matching, the line-based text format with quoted words, and the store that loads, saves, checks
 * entries against the profile list and edits them. Load reads the file and runs AppLinks::Parse
 * into m_links. Add, Remove, SetDesktop and Reconcile change m_links in memory, and Save writes
 * the Serialise text through m_writer. Match tries title links, then class links, then exe links,
 * and the first link in the list wins. A file that cannot be read, or that does not parse and
 * cannot be renamed aside, sets m_keepOut; every Save then fails until Load runs again.
 */
#include "core/profiles/AppLinks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/platform/Folders.h"
#include "core/platform/Hooks.h"
#include "core/platform/Log.h"
#include "core/platform/NameCheck.h"
#include "core/platform/Strings.h"

namespace tarsel::profiles {

namespace {

// Titles are cut to this many bytes before matching.
constexpr size_t kMaxTitleBytes = 1024;  // a longer title is matched by its start
constexpr int kFileVersion = 1;

// Length of the UTF-8 character starting at s[i] (1 for a stray byte).
size_t CharLength(std::string_view s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC0 and up gives 2, 0xE0 and up gives 3, 0xF0 and up gives
    // 4, and ASCII or continuation bytes give 1. For "é" the lead byte is 0xC3, which gives 2. The
    // clamp keeps a sequence cut short at the end from stepping past the text.
    const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, s.size() - i);
}

bool HasWildcard(std::string_view p) { return p.find_first_of("*?") != std::string_view::npos; }

bool Matches(std::string_view pattern, std::string_view text) {
    // Empty text never matches, even the pattern "*".
    return !text.empty() && WildcardMatch(pattern, text);
}

std::string Quote(std::string_view s) {
    std::string q = "\"";
    for (char c : s) {
        // Only the quote and the backslash are escaped, which are exactly the two escapes Words
        // accepts when reading back.
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + '"';
}

std::string IdText(uint32_t id) {
    char b[16];
    // Prints at least six upper-case hex digits, so 0x0A1B2C stays as it is; larger ids print more
    // digits. 0 prints as 0x000000, which ParseId reads back as 0.
    std::snprintf(b, sizeof b, "0x%06X", id);
    return b;
}

// Splits one line into words: bare words end at a blank; quoted texts keep their blanks.
std::optional<std::vector<std::string>> Words(std::string_view line, std::string& why) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash at the end of the line, or before any character other than a
                    // quote or a backslash, rejects the line.
                    if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
                        why = "only \\\" and \\\\ may follow a backslash";
                        return std::nullopt;
                    }
                    c = line[i++];
                }
                w += c;
            }
            if (!closed) {
                why = "a quote is not closed";
                return std::nullopt;
            }
            // The text `"a b"x` is refused here; a closing quote must be followed by a blank or
            // the end of the line.
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                why = "a blank must follow a quoted text";
                return std::nullopt;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                if (line[i] == '"') {
                    why = "a quote inside a word";
                    return std::nullopt;
                }
                w += line[i++];
            }
        }
        // An empty quoted text "" gives an empty word, which the callers then reject as a name or
        // a pattern.
        words.push_back(std::move(w));
    }
    return words;
}

std::optional<uint32_t> ParseId(const std::string& w) {
    // A 0x or 0X prefix selects hex, and anything else is read as decimal. The length limit of 10
    // still admits "0xFFFFFFFF" and "4294967295".
    if (w.size() < 1 || w.size() > 10) return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long v =
        std::strtoul(w.c_str(), &end, w.rfind("0x", 0) == 0 || w.rfind("0X", 0) == 0 ? 16 : 10);
    // strtoul accepts a leading sign and wraps a negative value, so signs are refused here. The
    // upper bound matters where unsigned long is 64 bits wide.
    if (errno != 0 || *end != '\0' || end == w.c_str() || v > 0xFFFFFFFFul || w[0] == '-' || w[0] == '+')
        return std::nullopt;
    return static_cast<uint32_t>(v);
}

std::optional<std::string> CheckProfileName(const std::string& name) {
    if (name.empty()) return std::string("a profile name is empty");
    if (auto why = platform::CheckName(name, "Profile name")) return why;
    return std::nullopt;
}

}  // namespace

const char* LinkKindName(LinkKind kind) {
    switch (kind) {
        case LinkKind::kClass:
            return "class";
        case LinkKind::kTitle:
            return "title";
        case LinkKind::kExe:
        // Any value outside the three named kinds also prints as "exe".
        default:
            return "exe";
    }
}

std::optional<LinkKind> ParseLinkKind(std::string_view word) {
    if (word == "exe") return LinkKind::kExe;
    if (word == "class") return LinkKind::kClass;
    if (word == "title") return LinkKind::kTitle;
    return std::nullopt;
}

std::optional<std::string> CheckPattern(std::string_view pattern) {
    if (pattern.empty()) return std::string("a pattern must not be empty");
    if (pattern.size() > kMaxPatternBytes)
        return "a pattern holds at most " + std::to_string(kMaxPatternBytes) + " bytes";
    // If PrintableText changes the pattern, the pattern holds a control character or invalid
    // UTF-8, and the message shows its printable form.
    if (platform::PrintableText(pattern) != pattern)
        return "the pattern \"" + platform::PrintableText(pattern) +
               "\" holds a control character or is not UTF-8 text";
    return std::nullopt;
}

bool WildcardMatch(std::string_view pattern, std::string_view text) {
    // One pass with a single back-up point: linear in practice, never exponential.
    size_t p = 0, t = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            // '?' consumes a whole UTF-8 character, not a single byte.
            t += CharLength(text, t);
        } else if (p < pattern.size() && platform::AsciiLower(pattern[p]) == platform::AsciiLower(text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            starT += CharLength(text, starT);
            t = starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool LinkMatches(const AppLink& link, const platform::ActiveApp& app) {
    const std::string& pat = link.pattern;
    switch (link.kind) {
        case LinkKind::kExe:
            // A pattern with a '/' is matched against the whole executable path. Any other exe
            // pattern is tried against the file name and then the command name.
            if (pat.find('/') != std::string::npos) return Matches(pat, app.exe);
            return Matches(pat, app.exeName) || Matches(pat, app.commandName);
        case LinkKind::kClass:
            return Matches(pat, app.windowClass) || Matches(pat, app.instance);
        case LinkKind::kTitle: {
            const std::string_view title = std::string_view(app.title).substr(0, kMaxTitleBytes);
            if (title.empty()) return false;
            // A wildcard title pattern must match the whole title, so "*Firefox*" is needed to
            // find Firefox in the middle. A plain pattern is looked for anywhere in the title,
            // ignoring the case.
            if (HasWildcard(pat)) return WildcardMatch(pat, title);
            return platform::FindNoCase(title, pat) != std::string_view::npos;
        }
    }
    return false;
}

const AppLink* AppLinks::Match(const platform::ActiveApp& app) const {
    // An empty app never matches. Otherwise there are three passes over the list, one per kind, so
    // a title link later in the list still beats an earlier class link.
    if (app.Empty()) return nullptr;
    for (LinkKind kind : {LinkKind::kTitle, LinkKind::kClass, LinkKind::kExe})
        for (const AppLink& l : links)
            if (l.kind == kind && LinkMatches(l, app)) return &l;
    return nullptr;
}

bool AppLinks::AnyExeLink() const {
    // True as soon as one exe link is found; an empty list gives false.
    for (const AppLink& l : links)
        if (l.kind == LinkKind::kExe) return true;
    return false;
}

std::string AppLinks::Serialise() const {
    // Links are written in list order, because the first link of a kind wins when matching. The
    // desktop line is written only when HasDesktop is true.
    std::string s =
        "# Tarsel: profiles that follow the application in use. Written by the program; it may be\n"
        "# edited by hand while no Tarsel program runs. One entry per line:\n"
        "#   settle MILLISECONDS                 how long an application must stay in use\n"
        "#   desktop ID \"PROFILE\"                the profile when no link matches\n"
        "#   link ID \"PROFILE\" exe|class|title \"PATTERN\"\n"
        "# ID is the profile's identifier; 0 finds the profile by its name.\n";
    s += "version " + std::to_string(kFileVersion) + "\n";
    s += "settle " + std::to_string(settleMs) + "\n";
    if (HasDesktop()) s += "desktop " + IdText(desktopId) + " " + Quote(desktopName) + "\n";
    for (const AppLink& l : links)
        s += "link " + IdText(l.profileId) + " " + Quote(l.profileName) + " " + LinkKindName(l.kind) + " " +
             Quote(l.pattern) + "\n";
    return s;
}

// Reads line by line and stops at the first error, returning nothing partial. The line count
// includes blank and comment lines, so messages point at the right line. The version line is
// optional; it may appear once and must name kFileVersion. A missing settle line keeps
// kDefaultSettleMs.
std::optional<AppLinks> AppLinks::Parse(std::string_view text, std::string* why) {
    AppLinks out;
    int lineNo = 0;
    std::string reason;
    auto fail = [&](const std::string& r) -> std::optional<AppLinks> {
        if (why) *why = "line " + std::to_string(lineNo) + ": " + r;
        return std::nullopt;
    };
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    bool sawVersion = false, sawSettle = false;
    while (!text.empty()) {
        ++lineNo;
        const size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        // A trailing carriage return is dropped, so files with CRLF line ends parse too.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = platform::Trim(line);
        if (line.empty() || line.front() == '#') continue;
        const auto words = Words(line, reason);
        if (!words) return fail(reason);
        const std::vector<std::string>& w = *words;
        const std::string& verb = w[0];
        if (verb == "version") {
            if (w.size() != 2 || w[1] != std::to_string(kFileVersion) || sawVersion)
                return fail("this program reads version " + std::to_string(kFileVersion) + " only");
            sawVersion = true;
        } else if (verb == "settle") {
            // settle reuses ParseId, so "settle 0x3E8" reads as 1000.
            const auto ms = w.size() == 2 ? ParseId(w[1]) : std::nullopt;
            if (!ms || *ms > kMaxSettleMs || sawSettle)
                return fail("settle takes one number of milliseconds up to " + std::to_string(kMaxSettleMs));
            out.settleMs = *ms;
            sawSettle = true;
        } else if (verb == "desktop") {
            const auto id = w.size() == 3 ? ParseId(w[1]) : std::nullopt;
            // HasDesktop is already true after a first desktop line, even one with id 0, so a
            // second desktop line is refused.
            if (!id || out.HasDesktop())
                return fail("desktop takes an identifier and a quoted profile name, once");
            if (auto bad = CheckProfileName(w[2])) return fail(*bad);
            out.desktopId = *id;
            out.desktopName = w[2];
        } else if (verb == "link") {
            const auto id = w.size() == 5 ? ParseId(w[1]) : std::nullopt;
            if (!id)
                return fail(
                    "link takes an identifier, a quoted profile name, exe|class|title and a quoted pattern");
            if (auto bad = CheckProfileName(w[2])) return fail(*bad);
            const auto kind = ParseLinkKind(w[3]);
            if (!kind) return fail("\"" + platform::PrintableText(w[3]) + "\" is not exe, class or title");
            if (auto bad = CheckPattern(w[4])) return fail(*bad);
            if (out.links.size() >= kMaxAppLinks)
                return fail("more than " + std::to_string(kMaxAppLinks) + " links");
            // Duplicate links are accepted here; only Add refuses them.
            out.links.push_back({*id, w[2], *kind, w[4]});
        } else {
            return fail("unknown entry \"" + platform::PrintableText(verb) + "\"");
        }
    }
    return out;
}

// ---- the file ----

AppLinkStore::AppLinkStore(std::string folder)
    : m_folder(platform::WithSlash(std::move(folder))),
      m_writer(
          [](const std::string& p, const void* d, size_t n) { return platform::WriteReplacing(p, d, n); }) {}

bool AppLinkStore::Load() {
    // The state is reset first, so every return leaves either the parsed links or none.
    m_links = AppLinks{};
    m_keepOut = false;
    struct stat st {};
    // Only a missing file counts as "no links yet"; any other lstat failure goes on to the read,
    // which reports it.
    if (::lstat(Path().c_str(), &st) != 0 && errno == ENOENT) return true;  // no links yet
    platform::RemoveStaleTemporaries(Path());
    std::string why;
    const std::optional<std::string> text = platform::ReadFile(Path(), &why);
    if (!text) {
        app::Log("Follow: %s %s", Path().c_str(), why.c_str());
        platform::ShowMessage(
            "The application links " + Path() + " " + why + "; no profile follows an application.", "Error");
        // m_keepOut makes every later Save fail, so the existing file is not replaced.
        m_keepOut = true;  // what cannot be read is not replaced either
        return false;
    }
    const std::optional<AppLinks> parsed = AppLinks::Parse(*text, &why);
    if (!parsed) {
        KeepAside(why);
        return false;
    }
    m_links = *parsed;
    return true;
}

// On a successful rename the links stay empty, since Load reset them, and a later Save writes a
// fresh file at Path(). If the rename fails, m_error is set and m_keepOut blocks saving.
void AppLinkStore::KeepAside(const std::string& why) {
    const std::string aside = platform::AsideName(Path(), "bad");
    if (std::rename(Path().c_str(), aside.c_str()) != 0) {
        // It stays where it is; the links stay empty and saving is refused until it is mended.
        m_error = Path() + " does not parse (" + why + ") and cannot be renamed: " + std::strerror(errno);
        app::Log("Follow: %s", m_error.c_str());
        platform::ShowMessage("The application links " + Path() + " could not be read (" + why +
                                  "); the file is left as it is and no profile follows an application.",
                              "Error");
        m_keepOut = true;
        return;
    }
    app::Log("Follow: %s does not parse (%s); kept as %s", Path().c_str(), why.c_str(), aside.c_str());
    platform::ShowMessage("The application links " + Path() + " could not be read (" +
                              platform::PrintableText(why) + "); the file was kept as " + aside +
                              " and the links start empty.",
                          "Error");
}

bool AppLinkStore::Save() {
    m_error.clear();
    if (m_keepOut) {
        m_error = Path() + " could not be read and is kept as it is; mend or remove it first";
        return false;
    }
    // The configuration folder and its parents may not exist yet.
    for (size_t i = 1; i < m_folder.size(); ++i)
        if (m_folder[i] == '/') {
            const std::string part = m_folder.substr(0, i);
            if (!platform::DirectoryExists(part) && !platform::CreateFolder(part)) {
                m_error = "cannot create the folder " + part;
                return false;
            }
        }
    const std::string text = m_links.Serialise();
    const platform::WriteResult r = m_writer(Path(), text.data(), text.size());
    if (r.ok()) return true;
    // r.err is the errno value from the writer.
    m_error = Path() + " cannot be replaced: " + std::strerror(r.err);
    app::Log("Follow: %s", m_error.c_str());
    return false;
}

std::vector<std::string> AppLinkStore::Reconcile(const CProList& list, bool dropMissing) {
    std::vector<std::string> dropped;
    // A non-zero id is looked up by id only, and a zero id by name. On success the found id is
    // written back into the entry, so an entry written by hand with id 0 gets its identifier. An
    // id that is no longer found is not retried by name.
    auto resolve = [&](uint32_t& id, const std::string& name) -> const ProfileRecord* {
        const ProfileRecord* r = id != 0 ? list.FindById(id) : list.FindByName(name);
        if (r) id = r->dwID;
        return r;
    };
    for (auto it = m_links.links.begin(); it != m_links.links.end();) {
        if (const ProfileRecord* r = resolve(it->profileId, it->profileName)) {
            it->profileName = r->Name();  // renamed meanwhile
            ++it;
            continue;
        }
        // Without dropMissing, entries whose profile cannot be found stay as they are.
        if (!dropMissing) {
            ++it;
            continue;
        }
        dropped.push_back("The link of the profile \"" + it->profileName + "\" to " + LinkKindName(it->kind) +
                          " \"" + it->pattern + "\" was removed: the profile no longer exists.");
        // erase returns the next element, so the loop continues without skipping any entry.
        it = m_links.links.erase(it);
    }
    if (m_links.HasDesktop()) {
        if (const ProfileRecord* r = resolve(m_links.desktopId, m_links.desktopName)) {
            m_links.desktopName = r->Name();
        } else if (dropMissing) {
            dropped.push_back("The desktop profile \"" + m_links.desktopName +
                              "\" was removed from the application links: the profile no longer exists.");
            // Clearing both fields makes HasDesktop false.
            m_links.desktopId = 0;
            m_links.desktopName.clear();
        }
    }
    for (const std::string& m : dropped) app::Log("Follow: %s", m.c_str());
    return dropped;
}

// Checks run in this order: the pattern, then duplicates, then the link limit. A kind and pattern
// pair, compared without case, may point to one profile only; the message says whether the pair
// already belongs to this profile or to another one.
std::optional<std::string> AppLinkStore::Add(const ProfileRecord& record, LinkKind kind,
                                             const std::string& pattern) {
    if (auto bad = CheckPattern(pattern)) return bad;
    for (const AppLink& l : m_links.links)
        if (l.kind == kind && platform::EqualsNoCase(l.pattern, pattern)) {
            if (l.profileId == record.dwID)
                return "\"" + record.Name() + "\" is already linked to " + LinkKindName(kind) + " \"" +
                       pattern + "\"";
            return std::string(LinkKindName(kind)) + " \"" + pattern + "\" is already linked to \"" +
                   l.profileName + "\"";
        }
    if (m_links.links.size() >= kMaxAppLinks)
        return "there are " + std::to_string(kMaxAppLinks) + " links already";
    m_links.links.push_back({record.dwID, record.Name(), kind, pattern});
    return std::nullopt;
}

// Without `kind`, every link of `id` is removed and `pattern` is ignored. With `kind`, only links
// of that kind whose pattern is equal apart from case are removed. Returns 0 when nothing matched.
int AppLinkStore::Remove(uint32_t id, std::optional<LinkKind> kind, const std::string& pattern) {
    int n = 0;
    for (auto it = m_links.links.begin(); it != m_links.links.end();) {
        const bool hit = it->profileId == id &&
                         (!kind || (it->kind == *kind && platform::EqualsNoCase(it->pattern, pattern)));
        if (hit) {
            it = m_links.links.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    return n;
}

void AppLinkStore::SetDesktop(const ProfileRecord* record) {
    // A null record clears both fields, so HasDesktop becomes false.
    m_links.desktopId = record ? record->dwID : 0;
    m_links.desktopName = record ? record->Name() : std::string();
}

}  // namespace tarsel::profiles
