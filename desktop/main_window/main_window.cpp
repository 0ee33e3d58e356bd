/*
 * Builds the main window and runs it until it is destroyed: a Session made first, the Info and
 * View menus, a header band with logo, titles and scan controls, and two splitters holding the
 * results table, the log block and the plot panels. The constructor's calls run in a fixed order,
 * because later steps look up widgets and pointers that earlier ones create, and the saved layout
 * is applied last onto the finished panes. Menu entries, keys and close handling go through
 * session_->guarded with a name for the action. Closing runs on_close once: it saves the layout,
 * shuts the session down, removes this process's PID file, closes child windows and deletes the
 * window, which ends the loop in run.
 */
#include "desktop/main_window/main_window.hpp"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>
#include <fmt/format.h>
#include <unistd.h>

#include "core/constants.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "desktop/main_window/log_panel.hpp"
#include "desktop/main_window/results_panel.hpp"
#include "desktop/main_window/scan_controls.hpp"
#include "desktop/main_window/status_line.hpp"
#include "desktop/main_window/window_layout_store.hpp"
#include "desktop/main_window/window_panes.hpp"
#include "desktop/plots/plot_panels.hpp"
#include "desktop/widgets/child_windows.hpp"
#include "desktop/widgets/eliding_label.hpp"
#include "desktop/widgets/hover_texts.hpp"
#include "desktop/widgets/logo.hpp"
#include "desktop/widgets/object_names.hpp"
#include "desktop/widgets/tooltip.hpp"
#include "desktop/widgets/translations.hpp"
#include "desktop/widgets/window_fonts.hpp"
#include "desktop/windows/detail_windows.hpp"
#include "desktop/windows/info_windows.hpp"
#include "desktop/windows/report_windows.hpp"
#include "plots/plot_metrics.hpp"
#include "presentation/desktop_texts.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// Converts through QString::fromStdString, which reads the bytes as UTF-8.
QString qt_text(const std::string& text) { return QString::fromStdString(text); }

// Also used by reset_view, so a reset returns to the same size as a fresh start.
constexpr QSize DEFAULT_WINDOW_SIZE{1240, 820};
// Read by the WindowPanes minimum height callback built in build_parts.
constexpr int WANTED_TABLE_ROWS = 8;  // the default split shows at least these rows

// Same four numbers, carried into the layout store's type.
ScreenRect screen_rect(const QRect& rect) { return {rect.x(), rect.y(), rect.width(), rect.height()}; }

QLabel* header_label(const QString& text, QWidget* parent, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromUtf8(name));
    // Ignored horizontally, so a long text never pushes the header wider.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

}  // namespace

// When start_timers is false, the session is not polled and the window neither loads nor shows
// itself; the caller must do both.
MainWindow::MainWindow(AppOptions options) : seams_(std::move(options.seams)), start_timers_(options.start_timers) {
    setObjectName(object_names::MAIN_WINDOW);
    setWindowTitle(qt_text(std::string(APP_TITLE)));
    resize(DEFAULT_WINDOW_SIZE);
    setMinimumSize(980, 650);
    // Read once here and passed to the Session; later changes are not noticed by this window.
    const bool website_unlocked = website_build_unlocked();
    session_ = new Session(
        SessionOptions{seams_, options.wamo_start_delay_seconds, options.background_pause_seconds, website_unlocked},
        this);
    session_->setObjectName(object_names::SESSION);
    // Order matters: build_view_menu connects to panes_, set_tab_order and bind_hover_texts need
    // the widgets from build_parts, and restore_layout needs panes_ and results_.
    build_menu();
    // The PID file holds this process's id as decimal text; on_close removes it only while it
    // still holds that id.
    write_pid();
    configure_style();
    build_parts();
    build_view_menu();
    build_keys();
    set_tab_order();
    connect_parts();
    bind_hover_texts();
    restore_layout();
    // Only the main window: auxiliary windows keep the default icon.
    setWindowIcon(QIcon(QPixmap::fromImage(window_icon_image())));
    // The close request arrives in closeEvent, which hands it to on_close.
    if (start_timers_) {
        // From here the session polls with an interval of 100.
        session_->start_polling(100);
        // The startup load comes 300 ms after construction and the window is shown at 500 ms, both
        // wrapped in guarded.
        QTimer::singleShot(300, this, [this] { session_->guarded(N_("Start"), [this] { session_->start_startup_load(); }); });
        QTimer::singleShot(500, this, [this] { session_->guarded(N_("Window display"), [this] { show_main_window(); }); });
    }
}

