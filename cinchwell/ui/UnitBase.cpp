#include "UnitBase.h"

#include "ForceChart.h"
#include "LashingGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QSyntaxHighlighter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// ---- Document window --------------------------------------------------------------------

namespace
{

// A result line cut at its tabs: the width of every piece.
std::vector<qreal> PieceWidths(const QFontMetricsF &fm, const QString &line)
{
    std::vector<qreal> widths;
    for (const QString &piece : line.split(QLatin1Char('\t')))
        widths.push_back(fm.horizontalAdvance(piece));
    return widths;
}

// Where each tab-led piece of a line starts with uniform tab stops `tab` apart (a tab goes
// to the next stop after the text before it). `gap` gets the least room a tab leaves after
// text.
std::vector<qreal> TabbedStarts(const std::vector<qreal> &widths, qreal tab, qreal &gap)
{
    std::vector<qreal> starts;
    qreal x = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) {
            const qreal stop = (std::floor(x / tab) + 1) * tab;
            if (widths[i - 1] > 0)
                gap = std::min(gap, stop - x);
            x = stop;
            if (widths[i] > 0)
                starts.push_back(x);
        }
        x += widths[i];
    }
    return starts;
}

// The result text keeps its columns with tabs alone, so the stop distance decides whether
// the values, the force columns and the verdicts line up. Of the distances up to ten
// characters (a memo's usual stops are eight) that line up every column of a worked
// example at light, usual and heavy masses (numbers of every width), the one leaving the
// most room before its columns; without one, a distance just past the first label.
// The result lines of the worked example at light, usual and heavy masses (numbers of every
// width); empty when the example does not calculate.
std::vector<QStringList> SampleResults(TSecuringMethod method)
{
    std::vector<QStringList> results;
    for (double mass : {1.0, 50.0, 900.0}) {
        const std::unique_ptr<SecuringDocument> sample = SecuringDocument::Create(method);
        sample->SetupUI();
        sample->SetIndex(*FindInputField(QStringLiteral("cmbVertical")), 1);
        const std::pair<const char *, double> example[] = {
            {"txtShipLength", 120}, {"txtShipBreadth", 20}, {"txtShipSpeed", 15}, {"txtShipGM", 2},
            {"txtCargoMass", mass}, {"txtCargoLength", 6},  {"txtCargoWidth", 3}, {"txtCargoHeight", 2.5},
            {"txtTippingArm", 1.2}, {"txtStableArm", 1.4}};
        for (const auto &[name, value] : example)
            sample->SetReal(*FindInputField(QLatin1String(name)), value);
        if (sample->ResultLines().size() != 11)
            return {};
        results.push_back(sample->ResultLines());
    }
    return results;
}

qreal ResultTabDistance(const std::vector<QStringList> &results, const QFontMetricsF &fm)
{
    const qreal fallback = fm.horizontalAdvance(QStringLiteral(" Correction factor ")) + 6;
    if (results.empty())
        return fallback;
    std::vector<std::vector<std::vector<qreal>>> samples;
    for (const QStringList &result : results) {
        std::vector<std::vector<qreal>> lines;
        for (const QString &line : result)
            lines.push_back(PieceWidths(fm, line));
        samples.push_back(std::move(lines));
    }

    // Pieces that share a column: (first line, last line, piece).
    constexpr int kColumns[][3] = {{0, 3, 0}, {1, 3, 1}, {1, 3, 2}, {5, 10, 0}, {5, 10, 1}, {5, 10, 2}};
    // The least room a tab leaves after text at `tab`, or -1 when a column breaks.
    auto leastGap = [&](const std::vector<std::vector<qreal>> &lines, qreal tab) -> qreal {
        std::vector<std::vector<qreal>> starts;
        qreal gap = tab;
        for (const std::vector<qreal> &line : lines)
            starts.push_back(TabbedStarts(line, tab, gap));
        for (const auto &[first, last, piece] : kColumns)
            for (int l = first; l <= last; ++l)
                if (starts[size_t(l)].size() <= size_t(piece) || starts[size_t(first)].size() <= size_t(piece)
                    || std::abs(starts[size_t(l)][size_t(piece)] - starts[size_t(first)][size_t(piece)]) >= 0.5)
                    return -1;
        return gap;
    };
    qreal best = fallback;
    qreal bestGap = -1;
    for (qreal tab = 4 * fm.averageCharWidth(); tab <= 10 * fm.averageCharWidth(); tab += 0.25) {
        qreal gap = tab;
        for (const auto &lines : samples)
            gap = std::min(gap, leastGap(lines, tab));
        if (gap > bestGap + 0.5) {
            best = tab;
            bestGap = gap;
        }
    }
    return bestGap >= 0 ? best : fallback;
}

