/*
 * Hosts one route plan document in a two-tab window. The Route tab edits the header boxes, the
 * charts text and the route grid with its footer and sketch; the Library tab shows the waypoint
 * library read-only with a detail panel. Each command button runs inside one UndoGroup on the main
 * window's lifecycle, calls a free function or dialog on m_document, then re-shows its table
 * through ShowRoute or ShowLibrary. Document changes reach the main window through CommitEdit.
 * Writing and reports walk a table and leave it on its first record, so the code moves the current
 * record there and re-shows it.
 */
#include "UnitRoutePlan.h"

#include "AppError.h"
#include "RecentFilesMenu.h"
#include "ReportService.h"
#include "RouteFiles.h"
#include "RouteSketch.h"
#include "UnitLibWp.h"
#include "UnitMain.h"
#include "UnitNewLibrary.h"
#include "UnitRouteWp.h"
#include "WaypointGrid.h"
#include "WayloftCommands.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Report template file names handed to ReportService for route and library reports.
const QString RouteTemplate = QStringLiteral("RepRoute.fr3");
const QString LibraryTemplate = QStringLiteral("RepLibrary.fr3");

// The header boxes: object name (the field), caption, limit.
struct HeaderBox
{
    // Drives the header grid of BuildRouteTab: one row per entry in this order, the name serving
    // both as object name and as the key that HeaderField matches.
    const char *name;
    const char *caption;
    int limit;
};
const HeaderBox HeaderBoxes[] = {
    {"RouteNo", "Route No:", TRoutePlan::RouteNoLimit},
    {"RouteName", "Route Name:", TRoutePlan::RouteNameLimit},
    {"Departure", "Departure:", TRoutePlan::DepartureLimit},
    {"Destination", "Destination:", TRoutePlan::DestinationLimit},
    {"Description", "Description:", TRoutePlan::HeaderDescriptionLimit},
};

// Maps a header box name to its RouteHeader field. A name that matches nothing falls through to
// Description, so a new HeaderBoxes entry also needs its own branch here.
QString *HeaderField(RouteHeader &h, const QString &name)
{
    if (name == QLatin1String("RouteNo"))
        return &h.RouteNo;
    if (name == QLatin1String("RouteName"))
        return &h.RouteName;
    if (name == QLatin1String("Departure"))
        return &h.Departure;
    if (name == QLatin1String("Destination"))
        return &h.Destination;
    return &h.Description;
}

// The charts keep single carriage returns between lines; the box shows them as lines.
QString ChartsForBox(const QString &charts)
{
    // Normalises both break forms to \n: "a\r\nb" and "a\rb" both become "a\nb". The \r\n pass
    // must run first, or its \r would turn into a second, empty line.
    QString text = charts;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString ChartsFromBox(const QString &text)
{
    // The inverse of ChartsForBox: each line break goes back to a single \r, so "a\nb" is stored
    // as "a\rb".
    QString charts = text;
    charts.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return charts;
}

// A grey box that shows a value of the current record.
QLineEdit *ShowOnlyBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    // Click focus keeps Tab from stopping in these read-only boxes while still letting the user
    // select and copy.
    box->setFocusPolicy(Qt::ClickFocus);
    QPalette grey = box->palette();
    // The Base colour is set to the Button colour, so the box looks grey and inert but its text
    // stays selectable.
    grey.setColor(QPalette::Base, grey.color(QPalette::Button));
    box->setPalette(grey);
    return box;
}

// Column widths from the texts a column shows at its widest.
void SizeColumns(QTableView &view, const std::vector<QString> &widest, int stretchColumn)
{
    const QFontMetrics fm = view.fontMetrics();
    QHeaderView &header = *view.horizontalHeader();
    const QFontMetrics headerFm = header.fontMetrics();
    for (size_t c = 0; c < widest.size(); ++c) {
        const QString caption = view.model()->headerData(int(c), Qt::Horizontal).toString();
        // Each width is the larger of the sample text and the caption plus 8, plus 14 for cell
        // padding; a 40px sample with a 60px caption gives max(40, 68) + 14 = 82.
        view.setColumnWidth(int(c), std::max(fm.horizontalAdvance(widest[c]), headerFm.horizontalAdvance(caption) + 8) + 14);
    }
    // The chosen column, not the last one, takes up the spare width.
    header.setStretchLastSection(false);
    header.setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
}

} // namespace

