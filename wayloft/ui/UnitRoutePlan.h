#pragma once

#include "RoutePlanDocument.h"
#include "RouteSketch.h"
#include "UnitBase.h"

#include <functional>
#include <map>
#include <memory>

class LibraryWaypointModel;
class Prompts;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class ReportService;
class RouteFooter;
class RouteSketch;
class RouteWaypointModel;
class TFormMain;
class WaypointView;

// The route plan window: the route (header boxes, waypoint grid with its legs and total)
// on the Route tab, the waypoint library on the Library tab, and the commands of both.
// It presents a TRoutePlanDocument; the commands themselves are the core's, this window
// shows their dialogs and the tables afterwards. It belongs to the main window, whose
// current library file it reads and changes.
class TFormRoutePlan : public TFormBase
{
    Q_OBJECT

public:
    // Loads the library (the current library file, else "default.xml" of the Waypoints
    // folder, else the starter library). Throws AppError when the library cannot be read.
    explicit TFormRoutePlan(TFormMain &main, QWidget *parent = nullptr);
    ~TFormRoutePlan() override;

    TRoutePlanDocument &Document() { return m_document; }
    TRoutePlan &Route() { return m_document.Route; }
    TWaypointLibrary &Library() { return m_document.Library; }

    // The new route plan.
    void Init();
    void CalculateAll() override;
    bool CalcDistAndBearing();

    void SaveVoyage(const QString &fileName) override;
    void OpenVoyage(const QString &fileName) override;
    // Undo keeps the route (header and waypoints); the library is a document of its own.
    SnapshotPtr TakeSnapshot() const override;
    void RestoreSnapshot(const DocumentSnapshot &snapshot) override;
    // The import commands' fill of a new window; throw AppError with the message to show.
    void ImportGpxFile(const QString &fileName);
    void ImportRT3File(const QString &fileName);
    void ImportRtzFile(const QString &fileName);

    // Route tab.
    void RouteAddDBWaypoint();
    void RouteAddWaypoint();
    void RouteEditWaypoint();
    void RouteDeleteWaypoint();
    void RouteDeleteAllWaypoints();
    void RouteMoveUp();
    void RouteMoveDown();
    void RouteReverse();
    void RouteExport() { ExportAsText(); }
    void RoutePrintPreview() { PreviewReport(); }
    void RoutePrint() { PrintReport(); }

    // Library tab.
    void LibraryNew();
    void LibraryOpen();
    // Open Library of a known file: no dialog.
    void LibraryOpenFile(const QString &fileName);
    void LibrarySave();
    void LibrarySaveAs();
    void LibraryNewWaypoint();
    void LibraryEditWaypoint();
    void LibraryDeleteWaypoint();
    void LibraryDeleteAllWaypoints();
    void LibraryExport();
    void LibraryPrintPreview();
    void LibraryPrint();

    // The route's reports ("RepRoute.fr3").
    void ExportAsText() override;
    void PreviewReport() override;
    void PrintReport() override;
    void DesignReport() override;
    void PrintDesignReport() override;
    void PreviewDesignReport() override;
    void SetExportBase(std::function<QString()> base) override;
    ReportService &Reports() const { return *m_reports; }

    // Shows the tables as they are now, with their current rows selected.
    void ShowRoute();
    void ShowLibrary();
    // After the library was written or reported: its first record is selected again.
    void LibraryToFirst();

    QTabWidget *Tabs() const { return m_tabs; }
    WaypointView *RouteGrid() const { return m_routeGrid; }
    WaypointView *LibraryGrid() const { return m_libraryGrid; }
    RouteWaypointModel *RouteModel() const { return m_routeModel; }
    LibraryWaypointModel *LibraryModel() const { return m_libraryModel; }
    RouteFooter *Footer() const { return m_footer; }
    RouteSketch *Sketch() const { return m_sketch; }
    QPushButton *Button(const QString &operation) const;

Q_SIGNALS:
    // The hint of the button under the mouse; empty when it leaves.
    void hintChanged(const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The main window's waypoint commands on a grid's right-click menu ("" a separator), and
    // the one its Delete key runs.
    void AddGridCommands(WaypointView &grid, const QStringList &names, const QString &deleteCommand);
    QWidget *BuildRouteTab();
    QWidget *BuildLibraryTab();
    // A button of a tab: named after its operation, with caption and hint.
    struct ButtonRow
    {
        const char *operation;
        const char *caption;
        const char *hint;
        void (TFormRoutePlan::*run)();
    };
    QWidget *BuildButtons(const std::vector<ButtonRow> &rows);
    void RouteReport(const std::function<void()> &run);
    void LibraryReport(const std::function<void()> &run);
    void HeaderEdited(QWidget *box);
    void ShowHeader();
    void ShowLibraryWaypoint();
    Prompts &UserPrompts() const;
    LibraryLocation &Location() const;

    TFormMain &m_main;
    TRoutePlanDocument m_document;
    RouteReportData m_routeReport{m_document.Route};
    std::unique_ptr<ReportService> m_reports;
    std::function<QString()> m_exportBase;
    QTabWidget *m_tabs = nullptr;
    std::map<QString, QLineEdit *> m_headerBoxes;
    QPlainTextEdit *m_charts = nullptr;
    WaypointView *m_routeGrid = nullptr;
    RouteWaypointModel *m_routeModel = nullptr;
    RouteFooter *m_footer = nullptr;
    RouteSketch *m_sketch = nullptr;
    std::map<QString, QLineEdit *> m_libraryBoxes;
    WaypointView *m_libraryGrid = nullptr;
    LibraryWaypointModel *m_libraryModel = nullptr;
    std::map<QString, QPushButton *> m_buttons;
};
