#pragma once

#include "AppError.h"
#include "MainFrame.h"
#include "QtPrompts.h"
#include "SuiteProcess.h"
#include "Utils.h"

#include <QApplication>

// The start every program shares: the application object, "." as decimal separator for
// the whole process, then the main window with the file the command line names. TMainForm
// is the program's TFormMain.
template <typename TMainForm>
int RunSuiteProgram(int argc, char *argv[], const QString &programName)
{
    StartSuiteProcess();
    QApplication app(argc, argv);
    QApplication::setApplicationName(programName);
    QApplication::setApplicationVersion(QString::fromLatin1(SuiteVersion));
    UseInvariantNumberFormat();
    try {
        TMainForm form;
        StartProgramWindow(form, QApplication::arguments().mid(1));
        return app.exec();
    } catch (const AppError &e) {
        // Folders that cannot be made stop the program at its start.
        QtPrompts().ShowMessage(e.message(), MessageKind::Error);
        return 1;
    }
}