MainWindow::~MainWindow() = default;

int MainWindow::run() {
    // The loop ends when the main window is gone, also when it was closed before it was ever shown
    // (then no "last window closed" ends the application's loop).
    QEventLoop loop;
    // The window's destruction, which on_close brings about with deleteLater, is what ends this
    // loop, with status 0.
    connect(this, &QObject::destroyed, &loop, [&loop] { loop.exit(0); });
    return loop.exec();
}

void MainWindow::build_menu() {
    QMenu* menu = menuBar()->addMenu(qt_text(orvanta::tr("Info")));
    menu->setObjectName(object_names::INFO_MENU);
    menu->setTearOffEnabled(false);
    // Builds a menu callback that calls an InfoWindows member through guarded; info_windows_ is
    // created later in build_parts and only dereferenced when the entry is triggered.
    const auto guarded = [this](const char* what, void (InfoWindows::*action)()) {
        return [this, what, action] { session_->guarded(what, [this, action] { (info_windows_->*action)(); }); };
    };
    menu->addAction(qt_text(orvanta::tr("Info")), this, guarded(N_("Info"), &InfoWindows::show_info));
    menu->addAction(qt_text(orvanta::tr("Help")), this, guarded(N_("Help"), &InfoWindows::open_help));
    menu->addAction(qt_text(orvanta::tr("About")), this, guarded(N_("About"), &InfoWindows::show_about));
    // TRANSLATORS: the menu entry that shows the program's web addresses
    menu->addAction(qt_text(tr_ctx("menu", "Website")), this, guarded(N_("Website addresses"), &InfoWindows::open_website));
}

void MainWindow::build_view_menu() {
    QMenu* menu = menuBar()->addMenu(qt_text(orvanta::tr("View")));
    menu->setObjectName(object_names::VIEW_MENU);
    show_log_action_ = menu->addAction(qt_text(orvanta::tr("Show log")));
    show_log_action_->setCheckable(true);
    show_log_action_->setChecked(true);
    // A tick change shows or hides the log pane; the handler below keeps the tick in step when the
    // pane changes otherwise.
    connect(show_log_action_, &QAction::toggled, this, [this](bool shown) {
        session_->guarded(N_("Show log"), [this, shown] { panes_->show_log(shown); });
    });
    show_plots_action_ = menu->addAction(qt_text(orvanta::tr("Show plots")));
    show_plots_action_->setCheckable(true);
    show_plots_action_->setChecked(true);
    connect(show_plots_action_, &QAction::toggled, this, [this](bool shown) {
        session_->guarded(N_("Show plots"), [this, shown] { panes_->show_plots(shown); });
    });
    menu->addSeparator();
    menu->addAction(qt_text(orvanta::tr("Reset view")), this,
                    [this] { session_->guarded(N_("Reset view"), [this] { reset_view(); }); });
    // The ticks follow the panes, also when a border is dragged shut.
    connect(panes_, &WindowPanes::panes_changed, this, [this] {
        // Blocking the actions' signals stops the sync from re-entering the toggled handlers and
        // calling show_log or show_plots again.
        const QSignalBlocker quiet_log(show_log_action_);
        const QSignalBlocker quiet_plots(show_plots_action_);
        show_log_action_->setChecked(panes_->log_shown());
        show_plots_action_->setChecked(panes_->plots_shown());
    });
}

void MainWindow::build_keys() {
    // Each key as a shortcut of the main window (not of its auxiliary windows).
    const auto key = [this](const QKeySequence& sequence, const char* what, std::function<void()> action) {
        // WindowShortcut context limits each key to the main window while it is active; auxiliary
        // windows do not trigger it.
        auto* shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, what, action = std::move(action)] { session_->guarded(what, action); });
    };
    // F5 starts a refresh only where the scan controls allow one.
    key(QKeySequence(Qt::Key_F5), N_("Refresh"), [this] { scan_controls_->refresh_if_enabled(); });
    key(QKeySequence(Qt::Key_F1), N_("Help"), [this] { info_windows_->open_help(); });
    // The window manager's close request: closeEvent, then on_close.
    key(QKeySequence(Qt::CTRL | Qt::Key_Q), N_("Close"), [this] { close(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_F), N_("Search"), [this] { results_->focus_search(); });
}

