// tarselctl profiles link | unlink | links: the application links of the profiles.
#include <cstdio>

#include "cli/Cli.h"
#include "cli/Json.h"
#include "cli/ProfilesCommand.h"
#include "core/config/GlobalVars.h"
#include "core/platform/NameCheck.h"
#include "core/profiles/AppLinks.h"

namespace tarsel::cli {

namespace {

// The error is reported under "profiles" because link, unlink and links are verbs of that command.
int LinksUsage() {
    return UsageError("profiles",
                      "expected link NAME --exe|--class|--title PATTERN, link NAME --desktop, unlink NAME "
                      "[--exe|--class|--title PATTERN], unlink --desktop or links");
}

// Reasons can hold user-typed names or patterns, so they pass through PrintableText before
// printing.
int LinkFailed(const std::string& reason) { return Fail("profiles", platform::PrintableText(reason)); }

// A link dropped with its deleted profile, told on stderr like every message of the command.
void TellDropped(const std::vector<std::string>& dropped) {
    for (const std::string& m : dropped) std::fprintf(stderr, "tarselctl profiles: %s\n", m.c_str());
}

// Only the bare option word matches; the pattern must be the following separate word, so
// "--exe=foo" gives nullopt.
std::optional<profiles::LinkKind> KindOption(const std::string& o) {
    if (o == "--exe") return profiles::LinkKind::kExe;
    if (o == "--class") return profiles::LinkKind::kClass;
    if (o == "--title") return profiles::LinkKind::kTitle;
    return std::nullopt;
}

// In JSON the desktop field is a default JsonValue when no desktop profile is set. In text, each
// pattern is quoted and padded to 30 columns.
void PrintLinks(const profiles::AppLinkStore& links, bool json) {
    const profiles::AppLinks& l = links.Links();
    if (json) {
        JsonValue root = JsonValue::Object();
        root.Set("file", JsonValue::Str(links.Path()));
        root.Set("settleMs", JsonValue::Int(l.settleMs));
        root.Set("desktop", l.HasDesktop() ? JsonValue::Str(l.desktopName) : JsonValue());
        JsonValue all = JsonValue::Array();
        for (const profiles::AppLink& k : l.links) {
            JsonValue o = JsonValue::Object();
            o.Set("profile", JsonValue::Str(k.profileName));
            o.Set("id", JsonValue::Int(k.profileId));
            o.Set("kind", JsonValue::Str(profiles::LinkKindName(k.kind)));
            o.Set("pattern", JsonValue::Str(k.pattern));
            all.Push(std::move(o));
        }
        root.Set("links", std::move(all));
        PrintJson(root);
        return;
    }
    std::printf("%s: %zu link(s), settle time %u ms\n", links.Path().c_str(), l.links.size(), l.settleMs);
    std::printf("desktop profile: %s\n",
                l.HasDesktop() ? ("\"" + platform::PrintableText(l.desktopName) + "\"").c_str() : "(none)");
    for (const profiles::AppLink& k : l.links)
        std::printf("  %-6s %-30s -> \"%s\"\n", profiles::LinkKindName(k.kind),
                    ("\"" + platform::PrintableText(k.pattern) + "\"").c_str(),
                    platform::PrintableText(k.profileName).c_str());
}

}  // namespace

// Unlike RunLinks, this returns quietly when the links file does not load, and a failed save only
// prints to stderr without changing the exit code.
void DropLinksOfDeletedProfiles(const profiles::CProList& list) {
    profiles::AppLinkStore links(app::gPaths.configFolder);
    if (!links.Load()) return;
    // Here Reconcile gets only the list; RunLinks also passes whether the store is the user's own.
    const std::vector<std::string> dropped = links.Reconcile(list);
    TellDropped(dropped);
    if (!dropped.empty() && !links.Save())
        std::fprintf(stderr, "tarselctl profiles: %s\n", links.LastError().c_str());
}

int RunLinks(profiles::CProfileStore& store, const std::vector<std::string>& args, bool json,
             bool storeIsUsers) {
    const std::string& verb = args[0];
    profiles::AppLinkStore links(app::gPaths.configFolder);
    links.Load();  // a file that does not parse is kept aside and reported; the links then start empty
    // Links of deleted profiles go (the user is told); not while the store is only the defaults.
    const std::vector<std::string> dropped = links.Reconcile(store.List(), storeIsUsers);
    TellDropped(dropped);
    // Saving only when something was dropped keeps a plain "links" listing from rewriting the
    // file.
    if (!dropped.empty() && !links.Save()) return LinkFailed(links.LastError());
    if (verb == "links") {
        if (args.size() != 1) return LinksUsage();
        PrintLinks(links, json);
        return 0;
    }
    // Every changing verb ends through this lambda, so its message is printed only after the links
    // file was saved.
    auto saved = [&](const std::string& done) {
        if (!links.Save()) return LinkFailed(links.LastError());
        if (json) {
            JsonValue root = JsonValue::Object();
            root.Set("ok", JsonValue::Bool(true));
            root.Set("message", JsonValue::Str(done));
            PrintJson(root);
        } else {
            std::printf("%s\n", platform::PrintableText(done).c_str());
        }
        return 0;
    };
    // "unlink --desktop" names no profile, so it is handled before the name lookup that every
    // other form needs.
    if (verb == "unlink" && args.size() == 2 && args[1] == "--desktop") {
        if (!links.Links().HasDesktop()) return LinkFailed("there is no desktop profile");
        links.SetDesktop(nullptr);
        return saved("No desktop profile");
    }
    // Only word counts from 2 to 4 pass here; each verb then checks its exact form.
    if (args.size() != 2 && args.size() != 3 && args.size() != 4) return LinksUsage();
    // The profile is looked up before the store is saved, so an unknown name writes nothing.
    profiles::ProfileRecord* r = store.List().FindByName(args[1]);
    if (!r) return LinkFailed("no profile named \"" + args[1] + "\"");
    if (!storeIsUsers && !store.SaveAll())  // the default profiles get their lasting identifiers first
        return LinkFailed(store.LastError());
    if (verb == "link") {
        if (args.size() == 3 && args[2] == "--desktop") {
            links.SetDesktop(r);
            return saved("\"" + r->Name() + "\" is the desktop profile");
        }
        // A kind is read only from the four-word form, for example "link Game --exe game.bin";
        // "link Game --exe" with three words is a usage error.
        const auto kind = args.size() == 4 ? KindOption(args[2]) : std::nullopt;
        if (!kind) return LinksUsage();
        // Add returns a reason when it refuses the link, and nothing is saved in that case.
        if (auto why = links.Add(*r, *kind, args[3])) return LinkFailed(*why);
        return saved("Linked \"" + r->Name() + "\" to " + profiles::LinkKindName(*kind) + " \"" + args[3] +
                     "\"");
    }
    if (verb == "unlink") {
        std::optional<profiles::LinkKind> kind;
        std::string pattern;
        // With four words, unlink removes the links of that kind and pattern. With two words, kind
        // stays nullopt and pattern stays empty, and every link of the profile is removed.
        if (args.size() == 4) {
            kind = KindOption(args[2]);
            if (!kind) return LinksUsage();
            pattern = args[3];
        } else if (args.size() != 2) {
            return LinksUsage();
        }
        // Remove matches on the profile identifier rather than the name, and returns how many
        // links it took out.
        const int n = links.Remove(r->dwID, kind, pattern);
        if (n == 0)
            return LinkFailed(kind ? "\"" + r->Name() + "\" is not linked to " +
                                         profiles::LinkKindName(*kind) + " \"" + pattern + "\""
                                   : "\"" + r->Name() + "\" has no links");
        return saved("Removed " + std::to_string(n) + " link(s) of \"" + r->Name() + "\"");
    }
    // Any other verb that reaches this point is a usage error.
    return LinksUsage();
}

}  // namespace tarsel::cli
