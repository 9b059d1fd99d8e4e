/*
 * The main window of the project editor. Its menus and tool bars open the parameter windows, step
 * through programs and rings, add and remove phases and zoom, and its scrolled client area holds
 * the phase diagram and the diagram's two floating panels. Most changes end in RefreshMainWindow,
 * which hides panels that belong to a program no longer shown, redraws the diagram and refills the
 * tool bars; the diagram's redrawn signal then refreshes the phase number and type. File commands
 * go through SaveChangesFirst, and undo, redo and closing also ask before edits held in open
 * editor windows are dropped.
 */
#include "editor/Unit1.h"

// lib
#include "Version.h"
#include "common/Dialogs.h"
#include "common/EditorWindow.h"
#include "common/ReportActions.h"
#include "common/Widgets.h"
#include "controller/CommandTransport.h"
#include "editor/DirectionPanel.h"
#include "editor/EditMenu.h"
#include "editor/PhaseEdit.h"
#include "editor/PhaseEditPanel.h"
#include "editor/Progutil.h"
#include "editor/Takts.h"
#include "model/Programs.h"
#include "model/ProjectDocument.h"
#include "model/ProjectFile.h"
#include "params/TemplateCheckPrompt.h"

// Qt
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// The pattern lists both cases of the extension.
const QString kFileFilter = QStringLiteral("Проекты VIRM (*.virm *.VIRM)");
// Older projects may carry other extensions: they must still be found.
const QString kOpenFileFilter = kFileFilter + QStringLiteral(";;Все файлы (*)");
// The suffix the open dialog lists, so that a file saved without one can be found again.
const QString kDefaultSuffix = QStringLiteral("virm");

QString PhaseTypeText(std::uint8_t type)
{
    // A type byte outside the text table gives an empty string, so the tool bar shows a blank
    // type.
    return type < kPhaseTypeTexts.size() ? QString::fromUtf8(kPhaseTypeTexts[type]) : QString();
}

QLabel* AddValuePanel(QToolBar* bar, const char* objectName, int width)
{
    auto* panel = new QLabel(bar);
    panel->setObjectName(QString::fromLatin1(objectName));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(width);
    panel->setAlignment(Qt::AlignCenter);
    bar->addWidget(panel);
    return panel;
}

} // namespace

TForm1::TForm1(AppContext& context, WindowList& windows)
    : m_context(context),
      m_windows(windows)
{
    setObjectName(QStringLiteral("Form1"));
    resize(803, 508 + 100);
    setStyleSheet(
        QStringLiteral("TForm1 { background: #87ceeb; } QToolBar { background: #ccffcc; }"));

    BuildMenus();
    BuildToolBars();

    // The client area creates m_phaseDiagram, which the constructor connects to further down.
    BuildClientArea();

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(status);

    connect(&m_context.transport, &CommandTransport::linkError, this,
            [this](const QString& caption, const QString& text) {
                m_context.dialogs.message(this, QMessageBox::Critical, caption, text,
                                          QMessageBox::Ok);
            });

    SetTitle();
    // The phase panels follow every redraw: a program, ring or project change can leave the
    // current phase beyond the program, and the redraw then makes phase 1 current.
    connect(m_phaseDiagram, &TPhaseDiagram::redrawn, this, &TForm1::RefreshPhaseInfo);
    connect(m_phaseDiagram, &TPhaseDiagram::phaseClicked, this, &TForm1::DiagramPhaseClick);
    connect(m_phaseDiagram, &TPhaseDiagram::barClicked, this, &TForm1::DiagramBarClick);
    connect(m_phaseDiagram, &TPhaseDiagram::directionClicked, this, &TForm1::DiagramDirectionClick);
    // Runs after the diagram's signals are connected, so this first redraw also fills the phase
    // number and type.
    RefreshMainWindow();

    connect(&m_context.document, &ProjectDocument::refreshRequested, this,
            &TForm1::RefreshMainWindow);
    // An undo back to the saved state makes the project clean only after the step was applied.
    connect(&m_context.document.history(), &QUndoStack::cleanChanged, this, &TForm1::ShowModified);
    // The document is handed SaveChangesFirst as its question, so the same save offer as in the
    // file menu applies there.
    m_context.document.setReplaceQuestion([this] { return SaveChangesFirst(); });
}

