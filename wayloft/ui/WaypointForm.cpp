/*
 * Builds the shared frame of the waypoint dialogs: a grid of caption and box rows above a stretch,
 * and a right-aligned row of buttons. Subclasses add rows with AddRow or AddBox, each taking the
 * next grid row so rows appear in call order. They then add the default and close buttons and call
 * FinishLayout last. Input and SetInput move a WaypointInput to and from whichever boxes exist,
 * skipping null ones. Stored runs a store callback and turns its input error or exception into a
 * message plus focus on the fitting box, returning whether it stored.
 */
#include "WaypointForm.h"

#include "CoordinateEdit.h"
#include "Prompts.h"
#include "WayloftCommands.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WaypointForm::WaypointForm(Prompts &prompts, const QString &caption, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_boxes(new QGridLayout), m_buttons(new QHBoxLayout)
{
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    // Column 1 holds the boxes and takes all extra width; the captions stay as narrow as they
    // need.
    m_boxes->setColumnStretch(1, 1);
    layout->addLayout(m_boxes);
    // This stretch keeps the boxes at the top and the buttons at the bottom when the dialog is
    // made taller.
    layout->addStretch(1);
    // The leading stretch pushes every button added later to the right end.
    m_buttons->addStretch(1);
    layout->addLayout(m_buttons);
}

void WaypointForm::AddRow(const QString &caption, QWidget *widget)
{
    // Room for a full position or a long name without scrolling.
    widget->setMinimumWidth(widget->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 32);
    auto *label = new QLabel(caption, this);
    // The buddy makes the caption's & access key move the focus to the widget.
    label->setBuddy(widget);
    // rowCount() is the next free row here, since rows are only appended.
    const int row = m_boxes->rowCount();
    m_boxes->addWidget(label, row, 0);
    m_boxes->addWidget(widget, row, 1);
}

QLineEdit *WaypointForm::AddBox(const QString &caption, const char *objectName, int maxLength)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QString::fromLatin1(objectName));
    // 0, the default, leaves the line edit's own length limit in place.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    AddRow(caption, box);
    return box;
}

void WaypointForm::AddWaypointBoxes(Captions captions, bool numberBox, int nameLimit, int descriptionLimit)
{
    // Library and route captions differ only in their access letter.
    const bool library = captions == Captions::Library;
    if (numberBox)
        edtNumber = AddBox(QStringLiteral("Wpt &No:"), "edtNumber");
    edtName = AddBox(QStringLiteral("&Wpt Name:"), "edtName", nameLimit);
    edtLatitude = AddBox(library ? QStringLiteral("&Latitude:") : QStringLiteral("L&atitude:"), "edtLatitude");
    edtLatitude->setToolTip(QString::fromLatin1(LatitudeHint));
    edtLatitude->setPlaceholderText(QString::fromLatin1(LatitudePlaceholder));
    SetKeyFilter(edtLatitude, KeyFilter::Latitude);
    edtLongitude = AddBox(library ? QStringLiteral("&Longitude:") : QStringLiteral("L&ongitude:"), "edtLongitude");
    edtLongitude->setToolTip(QString::fromLatin1(LongitudeHint));
    edtLongitude->setPlaceholderText(QString::fromLatin1(LongitudePlaceholder));
    SetKeyFilter(edtLongitude, KeyFilter::Longitude);
    edtDescription = AddBox(QStringLiteral("&Description:"), "edtDescription", descriptionLimit);
}

QPushButton *WaypointForm::AddDefaultButton(const QString &caption, const char *objectName)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(objectName));
    // As the default button it is pressed by Enter in any box.
    button->setDefault(true);
    m_buttons->addWidget(button);
    return button;
}

void WaypointForm::AddCloseButton()
{
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Without auto-default, Close does not become the default when it gets focus, so Enter keeps
    // pressing Insert or Save.
    btnClose->setAutoDefault(false);
    // reject() goes through done(), so RouteAddForm's recalculation also runs when closing with
    // this button.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    m_buttons->addWidget(btnClose);
}

void WaypointForm::ShowOnly(QLineEdit *box)
{
    // Read-only and out of the focus chain, so FocusBox and Tab both pass it by.
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    QPalette palette = box->palette();
    // The box background takes the button colour, so it looks grey.
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    box->setPalette(palette);
}

namespace {

QString TextOf(const QLineEdit *box)
{
    // A box the dialog lacks reads as empty text.
    return box ? box->text() : QString();
}

void SetTextOf(QLineEdit *box, const QString &text)
{
    // Writing to a box the dialog lacks is skipped, so SetInput suits every dialog's set of boxes.
    if (box)
        box->setText(text);
}

} // namespace

WaypointInput WaypointForm::Input() const
{
    return {TextOf(edtNumber), TextOf(edtName), TextOf(edtLatitude), TextOf(edtLongitude), TextOf(edtDescription)};
}

void WaypointForm::SetInput(const WaypointInput &input)
{
    SetTextOf(edtNumber, input.number);
    SetTextOf(edtName, input.name);
    SetTextOf(edtLatitude, input.latitude);
    SetTextOf(edtLongitude, input.longitude);
    SetTextOf(edtDescription, input.description);
}

void WaypointForm::FocusBox(QLineEdit *box)
{
    // Disabled or read-only boxes are never focused; an error on a show-only field leaves the
    // focus where it was.
    if (!box || !box->isEnabled() || box->isReadOnly())
        return;
    box->setFocus(Qt::OtherFocusReason);
    // Selecting all means the next keystroke replaces the old text.
    box->selectAll();
}

QLineEdit *WaypointForm::BoxOf(WaypointField field) const
{
    switch (field) {
    case WaypointField::Number:
        return edtNumber;
    case WaypointField::Name:
        return edtName;
    case WaypointField::Latitude:
        return edtLatitude;
    case WaypointField::Longitude:
        return edtLongitude;
    case WaypointField::Description:
        return edtDescription;
    }
    // Reached only for a value outside the enum; FocusBox ignores the null.
    return nullptr;
}

bool WaypointForm::Refused(const std::optional<InputError> &error)
{
    // When ShowInputError returns false the input counts as accepted. error->field is read only
    // after it returned true.
    if (!ShowInputError(m_prompts, error))
        return false;
    FocusBox(BoxOf(error->field));
    return true;
}

void WaypointForm::StoreFailed(const std::exception &e, QLineEdit *box)
{
    m_prompts.ShowMessage(QStringLiteral("Cannot set a value due to the exception: ") + QString::fromUtf8(e.what()),
                          MessageKind::Error);
    FocusBox(box);
}

bool WaypointForm::Stored(const std::function<std::optional<InputError>()> &store, QLineEdit *failBox)
{
    try {
        // A store that returns no error counts as stored. Only std::exception is caught; anything
        // else propagates.
        return !Refused(store());
    } catch (const std::exception &e) {
        StoreFailed(e, failBox);
        return false;
    }
}

void WaypointForm::FinishLayout()
{
    // Activating the layout first makes minimumSizeHint count every row and button already added.
    layout()->activate();
    setMinimumSize(minimumSizeHint());
    // The dialog opens at exactly that minimum size and can only be made larger.
    resize(minimumSize());
}
