// What a face's own font file says about passing it on: the OS/2 table's
// embedding permissions (fsType) and the name table's copyright, licence
// and licence address. Read from the file's bytes with bounds checks of our
// own, so that both platforms read the same tables the same way; a file
// that is no sfnt, or whose tables do not fit in it, is a failure, never a
// read outside the bytes given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "font/typeface/face_location.h"
#include "support/bytes.h"
#include "support/status.h"

// fsType bit 1: restricted licence embedding, whatever else is set.
constexpr std::uint16_t FS_TYPE_RESTRICTED = 0x0002;
// The name table's record ids kept here.
constexpr std::uint16_t NAME_ID_COPYRIGHT = 0;
constexpr std::uint16_t NAME_ID_LICENCE = 13;
constexpr std::uint16_t NAME_ID_LICENCE_URL = 14;

struct FaceLicence {
    bool bHasOs2 = false;  // the face has an OS/2 table to say what it permits
    std::uint16_t nFsType = 0;
    // UTF-8, "" where the name table has no such record.
    std::string strCopyright;
    std::string strLicence;
    std::string strLicenceUrl;
};

// Whether the face may be passed on as bitmaps: only when it has an OS/2
// table and its fsType does not say restricted.
bool LicencePermitsPacking(const FaceLicence& licence);
// Why not, in the system's words, naming `family`; "" when it permits.
std::string PackingRefusalReason(const FaceLicence& licence, const std::string& family);

// The two tables' bytes as the face holds them: from the file's table
// directory, or (Windows, a face known by family only) from GDI.
struct FaceTables {
    std::optional<ByteSpan> os2;
    std::optional<ByteSpan> name;
};

// The OS/2 and name tables of face `faceIndex` of the font file `file`
// (an sfnt, or a collection). The spans point into `file`.
Status FindFaceTables(ByteSpan file, int faceIndex, FaceTables& out);

// Reads fsType and the three notices from the tables. A name table whose
// records do not fit is a failure; a record of an encoding not read here is
// passed over. Of several records of an id, the Windows Unicode one in
// English (US) is taken first, then any Windows Unicode one, then a Unicode
// platform one, then a Macintosh Roman one in English whose bytes are ASCII.
Status ReadFaceLicence(const FaceTables& tables, FaceLicence& out);

// The licence of an installed or given face: its file read and its tables
// found, or (a face known by family only) its tables asked of the platform.
Status ReadFaceLicenceOf(const FaceLocation& face, FaceLicence& out);