TFormRoutePlan::TFormRoutePlan(TFormMain &main, QWidget *parent) : TFormBase(parent), m_main(main)
{
    setObjectName(QStringLiteral("TFormRoutePlan"));
    // Every document change is reported to the main window through CommitEdit.
    m_document.OnChanged = [this] { m_main.CommitEdit(); };
    LibraryLocation &location = Location();
    // LoadLibrary returns the file it actually read, and that file becomes the current library, so
    // the status bar shows the library that really loaded.
    location.currentFile = m_document.LoadLibrary(location.currentFile, location.waypointsFolder);
    m_main.SetStatusBar();

    m_reports = std::make_unique<ReportService>(UserPrompts(), this);
    m_reports->SetTemplatesFolder(m_main.Paths().templates);
    m_reports->SetSubject(QStringLiteral("Wayloft report"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pgcRoutePlan"));
    m_tabs->addTab(BuildRouteTab(), QStringLiteral("Route"));
    m_tabs->addTab(BuildLibraryTab(), QStringLiteral("Library"));
    m_tabs->setCurrentIndex(0);
    layout->addWidget(m_tabs);

    // The widgets exist only from here on, so the document's content is shown after both tabs are
    // built.
    ShowHeader();
    ShowRoute();
    ShowLibrary();
}

TFormRoutePlan::~TFormRoutePlan()
{
    // The models refer to the document; the widgets go first.
    delete m_tabs;
    m_tabs = nullptr;
}

Prompts &TFormRoutePlan::UserPrompts() const { return m_main.UserPrompts(); }

LibraryLocation &TFormRoutePlan::Location() const { return m_main.Library(); }

// Looks up a command button by its operation name, as registered in BuildButtons; an unknown name
// yields nullptr.
QPushButton *TFormRoutePlan::Button(const QString &operation) const
{
    const auto it = m_buttons.find(operation);
    return it == m_buttons.end() ? nullptr : it->second;
}

// ---- Building ---------------------------------------------------------------------------

QWidget *TFormRoutePlan::BuildButtons(const std::vector<ButtonRow> &rows)
{
    // Builds the vertical column of command buttons for one tab and registers each button by its
    // operation name.
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    int width = 0;
    for (const ButtonRow &b : rows) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), column);
        button->setObjectName(QLatin1String(b.operation));
        button->setToolTip(QString::fromUtf8(b.hint));
        button->setAutoDefault(false);
        // Through the event filter, hovering over a button turns its tooltip into a status bar
        // hint.
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, button, run = b.run] {
            // All a command changes, over all its dialog's inserts, is one undo step.
            const UndoGroup group(m_main.Lifecycle(), button->text().remove(QLatin1Char('&')));
            (this->*run)();
        });
        layout->addWidget(button);
        // The column is as wide as its widest button, but never narrower than the "Dele&te All
        // Wpts" caption plus 24. Both tabs share this floor, so their columns match unless one
        // button is wider.
        width = std::max(width, button->sizeHint().width());
        // Registers the button under its operation name for Button().
        m_buttons[QLatin1String(b.operation)] = button;
    }
    layout->addStretch(1);
    column->setFixedWidth(std::max(width, fontMetrics().horizontalAdvance(QStringLiteral("Dele&te All Wpts")) + 24));
    return column;
}