// How wide the widest of the lines is with tab stops `tab` apart.
qreal WidestLine(const std::vector<QStringList> &results, const QFontMetricsF &fm, qreal tab)
{
    qreal widest = 0;
    for (const QStringList &result : results)
        for (const QString &line : result) {
            const std::vector<qreal> widths = PieceWidths(fm, line);
            qreal gap = tab;
            const std::vector<qreal> starts = TabbedStarts(widths, tab, gap);
            widest = std::max(widest, starts.empty() ? widths.front() : starts.back() + widths.back());
        }
    return widest;
}

// The result text with its chart beside it while the text keeps the width its lines need;
// narrower than that, the two share the place as tabs, so that the text never scrolls
// sideways.
class ResultPane : public QWidget
{
public:
    ResultPane(QPlainTextEdit *text, ForceChart *chart, int textWidth, QWidget *parent)
        : QWidget(parent), m_text(text), m_chart(chart), m_textWidth(textWidth)
    {
        setObjectName(QStringLiteral("paneResults"));
        m_tabs = new QTabWidget(this);
        m_tabs->setObjectName(QStringLiteral("tabResults"));
        m_tabs->setDocumentMode(true);
        m_tabs->addTab(m_text, tr("Result"));
        m_tabs->addTab(m_chart, tr("Forces"));
    }

    // Room the tabs take above the text when the pane is narrow.
    int TabBarHeight() const { return m_tabs->tabBar()->sizeHint().height(); }

    QSize sizeHint() const override
    {
        return {m_textWidth + kSpacing + m_chart->sizeHint().width(), m_chart->sizeHint().height()};
    }

protected:
    // Placed by hand: a layout would make the text's width the window's least width.
    void resizeEvent(QResizeEvent *event) override
    {
        const bool beside = width() >= m_textWidth + kSpacing + m_chart->minimumSizeHint().width();
        if (beside != m_beside) {
            m_beside = beside;
            if (beside) {
                m_tabs->clear();
                m_text->setParent(this);
                m_chart->setParent(this);
                m_tabs->hide();
                m_text->show();
                m_chart->show();
            } else {
                m_tabs->addTab(m_text, tr("Result"));
                m_tabs->addTab(m_chart, tr("Forces"));
                m_tabs->show();
            }
        }
        if (beside) {
            m_text->setGeometry(0, 0, m_textWidth, height());
            m_chart->setGeometry(m_textWidth + kSpacing, 0, width() - m_textWidth - kSpacing, height());
        } else {
            m_tabs->setGeometry(rect());
        }
        QWidget::resizeEvent(event);
    }

private:
    static constexpr int kSpacing = 4;
    QPlainTextEdit *m_text;
    ForceChart *m_chart;
    int m_textWidth;
    QTabWidget *m_tabs = nullptr;
    bool m_beside = false;
};

// The verdicts of the result text in their colours; the text itself stays as it is.
class VerdictHighlighter : public QSyntaxHighlighter
{
public:
    explicit VerdictHighlighter(QPlainTextEdit *edit) : QSyntaxHighlighter(edit->document()), m_edit(edit)
    {
        edit->installEventFilter(this);
    }

protected:
    void highlightBlock(const QString &text) override
    {
        // A verdict ends its line: "O.K." or "NOT O.K." with what to do about it.
        static const QRegularExpression verdict(QStringLiteral("(NOT )?O\\.K\\..*$"));
        const QRegularExpressionMatch m = verdict.match(text);
        if (!m.hasMatch())
            return;
        const QColor background = m_edit->palette().color(QPalette::Base);
        QTextCharFormat format;
        format.setForeground(m.capturedLength(1) > 0 ? TFormBase::FailColor(background) : TFormBase::PassColor(background));
        setFormat(int(m.capturedStart()), int(m.capturedLength()), format);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_edit && event->type() == QEvent::PaletteChange)
            rehighlight();
        return QSyntaxHighlighter::eventFilter(watched, event);
    }

