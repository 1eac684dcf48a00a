#pragma once

#include "MainFrame.h"

#include <memory>

class TFormBase;

// The document kinds of Cinchwell, as the lifecycle counts them.
enum class CinchwellKind { None = 0, Advanced = 1, Alternative = 2 };

// Cinchwell's main window: the two calculation methods as documents, their file and
// report commands, and the status text of the open method.
class TFormMain : public MainFrame
{
    Q_OBJECT

public:
    explicit TFormMain(Prompts *prompts = nullptr, QWidget *parent = nullptr);

    // The document windows of both methods, registered by the calculation windows.
    void SetDocumentFactory(CinchwellKind kind, DocumentFactory factory);

    bool NewDocument(CinchwellKind kind);
    bool OpenDocument() { return Lifecycle().OpenDocument(); }
    bool CloseDocument() { return Lifecycle().CloseDocument(); }
    bool SaveDocument(SaveMode mode) { return Lifecycle().SaveDocument(mode) == SaveResult::Saved; }

    // The command table, menus, toolbar, status panels and lifecycle texts of the program.
    static FrameSetup FrameDefinition();

    // The open document window (`FormBase`), or none.
    TFormBase *FormBase();
    CinchwellKind DocumentKind() { return CinchwellKind(Lifecycle().Kind()); }

protected:
    void DocumentShown(int kind) override;

private:
    // A document window of a kind, wired to this window: its changes mark the document,
    // its reports use this window's prompts and Templates folder.
    std::unique_ptr<TFormBase> CreateDocumentWindow(CinchwellKind kind);
};