QWidget *TFormRoutePlan::BuildRouteTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabRoute"));
    auto *outer = new QHBoxLayout(tab);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(8);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    outer->addLayout(left, 1);

    auto *header = new QGridLayout;
    header->setHorizontalSpacing(6);
    header->setVerticalSpacing(3);
    int row = 0;
    for (const HeaderBox &b : HeaderBoxes) {
        auto *box = new QLineEdit(tab);
        box->setObjectName(QLatin1String(b.name));
        // The box enforces the route plan's field length limits while the user types.
        box->setMaxLength(b.limit);
        auto *label = new QLabel(QString::fromUtf8(b.caption), tab);
        label->setBuddy(box);
        header->addWidget(label, row, 0);
        header->addWidget(box, row, 1);
        // textEdited fires only when the user types, not on setText, so filling the boxes in
        // ShowHeader is never recorded as an edit.
        connect(box, &QLineEdit::textEdited, this, [this, box] { HeaderEdited(box); });
        m_headerBoxes[QLatin1String(b.name)] = box;
        ++row;
    }
    m_charts = new QPlainTextEdit(tab);
    m_charts->setObjectName(QStringLiteral("Charts"));
    m_charts->setTabChangesFocus(true);
    m_charts->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *chartsLabel = new QLabel(QStringLiteral("Charts and Publications:"), tab);
    chartsLabel->setBuddy(m_charts);
    header->addWidget(chartsLabel, 0, 2);
    // The charts box sits beside the header boxes from row 1 onward. With five boxes row ends at
    // 5, so the box spans 4 rows, rows 1 to 4.
    header->addWidget(m_charts, 1, 2, row - 1, 1);
    header->setColumnStretch(1, 3);
    header->setColumnStretch(2, 2);
    // ShowHeader fills this box with its signals blocked, so only typed changes reach
    // HeaderEdited.
    connect(m_charts, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_charts->signalsBlocked())
            HeaderEdited(m_charts);
    });
    left->addLayout(header);

    m_routeModel = new RouteWaypointModel(m_document.Route, this);
    m_routeGrid = new WaypointView(tab);
    m_routeGrid->setObjectName(QStringLiteral("gvRoute"));
    m_routeGrid->setModel(m_routeModel);
    // Each sample is the widest value of its column; the waypoint name column takes the remaining
    // width.
    SizeColumns(*m_routeGrid,
                {QStringLiteral("9999"), QStringLiteral("Waypoint"), QStringLiteral("88° 88.888' N"),
                 QStringLiteral("188° 88.888' W"), QStringLiteral("359.9"), QStringLiteral("99999.99")},
                RouteWaypointModel::ColWpName);
    // A chosen row becomes the route's current record, and the sketch repaints to mark it.
    connect(m_routeGrid, &WaypointView::rowChosen, this, [this](int r) {
        m_document.Route.SetCurrent(r);
        m_sketch->update();
    });
    // Activating a row opens the edit dialog for the current route waypoint.
    connect(m_routeGrid, &WaypointView::rowActivated, this, [this](int) { RouteEditWaypoint(); });
    // The context menu commands come from the main window's command table; the empty name becomes
    // a separator.
    AddGridCommands(*m_routeGrid, {"btnRouteAddDBWpt", "btnRouteAddWpt", "btnRouteEditWpt", "btnRouteDeleteWpt",
                                   "btnRouteDeleteAllWpts", "", "btnRouteMoveUp", "btnRouteMoveDown", "btnRouteReverse"},
                    "btnRouteDeleteWpt");
    // The grid with its total over the sketch; the user moves the line between them.
    auto *splitter = new QSplitter(Qt::Vertical, tab);
    splitter->setObjectName(QStringLiteral("splRoute"));
    splitter->setChildrenCollapsible(false);
    auto *table = new QWidget(splitter);
    auto *tableLayout = new QVBoxLayout(table);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(0);
    tableLayout->addWidget(m_routeGrid, 1);
    // The footer under the grid is bound to the route grid's distance column.
    m_footer = new RouteFooter(*m_routeGrid, m_document.Route, RouteWaypointModel::ColDistance, table);
    tableLayout->addWidget(m_footer);
    m_sketch = new RouteSketch(m_document.Route, splitter);
    // Clicking a waypoint in the sketch selects it in the route and scrolls the grid to it, so
    // both views show the same record.
    connect(m_sketch, &RouteSketch::waypointClicked, this, [this](int r) {
        m_document.Route.SetCurrent(r);
        m_routeGrid->ShowCurrent(r);
        m_sketch->update();
    });
    splitter->addWidget(table);
    splitter->addWidget(m_sketch);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    left->addWidget(splitter, 1);
    // Spacing is reset to zero, and a single 6px gap is inserted at index 1, between the header
    // grid and the splitter.
    left->setSpacing(0);
    left->insertSpacing(1, 6);

    // Each row gives the operation name (object name and Button key), the caption, the status hint
    // and the member to run.
    outer->addWidget(BuildButtons({
        {"RouteAddDBWaypoint", "&Add DB Wpt", "Insert new waypoint from library", &TFormRoutePlan::RouteAddDBWaypoint},
        {"RouteAddWaypoint", "Add &Wpt", "Insert new waypoint", &TFormRoutePlan::RouteAddWaypoint},
        {"RouteEditWaypoint", "Ed&it Wpt", "Edit selected waypoint", &TFormRoutePlan::RouteEditWaypoint},
        {"RouteDeleteWaypoint", "D&elete Wpt", "Delete selected waypoint", &TFormRoutePlan::RouteDeleteWaypoint},
        {"RouteDeleteAllWaypoints", "Dele&te All Wpts", "Delete all waypoints", &TFormRoutePlan::RouteDeleteAllWaypoints},
        {"RouteMoveUp", "Move &Up", "Move up selected waypoint", &TFormRoutePlan::RouteMoveUp},
        {"RouteMoveDown", "Move &Down", "Move down selected waypoint", &TFormRoutePlan::RouteMoveDown},
        {"RouteReverse", "Re&verse", "Reverse route", &TFormRoutePlan::RouteReverse},
        {"RouteExport", "E&xport", "Export route", &TFormRoutePlan::RouteExport},
        {"RoutePrintPreview", "P&rint Preview", "Preview route", &TFormRoutePlan::RoutePrintPreview},
        {"RoutePrint", "&Print", "Print route", &TFormRoutePlan::RoutePrint},
    }));
    return tab;
}