void MainWindow::set_tab_order() {
    // Header controls, then the search, the table and the rest of the table block, then the log's
    // buttons and the plots, in the order they stand.
    auto* search = findChild<QWidget*>(QString::fromUtf8(object_names::SEARCH_FIELD));
    // Each widget is looked up by object name; if any is missing, Qt's default tab order is left
    // as it is.
    auto* view = findChild<QWidget*>(QString::fromUtf8(object_names::RESULTS_VIEW));
    auto* last_header = findChild<QWidget*>(QString::fromUtf8(object_names::LOAD_CACHE_BUTTON));
    // The local website button, when it exists, is the last header control and so comes before the
    // search.
    if (auto* website = findChild<QWidget*>(QString::fromUtf8(object_names::LOCAL_WEBSITE_BUTTON))) last_header = website;
    auto* first_export = findChild<QWidget*>(QStringLiteral("export_csv_button"));
    if (search == nullptr || view == nullptr || last_header == nullptr || first_export == nullptr) return;
    // The chain runs last header control, search field, table, first export button.
    QWidget::setTabOrder(last_header, search);
    QWidget::setTabOrder(search, view);
    QWidget::setTabOrder(view, first_export);
}

void MainWindow::restore_layout() {
    const WindowLayout layout = read_window_layout();
    std::vector<ScreenRect> screens;
    // The primary screen is placed first in the list passed to fit_window_to_screens; the others
    // follow without it.
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens.push_back(screen_rect(primary->availableGeometry()));
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen()) screens.push_back(screen_rect(screen->availableGeometry()));
    }
    if (layout.window_rect) {
        // The saved rectangle is fitted to the screens' available areas with the window's minimum
        // size; when nothing fits, the default geometry stays.
        if (const auto fitted = fit_window_to_screens(*layout.window_rect, screens, minimumWidth(), minimumHeight()))
            setGeometry(fitted->x, fitted->y, fitted->width, fitted->height);
    }
    // QMainWindow's own state bytes, applied only when some were saved.
    if (!layout.window_state.isEmpty()) restoreState(layout.window_state);
    // Maximizing after setGeometry keeps the fitted rectangle as the normal geometry behind the
    // maximized window.
    if (layout.maximized) setWindowState(windowState() | Qt::WindowMaximized);
    // The splitter sizes are applied after the geometry, so they are laid out in the restored
    // window size.
    panes_->restore(layout.main_split, layout.upper_split);
    results_->set_column_widths(layout.column_widths);
    if (layout.sort) results_->set_table_sort(*layout.sort);
    results_->set_export_folder(layout.export_folder);
}

void MainWindow::save_layout() {
    WindowLayout layout;
    // While maximized or full screen the normal geometry is stored, so the next start restores the
    // unmaximized rectangle and the separate maximized flag.
    const QRect normal = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    // An invalid rectangle leaves window_rect empty, and the next start keeps the default size.
    if (normal.isValid()) layout.window_rect = screen_rect(normal);
    layout.maximized = isMaximized();
    layout.window_state = saveState();
    layout.main_split = panes_->main_sizes();
    layout.upper_split = panes_->upper_sizes();
    layout.column_widths = results_->column_widths();
    layout.sort = results_->table_sort();
    layout.export_folder = results_->export_folder();
    // A failed write is only logged; closing or resetting goes on.
    try {
        write_window_layout(layout);
    } catch (const std::exception& error) {
        session_->log(error.what());
    }
}

void MainWindow::reset_view() {
    try {
        // A failure to forget the stored layout is logged and the reset still applies to the
        // running window.
        forget_window_layout();
    } catch (const std::exception& error) {
        session_->log(error.what());
    }
    // Leaving maximized or full screen first lets the resize act on the normal geometry.
    if (isMaximized() || isFullScreen()) showNormal();
    resize(DEFAULT_WINDOW_SIZE);
    panes_->use_default_split();
    results_->reset_column_widths();
    // A default TableSort and no export folder bring back the fresh-start state.
    results_->set_table_sort(TableSort{});
    results_->set_export_folder(std::nullopt);
    session_->log(orvanta::tr("View reset."));
}

// The file is written through write_file_atomic at at_root(PID_FILE).
void MainWindow::write_pid() { write_file_atomic(at_root(PID_FILE), std::to_string(::getpid())); }