void TForm1::ShowLinkNotice(const QString& text)
{
    auto* label = new QLabel(text, statusBar());
    label->setObjectName(QStringLiteral("LabelUdpStatus"));
    // Stretch 1 lets the notice take the free width of the status bar.
    statusBar()->addWidget(label, 1);
}

void TForm1::BuildClientArea()
{
    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setStyleSheet(
        QStringLiteral("QScrollArea#ScrollBox1, QScrollArea#ScrollBox1 > QWidget > QWidget"
                       " { background: #008080; }"));
    auto* area = new QWidget;
    area->setObjectName(QStringLiteral("ClientArea"));
    m_scrollBox->setWidget(area);
    // Resizable so that the client area fills the view when it is smaller; FitClientArea's minimum
    // size makes it larger, and then the scroll bars appear.
    m_scrollBox->setWidgetResizable(true);
    setCentralWidget(m_scrollBox);

    auto& store = m_context.document.store();
    m_phaseDiagram = new TPhaseDiagram(store, m_diagram, area);
    m_panelEdit = new PhaseEditPanel(m_context.document, m_context.dialogs, m_diagram, area);
    m_panelNapr = new DirectionPanel(m_context.document, m_diagram, area);
    connect(m_panelEdit, &PhaseEditPanel::stored, this, &TForm1::RefreshMainWindow);
    // A type change only needs the diagram redrawn, while a phase edit also changes the cycle
    // length shown on the tool bar, so it refreshes the whole window.
    connect(m_panelNapr, &DirectionPanel::stored, m_phaseDiagram, &TPhaseDiagram::Redraw);
    // With the filter installed, every move, resize, show and hide of these three children refits
    // the client area.
    for (QWidget* child : {static_cast<QWidget*>(m_phaseDiagram),
                           static_cast<QWidget*>(m_panelEdit), static_cast<QWidget*>(m_panelNapr)})
        child->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        FitClientArea();
        break;
    default:
        break;
    }
    // The base result is returned, so the filter never consumes an event.
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::FitClientArea()
{
    QRect used = m_phaseDiagram->geometry();
    // Hidden panels are left out, so closing one lets the scroll range shrink back to the diagram.
    for (QWidget* panel : {static_cast<QWidget*>(m_panelEdit), static_cast<QWidget*>(m_panelNapr)})
        if (!panel->isHidden())
            used |= panel->geometry();
    // A rectangle's right and bottom are its last pixel, so one is added: a diagram at 0,0 that is
    // 800 wide has a right of 799 and needs a minimum width of 800.
    clientArea()->setMinimumSize(std::min(used.right() + 1, QWIDGETSIZE_MAX),
                                 std::min(used.bottom() + 1, QWIDGETSIZE_MAX));
}

QWidget* TForm1::clientArea() const
{
    return m_scrollBox->widget();
}

QString TForm1::ProjectFileFilter()
{
    return kFileFilter;
}

