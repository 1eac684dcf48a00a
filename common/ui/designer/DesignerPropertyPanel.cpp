/*
 * A side panel that shows and edits the current selection in the designer. It shows the page when
 * nothing is chosen, one band, or one or more objects, with the text and font panes only when
 * every chosen object is a memo. Load copies the designer's state into the controls under
 * QSignalBlocker, so filling them makes no edits. Connect wires each control to
 * TFormDesigner::EditObjects or EditBand, passing a merge id for fields whose successive changes
 * should form one undo step. Positions and sizes are shown in mm and stored in px through
 * ReportPixelsPerMm and Tidy. The panel widens to fit its panes and never narrows.
 */
#include "DesignerPropertyPanel.h"

#include "ReportLayout.h"
#include "TFormDesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Undo steps of one field in a row merge into one.
enum MergeId { MergeLeft = 100, MergeTop, MergeWidth, MergeHeight, MergeText, MergeFontSize, MergeFrameWidth, MergeBandHeight, MergeFormat };

// The combo index is cast straight to ReportHAlign or ReportVAlign, both when loading and when
// editing. These lists must therefore follow the enums' numeric order.
const char *const HAligns[] = {"Left", "Right", "Center", "Justify"};
const char *const VAligns[] = {"Top", "Bottom", "Center"};
// These arrays are parallel: index i gives the object name, caption and frame bit of the same
// checkbox.
const char *const FrameNames[] = {"ckFrameLeft", "ckFrameRight", "ckFrameTop", "ckFrameBottom"};
const char *const FrameCaptions[] = {"Left", "Right", "Top", "Bottom"};
constexpr int FrameBits[] = {FrameLeft, FrameRight, FrameTop, FrameBottom};

template <typename W>
W *Named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

void SetValue(QDoubleSpinBox *box, double value)
{
    // Sets the value only when it differs by more than half of the box's last shown digit, 0.005
    // with two decimals. Signals stay blocked meanwhile, so filling the box makes no edit.
    if (std::abs(box->value() - value) > 0.5 * std::pow(10.0, -box->decimals())) {
        const QSignalBlocker block(box);
        box->setValue(value);
    }
}

void SetChecked(QAbstractButton *b, bool on)
{
    // Blocking signals keeps the toggled handlers, which edit the template, from firing while the
    // panel is filled from it.
    const QSignalBlocker block(b);
    b->setChecked(on);
}

void SetIndex(QComboBox *c, int index)
{
    const QSignalBlocker block(c);
    c->setCurrentIndex(index);
}

void SetText(QComboBox *c, const QString &text)
{
    // Leaves the control untouched when it already shows the text, so text being typed into an
    // editable combo is not replaced.
    if (c->currentText() != text) {
        const QSignalBlocker block(c);
        c->setCurrentText(text);
    }
}

void SetText(QLineEdit *e, const QString &text)
{
    if (e->text() != text) {
        const QSignalBlocker block(e);
        e->setText(text);
    }
}

QIcon ColorIcon(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

} // namespace

