/*
 * Shows a SurveyDocument as a window and sends the user's input back to it. The window builds a
 * widget for each field from the survey's field table and places them in three areas: a shared
 * strip, two survey tabs and a remarks row. A ballast tab holds a grid with a band header and a
 * totals footer. The survey reports back through OnFieldChanged, OnBallastChanged and OnNotice,
 * which lead to ShowField, ShowBallast and a queue of held notices. While a typed value is being
 * stored, m_editing names its field, so the survey's echo skips that box and its notices wait for
 * the commit. After a file is opened or a snapshot restored, SetupUI, SetTextBoxes and ShowValues
 * run again in that order.
 */
#include "UnitSurvey.h"

#include "BallastGrid.h"
#include "NumberEdit.h"

#include <SurveyFile.h>

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>
#include <utility>

namespace {

// The survey's field table; a position in it is the field number that indexes m_boxes and
// m_captions.
const auto &Fields() { return SurveyDocument::Fields(); }
// The field number indexes the table directly, so callers pass 0 to Fields().size() - 1.
const SurveyFieldInfo &FieldOf(int field) { return Fields()[static_cast<size_t>(field)]; }

// The groups of a survey tab, in two rows: the drafts with the list correction above the
// deductibles, the calculation and its results.
const char *const UpperGroups[] = {"Forward Draft", "Aft Draft", "Amidships Draft", "List Correction"};

// Exact, case-sensitive match against UpperGroups; any other group name, including an unknown one,
// goes to the lower row.
bool IsUpperGroup(const QString &group)
{
    for (const char *g : UpperGroups)
        if (group == QLatin1String(g))
            return true;
    return false;
}

// A page that scrolls rather than cutting its boxes when the window is small.
QScrollArea *Scrolling(QWidget *content)
{
    // The content is resized with the area, so it fills the tab when there is room and scroll bars
    // appear only below its minimum size.
    auto *area = new QScrollArea;
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

// Installs the form on `owner` with captions on the left and fields that grow, with small margins
// so several group boxes fit side by side.
QFormLayout *CompactForm(QWidget *owner)
{
    auto *form = new QFormLayout(owner);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setContentsMargins(6, 4, 6, 4);
    form->setHorizontalSpacing(6);
    form->setVerticalSpacing(2);
    return form;
}

} // namespace

// The vectors are sized and the callbacks set before any box exists; the pages are built next, and
// the captions and values are filled only after every box is in place.
TFormBase::TFormBase(std::unique_ptr<SurveyDocument> survey, QWidget *parent)
    : QWidget(parent), m_survey(std::move(survey))
{
    setObjectName(QStringLiteral("TFormBase"));
    // Both vectors cover the whole field table, and an entry stays null for a field that gets no
    // box; SetupUI skips null captions, and the qobject_cast calls in ShowField and SetTextBoxes
    // give nothing for null boxes.
    m_boxes.assign(Fields().size(), nullptr);
    m_captions.assign(Fields().size(), nullptr);
    // ShowField compares the field with m_editing, so the echo of the field being typed is dropped
    // here.
    m_survey->OnFieldChanged = [this](int field) { ShowField(field); };
    m_survey->OnBallastChanged = [this] { ShowBallast(); };
    // A notice about a half-typed value waits until the value is committed: a message box in
    // the middle of typing would take the keys that follow, and the value it speaks of is
    // gone by the next key anyway.
    m_showNotice = std::move(m_survey->OnNotice);
    // With no box being typed into (m_editing is -1), a notice goes straight to the handler the
    // survey had before. Otherwise it is queued once, because repeats of the same text are
    // dropped, and waits for ShowHeldNotices.
    m_survey->OnNotice = [this](const QString &text) {
        if (m_editing < 0) {
            if (m_showNotice)
                m_showNotice(text);
        } else if (!m_heldNotices.contains(text)) {
            m_heldNotices.append(text);
        }
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    // The shared values sit above the tabs.
    layout->addWidget(BuildShared());

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcSurvey"));
    // Only the two survey pages get a scroll area; the ballast page is added as it is.
    m_pages->addTab(Scrolling(BuildSurveyPage(1)), QStringLiteral("Initial Survey"));
    m_pages->addTab(Scrolling(BuildSurveyPage(2)), QStringLiteral("Final Survey"));
    m_pages->addTab(BuildBallastPage(), QStringLiteral("Ballast Table"));
    layout->addWidget(m_pages, 1);

    auto *remarks = new QHBoxLayout;
    remarks->setContentsMargins(2, 0, 2, 0);
    // BuildShared leaves txtRemarks out, so the remarks box is made here, and the caption label
    // that CreateBox made is placed to its left.
    const int remarksField = SurveyDocument::FieldIndex(QStringLiteral("txtRemarks"));
    QWidget *remarksBox = CreateBox(remarksField);
    remarks->addWidget(m_captions[static_cast<size_t>(remarksField)]);
    remarks->addWidget(remarksBox, 1);
    layout->addLayout(remarks);

    // SetupUI sizes the grid's columns from m_grid and m_model, so it must run after
    // BuildBallastPage.
    SetupUI();
    SetTextBoxes();
    ShowValues();
    m_pages->setCurrentIndex(0);
}

TFormBase::~TFormBase()
{
    // The boxes and the grid's model refer to the survey; let them go first.
    m_survey->OnFieldChanged = nullptr;
    m_survey->OnBallastChanged = nullptr;
    // Members are destroyed before the QWidget base deletes its children. Deleting the tab widget
    // here removes the pages, grid and model while m_survey still exists.
    delete m_pages;
    m_pages = nullptr;
}

std::unique_ptr<TFormBase> TFormBase::Create(std::unique_ptr<SurveyDocument> survey)
{
    // A null survey is treated as psEmpty and falls to the default, as does any other state, so
    // the caller gets nullptr.
    switch (survey ? survey->MState : psEmpty) {
    case psManualMetric: return std::make_unique<TFormMetricManual>(std::move(survey));
    case psManualImperial: return std::make_unique<TFormImperialManual>(std::move(survey));
    case psAutoMetric: return std::make_unique<TFormMetricAuto>(std::move(survey));
    case psAutoImperial: return std::make_unique<TFormImperialAuto>(std::move(survey));
    default: return nullptr;
    }
}

// A Number field gets a TNumberEdit with the field's decimals, and any other kind gets a
// QLineEdit. Each box is registered with an empty caption label, whose text SetupUI fills in
// later.
QWidget *TFormBase::CreateBox(int field)
{
    const SurveyFieldInfo &f = FieldOf(field);
    QWidget *box = nullptr;
    if (f.kind == FieldKind::Number) {
        auto *edit = new TNumberEdit(f.decimals, this);
        // Wide enough for "-0000.000" plus 10 pixels.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) + 10);
        connect(edit, &TNumberEdit::ValueEdited, this, [this, field, edit](double value) {
            m_heldNotices.clear(); // only the latest value's notices matter
            // m_editing is set only during SetNumber, so the survey's recalculation echoes to
            // every box except this one. It goes back to -1 at once, so later echoes reach the box
            // again.
            m_editing = field;
            m_survey->SetNumber(field, value);
            m_editing = -1;
            emit changed(edit);
        });
        // What the survey made of the typed value shows once it is committed, with the
        // notices its calculation gave.
        connect(edit, &TNumberEdit::ValueCommitted, this, [this, field] {
            // m_editing is -1 by now, so ShowField writes the survey's value into the box before
            // the queued notices appear.
            ShowField(field);
            ShowHeldNotices();
        });
        box = edit;
    } else {
        auto *edit = new QLineEdit(this);
        // The prompt may be null; the placeholder is set only when there is one.
        if (f.prompt)
            edit->setPlaceholderText(QString::fromUtf8(f.prompt));
        // A text never recalculates, but it is part of the document: it must not be lost
        // without the question to save it.
        connect(edit, &QLineEdit::textEdited, this, [this, field, edit](const QString &text) {
            m_survey->SetText(field, text);
            emit changed(edit);
        });
        box = edit;
    }
    // The field's name becomes the widget's object name, and BuildShared compares against the same
    // name.
    box->setObjectName(QLatin1String(f.name));
    auto *caption = new QLabel(this);
    // The box is the label's buddy, so a mnemonic in the caption moves focus to it.
    caption->setBuddy(box);
    m_boxes[static_cast<size_t>(field)] = box;
    m_captions[static_cast<size_t>(field)] = caption;
    return box;
}

// Holds the fields with survey 0, apart from txtRemarks, which sits in its own row below the tabs.
QWidget *TFormBase::BuildShared()
{
    auto *area = new QWidget(this);
    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    int placed = 0;
    for (int i = 0; i < static_cast<int>(Fields().size()); ++i) {
        const SurveyFieldInfo &f = FieldOf(i);
        if (f.survey != 0 || QLatin1String(f.name) == QLatin1String("txtRemarks"))
            continue;
        // Three columns of three, in the order of the field table.
        const int row = placed % 3;
        const int column = 2 * (placed / 3);
        QWidget *box = CreateBox(i);
        grid->addWidget(m_captions[static_cast<size_t>(i)], row, column);
        grid->addWidget(box, row, column + 1);
        ++placed;
    }
    // Columns 1, 3 and 5 hold boxes; only they stretch, so captions keep their width.
    for (int c = 1; c < 6; c += 2)
        grid->setColumnStretch(c, 1);
    return area;
}

QWidget *TFormBase::BuildSurveyPage(int survey)
{
    auto *page = new QWidget;
    // Survey 1 names the page tsInitial; any other number names it tsFinal.
    page->setObjectName(survey == 1 ? QStringLiteral("tsInitial") : QStringLiteral("tsFinal"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    // The page never narrows below its captions, also while it is hidden when they change:
    // the tab scrolls instead.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    auto *head = new QHBoxLayout;
    auto *upper = new QHBoxLayout;
    auto *lower = new QHBoxLayout;
    for (QHBoxLayout *row : {head, upper, lower}) {
        row->setSpacing(6);
        layout->addLayout(row);
    }
    // The stretch under the three rows keeps them at the top of the page.
    layout->addStretch(1);

    // Group name to form. The first field of a group creates its box and later fields add rows to
    // it, so group boxes appear in the order of their first field.
    std::map<QString, QFormLayout *> groups;
    for (int i = 0; i < static_cast<int>(Fields().size()); ++i) {
        const SurveyFieldInfo &f = FieldOf(i);
        if (f.survey != survey)
            continue;
        const QString group = QString::fromUtf8(f.group);
        QWidget *box = CreateBox(i);
        // A field with no group goes into the head row as a caption followed by a stretching box.
        if (group.isEmpty()) {
            head->addWidget(m_captions[static_cast<size_t>(i)]);
            head->addWidget(box, 1);
            continue;
        }
        // operator[] inserts a null entry the first time a group is seen, which is what the check
        // below detects.
        QFormLayout *&form = groups[group];
        if (!form) {
            auto *groupBox = new QGroupBox(group, page);
            form = CompactForm(groupBox);
            (IsUpperGroup(group) ? upper : lower)->addWidget(groupBox, 1);
        }
        form->addRow(m_captions[static_cast<size_t>(i)], box);
    }
    // The trailing stretch takes its share of the width, so the head boxes do not fill the whole
    // row.
    head->addStretch(1);
    // Boxes of different heights line up at their tops.
    upper->setAlignment(Qt::AlignTop);
    lower->setAlignment(Qt::AlignTop);
    return page;
}

QWidget *TFormBase::BuildBallastPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("tsBallast"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);

    m_model = new BallastModel(*m_survey, page);
    m_grid = new BallastView(page);
    m_grid->SetBallastModel(m_model);
    // An edit in the grid reports the grid as the source of the change.
    connect(m_model, &BallastModel::edited, this, [this] { emit changed(m_grid); });

    using Cell = GridStrip::Cell;
    // Band header cells spanning grid columns 0 to 2 (no caption), 3 to 5 and 6 to 8.
    m_bands = new GridStrip(*m_grid, [] {
        return std::vector<Cell>{{0, 2, QString(), Qt::AlignCenter},
                                 {3, 5, QStringLiteral("Initial Survey"), Qt::AlignCenter},
                                 {6, 8, QStringLiteral("Final Survey"), Qt::AlignCenter}};
    }, page);
    m_bands->setObjectName(QStringLiteral("gvBallastBands"));
    // The cells are built each time the strip asks, so update() in ShowBallast shows fresh totals.
    // Each total is formatted with three decimals and " t", using the survey's MState.
    m_footer = new GridStrip(*m_grid, [this] {
        auto total = [](double t) { return FixedNumberText(t, 3) + QStringLiteral(" t"); };
        const BallastTable &table = m_survey->Ballast();
        return std::vector<Cell>{{int(BallastColumn::InitWeight), int(BallastColumn::InitWeight), total(table.InitTotal(m_survey->MState))},
                                 {int(BallastColumn::FinalWeight), int(BallastColumn::FinalWeight), total(table.FinalTotal(m_survey->MState))}};
    }, page);
    m_footer->setObjectName(QStringLiteral("gvBallastFooter"));
    layout->addWidget(m_bands);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_footer);
    return page;
}

void TFormBase::SetupUI()
{
    // The caption text doubles as the box's tooltip.
    for (size_t i = 0; i < m_captions.size(); ++i) {
        if (!m_captions[i])
            continue;
        const QString caption = m_survey->Caption(static_cast<int>(i));
        m_captions[i]->setText(caption);
        m_boxes[i]->setToolTip(caption);
    }
    // The model is refreshed before the columns are measured.
    m_model->Refresh();
    // Columns as wide as their captions and their largest usual values.
    const QFontMetrics fm = m_grid->fontMetrics();
    for (int c = 0; c < BallastColumnCount; ++c) {
        const QString caption = m_survey->BallastCaption(static_cast<BallastColumn>(c));
        const int value = fm.horizontalAdvance(c == 0 ? QStringLiteral("No.1 WBT (P) Tank") : QStringLiteral("99999.000"));
        // Width is the wider of the caption and a sample value, plus 16 pixels. Column 0 measures
        // a tank name, and every other column measures "99999.000".
        m_grid->setColumnWidth(c, std::max(fm.horizontalAdvance(caption), value) + 16);
    }
}

void TFormBase::SetTextBoxes()
{
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        // Only boxes that qobject_cast to QLineEdit are handled; the others are left as they are.
        auto *box = qobject_cast<QLineEdit *>(m_boxes[i]);
        if (!box)
            continue;
        const bool editable = m_survey->IsEditable(static_cast<int>(i));
        box->setReadOnly(!editable);
        // Read-only boxes on the button face, input boxes on the window background.
        QPalette colours = palette();
        if (!editable)
            colours.setColor(QPalette::Base, colours.color(QPalette::Button));
        box->setPalette(colours);
        // A read-only box cannot be reached by Tab but can still take focus on a click.
        box->setFocusPolicy(editable ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

void TFormBase::ShowValues()
{
    // Runs over every index; ShowField does nothing for a null box.
    for (int i = 0; i < static_cast<int>(m_boxes.size()); ++i)
        ShowField(i);
    ShowBallast();
}

void TFormBase::ShowField(int field)
{
    // Skips the box being typed into and any number outside the table.
    if (field == m_editing || field < 0 || field >= static_cast<int>(m_boxes.size()))
        return;
    QWidget *box = m_boxes[static_cast<size_t>(field)];
    if (auto *number = qobject_cast<TNumberEdit *>(box)) {
        // The box is blanked when the field depends on hydrostatics and the survey reports a
        // non-empty calculation blocker.
        number->SetBlank(SurveyDocument::NeedsHydrostatics(field) && !m_survey->CalculationBlocker().isEmpty());
        number->SetValue(m_survey->Number(field));
    } else if (auto *text = qobject_cast<QLineEdit *>(box)) {
        const QString value = m_survey->Text(field);
        // setText is called only when the text differs, so an unchanged box keeps its cursor and
        // undo history.
        if (text->text() != value)
            text->setText(value);
    }
}

void TFormBase::ShowHeldNotices()
{
    // The queue is emptied before any notice is shown, so a notice raised while showing lands in a
    // new queue. With no handler, the queued notices are dropped.
    const QStringList notices = std::exchange(m_heldNotices, {});
    if (!m_showNotice)
        return;
    for (const QString &text : notices)
        m_showNotice(text);
}

void TFormBase::ShowBallast()
{
    m_model->Refresh();
    m_footer->update();
}

void TFormBase::Execute(QWidget *parent) { ExecuteDocumentWindow(*this, parent); }

void TFormBase::SaveVoyage(const QString &newFileName) { m_survey->SaveVoyage(newFileName); }

void TFormBase::OpenVoyage(const QString &newFileName)
{
    // After loading, the model reloads its rows, which may differ in number, before the captions,
    // editability and values are redone.
    PrepareOpenedSurvey(*m_survey, newFileName);
    m_model->Reload();
    SetupUI();
    SetTextBoxes();
    ShowValues();
}

SnapshotPtr TFormBase::TakeSnapshot() const
{
    // The snapshot carries the survey's own saved state.
    return std::make_shared<StateSnapshot<SurveyDocument::State>>(m_survey->SaveState());
}

void TFormBase::RestoreSnapshot(const DocumentSnapshot &snapshot)
{
    // A snapshot of another type is ignored.
    const auto *state = dynamic_cast<const StateSnapshot<SurveyDocument::State> *>(&snapshot);
    if (!state)
        return;
    // The current cell is remembered across the reload. Its row is clamped to the new table, so
    // row 7 in a 5-row table becomes row 4.
    const QModelIndex cell = m_grid->currentIndex();
    m_survey->RestoreState(state->state);
    m_model->Reload();
    SetupUI();
    SetTextBoxes();
    ShowValues();
    if (cell.isValid() && m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(std::min(cell.row(), m_model->rowCount() - 1), cell.column()));
    // The restored state is recalculated once the window shows it.
    m_survey->CalculateAll();
}

void TFormBase::CalculateAll()
{
    // An edit still open in the grid is committed first, so the value typed there takes part in
    // the calculation.
    m_grid->CommitEdit();
    m_survey->CalculateAll();
}