void TForm1::BuildMenus()
{
    // Each handler is wrapped in a lambda, which also lets handlers with a return value, such as
    // SaveClick, be connected.
    auto addAction = [this](QMenu* menu, const char* objectName, const QString& text,
                            auto handler) {
        auto* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(objectName));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    auto* file = menuBar()->addMenu(QStringLiteral("Файл"));
    addAction(file, "N12", QStringLiteral("Новый"), [this] { N12Click(); });
    addAction(file, "N16", QStringLiteral("Открыть проект"), [this] { N16Click(); });
    addAction(file, "NSave", QStringLiteral("Сохранить"), [this] {
        SaveClick();
    })->setShortcut(QKeySequence::Save);
    addAction(file, "N17", QStringLiteral("Сохранить проект"), [this] { N17Click(); });
    file->addSeparator();
    addAction(file, "NExportText", QStringLiteral("Экспорт в JSON..."),
              [this] { ExportTextClick(); });
    addAction(file, "NImportText", QStringLiteral("Импорт из JSON..."),
              [this] { ImportTextClick(); });
    auto* report = new ReportActions(m_context, this);
    addAction(file, "PrintReport", QStringLiteral("Печать…"), [report] { report->Print(); });
    addAction(file, "ExportReportPdf", QStringLiteral("Экспорт в PDF…"),
              [report] { report->ExportPdf(); });
    // Undo and redo first ask MayDiscardOpenEdits, passing the noun of their command.
    AddEditMenu(*this, m_context.document.history(),
                [this](const QString& command) { return MayDiscardOpenEdits(command); });

    auto* params = menuBar()->addMenu(QStringLiteral("Параметры"));
    // The other windows are created after this one; the handlers look them up when triggered.
    // A window already open with unsaved edits is only brought to the front, edits and all.
    const auto opens = [this](WindowList::Window which) {
        return [this, which] { m_windows.window(which)->OpenKeepingEdits(); };
    };
    using Window = WindowList::Window;
    addAction(params, "N3", QStringLiteral("Настройки"), opens(Window::Settings));
    addAction(params, "N18", QStringLiteral("Направления"), opens(Window::Directions));
    addAction(params, "N9", QStringLiteral("Безопасность"), opens(Window::Safety));
    addAction(params, "NSafetyCheck", QStringLiteral("Проверка безопасности"),
              opens(Window::SafetyCheck));
    addAction(params, "N4", QStringLiteral("Фазы"), opens(Window::Templates));
    addAction(params, "N5", QStringLiteral("Cуточные планы"), opens(Window::DayPlans));
    addAction(params, "N6", QStringLiteral("Недельные планы"), opens(Window::WeekPlans));
    addAction(params, "N7", QStringLiteral("Годовой план"), opens(Window::YearPlan));
    addAction(params, "N21", QStringLiteral("ДК"), opens(Window::Controller));

    auto* help = menuBar()->addMenu(QStringLiteral("Помощь"));
    addAction(help, "N11", QStringLiteral("О программе"), opens(Window::About));
    addAction(help, "N22", QStringLiteral("Консоль"), opens(Window::Console));
}

