/*
 * Sets the application's font size and, for German, installs Qt's own German translations, acting
 * only on a running application instance. The installed translator is kept in a guarded pointer,
 * so each later call removes and deletes it before choosing a language again.
 */
#include "widgets/appearance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace platform {

namespace {
// Installed while the program speaks German; it goes with the application that owns it.
QPointer<QTranslator> g_qtTexte;
} // namespace

void setApplicationFont()
{
    // QApplication::setFont needs a widget application, so with only a QCoreApplication, or none,
    // the font is left as it is.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QFont schrift = QApplication::font();
    schrift.setPixelSize(applicationFontPixelSize);
    QApplication::setFont(schrift);
}

bool setDialogLanguage(const QString& code, const QStringList& folders)
{
    auto* app = QCoreApplication::instance();
    if (!app)
        return false;
    // Removing the old translator first means that switching back to English or choosing German
    // again never leaves two Qt translators installed.
    if (g_qtTexte) {
        QCoreApplication::removeTranslator(g_qtTexte);
        delete g_qtTexte.data();
    }
    if (code != QLatin1String("de"))
        return true;
    const QStringList orte = folders.isEmpty()
        ? QStringList{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                      QCoreApplication::applicationDirPath() + QStringLiteral("/translations")}
        : folders;
    auto* uebersetzer = new QTranslator(app);
    for (const QString& ort : orte) {
        // The first folder where qtbase_de both loads and installs wins; the translator's parent
        // is the application, so it is deleted with it.
        if (uebersetzer->load(QStringLiteral("qtbase_de"), ort) && QCoreApplication::installTranslator(uebersetzer)) {
            g_qtTexte = uebersetzer;
            return true;
        }
    }
    // No folder gave a usable file, so the spare translator is deleted, English stays, and the
    // caller learns of it through false.
    delete uebersetzer;
    return false;
}

} // namespace platform
