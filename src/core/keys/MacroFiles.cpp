/*
 * Loads, writes and copies the macro files of the ordinary and recoil libraries, with a
 * MacroFileKind choosing the folder, extension, list and log names. ScanMacroFolder lists a
 * folder, sorts the names, recurses into sub-folders and reads each file of the kind's extension
 * through ReadMacroFileBytes, then decodes and checks it before adding it to the list and the
 * tree. The writers (FlushDirty, WriteMacroFile, save_macro_to_file_mcb) clear the dirty bits in a
 * copy and pass it to WriteEnciphered, which creates a missing folder and tries once more.
 * FlushDirty clears the record's own dirty bits only after the file is written, so a failed write
 * is retried on a later flush.
 */
#include "core/keys/MacroFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/platform/Folders.h"
#include "core/platform/Log.h"
#include "core/platform/SafeWrite.h"
#include "core/platform/WideText.h"

namespace tarsel::keys {

namespace {

// Counts UTF-16 code units, so path limits are measured as the wide-character API would see them:
// a character taking two UTF-8 bytes counts as one.
size_t Chars(std::string_view utf8) { return profiles::Utf8ToUtf16(utf8).size(); }

// A part that is empty, "." or "..", or that holds a slash or a NUL, would step out of its folder
// or split the path, so it is rejected.
bool IsBadPart(std::string_view part) {
    return part.empty() || part == "." || part == ".." || part.find('/') != std::string_view::npos ||
           part.find('\0') != std::string_view::npos;
}

// The trailing slash is kept: "a/b/c.mcf" gives "a/b/". A path without any slash gives an empty
// string, and MakeSureFolderExist then creates nothing.
std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Writes the file through a temporary file and a rename; creates the folder when it is missing.
// A temporary file that cannot be created is logged as MyCreateFile does.
platform::WriteResult WriteEnciphered(const std::string& path, const StMacro& copy) {
    MacroFileBytes bytes = EncodeMacroFile(copy);
    platform::WriteResult res = platform::WriteReplacing(path, bytes.data(), bytes.size());
    // Only a create step failing with ENOENT, meaning a missing folder, is retried. Any other
    // failure is returned as it is.
    if (!res.ok() && res.step == platform::WriteStep::Create && res.err == ENOENT) {
        if (MakeSureFolderExist(path)) res = platform::WriteReplacing(path, bytes.data(), bytes.size());
    }
    if (res.step == platform::WriteStep::Create)
        app::Log("MyCreateFile: %s, error=0x%x", path.c_str(), res.err);
    return res;
}

// Returns true when there is nothing to write: the node is not a macro, or its record is unknown
// or clean. It returns false only for a missing tree or node, a path that cannot be built, or a
// failed write.
bool FlushDirty(MacroTree* tree, MacroTreeNode node, const MacroFileKind& kind) {
    if (!tree || !node) {
        app::Log("%s: pItem=0x%0x(%s) error", kind.flushName, static_cast<unsigned>(node),
                 tree ? "" : "no tree");
        return false;
    }
    if (!tree->IsMacroNode(node)) return true;
    std::optional<std::string> path = tree->NodeFilePath(node);
    if (!path) {
        app::Log("%s: %s failed", kind.flushName, kind.pathName);
        return false;
    }
    StMacro* macro = kind.list->FindById(tree->NodeMacroId(node));
    if (!macro || !macro->IsDirty()) return true;
    // The file gets a copy without the dirty bits. The record's own bits are cleared only once the
    // write has succeeded.
    StMacro copy = *macro;
    copy.dwState &= ~kMacroDirtyBits;
    platform::WriteResult res = WriteEnciphered(*path, copy);
    if (!res.ok()) {
        // The old file is whole and the record stays dirty, so it is saved again later.
        if (res.step == platform::WriteStep::Write)
            app::Log("%s: WriteFile err=0x%x, %s", kind.flushName, res.err, path->c_str());
        return false;
    }
    macro->dwState &= ~kMacroDirtyBits;
    return true;
}

struct DirEntry {
    std::string name;
    bool isDir;
};

}  // namespace

const MacroFileKind& OrdinaryMacros() {
    // Only ordinary macros run the button check during a scan. The recoil kind sets checkButtons
    // to false.
    static const MacroFileKind kind{
        "Mac", "mcf", &MacroList, true, "Flush_Dirty_Macro", "TreeItem_To_FilePath"};
    return kind;
}

const MacroFileKind& RecoilMacros() {
    static const MacroFileKind kind{
        "BMac", "mcb", &BulletList, false, "Flush_Dirty_Macro_MCB", "TreeItem_To_FilePath_MCB_MCB"};
    return kind;
}

std::optional<std::string> MacroItemPath(const std::string& userFolder, std::string_view top,
                                         const std::vector<std::string>& ancestors, const std::string& name,
                                         std::string_view ext) {
    // The depth and the top and name parts are checked first. Each ancestor is checked as it is
    // appended. Example: "/u", "Mac", {"A"}, "x", "mcf" gives "/u/Mac/A/x.mcf".
    if (ancestors.size() > kMacroFolderDepthMax || IsBadPart(top) || IsBadPart(name)) return std::nullopt;
    std::string path = platform::WithSlash(userFolder) + std::string(top);
    for (const std::string& a : ancestors) {
        if (IsBadPart(a)) return std::nullopt;
        path += "/" + a;
    }
    path += "/" + name + "." + std::string(ext);
    // The length is checked on the finished path, in UTF-16 units, against 260.
    if (Chars(path) > kMacroPathMax) return std::nullopt;
    return path;
}

std::optional<MacroFileBytes> ReadMacroFileBytes(const std::string& path, uint64_t* size,
                                                 std::string* whyOut) {
    // Read and write access, as the library opens its files; a file that cannot be opened so is
    // skipped. A FIFO placed in the folder cannot stall the scan.
    std::string why;
    int fd = platform::OpenRegularFile(path, &why, O_RDWR);
    if (fd < 0) {
        // Logging may change errno, so it is saved here and restored for callers such as
        // MyCopyFile, which log errno.
        const int err = errno;
        app::Log("Macro file %s %s", path.c_str(), why.c_str());
        if (whyOut) *whyOut = why;
        errno = err;
        return std::nullopt;
    }
    struct stat st {};
    fstat(fd, &st);
    // The full size on disk is reported, and it may exceed the buffer. The picker scan compares it
    // with the buffer size to leave out short files.
    if (size) *size = static_cast<uint64_t>(st.st_size);
    MacroFileBytes bytes{};  // a short file leaves zeros
    const bool ok = platform::ReadUpTo(fd, bytes.data(), bytes.size(), whyOut).has_value();
    const int err = errno;
    close(fd);
    if (!ok) {
        errno = err;
        return std::nullopt;
    }
    return bytes;
}

bool ScanMacroFolder(const std::string& folderIn, MacroTree* tree, MacroTreeNode parent,
                     const ScanOptions& options, const MacroFileKind& kind) {
    // A path that is too long counts as success, so the parent's scan carries on with its other
    // entries.
    if (Chars(folderIn) >= kMacroScanPathLimit) return true;
    std::string folder = platform::WithSlash(folderIn);
    DIR* d = opendir(folder.c_str());
    // An unlistable folder returns false. The recursive call below passes that up, which stops
    // every enclosing scan.
    if (!d) return false;
    std::vector<DirEntry> entries;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        struct stat st {};
        // lstat: a link to a folder is not followed, so the scan stays inside the library.
        if (lstat((folder + name).c_str(), &st) != 0) continue;
        bool isDir = S_ISDIR(st.st_mode);
        // A link to a file is kept as a file. A broken link or a link to a folder is skipped.
        if (!isDir && S_ISLNK(st.st_mode)) {
            struct stat target {};
            if (stat((folder + name).c_str(), &target) != 0 || S_ISDIR(target.st_mode)) continue;
        }
        entries.push_back({std::move(name), isDir});
    }
    closedir(d);
    // The order of the listing: names without regard to case, as the library shows them.
    std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
        int c = strcasecmp(a.name.c_str(), b.name.c_str());
        // Names equal apart from case are ordered by byte value, for example "A.mcf" before
        // "a.mcf". This keeps the order the same on every scan.
        return c != 0 ? c < 0 : a.name < b.name;
    });

    for (const DirEntry& e : entries) {
        if (e.isDir) {
            // This skips "." and "..", which would otherwise recurse forever, along with folders
            // starting with '.' or '$'.
            if (e.name[0] == '.' || e.name[0] == '$') continue;
            if (!options.recurse) continue;
            MacroTreeNode node = parent;
            // Without a tree, the sub-folder's records go on with the same parent node.
            if (tree) node = tree->AddFolderNode(parent, e.name, folder + e.name + "/" + e.name + ".png");
            if (!ScanMacroFolder(folder + e.name, tree, node, options, kind)) return false;
            continue;
        }
        size_t dot = e.name.rfind('.');
        // The name must have a dot, and the text after the last dot is compared case-sensitively
        // with the kind's extension.
        if (dot == std::string::npos || e.name.compare(dot + 1, 3, kind.extension) != 0) continue;
        uint64_t size = 0;
        std::optional<MacroFileBytes> bytes = ReadMacroFileBytes(folder + e.name, &size);
        if (!bytes) continue;
        if (options.pickerScan && size < bytes->size()) continue;  // a short file is no macro
        StMacro macro =
            options.pickerScan ? DecodeMacroFile(bytes->data()) : DecodeMacroFileForScan(bytes->data());
        // A wrong magic value marks a file that did not decode into a record.
        if (macro.dwMagic != kMacroMagic) continue;
        if (kind.checkButtons && !options.pickerScan && !ValidateMacroButtons(macro, options.macroHasMsKey))
            continue;

        // A record loaded with a new identifier is marked as changed, so its settings are saved
        // again.
        if (options.newId) {
            macro.dwID = NewMacroId();
            macro.dwState |= kMacroSettingsChanged;
        }
        uint16_t fileName[kMacroNameChars];
        // The file name without its extension is cut to the name field's limit. The comparison
        // ignores case, so a difference in case alone keeps the stored name.
        profiles::SetWideField(fileName, e.name.substr(0, dot), kMacroNameMax);
        std::u16string fileUnits = profiles::GetWideUnits(fileName, kMacroNameChars);
        if (options.takeFileName &&
            !profiles::EqualsNoCase(profiles::GetWideUnits(macro.szName, kMacroNameChars), fileUnits))
            std::memcpy(macro.szName, fileName, sizeof fileName);
        if (options.addToList) kind.list->Add(macro);
        // The tree shows the file name, possibly shortened, and stores the record's identifier,
        // which may be the new one.
        if (tree) tree->AddMacroNode(parent, profiles::Utf16ToUtf8(fileUnits), macro.dwID);
    }
    return true;
}