QWidget *TFormRoutePlan::BuildLibraryTab()
{
    auto *tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("tabLibrary"));
    auto *outer = new QHBoxLayout(tab);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(8);
    auto *left = new QVBoxLayout;
    left->setSpacing(6);
    outer->addLayout(left, 1);

    auto *boxes = new QGridLayout;
    boxes->setHorizontalSpacing(6);
    boxes->setVerticalSpacing(3);
    // Five read-only detail boxes for the current library waypoint; ShowLibraryWaypoint fills them
    // by these names.
    const std::pair<const char *, const char *> rows[] = {
        {"LibWpId", "Waypoint No:"}, {"LibWpName", "Waypoint Name:"}, {"LibLatitude", "Latitude:"},
        {"LibLongitude", "Longitude:"}, {"LibDescription", "Description:"}};
    int row = 0;
    for (const auto &[name, caption] : rows) {
        QLineEdit *box = ShowOnlyBox(tab, QLatin1String(name));
        auto *label = new QLabel(QString::fromUtf8(caption), tab);
        label->setBuddy(box);
        boxes->addWidget(label, row, 0);
        boxes->addWidget(box, row, 1);
        m_libraryBoxes[QLatin1String(name)] = box;
        ++row;
    }
    left->addLayout(boxes);

    m_libraryModel = new LibraryWaypointModel(m_document.Library, this);
    m_libraryGrid = new WaypointView(tab);
    m_libraryGrid->setObjectName(QStringLiteral("gvLibrary"));
    m_libraryGrid->setModel(m_libraryModel);
    SizeColumns(*m_libraryGrid,
                {QStringLiteral("999999"), QStringLiteral("Waypoint"), QStringLiteral("88° 88.888' N"),
                 QStringLiteral("188° 88.888' W")},
                LibraryWaypointModel::ColWpName);
    // Choosing a library row makes it current and refreshes the detail boxes.
    connect(m_libraryGrid, &WaypointView::rowChosen, this, [this](int r) {
        m_document.Library.SetCurrent(r);
        ShowLibraryWaypoint();
    });
    connect(m_libraryGrid, &WaypointView::rowActivated, this, [this](int) { LibraryEditWaypoint(); });
    // Same context menu wiring as on the route grid, with the library commands.
    AddGridCommands(*m_libraryGrid, {"btnLibraryNewWpt", "btnLibraryEditWpt", "btnLibraryDeleteWpt", "btnLibraryDeleteAllWpts"},
                    "btnLibraryDeleteWpt");
    left->addWidget(m_libraryGrid, 1);

    outer->addWidget(BuildButtons({
        {"LibraryNew", "&New Library", "Create new waypoint library", &TFormRoutePlan::LibraryNew},
        {"LibraryOpen", "&Open Library", "Open waypoint library", &TFormRoutePlan::LibraryOpen},
        {"LibrarySave", "&Save Library", "Save waypoint library", &TFormRoutePlan::LibrarySave},
        {"LibrarySaveAs", "S&ave Library As", "Save waypoint library as...", &TFormRoutePlan::LibrarySaveAs},
        {"LibraryNewWaypoint", "Ne&w Wpt", "Insert new waypoint", &TFormRoutePlan::LibraryNewWaypoint},
        {"LibraryEditWaypoint", "E&dit Wpt", "Edit selected waypoint", &TFormRoutePlan::LibraryEditWaypoint},
        {"LibraryDeleteWaypoint", "De&lete Wpt", "Delete selected waypoint", &TFormRoutePlan::LibraryDeleteWaypoint},
        {"LibraryDeleteAllWaypoints", "Dele&te All Wpts", "Delete all waypoints", &TFormRoutePlan::LibraryDeleteAllWaypoints},
        {"LibraryExport", "&Export", "Export waypoint library", &TFormRoutePlan::LibraryExport},
        {"LibraryPrintPreview", "P&rint Preview", "Preview waypoint library", &TFormRoutePlan::LibraryPrintPreview},
        {"LibraryPrint", "&Print", "Print waypoint library", &TFormRoutePlan::LibraryPrint},
    }));
    return tab;
}

