#include "font/typeface/internal/family_tables.h"

// Faces found here always come with their file (fontconfig's), so a face
// known by family alone is one this platform cannot read.
Status ReadFamilyTables(const std::string& family, FamilyTables& out) {
    out = FamilyTables();
    return Status::Fail(ErrorKind::kNotFound, "找不到字体 " + family + " 的字体文件");
}
