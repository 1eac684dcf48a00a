#pragma once

// Driving Keelmark's windows as a user does: the real dialogs answered by objectName, the
// real boxes typed into.

#include "BallastGrid.h"
#include "GuiTestSupport.h"
#include "Prompts.h"
#include "UnitMain.h"
#include "UnitSurvey.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

inline QString KeelmarkHome()
{
    return QDir::homePath() + QStringLiteral("/Documents/Orvanto/Keelmark/");
}

// The program as main() builds it, started in a clean Documents folder and shown.
inline std::unique_ptr<TFormMain> StartKeelmark(ScriptedPrompts &prompts)
{
    QDir(KeelmarkHome()).removeRecursively();
    prompts.Clear();
    auto form = std::make_unique<TFormMain>(&prompts);
    form->show();
    form->activateWindow();
    return form;
}

inline void StopWaitingForModals();

// Closes the program without the question to save; true when every scripted answer was used.
inline bool EndKeelmark(std::unique_ptr<TFormMain> &form, const ScriptedPrompts &prompts)
{
    StopWaitingForModals();
    form->Lifecycle().SetDirty(false);
    form.reset();
    return prompts.Pending() == 0;
}

// Runs `answer` on the next modal dialog as soon as it shows. What went wrong in there is
// kept in `*failure` and the dialog is cancelled, so that the test never hangs.
// Delete the returned timer to stop waiting.
inline QPointer<QTimer> OnModal(const std::function<void(QDialog &)> &answer, QString *failure = nullptr)
{
    auto *timer = new QTimer(QCoreApplication::instance());
    timer->setObjectName(QStringLiteral("OnModal"));
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, failure] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        try {
            answer(*dialog);
        } catch (const std::exception &e) {
            if (failure)
                *failure = QString::fromUtf8(e.what());
            dialog->reject();
        }
    });
    timer->start();
    return timer;
}

// Ends the waits a failed test left behind, before their captures go.
inline void StopWaitingForModals()
{
    for (QTimer *timer : QCoreApplication::instance()->findChildren<QTimer *>(QStringLiteral("OnModal")))
        delete timer;
}

// A child of a dialog by name; throws when it is missing so that OnModal reports it.
template <typename T>
T &Part(QWidget &owner, const char *name)
{
    T *part = owner.findChild<T *>(QLatin1String(name));
    if (!part)
        throw std::runtime_error(std::string("no ") + name + " in " + owner.objectName().toStdString());
    return *part;
}

inline void Press(QWidget &owner, const char *name) { Part<QAbstractButton>(owner, name).click(); }

// The ship of the drop-down whose entry names it.
inline void ChooseShip(QDialog &dialog, const QString &ship)
{
    auto &ships = Part<QComboBox>(dialog, "cbShips");
    const int at = ships.findText(ship, Qt::MatchContains);
    if (at < 0)
        throw std::runtime_error("ship not listed: " + ship.toStdString());
    ships.setCurrentIndex(at);
}

// Focus and shortcuts need the window active again once a dialog has gone.
inline void Activate(QWidget &widget)
{
    QWidget *window = widget.window();
    if (QApplication::activeWindow() == window)
        return;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// Types into a box of the survey window as a user does: into the box, replacing its text.
inline void Type(TFormBase &form, const QString &name, const QString &text)
{
    auto *box = qobject_cast<QLineEdit *>(form.Box(SurveyDocument::FieldIndex(name)));
    QVERIFY2(box, qPrintable(name));
    QVERIFY2(!box->isReadOnly(), qPrintable(name + " is read-only"));
    Activate(*box);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Tab);
}

inline QString Shown(const TFormBase &form, const QString &name)
{
    const auto *box = qobject_cast<const QLineEdit *>(form.Box(SurveyDocument::FieldIndex(name)));
    return box ? box->text() : QStringLiteral("<no box %1>").arg(name);
}

// Types into a grid cell and posts it with Enter.
inline void TypeInCell(BallastView &grid, int row, int column, const QString &text)
{
    Activate(grid);
    grid.setFocus();
    const QModelIndex cell = grid.model()->index(row, column);
    grid.setCurrentIndex(cell);
    QTest::keyClicks(&grid, text.left(1)); // typing starts the edit
    QWidget *editor = grid.indexWidget(cell);
    QVERIFY(editor);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}

// The row of a tank in the grid.
inline int RowOf(const BallastView &grid, const QString &tank)
{
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        if (grid.model()->index(r, 0).data().toString() == tank)
            return r;
    return -1;
}

// Every box's text, to compare a survey before and after a round trip.
inline QStringList AllShown(const TFormBase &form)
{
    // A box being edited shows the whole number, not the display form.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    QStringList texts;
    for (const SurveyFieldInfo &f : SurveyDocument::Fields())
        texts << QLatin1String(f.name) + QLatin1Char('=') + Shown(form, QLatin1String(f.name));
    return texts;
}