bool TFormRoutePlan::eventFilter(QObject *watched, QEvent *event)
{
    // Entering any watched button shows its tooltip as a hint, and leaving clears the hint with an
    // empty string. The event is then passed on and never consumed.
    if (auto *button = qobject_cast<QPushButton *>(watched)) {
        if (event->type() == QEvent::Enter)
            emit hintChanged(button->toolTip());
        else if (event->type() == QEvent::Leave)
            emit hintChanged({});
    }
    return TFormBase::eventFilter(watched, event);
}

// ---- Showing the tables -----------------------------------------------------------------

void TFormRoutePlan::AddGridCommands(WaypointView &grid, const QStringList &names, const QString &deleteCommand)
{
    QList<QAction *> commands;
    for (const QString &name : names) {
        if (name.isEmpty()) {
            auto *separator = new QAction(&grid);
            separator->setSeparator(true);
            commands << separator;
        } else if (QAction *command = m_main.Command(name)) {
            commands << command;
        }
    }
    grid.AddMenuCommands(commands);
    grid.SetDeleteCommand(m_main.Command(deleteCommand));
}

void TFormRoutePlan::ShowHeader()
{
    const RouteHeader &h = m_document.Route.Header();
    // HeaderField needs a non-const header, hence the local copy.
    RouteHeader copy = h;
    for (const auto &[name, box] : m_headerBoxes) {
        // Blocking signals keeps the fill from reaching HeaderEdited and being recorded as a
        // change.
        const QSignalBlocker block(box);
        box->setText(*HeaderField(copy, name));
    }
    const QSignalBlocker block(m_charts);
    m_charts->setPlainText(ChartsForBox(h.Charts));
}

