/*
 * Runs the controller window: it builds the state tab, the load and read-back tab and the service
 * tabs, then routes every controller action through one CommandLink. setCommandLink creates the
 * state monitor, the project transfer and the comparison on that link. It needs the ring slider
 * and the signal watch panel that BuildWindow makes, so the constructor builds the window first.
 * Each poll answer flows from StateMonitor into the state panels, the three output columns and the
 * SignalWatchPanel. Transfers report back through the TransferFeedback overrides at the end, which
 * fill the logs, the progress bar, the button captions and the dialogs. Hiding the window for real
 * closes the port and stops polling and the journal reading.
 */
#include "controller/Unit10.h"

// lib
#include "common/Dialogs.h"
#include "common/HideEvents.h"
#include "common/Widgets.h"
#include "controller/CommandTransport.h"
#include "controller/ControllerComparison.h"
#include "controller/DifferencesWindow.h"
#include "controller/SignalWatchPanel.h"
#include "controller/StateMonitor.h"
#include "model/ProjectDocument.h"
#include "service/ClockTab.h"
#include "service/ControllerService.h"
#include "service/InfoTab.h"
#include "service/JournalTab.h"
#include "service/TestModeTab.h"

// Qt
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

// Std
#include <algorithm>

namespace {

// The packet log of a four-ring load is about 2000 lines; keep the latest ones.
constexpr int kPacketLogLines = 4000;

// RunningChanged swaps each button's text between its caption and kCancelCaption, so the captions
// live here once. The status texts are compared again in the monitor handlers, so that each
// handler clears only the message it set itself.
const QString kUploadCaption = QStringLiteral("Загрузить проект в ДК");
const QString kDownloadCaption = QStringLiteral("Выгрузить проект из ДК");
const QString kCompareCaption = QStringLiteral("Сравнить с ДК");
const QString kCancelCaption = QStringLiteral("ОТМЕНА!!!");
const QString kNoAnswerText = QStringLiteral("ДК не отвечает");
const QString kSlowLinkText = QStringLiteral("медленная связь: ДК отвечает с опозданием");

// Builds one value box of the state form: a sunken framed label, centred, at least 150 pixels
// wide. The ring box narrows its copy to 40 afterwards.
QLabel* Panel(const char* name)
{
    auto* panel = Named(new QLabel, name);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(150);
    panel->setAlignment(Qt::AlignCenter);
    return panel;
}

// The output columns are always disabled: their text colour alone tells live from stale.
void ShowColumnStale(QPlainTextEdit* column, bool stale)
{
    QPalette palette = column->palette();
    // Only the Disabled text colour changes. When stale, the column takes the style's standard
    // grey disabled text; when live, it copies its own active text colour, so the always-disabled
    // column reads like an enabled one.
    palette.setColor(
        QPalette::Disabled, QPalette::Text,
        stale ? column->style()->standardPalette().color(QPalette::Disabled, QPalette::Text)
              : palette.color(QPalette::Active, QPalette::Text));
    column->setPalette(palette);
}

} // namespace

TForm10::TForm10(AppContext& context, QWidget* parent)
    : EditorWindow(QStringLiteral("Form10"), QStringLiteral("ДК"), parent),
      m_context(context),
      m_service(
          std::make_unique<ControllerService>(context.transport, static_cast<ServiceFrame&>(*this)))
{
    // BuildWindow must come first: setCommandLink reads m_ringSlider and connects to
    // m_signalWatch, and both are made by BuildStateTab.
    BuildWindow();
    setCommandLink(context.transport);
}

void TForm10::BuildWindow()
{
    m_pages = Named(new QTabWidget, "PageControl1");
    m_pages->addTab(BuildStateTab(), QStringLiteral("Состояние"));
    m_pages->addTab(BuildTransferTab(), QStringLiteral("Загрузка/Выгрузка"));
    m_pages->addTab(new TestModeTab(m_service->testMode, m_context.document.store()),
                    QStringLiteral("Тестирование"));
    m_pages->addTab(new JournalTab(m_service->journal, m_service->commands),
                    QStringLiteral("Журнал"));
    m_pages->addTab(new ClockTab(m_service->commands), QStringLiteral("Время"));
    m_pages->addTab(new InfoTab(m_service->commands, m_service->testMode),
                    QStringLiteral("Информация о ДК"));
    // Index 2 is the third tab added, "Тестирование", so the window opens on it.
    m_pages->setCurrentIndex(2);

    m_statusLine = Named(new QLineEdit, "EditStatus");
    m_statusLine->setReadOnly(true);
    m_statusLine->setFont(PixelFont(font(), 16, true));
    auto* ok = Named(new QPushButton(QStringLiteral("ОК")), "ButtonOk");
    connect(ok, &QPushButton::clicked, this, [this] { ButtonOkClick(); });

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_statusLine, 1);
    bottom->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(bottom);
    // Taller than the outputs alone need: the signal heads and the recorder stand under them.
    setFixedSize(719, 700);
}

