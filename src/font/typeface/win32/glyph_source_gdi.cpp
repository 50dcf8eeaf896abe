// The glyph source on Windows: GDI itself. A font is made with the cell
// height as its (positive) height, so that ascent plus descent is one cell,
// and each glyph comes from GetGlyphOutlineW with the identity matrix, in
// 5, 17 or 65 grey levels (GGO_GRAY2_BITMAP, GGO_GRAY4_BITMAP,
// GGO_GRAY8_BITMAP) or one bit (GGO_BITMAP).
//
// GDI knows a face by its family name: an installed face comes with it
// (face_lookup_gdi.cpp); a face of a font file is registered for the
// process first, and its family found from the file (font_file_gdi.cpp),
// wherever the face comes from. The hinting mode is FreeType's notion:
// GDI fits glyphs with the face's own instructions whatever is asked.
#include <windows.h>

#include <string>
#include <vector>

#include "font/typeface/glyph_source.h"
#include "font/typeface/win32/gdi_faces.h"
#include "platform/win32/wide.h"
#include "support/texts.h"

namespace {

// Level v of a GRAY bitmap with `steps` + 1 levels as the 256-level coverage
// the blitter takes: round(255 v / steps), the coverage that the blitter
// turns back into level v (round(steps c / 255) = v). For GRAY2: 0, 64,
// 128, 191, 255.
std::uint8_t GrayLevelCoverage(std::uint8_t level, int steps) {
    const int v = level > steps ? steps : level;
    return std::uint8_t((255 * v + steps / 2) / steps);
}

// The bitmap request for a count of grey levels.
UINT GrayFormatFor(int greyLevels) {
    if (greyLevels == 65) return GGO_GRAY8_BITMAP;
    if (greyLevels == 17) return GGO_GRAY4_BITMAP;
    return GGO_GRAY2_BITMAP;
}

const MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

struct GdiFace {
    HFONT hFont = nullptr;
    int nAscent = 0;
    std::string strFamily;
};

}  // namespace

struct CGlyphSource::Impl {
    HDC hDc = nullptr;
    HGDIOBJ hOriginalFont = nullptr;
    std::vector<GdiFace> aFaces;
    int nCellHeight = 0;
    bool bMono = false;
    bool bBold = false;
    int nGreyLevels = 5;
    std::size_t nSelected = SIZE_MAX;
    std::vector<std::uint8_t> raw;     // GetGlyphOutlineW's buffer
    std::vector<std::uint8_t> pixels;  // the same as coverage or bits for GlyphImage

    ~Impl() {
        if (hDc != nullptr && hOriginalFont != nullptr) SelectObject(hDc, hOriginalFont);
        for (GdiFace& face : aFaces) DeleteObject(face.hFont);
        if (hDc != nullptr) DeleteDC(hDc);
    }

    void Select(std::size_t face) {
        if (nSelected == face) return;
        HGDIOBJ previous = SelectObject(hDc, aFaces[face].hFont);
        if (hOriginalFont == nullptr) hOriginalFont = previous;
        nSelected = face;
    }
};

CGlyphSource::CGlyphSource() : m_pImpl(std::make_unique<Impl>()) {}
CGlyphSource::~CGlyphSource() = default;

Status CGlyphSource::Open(int cellHeight, HintingMode mode, bool mono, bool bold, int greyLevels) {
    (void)mode;
    m_pImpl = std::make_unique<Impl>();
    if (cellHeight <= 0) return Status::Fail("字体高度无效");
    m_pImpl->hDc = CreateCompatibleDC(nullptr);
    if (m_pImpl->hDc == nullptr) return Status::Fail("无法启动字形引擎（GDI）");
    m_pImpl->nCellHeight = cellHeight;
    m_pImpl->bMono = mono;
    m_pImpl->bBold = bold;
    m_pImpl->nGreyLevels = greyLevels == 17 || greyLevels == 65 ? greyLevels : 5;
    // Room for a glyph twice the cell each way, rows padded to 32 bits, so
    // that nearly every glyph comes in one call.
    const std::size_t side = 2 * std::size_t(cellHeight) + 8;
    m_pImpl->raw.assign(side * ((side + 3) / 4 * 4), 0);
    return Status::Success();
}