void MainWindow::configure_style() {
    // A flat, light theme; where the platform lacks it the default stays. The Windows fonts fall
    // back to the nearest installed faces (desktop/widgets/window_fonts.cpp); the standard dialogs speak
    // the language in use.
    if (QStyle* flat = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(flat);
    use_window_fonts();
    use_toolkit_texts();
    setStyleSheet(QStringLiteral(
        "QPushButton { font-family: 'Segoe UI'; font-size: 9pt; }"
        "QFrame#header_band { background: #12202f; }"
        "QLabel[header=\"true\"] { color: #f5f7fa; background: #12202f; }"
        "QLabel[subheader=\"true\"] { color: #b8c4d0; background: #12202f; }"));
}

void MainWindow::build_parts() {
    tooltip_ = new Tooltip(this);
    // tooltip_ must exist first, because the one WindowHost given to all three window groups
    // carries it.
    const WindowHost host(*session_, tooltip_, this);
    detail_windows_ = new DetailWindows(host, this);
    report_pages_ = new ReportPages(host, this);
    info_windows_ = new InfoWindows(host, this);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    auto* window_grid = new QGridLayout(central);
    window_grid->setContentsMargins(0, 0, 0, 0);
    window_grid->setSpacing(0);

    // The header band: logo, title and subtitle, and the scan controls.
    auto* header = new QFrame(central);
    header->setObjectName(QStringLiteral("header_band"));
    auto* header_grid = new QGridLayout(header);
    header_grid->setContentsMargins(14, 10, 14, 10);
    header_grid->setHorizontalSpacing(0);
    header_grid->setVerticalSpacing(0);
    auto* logo = new LogoCanvas(header);
    logo->setObjectName(QStringLiteral("logo"));
    // The logo spans both header rows in column 0, with column 1 a 14 px gap before the titles.
    header_grid->addWidget(logo, 0, 0, 2, 1);
    header_grid->setColumnMinimumWidth(1, 14);
    // The title always shows whole; the subtitle gives way with "…" where the controls need the room.
    auto* title = header_label(qt_text(std::string(APP_NAME) + " " + std::string(APP_VERSION)), header, "title_label");
    title->setProperty("header", true);
    title->setFont(QFont(QStringLiteral("Segoe UI"), 18, QFont::Bold));
    // A minimum width equal to the size hint keeps the title from ever being cut; only the
    // subtitle gives way.
    title->setMinimumWidth(title->sizeHint().width());
    title->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    header_grid->addWidget(title, 0, 2, Qt::AlignLeft | Qt::AlignBottom);
    auto* subtitle = new ElidingLabel(qt_text(orvanta::tr("Check MPECs against NEOCP/PCCP references")), header, 0);
    subtitle->setObjectName(QStringLiteral("subtitle_label"));
    subtitle->setProperty("subheader", true);
    subtitle->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    subtitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    subtitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);  // whole where there is room
    header_grid->addWidget(subtitle, 1, 2);
    // Whether the website button is offered comes from the session, which got the unlock flag in
    // the constructor.
    scan_controls_ = new ScanControls(session_->website_build_offered(), header);
    header_grid->addWidget(scan_controls_, 0, 3, 2, 1);
    // The title keeps its width; the controls take the rest (their slider the spare width).
    header_grid->setColumnStretch(2, 0);
    // Column 3 takes all spare header width; column 2 keeps the title's width.
    header_grid->setColumnStretch(3, 1);
    window_grid->addWidget(header, 0, 0);

    auto* main_area = new QWidget(central);
    main_area->setObjectName(QStringLiteral("main_area"));
    auto* grid = new QGridLayout(main_area);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    status_line_ = new StatusLine(main_area);
    grid->addWidget(status_line_, 0, 0, 1, 2);
    // A fixed 8 px gap between the status line and the panes.
    grid->addItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);

    // The panes: the table beside the log (8 px between them) over the plots (10 px between);
    // the user drags the borders and may close the log and the plots.
    main_splitter_ = new QSplitter(Qt::Vertical, main_area);
    main_splitter_->setObjectName(object_names::MAIN_SPLITTER);
    // No pane can be dragged shut by default; setCollapsible below opens that only for the log and
    // the plots.
    main_splitter_->setChildrenCollapsible(false);
    main_splitter_->setHandleWidth(10);
    upper_splitter_ = new QSplitter(Qt::Horizontal, main_splitter_);
    upper_splitter_->setObjectName(object_names::TABLE_LOG_SPLITTER);
    upper_splitter_->setChildrenCollapsible(false);
    upper_splitter_->setHandleWidth(8);
    results_ = new ResultsPanel(*session_, *tooltip_, upper_splitter_);
    // The two blocks share the width 2 : 1 whatever their contents ask for.
    results_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The log's minimum width is its minimum size hint, so its buttons keep their labels whole
    // when the border is dragged.
    log_panel_ = new LogPanel(upper_splitter_);
    log_panel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Its buttons keep their labels whole.
    log_panel_->setMinimumWidth(log_panel_->minimumSizeHint().width());
    upper_splitter_->addWidget(results_);
    upper_splitter_->addWidget(log_panel_);
    // Index 1 is the log block; the table at index 0 stays uncollapsible.
    upper_splitter_->setCollapsible(1, true);
    // Stretch factors 2 and 1 share any change in width 2 : 1 between table and log.
    upper_splitter_->setStretchFactor(0, 2);
    upper_splitter_->setStretchFactor(1, 1);
    main_splitter_->addWidget(upper_splitter_);
    grid->addWidget(main_splitter_, 2, 0, 1, 2);

    // The chart row: the plot panels fill it.
    auto* chart_row = new QWidget(main_splitter_);
    chart_row->setObjectName(QStringLiteral("chart_row"));
    // Spanning both columns, the plots' own widths must not tilt the table and log 2 : 1 split.
    chart_row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* chart_layout = new QVBoxLayout(chart_row);
    chart_layout->setContentsMargins(0, 0, 0, 0);
    chart_layout->setSpacing(0);
    // What a plot reaches outside itself, from the seams, the session and the hover window.
    auto services = std::make_shared<PlotServices>();
    // The plot's request is mapped onto the seams' file dialog with its single filter as the only
    // choice.
    services->save_file = [this](QWidget* parent, const PlotSaveRequest& request) {
        return seams_.save_file(parent, FileDialogRequest{request.title, request.proposed, request.default_suffix,
                                                          QStringList{request.filter}});
    };
    services->error_box = [this](QWidget* parent, const QString& text) { seams_.error(parent, text); };
    services->warning_box = [this](QWidget* parent, const QString& text) { seams_.warning(parent, text); };
    services->set_clipboard_text = [this](const QString& text) { seams_.set_clipboard_text(text); };
    services->set_clipboard_image = [this](const QImage& image) { seams_.set_clipboard_image(image); };
    // Plot windows go into the same child window list that close_program_windows and on_close use.
    services->register_window = [](QWidget* window, const std::string& window_title) {
        register_child_window(window, window_title);
    };
    services->log = [this](const std::string& line) { session_->log(line); };
    services->show_tooltip = [this](const QString& text, const QPoint& at) { tooltip_->show(text, at); };
    services->hide_tooltip = [this] { tooltip_->hide(); };
    // The callback asks results_ for the shown records and kinds each time it is called, so the
    // plots follow the table's current filter.
    plot_panels_ = new PlotPanels(chart_row, services,
                                  [this] { return PlotPanels::ShownRows{results_->shown_records(), results_->shown_kinds()}; });
    plot_panels_->setObjectName(object_names::PLOT_PANELS);
    chart_layout->addWidget(plot_panels_);
    main_splitter_->addWidget(chart_row);
    main_splitter_->setCollapsible(1, true);
    main_splitter_->setStretchFactor(0, 1);
    main_splitter_->setStretchFactor(1, 1);
    // The upper pane's wanted height is the larger of eight table rows and the log block's minimum
    // height.
    panes_ = new WindowPanes(main_splitter_, upper_splitter_, [this] {
        return std::max(results_->height_for_rows(WANTED_TABLE_ROWS), log_panel_->minimumSizeHint().height());
    }, this);

    // The grid's column stretch repeats the 2 : 1 split of table and log.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    window_grid->addWidget(main_area, 1, 0);
    window_grid->setRowStretch(1, 1);
    window_grid->setColumnStretch(0, 1);
    setCentralWidget(central);
}

