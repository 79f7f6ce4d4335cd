/*
 * Puts modal Qt dialogs behind the Dialogs interface. Callers go through dialogs(), which returns
 * the Qt versions unless setDialogs has supplied a replacement. Every dialog is parented to the
 * active window, which may be null.
 */
#include "platform/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {
namespace {

QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

class QtDialogs final : public Dialogs {
public:
    void message(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                        dialogParent());
        box.exec();
    }
    void error(const QString& text) override
    {
        QMessageBox::critical(dialogParent(), QApplication::applicationName(), text);
    }
    bool yesNo(const QString& text, const QString& caption) override
    {
        // No is the default button, so pressing Enter alone never confirms.
        return QMessageBox::question(dialogParent(), caption, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
            == QMessageBox::Yes;
    }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(dialogParent(), title, folder, filter);
    }
    QString saveFile(const QString& title, const QString& folder, const QString& fileName,
                     const QString& filter) override
    {
        // The name is appended directly, so the folder must end with a separator: "C:\data\" and
        // "a.txt" give "C:\data\a.txt".
        const QString start = fileName.isEmpty() ? folder : folder + fileName;
        return QFileDialog::getSaveFileName(dialogParent(), title, start, filter);
    }
    QString chooseFolder(const QString& title, const QString& folder) override
    {
        return QFileDialog::getExistingDirectory(dialogParent(), title, folder);
    }
    bool inputText(const QString& caption, const QString& prompt, QString& value) override
    {
        bool ok = false;
        const QString text = QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, value, &ok);
        // When the dialog is cancelled, value keeps what it held, and the return value tells the
        // caller which case happened.
        if (ok)
            value = text;
        return ok;
    }
};

QtDialogs g_qtDialogs;
Dialogs* g_current = nullptr;

} // namespace

Dialogs& dialogs()
{
    // A null g_current selects the built-in Qt dialogs.
    return g_current ? *g_current : g_qtDialogs;
}

void setDialogs(Dialogs* d)
{
    g_current = d;
}

bool Sicherheitsabfrage(const QString& text)
{
    // Returns true only when Yes is chosen; the caption is fixed.
    return dialogs().yesNo(text, QStringLiteral("Sicherheitsabfrage"));
}

} // namespace platform