TForm10::~TForm10() = default;

void TForm10::setCommandLink(CommandLink& link)
{
    // Each call replaces the transfer, the comparison and the monitor with new objects on this
    // link. Resetting a unique_ptr destroys the old monitor, and with it the connections made to
    // it.
    m_link = &link;
    m_transfer = std::make_unique<ProjectTransfer>(link, m_context.document.store(),
                                                   static_cast<TransferFeedback&>(*this));
    // Every project change a transfer makes goes through the document's RecordEdit, under the name
    // the transfer gives it.
    m_transfer->setEditRecorder([this](const QString& name, const std::function<void()>& edit) {
        m_context.document.RecordEdit(name, edit);
    });
    m_comparison =
        std::make_unique<ControllerComparison>(link, static_cast<TransferFeedback&>(*this));
    m_monitor = std::make_unique<StateMonitor>(link);
    // The new monitor starts on the ring the slider shows, so replacing the link keeps the ring
    // that was chosen.
    m_monitor->setRing(m_ringSlider->value());
    // The panels are ungreyed before they are refilled. The watch panel gets the same answer map
    // and the ring the monitor actually polled, so the heads, the panels and the columns all show
    // one poll.
    connect(m_monitor.get(), &StateMonitor::stateReceived, this, [this] {
        ShowStateStale(false);
        ShowState();
        ShowOutputs();
        m_signalWatch->ShowPoll(m_monitor->ring(), m_monitor->answerMap());
    });
    connect(m_monitor.get(), &StateMonitor::pollUnanswered, m_signalWatch,
            &SignalWatchPanel::ShowUnanswered);
    connect(m_monitor.get(), &StateMonitor::clockRead, m_signalWatch,
            &SignalWatchPanel::ShowControllerClock);
    connect(m_monitor.get(), &StateMonitor::runningChanged, this, [this](bool running) {
        // Starting only clears what the previous watch found. The panels stay grey until the first
        // answer's stateReceived ungreys them.
        if (running) {
            m_signalWatch->ShowWatchStarted();
            return;
        }
        // Whatever stopped it (the button, a service action, hiding the window), what is shown
        // is the last state seen, not the controller's now.
        m_signalWatch->ShowWatchStopped();
        ShowStateStale(true);
    });
    connect(m_monitor.get(), &StateMonitor::controllerSilent, this, [this] {
        SetStatusLine(kNoAnswerText);
        ShowStateStale(true);
    });
    connect(m_monitor.get(), &StateMonitor::controllerAnswered, this, [this] {
        // The status line is cleared only while it still says "ДК не отвечает". A transfer's or
        // the slow-link message standing there stays.
        if (m_statusLine->text() == kNoAnswerText)
            SetStatusLine({});
    });
    // Late answers are still answers: the view stays live and says why it updates slowly.
    connect(m_monitor.get(), &StateMonitor::linkSlowChanged, this, [this](bool slow) {
        if (slow)
            SetStatusLine(kSlowLinkText);
        else if (m_statusLine->text() == kSlowLinkText)
            SetStatusLine({});
    });
    // The service tabs were built on the context's transport in the constructor; this moves them
    // onto the same link as the rest of the window.
    m_service->setLink(link);
}

