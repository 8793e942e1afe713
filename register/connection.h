#pragma once

#include <QString>

namespace chequeregister {

/// The section and key of the settings file that name an office's shared register.
QString officeSection();
QString officeKey();

/// The connection options for the server named by the settings file's value: libpq's
/// keyword=value form or a postgresql:// address, turned into keyword=value pairs with every
/// value quoted, a connect timeout added unless one is given (printing must not wait long for
/// a server that is away), and the program's name for the server's list of sessions.
/// ERegisterError for a password (it belongs in libpq's password file or environment, never in
/// the settings file), a semicolon, or a text libpq would not read.
QString connectionOptions(const QString& setting);

} // namespace chequeregister
