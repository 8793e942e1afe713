#pragma once

class QLocale;

namespace platform {

/// Loads Qt's own translations for `locale` (the standard buttons, the print dialog) from
/// where Qt keeps them, replacing any loaded before. False when there are none for it.
bool installQtTranslations(const QLocale& locale);

} // namespace platform
