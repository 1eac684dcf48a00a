#include "DocumentLifecycle.h"

#include "AppError.h"
#include "Utils.h"
#include "XmlValue.h"

#include <QFileInfo>

#include <exception>

XmlElement MakeDocumentEnvelope(const QString &rootName, const QString &contents, const QString &calcMethod)
{
    XmlElement root(rootName);
    XmlElement &header = root.AddElement(QStringLiteral("Header"));
    header.AddText(QStringLiteral("Contents"), contents);
    header.AddText(QStringLiteral("Version"), QString::fromLatin1(SuiteVersion));
    header.AddText(QStringLiteral("CalcMethod"), calcMethod);
    return root;
}

XmlElement MakeDocumentEnvelope(const QString &rootName, const QString &contents, qint64 calcMethod)
{
    return MakeDocumentEnvelope(rootName, contents, FormatXmlInteger(calcMethod));
}

void StartDocumentEnvelope(XmlWriter &out, std::string_view rootName, std::string_view contents, QStringView calcMethod)
{
    out.Start(rootName);
    out.Start("Header");
    out.TextElement("Contents", contents);
    out.TextElement("Version", SuiteVersion);
    out.TextElement("CalcMethod", calcMethod);
    out.End();
}

void StartDocumentEnvelope(XmlWriter &out, std::string_view rootName, std::string_view contents, qint64 calcMethod)
{
    StartDocumentEnvelope(out, rootName, contents, FormatXmlInteger(calcMethod));
}

int DocumentHeader::CalcMethodIn(int low, int high) const
{
    if (!hasCalcMethod)
        return 0;
    try {
        const qint64 v = ReadXmlInteger(calcMethod);
        return v >= low && v <= high ? int(v) : 0;
    } catch (const AppError &) {
        return 0;
    }
}

DocumentHeader ReadDocumentHeader(const XmlDocument &document)
{
    DocumentHeader h;
    const pugi::xml_node contents = FindFirst(document.Node(), "Contents");
    const pugi::xml_node method = FindFirst(document.Node(), "CalcMethod");
    h.hasContents = bool(contents);
    h.hasCalcMethod = bool(method);
    h.contents = NodeText(contents);
    h.calcMethod = NodeText(method).trimmed();
    return h;
}

