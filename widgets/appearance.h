#pragma once
// How the program looks and speaks beyond its own windows.
//
// The application font: the window layouts are drawn in pixels for a small interface
// font, so every caption fits its control only in a font of that size.
//
// Qt's own texts (the buttons of message boxes, the file dialogs' "Suchen in:",
// "Öffnen", ...) in the program's language: "de" loads Qt's German translations,
// any other code goes back to Qt's English. A missing translation file leaves
// English, without an error.
#include <QString>
#include <QStringList>

namespace platform {

// The pixel size of the application font the layouts are drawn for.
inline constexpr int applicationFontPixelSize = 11;
// Sets the application font: the platform's interface font family at that size.
void setApplicationFont();

// Returns true when Qt's texts are now in the language of the code (English always is).
// folders: where to look for Qt's translation files; empty means Qt's own translations
// folder and a "translations" folder beside the program.
bool setDialogLanguage(const QString& code, const QStringList& folders = {});

} // namespace platform