ScanOptions LibraryScanOptions(int macroDir, int macroHasMsKey) {
    // The picker, newId and takeFileName options stay false for library loads.
    ScanOptions o;
    o.recurse = macroDir != 0;
    o.addToList = true;
    o.macroHasMsKey = macroHasMsKey;
    return o;
}

void LoadMacroLibraries(const std::string& userFolder, int macroDir, int macroHasMsKey) {
    const ScanOptions o = LibraryScanOptions(macroDir, macroHasMsKey);
    // The factory macros first: an imported key configuration stores its macros (.mcf) and recoil
    // macros (.mcb) in OrgMac, and its keys name them by identifier.
    const std::string factory = platform::WithSlash(userFolder) + kFactoryMacroFolder;
    // OrgMac is scanned once per kind without a tree. Scan failures are ignored, as with the user
    // libraries below.
    for (const MacroFileKind* kind : {&OrdinaryMacros(), &RecoilMacros()})
        if (platform::DirectoryExists(factory)) ScanMacroFolder(factory, nullptr, 0, o, *kind);
    for (const MacroFileKind* kind : {&OrdinaryMacros(), &RecoilMacros()}) {
        std::string folder = platform::WithSlash(userFolder) + kind->folder;
        if (platform::DirectoryExists(folder)) ScanMacroFolder(folder, nullptr, 0, o, *kind);
    }
}

