#pragma once

#include "MainFrame.h"

#include <SurveyTypes.h>

#include <memory>

class SurveyDocument;
class TFormBase;

// Keelmark's main window: the survey commands, the status bar with the survey's kind and
// condition, and the lifecycle of the one open survey. Building it wires everything the
// program uses: the survey windows of the four kinds, the dialogs, the ship manager and the
// report commands.
class TFormMain : public MainFrame
{
    Q_OBJECT

public:
    explicit TFormMain(Prompts *prompts = nullptr, QWidget *parent = nullptr);

    // Panels 2 and 3 from a program state (0 psEmpty .. 4 psAutoImperial) and the
    // survey's condition; state 0 empties both.
    void UpdateStatusBar(int state, bool loading = false);

    // The survey commands; each returns whether it went through.
    bool NewManualSurvey();
    bool NewAutoSurvey();
    bool Open();
    void Properties();
    void ShipManager();

    // The open survey window (`frmBase`), or none.
    TFormBase *FormBase() const;

    // The command table, menus, toolbar, status panels and lifecycle texts of the program.
    static FrameSetup FrameDefinition();

protected:
    void DocumentShown(int kind) override;
    void DocumentClosing(int kind) override;

private:
    // The survey's ties to this window: its calculation marks the document changed, its
    // notices are shown.
    void ConnectSurvey(SurveyDocument &survey);
    // A ship whose hydrostatic table looks mistyped is named in the hint panel, with its rows.
    void WarnOfShipTableFindings(SurveyDocument &survey);
    // The window of a survey, tied to this window: its edits mark the document, its
    // reports use this window's prompts and Templates folder.
    std::unique_ptr<TFormBase> SurveyWindow(std::unique_ptr<SurveyDocument> survey);
    bool NewSurvey(const std::function<std::unique_ptr<SurveyDocument>()> &create);
};
