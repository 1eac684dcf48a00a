/*
 * Describes Cinchwell's main window to the shared frame and connects it to the document lifecycle.
 * FrameDefinition gives the frame its command table, menus, toolbar, status panels and file texts.
 * The constructor then binds each command to a handler, tells the lifecycle how to read a file's
 * method from the file, and registers one window factory per method. New and Open both go through
 * the lifecycle, which calls back into CreateDocumentWindow; only New runs SetupUI on the window
 * it gets. DocumentShown writes the open method into the second status panel.
 */
#include "UnitMain.h"

#include "UnitAdvanced.h"
#include "UnitAlternative.h"

// Static so the constructor can pass its result to the MainFrame base initializer, before this
// object's own members exist.
FrameSetup TFormMain::FrameDefinition()
{
    using S = QStyle;
    const QKeySequence none;
    FrameSetup f;
    f.program = SuiteProgram::Cinchwell;
    f.minimumSize = QSize(750, 630);
    // Each row gives a command name, its menu caption with & marking the mnemonic, a second
    // caption, a shortcut, a flag and, on some rows, an icon name with a QStyle standard icon; the
    // names are the keys the menus, toolbar and handlers below use.
    f.commands = {
        CommandRow("mnuFile", "&File", "File", none, false),
        CommandRow("mnuTools", "&Tools", "Tools", none, true),
        CommandRow("mnuHelp", "&Help", "Help", none, false),
        CommandRow("btnNew", "&New", "New", none, false, "document-new", S::SP_FileIcon),
        CommandRow("btnNewAdvanced", "Advanced Method", "Advanced Method", none, false),
        CommandRow("btnNewAlternative", "Alternative Method", "Alternative Method", none, false),
        CommandRow("btnOpen", "Open", "Open", ShortcutKey("Ctrl+O"), false, "document-open", S::SP_DialogOpenButton),
        CommandRow("btnClose", "Close", "Close", ShortcutKey("Ctrl+W"), true, "document-close", S::SP_DialogCloseButton),
        CommandRow("btnSave", "Save", "Save", ShortcutKey("Ctrl+S"), true, "document-save", S::SP_DialogSaveButton),
        CommandRow("btnSaveAs", "Save As...", "Save As", ShortcutKey("Ctrl+Shift+S"), true, "document-save-as", S::SP_DriveFDIcon),
        CommandRow("btnExport", "Export Report", "Export Report", ShortcutKey("Ctrl+E"), true, "document-export", S::SP_FileDialogDetailedView),
        CommandRow("btnPreview", "Preview Report", "Preview Report", ShortcutKey("Ctrl+Shift+P"), true, "document-print-preview", S::SP_FileDialogContentsView),
        CommandRow("btnPrint", "Print Report", "Print Report", ShortcutKey("Ctrl+P"), true, "document-print", S::SP_ComputerIcon),
        CommandRow("btnDesign", "&Design Report", "Design Report", none, true),
        CommandRow("btnPrintDesignReport", "Pr&int Designed Report", "Print Designed Report", none, true),
        CommandRow("btnPreviewDesignedReport", "Pre&view Designed Report", "Preview Designed Report", none, true),
        // Stays on the toolbar without a document, where it does nothing.
        CommandRow("btnCalculate", "Recalculate", "Recalculate", ShortcutKey("F5"), false, "view-refresh", S::SP_BrowserReload),
        CommandRow("btnHelpContents", "Contents", "Contents", ShortcutKey("F1"), false, "help-contents", S::SP_DialogHelpButton),
        CommandRow("btnAbout", "About", "About", none, false, "help-about", S::SP_MessageBoxInformation),
        CommandRow("btnExit", "Exit", "Exit", none, false, "application-exit", S::SP_DialogCancelButton),
    };
    // Read as parent and child: an empty parent puts the entry on the menu bar, an empty child is
    // a separator, and a command as parent, as New here, holds the two method commands beneath it.
    f.menus = {
        {"", "mnuFile"}, {"", "mnuTools"}, {"", "mnuHelp"},
        {"mnuFile", "btnNew"}, {"btnNew", "btnNewAdvanced"}, {"btnNew", "btnNewAlternative"},
        {"mnuFile", "btnOpen"}, {"mnuFile", ""}, {"mnuFile", "btnClose"}, {"mnuFile", ""},
        {"mnuFile", "btnSave"}, {"mnuFile", "btnSaveAs"}, {"mnuFile", ""},
        {"mnuFile", "btnExport"}, {"mnuFile", "btnPreview"}, {"mnuFile", "btnPrint"},
        {"mnuFile", "btnDesign"}, {"mnuFile", "btnPrintDesignReport"}, {"mnuFile", "btnPreviewDesignedReport"},
        {"mnuFile", ""}, {"mnuFile", "btnExit"},
        {"mnuTools", "btnCalculate"},
        {"mnuHelp", "btnHelpContents"}, {"mnuHelp", ""}, {"mnuHelp", "btnAbout"},
    };
    // "|" separates toolbar groups; every other entry is a command name from the table above.
    f.toolbar = {"btnNew", "btnOpen", "|", "btnClose", "|", "btnSave", "btnSaveAs", "|", "btnExport", "btnPreview",
                 "btnPrint", "|", "btnCalculate", "|", "btnHelpContents", "btnAbout", "|", "btnExit"};
    f.panels = {{400, 200, Qt::AlignLeft, QStringLiteral("Ready...")},
                {250, 100, Qt::AlignLeft, QString()}};
    f.helpCommand = QStringLiteral("btnHelpContents");
    f.lifecycle.programName = QStringLiteral("Cinchwell");
    f.lifecycle.untitledName = QStringLiteral("Untitled.cwf");
    // The filter is description and pattern pairs joined by "|".
    f.lifecycle.filter = QStringLiteral("Cinchwell files (*.cwf)|*.cwf|All files (*.*)|*.*");
    f.lifecycle.defaultExt = QStringLiteral("cwf");
    f.lifecycle.saveFailureKind = MessageKind::Error;
    return f;
}

