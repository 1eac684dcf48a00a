#pragma once

// Helpers shared by the tests of Keelmark's dialogs, ship manager, wizard and tables editor.

#include "DataModule.h"
#include "Xml.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

template <typename T> T *Child(QWidget &w, const QString &name)
{
    T *child = w.findChild<T *>(name);
    if (!child)
        qFatal("no %s", qPrintable(name));
    return child;
}

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void ShowAndWait(QWidget &window)
{
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

inline void Click(QWidget &w, const QString &name)
{
    // Radio buttons and check boxes take clicks on their indicator and text only.
    auto *button = Child<QAbstractButton>(w, name);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(std::min(8, button->width() / 2), button->height() / 2));
}

// Replaces a field's text the way a user does: select everything, type.
inline void Type(QWidget &w, const QString &name, const QString &text)
{
    auto *edit = Child<QLineEdit>(w, name);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

inline QString CheckedIn(QWidget &w, const QString &group)
{
    for (QAbstractButton *b : Child<QGroupBox>(w, group)->findChildren<QAbstractButton *>())
        if (b->isChecked())
            return b->objectName();
    return {};
}

// A ship file with one particulars and options record, the given M.C.T. type and rows.
inline QByteArray ShipBytes(const QString &shipName, int mctType, const std::vector<THydrostaticRecord> &rows = {})
{
    TDM dm;
    TParticularsRecord p;
    p.ShipName = shipName;
    p.LBP = 150;
    p.LightShip = 6000;
    dm.tblParticulars.push_back(p);
    TOptionsRecord o;
    o.MctType = mctType;
    dm.tblOptions.push_back(o);
    for (const THydrostaticRecord &r : rows)
        dm.tblHydrostatic.Insert(r);
    TBallastRecord tank;
    tank.Tank = QStringLiteral("No.1 DB");
    tank.Capacity = 250;
    dm.tblballast.push_back(tank);
    return dm.SaveAllTablesToBytes();
}

inline QString WriteShip(const QString &folder, const QString &fileName, int mctType,
                         const std::vector<THydrostaticRecord> &rows = {})
{
    const QString path = QDir(folder).filePath(fileName);
    SaveFileAtomic(path, ShipBytes(QFileInfo(fileName).completeBaseName(), mctType, rows));
    return path;
}

// Runs `act` on the next modal dialog once it is shown (while `open` blocks in exec()).
// Fails the test when no dialog of the expected class comes.
inline void OnModal(const char *className, std::function<void(QDialog &)> act, bool *seen)
{
    *seen = false;
    QTimer::singleShot(0, [className, act = std::move(act), seen] {
        QWidget *w = QApplication::activeModalWidget();
        auto *dialog = qobject_cast<QDialog *>(w);
        if (!dialog || !dialog->inherits(className)) {
            if (dialog)
                dialog->reject();
            return;
        }
        *seen = true;
        act(*dialog);
    });
}

// Every visible button, label, group box and drop-down of a window lies inside it, clear
// of the window's edges, with room for its whole text; it is saved as a screenshot.
inline void CheckFitsAndSave(QWidget &window, const QString &name)
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    const QRect inside = window.rect();
    const auto children = window.findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (!w->isVisibleTo(&window) || w->isWindow())
            continue;
        const bool texty = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w)
                           || qobject_cast<QGroupBox *>(w) || qobject_cast<QComboBox *>(w)
                           || qobject_cast<QLineEdit *>(w);
        if (!texty)
            continue;
        const QRect r(w->mapTo(&window, QPoint(0, 0)), w->size());
        QVERIFY2(inside.contains(r), qPrintable(name + ": " + w->objectName() + " outside the window"));
        const QSize need = w->minimumSizeHint();
        QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                 qPrintable(QStringLiteral("%1: %2 (%3) cut: %4x%5 < %6x%7")
                                .arg(name, w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                                .arg(w->width()).arg(w->height()).arg(need.width()).arg(need.height())));
        if (auto *label = qobject_cast<QLabel *>(w); label && !label->wordWrap() && label->pixmap().isNull())
            QVERIFY2(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text().remove(QLatin1Char('&'))),
                     qPrintable(name + ": label " + label->text() + " cut"));
    }
    QDir().mkpath(QStringLiteral(SUITE_SCREENSHOT_DIR));
    window.grab().save(QStringLiteral(SUITE_SCREENSHOT_DIR "/") + name + QStringLiteral(".png"));
}
