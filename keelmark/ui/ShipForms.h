#pragma once

#include "ShipEditing.h"

#include <QObject>
#include <QTabWidget>

class Prompts;
class QDialog;
class QBoxLayout;
class QFormLayout;
class QLineEdit;
class TRadioGroup;
class TShipGridView;
class TNumberEdit;
class TCheckedHydrostaticModel;
class TShipCurves;
class TBallastModel;

// The fields, option groups and grids of one ship, shared by the new-ship wizard and the
// ship tables editor: bound to the window's TShipGeneral and tables, with the captions and
// hints of the unit system chosen. The windows place the widgets.
class TShipEditorParts : public QObject
{
    Q_OBJECT

public:
    TShipEditorParts(QDialog &owner, Prompts &prompts, TShipGeneral &general, THydrostaticTable &hydrostatic,
                     std::vector<TBallastRecord> &ballast, const QStringList &mctItems);

    TRadioGroup *Units;
    TRadioGroup *Shape;
    TRadioGroup *Lcf;
    TRadioGroup *Mct;
    QLineEdit *ShipName;
    TNumberEdit *LBP;
    TNumberEdit *LightShip;
    TNumberEdit *TableDensity;
    TShipGridView *HydrostaticGrid;
    QWidget *HydrostaticPage; // the grid with the table's findings under it
    TShipCurves *Curves;      // the table drawn, the grid's current row marked
    TShipGridView *BallastGrid;

    // "Ship Name:", "L.B.P:", "Light Ship:" and "Table Density:" rows.
    void AddParticularsRows(QFormLayout &form) const;
    // The shape, L.C.F. and M.C.T. groups with "Table Density:" under them.
    void AddOptions(QBoxLayout &layout) const;
    // The choices and fields as they stand in `general` (the editor after reading a ship).
    void ShowGeneral();
    // OK's first steps: post unfinished grid edits, then check the fields. False (after
    // showing the errors) when the window must stay open.
    bool CommitAndValidate(const QString &errors);

private:
    void UnitsChanged(int index);
    void ShowUnits();

    Prompts &m_prompts;
    TShipGeneral &m_general;
    TCheckedHydrostaticModel *m_hydrostaticModel;
    TBallastModel *m_ballastModel;
};

// Pages chosen by tabs down the left side, their captions written across.
class TLeftTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit TLeftTabWidget(QWidget *parent = nullptr);
};

// The wizard's banner: a ship on the sea under the sky.
class TWizardBanner : public QWidget
{
    Q_OBJECT

public:
    explicit TWizardBanner(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {600, 56}; }
    QSize minimumSizeHint() const override { return {100, 56}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The wizard's help page: where the draft-mark distances are measured from and which way
// they count positive.
class TDraftMarkPicture : public QWidget
{
    Q_OBJECT

public:
    explicit TDraftMarkPicture(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {520, 300}; }
    QSize minimumSizeHint() const override { return {420, 240}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};
