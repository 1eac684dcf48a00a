#pragma once

#include "Prompts.h"
#include "Xml.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// The messages of failed file commands, each followed by the path.
inline const QString OpenFailureText = QStringLiteral("Unable to open the file: ");
inline const QString SaveFailureText = QStringLiteral("Unable to save the file: ");

// ---- Document envelope ---------------------------------------------------------------

// The outer shape of every document file: a root (named after the program, "RoutePlan" in
// Wayloft) whose first child is Header with Contents, Version "9.8.0.0" and CalcMethod.
// Append the document's own elements to the returned root.
XmlElement MakeDocumentEnvelope(const QString &rootName, const QString &contents, const QString &calcMethod);
XmlElement MakeDocumentEnvelope(const QString &rootName, const QString &contents, qint64 calcMethod);
// The same streamed: starts the root and writes the Header; the caller writes the document's
// own elements and ends the root.
void StartDocumentEnvelope(XmlWriter &out, std::string_view rootName, std::string_view contents, QStringView calcMethod);
void StartDocumentEnvelope(XmlWriter &out, std::string_view rootName, std::string_view contents, qint64 calcMethod);

// The header as found on reading: the first Contents and the first CalcMethod anywhere in
// the document. The version is written, never compared.
struct DocumentHeader
{
    bool hasContents = false;
    bool hasCalcMethod = false;
    QString contents;
    QString calcMethod;

    // Contents present and exactly `program`.
    bool IsFrom(const QString &program) const { return hasContents && contents == program; }
    // CalcMethod as an integer within [low, high]; 0 when missing, not an integer or outside.
    int CalcMethodIn(int low, int high) const;
};
DocumentHeader ReadDocumentHeader(const XmlDocument &document);

// ---- The document as the lifecycle sees it -------------------------------------------

// What the lifecycle needs of the open document (in the programs: the document window).
// The operations throw (AppError) on failure.
class LifecycleDocument
{
public:
    virtual ~LifecycleDocument() = default;
    virtual void SaveVoyage(const QString &path) = 0;
    // Fill the document from the file and prepare it for showing.
    virtual void OpenVoyage(const QString &path) = 0;
    virtual void CalculateAll() = 0;
};

enum class SaveMode { Save, SaveAs, SaveCopyAs };
enum class SaveResult { Saved, Cancelled, Failed };

// ---- The lifecycle -------------------------------------------------------------------

// New, Open, Close, Save, Save As and Exit over one document at a time, with the dirty
// flag, the file name and the window title. One instance per main window.
class DocumentLifecycle : public QObject
{
    Q_OBJECT

public:
    struct Config
    {
        QString programName;     // "Keelmark": the bare title, and the Contents of its files
        QString untitledName;    // "Untitled.kmf"
        QString promptText = QStringLiteral("Current document has been changed.\n\rDo you want to save these changes?");
        QString filter;          // "Keelmark files (*.kmf)|*.kmf|All files (*.*)|*.*"
        QString defaultExt;      // "kmf"
        QString openTitle = QStringLiteral("Open");
        QString saveTitle = QStringLiteral("Save");
        QString startFolder;     // the Archive folder
        // Keelmark reports save failures in a plain box, the others in an error box.
        MessageKind saveFailureKind = MessageKind::Error;

        // Decides from a loaded file (root present) which kind of document it holds:
        // a kind > 0, or 0 to refuse it with "Unable to open the file: " + path. An AppError
        // thrown here is shown with its own message instead (Keelmark's missing ship file).
        std::function<int(const XmlDocument &document, const QString &path)> kindOfFile;
        // Creates an empty document of a kind for Open to fill.
        std::function<std::unique_ptr<LifecycleDocument>(int kind)> createDocument;
    };

    DocumentLifecycle(Config config, Prompts &prompts, QObject *parent = nullptr);
    ~DocumentLifecycle() override;

    Config &Settings() { return m_config; }
    const Config &Settings() const { return m_config; }
    Prompts &UserPrompts() { return m_prompts; }

    // State ------------------------------------------------------------------------
    bool HasDocument() const { return m_document != nullptr; }
    int Kind() const { return m_kind; } // 0: no document
    LifecycleDocument *Document() const { return m_document.get(); }
    bool IsDirty() const { return m_dirty; }
    const QString &FileName() const { return m_fileName; }
    const QString &Title() const { return m_title; }

    void SetDirty(bool dirty);
    void SetFileName(const QString &name);
    void UpdateTitle();

    // Commands ---------------------------------------------------------------------
    // The unsaved-changes prompt; true when the caller may go on. Yes saves: a cancelled
    // or failed save counts as Cancel.
    bool ConfirmSaveChanges();
    SaveResult SaveDocument(SaveMode mode);
    // False when the user kept the document.
    bool CloseDocument();
    // Close, then `create` (which shows the program's new-document dialog and builds the
    // document; null when that dialog is cancelled). True when a new document is open.
    bool NewDocument(int kind, const std::function<std::unique_ptr<LifecycleDocument>()> &create);
    // The same where the dialog decides the kind: `create` sets it (> 0).
    bool NewDocument(const std::function<std::unique_ptr<LifecycleDocument>(int &kind)> &create);
    // Close, then the open dialog (skipped when a path is given). True when opened.
    bool OpenDocument(const QString &path = {});
    // Closing the main window: the prompt, then the placement is written whatever the
    // answer (`savePlacement`). True when the window may close.
    bool RequestExit(const std::function<void()> &savePlacement);

signals:
    void TitleChanged(const QString &title);
    void DirtyChanged(bool dirty);
    // A document has become the current one; dock and show it, show the document
    // commands. Emitted before Open's calculation, so status texts may be set here.
    void DocumentShown(int kind);
    // The document is going; hide the document commands, show the empty background.
    // Emitted while the document still exists (Document() is valid), just before it is freed.
    void DocumentClosing(int kind);

private:
    void Discard();
    void FailOpen(const QString &message);

    Config m_config;
    Prompts &m_prompts;
    std::unique_ptr<LifecycleDocument> m_document;
    int m_kind = 0;
    bool m_dirty = false;
    QString m_fileName;
    QString m_title;
};
