#pragma once
// The toolkit's own texts (file dialogs, standard buttons, context menus) in the program's user
// interface language, Japanese, from Qt's translations (Debian: qt6-translations-l10n). Where
// they are not installed the toolkit speaks English, as before.
class QCoreApplication;

namespace tv {

// Installs the translations into `app`; true when they were found.
bool LoadToolkitTranslations(QCoreApplication& app);

}  // namespace tv