Status CGlyphSource::AddFace(const FaceLocation& location) {
    if (m_pImpl->hDc == nullptr) return Status::Fail("字形引擎未启动");
    std::wstring name = Widen(location.strFamily);
    std::string shown = location.strFamily;
    if (!location.strFile.empty()) {
        std::vector<std::wstring> families;
        TK_RETURN_IF_ERROR(RegisterFontFile(location.strFile, families));
        shown = location.strFile;
        if (location.nIndex < 0 || std::size_t(location.nIndex) >= families.size())
            return Status::Fail(ErrorKind::kNotFound,
                                "无法打开字体文件 " + location.strFile + "（第" +
                                    std::to_string(location.nIndex) + "个字体，文件里有 " +
                                    std::to_string(families.size()) + " 个）");
        name = families[std::size_t(location.nIndex)];
        if (name.empty())
            return Status::Fail(ErrorKind::kRefused, "不是可缩放的字体：" + location.strFile);
    }
    if (name.empty() || name.size() >= LF_FACESIZE)
        return Status::Fail(ErrorKind::kNotFound, "找不到字体：" + KeptValue(shown));
    LOGFONTW font{};
    font.lfHeight = m_pImpl->nCellHeight;  // positive: the cell height, not the em size
    // Bold: GDI takes the family's own bold face where one is installed
    // and emboldens the regular one otherwise.
    font.lfWeight = m_pImpl->bBold ? FW_BOLD : FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    font.lfQuality = m_pImpl->bMono ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY;
    font.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    wcsncpy(font.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    GdiFace face;
    face.hFont = CreateFontIndirectW(&font);
    if (face.hFont == nullptr) return Status::Fail("无法按字体高度创建字体：" + shown);
    HGDIOBJ previous = SelectObject(m_pImpl->hDc, face.hFont);
    if (m_pImpl->hOriginalFont == nullptr) m_pImpl->hOriginalFont = previous;
    m_pImpl->nSelected = SIZE_MAX;
    TEXTMETRICW metrics{};
    wchar_t chosen[LF_FACESIZE] = {};
    bool measured = GetTextMetricsW(m_pImpl->hDc, &metrics) != 0;
    // The count GetTextFaceW returns takes the terminating null in.
    const bool named = GetTextFaceW(m_pImpl->hDc, LF_FACESIZE, chosen) > 0;
    SelectObject(m_pImpl->hDc, m_pImpl->hOriginalFont);
    // GDI puts some other face in place of one it does not have; that is
    // never the face asked for. The face may answer to a localised name, so
    // an installed family of the name asked for is enough.
    std::wstring got(chosen, named ? wcsnlen(chosen, LF_FACESIZE) : 0);
    bool sameName = CompareStringOrdinal(got.c_str(), int(got.size()), name.c_str(),
                                         int(name.size()), TRUE) == CSTR_EQUAL;
    if (!measured || !(metrics.tmPitchAndFamily & TMPF_TRUETYPE) ||
        (!sameName && GdiTrueTypeFamilies(name).empty())) {
        DeleteObject(face.hFont);
        return Status::Fail(ErrorKind::kNotFound, "找不到字体：" + KeptValue(shown));
    }
    face.nAscent = metrics.tmAscent;
    face.strFamily = Narrow(got);
    m_pImpl->aFaces.push_back(std::move(face));
    return Status::Success();
}

void CGlyphSource::RemoveLastFace() {
    if (m_pImpl->aFaces.empty()) return;
    if (m_pImpl->nSelected == m_pImpl->aFaces.size() - 1) {
        SelectObject(m_pImpl->hDc, m_pImpl->hOriginalFont);
        m_pImpl->nSelected = SIZE_MAX;
    }
    DeleteObject(m_pImpl->aFaces.back().hFont);
    m_pImpl->aFaces.pop_back();
}

std::size_t CGlyphSource::FaceCount() const {
    return m_pImpl->aFaces.size();
}

int CGlyphSource::Ascent(std::size_t face) const {
    return m_pImpl->aFaces[face].nAscent;
}

std::string CGlyphSource::FamilyName(std::size_t face) const {
    return m_pImpl->aFaces[face].strFamily;
}

std::uint32_t CGlyphSource::GlyphIndex(std::size_t face, char32_t c) const {
    // GetGlyphIndicesW takes UTF-16 units one by one: characters beyond the
    // basic plane have no single index there.
    if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    m_pImpl->Select(face);
    wchar_t unit = wchar_t(c);
    WORD index = 0xFFFF;
    if (GetGlyphIndicesW(m_pImpl->hDc, &unit, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
        return 0;
    return index == 0xFFFF ? 0 : index;
}

bool CGlyphSource::CanLoad(std::size_t face, std::uint32_t glyphIndex) {
    m_pImpl->Select(face);
    GLYPHMETRICS metrics{};
    return GetGlyphOutlineW(m_pImpl->hDc, glyphIndex, GGO_METRICS | GGO_GLYPH_INDEX, &metrics, 0,
                            nullptr, &kIdentity) != GDI_ERROR;
}

bool CGlyphSource::Render(std::size_t face, std::uint32_t glyphIndex, GlyphImage& out) {
    out = GlyphImage();
    Impl& impl = *m_pImpl;
    impl.Select(face);
    UINT format = (impl.bMono ? GGO_BITMAP : GrayFormatFor(impl.nGreyLevels)) | GGO_GLYPH_INDEX;
    GLYPHMETRICS metrics{};
    // One call per glyph where the buffer is already large enough: GDI
    // serialises glyph calls, so a size query before every glyph doubles
    // the time each thread waits. A glyph larger than any before, an empty
    // one (which some GDI versions refuse with a buffer) and a real failure
    // take the asking route.
    DWORD size = GDI_ERROR;
    if (!impl.raw.empty())
        size = GetGlyphOutlineW(impl.hDc, glyphIndex, format, &metrics, DWORD(impl.raw.size()),
                                impl.raw.data(), &kIdentity);
    if (size == GDI_ERROR || size == 0) {
        metrics = GLYPHMETRICS{};
        size = GetGlyphOutlineW(impl.hDc, glyphIndex, format, &metrics, 0, nullptr, &kIdentity);
        if (size == GDI_ERROR) return false;
        out.nAdvance = metrics.gmCellIncX;
        if (size == 0) return true;  // an empty glyph: GDI's 1 x 1 box holds nothing
        if (impl.raw.size() < size) impl.raw.assign(size, 0);
        if (GetGlyphOutlineW(impl.hDc, glyphIndex, format, &metrics, DWORD(impl.raw.size()),
                             impl.raw.data(), &kIdentity) == GDI_ERROR)
            return false;
    }
    std::uint32_t width = metrics.gmBlackBoxX;
    std::uint32_t height = metrics.gmBlackBoxY;
    // Rows start on 32-bit boundaries in both formats.
    std::size_t pitch = impl.bMono ? ((width + 31) / 32) * 4 : ((width + 3) / 4) * 4;
    if (pitch * height > size) return false;
    out.nWidth = width;
    out.nHeight = height;
    out.nLeft = metrics.gmptGlyphOrigin.x;
    out.nTop = metrics.gmptGlyphOrigin.y;
    out.nAdvance = metrics.gmCellIncX;
    out.bMono = impl.bMono;
    if (impl.bMono) {
        out.pTopRow = impl.raw.data();
        out.nPitch = std::ptrdiff_t(pitch);
        return true;
    }
    impl.pixels.assign(std::size_t(width) * height, 0);
    const int steps = impl.nGreyLevels - 1;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t level = impl.raw[y * pitch + x];
            impl.pixels[std::size_t(y) * width + x] = GrayLevelCoverage(level, steps);
        }
    out.pTopRow = impl.pixels.data();
    out.nPitch = std::ptrdiff_t(width);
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
