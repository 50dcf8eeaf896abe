#include <ft2build.h>

#include "font/typeface/glyph_source.h"
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/read_only_mapping.h"
#include "support/sys_status.h"

namespace {

// A face file mapped once for the whole process while any face of it is
// open: every drawing thread's FreeType reads the same pages, so memory
// does not grow with the threads and no read is a system call. The mapping
// refuses a FIFO or a device given as a font file at once instead of
// waiting on it (with the game folder's lock held).
class SharedFaceFiles {
  public:
    static SysResult Get(const std::string& path, std::shared_ptr<const ReadOnlyMapping>& out) {
        static SharedFaceFiles files;
        std::lock_guard<std::mutex> lock(files.m_mutex);
        std::weak_ptr<const ReadOnlyMapping>& kept = files.m_files[path];
        out = kept.lock();
        if (out) return SysResult::Ok();
        auto mapping = std::make_shared<ReadOnlyMapping>();
        SysResult opened = ReadOnlyMapping::Open(path, *mapping);
        if (!opened.ok()) {
            files.m_files.erase(path);
            return opened;
        }
        // Mappings no longer held are forgotten as new ones are made.
        for (auto it = files.m_files.begin(); it != files.m_files.end();)
            it =
                it->second.expired() && it->first != path ? files.m_files.erase(it) : std::next(it);
        kept = mapping;
        out = std::move(mapping);
        return SysResult::Ok();
    }