bool Flush_Dirty_Macro(MacroTree* tree, MacroTreeNode node) {
    return FlushDirty(tree, node, OrdinaryMacros());
}

bool Flush_Dirty_Macro_MCB(MacroTree* tree, MacroTreeNode node) {
    return FlushDirty(tree, node, RecoilMacros());
}

bool WriteMacroFile(const std::string& path, const StMacro& macro, const char* logName) {
    StMacro copy = macro;
    copy.dwState &= ~kMacroDirtyBits;
    platform::WriteResult res = WriteEnciphered(path, copy);
    // Create failures were already logged by WriteEnciphered, so only write failures are logged
    // here.
    if (res.step == platform::WriteStep::Write)
        app::Log("%s: WriteFile err=0x%x, %s", logName, res.err, path.c_str());
    return res.ok();
}

bool save_macro_to_file_mcb(const std::string& path, const StMacro& macro, bool seal) {
    StMacro copy = macro;
    copy.dwState &= ~kMacroDirtyBits;
    if (seal) copy.bSealed = kMacroSealed;
    platform::WriteResult res = WriteEnciphered(path, copy);
    if (res.step == platform::WriteStep::Create)
        app::Log("save_macro_to_file_mcb: CreateFile err=0x%x, %s", res.err, path.c_str());
    else if (res.step == platform::WriteStep::Write)
        app::Log("save_macro_to_file_mcb: WriteFile err=0x%x", res.err);
    return res.ok();
}