TFormMain::TFormMain(Prompts *prompts, QWidget *parent) : MainFrame(FrameDefinition(), prompts, parent)
{
    // A file with no recognised securing method maps to None, which is 0; the lifecycle's
    // OpenDocument refuses any kind of 0 or below, so such a file fails to open with the generic
    // message. Any method other than smAdvanced opens as Alternative.
    Lifecycle().Settings().kindOfFile = [](const XmlDocument &document, const QString &) {
        const std::optional<TSecuringMethod> method = SecuringMethodOf(document);
        if (!method)
            return int(CinchwellKind::None);
        return int(*method == TSecuringMethod::smAdvanced ? CinchwellKind::Advanced : CinchwellKind::Alternative);
    };

    SetCommandHandler("btnNewAdvanced", [this] { NewDocument(CinchwellKind::Advanced); });
    SetCommandHandler("btnNewAlternative", [this] { NewDocument(CinchwellKind::Alternative); });
    SetCommandHandler("btnOpen", [this] { OpenDocument(); });
    SetCommandHandler("btnClose", [this] { CloseDocument(); });
    SetCommandHandler("btnSave", [this] { SaveDocument(SaveMode::Save); });
    SetCommandHandler("btnSaveAs", [this] { SaveDocument(SaveMode::SaveAs); });
    SetCommandHandler("btnExit", [this] { close(); });
    // Without an open document the lifecycle returns null and Recalculate does nothing.
    SetCommandHandler("btnCalculate", [this] {
        if (LifecycleDocument *document = Lifecycle().Document())
            document->CalculateAll();
    });
    WireReportCommands({"btnExport", "btnPreview", "btnPrint", "btnDesign", "btnPrintDesignReport",
                        "btnPreviewDesignedReport"});
    SetCommandHandler("btnHelpContents", [this] { HelpContents(); });
    SetCommandHandler("btnAbout", [this] { ShowAbout(); });

    // Open creates the window of the file's method and fills it from the file.
    for (CinchwellKind kind : {CinchwellKind::Advanced, CinchwellKind::Alternative})
        SetDocumentFactory(kind, [this, kind]() -> std::unique_ptr<LifecycleDocument> { return CreateDocumentWindow(kind); });
}

void TFormMain::SetDocumentFactory(CinchwellKind kind, DocumentFactory factory)
{
    RegisterDocumentKind(int(kind), std::move(factory));
}

bool TFormMain::NewDocument(CinchwellKind kind)
{
    // The lifecycle closes the current document first, asking to save, and returns false if that
    // is refused; the creator then builds the window through the lifecycle's createDocument
    // setting, and an unset setting yields null, which makes NewDocument fail.
    return Lifecycle().NewDocument(int(kind), [this, kind]() -> std::unique_ptr<LifecycleDocument> {
        const auto &create = Lifecycle().Settings().createDocument;
        std::unique_ptr<LifecycleDocument> document = create ? create(int(kind)) : nullptr;
        // A new calculation starts with its five lashings; an opened one takes the file's.
        if (auto *form = dynamic_cast<TFormBase *>(document.get()))
            form->SetupUI();
        return document;
    });
}

std::unique_ptr<TFormBase> TFormMain::CreateDocumentWindow(CinchwellKind kind)
{
    std::unique_ptr<TFormBase> form;
    // Any kind other than Advanced, None included, gets the Alternative window.
    if (kind == CinchwellKind::Advanced)
        form = std::make_unique<TFormAdvanced>();
    else
        form = std::make_unique<TFormAlternative>();
    form->SetReportEnvironment(UserPrompts(), Paths().templates);
    // The connection passes on the widget the change came from; Qt drops it when the window, its
    // sender, is destroyed.
    connect(form.get(), &TFormBase::changed, this, [this](QWidget *source) { CommitEdit(source); });
    return form;
}

TFormBase *TFormMain::FormBase()
{
    // Null when no document is open or the open document is not a TFormBase.
    return dynamic_cast<TFormBase *>(Lifecycle().Document());
}


// Panel 1 is the second status panel, the one that starts empty; any kind other than Advanced
// shows the Alternative text.
void TFormMain::DocumentShown(int kind)
{
    // The text stays after Close; only the next document replaces it.
    SetStatusText(1, kind == int(CinchwellKind::Advanced) ? QStringLiteral("Cinchwell (Advanced Method)")
                                                          : QStringLiteral("Cinchwell (Alternative Method)"));
}
