#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <vector>

// The user's answers, behind one interface so that the lifecycle and every command can
// be driven by a script in tests. QtPrompts (common/ui) shows real boxes and dialogs.

enum class PromptButtons { YesNoCancel, OkCancel, YesNo };
enum class PromptIcon { Confirmation, Information, Warning, Error };
enum class PromptAnswer { Yes, No, Ok, Cancel };
// Plain is a box without icon; the others carry their icon. All have one OK button.
enum class MessageKind { Plain, Information, Warning, Error };

// Open and save dialogs. `filter` uses the "Text (*.x)|*.x|All files (*.*)|*.*" form,
// `defaultExt` has no dot ("kmf").
struct FileDialogRequest
{
    QString title;
    QString filter;
    QString defaultExt;
    QString startFolder;
    QString proposedName;
};

class Prompts
{
public:
    virtual ~Prompts() = default;

    // A question; closing the box counts as Cancel (or No for Yes/No).
    virtual PromptAnswer Ask(const QString &text, PromptButtons buttons, PromptIcon icon,
                             const QString &title = {}) = 0;
    virtual void ShowMessage(const QString &text, MessageKind kind, const QString &title = {}) = 0;
    // The chosen path, or empty when cancelled.
    virtual QString OpenFileDialog(const FileDialogRequest &request) = 0;
    virtual QString SaveFileDialog(const FileDialogRequest &request) = 0;
};

// ---- Scripted answers for tests ------------------------------------------------------

// Thrown by ScriptedPrompts when a prompt comes that the script did not foresee.
// Deliberately not a std::exception, so that no "catch any error" path can swallow it.
struct ScriptedPromptsFailure
{
    QString what;
};

struct PromptRecord
{
    enum Kind { Question, Message, OpenDialog, SaveDialog };
    Kind kind = Message;
    QString title;
    QString text;
    PromptButtons buttons = PromptButtons::YesNoCancel;
    PromptIcon icon = PromptIcon::Information;
    MessageKind messageKind = MessageKind::Plain;
    FileDialogRequest dialog;
};

// Answers questions and file dialogs from a queue and records everything shown.
// Messages need no answer. A question or dialog with no matching answer at the front of
// the queue throws ScriptedPromptsFailure.
class ScriptedPrompts : public Prompts
{
public:
    ScriptedPrompts &Answer(PromptAnswer answer);          // next question
    ScriptedPrompts &ChooseFile(const QString &path);      // next file dialog
    ScriptedPrompts &CancelDialog() { return ChooseFile({}); }

    PromptAnswer Ask(const QString &text, PromptButtons buttons, PromptIcon icon,
                     const QString &title = {}) override;
    void ShowMessage(const QString &text, MessageKind kind, const QString &title = {}) override;
    QString OpenFileDialog(const FileDialogRequest &request) override;
    QString SaveFileDialog(const FileDialogRequest &request) override;

    const std::vector<PromptRecord> &Shown() const { return m_shown; }
    const PromptRecord &Last() const;
    // Records of one kind, oldest first.
    std::vector<PromptRecord> ShownOf(PromptRecord::Kind kind) const;
    // Texts of the messages shown, oldest first.
    QStringList Messages() const;
    int Pending() const { return int(m_queue.size()); }
    void Clear();

private:
    struct Scripted
    {
        bool isFile = false;
        PromptAnswer answer = PromptAnswer::Cancel;
        QString path;
    };
    Scripted Take(bool wantFile, const QString &what);
    QString Dialog(PromptRecord::Kind kind, const FileDialogRequest &request);

    std::deque<Scripted> m_queue;
    std::vector<PromptRecord> m_shown;
};
