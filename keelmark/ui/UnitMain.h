#pragma once

#include "MainFrame.h"

// Keelmark's main window: the survey commands, the status bar with the survey's kind and
// condition, and the lifecycle of the one open survey.
class TFormMain : public MainFrame
{
    Q_OBJECT

public:
    explicit TFormMain(Prompts *prompts = nullptr, QWidget *parent = nullptr);

    // Panels 2 and 3 from a program state (0 psEmpty .. 4 psAutoImperial) and the
    // survey's condition; state 0 empties both.
    void UpdateStatusBar(int state, bool loading = false);

    // New manual and New automatic surveys: shows the new-survey dialog and builds the
    // survey window; returns null when the dialog is cancelled. `loading` receives the
    // condition chosen, for the status bar.
    using NewSurveyFactory = std::function<std::unique_ptr<LifecycleDocument>(int &state, bool &loading)>;
    void SetNewManualSurvey(NewSurveyFactory factory) { m_newManual = std::move(factory); }
    void SetNewAutoSurvey(NewSurveyFactory factory) { m_newAuto = std::move(factory); }

    // The survey commands.
    void NewSurvey(const NewSurveyFactory &factory);
    void Open();

    // The command table, menus, toolbar, status panels and lifecycle texts of the program.
    static FrameSpec FrameDefinition();

protected:
    void DocumentClosing(int kind) override;

private:
    int KindOfFile(const XmlDocument &document);

    NewSurveyFactory m_newManual;
    NewSurveyFactory m_newAuto;
    bool m_openedLoading = false;
};
