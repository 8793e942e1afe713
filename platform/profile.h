#pragma once

#include "platform/atomicfile.h"
#include "platform/profile_text.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The private-profile functions: GBK bytes in and out, sections and keys matched without regard
// to letter case, values without surrounding blanks and one pair of quotes. Every call goes to
// the file at once; nothing is cached. A file saved in UTF-8 or UTF-16 reads as its GBK text.
namespace platform {

/// The value of key in section, or defaultValue (less trailing blanks) when the file, the section
/// or the key is missing. At most bufferSize - 1 bytes come back, cut before a double-byte
/// character that would not fit whole.
QByteArray GetPrivateProfileString(QByteArrayView section, QByteArrayView key,
                                   QByteArrayView defaultValue, const QString& path,
                                   int bufferSize);

/// The key names of section in file order, as they would fill a block of bufferSize bytes: each
/// name followed by one zero byte, one more zero byte ending the block. Names that do not fit
/// whole are not delivered.
QList<QByteArray> GetPrivateProfileKeys(QByteArrayView section, const QString& path,
                                        int bufferSize);

/// False when the file format cannot hold the names or the value as written: a line break, a
/// section name with "]", a key that would read back as a section header.
bool profileCanHold(QByteArrayView section, QByteArrayView key, QByteArrayView value);

/// Sets each key to its value, in order, creating the file, the sections and the keys as
/// needed, in one replacement of the file under the writers' lock: a reader, a crash or a
/// failure finds either all of them written or none. A key that already reads as its new value
/// keeps its line byte for byte; a file saved in UTF-8 or UTF-16 is written back whole in GBK.
/// Refused, with nothing written, when one of them cannot be stored as written.
WriteResult WritePrivateProfileStrings(const QList<ProfileValue>& values, const QString& path);

/// Removes the temporary files that writers of path killed during a write left beside it, unless
/// another writer is at work right now.
void removeProfileLeftovers(const QString& path);

/// WritePrivateProfileStrings of one value; false on any failure.
bool WritePrivateProfileString(QByteArrayView section, QByteArrayView key, QByteArrayView value,
                               const QString& path);

} // namespace platform