void MainWindow::bind_hover_texts() {
    hover_texts_ = new HoverTexts(*tooltip_, this);
    // The hover texts of the scan controls, the log block and the results panel are bound in that
    // order to the one shared hover window.
    for (const auto* texts : {&scan_controls_->hover_texts(), &log_panel_->hover_texts(), &results_->hover_texts()}) {
        for (const ControlHoverText& entry : *texts) hover_texts_->bind_control(entry);
    }
    // A plot choice box shows the help for the value it currently holds, looked up through
    // plot_metric_help.
    for (QComboBox* box : plot_panels_->choice_boxes()) {
        hover_texts_->bind_choice_box(
            {box, [](const std::string& value) { return std::string(plot_metric_help(value)); }});
    }
}

void MainWindow::show_main_window() {
    // A minimized window is restored first; show alone would leave it minimized.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    // Briefly on top, so that the window is not hidden behind the terminal that started it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    // Changing a window flag hides the window in Qt, which is why show follows both here and
    // above; after 1200 ms the on-top flag is dropped again.
    QTimer::singleShot(1200, this, [this] {
        session_->guarded(N_("Window display"), [this] {
            setWindowFlag(Qt::WindowStaysOnTopHint, false);
            show();
        });
    });
}

void MainWindow::close_program_windows() {
    // A snapshot of the open child windows, taken before the question is asked.
    const auto listed = OPEN_CHILD_WINDOWS.open_windows();
    // With no child windows open, an info box says so and nothing else happens.
    if (listed.empty()) {
        seams_.info(this, qt_text(orvanta::tr("No auxiliary windows opened by Orvanta.")));
        return;
    }
    std::vector<std::string> titles;
    std::vector<QPointer<QWidget>> windows;
    for (const auto& [window, title] : listed) {
        titles.push_back(title);
        // QPointer turns to null when its window is destroyed, so windows closed while the
        // question is open are skipped below.
        windows.emplace_back(window);
    }
    // Any answer other than yes leaves all windows open.
    if (!seams_.ask_yes_no(this, qt_text(child_window_list_text(titles)))) return;
    for (const QPointer<QWidget>& window : windows) {
        if (window.isNull()) continue;  // closed while the question was open
        try {
            // Each window is deleted directly; anything thrown is swallowed, so the remaining
            // windows still go.
            delete window.data();
        } catch (...) {
        }
    }
}