  private:
    std::mutex m_mutex;
    std::map<std::string, std::weak_ptr<const ReadOnlyMapping>> m_files;
};

// FT_Open_Face over the face file's shared mapping, which `bytes` keeps
// for as long as the face is open; `why` says what is wrong with a file
// that is no font file at all.
FT_Error OpenFaceFile(FT_Library library, const std::string& path, long index, FT_Face* face,
                      std::shared_ptr<const ReadOnlyMapping>& bytes, Status& why) {
    SysResult opened = SharedFaceFiles::Get(path, bytes);
    if (opened.ok() && bytes->Size() > 0xFFFFFFFFu)
        opened = SysResult::Fail(SysError::kOther, "文件过大，不是字体文件");
    if (!opened.ok()) {
        bytes.reset();
        why = StatusOf(opened, "无法打开字体文件", path);
        return FT_Err_Cannot_Open_Resource;
    }
    return FT_New_Memory_Face(library, bytes->Data(), FT_Long(bytes->Size()), index, face);
}

// How many faces the font file at `path` holds; 0 when it cannot be read.
long FaceCountOf(FT_Library library, const std::string& path) {
    FT_Face probe = nullptr;
    std::shared_ptr<const ReadOnlyMapping> bytes;
    Status why;
    if (OpenFaceFile(library, path, -1, &probe, bytes, why) != 0 || probe == nullptr) return 0;
    const long count = probe->num_faces;
    FT_Done_Face(probe);
    return count;
}

struct ScaledFace {
    FT_Face pFace = nullptr;
    // The face file's bytes, which FreeType reads in place.
    std::shared_ptr<const ReadOnlyMapping> pBytes;
    int nAscent = 0;
    // How much wider (x) and higher (y) each outline is made, in 1/64
    // pixel; 0 for a face drawn as it is.
    FT_Pos nEmboldenX = 0;
    FT_Pos nEmboldenY = 0;
    // Where this face's outlines may lie, in 1/64 pixel from the pen and
    // the baseline: the face's own bounding box (its head table) at this
    // size, a pixel wider on every side for hinting. Unchecked when the
    // face gives no box.
    bool bHasBox = false;
    FT_BBox box{};
};

// The face's bounding box at its size, as ScaledFace::box has it.
void ScaleFaceBox(FT_Face face, ScaledFace& scaled) {
    const FT_BBox& units = face->bbox;
    if (units.xMin >= units.xMax || units.yMin >= units.yMax) return;
    const FT_Fixed xScale = face->size->metrics.x_scale;
    const FT_Fixed yScale = face->size->metrics.y_scale;
    scaled.bHasBox = true;
    scaled.box.xMin = FT_MulFix(units.xMin, xScale) - 64;
    scaled.box.xMax = FT_MulFix(units.xMax, xScale) + 64;
    scaled.box.yMin = FT_MulFix(units.yMin, yScale) - 64;
    scaled.box.yMax = FT_MulFix(units.yMax, yScale) + 64;
}

// Damaged glyph data can load as a well-formed outline whose points land
// anywhere (hundreds of pixels away, drawing a huge shape or nothing in the
// cell); FreeType's pedantic loading lets these pass as well. No glyph of a
// sound face leaves the face's own box, so one that does is damaged.
bool OutlineInsideFaceBox(const ScaledFace& scaled, FT_Outline& outline) {
    if (!scaled.bHasBox || outline.n_points == 0) return true;
    FT_BBox box;
    if (FT_Outline_Get_BBox(&outline, &box) != 0) return false;
    return box.xMin >= scaled.box.xMin && box.xMax <= scaled.box.xMax &&
           box.yMin >= scaled.box.yMin && box.yMax <= scaled.box.yMax;
}

// A face whose own style is bold: its style flag, or a weight class of
// semibold or more.
bool StyleIsBold(FT_Face face) {
    if (face->style_flags & FT_STYLE_FLAG_BOLD) return true;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    return os2 != nullptr && os2->version != 0xFFFF && os2->usWeightClass >= 600;
}

// A 24th of the em, the usual synthetic bold, in whole pixels and at least
// one: a fraction of a pixel would blur every hinted stem. Upwards only
// half as much, so that the dense horizontal strokes of ideographs do not
// run together at the game's small sizes.
void EmboldenStrength(FT_Face face, FT_Pos& x, FT_Pos& y) {
    FT_Pos em = FT_MulFix(face->units_per_EM, face->size->metrics.y_scale);
    FT_Pos pixels = (em / 24 + 32) / 64;
    if (pixels < 1) pixels = 1;
    x = pixels * 64;
    y = (pixels / 2) * 64;
}

// Ascent and descent in font units that the platform's cell height stands
// for: the OS/2 Windows metrics, else the horizontal header, else FreeType's
// own idea of them, else the em square.
void CellMetrics(FT_Face face, long& ascent, long& descent) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
        return;
    }
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (hhea != nullptr && hhea->Ascender - hhea->Descender > 0) {
        ascent = hhea->Ascender;
        descent = -hhea->Descender;
        return;
    }
    if (face->ascender - face->descender > 0) {
        ascent = face->ascender;
        descent = -face->descender;
        return;
    }
    ascent = face->units_per_EM;
    descent = 0;
}

// Rounds a / b to the nearest integer, halves away from zero (b > 0).
long RoundDiv(long long a, long long b) {
    return long(a >= 0 ? (2 * a + b) / (2 * b) : -((-2 * a + b) / (2 * b)));
}

}  // namespace

struct CGlyphSource::Impl {
    FT_Library pLibrary = nullptr;
    std::vector<ScaledFace> aFaces;
    int nCellHeight = 0;
    FT_Int32 nLoadFlags = 0;
    FT_Render_Mode eRenderMode = FT_RENDER_MODE_NORMAL;
    bool bBold = false;

    ~Impl() {
        for (ScaledFace& face : aFaces) FT_Done_Face(face.pFace);
        if (pLibrary != nullptr) FT_Done_FreeType(pLibrary);
    }
};

CGlyphSource::CGlyphSource() : m_pImpl(std::make_unique<Impl>()) {}
CGlyphSource::~CGlyphSource() = default;

