#include "desktop/main_window/main_window.hpp"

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

namespace orvanta {

namespace {

QString qt_text(const std::string& text) { return QString::fromStdString(text); }

QLabel* header_label(const QString& text, QWidget* parent, const char* name) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setObjectName(QString::fromUtf8(name));
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return label;
}

}  // namespace

MainWindow::MainWindow(AppOptions options) : seams_(std::move(options.seams)), start_timers_(options.start_timers) {
    setObjectName(object_names::MAIN_WINDOW);
    setWindowTitle(qt_text(std::string(APP_TITLE)));
    resize(1240, 820);
    setMinimumSize(980, 650);
    const bool website_unlocked = website_build_unlocked();
    session_ = new Session(
        SessionOptions{seams_, options.wamo_start_delay_seconds, options.background_pause_seconds, website_unlocked},
        this);
    session_->setObjectName(object_names::SESSION);
    build_menu();
    write_pid();
    configure_style();
    build_parts();
    connect_parts();
    bind_hover_texts();
    // Only the main window: auxiliary windows keep the default icon.
    setWindowIcon(QIcon(QPixmap::fromImage(window_icon_image())));
    // The close request arrives in closeEvent, which hands it to on_close.
    if (start_timers_) {
        session_->start_polling(100);
        QTimer::singleShot(300, this, [this] { session_->guarded("Start", [this] { session_->start_startup_load(); }); });
        QTimer::singleShot(500, this, [this] { session_->guarded("Fensteranzeige", [this] { show_main_window(); }); });
    }
}

MainWindow::~MainWindow() = default;

int MainWindow::run() {
    // The loop ends when the main window is gone, also when it was closed before it was ever shown
    // (then no "last window closed" ends the application's loop).
    QEventLoop loop;
    connect(this, &QObject::destroyed, &loop, [&loop] { loop.exit(0); });
    return loop.exec();
}

void MainWindow::build_menu() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Info"));
    menu->setObjectName(object_names::INFO_MENU);
    menu->setTearOffEnabled(false);
    const auto guarded = [this](const char* what, void (InfoWindows::*action)()) {
        return [this, what, action] { session_->guarded(what, [this, action] { (info_windows_->*action)(); }); };
    };
    menu->addAction(QStringLiteral("Info"), this, guarded("Info", &InfoWindows::show_info));
    menu->addAction(QStringLiteral("Hilfe"), this, guarded("Hilfe", &InfoWindows::open_help));
    menu->addAction(QStringLiteral("Ueber"), this, guarded("Ueber", &InfoWindows::show_about));
    menu->addAction(QStringLiteral("Webseite"), this, guarded("Webseite", &InfoWindows::open_website));
}

void MainWindow::write_pid() { write_file_atomic(at_root(PID_FILE), std::to_string(::getpid())); }

void MainWindow::configure_style() {
    // A flat, light theme; where the platform lacks it the default stays. The Windows fonts fall
    // back to the nearest installed faces (desktop/widgets/window_fonts.cpp); the standard dialogs speak
    // German.
    if (QStyle* flat = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(flat);
    use_window_fonts();
    use_german_toolkit_texts();
    setStyleSheet(QStringLiteral(
        "QPushButton { font-family: 'Segoe UI'; font-size: 9pt; }"
        "QFrame#header_band { background: #12202f; }"
        "QLabel[header=\"true\"] { color: #f5f7fa; background: #12202f; }"
        "QLabel[subheader=\"true\"] { color: #b8c4d0; background: #12202f; }"));
}

void MainWindow::build_parts() {
    tooltip_ = new Tooltip(this);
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
    header_grid->addWidget(logo, 0, 0, 2, 1);
    header_grid->setColumnMinimumWidth(1, 14);
    // The title always shows whole; the subtitle gives way with "…" where the controls need the room.
    auto* title = header_label(qt_text(std::string(APP_NAME) + " " + std::string(APP_VERSION)), header, "title_label");
    title->setProperty("header", true);
    title->setFont(QFont(QStringLiteral("Segoe UI"), 18, QFont::Bold));
    title->setMinimumWidth(title->sizeHint().width());
    title->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    header_grid->addWidget(title, 0, 2, Qt::AlignLeft | Qt::AlignBottom);
    auto* subtitle = new ElidingLabel(QStringLiteral("MPECs gegen NEOCP/PCCP-Referenzen pruefen"), header, 0);
    subtitle->setObjectName(QStringLiteral("subtitle_label"));
    subtitle->setProperty("subheader", true);
    subtitle->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    subtitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    subtitle->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);  // whole where there is room
    header_grid->addWidget(subtitle, 1, 2);
    scan_controls_ = new ScanControls(session_->website_build_offered(), header);
    header_grid->addWidget(scan_controls_, 0, 3, 2, 1);
    // The title keeps its width; the controls take the rest (their slider the spare width).
    header_grid->setColumnStretch(2, 0);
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
    grid->addItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);

    results_ = new ResultsPanel(*session_, *tooltip_, main_area);
    // The two blocks share the width 2 : 1 whatever their contents ask for.
    results_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    grid->addWidget(results_, 2, 0);
    log_panel_ = new LogPanel(main_area);
    log_panel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Its buttons keep their labels whole; the width beyond that is shared 2 : 1.
    log_panel_->setMinimumWidth(log_panel_->minimumSizeHint().width());
    grid->addWidget(log_panel_, 2, 1);
    grid->addItem(new QSpacerItem(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed), 3, 0);

    // The chart row: the plot panels fill it.
    auto* chart_row = new QWidget(main_area);
    chart_row->setObjectName(QStringLiteral("chart_row"));
    // Spanning both columns, the plots' own widths must not tilt the table and log 2 : 1 split.
    chart_row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* chart_layout = new QVBoxLayout(chart_row);
    chart_layout->setContentsMargins(0, 0, 0, 0);
    chart_layout->setSpacing(0);
    // What a plot reaches outside itself, from the seams, the session and the hover window.
    auto services = std::make_shared<PlotServices>();
    services->save_file = [this](QWidget* parent, const PlotSaveRequest& request) {
        return seams_.save_file(parent, FileDialogRequest{request.title, request.proposed, request.default_suffix,
                                                          QStringList{request.filter}});
    };
    services->error_box = [this](QWidget* parent, const QString& text) { seams_.error(parent, text); };
    services->warning_box = [this](QWidget* parent, const QString& text) { seams_.warning(parent, text); };
    services->set_clipboard_text = [this](const QString& text) { seams_.set_clipboard_text(text); };
    services->set_clipboard_image = [this](const QImage& image) { seams_.set_clipboard_image(image); };
    services->register_window = [](QWidget* window, const std::string& window_title) {
        register_child_window(window, window_title);
    };
    services->log = [this](const std::string& line) { session_->log(line); };
    services->show_tooltip = [this](const QString& text, const QPoint& at) { tooltip_->show(text, at); };
    services->hide_tooltip = [this] { tooltip_->hide(); };
    plot_panels_ = new PlotPanels(chart_row, services,
                                  [this] { return PlotPanels::ShownRows{results_->shown_records(), results_->shown_kinds()}; });
    plot_panels_->setObjectName(object_names::PLOT_PANELS);
    chart_layout->addWidget(plot_panels_);
    grid->addWidget(chart_row, 4, 0, 1, 2);

    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(4, 1);
    window_grid->addWidget(main_area, 1, 0);
    window_grid->setRowStretch(1, 1);
    window_grid->setColumnStretch(0, 1);
    setCentralWidget(central);
}