void MainWindow::save_log() {
    FileDialogRequest request;
    request.title = qt_text(tr_ctx("dialog title", "Save log"));
    // The proposed name carries the local time from seams_.now() as year, month and day, then
    // hour, minute and second.
    request.proposed =
        QString::fromStdString(fmt::format("orvanta_log_{}.txt", local_time_text(seams_.now(), "%Y%m%d_%H%M%S")));
    request.default_suffix = QStringLiteral("txt");
    request.filters = {qt_text(orvanta::tr("Text (*.txt)")), qt_text(orvanta::tr("All files (*.*)"))};
    const auto path = seams_.save_file(this, request);
    // A cancelled dialog writes nothing and logs nothing.
    if (!path) return;
    // The log's lines as shown, each with its line end; the text area adds none of its own.
    const std::string text = log_panel_->text().toStdString();
    try {
        // write_file_atomic writes the file whole or throws.
        write_file_atomic(*path, text);
    } catch (const std::exception& error) {
        // The failure is both logged and shown in an error box, and no success line follows.
        const std::string message = trf("Could not save the log: {}", error.what());
        session_->log(message);
        seams_.error(this, QString::fromStdString(message));
        return;
    }
    session_->log(trf("Log saved: {}", path->string()));
}

// ---- Closing ---------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
    // The event is accepted whatever on_close does, so a close request is never refused.
    session_->guarded(N_("Close"), [this] { on_close(); });
    event->accept();
}

void MainWindow::on_close() {
    // closed_ makes a second close request, from a signal, Ctrl+Q or the window manager, do
    // nothing.
    if (closed_) return;
    closed_ = true;
    // The layout is saved before the session shuts down, while splitters and table still hold
    // their sizes.
    save_layout();
    session_->shutdown();
    try {
        const fs::path pid_file = at_root(PID_FILE);
        const auto content = read_text_file_if_exists(pid_file);
        // The file is removed only when its trimmed content equals this process's id, so a PID
        // file written by another process stays.
        if (content && trim(*content) == std::to_string(::getpid())) fs::remove(pid_file);
    } catch (...) {
        // A PID file that cannot be checked or removed is left alone.
    }
    // Each child window still listed is asked to close before the main window goes.
    for (const auto& [window, title] : OPEN_CHILD_WINDOWS.open_windows()) {
        window->close();
    }
    // closed is emitted before the window is scheduled for deletion, so listeners still reach a
    // live window.
    emit closed();
    // The main window goes once the close request is done with, shown or not.
    setAttribute(Qt::WA_DeleteOnClose);
    deleteLater();
}

}  // namespace orvanta
