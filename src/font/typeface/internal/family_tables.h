// The OS/2 and name tables of a face the platform knows by family alone
// (Windows: GDI's own copy of the tables). Elsewhere every face has its
// file, and this says so.
#pragma once

#include <string>

#include "support/bytes.h"
#include "support/status.h"

struct FamilyTables {
    bool bHasOs2 = false;
    Bytes os2;
    bool bHasName = false;
    Bytes name;
};

Status ReadFamilyTables(const std::string& family, FamilyTables& out);
