#include "UnitMain.h"

#include "UnitAdvanced.h"
#include "UnitAlternative.h"

namespace {

CommandSpec Cmd(const char *name, const char *caption, const char *hint, QKeySequence key, bool document,
                const char *icon = "", QStyle::StandardPixmap fallback = QStyle::SP_CustomBase)
{
    CommandSpec c;
    c.name = QString::fromLatin1(name);
    c.caption = QString::fromLatin1(caption);
    c.hint = QString::fromLatin1(hint);
    c.shortcut = key;
    c.documentCommand = document;
    c.icon = QString::fromLatin1(icon);
    c.fallback = fallback;
    return c;
}

QKeySequence Key(const char *text)
{
    return QKeySequence(QString::fromLatin1(text));
}

} // namespace

FrameSpec TFormMain::FrameDefinition()
{
    using S = QStyle;
    const QKeySequence none;
    FrameSpec f;
    f.program = SuiteProgram::Cinchwell;
    f.minimumSize = QSize(750, 630);
    f.commands = {
        Cmd("mnuFile", "&File", "File", none, false),
        Cmd("mnuTools", "&Tools", "Tools", none, true),
        Cmd("mnuHelp", "&Help", "Help", none, false),
        Cmd("btnNew", "&New", "New", none, false, "document-new", S::SP_FileIcon),
        Cmd("btnNewAdvanced", "Advanced Method", "Advanced Method", none, false),
        Cmd("btnNewAlternative", "Alternative Method", "Alternative Method", none, false),
        Cmd("btnOpen", "Open", "Open", Key("Ctrl+O"), false, "document-open", S::SP_DialogOpenButton),
        Cmd("btnClose", "Close", "Close", Key("Ctrl+W"), true, "document-close", S::SP_DialogCloseButton),
        Cmd("btnSave", "Save", "Save", Key("Ctrl+S"), true, "document-save", S::SP_DialogSaveButton),
        Cmd("btnSaveAs", "Save As...", "Save As", Key("Ctrl+Shift+S"), true, "document-save-as", S::SP_DriveFDIcon),
        Cmd("btnExport", "Export Report", "Export Report", Key("Ctrl+E"), true, "document-export", S::SP_FileDialogDetailedView),
        Cmd("btnPreview", "Preview Report", "Preview Report", Key("Ctrl+Shift+P"), true, "document-print-preview", S::SP_FileDialogContentsView),
        Cmd("btnPrint", "Print Report", "Print Report", Key("Ctrl+P"), true, "document-print", S::SP_ComputerIcon),
        Cmd("btnDesign", "&Design Report", "Design Report", none, true),
        Cmd("btnPrintDesignReport", "Pr&int Designed Report", "Print Designed Report", none, true),
        Cmd("btnPreviewDesignedReport", "Pre&view Designed Report", "Preview Designed Report", none, true),
        // Stays on the toolbar without a document, where it does nothing.
        Cmd("btnCalculate", "Recalculate", "Recalculate", Key("F5"), false, "view-refresh", S::SP_BrowserReload),
        Cmd("btnHelpContents", "Contents", "Contents", Key("F1"), false, "help-contents", S::SP_DialogHelpButton),
        Cmd("btnAbout", "About", "About", none, false, "help-about", S::SP_MessageBoxInformation),
        Cmd("btnExit", "Exit", "Exit", none, false, "application-exit", S::SP_DialogCancelButton),
    };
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
    f.toolbar = {"btnNew", "btnOpen", "|", "btnClose", "|", "btnSave", "btnSaveAs", "|", "btnExport", "btnPreview",
                 "btnPrint", "|", "btnCalculate", "|", "btnHelpContents", "btnAbout", "|", "btnExit"};
    f.panels = {{400, 200, Qt::AlignLeft, QStringLiteral("Ready...")},
                {250, 100, Qt::AlignLeft, QString()}};
    f.helpCommand = QStringLiteral("btnHelpContents");
    f.lifecycle.programName = QStringLiteral("Cinchwell");
    f.lifecycle.untitledName = QStringLiteral("Untitled.cwf");
    f.lifecycle.filter = QStringLiteral("Cinchwell files (*.cwf)|*.cwf|All files (*.*)|*.*");
    f.lifecycle.defaultExt = QStringLiteral("cwf");
    f.lifecycle.saveFailureKind = MessageKind::Error;
    return f;
}

TFormMain::TFormMain(Prompts *prompts, QWidget *parent) : MainFrame(FrameDefinition(), prompts, parent)
{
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
    if (kind == CinchwellKind::Advanced)
        form = std::make_unique<TFormAdvanced>();
    else
        form = std::make_unique<TFormAlternative>();
    form->SetReportEnvironment(UserPrompts(), Paths().templates);
    connect(form.get(), &TFormBase::changed, this, [this] { SetDirty(true); });
    return form;
}

TFormBase *TFormMain::FormBase()
{
    return dynamic_cast<TFormBase *>(Lifecycle().Document());
}


void TFormMain::DocumentShown(int kind)
{
    // The text stays after Close; only the next document replaces it.
    SetStatusText(1, kind == int(CinchwellKind::Advanced) ? QStringLiteral("Cinchwell (Advanced Method)")
                                                          : QStringLiteral("Cinchwell (Alternative Method)"));
}