QWidget* TForm10::BuildStateTab()
{
    auto* tab = Named(new QWidget, "TabSheet1");
    m_watch = Named(new QToolButton, "SpeedButtonWatch");
    m_watch->setText(QStringLiteral("Следить"));
    m_watch->setCheckable(true);
    // A pressed "Следить" must be seen at a glance: it means the controller is being polled.
    m_watch->setStyleSheet(
        QStringLiteral("QToolButton:checked { background-color: palette(highlight);"
                       " color: palette(highlighted-text); }"));
    m_watch->setMinimumWidth(90);
    connect(m_watch, &QToolButton::clicked, this,
            [this](bool pressed) { SpeedButtonWatchClick(pressed); });
    auto* heading = new QLabel(QStringLiteral("Состояние выходов"));
    heading->setFont(PixelFont(font(), 19, true));
    auto* toolBar = new QHBoxLayout;
    toolBar->addWidget(m_watch);
    toolBar->addSpacing(40);
    toolBar->addWidget(heading);
    toolBar->addStretch();

    m_statePanel = Panel("PanelState");
    m_programPanel = Panel("PanelProgram");
    m_phasePanel = Panel("PanelPhase");
    m_programPhasePanel = Panel("PanelProgramPhase");
    m_specProgramPanel = Panel("PanelSpecProgram");
    m_sourcePanel = Panel("PanelSource");
    m_ringPanel = Panel("PanelRing");
    m_ringPanel->setMinimumWidth(40);
    m_ringSlider = Named(new QSlider(Qt::Horizontal), "TrackBarRing");
    // setRange clamps the slider's default value of 0 up to 1, which emits valueChanged. The
    // handler is connected only afterwards, so TrackBarRingChange, which needs m_monitor, is not
    // reached before setCommandLink creates it.
    m_ringSlider->setRange(1, 4);
    m_ringSlider->setPageStep(1);
    m_ringSlider->setTickPosition(QSlider::TicksBelow);
    connect(m_ringSlider, &QSlider::valueChanged, this,
            [this](int position) { TrackBarRingChange(position); });
    auto* ringRow = new QHBoxLayout;
    ringRow->addWidget(m_ringSlider, 1);
    ringRow->addWidget(m_ringPanel);

    auto* panels = new QFormLayout;
    const QFont labelFont = PixelFont(font(), 16, true);
    // The field is generic because "Кольцо" passes a layout rather than a widget, and
    // QFormLayout::addRow has an overload for each.
    const auto addRow = [&](const QString& text, auto* field) {
        auto* label = new QLabel(text);
        label->setFont(labelFont);
        panels->addRow(label, field);
    };
    addRow(QStringLiteral("Состояние"), m_statePanel);
    addRow(QStringLiteral("Программа"), m_programPanel);
    addRow(QStringLiteral("Фаза"), m_phasePanel);
    addRow(QStringLiteral("№ фазы программы"), m_programPhasePanel);
    addRow(QStringLiteral("Спец. программа"), m_specProgramPanel);
    addRow(QStringLiteral("Источник"), m_sourcePanel);
    addRow(QStringLiteral("Кольцо"), ringRow);

    auto* columns = new QGridLayout;
    const char* headings[] = {"КРАСНАЯ", "ЖЕЛТАЯ", "ЗЕЛЕНАЯ"};
    const char* names[] = {"MemoRed", "MemoYellow", "MemoGreen"};
    // ShowOutputs fills m_columns[c] from state::kChannelKeys[c], so the heading order here must
    // agree with that key order.
    for (int c = 0; c < 3; ++c) {
        auto* title = new QLabel(QString::fromUtf8(headings[c]));
        title->setFont(labelFont);
        title->setAlignment(Qt::AlignCenter);
        m_columns[c] = Named(BuildOutputColumn(), names[c]);
        columns->addWidget(title, 0, c);
        columns->addWidget(m_columns[c], 1, c);
    }
    // One scroll bar moves the three columns together, line by line, until the last output
    // shown is the last line; the columns' own scroll bars are hidden and follow it, and their
    // range changes (new text, a resize) fit it again.
    m_outputsScroll = Named(new QScrollBar(Qt::Vertical), "ScrollBarOutputs");
    // The range starts empty; FitOutputsScroll sets it once a column has a size and the project's
    // output count is known.
    m_outputsScroll->setRange(0, 0);
    connect(m_outputsScroll, &QScrollBar::valueChanged, this, &TForm10::ScrollOutputs);
    // Qt allows connecting rangeChanged(int, int) to a slot that takes no arguments; the two
    // values are dropped.
    for (auto* column : m_columns)
        connect(column->verticalScrollBar(), &QScrollBar::rangeChanged, this,
                &TForm10::FitOutputsScroll);
    columns->addWidget(m_outputsScroll, 1, 3);

    auto* body = new QHBoxLayout;
    body->addLayout(panels);
    body->addSpacing(12);
    body->addLayout(columns, 1);
    // The panel is given the project store, which it compares polls against, and the dialogs it
    // uses to ask where a record is saved.
    m_signalWatch = Named(new SignalWatchPanel(m_context.document.store(), m_context.dialogs),
                          "PanelSignalWatch");
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(toolBar);
    layout->addLayout(body, 1);
    layout->addWidget(m_signalWatch);
    return tab;
}