bool MakeSureFolderExist(const std::string& path) {
    std::string dir = DirectoryOf(path);
    std::string walk;
    size_t pos = 0;
    // For an absolute path the walk starts at "/". For "/u/Mac/A/x.mcf" it creates "/u", then
    // "/u/Mac", then "/u/Mac/A".
    if (!dir.empty() && dir[0] == '/') {
        walk = "/";
        pos = 1;
    }
    while (pos < dir.size()) {
        size_t slash = dir.find('/', pos);
        if (slash == std::string::npos) slash = dir.size();
        std::string part = dir.substr(pos, slash - pos);
        pos = slash + 1;
        // Empty parts from doubled slashes are skipped.
        if (part.empty()) continue;
        walk += part;
        // A failed mkdir is accepted when the folder exists afterwards, for example when it was
        // created in the meantime.
        if (!platform::DirectoryExists(walk) && mkdir(walk.c_str(), 0755) != 0 &&
            !platform::DirectoryExists(walk)) {
            app::Log("MakeSureFolderExist: create dir %s, err=0x%x", walk.c_str(), errno);
            return false;
        }
        walk += "/";
    }
    return true;
}

int MyCreateFile(const std::string& path) {
    // The file is truncated, and the open is retried once after creating folders on ENOENT.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 && errno == ENOENT && MakeSureFolderExist(path))
        fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) app::Log("MyCreateFile: %s, error=0x%x", path.c_str(), errno);
    return fd;
}

namespace {

// Places `data` at `dst` only when no file of that name exists: written to a temporary file
// first, then linked in (the link fails on an existing name), so `dst` is never half-written.
int CopyNoOverwrite(const std::string& dst, const std::string& data) {
    // The temporary file sits beside dst, so link works within the same file system. mkstemp
    // replaces the X's with a unique suffix.
    std::string tmp = dst + ".tmp-XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return errno;
    size_t done = 0;
    int err = 0;
    while (done < data.size()) {
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes is treated as EIO rather than looping forever.
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // fsync runs before the link, so the name only appears on a file whose data has been flushed.
    if (!err && (fchmod(fd, 0644) != 0 || fsync(fd) != 0)) err = errno;
    if (close(fd) != 0 && !err) err = errno;
    // link fails with EEXIST when dst already exists, which is how an existing file is never
    // overwritten.
    if (!err && link(tmp.c_str(), dst.c_str()) != 0) err = errno;
    // The temporary name is removed in every case after mkstemp succeeds. On success, dst keeps
    // the data through the link.
    unlink(tmp.c_str());
    return err;
}

}  // namespace

bool MyCopyFile(const std::string& dst, const std::string& src, bool seal) {
    // The sealed copy goes through the recoil writer's replace, so unlike the plain copy it
    // overwrites an existing dst.
    if (seal) {
        std::optional<MacroFileBytes> bytes = ReadMacroFileBytes(src);
        if (!bytes) {
            app::Log("MyCopyFile: %s, error=0x%x", src.c_str(), errno);
            return false;
        }
        return save_macro_to_file_mcb(dst, DecodeMacroFile(bytes->data()), true);
    }
    std::optional<std::string> data = platform::ReadFile(src);
    if (!data) {
        app::Log("MyCopyFile: %s, error=0x%x", src.c_str(), errno);
        return false;
    }
    int err = CopyNoOverwrite(dst, *data);
    // A missing destination folder is created, and the copy is tried exactly once more.
    if (err == ENOENT && MakeSureFolderExist(dst)) err = CopyNoOverwrite(dst, *data);
    if (err) {
        app::Log("MyCopyFile: %s, error=0x%x", dst.c_str(), err);
        return false;
    }
    return true;
}

}  // namespace tarsel::keys