void TFormRoutePlan::HeaderEdited(QWidget *box)
{
    // Rebuilds the whole header from every box and the charts text. It starts from the current
    // header, so any fields without a box keep their values.
    RouteHeader h = m_document.Route.Header();
    for (const auto &[name, box] : m_headerBoxes)
        *HeaderField(h, name) = box->text();
    h.Charts = ChartsFromBox(m_charts->toPlainText());
    m_document.Route.SetHeader(h);
    // Typed text is part of the route plan: it is a change to save and to undo.
    m_main.CommitEdit(box);
}

void TFormRoutePlan::ShowRoute()
{
    // The model refreshes first, then the selection is set on it, then the footer and sketch,
    // which read the route, are redrawn.
    m_routeModel->Refresh();
    m_routeGrid->ShowCurrent(m_document.Route.Current());
    m_footer->update();
    m_sketch->Refresh();
}

void TFormRoutePlan::ShowLibrary()
{
    m_libraryModel->Refresh();
    m_libraryGrid->ShowCurrent(m_document.Library.Current());
    ShowLibraryWaypoint();
}

void TFormRoutePlan::ShowLibraryWaypoint()
{
    // With no current waypoint, for example in an empty library, every box is cleared.
    const LibraryWaypoint *wp = m_document.Library.CurrentWaypoint();
    m_libraryBoxes[QStringLiteral("LibWpId")]->setText(wp ? QString::number(wp->WpId) : QString());
    m_libraryBoxes[QStringLiteral("LibWpName")]->setText(wp ? wp->WpName : QString());
    m_libraryBoxes[QStringLiteral("LibLatitude")]->setText(wp ? wp->CalcLatitude() : QString());
    m_libraryBoxes[QStringLiteral("LibLongitude")]->setText(wp ? wp->CalcLongitude() : QString());
    m_libraryBoxes[QStringLiteral("LibDescription")]->setText(wp ? wp->Description : QString());
    // The cursor moves to position 0 so that long values show from their beginning.
    for (const auto &[name, box] : m_libraryBoxes)
        box->setCursorPosition(0);
}

void TFormRoutePlan::LibraryToFirst()
{
    m_document.Library.SetCurrent(0);
    ShowLibrary();
}

// ---- Document ---------------------------------------------------------------------------

void TFormRoutePlan::Init()
{
    m_document.Route.Init();
    ShowHeader();
    ShowRoute();
}

void TFormRoutePlan::CalculateAll()
{
    RouteCalculateAll(m_document.Route, UserPrompts());
    ShowHeader();
    ShowRoute();
}

bool TFormRoutePlan::CalcDistAndBearing()
{
    bool done = false;
    // An AppError is shown as an error message and the method returns false; the route is re-shown
    // in both cases.
    try {
        done = m_document.Route.CalcDistAndBearing();
    } catch (const AppError &e) {
        UserPrompts().ShowMessage(e.message(), MessageKind::Error);
    }
    ShowRoute();
    return done;
}

void TFormRoutePlan::SaveVoyage(const QString &fileName)
{
    // The current library file is passed along when the route plan is written.
    m_document.SaveVoyage(fileName, Location().currentFile);
    // Writing walks both tables from their first record and leaves them there.
    m_document.Route.SetCurrent(0);
    ShowRoute();
    LibraryToFirst();
}

void TFormRoutePlan::OpenVoyage(const QString &fileName)
{
    // Only the route side is re-shown; the library view is left untouched.
    m_document.OpenVoyage(fileName);
    ShowHeader();
    ShowRoute();
}

SnapshotPtr TFormRoutePlan::TakeSnapshot() const
{
    // A snapshot holds only the route's state, so undo restores the route and not the library.
    return std::make_shared<StateSnapshot<TRoutePlan::State>>(m_document.Route.SaveState());
}