private:
    QPlainTextEdit *m_edit;
};

// A hue at the lightness that reads on `background`: dark shades on light panes, light
// ones on dark panes.
QColor VerdictShade(int hue, const QColor &background)
{
    const bool darkPane = background.lightnessF() < 0.5;
    return QColor::fromHslF(hue / 360.0f, darkPane ? 0.75f : 0.9f, darkPane ? 0.72f : 0.25f);
}

} // namespace

QColor TFormBase::PassColor(const QColor &background) { return VerdictShade(120, background); }

QColor TFormBase::FailColor(const QColor &background) { return VerdictShade(0, background); }

TFormBase::TFormBase(std::unique_ptr<SecuringDocument> document, QWidget *parent)
    : QWidget(parent), m_document(std::move(document))
{
    m_document->setParent(nullptr);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(BuildInputs());

    m_model = new LashingModel(*m_document, this);
    m_grid = new LashingView(this);
    m_grid->setObjectName(QStringLiteral("gvData"));
    m_grid->setModel(m_model);

    auto *gridArea = new QWidget(this);
    m_gridLayout = new QVBoxLayout(gridArea);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setSpacing(0);
    m_gridLayout->addWidget(m_grid);

    m_result = new QPlainTextEdit(this);
    m_result->setObjectName(QStringLiteral("txtResult"));
    m_result->setReadOnly(true);
    m_result->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A point smaller than the inputs, so that the long balance lines fit the window.
    QFont resultFont = m_result->font();
    resultFont.setPointSizeF(resultFont.pointSizeF() - 1);
    m_result->setFont(resultFont);
    const std::vector<QStringList> samples = SampleResults(m_document->Method());
    const qreal tab = ResultTabDistance(samples, QFontMetricsF(resultFont));
    m_result->setTabStopDistance(tab);
    // Results sit on the button face, inputs on the window background.
    QPalette resultPalette = m_result->palette();
    resultPalette.setColor(QPalette::Base, resultPalette.color(QPalette::Button));
    m_result->setPalette(resultPalette);
    new VerdictHighlighter(m_result);

    m_chart = new ForceChart(this);
    m_reportData = std::make_unique<ForceReportData>(*m_document, *m_chart);
    const int textWidth = int(std::ceil(WidestLine(samples, QFontMetricsF(resultFont), tab)
                                        + 2 * m_result->document()->documentMargin())) + 2 * m_result->frameWidth() + 4;
    auto *results = new ResultPane(m_result, m_chart, textWidth, this);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->addWidget(gridArea);
    m_splitter->addWidget(results);
    m_splitter->setChildrenCollapsible(false);
    // The result text gets room for its eleven lines; the grid takes the rest.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    const int resultHeight = 11 * m_result->fontMetrics().lineSpacing() + 2 * m_result->frameWidth()
                             + int(m_result->document()->documentMargin() * 2)
                             + m_result->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2
                             + results->TabBarHeight();
    m_splitter->setSizes({1000, resultHeight});
    layout->addWidget(m_splitter, 1);

    connect(m_document.get(), &SecuringDocument::changed, this, [this] { emit changed(m_editSource); });
    connect(m_document.get(), &SecuringDocument::calculated, this, &TFormBase::ShowResults);
    connect(m_document.get(), &SecuringDocument::inputsReset, this, &TFormBase::ShowInputs);
    connect(m_document.get(), &SecuringDocument::changed, this, &TFormBase::ShowMissing);
    connect(m_document.get(), &SecuringDocument::rowsReset, this, &TFormBase::ShowMissing);
    ShowMissing();

    // Columns as wide as their captions and usual values need, so that even the eleven
    // columns of the alternative method fit the smallest window.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    const QFontMetrics fm = m_grid->fontMetrics();
    const std::vector<LashingColumn> &columns = m_document->Columns();
    for (size_t c = 0; c < columns.size(); ++c) {
        const LashingColumn &column = columns[c];
        int value = 0;
        switch (column.kind) {
        case CellKind::Text: value = fm.horizontalAdvance(QStringLiteral("Class 1 chain")) + 12; break;
        case CellKind::List:
            for (const QString &item : column.items)
                value = std::max(value, fm.horizontalAdvance(item) + 28); // room for the list's arrow
            break;
        case CellKind::Integer: value = fm.horizontalAdvance(QStringLiteral("200")); break;
        case CellKind::Real: value = fm.horizontalAdvance(QString::number(999.0, 'f', column.decimals)); break;
        }
        m_grid->setColumnWidth(int(c), std::max(fm.horizontalAdvance(QString::fromUtf8(column.caption)), value) + 10);
    }
    // Spare width goes to the type, the one free text.
    m_grid->horizontalHeader()->setMinimumSectionSize(fm.horizontalAdvance(QStringLiteral("Class 1")) + 10);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

TFormBase::~TFormBase()
{
    // The grid's model refers to the document; let the widgets go first.
    delete m_splitter;
    m_splitter = nullptr;
}

QWidget *TFormBase::BuildInputs()
{
    auto *area = new QWidget(this);
    auto *outer = new QVBoxLayout(area);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    auto *groups = new QHBoxLayout;
    groups->setSpacing(6);
    outer->addLayout(groups);

    QGroupBox *group = nullptr;
    QFormLayout *form = nullptr;
    QString groupName;
    QHBoxLayout *remarks = nullptr;
    std::vector<QWidget *> checks;
    for (const InputField &field : SecuringInputFields()) {
        QWidget *editor = CreateEditor(field);
        if (QLatin1String(field.group) == QLatin1String("Remarks")) {
            remarks = new QHBoxLayout;
            remarks->setContentsMargins(8, 0, 0, 0);
            remarks->setSpacing(8);
            auto *label = new QLabel(QString::fromUtf8(field.caption), area);
            label->setBuddy(editor);
            remarks->addWidget(label);
            remarks->addWidget(editor, 1);
            continue;
        }
        if (groupName != QLatin1String(field.group)) {
            groupName = QLatin1String(field.group);
            group = new QGroupBox(groupName, area);
            form = new QFormLayout(group);
            form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            form->setContentsMargins(8, 4, 8, 4);
            form->setHorizontalSpacing(8);
            form->setVerticalSpacing(2);
            groups->addWidget(group, groupName == QLatin1String("Stowage Position") ? 4 : 3);
        }
        if (field.kind == InputKind::Check) {
            // On the remarks line, so that the three groups need only five rows.
            checks.push_back(editor);
            continue;
        }
        if (QLatin1String(field.name) == QLatin1String("cmbLongitudinal")) {
            // The position is a fraction of the ship's length: a bold "L" follows the list.
            auto *row = new QHBoxLayout;
            row->setSpacing(4);
            row->addWidget(editor, 1);
            auto *unit = new QLabel(QStringLiteral("L"), group);
            QFont bold = unit->font();
            bold.setBold(true);
            unit->setFont(bold);
            row->addWidget(unit);
            form->addRow(QString::fromUtf8(field.caption), row);
        } else {
            form->addRow(QString::fromUtf8(field.caption), editor);
        }
    }
    if (remarks) {
        for (QWidget *check : checks)
            remarks->addWidget(check);
        outer->addLayout(remarks);
    }
    ShowInputs();
    return area;
}

QWidget *TFormBase::CreateEditor(const InputField &field)
{
    const QString name = QLatin1String(field.name);
    switch (field.kind) {
    case InputKind::Text: {
        auto *edit = new QLineEdit(this);
        edit->setPlaceholderText(QString::fromUtf8(field.hint));
        connect(edit, &QLineEdit::textEdited, this, [this, &field, edit](const QString &text) {
            const QScopedValueRollback<QWidget *> source(m_editSource, edit);
            m_document->SetText(field, text);
        });
        edit->setObjectName(name);
        return edit;
    }
    case InputKind::Real: {
        auto *edit = new TNumberEdit(2, this);
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000.00")) + 16);
        connect(edit, &TNumberEdit::ValueEdited, this, [this, &field, edit](double v) {
            const QScopedValueRollback<QWidget *> source(m_editSource, edit);
            m_document->SetReal(field, v);
        });
        edit->setObjectName(name);
        return edit;
    }
    case InputKind::List: {
        auto *combo = new QComboBox(this);
        if (name == QLatin1String("cmbVertical"))
            combo->addItems(VerticalItems());
        else if (name == QLatin1String("cmbLongitudinal"))
            combo->addItems(LongitudinalItems());
        else
            combo->addItems(FrictionItems());
        connect(combo, &QComboBox::currentIndexChanged, this, [this, &field, combo](int index) {
            const QScopedValueRollback<QWidget *> source(m_editSource, combo);
            m_document->SetIndex(field, index);
        });
        combo->setObjectName(name);
        return combo;
    }
    case InputKind::Check: {
        auto *check = new QCheckBox(QString::fromUtf8(field.caption), this);
        connect(check, &QCheckBox::clicked, this, [this, &field, check](bool on) {
            const QScopedValueRollback<QWidget *> source(m_editSource, check);
            m_document->SetCheck(field, on);
        });
        check->setObjectName(name);
        return check;
    }
    }
    return nullptr;
}

void TFormBase::ShowInputs()
{
    const SecuringInputs &inputs = m_document->Inputs();
    for (const InputField &field : SecuringInputFields()) {
        QWidget *w = findChild<QWidget *>(QLatin1String(field.name));
        if (!w)
            continue;
        const QSignalBlocker block(w);
        switch (field.kind) {
        case InputKind::Text: static_cast<QLineEdit *>(w)->setText(inputs.*field.text); break;
        case InputKind::Real: static_cast<TNumberEdit *>(w)->SetValue(inputs.*field.real); break;
        case InputKind::List: static_cast<QComboBox *>(w)->setCurrentIndex(inputs.*field.index); break;
        case InputKind::Check: static_cast<QCheckBox *>(w)->setChecked(inputs.*field.check); break;
        }
    }
}

void TFormBase::ShowResults()
{
    m_result->setPlainText(m_document->ResultText());
    m_chart->SetBalances(m_document->Balances());
}

void TFormBase::ShowMissing()
{
    if (!m_document->ResultLines().isEmpty())
        return;
    const QStringList missing = m_document->MissingInputs();
    m_result->setPlainText(missing.isEmpty() ? QString() : QStringLiteral("Missing:\n") + missing.join(QLatin1Char('\n')));
}

void TFormBase::SetupUI() { m_document->SetupUI(); }

void TFormBase::SaveVoyage(const QString &newFileName) { m_document->SaveVoyage(newFileName); }

void TFormBase::OpenVoyage(const QString &newFileName) { m_document->OpenVoyage(newFileName); }

void TFormBase::CalculateAll() { m_document->CalculateAll(); }

SnapshotPtr TFormBase::TakeSnapshot() const
{
    return std::make_shared<StateSnapshot<SecuringDocument::State>>(m_document->SaveState());
}

void TFormBase::RestoreSnapshot(const DocumentSnapshot &snapshot)
{
    const auto *state = dynamic_cast<const StateSnapshot<SecuringDocument::State> *>(&snapshot);
    if (!state)
        return;
    // The grid keeps its place: the same cell, as far as the rows reach.
    const QModelIndex current = m_grid->currentIndex();
    m_document->RestoreState(state->state);
    if (current.isValid() && m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(std::min(current.row(), m_model->rowCount() - 1), current.column()));
}

void TFormBase::Execute(QWidget *parent) { ExecuteDocumentWindow(*this, parent); }