void MainWindow::bind_hover_texts() {
    hover_texts_ = new HoverTexts(*tooltip_, this);
    for (const auto* texts : {&scan_controls_->hover_texts(), &log_panel_->hover_texts(), &results_->hover_texts()}) {
        for (const ControlHoverText& entry : *texts) hover_texts_->bind_control(entry);
    }
    for (QComboBox* box : plot_panels_->choice_boxes()) {
        hover_texts_->bind_choice_box(
            {box, [](const std::string& value) { return std::string(plot_metric_help(value)); }});
    }
}

void MainWindow::show_main_window() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    // Briefly on top, so that the window is not hidden behind the terminal that started it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    QTimer::singleShot(1200, this, [this] {
        session_->guarded("Fensteranzeige", [this] {
            setWindowFlag(Qt::WindowStaysOnTopHint, false);
            show();
        });
    });
}

void MainWindow::close_program_windows() {
    const auto listed = OPEN_CHILD_WINDOWS.open_windows();
    if (listed.empty()) {
        seams_.info(this, QStringLiteral("Keine von Orvanta geoeffneten Zusatzfenster vorhanden."));
        return;
    }
    std::vector<std::string> titles;
    std::vector<QPointer<QWidget>> windows;
    for (const auto& [window, title] : listed) {
        titles.push_back(title);
        windows.emplace_back(window);
    }
    if (!seams_.ask_yes_no(this, qt_text(child_window_list_text(titles)))) return;
    for (const QPointer<QWidget>& window : windows) {
        if (window.isNull()) continue;  // closed while the question was open
        try {
            delete window.data();
        } catch (...) {
        }
    }
}

void MainWindow::save_log() {
    FileDialogRequest request;
    request.title = QStringLiteral("Ablauf speichern");
    request.proposed =
        QString::fromStdString(fmt::format("orvanta_log_{}.txt", local_time_text(seams_.now(), "%Y%m%d_%H%M%S")));
    request.default_suffix = QStringLiteral("txt");
    request.filters = {QStringLiteral("Text (*.txt)"), QStringLiteral("Alle Dateien (*.*)")};
    const auto path = seams_.save_file(this, request);
    if (!path) return;
    // The log's lines as shown, each with its line end; the text area adds none of its own.
    const std::string text = log_panel_->text().toStdString();
    try {
        write_file_atomic(*path, text);
    } catch (const std::exception& error) {
        const std::string message = fmt::format("Ablauf konnte nicht gespeichert werden: {}", error.what());
        session_->log(message);
        seams_.error(this, QString::fromStdString(message));
        return;
    }
    session_->log(fmt::format("Ablauf gespeichert: {}", path->string()));
}

// ---- Closing ---------------------------------------------------------------------------------

void MainWindow::closeEvent(QCloseEvent* event) {
    session_->guarded("Schliessen", [this] { on_close(); });
    event->accept();
}

void MainWindow::on_close() {
    if (closed_) return;
    closed_ = true;
    session_->shutdown();
    try {
        const fs::path pid_file = at_root(PID_FILE);
        const auto content = read_text_file_if_exists(pid_file);
        if (content && trim(*content) == std::to_string(::getpid())) fs::remove(pid_file);
    } catch (...) {
        // A PID file that cannot be checked or removed is left alone.
    }
    for (const auto& [window, title] : OPEN_CHILD_WINDOWS.open_windows()) {
        window->close();
    }
    emit closed();
    // The main window goes once the close request is done with, shown or not.
    setAttribute(Qt::WA_DeleteOnClose);
    deleteLater();
}

}  // namespace orvanta