void TFormRoutePlan::RestoreSnapshot(const DocumentSnapshot &snapshot)
{
    // A snapshot of any other type is ignored.
    const auto *state = dynamic_cast<const StateSnapshot<TRoutePlan::State> *>(&snapshot);
    if (!state)
        return;
    // The legs and totals were calculated with the waypoints they belong to.
    m_document.Route.RestoreState(state->state);
    ShowHeader();
    ShowRoute();
}

void TFormRoutePlan::ImportGpxFile(const QString &fileName)
{
    // Both the header and the route are re-shown, because an import can replace either of them.
    ImportGpx(m_document.Route, fileName);
    ShowHeader();
    ShowRoute();
}

void TFormRoutePlan::ImportRT3File(const QString &fileName)
{
    ImportRt3(m_document.Route, fileName);
    ShowHeader();
    ShowRoute();
}

void TFormRoutePlan::ImportRtzFile(const QString &fileName)
{
    ImportRtz(m_document.Route, fileName);
    ShowHeader();
    ShowRoute();
}

// ---- Route commands ---------------------------------------------------------------------

void TFormRoutePlan::RouteAddDBWaypoint()
{
    TFormNewRouteWp dialog(UserPrompts(), m_document.Library, m_document.Route, this);
    // The dialog can insert several waypoints before it closes; each change re-shows the route at
    // once. The library is re-shown afterwards because the dialog works on it as well.
    connect(&dialog, &TFormNewRouteWp::changed, this, &TFormRoutePlan::ShowRoute);
    dialog.exec();
    ShowRoute();
    ShowLibrary();
}

void TFormRoutePlan::RouteAddWaypoint()
{
    TFormNewRouteWpDir dialog(UserPrompts(), m_document.Route, this);
    connect(&dialog, &TFormNewRouteWpDir::changed, this, &TFormRoutePlan::ShowRoute);
    dialog.exec();
    ShowRoute();
}

void TFormRoutePlan::RouteEditWaypoint()
{
    if (!RouteCanEditWaypoint(m_document.Route, UserPrompts()))
        return;
    // The dialog opens only when RouteCanEditWaypoint allows it.
    TFormEditRouteWp dialog(UserPrompts(), m_document.Route, this);
    dialog.exec();
    ShowRoute();
}

void TFormRoutePlan::RouteDeleteWaypoint()
{
    ::RouteDeleteWaypoint(m_document.Route, UserPrompts());
    ShowRoute();
}

void TFormRoutePlan::RouteDeleteAllWaypoints()
{
    ::RouteDeleteAllWaypoints(m_document.Route, UserPrompts());
    ShowRoute();
}

void TFormRoutePlan::RouteMoveUp()
{
    ::RouteMoveUp(m_document.Route, UserPrompts());
    ShowRoute();
}

void TFormRoutePlan::RouteMoveDown()
{
    ::RouteMoveDown(m_document.Route, UserPrompts());
    ShowRoute();
}

void TFormRoutePlan::RouteReverse()
{
    ::RouteReverse(m_document.Route, UserPrompts());
    ShowRoute();
}

// ---- Library commands -------------------------------------------------------------------

void TFormRoutePlan::LibraryNew()
{
    // The current library is handled first; a false result ends the command before any dialog
    // opens.
    if (!SaveCurrentLibrary(m_document.Library, UserPrompts(), Location()))
        return;
    LibraryToFirst();
    TFormNewLibrary dialog(UserPrompts(), Location().waypointsFolder, this);
    // On Cancel, the library stays as the save step left it, on its first record.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Only an accepted name becomes the current library, and the status bar then shows it.
    LibraryNewAccepted(m_document.Library, Location(), dialog.LibraryName());
    m_main.SetStatusBar();
    ShowLibrary();
}

void TFormRoutePlan::LibraryOpen()
{
    LibraryOpenFile({});
}

void TFormRoutePlan::LibraryOpenFile(const QString &fileName)
{
    // The current library is written first, and a library read is on its first record.
    if (::LibraryOpen(m_document.Library, UserPrompts(), Location(), fileName))
        m_main.RecentLibraries().Add(Location().currentFile);
    m_main.SetStatusBar();
    LibraryToFirst();
}