// The panes are built before Connect, so values set while building fire no handlers. The event
// filter on the inner widget lets the panel refit its width whenever a pane is shown or grows.
DesignerInspector::DesignerInspector(TFormDesigner &form, QWidget *parent) : QScrollArea(parent), m_form(form)
{
    setObjectName(QStringLiteral("pnlInspector"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inner = new QWidget(this);
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(6, 6, 6, 6);
    m_hint = new QLabel(QStringLiteral("Select an object or a band to see its properties."), inner);
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);
    layout->addWidget(BuildPage());
    layout->addWidget(BuildBand());
    layout->addWidget(BuildObject());
    layout->addWidget(BuildText());
    layout->addWidget(BuildFont());
    layout->addWidget(BuildFrame());
    layout->addStretch(1);
    setWidget(inner);
    inner->installEventFilter(this);
    FitWidth();
    Connect();
}

// Two decimals and ±2000 mm. With keyboard tracking off, valueChanged fires on Enter or focus loss
// instead of on each keystroke, so half-typed numbers never reach the template.
QDoubleSpinBox *DesignerInspector::MmBox(const char *name)
{
    auto *box = Named(new QDoubleSpinBox(this), name);
    box->setDecimals(2);
    box->setRange(-2000, 2000);
    box->setSingleStep(1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    return box;
}

// The paper summary is filled in by Load; the button opens the designer's page setup.
QWidget *DesignerInspector::BuildPage()
{
    m_page = Named(new QGroupBox(QStringLiteral("Page"), this), "gbPage");
    auto *l = new QVBoxLayout(m_page);
    m_paper = Named(new QLabel(m_page), "lblPaper");
    m_paper->setWordWrap(true);
    auto *setup = Named(new QPushButton(QStringLiteral("Page Set&up..."), m_page), "btnInspectorPageSetup");
    connect(setup, &QPushButton::clicked, &m_form, &TFormDesigner::PageSetup);
    l->addWidget(m_paper);
    l->addWidget(setup, 0, Qt::AlignLeft);
    return m_page;
}

QWidget *DesignerInspector::BuildBand()
{
    m_bandBox = Named(new QGroupBox(QStringLiteral("Band"), this), "gbBand");
    auto *f = new QFormLayout(m_bandBox);
    m_bandName = Named(new QLineEdit(m_bandBox), "txtBandName");
    m_bandKind = Named(new QComboBox(m_bandBox), "cmbBandKind");
    // Each item carries its band type as data, so Load finds the item by type with findData and
    // the handler reads the type back from it.
    for (const BandKind &k : BandKinds())
        m_bandKind->addItem(QLatin1String(k.caption), static_cast<int>(k.type));
    m_bandHeight = MmBox("txtBandHeight");
    // A band height may not go below zero, while object positions may.
    m_bandHeight->setMinimum(0);
    m_dataSet = Named(new QComboBox(m_bandBox), "cmbDataSet");
    // Editable, so a data set name that is not in the document's list can still be typed.
    m_dataSet->setEditable(true);
    m_newPage = Named(new QCheckBox(QStringLiteral("Start new page"), m_bandBox), "ckStartNewPage");
    f->addRow(QStringLiteral("Name:"), m_bandName);
    f->addRow(QStringLiteral("Kind:"), m_bandKind);
    f->addRow(QStringLiteral("Height:"), m_bandHeight);
    f->addRow(QStringLiteral("Data set:"), m_dataSet);
    f->addRow(m_newPage);
    return m_bandBox;
}

QWidget *DesignerInspector::BuildObject()
{
    m_object = Named(new QGroupBox(QStringLiteral("Object"), this), "gbObject");
    auto *f = new QFormLayout(m_object);
    m_name = Named(new QLineEdit(m_object), "txtName");
    m_left = MmBox("txtLeft");
    m_top = MmBox("txtTop");
    m_width = MmBox("txtWidth");
    m_height = MmBox("txtHeight");
    m_width->setMinimum(0);
    m_height->setMinimum(0);
    f->addRow(QStringLiteral("Name:"), m_name);
    f->addRow(QStringLiteral("Left:"), m_left);
    f->addRow(QStringLiteral("Top:"), m_top);
    f->addRow(QStringLiteral("Width:"), m_width);
    f->addRow(QStringLiteral("Height:"), m_height);
    return m_object;
}

QWidget *DesignerInspector::BuildText()
{
    m_text = Named(new QGroupBox(QStringLiteral("Text"), this), "gbText");
    auto *l = new QVBoxLayout(m_text);
    m_textEdit = Named(new QPlainTextEdit(m_text), "txtText");
    // Four text lines tall, plus 12 px for the frame and margins.
    m_textEdit->setFixedHeight(m_textEdit->fontMetrics().lineSpacing() * 4 + 12);
    m_data = Named(new QTreeWidget(m_text), "tvData");
    m_data->setHeaderLabel(QStringLiteral("Variables and fields"));
    m_data->setRootIsDecorated(true);
    m_data->setMinimumHeight(110);
    m_insert = Named(new QPushButton(QStringLiteral("&Insert"), m_text), "btnInsertField");
    auto *format = new QFormLayout;
    m_format = Named(new QComboBox(m_text), "cmbDisplayFormat");
    m_format->setEditable(true);
    // The empty first entry means no number format. The format handler clears the display kind for
    // it.
    for (const char *f : {"", "%2.0f", "%2.1f", "%2.2f", "%2.3f", "%2.4f"})
        m_format->addItem(QLatin1String(f));
    m_format->setToolTip(QStringLiteral("Numbers are printed through this format, e.g. %2.3f"));
    format->addRow(QStringLiteral("Number format:"), m_format);
    l->addWidget(m_textEdit);
    l->addWidget(m_data);
    l->addWidget(m_insert, 0, Qt::AlignRight);
    l->addLayout(format);
    return m_text;
}

QWidget *DesignerInspector::BuildFont()
{
    m_font = Named(new QGroupBox(QStringLiteral("Font"), this), "gbFont");
    auto *f = new QFormLayout(m_font);
    m_fontName = Named(new QComboBox(m_font), "cmbFontName");
    m_fontName->setEditable(true);
    // Three common families are added when the system lacks them, so templates naming them still
    // find them in the list. The list is then sorted without regard to case.
    QStringList families = QFontDatabase::families();
    for (const char *usual : {"Arial", "Times New Roman", "Courier New"})
        if (!families.contains(QLatin1String(usual)))
            families << QLatin1String(usual);
    families.sort(Qt::CaseInsensitive);
    m_fontName->addItems(families);
    m_fontName->setMinimumContentsLength(10);
    m_fontName->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fontSize = Named(new QSpinBox(m_font), "txtFontSize");
    m_fontSize->setRange(1, 400);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    m_fontSize->setKeyboardTracking(false);
    auto *style = new QHBoxLayout;
    const auto toggle = [&](const char *name, const char *text, const QString &tip) {
        auto *b = Named(new QToolButton(m_font), name);
        b->setText(QLatin1String(text));
        b->setToolTip(tip);
        b->setCheckable(true);
        style->addWidget(b);
        return b;
    };
    m_bold = toggle("ckBold", "B", QStringLiteral("Bold"));
    m_italic = toggle("ckItalic", "I", QStringLiteral("Italic"));
    m_underline = toggle("ckUnderline", "U", QStringLiteral("Underline"));
    m_color = Named(new QToolButton(m_font), "btnFontColor");
    m_color->setText(QStringLiteral("Colour..."));
    m_color->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    style->addWidget(m_color);
    style->addStretch(1);
    m_hAlign = Named(new QComboBox(m_font), "cmbHAlign");
    for (const char *a : HAligns)
        m_hAlign->addItem(QLatin1String(a));
    m_vAlign = Named(new QComboBox(m_font), "cmbVAlign");
    for (const char *a : VAligns)
        m_vAlign->addItem(QLatin1String(a));
    m_wrap = Named(new QCheckBox(QStringLiteral("Word wrap"), m_font), "ckWordWrap");
    f->addRow(QStringLiteral("Name:"), m_fontName);
    f->addRow(QStringLiteral("Size:"), m_fontSize);
    f->addRow(QStringLiteral("Style:"), style);
    f->addRow(QStringLiteral("Horizontal:"), m_hAlign);
    f->addRow(QStringLiteral("Vertical:"), m_vAlign);
    f->addRow(m_wrap);
    return m_font;
}

QWidget *DesignerInspector::BuildFrame()
{
    m_frame = Named(new QGroupBox(QStringLiteral("Frame"), this), "gbFrame");
    auto *f = new QFormLayout(m_frame);
    auto *lines = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        m_frameLines[i] = Named(new QCheckBox(QLatin1String(FrameCaptions[i]), m_frame), FrameNames[i]);
        lines->addWidget(m_frameLines[i], i / 2, i % 2);
    }
    m_frameWidth = Named(new QDoubleSpinBox(m_frame), "txtFrameWidth");
    // A stored frame width outside 0.1 to 20 px is shown clamped. Because signals are blocked in
    // SetValue, that changes nothing stored until the user edits it.
    m_frameWidth->setRange(0.1, 20);
    m_frameWidth->setDecimals(1);
    m_frameWidth->setSingleStep(0.5);
    m_frameWidth->setSuffix(QStringLiteral(" px"));
    m_frameWidth->setKeyboardTracking(false);
    f->addRow(QStringLiteral("Lines:"), lines);
    f->addRow(QStringLiteral("Width:"), m_frameWidth);
    return m_frame;
}

void DesignerInspector::Connect()
{
    TFormDesigner &d = m_form;
    // One helper serves the four geometry boxes. The member pointer picks the field, mm become px
    // through Tidy, and a merge id per field makes repeated changes of that field one undo step.
    // Example: a left of 10 mm is stored as Tidy(10 × ReportPixelsPerMm).
    const auto position = [&](QDoubleSpinBox *box, int merge, double ReportObject::*field) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [&d, merge, field](double mm) {
            d.EditObjects(QStringLiteral("Position"), [&](ReportObject &o) { o.*field = Tidy(mm * ReportPixelsPerMm); }, merge);
        });
    };
    position(m_left, MergeLeft, &ReportObject::left);
    position(m_top, MergeTop, &ReportObject::top);
    position(m_width, MergeWidth, &ReportObject::width);
    position(m_height, MergeHeight, &ReportObject::height);
    connect(m_name, &QLineEdit::editingFinished, this, [this, &d] {
        // Renames only with exactly one object selected and a non-empty name. If any object on the
        // page already has that name, compared without case and including the object's own
        // unchanged name, the panel reloads to show the old name.
        const QString name = m_name->text().trimmed();
        if (d.Selection().size() != 1 || name.isEmpty())
            return;
        for (const ReportBand &b : d.Page().bands)
            for (const ReportObject &o : b.objects)
                if (o.name.compare(name, Qt::CaseInsensitive) == 0) {
                    Load(); // taken (or unchanged): the old name stays
                    return;
                }
        d.EditObjects(QStringLiteral("Rename"), [&](ReportObject &o) { o.name = name; });
    });
    // Fires on every keystroke, and MergeText folds such a run into one undo step. The text is
    // stored with CR LF line ends.
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, [this, &d] {
        const QString text = StoredText(m_textEdit->toPlainText());
        d.EditObjects(QStringLiteral("Text"), [&](ReportObject &o) { o.text = text; }, MergeText);
    });
    const auto insert = [this] {
        // Only child items insert something. Top-level nodes, the Variables node and one node per
        // data set, have no parent and carry no expression.
        if (QTreeWidgetItem *item = m_data->currentItem(); item && item->parent())
            InsertExpression(item->data(0, Qt::UserRole).toString());
    };
    connect(m_insert, &QPushButton::clicked, this, insert);
    connect(m_data, &QTreeWidget::itemDoubleClicked, this, insert);
    // An empty format clears the display kind and a non-empty one sets "fkNumeric", so the two
    // fields change together.
    connect(m_format, &QComboBox::currentTextChanged, this, [&d](const QString &format) {
        d.EditObjects(QStringLiteral("Number format"), [&](ReportObject &o) {
            o.displayFormat = format.trimmed();
            o.displayKind = o.displayFormat.isEmpty() ? QString() : QStringLiteral("fkNumeric");
        }, MergeFormat);
    });
    // Runs when an item is picked or typing finishes; an empty name is ignored.
    const auto fontName = [this, &d] {
        const QString name = m_fontName->currentText().trimmed();
        if (!name.isEmpty())
            d.EditObjects(QStringLiteral("Font"), [&](ReportObject &o) { o.font.name = name; });
    };
    connect(m_fontName, &QComboBox::activated, this, fontName);
    connect(m_fontName->lineEdit(), &QLineEdit::editingFinished, this, fontName);
    // Points are stored as a negative height through FontHeight, e.g. 12 pt becomes −16.
    connect(m_fontSize, &QSpinBox::valueChanged, this, [&d](int points) {
        d.EditObjects(QStringLiteral("Font size"), [&](ReportObject &o) { o.font.height = FontHeight(points); }, MergeFontSize);
    });
    const auto style = [&](QToolButton *b, int bit) {
        connect(b, &QToolButton::toggled, this, [&d, bit](bool on) {
            // Sets or clears one bit in each object's style and keeps its other bits, so a mixed
            // selection keeps its other styles.
            d.EditObjects(QStringLiteral("Font style"), [&](ReportObject &o) { o.font.style = on ? (o.font.style | bit) : (o.font.style & ~bit); });
        });
    };
    style(m_bold, FontBold);
    style(m_italic, FontItalic);
    style(m_underline, FontUnderline);
    connect(m_color, &QToolButton::clicked, this, [this, &d] {
        if (d.Selection().empty())
            return;
        // The colour chooser starts from the first selected object's font colour. An invalid
        // colour back means the choice was cancelled and nothing is edited.
        const ReportObject &first = d.Page().bands[d.Selection().front().band].objects[d.Selection().front().index];
        const QColor chosen = d.chooseColor(ReportQColor(first.font.color));
        if (!chosen.isValid())
            return;
        // Red goes in the low byte, green in the next and blue in the third.
        const qint64 stored = chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16);
        d.EditObjects(QStringLiteral("Font colour"), [&](ReportObject &o) { o.font.color = stored; });
    });
    connect(m_hAlign, &QComboBox::currentIndexChanged, this, [&d](int i) {
        d.EditObjects(QStringLiteral("Alignment"), [&](ReportObject &o) { o.hAlign = static_cast<ReportHAlign>(i); });
    });
    connect(m_vAlign, &QComboBox::currentIndexChanged, this, [&d](int i) {
        d.EditObjects(QStringLiteral("Alignment"), [&](ReportObject &o) { o.vAlign = static_cast<ReportVAlign>(i); });
    });
    connect(m_wrap, &QCheckBox::toggled, this, [&d](bool on) {
        d.EditObjects(QStringLiteral("Word wrap"), [&](ReportObject &o) { o.wordWrap = on; });
    });
    for (int i = 0; i < 4; ++i)
        connect(m_frameLines[i], &QCheckBox::toggled, this, [&d, bit = FrameBits[i]](bool on) {
            // As with the style buttons, each checkbox sets or clears only its own frame bit.
            d.EditObjects(QStringLiteral("Frame"), [&](ReportObject &o) { o.frame.lines = on ? (o.frame.lines | bit) : (o.frame.lines & ~bit); });
        });
    connect(m_frameWidth, &QDoubleSpinBox::valueChanged, this, [&d](double w) {
        d.EditObjects(QStringLiteral("Frame width"), [&](ReportObject &o) { o.frame.width = w; }, MergeFrameWidth);
    });

    connect(m_bandName, &QLineEdit::editingFinished, this, [this, &d] {
        const QString name = m_bandName->text().trimmed();
        // Skipped when no band is selected, or the name is empty or unchanged. A name another band
        // already has, compared without case, reloads the old one instead.
        if (d.SelectedBand() < 0 || name.isEmpty() || name == d.Page().bands[d.SelectedBand()].name)
            return;
        for (const ReportBand &b : d.Page().bands)
            if (b.name.compare(name, Qt::CaseInsensitive) == 0) {
                Load();
                return;
            }
        d.EditBand(QStringLiteral("Rename band"), [&](ReportBand &b) { b.name = name; });
    });
    connect(m_bandKind, &QComboBox::currentIndexChanged, this, [this, &d](int i) {
        // The type comes from the item's data, not from its position in the list.
        const auto type = static_cast<ReportBandType>(m_bandKind->itemData(i).toInt());
        d.EditBand(QStringLiteral("Band kind"), [&](ReportBand &b) { b.type = type; });
    });
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [&d](double mm) {
        d.EditBand(QStringLiteral("Band height"), [&](ReportBand &b) { b.height = Tidy(mm * ReportPixelsPerMm); }, MergeBandHeight);
    });
    const auto dataSet = [this, &d] {
        const QString name = m_dataSet->currentText().trimmed();
        // Writes the name to both dataSet and dataSetName. Load shows dataSetName and falls back
        // to dataSet only when it is empty.
        d.EditBand(QStringLiteral("Data set"), [&](ReportBand &b) {
            b.dataSet = name;
            b.dataSetName = name;
        });
    };
    connect(m_dataSet, &QComboBox::activated, this, dataSet);
    connect(m_dataSet->lineEdit(), &QLineEdit::editingFinished, this, dataSet);
    connect(m_newPage, &QCheckBox::toggled, this, [&d](bool on) {
        d.EditBand(QStringLiteral("Start new page"), [&](ReportBand &b) { b.startNewPage = on; });
    });
}

