#pragma once

#include <QString>

namespace settings {

/// The one settings file, "myini.ini": beside the running executable when that folder is
/// writable or already holds one, so that a program carried from place to place takes its
/// settings along; otherwise, for a program installed where its user cannot write, in the
/// user's own configuration folder. Whatever else the program keeps lives beside it.
QString settingsFilePath();

} // namespace settings
