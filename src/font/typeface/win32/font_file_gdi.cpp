// A font file that the player gives (on the command line, in the picker, or
// from a remembered save) is made known to GDI for this process only: GDI
// draws by family name, so the file is registered privately and its faces
// are found by the names their own name tables hold. Nothing is installed
// for other programs, and nothing is left behind when the process ends.
#include <windows.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "font/typeface/font_file_names.h"
#include "font/typeface/win32/gdi_faces.h"
#include "platform/win32/wide.h"
#include "support/file_io.h"

namespace {

struct Registered {
    Status status;
    std::vector<std::wstring> families;
};

std::mutex g_registeredLock;
std::map<std::string, Registered> g_registered;  // by path as given

Registered Register(const std::string& path) {
    Registered done;
    Bytes file;
    Status read = ReadWholeFile(path, file);
    if (!read.ok()) {
        done.status = Status::Fail(read.kind(), "无法打开字体文件：" + path);
        return done;
    }
    const std::uint32_t count = FaceCountInFontFile(file);
    if (count == 0) {
        done.status = Status::Fail(ErrorKind::kNotFound, "不是字体文件：" + path);
        return done;
    }
    // A bare file name would be looked for in the system's font folder.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(PathFromText(path), ec);
    if (ec) absolute = PathFromText(path);
    if (AddFontResourceExW(absolute.wstring().c_str(), FR_PRIVATE, nullptr) == 0) {
        done.status = Status::Fail(ErrorKind::kNotFound, "无法作为字体文件打开：" + path);
        return done;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::wstring family;
        for (const std::string& name : FamilyNamesInFontFile(file, i)) {
            std::vector<std::wstring> known = GdiTrueTypeFamilies(Widen(name));
            if (!known.empty()) {
                family = known.front();
                break;
            }
        }
        done.families.push_back(family);
    }
    return done;
}

}  // namespace

Status RegisterFontFile(const std::string& path, std::vector<std::wstring>& families) {
    families.clear();
    std::lock_guard<std::mutex> hold(g_registeredLock);
    auto found = g_registered.find(path);
    if (found == g_registered.end()) found = g_registered.emplace(path, Register(path)).first;
    // A failure is not kept: the player may put the file right and try again.
    Registered done = found->second;
    if (!done.status.ok()) g_registered.erase(found);
    families = done.families;
    return done.status;
}