void TForm1::BuildToolBars()
{
    auto makeBar = [this](const char* objectName) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QString::fromLatin1(objectName));
        bar->setMovable(false);
        addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };

    auto* editors = makeBar("ToolBar3");
    using Window = WindowList::Window;
    struct EditorButton {
        const char* objectName;
        QString text;
        Window window;
    };
    const EditorButton editorButtons[] = {
        {"BitBtn5", QStringLiteral("Настройки"), Window::Settings},
        {"BitBtn6", QStringLiteral("Направления"), Window::Directions},
        {"BitBtn7", QStringLiteral("Безопасность"), Window::Safety},
        {"BitBtnSafetyCheck", QStringLiteral("Проверка"), Window::SafetyCheck},
        {"BitBtn12", QStringLiteral("Шаблоны фаз"), Window::Templates},
        {"BitBtn8", QStringLiteral("Сут. планы"), Window::DayPlans},
        {"BitBtn9", QStringLiteral("Нед. планы"), Window::WeekPlans},
        {"BitBtn10", QStringLiteral("Год. план"), Window::YearPlan},
        {"BitBtn11", QStringLiteral("ДК"), Window::Controller},
    };
    for (const auto& [objectName, text, window] : editorButtons) {
        auto* button = AddToolButton(editors, objectName, text);
        // Unlike the menu actions, these buttons also hide every other editor window that holds no
        // unsaved edits.
        connect(button, &QToolButton::clicked, this,
                [this, window] { OpenEditorExclusively(m_windows.window(window)); });
    }

    addToolBarBreak();
    auto* program = makeBar("ToolBar1");
    connect(AddToolButton(program, "BitBtn1", QStringLiteral("+"), QStringLiteral("Добавить фазу")),
            &QToolButton::clicked, this, &TForm1::BitBtn1Click);
    connect(AddToolButton(program, "BitBtn2", QStringLiteral("-"),
                          QStringLiteral("Уменьшить кол-во фаз")),
            &QToolButton::clicked, this, &TForm1::BitBtn2Click);
    connect(AddToolButton(program, "BitBtn3", QStringLiteral("Крупнее"),
                          QStringLiteral("Увеличить масштаб")),
            &QToolButton::clicked, this, &TForm1::BitBtn3Click);
    connect(AddToolButton(program, "BitBtn4", QStringLiteral("Мельче"),
                          QStringLiteral("Уменьшить масштаб")),
            &QToolButton::clicked, this, &TForm1::BitBtn4Click);
    program->addSeparator();
    program->addWidget(new QLabel(QStringLiteral(" Программа "), program));
    connect(AddToolButton(program, "Button7", QStringLiteral("<"),
                          QStringLiteral("Предыдущая программа")),
            &QToolButton::clicked, this, &TForm1::Button7Click);
    m_programList = new QComboBox(program);
    m_programList->setObjectName(QStringLiteral("ComboBoxProgs"));
    m_programList->setToolTip(QStringLiteral("Перейти на программу"));
    // Item index p - 1 is program p, which matches the store's 0-based selected program.
    for (int p = 1; p <= layout::kMaxPrograms; ++p)
        m_programList->addItem(QString::number(p));
    program->addWidget(m_programList);
    // activated is emitted only on a user's choice, so setting the index in RefreshMainWindow does
    // not select a program a second time.
    connect(m_programList, &QComboBox::activated, this, &TForm1::ComboBoxProgsChange);
    connect(AddToolButton(program, "Button6", QStringLiteral(">"),
                          QStringLiteral("Следующая программа")),
            &QToolButton::clicked, this, &TForm1::Button6Click);

    addToolBarBreak();
    auto* ring = makeBar("ToolBar2");
    ring->addWidget(new QLabel(QStringLiteral(" Кольцо "), ring));
    m_ringList = new QComboBox(ring);
    m_ringList->setObjectName(QStringLiteral("ComboBox2"));
    m_ringList->setToolTip(QStringLiteral("Текущее кольцо"));
    ring->addWidget(m_ringList);
    connect(m_ringList, &QComboBox::activated, this, &TForm1::ComboBox2Change);
    // The same hint explains the phase number, its label and the type label.
    const QString phaseHint = QStringLiteral("Порядковый номер фазы в проекте");
    auto* phaseLabel = new QLabel(QStringLiteral("  № Фазы "), ring);
    phaseLabel->setToolTip(phaseHint);
    ring->addWidget(phaseLabel);
    m_phaseNumber = AddValuePanel(ring, "Panel5", 40);
    m_phaseNumber->setToolTip(phaseHint);
    auto* typeLabel = new QLabel(QStringLiteral("  Тип "), ring);
    typeLabel->setToolTip(phaseHint);
    ring->addWidget(typeLabel);
    m_phaseType = AddValuePanel(ring, "Panel6", 130);
    ring->addWidget(new QLabel(QStringLiteral("  Длит. цикла "), ring));
    m_cycleLength = AddValuePanel(ring, "Panel3", 70);
}

void TForm1::SetTitle()
{
    // "[*]" shows as "*" while the project holds unsaved changes.
    setWindowTitle(QStringLiteral("Конфигуратор ВИРМ   v.%1.%2.%3 %4[*]")
                       .arg(configvirm::kVersionMajor)
                       .arg(configvirm::kVersionMinor)
                       .arg(configvirm::kVersionRelease)
                       .arg(QString::fromStdString(m_context.document.store().fileName())));
    ShowModified();
}

void TForm1::ShowModified()
{
    setWindowModified(m_context.document.store().modified());
}

