#pragma once
// Test double of the dialog layer: answers come from a queue, every text
// shown is recorded, and a dialog without a queued answer is recorded as
// unexpected (the test fixture fails on it) and answered with No / cancel.
#include "widgets/dialogs.h"

#include <QQueue>
#include <QStringList>

namespace platform {

class ScriptedDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "error", "yesNo", "openFile", "saveFile", "chooseFolder", "inputText"
        QString text; // the message, question, title or prompt
        QString caption;
    };

    // Installs itself as the dialog layer for its lifetime.
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queue answers in the order the dialogs will come.
    void answerYes() { m_answers.enqueue({QStringLiteral("yesNo"), QStringLiteral("yes")}); }
    void answerNo() { m_answers.enqueue({QStringLiteral("yesNo"), QStringLiteral("no")}); }
    void answerOpenFile(const QString& path) { m_answers.enqueue({QStringLiteral("openFile"), path}); }
    void answerSaveFile(const QString& path) { m_answers.enqueue({QStringLiteral("saveFile"), path}); }
    void answerFolder(const QString& path) { m_answers.enqueue({QStringLiteral("chooseFolder"), path}); }
    // An input answered with a text; the empty optional means cancelled.
    void answerInput(const QString& text) { m_answers.enqueue({QStringLiteral("inputText"), text}); }
    void answerInputCancel() { m_answers.enqueue({QStringLiteral("inputText"), QString(), true}); }

    // Everything shown, in order.
    const QList<Shown>& shown() const { return m_shown; }
    // Texts of the plain messages and of the error boxes.
    QStringList messages() const;
    QStringList errors() const;
    QStringList questions() const;
    // Problems: dialogs that came without an answer, answers of the wrong kind.
    const QStringList& unexpected() const { return m_unexpected; }
    // Answers still waiting in the queue.
    int pendingAnswers() const { return m_answers.size(); }
    void clear();

    void message(const QString& text) override;
    void error(const QString& text) override;
    bool yesNo(const QString& text, const QString& caption) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& title, const QString& folder, const QString& fileName,
                     const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& folder) override;
    bool inputText(const QString& caption, const QString& prompt, QString& value) override;

private:
    struct Answer {
        QString kind;
        QString value;
        bool cancel = false;
    };
    bool take(const QString& kind, const QString& text, Answer& out);

    QQueue<Answer> m_answers;
    QList<Shown> m_shown;
    QStringList m_unexpected;
    Dialogs* m_previous = nullptr;
};

} // namespace platform
