/*
 * Sets up the Qt application, shows the main form and runs the event loop; an AppError thrown
 * while the form is built or run is reported as an error and exits with code 1.
 */
#include "AppError.h"
#include "QtPrompts.h"
#include "UnitMain.h"
#include "Utils.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Keelmark"));
    QApplication::setApplicationVersion(QString::fromLatin1(SuiteVersion));
    UseInvariantNumberFormat();
    try {
        TFormMain form;
        form.show();
        return app.exec();
    } catch (const AppError &e) {
        // Folders that cannot be made stop the program at its start.
        QtPrompts().ShowMessage(e.message(), MessageKind::Error);
        return 1;
    }
}