void TForm1::ClosePanelsOfAnotherProgram()
{
    const auto& store = m_context.document.store();
    // A change of either the store's generation or its selected program hides both panels; an
    // unchanged pair leaves them as they are.
    const PanelsShown shown{store.generation(), store.selectedProgram()};
    if (shown == m_panelsShown)
        return;
    m_panelsShown = shown;
    // Hiding a shown panel sends a Hide event through the filter, so the client area shrinks back.
    m_panelEdit->hide();
    m_panelNapr->hide();
}

void TForm1::RefreshMainWindow()
{
    auto& store = m_context.document.store();
    ClosePanelsOfAnotherProgram();
    ShowModified();
    m_phaseDiagram->Redraw();
    m_cycleLength->setText(QStringLiteral("%1 c").arg(
        CycleLength(store.current().project, store.selectedProgramBytes())));

    // Signals are blocked while the lists are set, so this refresh starts no selection of its own.
    const QSignalBlocker programBlocker(m_programList);
    m_programList->setCurrentIndex(store.selectedProgram());

    const QSignalBlocker ringBlocker(m_ringList);
    // The ring list is refilled on every refresh, since the store's ring count can change from one
    // refresh to the next.
    m_ringList->clear();
    for (int r = 1; r <= store.ringCount(); ++r)
        m_ringList->addItem(QString::number(r));
    m_ringList->setCurrentIndex(store.currentRing());
}

void TForm1::RefreshPhaseInfo()
{
    const auto& store = m_context.document.store();
    // Clamped to 0 through kMaxPhases - 1, so that any phase value still reads a record within the
    // program bytes.
    const int phase = std::clamp(m_diagram.currentPhase, 0, layout::kMaxPhases - 1);
    m_phaseNumber->setText(QString::number(phase + 1));
    const auto record = PhaseRecord(store.selectedProgramBytes(), phase);
    m_phaseType->setText(PhaseTypeText(record[layout::phase::kType]));
}

bool TForm1::SaveChangesFirst()
{
    if (!m_context.document.store().modified())
        return true;
    switch (AskToSave()) {
    case QMessageBox::Yes:
        // Yes goes on only when the save really happened; a cancelled file dialog or a failed
        // write answers false.
        return N17Click() == SaveOutcome::Saved;
    case QMessageBox::No:
        return true;
    // Cancel, or a message box closed without a choice, stops the caller.
    default:
        return false;
    }
}

