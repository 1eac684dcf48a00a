#pragma once

#include "DocumentLifecycle.h"
#include "DocumentWindow.h"
#include "ForceChart.h"
#include "NumberEdit.h"
#include "SecuringDocument.h"

#include <QWidget>

#include <memory>

class LashingModel;
class LashingView;
class QPlainTextEdit;
class QSplitter;
class QVBoxLayout;

// The document window of Cinchwell: the inputs, the lashing grid and the result text of
// one securing calculation, embedded in the main window. It presents a SecuringDocument;
// every calculation happens there.
class TFormBase : public QWidget, public LifecycleDocument, public DocumentWindowReports
{
    Q_OBJECT

public:
    ~TFormBase() override;

    // The operations the main window calls, in the contract's order.
    virtual void SetupUI();
    void SaveVoyage(const QString &newFileName) override;
    void OpenVoyage(const QString &newFileName) override;
    void CalculateAll() override;
    SnapshotPtr TakeSnapshot() const override;
    void RestoreSnapshot(const DocumentSnapshot &snapshot) override;

    // Makes the window a borderless child of parent that fills its client area, and shows it.
    void Execute(QWidget *parent);

    SecuringDocument &Document() const { return *m_document; }
    LashingView *Grid() const { return m_grid; }
    LashingModel *GridModel() const { return m_model; }
    QPlainTextEdit *ResultMemo() const { return m_result; }
    ForceChart *Chart() const { return m_chart; }

    // The colours of the verdicts on a background: green for "O.K.", red for "NOT O.K.", in
    // shades that stand out from it in light and dark themes alike.
    static QColor PassColor(const QColor &background);
    static QColor FailColor(const QColor &background);


signals:
    // The document changed, through `source` when the user typed or chose in it: the
    // main window's SetDirty(true) and undo step.
    void changed(QWidget *source = nullptr);

protected:
    TFormBase(std::unique_ptr<SecuringDocument> document, QWidget *parent);

    QWidget *ReportParent() override { return this; }
    const ReportDataProvider &ReportData() const override { return *m_reportData; }
    QString ReportTemplate() const override { return m_document->TemplateName(); }
    QString ReportSubject() const override { return QStringLiteral("Cinchwell report"); }

    // Room under the grid for what a method adds (the advanced method's footer sums).
    QVBoxLayout *GridLayout() const { return m_gridLayout; }

private:
    QWidget *BuildInputs();
    QWidget *CreateEditor(const InputField &field);
    void ShowInputs();
    void ShowResults();
    // Before the first calculation the pane names what it still waits for.
    void ShowMissing();

    std::unique_ptr<SecuringDocument> m_document;
    std::unique_ptr<ForceReportData> m_reportData;
    LashingModel *m_model = nullptr;
    LashingView *m_grid = nullptr;
    QVBoxLayout *m_gridLayout = nullptr;
    QPlainTextEdit *m_result = nullptr;
    ForceChart *m_chart = nullptr;
    QSplitter *m_splitter = nullptr;
    QWidget *m_editSource = nullptr; // the input whose change is being applied
};
