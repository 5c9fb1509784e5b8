#pragma once
// Links from applications to profiles: the profile to use while an application is in use, and the
// optional desktop profile for when no link matches. One list per product, kept in the user's
// configuration folder in "app-links.conf", a small text file a user can read and edit:
//
//   # comment
//   version 1
//   settle 1000                                     milliseconds an application must stay in use
//   desktop 0x0A1B2C "Profile 1"                    the profile when no link matches (optional)
//   link 0x0B2C3D "Profile 2" exe "firefox-esr"     one link per line: exe, class or title
//
// The number is the profile's identifier; 0 finds the profile by its name instead (for lines
// written by hand). Texts are in double quotes (a text without blanks may go without); inside
// them, a backslash makes the next quote or backslash part of the text.
//
// Patterns are text, never code: '*' stands for any run of characters, '?' for one, and
// everything else for itself, without regard to the case of ASCII letters.
//   exe    the program: its file name, or the name it was started as (Game.exe under Wine), or,
//          when the pattern holds a '/', the whole path of the executable
//   class  the window class (X11 WM_CLASS, Wayland app_id), its class or its instance name
//   title  the window title: a pattern without '*' or '?' is looked for anywhere in the title
// Title links are tried first, then class links, then exe links; within a kind, the first link in
// the list wins.
//
// The file is saved like the profile store (a temporary file renamed over the old one). A file
// that does not parse is never overwritten: it is renamed aside ("app-links.conf.bad-<time>") and
// the user is told; the links start empty.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/platform/SafeWrite.h"
#include "core/platform/activeapp/ActiveApp.h"
#include "core/profiles/ProfileStore.h"

namespace tarsel::profiles {

constexpr const char* kAppLinksFileName = "app-links.conf";
constexpr size_t kMaxPatternBytes = 255;
constexpr size_t kMaxAppLinks = 500;
constexpr uint32_t kDefaultSettleMs = 1000;
constexpr uint32_t kMaxSettleMs = 60000;

enum class LinkKind { kExe, kClass, kTitle };
const char* LinkKindName(LinkKind kind);  // "exe", "class", "title"
std::optional<LinkKind> ParseLinkKind(std::string_view word);

struct AppLink {
    uint32_t profileId = 0;  // 0: found by profileName
    std::string profileName;
    LinkKind kind = LinkKind::kExe;
    std::string pattern;
    bool operator==(const AppLink&) const = default;
};

// Why `pattern` cannot be a pattern (empty, too long, not UTF-8, a control character), or nullopt.
std::optional<std::string> CheckPattern(std::string_view pattern);
// '*' and '?' wildcards, ASCII letters without regard to case; '?' takes one UTF-8 character.
bool WildcardMatch(std::string_view pattern, std::string_view text);
bool LinkMatches(const AppLink& link, const platform::ActiveApp& app);

struct AppLinks {
    std::vector<AppLink> links;
    uint32_t desktopId = 0;  // with desktopName empty and id 0: no desktop profile
    std::string desktopName;
    uint32_t settleMs = kDefaultSettleMs;

    bool HasDesktop() const { return desktopId != 0 || !desktopName.empty(); }
    // The link that picks the profile for `app`, or null.
    const AppLink* Match(const platform::ActiveApp& app) const;
    // Whether a link names a program (only those can match running processes).
    bool AnyExeLink() const;

    // The file's text, and the reverse. Parse returns nullopt with "line N: reason" in `why`.
    std::string Serialise() const;
    static std::optional<AppLinks> Parse(std::string_view text, std::string* why = nullptr);
};

class AppLinkStore {
  public:
    // `folder` ends with '/'; it is made (with its parents) by the first save.
    explicit AppLinkStore(std::string folder);

    std::string Path() const { return m_folder + kAppLinksFileName; }
    AppLinks& Links() { return m_links; }
    const AppLinks& Links() const { return m_links; }

    // Reads the file. A missing file gives no links. A file that cannot be read or does not parse
    // gives no links too; one that does not parse is renamed aside and reported through the
    // message hook. False in those two cases.
    bool Load();
    // Writes the file safely; false (with LastError) when it could not be replaced.
    bool Save();
    const std::string& LastError() const { return m_error; }

    // Gives name-only entries their profile's identifier, refreshes the names of renamed profiles
    // and, with `dropMissing`, drops the entries whose profile is not in `list` (deleted). Returns
    // one message per dropped entry; the caller saves and shows.
    std::vector<std::string> Reconcile(const CProList& list, bool dropMissing = true);
    // Adds a link of `record`; the reason when it cannot be added (bad pattern, the same link
    // exists, too many links). Not saved.
    std::optional<std::string> Add(const ProfileRecord& record, LinkKind kind, const std::string& pattern);
    // Removes the links of profile `id` (all of them, or the one of `kind` and `pattern`); the
    // number removed. Not saved.
    int Remove(uint32_t id, std::optional<LinkKind> kind = {}, const std::string& pattern = {});
    // The desktop profile (null: none). Not saved.
    void SetDesktop(const ProfileRecord* record);

    void SetFileWriter(platform::FileWriter writer) { m_writer = std::move(writer); }

  private:
    void KeepAside(const std::string& why);

    std::string m_folder;
    AppLinks m_links;
    platform::FileWriter m_writer;
    std::string m_error;
    bool m_keepOut = false;  // a file that does not parse could not be renamed aside: never overwrite it
};

}  // namespace tarsel::profiles