QMessageBox::StandardButton TForm1::AskToSave()
{
    return m_context.dialogs.message(this, QMessageBox::Question, QStringLiteral("Сохранение"),
                                     QStringLiteral("Проект не сохранен! Сохранить?"),
                                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

void TForm1::N12Click()
{
    if (!SaveChangesFirst())
        return;
    auto& store = m_context.document.store();
    store.NewProject();
    // The new project belongs to no file yet: "Сохранить" must ask where it goes.
    store.setFileName({});
    m_context.document.StartNewHistory();
    m_context.document.announceCurrentRingReplaced();
    RefreshMainWindow();
    // SetTitle runs after the file name is cleared, so the old name leaves the title.
    SetTitle();
}

void TForm1::N16Click()
{
    if (!SaveChangesFirst())
        return;
    // The path is empty when the dialog is cancelled, and OpenProjectPath then only resets the
    // title and checks the templates.
    OpenProjectPath(m_context.dialogs.openFileName(this, kOpenFileFilter));
}

void TForm1::OpenProjectPath(const QString& path)
{
    auto& store = m_context.document.store();
    if (!path.isEmpty()) {
        QString error;
        // A file that is refused (unreadable, or without a whole ring) replaces nothing: the
        // project shown, its unsaved work and its file name stay.
        if (OpenProjectFile(store, path, &error)) {
            // Only a successful open restarts the history and announces the replaced ring.
            m_context.document.StartNewHistory();
            m_context.document.announceCurrentRingReplaced();
            RefreshMainWindow();
        } else {
            m_context.dialogs.message(this, QMessageBox::Critical, QStringLiteral("Ошибка"), error,
                                      QMessageBox::Ok);
        }
    }
    SetTitle();
    // Runs even after a refused or cancelled open, so the templates of whichever project is shown
    // are checked.
    CheckTemplatesAfterOpen();
}

void TForm1::CheckTemplatesAfterOpen()
{
    // A warning only: the opened project stays as it is.
    (void)TemplatesAgreeWithConflicts(m_context.document.store().current().project,
                                      m_context.dialogs, this, QStringLiteral("Отмена!!!"));
}

TForm1::SaveOutcome TForm1::N17Click()
{
    // The current ring is stored before the user chooses a file, so a cancelled save has
    // still stored it.
    m_context.document.store().StoreCurrentRing();
    // An empty path from a cancelled dialog makes SaveProjectTo return Cancelled.
    return SaveProjectTo(m_context.dialogs.saveFileName(this, kFileFilter, kDefaultSuffix));
}

TForm1::SaveOutcome TForm1::SaveClick()
{
    const QString path = QString::fromStdString(m_context.document.store().fileName());
    // With no file name, "Сохранить" acts as "Сохранить проект" and asks for a path.
    if (path.isEmpty())
        return N17Click();
    m_context.document.store().StoreCurrentRing();
    return SaveProjectTo(path);
}

TForm1::SaveOutcome TForm1::SaveProjectTo(const QString& path)
{
    // The outcome stays Cancelled when the path is empty, so SaveChangesFirst refuses the action
    // that asked for the save.
    auto outcome = SaveOutcome::Cancelled;
    if (!path.isEmpty()) {
        QString error;
        if (SaveProjectFile(m_context.document.store(), path, &error)) {
            outcome = SaveOutcome::Saved;
            // MarkSaved runs before the refresh, whose ShowModified then reads the store's
            // modified flag.
            m_context.document.MarkSaved();
            RefreshMainWindow();
        } else {
            outcome = SaveOutcome::Failed;
            m_context.dialogs.message(this, QMessageBox::Critical, QStringLiteral("Ошибка"), error,
                                      QMessageBox::Ok);
        }
    }
    // The title is reset in every case, including after a failed or cancelled save.
    SetTitle();
    return outcome;
}

void TForm1::ComboBox2Change(int index)
{
    auto& store = m_context.document.store();
    // A negative index, or the ring that is already current, changes nothing, so choosing the same
    // ring again keeps its state.
    if (index < 0 || index == store.currentRing())
        return;
    store.SelectRing(index, true);
    m_context.document.announceCurrentRingReplaced();
    RefreshMainWindow();
}

void TForm1::ShowPlace(int ring, int program, int phase)
{
    ComboBox2Change(ring);
    // Set before the program is shown, whose redraw brings the phase's number to the tool bar.
    m_diagram.currentPhase = std::max(phase, 0);
    ComboBoxProgsChange(program);
    raise();
    activateWindow();
}

void TForm1::ComboBoxProgsChange(int index)
{
    if (index < 0)
        return;
    m_context.document.store().SelectProgram(index);
    RefreshMainWindow();
}

void TForm1::Button6Click()
{
    auto& store = m_context.document.store();
    int program = store.selectedProgram();
    // The number stops at the last program, kMaxPrograms - 1; the store is still told to select
    // it, and the window refreshes.
    if (program <= layout::kMaxPrograms - 2)
        ++program;
    store.SelectProgram(program);
    RefreshMainWindow();
}

void TForm1::Button7Click()
{
    auto& store = m_context.document.store();
    int program = store.selectedProgram();
    // The number stops at program 0 in the same way.
    if (program > 0)
        --program;
    store.SelectProgram(program);
    RefreshMainWindow();
}

void TForm1::BitBtn1Click()
{
    const int phase = m_diagram.currentPhase;
    // The insertion runs inside RecordEdit under a step name that counts phases from 1.
    m_context.document.RecordEdit(
        m_context.document.ProgramStepName(
            QStringLiteral("Добавление фазы после фазы %1").arg(phase + 1)),
        [&] { InsertPhase(m_context.document.store().selectedProgramBytes(), phase); });
    RefreshMainWindow();
}

void TForm1::BitBtn2Click()
{
    const int phase = m_diagram.currentPhase;
    auto& document = m_context.document;
    document.RecordEdit(
        document.ProgramStepName(QStringLiteral("Удаление фазы %1").arg(phase + 1)),
        [&] { RemovePhase(m_context.document.store().selectedProgramBytes(), phase); });
    RefreshMainWindow();
}

void TForm1::BitBtn3Click()
{
    m_diagram.ZoomIn();
    // Zooming changes only the diagram's layout, so only the diagram is redrawn.
    m_phaseDiagram->Redraw();
}

void TForm1::BitBtn4Click()
{
    m_diagram.ZoomOut();
    m_phaseDiagram->Redraw();
}

void TForm1::DiagramPhaseClick()
{
    // A phase click refreshes the whole window, so the tool bars follow the new current phase.
    RefreshMainWindow();
}

void TForm1::DiagramBarClick()
{
    // Only one panel is open at a time: a bar click hides the direction panel and a label click
    // hides the phase panel.
    m_panelNapr->hide();
    m_panelEdit->OpenPanel();
    RefreshPhaseInfo();
}

void TForm1::DiagramDirectionClick()
{
    m_panelEdit->hide();
    m_panelNapr->OpenPanel(m_phaseDiagram->layout().labels().at(m_diagram.currentDirection).rect);
}

QString TForm1::WindowsHoldingEdits() const
{
    QStringList holding;
    for (const auto* editor : m_windows.editors())
        if (editor->HoldsUnsavedEdits())
            holding << QStringLiteral("«%1»").arg(editor->windowTitle());
    // Each title is set in «» quotes and the titles are joined with commas; an empty string means
    // that no window holds edits.
    return holding.join(QStringLiteral(", "));
}

bool TForm1::MayDiscardOpenEdits(const QString& command)
{
    // arg puts a literal "%1" in place of %1 and the command in place of %2, which leaves a
    // question that MayDropOpenEdits completes with the window list, for example "…после отмены
    // окна…" followed by the titles.
    return MayDropOpenEdits(
        QStringLiteral("Несохраненные изменения в окнах %1 будут отброшены: после %2 окна "
                       "покажут проект заново. Продолжить?")
            .arg(QStringLiteral("%1"), command));
}

bool TForm1::MayExitDiscardingOpenEdits()
{
    // The project can be saved while a window still holds edits its own "Сохранить" never took
    // over: the question about the project alone would let them go unseen.
    return MayDropOpenEdits(
        QStringLiteral("Окна с изменениями, не сохраненными кнопкой «Сохранить»: %1. При выходе "
                       "эти изменения будут потеряны. Выйти?"));
}

bool TForm1::MayDropOpenEdits(const QString& question)
{
    const QString holding = WindowsHoldingEdits();
    // With no window holding edits nothing would be lost, so no question is asked.
    if (holding.isEmpty())
        return true;
    const auto answer = m_context.dialogs.message(
        this, QMessageBox::Question, QStringLiteral("Несохраненные изменения"),
        question.arg(holding), QMessageBox::Yes | QMessageBox::No);
    return answer == QMessageBox::Yes;
}

void TForm1::OpenEditorExclusively(EditorWindow* window)
{
    // A window that holds unsaved edits stays open: hiding it would drop them, since the next
    // opening starts again from the project.
    for (auto* editor : m_windows.editors())
        if (editor != window && !editor->HoldsUnsavedEdits())
            editor->hide();
    window->OpenKeepingEdits();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // The question about open edits comes first, and the project save question follows only if the
    // user agrees to drop them.
    if (!MayExitDiscardingOpenEdits()) {
        event->ignore();
        return;
    }
    // A save that was asked for and did not happen (cancelled or failed) keeps the window open:
    // closing would lose the project the user meant to keep.
    if (!SaveChangesFirst()) {
        event->ignore();
        return;
    }
    event->accept();
    // Once the close is accepted every editor window closes, and the About and Console windows are
    // closed separately.
    for (auto* editor : m_windows.editors())
        editor->close();
    m_windows.window(WindowList::Window::About)->close();
    m_windows.window(WindowList::Window::Console)->close();
}
