// The installed TrueType families as GDI enumerates them, and font files
// registered with GDI for this process.
#pragma once

#include <string>
#include <vector>

#include "support/status.h"

// The TrueType families GDI knows by `name` (any of a face's localised names
// matches), as GDI names them; empty when none. With an empty `name`, every
// installed TrueType family once. Vertical ("@") variants are left out.
std::vector<std::wstring> GdiTrueTypeFamilies(const std::wstring& name);

// The faces of a font file as GDI draws them: the file is registered for
// this process only (once, however often it is asked for), and each face is
// named by the GDI family that its own name table gives. A face whose family
// GDI does not list after the registration is "" in `families`.
Status RegisterFontFile(const std::string& path, std::vector<std::wstring>& families);