Status CGlyphSource::Open(int cellHeight, HintingMode mode, bool mono, bool bold, int greyLevels) {
    (void)greyLevels;  // FreeType's 256 levels are rounded by the drawing
    m_pImpl = std::make_unique<Impl>();
    if (cellHeight <= 0) return Status::Fail("字体高度无效");
    if (FT_Init_FreeType(&m_pImpl->pLibrary) != 0) {
        m_pImpl->pLibrary = nullptr;
        return Status::Fail("无法启动字形引擎（FreeType）");
    }
    m_pImpl->nCellHeight = cellHeight;
    m_pImpl->bBold = bold;
    // Embedded bitmaps are left aside: they exist only at a few sizes and
    // in one bit per pixel, so every glyph comes from its outline alike.
    FT_Int32 flags = FT_LOAD_NO_BITMAP;
    switch (mode) {
        case HintingMode::Native:
            break;
        case HintingMode::AutoHinter:
            flags |= FT_LOAD_FORCE_AUTOHINT;
            break;
        case HintingMode::Light:
            flags |= FT_LOAD_TARGET_LIGHT;
            break;
        case HintingMode::None:
            flags |= FT_LOAD_NO_HINTING;
            break;
    }
    if (mono && mode != HintingMode::Light) flags |= FT_LOAD_TARGET_MONO;
    m_pImpl->nLoadFlags = flags;
    m_pImpl->eRenderMode = mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    return Status::Success();
}

Status CGlyphSource::AddFace(const FaceLocation& location) {
    if (m_pImpl->pLibrary == nullptr) return Status::Fail("字形引擎未启动");
    ScaledFace scaled;
    Status why;
    if (OpenFaceFile(m_pImpl->pLibrary, location.strFile, location.nIndex, &scaled.pFace,
                     scaled.pBytes, why) != 0) {
        if (!why.ok()) return why;
        // A face number past the file's last is told with how many it has.
        const long faces = FaceCountOf(m_pImpl->pLibrary, location.strFile);
        if (faces > 0 && (location.nIndex < 0 || location.nIndex >= faces))
            return Status::Fail("无法打开字体文件 " + location.strFile + "（第" +
                                std::to_string(location.nIndex) + "个字体；这个文件只有 " +
                                std::to_string(faces) + " 个字体，编号 0 到 " +
                                std::to_string(faces - 1) + "）");
        return Status::Fail("无法打开字体文件 " + location.strFile + "（第" +
                            std::to_string(location.nIndex) + "个字体）");
    }
    FT_Face face = scaled.pFace;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return Status::Fail("不是可缩放的字体：" + location.strFile);
    }
    FT_Select_Charmap(face,
                      FT_ENCODING_UNICODE);  // a face without one simply lacks every character
    long ascent = 0, descent = 0;
    CellMetrics(face, ascent, descent);
    long long cell = m_pImpl->nCellHeight;
    // The em size that makes ascent + descent one cell high, in 1/64 pixel.
    long emSize = RoundDiv(cell * 64 * face->units_per_EM, ascent + descent);
    if (emSize <= 0 || FT_Set_Char_Size(face, 0, emSize, 72, 72) != 0) {
        FT_Done_Face(face);
        return Status::Fail("无法按字体高度缩放字体：" + location.strFile);
    }
    scaled.nAscent = int(RoundDiv(cell * ascent, ascent + descent));
    ScaleFaceBox(face, scaled);
    if (m_pImpl->bBold && !StyleIsBold(face))
        EmboldenStrength(face, scaled.nEmboldenX, scaled.nEmboldenY);
    m_pImpl->aFaces.push_back(scaled);
    return Status::Success();
}

