#pragma once

#include "register/register.h"

#include <QString>
#include <memory>

namespace chequeregister {

/// The register file of this computer: "register.db" beside the settings file, wherever that is.
QString registerPathBeside(const QString& settingsPath);

/// Opens the register file, creating it readable and writable by its owner only (it holds
/// payees, amounts and accounts); SQLite gives its companion files the same mode. An existing
/// file keeps the mode its owner gave it.
std::unique_ptr<Register> openRegisterFile(const QString& path);

/// Moves a damaged register file and its companion files aside, never overwriting anything,
/// and returns where the file went: "register.damaged-<date>-<time>.db" beside it.
/// ERegisterError when it cannot be moved.
QString moveAside(const QString& path);

} // namespace chequeregister
