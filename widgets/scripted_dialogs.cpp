#include "widgets/scripted_dialogs.h"

namespace platform {

namespace {
Dialogs* g_installed = nullptr;
}

ScriptedDialogs::ScriptedDialogs()
{
    m_previous = g_installed;
    g_installed = this;
    setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    g_installed = m_previous;
    setDialogs(m_previous);
}

QStringList ScriptedDialogs::messages() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        if (s.kind == QLatin1String("message"))
            out << s.text;
    return out;
}

QStringList ScriptedDialogs::errors() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        if (s.kind == QLatin1String("error"))
            out << s.text;
    return out;
}

QStringList ScriptedDialogs::questions() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        if (s.kind == QLatin1String("yesNo"))
            out << s.text;
    return out;
}

void ScriptedDialogs::clear()
{
    m_answers.clear();
    m_shown.clear();
    m_unexpected.clear();
}

bool ScriptedDialogs::take(const QString& kind, const QString& text, Answer& out)
{
    if (m_answers.isEmpty()) {
        m_unexpected << QStringLiteral("%1 without an answer: %2").arg(kind, text);
        return false;
    }
    if (m_answers.head().kind != kind) {
        m_unexpected << QStringLiteral("%1 came, but the next answer is for %2: %3")
                            .arg(kind, m_answers.head().kind, text);
        return false;
    }
    out = m_answers.dequeue();
    return true;
}

void ScriptedDialogs::message(const QString& text)
{
    m_shown.append({QStringLiteral("message"), text, QString()});
}

void ScriptedDialogs::error(const QString& text)
{
    m_shown.append({QStringLiteral("error"), text, QString()});
}

bool ScriptedDialogs::yesNo(const QString& text, const QString& caption)
{
    m_shown.append({QStringLiteral("yesNo"), text, caption});
    Answer a;
    return take(QStringLiteral("yesNo"), text, a) && a.value == QLatin1String("yes");
}

QString ScriptedDialogs::openFile(const QString& title, const QString& folder, const QString&)
{
    m_shown.append({QStringLiteral("openFile"), title, folder});
    Answer a;
    return take(QStringLiteral("openFile"), title, a) ? a.value : QString();
}

QString ScriptedDialogs::saveFile(const QString& title, const QString& folder, const QString&, const QString&)
{
    m_shown.append({QStringLiteral("saveFile"), title, folder});
    Answer a;
    return take(QStringLiteral("saveFile"), title, a) ? a.value : QString();
}

QString ScriptedDialogs::chooseFolder(const QString& title, const QString& folder)
{
    m_shown.append({QStringLiteral("chooseFolder"), title, folder});
    Answer a;
    return take(QStringLiteral("chooseFolder"), title, a) ? a.value : QString();
}

bool ScriptedDialogs::inputText(const QString& caption, const QString& prompt, QString& value)
{
    m_shown.append({QStringLiteral("inputText"), prompt, caption});
    Answer a;
    if (!take(QStringLiteral("inputText"), prompt, a) || a.cancel)
        return false;
    value = a.value;
    return true;
}

} // namespace platform
