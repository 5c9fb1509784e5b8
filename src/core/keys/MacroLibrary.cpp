/*
 * Carries out the disk side of the macro library: deleting files and folder trees, renaming
 * entries, reading a file chosen for import, exporting a stored file, and copying folder trees.
 * Failures come back either as an errno value or as a message built by Format from the errno
 * number. RemoveTree and CopyTree are recursive helpers that walk a folder with opendir/readdir
 * and call themselves for each sub-folder. CopyTree hands each regular file to MyCopyFile and adds
 * up the files that were copied. ReadImportedMacro reads the file into a MacroFileBytes buffer,
 * deciphers it, and then checks the magic, the buttons and the seal in that order.
 */
#include "core/keys/MacroLibrary.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/platform/Log.h"
#include "core/keys/MacroCipher.h"
#include "core/keys/MacroFiles.h"
#include "core/platform/Folders.h"
#include "core/platform/SafeWrite.h"

namespace tarsel::keys {
namespace {

// The result is cut at 127 characters by snprintf, which is ample for the one-integer messages
// below.
std::string Format(const char* fmt, int value) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

// ENOTDIR counts as missing too, so a path whose parent is a plain file is treated like one that
// does not exist.
bool Missing(int err) { return err == ENOENT || err == ENOTDIR; }

// Deletes the contents of `dir` depth first, then `dir`; returns 0 or the first errno.
int RemoveTree(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return Missing(errno) ? 0 : errno;
    int err = 0;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = dir + "/" + name;
        struct stat st {};
        // An entry that vanished after readdir, or cannot be examined, is skipped rather than
        // failing the walk; lstat keeps a symlink to a folder from being followed, so the link
        // itself is unlinked.
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            err = RemoveTree(path);
        } else {
            chmod(path.c_str(), st.st_mode | S_IWUSR);
            if (unlink(path.c_str()) != 0 && !Missing(errno)) {
                err = errno;
                app::Log("DeleteFile %s, err=%d", path.c_str(), err);
            }
        }
        // The first failure stops the walk, and the folder itself is then left in place because
        // rmdir is skipped when err is set.
        if (err) break;
    }
    closedir(d);
    if (!err && rmdir(dir.c_str()) != 0 && !Missing(errno)) err = errno;
    return err;
}

bool IsDir(const std::string& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int CopyTree(const std::string& src, const std::string& dst, bool seal) {
    DIR* d = opendir(src.c_str());
    if (!d) return 0;
    int copied = 0;
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        // The '.' test skips ".", ".." and hidden entries together.
        if (name.empty() || name[0] == '.' || name[0] == '$') continue;
        const std::string from = src + "/" + name;
        const std::string to = dst + "/" + name;
        struct stat st {};
        // stat rather than lstat, so symlinked files and folders are copied through their targets.
        if (stat(from.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // The mkdir result is ignored, so a folder that already exists is simply filled, while
            // a failed mkdir leaves its files to fail one by one in MyCopyFile.
            mkdir(to.c_str(), 0755);
            copied += CopyTree(from, to, seal);
        } else if (S_ISREG(st.st_mode)) {
            // Only names longer than the suffix qualify; for example "a.mcb" (5 characters) is
            // sealed when seal is set, while "a.mcf" is copied as it is.
            const bool sealIt = seal && name.size() > 4 && name.compare(name.size() - 4, 4, ".mcb") == 0;
            copied += MyCopyFile(to, from, sealIt) ? 1 : 0;
        }
    }
    closedir(d);
    return copied;
}

}  // namespace

bool DeleteMacroFile(const std::string& path, std::string& error) {
    // ENOENT or ENOTDIR right after a failed unlink means there was nothing to delete, which
    // counts as success.
    if (unlink(path.c_str()) == 0 || Missing(errno)) return true;
    const int err = errno;
    app::Log("DeleteFile %s, err=%d", path.c_str(), err);
    error = Format("Delete File failed, err = %d.", err);
    return false;
}

bool DeleteMacroFolder(const std::string& path, std::string& error) {
    const int err = RemoveTree(path);
    if (!err) return true;
    error = Format("Remove Directory failed, err = %d.", err);
    return false;
}

int MoveLibraryEntry(const std::string& from, const std::string& to) {
    struct stat st {};
    if (lstat(from.c_str(), &st) != 0) return errno;
    // rename would replace an existing target, so a target that exists is refused first with
    // EEXIST.
    if (lstat(to.c_str(), &st) == 0) return EEXIST;
    if (std::rename(from.c_str(), to.c_str()) != 0) return errno;
    return 0;
}

ImportedMacro ReadImportedMacro(const std::string& path, bool recoil, int macroHasMsKey) {
    ImportedMacro r;
    // O_NONBLOCK keeps the open from waiting on a FIFO or device, which the S_ISREG test then
    // rejects with EINVAL.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int err = fd < 0 ? errno : EINVAL;
        if (fd >= 0) close(fd);
        // The errno is printed in hex, so ENOENT (2) shows as "error=0x2".
        r.error = Format("Open macro file failed. error=0x%x", err);
        return r;
    }
    MacroFileBytes bytes{};
    size_t done = 0;
    int err = 0;
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;  // a short file reads as an I/O error, as a short read does
            break;
        }
        done += static_cast<size_t>(n);
    }
    close(fd);
    if (err) {
        r.error = Format("Read macro file failed. error=0x%x", err);
        return r;
    }
    // Recoil files go through the scan decoder and skip the button and sealed checks below, so
    // sealed recoil macros are accepted.
    r.macro = recoil ? DecodeMacroFileForScan(bytes.data()) : DecodeMacroFile(bytes.data());
    if (r.macro.dwMagic != kMacroMagic) {
        r.error = "This is not a valid macro file.";
        return r;
    }
    if (!recoil) {
        if (!ValidateMacroButtons(r.macro, macroHasMsKey)) {
            r.error = "This macro contains unsupported key.";
            return r;
        }
        if (r.macro.IsSealed()) {
            r.error = "The macro is encrypted.";
            return r;
        }
    }
    r.ok = true;
    return r;
}

bool ExportMacroFile(const std::string& libraryFile, const std::string& to) {
    std::optional<std::string> data = platform::ReadFile(libraryFile);
    if (!data) {
        app::Log("ExportMacro: copy file err=0x%x", errno);
        return false;
    }
    const platform::WriteResult res = platform::WriteReplacing(to, data->data(), data->size());
    if (!res.ok()) app::Log("ExportMacro: copy file err=0x%x", res.err);
    return res.ok();
}

std::optional<int> CopyLibraryFolder(const std::string& src, const std::string& dstParent, bool seal) {
    if (!IsDir(src)) return std::nullopt;
    std::string dst = dstParent;
    if (!dst.empty() && dst.back() != '/') dst += '/';
    // For example src "/a/b/" with dstParent "/x" gives dst "/x/b".
    dst += LastPathComponent(src);
    // Failing to create the destination gives 0 copied rather than nullopt, so nullopt means only
    // that src is not a folder.
    if (!MakeSureFolderExist(dst + "/")) return 0;
    return CopyTree(src, dst, seal);
}

std::string LastPathComponent(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Traces: "/a/b//" gives "b", a bare "b" gives "b", and "/" stays one character, so it yields
    // the empty string after its slash.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace tarsel::keys