DocumentLifecycle::DocumentLifecycle(Config config, Prompts &prompts, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_prompts(prompts)
{
    m_title = m_config.programName;
}

DocumentLifecycle::~DocumentLifecycle() = default;

void DocumentLifecycle::SetDirty(bool dirty)
{
    const bool changed = dirty != m_dirty;
    m_dirty = dirty;
    UpdateTitle();
    if (changed)
        emit DirtyChanged(dirty);
}

void DocumentLifecycle::SetFileName(const QString &name)
{
    m_fileName = name;
    UpdateTitle();
}

void DocumentLifecycle::UpdateTitle()
{
    QString title = m_config.programName;
    if (m_document) {
        // A never-saved document shows no change mark: there is no name to mark.
        if (m_fileName.isEmpty())
            title += QStringLiteral(" [") + m_config.untitledName + QStringLiteral("]");
        else
            title += QStringLiteral(" [") + QFileInfo(m_fileName).fileName()
                + (m_dirty ? QStringLiteral("*]") : QStringLiteral("]"));
    }
    m_title = title;
    emit TitleChanged(m_title);
}

bool DocumentLifecycle::ConfirmSaveChanges()
{
    if (!m_dirty)
        return true;
    switch (m_prompts.Ask(m_config.promptText, PromptButtons::YesNoCancel, PromptIcon::Confirmation)) {
    case PromptAnswer::Yes:
        return SaveDocument(SaveMode::Save) == SaveResult::Saved;
    case PromptAnswer::No:
        return true;
    default:
        return false;
    }
}

SaveResult DocumentLifecycle::SaveDocument(SaveMode mode)
{
    if (!m_document)
        return SaveResult::Cancelled;
    QString target = m_fileName;
    if (mode != SaveMode::Save || target.isEmpty()) {
        FileDialogRequest request;
        request.title = m_config.saveTitle;
        request.filter = m_config.filter;
        request.defaultExt = m_config.defaultExt;
        request.startFolder = m_config.startFolder;
        request.proposedName = m_fileName.isEmpty() ? m_config.untitledName : QFileInfo(m_fileName).fileName();
        target = m_prompts.SaveFileDialog(request);
        if (target.isEmpty())
            return SaveResult::Cancelled;
    }
    try {
        m_document->SaveVoyage(target);
    } catch (const std::exception &) {
        m_prompts.ShowMessage(SaveFailureText + target, m_config.saveFailureKind);
        return SaveResult::Failed;
    }
    if (mode != SaveMode::SaveCopyAs) {
        SetDirty(false);
        SetFileName(target);
    }
    return SaveResult::Saved;
}

void DocumentLifecycle::Discard()
{
    if (m_document) {
        emit DocumentClosing(m_kind);
        m_document.reset();
    }
    m_kind = 0;
}

bool DocumentLifecycle::CloseDocument()
{
    if (!ConfirmSaveChanges())
        return false;
    Discard();
    SetDirty(false);
    SetFileName({});
    return true;
}

bool DocumentLifecycle::NewDocument(int kind, const std::function<std::unique_ptr<LifecycleDocument>()> &create)
{
    return NewDocument([&](int &chosen) {
        chosen = kind;
        return create ? create() : nullptr;
    });
}

bool DocumentLifecycle::NewDocument(const std::function<std::unique_ptr<LifecycleDocument>(int &kind)> &create)
{
    if (!CloseDocument())
        return false;
    int kind = 0;
    std::unique_ptr<LifecycleDocument> document = create ? create(kind) : nullptr;
    if (!document || kind <= 0)
        return false;
    m_document = std::move(document);
    m_kind = kind;
    emit DocumentShown(kind);
    SetDirty(false);
    SetFileName({});
    return true;
}

void DocumentLifecycle::FailOpen(const QString &message)
{
    m_prompts.ShowMessage(message, MessageKind::Error);
    Discard();
    SetDirty(false);
    SetFileName({});
}

bool DocumentLifecycle::OpenDocument(const QString &givenPath)
{
    if (!CloseDocument())
        return false;
    QString path = givenPath;
    if (path.isEmpty()) {
        FileDialogRequest request;
        request.title = m_config.openTitle;
        request.filter = m_config.filter;
        request.defaultExt = m_config.defaultExt;
        request.startFolder = m_config.startFolder;
        path = m_prompts.OpenFileDialog(request);
        if (path.isEmpty())
            return false;
    }

    int kind = 0;
    try {
        const XmlDocument document = XmlDocument::LoadFile(path);
        if (!document.Root()) {
            FailOpen(OpenFailureText + path);
            return false;
        }
        try {
            kind = m_config.kindOfFile ? m_config.kindOfFile(document, path) : 0;
        } catch (const AppError &e) {
            FailOpen(e.message());
            return false;
        }
    } catch (const std::exception &) {
        FailOpen(OpenFailureText + path);
        return false;
    }
    if (kind <= 0) {
        FailOpen(OpenFailureText + path);
        return false;
    }

    try {
        std::unique_ptr<LifecycleDocument> document = m_config.createDocument ? m_config.createDocument(kind) : nullptr;
        if (!document)
            throw AppError(OpenFailureText + path);
        m_document = std::move(document);
        m_kind = kind;
        m_document->OpenVoyage(path);
        emit DocumentShown(kind);
        m_document->CalculateAll();
    } catch (const std::exception &) {
        FailOpen(OpenFailureText + path);
        return false;
    }
    // The calculation has just marked the document changed; an opened document starts clean.
    SetDirty(false);
    SetFileName(path);
    return true;
}

bool DocumentLifecycle::RequestExit(const std::function<void()> &savePlacement)
{
    const bool mayClose = ConfirmSaveChanges();
    if (savePlacement)
        savePlacement();
    return mayClose;
}