void DesignerInspector::LoadData()
{
    // The document's variables, then each data set's fields.
    m_data->clear();
    auto *variables = new QTreeWidgetItem(m_data, {QStringLiteral("Variables")});
    for (const QString &name : m_form.VariableNames()) {
        auto *item = new QTreeWidgetItem(variables, {name});
        // Each leaf keeps its expression in UserRole: "[name]" for a variable, or the set name and
        // quoted field inside brackets for a field.
        item->setData(0, Qt::UserRole, QStringLiteral("[%1]").arg(name));
    }
    variables->setExpanded(true);
    QStringList sets;
    for (const ReportDataSet &set : m_form.Document().ReportDataSets()) {
        sets << set.name;
        auto *node = new QTreeWidgetItem(m_data, {set.name});
        for (const QString &field : set.fields) {
            auto *item = new QTreeWidgetItem(node, {field});
            item->setData(0, Qt::UserRole, QStringLiteral("[%1.\"%2\"]").arg(set.name, field));
        }
    }
    // The data set combo is refilled with its signals blocked, so clearing and filling it fires
    // nothing.
    const QSignalBlocker block(m_dataSet);
    m_dataSet->clear();
    m_dataSet->addItems(sets);
}

void DesignerInspector::InsertExpression(const QString &expression)
{
    // Does nothing unless exactly one object is selected. Otherwise it inserts at the cursor and
    // puts focus back on the editor.
    if (m_form.Selection().size() != 1)
        return;
    m_textEdit->insertPlainText(expression); // the text's change makes the edit
    m_textEdit->setFocus();
}

