/*
 * Supplies the Qt-dialog implementation of Dialogs, which dialogs() returns unless another
 * implementation has been set. Every Qt dialog gets as its parent the window of the innermost
 * DialogOwner, provided that window is visible, and otherwise the active window. DialogOwner
 * objects form a stack through the owner each one saves, so they have to end in reverse order of
 * creation.
 */
#include "widgets/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace platform {
namespace {

QPointer<QWidget> g_owner;

QWidget* dialogParent()
{
    // An owner that is hidden, or already deleted so that the QPointer is null, is passed over.
    if (g_owner && g_owner->isVisible())
        return g_owner;
    return QApplication::activeWindow();
}

// A message box that shows its text as it stands: texts with tags, titles or paths that happen
// to look like markup keep their characters and their line breaks.
int zeigen(QMessageBox::Icon icon, const QString& caption, const QString& text, QMessageBox::StandardButtons buttons,
           QMessageBox::StandardButton standard)
{
    QMessageBox box(icon, caption, text, buttons, dialogParent());
    box.setTextFormat(Qt::PlainText);
    // Enter chooses the standard button; yesNo passes No, so Enter declines.
    box.setDefaultButton(standard);
    return box.exec();
}

class QtDialogs final : public Dialogs {
public:
    void message(const QString& text) override
    {
        zeigen(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, QMessageBox::Ok);
    }
    void error(const QString& text) override
    {
        zeigen(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, QMessageBox::Ok);
    }
    bool yesNo(const QString& text, const QString& caption) override
    {
        return zeigen(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(dialogParent(), title, folder, filter);
    }
    QString saveFile(const QString& title, const QString& folder, const QString& fileName,
                     const QString& filter) override
    {
        // The file name is appended directly, so the folder has to end with a separator: "/data/"
        // and "out.csv" give "/data/out.csv".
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
        // On cancel, value keeps what the caller passed in.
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
    return g_current ? *g_current : g_qtDialogs;
}

void setDialogs(Dialogs* d)
{
    g_current = d;
}

// m_previous is a QPointer, so if the earlier owner window is deleted meanwhile, restoring it
// gives null and dialogs fall back to the active window.
DialogOwner::DialogOwner(QWidget* window) : m_previous(g_owner)
{
    g_owner = window;
}

DialogOwner::~DialogOwner()
{
    g_owner = m_previous;
}

bool Sicherheitsabfrage(const QString& text)
{
    return dialogs().yesNo(text, QStringLiteral("Sicherheitsabfrage"));
}

} // namespace platform
