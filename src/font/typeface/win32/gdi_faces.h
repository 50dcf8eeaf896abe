// The installed TrueType families as GDI enumerates them.
#pragma once

#include <string>
#include <vector>

// The TrueType families GDI knows by `name` (any of a face's localised names
// matches), as GDI names them; empty when none. With an empty `name`, every
// installed TrueType family once. Vertical ("@") variants are left out.
std::vector<std::wstring> GdiTrueTypeFamilies(const std::wstring& name);
