#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "app/cli/ProgramAccessRules.h"

// The permissions of files and folders, as the service install reads and
// sets them. Paths are UTF-8.

namespace vtl::win {

// The owner and allow entries of a file's or folder's access list; nothing
// (with the error in `error`) when they cannot be read.
std::optional<cli::ObjectAccess> readObjectAccess(const std::string& path, DWORD& error);

// "Everyone", "BUILTIN\Users", or the identifier's text when it names no account.
std::string accountName(const std::string& sid);

// Makes the file or folder the administrators' own: owned by
// Administrators, changeable by them and SYSTEM, readable and runnable by
// Users, nothing inherited from above (a folder passes this on to what it
// holds). ERROR_SUCCESS or the error.
DWORD keepForAdministrators(const std::string& path, bool isFolder);

// Lets the account `sid` read and write the file, creating it when missing,
// and takes the same right from the local service account as a whole,
// which an older install gave it. ERROR_SUCCESS or the error.
DWORD letAccountWrite(const std::string& path, const std::string& sid);

}  // namespace vtl::win