bool CGlyphSource::CanLoad(std::size_t face, std::uint32_t glyphIndex) {
    if (face >= m_pImpl->aFaces.size()) return false;
    return FT_Load_Glyph(m_pImpl->aFaces[face].pFace, glyphIndex,
                         FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0;
}

void CGlyphSource::RemoveLastFace() {
    if (m_pImpl->aFaces.empty()) return;
    FT_Done_Face(m_pImpl->aFaces.back().pFace);
    m_pImpl->aFaces.pop_back();
}

std::size_t CGlyphSource::FaceCount() const {
    return m_pImpl->aFaces.size();
}

int CGlyphSource::Ascent(std::size_t face) const {
    return m_pImpl->aFaces[face].nAscent;
}

std::string CGlyphSource::FamilyName(std::size_t face) const {
    const char* name = m_pImpl->aFaces[face].pFace->family_name;
    return name != nullptr ? name : "";
}

std::uint32_t CGlyphSource::GlyphIndex(std::size_t face, char32_t c) const {
    return FT_Get_Char_Index(m_pImpl->aFaces[face].pFace, FT_ULong(c));
}

bool CGlyphSource::Render(std::size_t face, std::uint32_t glyphIndex, GlyphImage& out) {
    out = GlyphImage();
    const ScaledFace& scaled = m_pImpl->aFaces[face];
    FT_Face ftFace = scaled.pFace;
    if (FT_Load_Glyph(ftFace, glyphIndex, m_pImpl->nLoadFlags) != 0) return false;
    FT_GlyphSlot slot = ftFace->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && !OutlineInsideFaceBox(scaled, slot->outline))
        return false;
    if (scaled.nEmboldenX != 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // The outline grows to the right and upwards; the wider advance
        // keeps a centred glyph in the middle of its cell.
        if (FT_Outline_EmboldenXY(&slot->outline, scaled.nEmboldenX, scaled.nEmboldenY) != 0)
            return false;
        if (slot->advance.x != 0) slot->advance.x += scaled.nEmboldenX;
    }
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, m_pImpl->eRenderMode) != 0)
        return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
        return false;
    out.bMono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    out.nWidth = bitmap.width;
    out.nHeight = bitmap.rows;
    out.nLeft = slot->bitmap_left;
    out.nTop = slot->bitmap_top;
    out.nAdvance = int((slot->advance.x + 32) >> 6);
    out.nPitch = bitmap.pitch;
    out.pTopRow = bitmap.buffer;
    // A negative pitch means the buffer starts with the bottom row.
    if (bitmap.pitch < 0 && bitmap.rows > 0)
        out.pTopRow = bitmap.buffer + std::ptrdiff_t(bitmap.rows - 1) * -bitmap.pitch;
    if (out.pTopRow == nullptr) out.nWidth = out.nHeight = 0;
    return true;
}

Status CountLackingUnits(const FaceLocation& face, const std::vector<char16_t>& units,
                         std::uint32_t& lacking) {
    lacking = 0;
    CGlyphSource source;
    TK_RETURN_IF_ERROR(source.Open(32, HintingMode::None, false));
    TK_RETURN_IF_ERROR(source.AddFace(face));
    for (char16_t u : units) {
        if (u > 0x20 && source.GlyphIndex(0, u) == 0) ++lacking;
    }
    return Status::Success();
}

Status OutlineFacesInFile(const std::string& path, std::vector<FaceLocation>& faces) {
    faces.clear();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return Status::Fail("字形引擎未启动");
    FT_Face first = nullptr;
    std::shared_ptr<const ReadOnlyMapping> bytes;  // outlives every face opened here
    Status why;
    if (OpenFaceFile(library, path, 0, &first, bytes, why) != 0) {
        FT_Done_FreeType(library);
        return !why.ok() ? why : Status::Fail(ErrorKind::kNotFound, "无法作为字体打开：" + path);
    }
    const long count = first->num_faces;
    FT_Done_Face(first);
    for (long index = 0; index < count; ++index) {
        FT_Face face = nullptr;
        Status ignored;
        if (OpenFaceFile(library, path, index, &face, bytes, ignored) != 0) continue;
        if (FT_IS_SCALABLE(face) && face->units_per_EM != 0 && face->family_name != nullptr)
            faces.push_back(FaceLocation{path, int(index), face->family_name});
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    if (faces.empty())
        return Status::Fail(ErrorKind::kRefused, "字体文件里没有可缩放的字体：" + path);
    return Status::Success();
}