// Both save commands go through the main window, which saves the open route plan's library.
void TFormRoutePlan::LibrarySave() { m_main.SaveLibrary(stSave); }

void TFormRoutePlan::LibrarySaveAs() { m_main.SaveLibrary(stSaveAs); }

void TFormRoutePlan::LibraryNewWaypoint()
{
    TFormNewLibWp dialog(UserPrompts(), m_document.Library, this);
    connect(&dialog, &TFormNewLibWp::changed, this, &TFormRoutePlan::ShowLibrary);
    dialog.exec();
    ShowLibrary();
}

void TFormRoutePlan::LibraryEditWaypoint()
{
    if (!LibraryCanEditWaypoint(m_document.Library, UserPrompts()))
        return;
    // The edit dialog receives the whole document, not only the library.
    TFormEditLibWp dialog(UserPrompts(), m_document, this);
    dialog.exec();
    ShowLibrary();
}

void TFormRoutePlan::LibraryDeleteWaypoint()
{
    ::LibraryDeleteWaypoint(m_document.Library, UserPrompts());
    ShowLibrary();
}

void TFormRoutePlan::LibraryDeleteAllWaypoints()
{
    ::LibraryDeleteAllWaypoints(m_document.Library, UserPrompts());
    ShowLibrary();
}

// ---- Reports ----------------------------------------------------------------------------
// Each report walks its table and leaves it on the first record.

void TFormRoutePlan::RouteReport(const std::function<void()> &run)
{
    // The current record is reset to 0 after the run so that the grid, footer and sketch show the
    // first record the report left.
    run();
    m_document.Route.SetCurrent(0);
    ShowRoute();
}

void TFormRoutePlan::SetExportBase(std::function<QString()> base)
{
    // The base is kept so that LibraryReport can derive a name from it and restore it afterwards.
    m_exportBase = std::move(base);
    m_reports->SetExportBase(m_exportBase);
}

void TFormRoutePlan::LibraryReport(const std::function<void()> &run)
{
    // A library report is proposed under the library's name, beside the route plan.
    if (m_exportBase)
        m_reports->SetExportBase([this] {
            return QDir(QFileInfo(m_exportBase()).path()).filePath(QFileInfo(Location().currentFile).completeBaseName());
        });
    run();
    // The route plan's base is put back after the run, so route exports keep their own name.
    m_reports->SetExportBase(m_exportBase);
    LibraryToFirst();
}

void TFormRoutePlan::ExportAsText()
{
    RouteReport([this] { m_reports->ExportAsText(m_routeReport, RouteTemplate); });
}

void TFormRoutePlan::PreviewReport()
{
    RouteReport([this] { m_reports->PreviewReport(m_routeReport, RouteTemplate); });
}

void TFormRoutePlan::PrintReport()
{
    RouteReport([this] { m_reports->PrintReport(m_routeReport, RouteTemplate); });
}

// Design does not go through RouteReport, so the route's current record is not reset.
void TFormRoutePlan::DesignReport() { m_reports->DesignReport(m_routeReport, RouteTemplate); }

void TFormRoutePlan::PrintDesignReport()
{
    RouteReport([this] { m_reports->PrintDesignReport(m_routeReport); });
}

void TFormRoutePlan::PreviewDesignReport()
{
    RouteReport([this] { m_reports->PreviewDesignReport(m_routeReport); });
}

void TFormRoutePlan::LibraryExport()
{
    LibraryReport([this] { m_reports->ExportAsText(m_document.Library, LibraryTemplate); });
}

void TFormRoutePlan::LibraryPrintPreview()
{
    LibraryReport([this] { m_reports->PreviewReport(m_document.Library, LibraryTemplate); });
}

void TFormRoutePlan::LibraryPrint()
{
    LibraryReport([this] { m_reports->PrintReport(m_document.Library, LibraryTemplate); });
}
