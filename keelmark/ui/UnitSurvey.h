#pragma once

#include "DocumentLifecycle.h"
#include "DocumentWindow.h"

#include <UnitBase.h>

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class BallastModel;
class BallastView;
class GridStrip;
class QLabel;
class QLineEdit;
class QTabWidget;

// The survey window: the shared values over the tabs "Initial Survey", "Final Survey" and
// "Ballast Table", the remarks under them. It presents a SurveyDocument: the boxes, their
// captions and which of them take input come from the survey's field table; every
// calculation happens in the survey.
class TFormBase : public QWidget, public LifecycleDocument, public DocumentWindowReports
{
    Q_OBJECT

public:
    ~TFormBase() override;

    // The window of the survey's kind for a prepared survey (new) or an empty one (Open).
    static std::unique_ptr<TFormBase> Create(std::unique_ptr<SurveyDocument> survey);

    SurveyDocument &Document() const { return *m_survey; }

    // Captions, and which boxes take input, as the survey's settings now say.
    void SetupUI();
    void SetTextBoxes();
    // Every box and the grid from the survey's values.
    void ShowValues();
    // Docks the window into the main window (or any parent), filling its client area.
    void Execute(QWidget *parent);

    void SaveVoyage(const QString &newFileName) override;
    // Fills the survey from the file and prepares it as Open does (no calculation).
    void OpenVoyage(const QString &newFileName) override;
    void CalculateAll() override;
    SnapshotPtr TakeSnapshot() const override;
    void RestoreSnapshot(const DocumentSnapshot &snapshot) override;

    QTabWidget *Pages() const { return m_pages; }
    BallastView *Grid() const { return m_grid; }
    BallastModel *GridModel() const { return m_model; }
    GridStrip *GridFooter() const { return m_footer; }
    QWidget *Box(int field) const { return m_boxes[static_cast<size_t>(field)]; }
    QLabel *CaptionOf(int field) const { return m_captions[static_cast<size_t>(field)]; }

signals:
    // The user changed the survey, through `source` when typed into a box: the main
    // window's SetDirty(true) and undo step.
    void changed(QWidget *source = nullptr);

protected:
    TFormBase(std::unique_ptr<SurveyDocument> survey, QWidget *parent = nullptr);

    QWidget *ReportParent() override { return this; }
    const ReportDataProvider &ReportData() const override { return *m_survey; }
    QString ReportTemplate() const override { return QStringLiteral("RepKeelmark.fr3"); }
    QString ReportSubject() const override { return QStringLiteral("Keelmark report"); }

private:
    QWidget *BuildShared();
    QWidget *BuildSurveyPage(int survey);
    QWidget *BuildBallastPage();
    QWidget *CreateBox(int field);
    void ShowField(int field);
    void ShowBallast();
    void ShowHeldNotices();

    std::unique_ptr<SurveyDocument> m_survey;
    std::vector<QWidget *> m_boxes;
    std::vector<QLabel *> m_captions;
    QTabWidget *m_pages = nullptr;
    BallastModel *m_model = nullptr;
    BallastView *m_grid = nullptr;
    GridStrip *m_bands = nullptr;
    GridStrip *m_footer = nullptr;
    int m_editing = -1; // the box the user is typing in: the survey's echo must not retype it
    std::function<void(const QString &)> m_showNotice;
    QStringList m_heldNotices; // of the value being typed, shown when it is committed
};

// The four kinds of survey window; each makes an empty survey of its kind when given none
// (Open fills it from the file).
template <TProgramState State>
class TSurveyForm : public TFormBase
{
public:
    explicit TSurveyForm(std::unique_ptr<SurveyDocument> survey = nullptr)
        : TFormBase(survey ? std::move(survey) : CreateSurvey(State))
    {
    }
};
using TFormMetricManual = TSurveyForm<psManualMetric>;
using TFormImperialManual = TSurveyForm<psManualImperial>;
using TFormMetricAuto = TSurveyForm<psAutoMetric>;
using TFormImperialAuto = TSurveyForm<psAutoImperial>;