void DesignerInspector::FitWidth()
{
    // Wide enough for the panes shown so far without sideways scrolling; it never shrinks,
    // so the page does not jump as the selection changes.
    const int needed = widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    if (needed > minimumWidth())
        setMinimumWidth(needed);
}

bool DesignerInspector::eventFilter(QObject *watched, QEvent *event)
{
    // A layout request from the inner widget means a pane appeared or changed size, so the width
    // is refitted; the event is still passed on.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        FitWidth();
    return QScrollArea::eventFilter(watched, event);
}

void DesignerInspector::Reset()
{
    // Emptying the tree makes the next Load rebuild it from the document's current variables and
    // data sets.
    m_data->clear();
}

void DesignerInspector::FocusText()
{
    if (m_text->isVisible()) {
        m_textEdit->setFocus();
        m_textEdit->moveCursor(QTextCursor::End);
    }
}

void DesignerInspector::Load()
{
    // The data tree is built on the first Load, and again after Reset.
    if (m_data->topLevelItemCount() == 0)
        LoadData();
    const ReportPage &page = m_form.Page();
    const auto &selection = m_form.Selection();
    const int band = m_form.SelectedBand();
    const bool objects = !selection.empty();
    const ReportObject *first = objects ? &page.bands[selection.front().band].objects[selection.front().index] : nullptr;
    bool allMemos = objects;
    for (const ObjectRef &r : selection)
        allMemos = allMemos && page.bands[r.band].objects[r.index].type == ReportObjectType::Memo;
    const bool single = selection.size() == 1;

    // The hint and page pane show when nothing is chosen, the band pane for a selected band, and
    // the object and frame panes for any objects.
    m_hint->setVisible(!objects && band < 0);
    m_page->setVisible(!objects && band < 0);
    m_bandBox->setVisible(!objects && band >= 0);
    m_object->setVisible(objects);
    m_text->setVisible(allMemos);
    m_font->setVisible(allMemos);
    m_frame->setVisible(objects);

    double w = page.paperWidth, h = page.paperHeight;
    // The stored sizes are looked up either way round, so a landscape A4 still shows its name.
    const PaperSize *known = FindPaperSize(w, h);
    m_paper->setText(QStringLiteral("%1 %2 × %3 mm, %4\nMargins %5, %6, %7, %8 mm")
                         .arg(known ? QLatin1String(known->caption) : QStringLiteral("Paper"))
                         .arg(w).arg(h)
                         .arg(page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"))
                         .arg(page.leftMargin).arg(page.topMargin).arg(page.rightMargin).arg(page.bottomMargin));

    if (band >= 0) {
        const ReportBand &b = page.bands[band];
        SetText(m_bandName, b.name);
        // findData returns -1 for a type the list lacks, which leaves the combo with no item
        // chosen.
        SetIndex(m_bandKind, m_bandKind->findData(static_cast<int>(b.type)));
        SetValue(m_bandHeight, b.height / ReportPixelsPerMm);
        // Only master data bands take a data set; for other kinds the box stays visible but
        // disabled.
        m_dataSet->setEnabled(b.type == ReportBandType::MasterData);
        SetText(m_dataSet, b.dataSetName.isEmpty() ? b.dataSet : b.dataSetName);
        SetChecked(m_newPage, b.startNewPage);
    }
    // With only a band or the page shown, the object panes need no values.
    if (!first)
        return;
    // Several objects show a count such as "(3 objects)". Name and geometry are disabled, and the
    // other panes show the first object's values.
    SetText(m_name, single ? first->name : QStringLiteral("(%1 objects)").arg(selection.size()));
    for (QWidget *w : std::initializer_list<QWidget *>{m_name, m_left, m_top, m_width, m_height})
        w->setEnabled(single);
    SetValue(m_left, first->left / ReportPixelsPerMm);
    SetValue(m_top, first->top / ReportPixelsPerMm);
    SetValue(m_width, first->width / ReportPixelsPerMm);
    SetValue(m_height, first->height / ReportPixelsPerMm);
    for (int i = 0; i < 4; ++i)
        SetChecked(m_frameLines[i], first->frame.lines & FrameBits[i]);
    SetValue(m_frameWidth, first->frame.width);
    if (!allMemos)
        return;
    m_textEdit->setEnabled(single);
    m_insert->setEnabled(single);
    // With several memos the text box is emptied and disabled, as is the insert button.
    const QString text = single ? EditableText(first->text) : QString();
    // Setting the text resets the caret, so it is done only when the text differs.
    if (m_textEdit->toPlainText() != text) {
        const QSignalBlocker block(m_textEdit);
        m_textEdit->setPlainText(text);
    }
    SetText(m_format, first->displayFormat);
    SetText(m_fontName, first->font.name);
    // Compares in points, so a stored height that gives the same point size leaves the box alone.
    if (m_fontSize->value() != FontPoints(first->font.height)) {
        const QSignalBlocker block(m_fontSize);
        m_fontSize->setValue(FontPoints(first->font.height));
    }
    SetChecked(m_bold, first->font.style & FontBold);
    SetChecked(m_italic, first->font.style & FontItalic);
    SetChecked(m_underline, first->font.style & FontUnderline);
    m_color->setIcon(ColorIcon(ReportQColor(first->font.color)));
    SetIndex(m_hAlign, static_cast<int>(first->hAlign));
    SetIndex(m_vAlign, static_cast<int>(first->vAlign));
    SetChecked(m_wrap, first->wordWrap);
}
