#pragma once

#include <QString>

#include <functional>

// The six report commands of a document window. A document that offers them gets the
// main window's report commands (Export, Preview, Print, Design, Print and Preview
// Designed Report) without further wiring.
class DocumentReports
{
public:
    virtual ~DocumentReports() = default;
    virtual void ExportAsText() = 0;
    virtual void PreviewReport() = 0;
    virtual void PrintReport() = 0;
    virtual void DesignReport() = 0;
    virtual void PrintDesignReport() = 0;
    virtual void PreviewDesignReport() = 0;
    // Where the report exports propose their file: folder and name without extension,
    // asked at each export (the main window knows the document's file).
    virtual void SetExportBase(std::function<QString()> base) { Q_UNUSED(base); }
};