QPlainTextEdit* TForm10::BuildOutputColumn()
{
    auto* column = new QPlainTextEdit;
    column->setReadOnly(true);
    column->setEnabled(false);
    // Disabled so that nobody edits it, yet it must read as clearly as an enabled one.
    QPalette palette = column->palette();
    palette.setColor(QPalette::Disabled, QPalette::Base,
                     palette.color(QPalette::Active, QPalette::Base));
    column->setPalette(palette);
    ShowColumnStale(column, false);
    column->setLineWrapMode(QPlainTextEdit::NoWrap);
    column->setFont(PixelFont(font(), 19, false));
    // The column's own bar stays hidden because the shared m_outputsScroll drives its position
    // through ScrollOutputs.
    column->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->setMinimumWidth(90);
    return column;
}

QWidget* TForm10::BuildTransferTab()
{
    auto* tab = Named(new QWidget, "TabSheet2");
    const QFont buttonFont = PixelFont(font(), 13, true);
    m_uploadButton = Named(new QPushButton(kUploadCaption), "Button3");
    m_downloadButton = Named(new QPushButton(kDownloadCaption), "Button2");
    m_compareButton = Named(new QPushButton(kCompareCaption), "ButtonCompare");
    for (auto* button : {m_uploadButton, m_downloadButton, m_compareButton}) {
        button->setFont(buttonFont);
        button->setMinimumSize(240, 40);
    }
    connect(m_uploadButton, &QPushButton::clicked, this, [this] { Button3Click(); });
    connect(m_downloadButton, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(m_compareButton, &QPushButton::clicked, this, [this] { ButtonCompareClick(); });
    // The differences window is a child of this window, so it is deleted with it, yet Qt::Window
    // makes it a separate top-level window beside it.
    m_differences = new DifferencesWindow(this);
    m_differences->setWindowFlag(Qt::Window);

    // Over UDP a load is always read back; over the serial link that doubles its time, so there
    // the user may leave it out (ticked by default, since a late answer can otherwise pass a
    // packet that was not written), a choice kept while the window lives.
    m_verifyBox =
        Named(new QCheckBox(QStringLiteral("Проверять загрузку чтением из ДК")), "CheckBoxVerify");
    // The tick is stored only on a serial link, because over UDP ShowVerifyChoice forces it on and
    // that forced tick must not overwrite the user's choice. Example: the user unticks on serial,
    // so m_verifyOverSerial is false; on UDP the box shows ticked; back on serial it shows
    // unticked again.
    connect(m_verifyBox, &QCheckBox::toggled, this, [this](bool checked) {
        if (!m_context.transport.activeLinkIsUdp())
            m_verifyOverSerial = checked;
    });

    m_transferStatus = Named(new QLabel(QStringLiteral("   ")), "LabelStatus");
    m_progress = Named(new QProgressBar, "ProgressBar1");
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    // The two logs tell what happened on a failed load; they open under "Подробности".
    m_statusLog = Named(new QPlainTextEdit, "MemoStatus");
    m_packetLog = Named(new QPlainTextEdit, "MemoConsole");
    // Past kPacketLogLines, the oldest lines are dropped as new ones come in, so a long load keeps
    // only its latest part.
    m_packetLog->setMaximumBlockCount(kPacketLogLines);
    auto* details = Named(new QWidget, "PanelDetails");
    auto* detailsLayout = new QGridLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addWidget(new QLabel(QStringLiteral("Статус выполнения ")), 0, 0);
    detailsLayout->addWidget(new QLabel(QStringLiteral("Консоль")), 0, 1);
    for (auto* log : {m_statusLog, m_packetLog}) {
        log->setReadOnly(true);
        log->setLineWrapMode(QPlainTextEdit::NoWrap);
    }
    detailsLayout->addWidget(m_statusLog, 1, 0);
    detailsLayout->addWidget(m_packetLog, 1, 1);
    details->setVisible(false);
    auto* detailsButton = Named(new QToolButton, "ToolButtonDetails");
    detailsButton->setText(QStringLiteral("Подробности"));
    detailsButton->setCheckable(true);
    detailsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    detailsButton->setArrowType(Qt::RightArrow);
    detailsButton->setAutoRaise(true);
    // The lambda captures the two widgets rather than this; the button's arrow points down while
    // the logs are open.
    connect(detailsButton, &QToolButton::toggled, this, [details, detailsButton](bool open) {
        details->setVisible(open);
        detailsButton->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_uploadButton);
    buttons->addWidget(m_downloadButton);
    buttons->addWidget(m_compareButton);
    buttons->addWidget(m_verifyBox);
    auto* progress = new QVBoxLayout;
    progress->addWidget(m_transferStatus);
    progress->addWidget(m_progress);
    auto* top = new QHBoxLayout;
    top->addLayout(buttons);
    top->addSpacing(16);
    top->addLayout(progress, 1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(top);
    layout->addWidget(detailsButton, 0, Qt::AlignLeft);
    layout->addWidget(details, 1);
    layout->addStretch();
    return tab;
}

// --- Window frame ----------------------------------------------------------------------

void TForm10::SetStatusLine(const QString& text)
{
    m_statusLine->setText(text);
}

void TForm10::CloseSerialPort()
{
    m_link->CloseSerialPort();
}

void TForm10::StopMonitor()
{
    // Stop alone would leave the button pressed; unchecking it keeps "Следить" in step with the
    // monitor. setChecked does not emit clicked, so this does not call SpeedButtonWatchClick
    // again.
    m_monitor->Stop();
    m_watch->setChecked(false);
}

void TForm10::ButtonOkClick()
{
    // OK closes the port and stops polling before hiding. The hide that follows then finds both
    // already stopped and ends the journal reading as well.
    CloseSerialPort();
    StopMonitor();
    hide();
}

void TForm10::showEvent(QShowEvent* event)
{
    // Each showing refreshes the ring box from the slider and the check box from whichever link is
    // active at that moment.
    m_ringPanel->setText(QString::number(m_ringSlider->value()));
    ShowVerifyChoice();
    EditorWindow::showEvent(event);
}

void TForm10::hideEvent(QHideEvent* event)
{
    // The port closes, so polling and a journal reading end too; "Следить" keeps its state until
    // it is pressed again. A minimized window keeps all of them: its transfer, its polling and
    // its reading go on.
    if (IsRealHide(event)) {
        CloseSerialPort();
        m_monitor->Stop();
        m_service->journal.Stop();
    }
    EditorWindow::hideEvent(event);
}

void TForm10::closeEvent(QCloseEvent* event)
{
    // Unlike a hide, closing also releases "Следить".
    CloseSerialPort();
    StopMonitor();
    EditorWindow::closeEvent(event);
}

// --- Tab "Состояние" -------------------------------------------------------------------

void TForm10::SpeedButtonWatchClick(bool pressed)
{
    // The pressed state comes from the click itself, so polling runs exactly while the user holds
    // the button down.
    if (pressed)
        m_monitor->Start();
    else
        m_monitor->Stop();
}

void TForm10::TrackBarRingChange(int position)
{
    m_monitor->setRing(position);
    m_ringPanel->setText(QString::number(position));
}

void TForm10::ShowState()
{
    // Each panel's text is derived from the monitor's latest answer map by
    // state::PanelsFromAnswer.
    const auto panels = state::PanelsFromAnswer(m_monitor->answerMap());
    m_statePanel->setText(QString::fromStdString(panels.state));
    m_programPanel->setText(QString::fromStdString(panels.program));
    m_phasePanel->setText(QString::fromStdString(panels.phase));
    m_programPhasePanel->setText(QString::fromStdString(panels.programPhase));
    m_specProgramPanel->setText(QString::fromStdString(panels.specProgram));
    m_sourcePanel->setText(QString::fromStdString(panels.source));
}

void TForm10::ShowStateStale(bool stale)
{
    // Greyed rather than emptied: the last state known stays readable, yet it no longer passes
    // for the controller's state now.
    for (QLabel* panel : {m_statePanel, m_programPanel, m_phasePanel, m_programPhasePanel,
                          m_specProgramPanel, m_sourcePanel})
        panel->setEnabled(!stale);
    for (auto* column : m_columns)
        ShowColumnStale(column, stale);
}

void TForm10::ShowOutputs()
{
    const int outputs = OutputGroupCount(m_context.document.store().current().project);
    for (int c = 0; c < 3; ++c) {
        // If OutputColumnLines yields no lines for a channel, that column keeps its previous text.
        // The scroll bar is refitted afterwards in every case, since the project's output count
        // may have changed.
        const auto value = m_monitor->answerMap().value(state::kChannelKeys[c]);
        const auto lines = state::OutputColumnLines(value, outputs);
        if (!lines)
            continue;
        QStringList text;
        for (const auto& line : *lines)
            text << QString::fromStdString(line);
        m_columns[c]->setPlainText(text.join(QLatin1Char('\n')));
    }
    FitOutputsScroll();
}

void TForm10::FitOutputsScroll()
{
    // The three columns share font and size: a page is the whole lines one of them shows.
    const auto* column = m_columns[0];
    // Example: a viewport 400 pixels tall with a document margin of 4 and a line spacing of 24
    // gives (400 - 8) / 24 = 16 lines per page. Both max calls keep the divisor and the page at
    // least 1.
    const int lineHeight = column->fontMetrics().lineSpacing();
    const int pageLines =
        std::max(1, (column->viewport()->height() - 2 * int(column->document()->documentMargin()))
                        / std::max(lineHeight, 1));
    const int outputs = OutputGroupCount(m_context.document.store().current().project);
    m_outputsScroll->setPageStep(pageLines);
    // With 24 outputs and a page of 16, the range is 0..8, so at 8 the last output fills the last
    // line. With 10 outputs it is 0..0.
    m_outputsScroll->setRange(0, std::max(0, outputs - pageLines));
    // Reapplying the current value, which setRange may have just clamped, realigns the columns'
    // own bars after their ranges changed.
    ScrollOutputs(m_outputsScroll->value());
}

void TForm10::ScrollOutputs(int line)
{
    for (auto* column : m_columns)
        column->verticalScrollBar()->setValue(line);
}

// --- Tab "Загрузка/Выгрузка" -----------------------------------------------------------

void TForm10::ShowVerifyChoice()
{
    // The check box is only enabled on a serial link; over UDP it is ticked and greyed. On a
    // serial link it shows the stored choice.
    const bool udp = m_context.transport.activeLinkIsUdp();
    m_verifyBox->setEnabled(!udp);
    m_verifyBox->setChecked(udp || m_verifyOverSerial);
    m_verifyBox->setToolTip(udp ? QStringLiteral("По UDP загрузка проверяется всегда")
                                : QStringLiteral("По последовательному порту проверка удваивает "
                                                 "время загрузки; без неё ошибка связи может "
                                                 "остаться незамеченной"));
}

void TForm10::StartFreshRun()
{
    // What an earlier run or service action left must not pass for this run's result.
    m_statusLog->clear();
    // Every log, the progress bar, the transfer label and the status line are emptied, so nothing
    // from a previous run remains on screen.
    m_packetLog->clear();
    m_transferStatus->clear();
    m_progress->setValue(0);
    SetStatusLine({});
}

void TForm10::Button3Click()
{
    // A press while the load runs cancels it: its log stays.
    if (!m_transfer->uploadRunning())
        StartFreshRun();
    // The box is first brought in line with the link active now; only then is its tick read into
    // setVerifyLoad.
    ShowVerifyChoice();
    m_transfer->setVerifyLoad(m_context.transport.activeLinkIsUdp() || m_verifyBox->isChecked());
    m_transfer->UploadProject();
}

void TForm10::Button2Click()
{
    // A press while the read-back runs cancels it; only a new read-back replaces the project.
    if (!m_transfer->downloadRunning() && !m_context.document.MayReplaceProject())
        return;
    if (!m_transfer->downloadRunning())
        StartFreshRun();
    std::optional<int> ringsRead;
    // The read-back runs inside RecordEdit under "Выгрузка из ДК", so the project change it makes
    // is recorded as one named edit.
    m_context.document.RecordEdit(QStringLiteral("Выгрузка из ДК"),
                                  [&] { ringsRead = m_transfer->DownloadProject(); });
    // Without a value, nothing is announced. With one, a ring count above 0 also announces that
    // the current ring was replaced, and every count announces the edit.
    if (!ringsRead)
        return;
    if (*ringsRead > 0)
        m_context.document.announceCurrentRingReplaced();
    m_context.document.announceEdited();
}

void TForm10::ButtonCompareClick()
{
    // If Compare returns no value, the window is left unchanged. An empty list hides an earlier
    // differences window before the match message is shown.
    const auto differences = m_comparison->Compare(m_context.document.store());
    if (!differences)
        return;
    if (differences->empty()) {
        m_differences->hide();
        m_context.dialogs.message(this, QMessageBox::Information, kCompareCaption,
                                  QStringLiteral("Проект в ДК совпадает с проектом."),
                                  QMessageBox::Ok);
        return;
    }
    m_differences->ShowDifferences(*differences);
}

void TForm10::AddStatusLine(const QString& line)
{
    m_statusLog->appendPlainText(line);
}

void TForm10::ClearStatusLog()
{
    m_statusLog->clear();
}

void TForm10::AddPacketLine(const QString& line)
{
    m_packetLog->appendPlainText(line);
}

void TForm10::SetProgress(int percent)
{
    m_progress->setValue(percent);
}

void TForm10::SetStatusText(const QString& text)
{
    m_transferStatus->setText(text);
}

void TForm10::RunningChanged()
{
    // Example: during an upload, the upload button reads "ОТМЕНА!!!" and stays enabled so the
    // upload can be cancelled, while the other two are disabled. Once the transfer is ending, all
    // three are disabled.
    const bool uploading = m_transfer->uploadRunning();
    const bool downloading = m_transfer->downloadRunning();
    const bool comparing = m_comparison->running();
    m_uploadButton->setText(uploading ? kCancelCaption : kUploadCaption);
    m_downloadButton->setText(downloading ? kCancelCaption : kDownloadCaption);
    m_compareButton->setText(comparing ? kCancelCaption : kCompareCaption);
    // While a cancelled transfer ends, no button may start another one.
    const bool ending = m_transfer->ending() || m_comparison->ending();
    m_uploadButton->setEnabled(!downloading && !comparing && !ending);
    m_downloadButton->setEnabled(!uploading && !comparing && !ending);
    m_compareButton->setEnabled(!uploading && !downloading && !ending);
}

void TForm10::Notify(TransferNotice notice, const QString& caption, const QString& text)
{
    // Done and Failure only open a message box, with the information and the critical icon
    // respectively.
    switch (notice) {
    case TransferNotice::Done:
        m_context.dialogs.message(this, QMessageBox::Information, caption, text, QMessageBox::Ok);
        break;
    case TransferNotice::Failure:
        m_context.dialogs.message(this, QMessageBox::Critical, caption, text, QMessageBox::Ok);
        break;
    case TransferNotice::Refused:
        // The window tells the refusal too, so that it does not look like an earlier success.
        AddStatusLine(caption + QLatin1Char(' ') + text);
        // The status line gets the caption followed by only the first line of the text; the status
        // log gets the whole text.
        SetStatusLine(caption + QLatin1Char(' ') + text.section(QLatin1Char('\n'), 0, 0));
        // Nothing was sent whatever the answer: one button, so that no answer seems to choose.
        m_context.dialogs.message(this, QMessageBox::Warning, caption, text, QMessageBox::Ok);
        break;
    }
}

bool TForm10::Confirm(const QString& caption, const QString& text)
{
    // Only a Yes answer returns true; No, or any other result of the dialog, returns false.
    return m_context.dialogs.message(this, QMessageBox::Question, caption, text,
                                     QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool TForm10::AskLoadOneRing(const QString& caption, const QString& text)
{
    // Both questions a transfer asks are the same plain yes/no confirmation.
    return Confirm(caption, text);
}

bool TForm10::AskLoadWithWarnings(const QString& caption, const QString& text)
{
    return Confirm(caption, text);
}
